/*
 * Exercises the photograph window as reached from the employee master: a camera shot, a picture
 * file, removal, and a user without the rights. The fixture opens the master on QEL1 and presses
 * its picture button, and results are read back from the pics table instead of being taken from
 * the window. A save closes the photograph window, so later steps press the button again and look
 * the window up anew before using it.
 */
#include "employees/windows/frm_image_change.h"

#include "common/settings_files.h"
#include "employees/employee_window_test.h"
#include "employees/windows/frm_employee_master.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/program_thread_faults.h"
#include "support/result_rows.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class PhotographWindow : public EmployeeWindowTest {
protected:
  PhotographWindow() { add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao")); }
  // The master with QEL1 shown, and its photograph window opened by "Change Picture".
  FRM_IMAGE_CHANGE* open_photograph()
  {
    // Kept in the fixture because the tests return to the master after the photograph window has
    // closed.
    master = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
    if (!master)
      return nullptr;
    type(master->txt_Ecode, QStringLiteral("QEL1"));
    press_enter();
    click(master->BTN_PICTURE);
    // The cast gives null when no such window is open, so callers assert the result before using
    // it.
    return qobject_cast<FRM_IMAGE_CHANGE*>(main_window().open_window(QStringLiteral("FRM_IMAGE_CHANGE")));
  }
  QByteArray stored() { return conn().exec(QStringLiteral("SELECT pict FROM pics WHERE code = 'QEL1'")).value(0, 0).toBytes(); }

  FRM_EMPLOYEE_MASTER* master = nullptr;
};

TEST_F(PhotographWindow, ACameraShotIsStoredAsJpegAndShownInTheMaster)
{
  FRM_IMAGE_CHANGE* w = open_photograph();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(master->isEnabled()) << "the master waits while its companion is open";
  EXPECT_EQ(w->mCODE, QStringLiteral("QEL1"));
  EXPECT_TRUE(w->BTN_StartCam->isEnabled());
  // Saving before the camera runs must only give a message; the count of 1 after the next click
  // shows that this attempt didn't start it.
  click(w->BTN_SAVECAM);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Please Start Web Cam"));
  click(w->BTN_StartCam);
  EXPECT_EQ(camera->started, 1);
  click(w->BTN_FormatPic);
  EXPECT_EQ(camera->settings_shown, 1);
  screenshot(QStringLiteral("frm_image_change_camera"));
  click(w->BTN_SAVECAM);
  // Lets pending events run before the window is looked up; w must not be used after this point.
  settle();
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_IMAGE_CHANGE")), nullptr) << "a save closes the window";
  const QByteArray bytes = stored();
  // An assertion, so that the marker and size checks below don't run on an empty picture.
  ASSERT_GT(bytes.size(), 2);
  // FF D8 are the two bytes that open a JPEG stream.
  EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xD8", 2)) << "stored as JPEG whatever the camera gives";
  EXPECT_EQ(QImage::fromData(bytes).size(), QSize(64, 48));
  EXPECT_TRUE(master->isEnabled());
  EXPECT_FALSE(master->IMG_EMP->pixmap().isNull());
  // A folder that doesn't exist also lists as empty, so this holds whether or not the folder was
  // created.
  EXPECT_TRUE(QDir(home.filePath(QStringLiteral("EMPLOYEE"))).entryList(QDir::Files).isEmpty())
    << "no camera file is left in the shared pictures folder";
}

