/*
 * Replaces or removes the stored picture of one coded item, from a file or from a web cam.
 * set_item() has to come first: it supplies the code and kind under which pictures are stored and
 * enables the buttons. Both sources end in store(), which writes the picture on another connection
 * and emits picture_saved on success. The camera exists only between a successful start and the
 * end of the window, and the handlers that need it test for that.
 */
#include "employees/windows/frm_image_change.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/settings_files.h"
#include "common/windows/busy_wait.h"
#include "common/windows/list_widgets.h"
#include "employees/image_module.h"
#include "employees/photograph.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

const QString kStartCam = QStringLiteral("Please Start Web Cam");
const QString kCameraProblem = QStringLiteral("Problem accessing Web Cam. Please Check Web Cam Connection");

} // namespace

FRM_IMAGE_CHANGE::FRM_IMAGE_CHANGE(AppContext& ctx, CameraFactory cameras)
  : EntryWindow(ctx, {QStringLiteral("FRM_IMAGE_CHANGE"), QStringLiteral("Image Change"), QString(), {0, 0, 6600, 10200}}),
    cameras_(std::move(cameras))
{
  frm_Image = new QGroupBox(QStringLiteral("From Device"), this);
  frm_Image->setObjectName(QStringLiteral("frm_Image"));
  img_Item = new QLabel(frm_Image);
  img_Item->setObjectName(QStringLiteral("img_Item"));
  img_Item->setFixedSize(240, 280);
  img_Item->setFrameShape(QFrame::Box);
  img_Item->setScaledContents(true);
  lbl_ItemDescription = new QLabel(frm_Image);
  lbl_ItemDescription->setObjectName(QStringLiteral("lbl_ItemDescription"));
  fil_Image = list_box(frm_Image, QStringLiteral("fil_Image"));
  // The file list and the folder button stay hidden until BTN_CHANGE_Click() has filled the list.
  fil_Image->hide();
  BTN_BROWSE = button(QStringLiteral("BTN_BROWSE"), QStringLiteral("Other Folder..."), &FRM_IMAGE_CHANGE::BTN_BROWSE_Click);
  BTN_BROWSE->hide();
  BTN_CHANGE = button(QStringLiteral("BTN_CHANGE"), QStringLiteral("Change"), &FRM_IMAGE_CHANGE::BTN_CHANGE_Click);
  BTN_SAVE = button(QStringLiteral("BTN_SAVE"), QStringLiteral("Save"), &FRM_IMAGE_CHANGE::BTN_SAVE_Click);
  BTN_REMOVE = button(QStringLiteral("BTN_REMOVE"), QStringLiteral("Remove"), &FRM_IMAGE_CHANGE::BTN_REMOVE_Click);
  BTN_CLOSE = button(QStringLiteral("BTN_CLOSE"), QStringLiteral("Close"), &EntryWindow::close_window);
  auto* device = new QGridLayout(frm_Image);
  device->addWidget(img_Item, 0, 0, 1, 4);
  device->addWidget(lbl_ItemDescription, 1, 0, 1, 4);
  device->addWidget(fil_Image, 0, 4, 2, 1);
  device->addWidget(BTN_BROWSE, 2, 4);
  const QList<QPushButton*> device_buttons = {BTN_CHANGE, BTN_SAVE, BTN_REMOVE, BTN_CLOSE};
  for (int i = 0; i < device_buttons.size(); ++i)
    device->addWidget(device_buttons[i], 2, i);

  FRM_WEBCAM = new QGroupBox(QStringLiteral("From Web Cam"), this);
  FRM_WEBCAM->setObjectName(QStringLiteral("FRM_WEBCAM"));
  PicWebCam = new QWidget(FRM_WEBCAM);
  PicWebCam->setObjectName(QStringLiteral("PicWebCam"));
  PicWebCam->setFixedSize(320, 240);
  PicWebCam->setAutoFillBackground(true);
  PicWebCam->setStyleSheet(QStringLiteral("background: black"));
  BTN_StartCam = button(QStringLiteral("BTN_StartCam"), QStringLiteral("Start Cam"), &FRM_IMAGE_CHANGE::BTN_StartCam_Click);
  BTN_FormatPic =
    button(QStringLiteral("BTN_FormatPic"), QStringLiteral("Image Settings"), &FRM_IMAGE_CHANGE::BTN_FormatPic_Click);
  BTN_SAVECAM = button(QStringLiteral("BTN_SAVECAM"), QStringLiteral("Save Image"), &FRM_IMAGE_CHANGE::BTN_SAVECAM_Click);
  BTN_CloseCam = button(QStringLiteral("BTN_CloseCam"), QStringLiteral("Close Cam"), &FRM_IMAGE_CHANGE::BTN_CloseCam_Click);
  auto* cam = new QGridLayout(FRM_WEBCAM);
  cam->addWidget(PicWebCam, 0, 0, 1, 4);
  const QList<QPushButton*> cam_buttons = {BTN_StartCam, BTN_FormatPic, BTN_SAVECAM, BTN_CloseCam};
  for (int i = 0; i < cam_buttons.size(); ++i)
    cam->addWidget(cam_buttons[i], 1, i);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(frm_Image);
  layout->addWidget(FRM_WEBCAM);
  on(fil_Image, &QListWidget::itemActivated, QStringLiteral("fil_Image_DblClick"), [this] { choose_file(); });
  // Nothing can be changed before set_item() has named an item. The close buttons stay usable, and
  // so does the settings button, which answers with a message while no camera runs.
  for (QPushButton* b : {BTN_CHANGE, BTN_SAVE, BTN_REMOVE, BTN_StartCam, BTN_SAVECAM})
    b->setEnabled(false);
}

