/*
 * Runs the list, tree, grid and printer helpers at two levels: plain functions over string lists
 * and flags, and upper-case functions over real Qt widgets. The table-driven cases compare a
 * returned text or list of row numbers; the widget cases fill a widget, call the helper and read
 * the widget back. A selection reaches the plain functions as flags in entry order, and the widget
 * functions through the widget's own selection. The printer case puts a script of its own first on
 * PATH, so its result does not depend on the printers of the machine.
 */
#include "common/list_helpers.h"
#include "common/windows/list_widgets.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The result is the inside of an SQL IN condition, parentheses included. An empty text means no
// restriction, which is why choosing everything and choosing nothing give the same answer.
TEST(SelectedList, BuildsTheInListOfAPartialChoice)
{
  const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  // Flag i of selected belongs to entry i. With code_only set, the expected text holds just the
  // last three characters of the entry: "Sales:;D02" and "XD04" give D02 and D04, so the separator
  // is not needed to find the code.
  struct Case { const char* label; QStringList entries; QList<bool> selected; bool code_only; const char* expected; };
  const Case cases[] = {
    {"two of three", abc, {true, true, false}, false, "('a','b')"},
    {"all selected narrows nothing", abc, {true, true, true}, false, ""},
    {"none selected narrows nothing", abc, {false, false, false}, false, ""},
    {"empty list", {}, {}, false, ""},
    {"code part", {QStringLiteral("Sales:;D02"), QStringLiteral("Stores:;D03")}, {true, false}, true, "('D02')"},
    {"code part of an entry without separator", {QStringLiteral("XD04"), QStringLiteral("Y")}, {true, false}, true, "('D04')"},
    {"an apostrophe is quoted", {QStringLiteral("O'Brien"), QStringLiteral("Rao")}, {true, false}, false, "('O''Brien')"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(selected_list(c.entries, c.selected, c.code_only), QString::fromLatin1(c.expected)) << c.label;
  // Without a code switch the separator and the name stay in the quoted text, where the code_only
  // case above keeps D02 alone.
  EXPECT_EQ(selected_in_list({QStringLiteral("Sales:;D02"), QStringLiteral("x")}, {true, false}),
            QStringLiteral("('Sales:;D02')"));
}

// Only neighbouring equal entries count as duplicates, compared with case. A, B, A therefore loses
// nothing, and a list must be sorted first if equal entries are to meet.
TEST(RemoveDuplicates, KeepsOneOfEachRun)
{
  // The rows come back highest first, so a caller can delete them one by one without shifting
  // those still to go: taking 4, 3 and 1 out of A A B B B C leaves A, B, C.
  struct Case { QStringList entries; QList<int> removed; };
  const Case cases[] = {
    {{"A", "A", "B", "B", "B", "C"}, {4, 3, 1}},
    {{"A", "B", "A"}, {}},
    {{"A"}, {}},
    {{"a", "A"}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(duplicate_rows(c.entries), c.removed) << c.entries.join(QLatin1Char(',')).toStdString();

  QListWidget list;
  list.addItems({"A", "A", "B", "B", "B", "C"});
  REMOVE_DUPLICATES(&list);
  // An assertion that stops the test, since item(1) is a null pointer in a list with fewer than
  // two rows and the next line dereferences it.
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(1)->text(), QStringLiteral("B"));
}

TEST(ListHasItem, EmptyListSelectionOrExactText)
{
  const QStringList entries{QStringLiteral("D01"), QStringLiteral("D02")};
  // With no entries the fourth argument is itself the answer, whatever text is asked for.
  EXPECT_TRUE(list_has_item({}, {}, QStringLiteral("x"), true, false));
  EXPECT_FALSE(list_has_item({}, {}, QStringLiteral("x"), false, false));
  EXPECT_TRUE(list_has_item(entries, {false, true}, {}, false, true));
  // With the last argument true the selection decides and the text is ignored: D01 is an entry,
  // but no flag is set.
  EXPECT_FALSE(list_has_item(entries, {false, false}, QStringLiteral("D01"), false, true));
  EXPECT_TRUE(list_has_item(entries, {}, QStringLiteral("D02"), false, false));
  EXPECT_FALSE(list_has_item(entries, {}, QStringLiteral("d02"), false, false));
  // The fourth argument has no effect once the list has entries, and an empty text matches neither
  // of them.
  EXPECT_FALSE(list_has_item(entries, {}, {}, true, false));
}

TEST(MoveSelected, MovesTheChosenEntriesAndKeepsTheRestInOrder)
{
  QListWidget source, target;
  // In the widget's default single-selection mode, selecting row 3 below would clear row 1.
  source.setSelectionMode(QAbstractItemView::MultiSelection);
  source.addItems({"D01", "D02", "D03", "D04"});
  target.addItem(QStringLiteral("D09"));
  MOVE_SELECTED(&source, &target, false, true);
  EXPECT_EQ(target.count(), 1) << "nothing selected, nothing moved";
  source.item(1)->setSelected(true);
  source.item(3)->setSelected(true);
  EXPECT_EQ(SELECTED_COUNT(&source), 2);
  // Rows 1 and 3 go behind the D09 already in the target, in their source order, and the gaps in
  // the source close up.
  MOVE_SELECTED(&source, &target, false, true);
  QStringList left, moved;
  for (int i = 0; i < source.count(); ++i)
    left << source.item(i)->text();
  for (int i = 0; i < target.count(); ++i)
    moved << target.item(i)->text();
  EXPECT_EQ(left, (QStringList{"D01", "D03"}));
  EXPECT_EQ(moved, (QStringList{"D09", "D02", "D04"}));
  // The third argument takes the whole source without a selection, and the last one decides
  // whether the entries leave it. The target grows from 3 to 5.
  MOVE_SELECTED(&source, &target, true, false);
  EXPECT_EQ(source.count(), 2) << "copied, not removed";
  EXPECT_EQ(target.count(), 5);
}

TEST(ListWidgets, SelectionInListAndCounting)
{
  QListWidget list;
  list.setSelectionMode(QAbstractItemView::MultiSelection);
  list.addItems({"Sales:;D01", "Stores:;D02", "O'Brien:;D'3"});
  SELECT_ALL(&list, true);
  // Three of three selected is no restriction, just as in the plain function.
  EXPECT_EQ(SELECTED_LIST(&list, true), QString());
  list.item(0)->setSelected(false);
  // Deselecting one row makes the choice partial. The apostrophe sits in the code part here, and
  // D'3 is still doubled to D''3.
  EXPECT_EQ(SELECTED_LIST(&list, true), QStringLiteral("('D02','D''3')"));
  // A combo box has no multiple selection to count, and the helper answers 0 for it instead of
  // failing.
  QComboBox not_a_list;
  EXPECT_EQ(SELECTED_COUNT(&not_a_list), 0);
  not_a_list.addItem(QStringLiteral("D02 Sales"));
  EXPECT_TRUE(COMBO_HAS_ITEM(&not_a_list, QStringLiteral("D02 Sales")));
  EXPECT_FALSE(COMBO_HAS_ITEM(&not_a_list, QStringLiteral("d02 sales")));
  // The searched text may stand in the middle of an entry; the entry's whole text is returned.
  EXPECT_EQ(FIND_LIST_ITEM(&list, QStringLiteral("ore"), {}, false, false), QStringLiteral("Stores:;D02"));
}

TEST(TreePath, AncestorsAreExpandedAndTheNodeIsNot)
{
  // The keys are in tree order, parents before children, and a parent's key is a prefix of its
  // child's. Results are row numbers in this list.
  const QStringList keys{"A", "A01", "A0101", "A0102", "B", "B01", "A0201"};
  // Row 3 is A0102: its prefixes A and A01 stand in rows 0 and 1, listed from the top down, and
  // row 3 itself is left out.
  EXPECT_EQ(tree_path_to_expand(keys, 3), (QList<int>{0, 1}));
  EXPECT_EQ(tree_path_to_expand(keys, 5), (QList<int>{4}));
  EXPECT_EQ(tree_path_to_expand(keys, 0), QList<int>{});
  EXPECT_EQ(tree_path_to_expand(keys, 6), QList<int>{0}) << "A02 does not exist, so A is the whole path";
  // Here the node itself belongs to the path. A, A01 and A0102 are checked and are returned; A0101
  // is a sibling, and B is checked but lies on another branch.
  EXPECT_EQ(path_nodes_to_uncheck(keys, {true, true, false, true, true, false, false}, QStringLiteral("A0102")),
            (QList<int>{0, 1, 3}));
}

TEST(TreePath, WorksOnATreeWidget)
{
  QTreeWidget tree;
  auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("Company")});
  // The helpers find a node by the key stored under this role in column 0, not by its caption.
  root->setData(0, kTreeKeyRole, QStringLiteral("A"));
  auto* dept = new QTreeWidgetItem(root, {QStringLiteral("Sales")});
  dept->setData(0, kTreeKeyRole, QStringLiteral("A01"));
  auto* team = new QTreeWidgetItem(dept, {QStringLiteral("North")});
  team->setData(0, kTreeKeyRole, QStringLiteral("A0101"));
  for (auto* n : {root, dept, team})
    n->setCheckState(0, Qt::Checked);
  // The number counts nodes in tree order: Company 0, Sales 1, North 2.
  EXPAND_TREE_PATH(&tree, 2);
  EXPECT_TRUE(root->isExpanded());
  EXPECT_TRUE(dept->isExpanded());
  EXPECT_FALSE(team->isExpanded());
  // Key A01 names Sales, so Sales and its parent lose their marks while North, below it, keeps its
  // own.
  UNCHECK_PATH_NODES(&tree, QStringLiteral("A01"));
  EXPECT_EQ(root->checkState(0), Qt::Unchecked);
  EXPECT_EQ(dept->checkState(0), Qt::Unchecked);
  EXPECT_EQ(team->checkState(0), Qt::Checked);
}

TEST(SortGridColumn, ThirdClickRestoresAscendingWithTheMarkFollowing)
{
  // The state carries the last column and order from one call to the next; 1 is ascending and 2
  // descending. A click on another column starts again at 1.
  GridSortState state;
  EXPECT_EQ(next_sort_order(state, 2), 1);
  EXPECT_EQ(next_sort_order(state, 2), 2);
  EXPECT_EQ(next_sort_order(state, 2), 1);
  EXPECT_EQ(next_sort_order(state, 0), 1);

  QTableWidget grid(3, 2);
  grid.setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name")});
  const char* rows[][2] = {{"B", "x"}, {"A", "y"}, {"C", "x"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c)
      grid.setItem(r, c, new QTableWidgetItem(QString::fromLatin1(rows[r][c])));
  const auto column = [&grid](int c) {
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r)
      texts << grid.item(r, c)->text();
    return texts.join(QString());
  };
  // The grid overload takes no state, yet successive calls alternate as above. The header shows
  // the order: "< " for ascending, "> " for descending, replaced and not piled up on the next
  // click.
  SORT_GRID_COLUMN(&grid, 0);
  EXPECT_EQ(column(0), QStringLiteral("ABC"));
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("< Code"));
  SORT_GRID_COLUMN(&grid, 0);
  EXPECT_EQ(column(0), QStringLiteral("CBA"));
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("> Code"));
  SORT_GRID_COLUMN(&grid, 0);
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("< Code"));
  // Column 0 is the secondary key: B and C share x and so come in code order before A with y,
  // giving xxy and BCA.
  SORT_GRID_COLUMN(&grid, 1, 0);
  EXPECT_EQ(column(1) + column(0), QStringLiteral("xxyBCA")) << "ties keep the secondary order";
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Code"));
  EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("< Name"));
}

