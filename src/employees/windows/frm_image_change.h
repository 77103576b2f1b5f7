#pragma once

#include "common/windows/entry_window.h"
#include "employees/windows/camera.h"

#include <QTemporaryDir>

#include <memory>

class QGroupBox;
class QLabel;
class QListWidget;

// "Image Change": changes or removes one employee's photograph, from a picture file of the
// install folder's EMPLOYEE folder or from the workstation's camera. Camera pictures are stored as
// JPEG, written first to a folder of this window's own that no other user can read.
class FRM_IMAGE_CHANGE final : public EntryWindow {
  Q_OBJECT
public:
  FRM_IMAGE_CHANGE(AppContext& ctx, CameraFactory cameras);
  ~FRM_IMAGE_CHANGE() override;

  // The employee (record code), the picture kind, whether the user may add or change, the text
  // that describes the record, and the picture shown now (empty: none).
  void set_item(const QString& code, const QString& kind, bool alter, const QString& description,
                const QString& picture_file);

  QString mCODE;
  QString mTYPE;
  bool mALTER = false;

  QGroupBox* frm_Image;
  QLabel* img_Item;
  QLabel* lbl_ItemDescription;
  QListWidget* fil_Image;
  QPushButton* BTN_BROWSE; // a photograph from any folder, beside the pictures folder's list
  QPushButton* BTN_CHANGE;
  QPushButton* BTN_SAVE;
  QPushButton* BTN_REMOVE;
  QPushButton* BTN_CLOSE;
  QGroupBox* FRM_WEBCAM;
  QWidget* PicWebCam;
  QPushButton* BTN_StartCam;
  QPushButton* BTN_FormatPic;
  QPushButton* BTN_SAVECAM;
  QPushButton* BTN_CloseCam;

  void BTN_CHANGE_Click();
  void BTN_BROWSE_Click();
  void BTN_SAVE_Click();
  void BTN_REMOVE_Click();
  void BTN_StartCam_Click();
  void BTN_FormatPic_Click();
  void BTN_SAVECAM_Click();
  void BTN_CloseCam_Click();

signals:
  // A new picture was stored; the file shows it (it is gone once the window is).
  void picture_saved(const QString& file);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void choose_file();
  void take_file(const QString& file);
  void show_picture(const QString& file);
  // Stores the picture of the file; false when it was not (the user has been told why).
  bool store(const QString& file);

  CameraFactory cameras_;
  std::unique_ptr<Camera> camera_;
  QString chosen_file_;
  std::unique_ptr<QTemporaryDir> private_folder_;
};
