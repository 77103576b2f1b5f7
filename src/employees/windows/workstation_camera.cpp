#include "employees/windows/camera.h"

#if BRIM_HAVE_CAMERA

#include <QCamera>
#include <QCameraDevice>
#include <QInputDialog>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

QString format_text(const QCameraFormat& f)
{
  return QStringLiteral("%1 x %2, %3 frames a second")
    .arg(f.resolution().width())
    .arg(f.resolution().height())
    .arg(f.maxFrameRate());
}

// The live picture fills the widget the window gives; the last frame shown is kept for a capture.
class WorkstationCamera final : public Camera {
public:
  bool start(QWidget* view) override
  {
    // A second start begins afresh: the earlier camera, its widget and its last frame go first, so
    // the view never holds two videos.
    stop();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
      return false;
    camera_ = std::make_unique<QCamera>(device);
    video_ = new QVideoWidget(view);
    // stop() deletes the video widget but leaves the layout, so a later start on the same view
    // finds and reuses it.
    if (!view->layout())
      new QVBoxLayout(view);
    view->layout()->setContentsMargins(0, 0, 0, 0);
    view->layout()->addWidget(video_);
    video_->show();
    session_.setCamera(camera_.get());
    session_.setVideoOutput(video_.data());
    // The widget is the connection's context, so deleting it in stop() also ends the calls that
    // write to last_.
    QObject::connect(video_->videoSink(), &QVideoSink::videoFrameChanged, video_,
                     [this](const QVideoFrame& frame) { last_ = frame; });
    camera_->start();
    // A failed start is undone completely, so started() answers false afterwards.
    if (camera_->error() != QCamera::NoError) {
      stop();
      return false;
    }
    return true;
  }

  bool started() const override { return camera_ != nullptr; }

  // Until the first frame has arrived, and again after stop(), this is a null image.
  QImage capture() override { return last_.isValid() ? last_.toImage() : QImage(); }

  void show_settings(QWidget* parent) override
  {
    if (!camera_)
      return;
    const QList<QCameraFormat> formats = camera_->cameraDevice().videoFormats();
    QStringList items;
    for (const QCameraFormat& f : formats)
      items << format_text(f);
    bool ok = false;
    // A current format that is not listed gives index -1, which max turns into the first row.
    const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Image Settings"), QStringLiteral("Picture format"),
                                                 items, std::max(0, static_cast<int>(items.indexOf(format_text(camera_->cameraFormat())))),
                                                 false, &ok);
    if (ok && items.contains(chosen))
      camera_->setCameraFormat(formats.at(items.indexOf(chosen)));
  }

  void stop() override
  {
    if (camera_)
      camera_->stop();
    // The session lets go of its output and camera before either is destroyed.
    session_.setVideoOutput(nullptr);
    session_.setCamera(nullptr);
    delete video_.data();
    camera_.reset();
    last_ = QVideoFrame();
  }

  ~WorkstationCamera() override { stop(); }

private:
  QMediaCaptureSession session_;
  std::unique_ptr<QCamera> camera_;
  // The view owns the widget as its parent and may delete it first; the pointer is then null, and
  // the delete in stop() does nothing.
  QPointer<QVideoWidget> video_;
  QVideoFrame last_;
};

} // namespace

std::unique_ptr<Camera> make_workstation_camera()
{
  return std::make_unique<WorkstationCamera>();
}

#else

namespace {

// The program was built without Qt Multimedia: no camera can be reached.
class NoCamera final : public Camera {
public:
  bool start(QWidget*) override { return false; }
  bool started() const override { return false; }
  QImage capture() override { return {}; }
  void show_settings(QWidget*) override {}
  void stop() override {}
};

} // namespace

std::unique_ptr<Camera> make_workstation_camera()
{
  return std::make_unique<NoCamera>();
}

#endif