TEST(Printers, ListedFromTheSpoolerWithTheDefaultChosen)
{
  // The first text gives the entries, the second names the default. Dot_Matrix is the second
  // device, hence index 1; a text that names no printer gives -1.
  const PrinterList list = printer_list(
      QStringLiteral("device for Office: ipp://10.0.0.5/ipp/print\ndevice for Dot_Matrix: usb://Epson/LX-310\n"),
      QStringLiteral("system default destination: Dot_Matrix\n"));
  EXPECT_EQ(list.entries, (QStringList{QStringLiteral("Office (on) ipp://10.0.0.5/ipp/print"),
                                        QStringLiteral("Dot_Matrix (on) usb://Epson/LX-310")}));
  EXPECT_EQ(list.default_index, 1);
  EXPECT_EQ(printer_list({}, QStringLiteral("no system default destination")).default_index, -1);
}

namespace {

// A list of three entries with the given ones selected.
struct ChoiceList {
  // The row numbers must be 0 to 2, since item(i) is a null pointer for other rows. The selection
  // mode is set first so that several rows can stay selected.
  explicit ChoiceList(const QList<int>& selected)
  {
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.addItems({QStringLiteral("Sales:;D01"), QStringLiteral("Stores:;D02"), QStringLiteral("O'Brien:;D'3")});
    for (int i : selected)
      list.item(i)->setSelected(true);
  }
  QListWidget list;
};

} // namespace