TEST_F(PhotographWindow, WithoutACameraItSaysSoAndAFileOfThePicturesFolderOrOfAnyFolderCanBeChosen)
{
  camera->device = false;
  QDir().mkpath(home.filePath(QStringLiteral("EMPLOYEE")));
  // The pictures differ in size, 30x40 here and 50x60 later, so the size read back tells which one
  // was stored.
  QImage picture(30, 40, QImage::Format_RGB32);
  picture.fill(Qt::yellow);
  ASSERT_TRUE(picture.save(home.filePath(QStringLiteral("EMPLOYEE/asha.png"))));
  // The name ends like a picture but the content is text, so the file is listed and fails only
  // when it is chosen.
  QFile broken(home.filePath(QStringLiteral("EMPLOYEE/broken.jpg")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();

  FRM_IMAGE_CHANGE* w = open_photograph();
  ASSERT_NE(w, nullptr);
  click(w->BTN_StartCam);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Problem accessing Web Cam. Please Check Web Cam Connection"));
  click(w->BTN_CHANGE);
  ASSERT_TRUE(w->fil_Image->isVisible());
  // Both files are listed, asha.png in row 0 and broken.jpg in row 1; the rows selected below rely
  // on this order.
  ASSERT_EQ(w->fil_Image->count(), 2);
  w->fil_Image->setCurrentRow(1); // broken.jpg
  // Selecting a row in code doesn't emit itemActivated, so the test emits it as a double click
  // would.
  emit w->fil_Image->itemActivated(w->fil_Image->currentItem());
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Picture"));
  // The refused file must leave the window usable, so a good one is chosen in the same window.
  w->fil_Image->setCurrentRow(0);
  emit w->fil_Image->itemActivated(w->fil_Image->currentItem());
  screenshot(QStringLiteral("frm_image_change_file"));
  click(w->BTN_SAVE);
  EXPECT_EQ(QImage::fromData(stored()).size(), QSize(30, 40));

  // Remove asks first; No keeps the picture.
  click(master->BTN_PICTURE);
  w = qobject_cast<FRM_IMAGE_CHANGE*>(main_window().open_window(QStringLiteral("FRM_IMAGE_CHANGE")));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->img_Item->pixmap().isNull()) << "the stored picture is shown";
  // Queued before the click that asks; the window stays open afterwards and w is used further.
  c.ui->answer(msgbox::No);
  click(w->BTN_REMOVE);
  EXPECT_FALSE(stored().isEmpty());

  // A photograph from another folder, through the file chooser beside the list.
  QTemporaryDir elsewhere;
  QImage other(50, 60, QImage::Format_RGB32);
  other.fill(Qt::blue);
  const QString other_file = elsewhere.filePath(QStringLiteral("meera.png"));
  ASSERT_TRUE(other.save(other_file));
  EXPECT_FALSE(w->BTN_BROWSE->isVisible());
  click(w->BTN_CHANGE);
  ASSERT_TRUE(w->BTN_BROWSE->isVisible());
  // The path is set before Browse is clicked, as the chooser takes its answer during that click.
  c.ui->choose_file_answer(other_file);
  click(w->BTN_BROWSE);
  EXPECT_EQ(c.ui->chooser_folders, QStringList{install_path(QStringLiteral("EMPLOYEE"))}) << "it opens at the pictures folder";
  screenshot(QStringLiteral("frm_image_change_other_folder"));
  click(w->BTN_SAVE);
  EXPECT_EQ(QImage::fromData(stored()).size(), QSize(50, 60));
  click(master->BTN_PICTURE);
  w = qobject_cast<FRM_IMAGE_CHANGE*>(main_window().open_window(QStringLiteral("FRM_IMAGE_CHANGE")));
  ASSERT_NE(w, nullptr);
  c.ui->answer(msgbox::Yes);
  EXPECT_EQ(program_thread_faults([&] { click(w->BTN_REMOVE); }), QStringList()) << "removed off the program's thread";
  // Counts rows, so a row left behind with an emptied picture would fail here.
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM pics")), QStringLiteral("0"));
  EXPECT_EQ(one(QStringLiteral("SELECT action_log FROM work_log WHERE doc_form = 'FRM_IMAGE_CHANGE'")), QStringLiteral("DELETED PIC"));
}

TEST_F(PhotographWindow, AUserWhoMayNotChangeEmployeesCannotReachIt)
{
  // The user gets ouse but not oadd, omodify or odelete, so the master opens while its changing
  // buttons stay off.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) "
                             "VALUES (1, 'VIEWER', 'Employee Master', 1, 0, 0, 0)"));
  // Set before the master is opened, so that the window opens for VIEWER.
  ctx().DCMB_USERNAME = QStringLiteral("VIEWER");
  master = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(master, nullptr);
  type(master->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  // Makes sure an employee is shown, so the disabled buttons below can't be put down to an empty
  // master.
  ASSERT_NE(master->shown(), nullptr);
  for (QPushButton* b : {master->BTN_PICTURE, master->BTN_SALARY, master->BTN_FAMILY, master->BTN_QUALIFICATION})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_FALSE(master->BTN_Edit->isVisible());
}

} // namespace
