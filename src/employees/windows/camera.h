#pragma once

#include <QImage>

#include <functional>
#include <memory>

class QWidget;

// The camera of the workstation as the photograph window uses it: a live picture inside a widget
// of the window, the frame on screen, and the camera's picture settings. The real camera is Qt
// Multimedia's; tests give the window a double, so no test needs a device.
class Camera {
public:
  virtual ~Camera() = default;
  // Starts the live picture inside `view`; false when no camera can be reached.
  virtual bool start(QWidget* view) = 0;
  virtual bool started() const = 0;
  // The frame on screen now; a null image when there is none.
  virtual QImage capture() = 0;
  // Lets the user choose the camera's picture format.
  virtual void show_settings(QWidget* parent) = 0;
  // Stops the live picture and lets the camera go.
  virtual void stop() = 0;
};

// Makes the camera a window uses; each window asks for its own.
using CameraFactory = std::function<std::unique_ptr<Camera>()>;

// The workstation's camera through Qt Multimedia; where the program was built without it, a camera
// that never starts.
std::unique_ptr<Camera> make_workstation_camera();