// The whole texts of a partial choice, each quoted once; nothing and everything narrow nothing.
TEST(ListWidgets, SelectedInListIsTheWholeTextsOfAPartialChoice)
{
  const struct {
    QList<int> selected;
    const char* expected;
  } cases[] = {
    {{0, 2}, "('Sales:;D01','O''Brien:;D''3')"},
    {{1}, "('Stores:;D02')"},
    {{}, ""},
    {{0, 1, 2}, ""},
  };
  for (const auto& c : cases) {
    // A new list for each case, so that no selection is carried over.
    ChoiceList choice(c.selected);
    EXPECT_EQ(SELECTED_IN_LIST(&choice.list), QString::fromLatin1(c.expected)) << c.expected;
  }
}

TEST(ListWidgets, ListHasItemByEmptinessSelectionOrExactText)
{
  QListWidget empty;
  // The widget supplies both entries and selection, so the answer for an empty list is the third
  // argument here. It wins even when the selection is asked about.
  EXPECT_TRUE(LIST_HAS_ITEM(&empty, QStringLiteral("Sales:;D01"), true, false));
  EXPECT_FALSE(LIST_HAS_ITEM(&empty, QStringLiteral("Sales:;D01"), false, true));
  ChoiceList none({});
  EXPECT_FALSE(LIST_HAS_ITEM(&none.list, {}, true, true)) << "nothing selected";
  EXPECT_TRUE(LIST_HAS_ITEM(&none.list, QStringLiteral("Stores:;D02"), false, false));
  EXPECT_FALSE(LIST_HAS_ITEM(&none.list, QStringLiteral("stores:;d02"), false, false)) << "exact text only";
  EXPECT_FALSE(LIST_HAS_ITEM(&none.list, {}, true, false)) << "no text";
  ChoiceList one({2});
  EXPECT_TRUE(LIST_HAS_ITEM(&one.list, {}, false, true));
}