FRM_IMAGE_CHANGE::~FRM_IMAGE_CHANGE() = default;

// The code and kind kept here are the key for storing and removing. BTN_SAVE is left out of the
// buttons enabled below, because it depends on a file being picked in take_file().
void FRM_IMAGE_CHANGE::set_item(const QString& code, const QString& kind, bool alter, const QString& description,
                                const QString& picture_file)
{
  mCODE = code;
  mTYPE = kind;
  mALTER = alter;
  lbl_ItemDescription->setText(description);
  show_picture(picture_file);
  // Every way to a new or no picture follows the right to add or change, the camera's included.
  for (QPushButton* b : {BTN_CHANGE, BTN_REMOVE, BTN_StartCam, BTN_SAVECAM})
    b->setEnabled(mALTER);
}

void FRM_IMAGE_CHANGE::show_picture(const QString& file)
{
  const QPixmap picture(file);
  // A missing, empty or unreadable file gives a null pixmap. The label is then cleared, so the
  // picture of the item before does not stay on show.
  if (picture.isNull())
    img_Item->clear();
  else
    img_Item->setPixmap(picture);
}

void FRM_IMAGE_CHANGE::BTN_CHANGE_Click()
{
  if (mCODE.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Can not attach Picture, Employee not selected."));
    return;
  }
  // Cleared first, so that a second click does not list the files twice.
  fil_Image->clear();
  fil_Image->addItems(picture_files(install_path(QStringLiteral("EMPLOYEE"))));
  fil_Image->show();
  BTN_BROWSE->show();
  fil_Image->setFocus();
}

void FRM_IMAGE_CHANGE::BTN_BROWSE_Click()
{
  const std::optional<QString> file =
    ctx_.ui->choose_file(QStringLiteral("Choose a Photograph"), install_path(QStringLiteral("EMPLOYEE")), picture_filter());
  if (file)
    take_file(*file);
}

void FRM_IMAGE_CHANGE::choose_file()
{
  const QListWidgetItem* item = fil_Image->currentItem();
  if (!item)
    return;
  // The list holds bare file names, so the folder they were read from is put in front again.
  take_file(QDir(install_path(QStringLiteral("EMPLOYEE"))).filePath(item->text()));
}

void FRM_IMAGE_CHANGE::take_file(const QString& file)
{
  BTN_SAVE->setEnabled(true);
  BTN_REMOVE->setEnabled(true);
  // Loading the file is the test of whether it is a picture. One that fails leaves chosen_file_
  // and the picture on show as they were.
  if (QPixmap(file).isNull()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Picture"));
    return;
  }
  chosen_file_ = file;
  show_picture(file);
}

