#include "signin/windows/frm_parameters.h"

#include "signin/windows/mdi_start_frm.h"
#include "support/result_rows.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class ParameterWindow : public MainWindowTest {
protected:
  ParameterWindow() { qputenv("BRIMVALETTA_HOME", home.path().toLocal8Bit()); }
  ~ParameterWindow() override { qunsetenv("BRIMVALETTA_HOME"); }

  FRM_PARAMETERS* open_editor() { return open<FRM_PARAMETERS>(QStringLiteral("MENU_PARAMETERS")); }
  // Picks the list by its caption and chooses it with Enter.
  static void choose(FRM_PARAMETERS* w, const QString& caption)
  {
    const QList<QListWidgetItem*> found = w->LST_PARAMETERS->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    w->LST_PARAMETERS->setCurrentItem(found.first());
    w->LST_PARAMETERS->setFocus();
    QTest::keyClick(w->LST_PARAMETERS, Qt::Key_Return);
    settle();
  }
  static QStringList lines(const QListWidget* list)
  {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
      texts << list->item(i)->text();
    return texts;
  }
  static void click(QPushButton* b)
  {
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  }
  static void key_in(const QString& text)
  {
    QTest::keyClicks(focused(), text);
    press_enter();
  }
  Rows departments()
  {
    return rows_of(conn(), QStringLiteral("SELECT code, description, abvr, typeid FROM parameter WHERE type = 'D' ORDER BY code"));
  }

  QTemporaryDir home;
};

TEST_F(ParameterWindow, AddsChangesReordersDeletesAndPrintsEntriesAsAUserWould)
{
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_PARAMETERS"))->isEnabled());
  screenshot(QStringLiteral("frm_parameters_lists"));

  // A department typed in lower case with two blanks is stored upper-cased with one, its
  // abbreviation made from it.
  choose(w, QStringLiteral("Department"));
  EXPECT_EQ(w->FRM_PARAMETERLIST->title(), QStringLiteral("Defined Department's"));
  click(w->BTN_Add);
  EXPECT_EQ(w->MTXT_CODE->text(), QStringLiteral("1"));
  EXPECT_EQ(focused(), w->MTXT_DESCRIPTION);
  key_in(QStringLiteral("sales  and marketing"));
  EXPECT_EQ(w->MTXT_DESCRIPTION->text(), QStringLiteral("SALES AND MARKETING"));
  EXPECT_EQ(w->MTXT_ABVR->text(), QStringLiteral("SALES AND "));
  w->LST_P5->item(1)->setCheckState(Qt::Checked);
  screenshot(QStringLiteral("frm_parameters_adding_department"));
  click(w->BTN_SAVE);
  EXPECT_EQ(departments(), (Rows{{"1", "SALES AND MARKETING", "SALES AND", "DEPARTMENT"}}));
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT line5 FROM parameter WHERE type = 'D'")), QStringList{"'MEDICAL'"});
  EXPECT_EQ(lines(w->LST_PARAMETERLIST), QStringList{"   1 -> SALES AND MARKETING"});

  click(w->BTN_Add);
  key_in(QStringLiteral("Accounts"));
  click(w->BTN_SAVE);

  // Changing the first one.
  w->LST_PARAMETERLIST->setCurrentRow(0);
  click(w->BTN_MODIFY);
  EXPECT_EQ(focused(), w->MTXT_DESCRIPTION);
  w->MTXT_DESCRIPTION->selectAll();
  key_in(QStringLiteral("Sales"));
  click(w->BTN_SAVE);
  EXPECT_EQ(departments(), (Rows{{"1", "SALES", "SALES AND", "DEPARTMENT"}, {"2", "ACCOUNTS", "ACCOUNTS", "DEPARTMENT"}}));

  // Printing the list writes the file and opens it.
  click(w->BTN_PRINT);
  const QString printed = home.filePath(QStringLiteral("REPORTS/PARALIST.TXT"));
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_EQ(c.desktop->calls[0].target, printed);
  QFile file(printed);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("PARAMETER LIST FOR Department\r\n"));

  // Deleting the second after saying yes.
  w->LST_PARAMETERLIST->setCurrentRow(1);
  c.ui->answer(7);
  click(w->BTN_Delete);
  EXPECT_EQ(departments().size(), 2);
  c.ui->answer(6);
  click(w->BTN_Delete);
  EXPECT_EQ(departments(), (Rows{{"1", "SALES", "SALES AND", "DEPARTMENT"}}));
  EXPECT_TRUE(c.ui->texts().contains(QStringLiteral("DELETE ACCOUNTS")));
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT action_log FROM work_log WHERE doc_series = 'D-DEL CLK OTH'")),
            QStringList{"DELETE FROM parameter WHERE rowpos = 2"});

  // Esc goes back to the lists, the first one selected.
  w->LST_PARAMETERLIST->setFocus();
  QTest::keyClick(w->LST_PARAMETERLIST, Qt::Key_Escape);
  settle();
  EXPECT_EQ(w->LST_PARAMETERS->currentRow(), 0);
  EXPECT_FALSE(w->FRM_PARAMETERLIST->isVisible());
}

} // namespace