// The printers the spooler lists, asked of an lpstat of the test's own: the combo's old entries
// go, the default printer is chosen.
TEST(ListWidgets, ListPrintersFillsTheComboFromTheSpooler)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile lpstat(dir.filePath(QStringLiteral("lpstat")));
  ASSERT_TRUE(lpstat.open(QIODevice::WriteOnly));
  // The script answers by its first argument: -v lists the devices and -d names the default.
  lpstat.write(
    "#!/bin/sh\n"
    "case \"$1\" in\n"
    "-v) printf 'device for Office: ipp://10.0.0.5/ipp/print\\ndevice for Dot_Matrix: usb://Epson/LX-310\\n' ;;\n"
    "-d) echo 'system default destination: Dot_Matrix' ;;\n"
    "esac\n");
  lpstat.close();
  // Without the execute permission the script could not be started as a command.
  lpstat.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // Ahead of the old PATH, so that this lpstat is found before one installed on the machine. The
  // old value is put back before the checks.
  qputenv("PATH", dir.path().toLocal8Bit() + ':' + path);
  QComboBox combo;
  combo.addItem(QStringLiteral("an old entry"));
  LIST_PRINTERS(&combo);
  qputenv("PATH", path);
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i)
    entries << combo.itemText(i);
  EXPECT_EQ(entries, (QStringList{QStringLiteral("Office (on) ipp://10.0.0.5/ipp/print"),
                                  QStringLiteral("Dot_Matrix (on) usb://Epson/LX-310")}));
  EXPECT_EQ(combo.currentText(), QStringLiteral("Dot_Matrix (on) usb://Epson/LX-310"));
}