// Writes the file under the current code and kind and tells whether that worked. Code, kind and
// path are passed as arguments, so the function that runs on the other connection does not touch
// the window.
bool FRM_IMAGE_CHANGE::store(const QString& file)
{
  // The picture's row is written under its row lock, which another workstation storing a picture
  // of the same code may hold: on a connection of its own.
  const bool stored = run_tool(
                        ctx_, QStringLiteral("Storing the picture"),
                        another_workstation_message(QStringLiteral("this picture (storing another one)")),
                        [](AppContext& own, const QString& path, const QString& code, const QString& kind) {
                          IMAGE_MODULE(own).ReturnStream(path, code, kind);
                          // The value itself is not looked at; has_value() below tells a finished
                          // run from one that gave no result.
                          return true;
                        },
                        file, mCODE, mTYPE)
                        .has_value();
  // For a camera shot the path lies in private_folder_, which is deleted along with this window. A
  // receiver that needs the picture has to read it before then.
  if (stored)
    emit picture_saved(file);
  return stored;
}

void FRM_IMAGE_CHANGE::BTN_SAVE_Click()
{
  if (chosen_file_.isEmpty())
    return;
  // When storing fails the window stays open with the choice kept, so the user can save again.
  if (!store(chosen_file_))
    return;
  fil_Image->hide();
  close_window();
}

void FRM_IMAGE_CHANGE::BTN_REMOVE_Click()
{
  const int answer = SHOW_MESSAGE(ctx_, 1, QStringLiteral("!! WARNING !!\r\rPicture Will be permenantly removed. Remove Picture ?"),
                                  QStringLiteral("260"));
  // Any answer but Yes, closing the box included, leaves the picture alone.
  if (answer != msgbox::Yes)
    return;
  if (!run_tool(ctx_, QStringLiteral("Removing the picture"),
                another_workstation_message(QStringLiteral("this picture (storing another one)")), &remove_picture,
                mCODE, mTYPE))
    return;
  // Reached only after the removal went through, so the display does not go blank while the
  // picture is still stored. Unlike saving, removing leaves the window open.
  img_Item->clear();
  fil_Image->clearSelection();
}

void FRM_IMAGE_CHANGE::BTN_StartCam_Click()
{
  // A factory given to the constructor takes precedence; without one the workstation's own camera
  // is used.
  camera_ = cameras_ ? cameras_() : make_workstation_camera();
  if (!camera_->start(PicWebCam)) {
    // The other handlers take a non-null camera_ to mean a running camera. Dropping it here makes
    // them ask for a start instead of using one that failed.
    camera_.reset();
    SHOW_MESSAGE(ctx_, 1, kCameraProblem);
  }
}

void FRM_IMAGE_CHANGE::BTN_FormatPic_Click()
{
  if (!camera_) {
    SHOW_MESSAGE(ctx_, 1, kStartCam);
    return;
  }
  camera_->show_settings(this);
}

void FRM_IMAGE_CHANGE::BTN_SAVECAM_Click()
{
  if (!camera_) {
    SHOW_MESSAGE(ctx_, 1, kStartCam);
    return;
  }
  const QImage frame = camera_->capture();
  if (frame.isNull()) {
    SHOW_MESSAGE(ctx_, 1, kCameraProblem);
    return;
  }
  // The shot is written where only this user can read it, named from the code alone, and stored
  // as JPEG whatever the camera delivers.
  if (!private_folder_)
    private_folder_ = std::make_unique<QTemporaryDir>();
  // The folder is made at the first shot and kept for the window's life. A further shot of the
  // same code has the same name and overwrites the one before.
  const QString file = QDir(private_folder_->path()).filePath(camera_picture_name(mCODE));
  if (!frame.save(file, "JPG")) {
    SHOW_MESSAGE(ctx_, 1, kCameraProblem);
    return;
  }
  // A failed store leaves the window open and the camera running for another try.
  if (!store(file))
    return;
  close_window();
}

void FRM_IMAGE_CHANGE::BTN_CloseCam_Click()
{
  // Closes the whole window and not just the camera, which closeEvent() then stops.
  close_window();
}

void FRM_IMAGE_CHANGE::closeEvent(QCloseEvent* event)
{
  // The camera draws into PicWebCam, so it is stopped before the base class handles the close.
  // There is none if it was never started or failed to start.
  if (camera_)
    camera_->stop();
  EntryWindow::closeEvent(event);
}
