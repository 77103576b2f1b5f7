// The controls of the lookup-list editor and the layout of each list.
#include "signin/windows/frm_parameters.h"

#include "common/windows/button_strip.h"
#include "common/windows/list_widgets.h"
#include "common/app_context.h"
#include "common/company_defaults.h"
#include "common/texts.h"
#include "signin/lookup_types.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <span>

namespace {

// An option button of the book editor. The caption is the English text and the number picks its
// translation; the tag is what show_book compares with the stored entry, so it has to stay the
// same whatever language is shown.
struct Option {
  const char* caption;
  int number;
  const char* tag;
};
// The tag need not resemble the caption: a "Cash / Bank" book is stored as "Daily" and a "Journal"
// as "Balanced". Book types are kept in line2 of the entry, so this "Daily" does not clash with
// the numbering "Daily", which belongs to line3.
const Option kBookTypes[] = {{"Cash / Bank", 6545, "Daily"}, {"Journal", 6546, "Balanced"},
                             {"Purchase", 6547, "Purchase"}, {"Sale", 6548, "Sale"},
                             {"Debit Note", 6549, "Debit"},  {"Credit Note", 6550, "Credit"}};
const Option kNumbering[] = {{"Daily", 6552, "Daily"}, {"Monthly", 6553, "Monthly"}, {"Yearly", 6554, "Yearly"}};

// Wide enough for `characters` average characters of the field's font.
void width_for(QWidget* field, int characters)
{
  // At an average of 7 pixels a character, 40 characters give 7 * 40 + 12 = 292 pixels. The font
  // is measured now, so a font set later is not taken into account.
  field->setFixedWidth(field->fontMetrics().averageCharWidth() * characters + 12);
}

} // namespace

// Creates the controls first and arranges them last. build_details and build_book have to run in
// between, because the right-hand column takes the group boxes they create. It is meant to run
// once: the window can hold one top-level layout.
void FRM_PARAMETERS::build()
{
  const auto text = [this](int number, const char* english) { return GET_TEXT(ctx_, number, QString::fromLatin1(english)); };
  LBL_PARA_HEAD = new QLabel(text(6539, "Parameter Maintainance"), this);
  LBL_PARA_HEAD->setObjectName(QStringLiteral("LBL_PARA_HEAD"));
  QFont heading = LBL_PARA_HEAD->font();
  heading.setPointSizeF(heading.pointSizeF() * 1.5);
  heading.setBold(true);
  LBL_PARA_HEAD->setFont(heading);
  LBL_PARA_HEAD->setAlignment(Qt::AlignCenter);

  FRM_PARAMETER = new QGroupBox(text(6575, "Parameters"), this);
  FRM_PARAMETER->setObjectName(QStringLiteral("FRM_PARAMETER"));
  LST_PARAMETERS = list_box(FRM_PARAMETER, QStringLiteral("LST_PARAMETERS"));
  for (const LookupType& t : lookup_types()) {
    auto* item = new QListWidgetItem(t.caption.number ? GET_TEXT(ctx_, t.caption.number, t.caption.text) : t.caption.text);
    // The type travels with the item, because the sort below moves the rows: an item's row number
    // says nothing about its place in lookup_types().
    item->setData(Qt::UserRole, t.type);
    LST_PARAMETERS->addItem(item);
  }
  LST_PARAMETERS->sortItems();
  // Every caption shows whole, whatever else the window shows beside the list.
  LST_PARAMETERS->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // There is no sideways scrolling, so the width has to suffice: the Minimum policy makes the size
  // hint, which follows the contents, the least width the layout may give.
  LST_PARAMETERS->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LST_PARAMETERS->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  auto* types = new QVBoxLayout(FRM_PARAMETER);
  types->addWidget(LST_PARAMETERS);
  types->addWidget(new QLabel(QStringLiteral("Press <Esc> to exit list"), FRM_PARAMETER));

  FRM_PARAMETERLIST = new QGroupBox(text(6573, "Parameter List"), this);
  FRM_PARAMETERLIST->setObjectName(QStringLiteral("FRM_PARAMETERLIST"));
  LST_PARAMETERLIST = list_box(FRM_PARAMETERLIST, QStringLiteral("LST_PARAMETERLIST"));
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  LST_PARAMETERLIST->setFont(fixed);
  BTN_UP = button("BTN_UP", QStringLiteral("Move UP"), &FRM_PARAMETERS::BTN_UP_Click);
  BTN_DOWN = button("BTN_DOWN", QStringLiteral("Move DOWN"), &FRM_PARAMETERS::BTN_DOWN_Click);
  auto* moves = new QHBoxLayout;
  moves->addWidget(BTN_UP);
  moves->addWidget(BTN_DOWN);
  moves->addStretch();
  auto* entries = new QVBoxLayout(FRM_PARAMETERLIST);
  entries->addWidget(LST_PARAMETERLIST);
  entries->addLayout(moves);
  entries->addWidget(new QLabel(text(6574, "Press <Esc> to exit list"), FRM_PARAMETERLIST));

  build_details();
  build_book();

  FRM_BUTTON = new QGroupBox(this);
  FRM_BUTTON->setObjectName(QStringLiteral("FRM_BUTTON"));
  BTN_PRINT = button("BTN_PRINT", text(6572, "&Print List"), &FRM_PARAMETERS::BTN_PRINT_Click);
  BTN_Add = button("BTN_Add", text(6566, "&Add"), &FRM_PARAMETERS::BTN_Add_Click);
  BTN_MODIFY = button("BTN_MODIFY", text(6567, "&Modify"), &FRM_PARAMETERS::BTN_MODIFY_Click);
  BTN_Delete = button("BTN_Delete", text(6568, "&Delete"), &FRM_PARAMETERS::BTN_Delete_Click);
  BTN_SAVE = button("BTN_SAVE", text(6569, "&Save"), &FRM_PARAMETERS::BTN_SAVE_Click);
  BTN_Cancel = button("BTN_Cancel", text(6570, "&Cancel"), &FRM_PARAMETERS::BTN_Cancel_Click);
  button_strip({BTN_PRINT, BTN_Add, BTN_MODIFY, BTN_Delete, BTN_SAVE, BTN_Cancel}, FreeRoom::None, FRM_BUTTON);
  skips_checks(BTN_Cancel);

  auto* right = new QVBoxLayout;
  right->addWidget(FRM_PARAMETERDETAILS);
  right->addWidget(FRM_BOOKDETAILS);
  right->addStretch();
  right->addWidget(FRM_BUTTON);
  auto* lists = new QHBoxLayout;
  // Stretch 0 keeps the list of types at its own width. The rest is shared 1 to 2: of 900 pixels
  // the entries get about 300 and the details about 600, as far as minimum sizes allow.
  lists->addWidget(FRM_PARAMETER, 0);
  lists->addWidget(FRM_PARAMETERLIST, 1);
  lists->addLayout(right, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LBL_PARA_HEAD);
  layout->addLayout(lists, 1);
}

// Creates the fields of an ordinary entry once; apply_layout then decides which of them show and
// what their captions say. The grid rows are fixed: 0 holds code and sequence, 1 the description,
// 2 the abbreviation, 3 LST_FORM, 4 to 7 the TXT_P rows and 8 LST_P5.
void FRM_PARAMETERS::build_details()
{
  FRM_PARAMETERDETAILS = new QGroupBox(this);
  FRM_PARAMETERDETAILS->setObjectName(QStringLiteral("FRM_PARAMETERDETAILS"));
  // Enabled while an entry is added or modified.
  entry_part(FRM_PARAMETERDETAILS);
  MTXT_CODE = text_field(QStringLiteral("MTXT_CODE"), 4, Field::Number);
  MTXT_DESCRIPTION = text_field(QStringLiteral("MTXT_DESCRIPTION"), 50);
  MTXT_ABVR = text_field(QStringLiteral("MTXT_ABVR"), 10);
  TXT_SEQUENCE = text_field(QStringLiteral("TXT_SEQUENCE"), 8, Field::Number);
  LBL_SEQUENCE = label(QStringLiteral("Process Sequence"), TXT_SEQUENCE);
  auto* grid = new QGridLayout(FRM_PARAMETERDETAILS);
  grid->addWidget(label(GET_TEXT(ctx_, 6558, QStringLiteral("Code")), MTXT_CODE), 0, 0);
  auto* code_row = new QHBoxLayout;
  code_row->addWidget(MTXT_CODE);
  code_row->addSpacing(24);
  code_row->addWidget(LBL_SEQUENCE);
  code_row->addWidget(TXT_SEQUENCE);
  code_row->addStretch();
  grid->addLayout(code_row, 0, 1);
  add_captioned(grid, GET_TEXT(ctx_, 6560, QStringLiteral("Description")), MTXT_DESCRIPTION, 1, 0);
  add_captioned(grid, GET_TEXT(ctx_, 6561, QStringLiteral("Abriviation")), MTXT_ABVR, 2, 0);
  LST_FORM = list_box(this, QStringLiteral("LST_FORM"));
  LBL_FORM = label(QString(), LST_FORM);
  grid->addWidget(LBL_FORM, 3, 0, Qt::AlignTop);
  grid->addWidget(LST_FORM, 3, 1);
  // Index and names differ by one: i = 0 makes TXT_P1, CMB_P1 and LBL_P1 on grid row 4, and i = 3
  // makes TXT_P4 and its companions on row 7.
  for (int i = 0; i < 4; ++i) {
    TXT_P[i] = text_field(QStringLiteral("TXT_P%1").arg(i + 1), 0, Field::AnyText);
    width_for(TXT_P[i], 40);
    CMB_P[i] = list_field(QStringLiteral("CMB_P%1").arg(i + 1), {}, Field::DataList);
    LBL_P[i] = label(QString(), TXT_P[i]);
    LBL_P[i]->setObjectName(QStringLiteral("LBL_P%1").arg(i + 1));
    // Text field and combo box share one cell. apply_layout shows one of the two by the row's
    // kind, except that the third row can show both when a warehouse may be linked to a company.
    auto* row = new QHBoxLayout;
    row->addWidget(TXT_P[i]);
    row->addWidget(CMB_P[i]);
    row->addStretch();
    grid->addWidget(LBL_P[i], 4 + i, 0);
    grid->addLayout(row, 4 + i, 1);
  }
  LST_P5 = list_box(this, QStringLiteral("LST_P5"));
  LBL_P5 = label(QStringLiteral("Associated Warehouse"), LST_P5);
  grid->addWidget(LBL_P5, 8, 0, Qt::AlignTop);
  grid->addWidget(LST_P5, 8, 1);
  grid->setColumnStretch(1, 1);
  width_for(MTXT_DESCRIPTION, 50);
  width_for(MTXT_ABVR, 21);
  for (QListWidget* list : {LST_FORM, LST_P5}) {
    width_for(list, 40);
    list->setMaximumHeight(list->fontMetrics().height() * 7);
  }
}

void FRM_PARAMETERS::build_book()
{
  const auto text = [this](int number, const char* english) { return GET_TEXT(ctx_, number, QString::fromLatin1(english)); };
  FRM_BOOKDETAILS = new QGroupBox(this);
  FRM_BOOKDETAILS->setObjectName(QStringLiteral("FRM_BOOKDETAILS"));
  entry_part(FRM_BOOKDETAILS);
  TXT_BNAME = text_field(QStringLiteral("TXT_BNAME"), 50, Field::AnyText);
  width_for(TXT_BNAME, 40);
  CMB_ACNAME = list_field(QStringLiteral("CMB_ACNAME"), {}, Field::DataList);
  TXT_VSERIES = text_field(QStringLiteral("TXT_VSERIES"), 100);
  width_for(TXT_VSERIES, 40);
  DTP_BOOKLOCK = date_field(QStringLiteral("DTP_BOOKLOCK"));
  MTXT_AUTOLOCK = text_field(QStringLiteral("MTXT_AUTOLOCK"), 2, Field::Number);
  TXT_BkLkNo = text_field(QStringLiteral("TXT_BkLkNo"), 6, Field::Number);
  TXT_BkLkNo->setEchoMode(QLineEdit::Password);
  TXT_BkLkNo->setEnabled(false);
  auto* book = new QVBoxLayout(FRM_BOOKDETAILS);
  auto* grid = new QGridLayout;
  book->addLayout(grid);
  add_captioned(grid, text(6541, "Book Name :"), TXT_BNAME, 0, 0);
  add_captioned(grid, text(6542, "Associated Account :"), CMB_ACNAME, 1, 0);
  add_captioned(grid, text(6543, "Voucher Series : "), TXT_VSERIES, 2, 0);
  // A frame of option buttons, each with its tag (what is saved when it is chosen).
  const auto option_frame = [&](int number, const char* caption, const char* name, std::span<const Option> options,
                                QList<QRadioButton*>& buttons) {
    // Qt makes radio buttons with the same parent exclude one another. A separate frame for each
    // set therefore lets one book type and one numbering be chosen side by side.
    auto* frame = new QGroupBox(text(number, caption), FRM_BOOKDETAILS);
    auto* column = new QVBoxLayout(frame);
    for (const Option& o : options) {
      auto* option = new QRadioButton(text(o.number, o.caption), frame);
      // The buttons of a set share this object name, so a search by name cannot tell them apart;
      // use the list in `buttons` and the tag instead.
      option->setObjectName(QString::fromLatin1(name));
      option->setProperty("tag", QString::fromLatin1(o.tag));
      column->addWidget(option);
      buttons << option;
    }
    return frame;
  };
  QGroupBox* kinds = option_frame(6544, "Book Type", "OPT_BOOKTYPE", kBookTypes, OPT_BOOKTYPE);
  QGroupBox* numbering = option_frame(6551, "Voucher Numbering", "OPT_BOOKNUMBERING", kNumbering, OPT_BOOKNUMBERING);
  auto* lock = new QGroupBox(text(6555, "Lock"), FRM_BOOKDETAILS);
  auto* lock_layout = new QGridLayout(lock);
  lock_layout->addWidget(DTP_BOOKLOCK, 0, 0, 1, 2);
  add_captioned(lock_layout, text(6556, "Auto Lock     Days"), MTXT_AUTOLOCK, 1, 0);
  add_captioned(lock_layout, text(6557, "Lock Code"), TXT_BkLkNo, 2, 0);
  lock_layout->setRowStretch(3, 1);
  auto* options = new QHBoxLayout;
  options->addWidget(kinds);
  options->addWidget(numbering);
  options->addWidget(lock);
  options->addStretch();
  book->addLayout(options);
  grid->setColumnStretch(2, 1);
}

// Gives apply_layout a common starting state: description and abbreviation visible and enabled,
// the optional controls hidden and emptied. For the optional rows apply_layout turns on what a
// list needs and does not turn off what the previous list left behind, so it relies on this.
void FRM_PARAMETERS::reset_details()
{
  for (QLineEdit* field : {MTXT_CODE, MTXT_DESCRIPTION, MTXT_ABVR, TXT_SEQUENCE})
    field->clear();
  for (QWidget* field : {static_cast<QWidget*>(MTXT_DESCRIPTION), static_cast<QWidget*>(MTXT_ABVR)}) {
    field->setVisible(true);
    field->setEnabled(true);
    // Captions are found by their field's name with LBL_ in front, for example LBL_MTXT_ABVR for
    // MTXT_ABVR, so renaming a field breaks the link.
    if (auto* caption = findChild<QLabel*>(QStringLiteral("LBL_") + field->objectName()))
      caption->setVisible(true);
  }
  if (auto* caption = findChild<QLabel*>(QStringLiteral("LBL_MTXT_ABVR")))
    caption->setText(GET_TEXT(ctx_, 6561, QStringLiteral("Abriviation")));
  for (QWidget* w : {static_cast<QWidget*>(LBL_SEQUENCE), static_cast<QWidget*>(TXT_SEQUENCE),
                     static_cast<QWidget*>(LBL_FORM), static_cast<QWidget*>(LST_FORM),
                     static_cast<QWidget*>(LBL_P5), static_cast<QWidget*>(LST_P5)})
    w->setVisible(false);
  for (int i = 0; i < 4; ++i) {
    LBL_P[i]->setVisible(false);
    TXT_P[i]->setVisible(false);
    TXT_P[i]->clear();
    CMB_P[i]->setVisible(false);
    // Emptied because apply_layout appends items: without this, a second visit to a list would
    // show its choices twice.
    CMB_P[i]->clear();
    CMB_P[i]->setEnabled(true);
  }
  LST_FORM->clear();
  LST_P5->clear();
}

void FRM_PARAMETERS::fill_check_list(QListWidget* list, ListSource source)
{
  list->clear();
  for (const ListItem& i : source_items(ctx_.CS_BRIMVALETTA, source)) {
    auto* item = new QListWidgetItem(i.text, list);
    item->setData(Qt::UserRole, i.key);
    // The flag lets the user change the tick, but the box itself appears because a check state is
    // set, so both lines are needed.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

// Adapts the shared fields to one list, as its LookupType describes it. The reset comes first, so
// the length limits are applied to empty fields and cut nothing off. An entry's contents have to
// be put in after this call, because the reset would empty them.
void FRM_PARAMETERS::apply_layout(const LookupType& t)
{
  reset_details();
  const auto caption = [this](const Caption& c) { return c.number ? GET_TEXT(ctx_, c.number, c.text) : c.text; };
  MTXT_DESCRIPTION->setMaxLength(t.description_limit);
  MTXT_ABVR->setMaxLength(t.abvr_limit);
  MTXT_DESCRIPTION->setVisible(t.description_shown);
  findChild<QLabel*>(QStringLiteral("LBL_MTXT_DESCRIPTION"))->setVisible(t.description_shown);
  MTXT_ABVR->setVisible(t.abvr_shown);
  MTXT_ABVR->setEnabled(t.abvr_enabled);
  auto* abvr_caption = findChild<QLabel*>(QStringLiteral("LBL_MTXT_ABVR"));
  abvr_caption->setVisible(t.abvr_shown);
  abvr_caption->setText(caption(t.abvr_caption));
  TXT_SEQUENCE->setMaxLength(t.sequence_length);
  // A single company has nothing to be linked to, so type F gets the extra combo box when
  // mCORPORATES holds two or more.
  const bool linked_companies = t.type == QLatin1String("F") && mCORPORATES.size() > 1;
  LBL_SEQUENCE->setText(caption(t.sequence_caption));
  LBL_SEQUENCE->setVisible(t.sequence_shown);
  TXT_SEQUENCE->setVisible(t.sequence_shown);
  for (int i = 0; i < 4; ++i) {
    const DetailRow& row = t.rows[i];
    if (row.kind == DetailRow::Kind::Hidden)
      continue;
    LBL_P[i]->setText(caption(row.caption));
    LBL_P[i]->setVisible(true);
    TXT_P[i]->setVisible(row.kind == DetailRow::Kind::Text);
    CMB_P[i]->setVisible(row.kind == DetailRow::Kind::Combo);
    for (const Caption& item : row.items)
      CMB_P[i]->addItem(caption(item));
    CMB_P[i]->setMinimumContentsLength(row.wide ? 44 : 20);
  }
  if (linked_companies) {
    // The warehouse's linked profit centre: a company of the group, beside the telephone.
    CMB_P[2]->setVisible(true);
    for (const Corporate& c : std::as_const(mCORPORATES))
      CMB_P[2]->addItem(c.abvr);
  }
  if (t.type == QLatin1String("L")) {
    CMB_P[0]->addItems(unit_names(ctx_.CS_BRIMVALETTA, true));
    CMB_P[1]->addItems(unit_names(ctx_.CS_BRIMVALETTA, false));
  }
  if (t.form_list != ListSource::None) {
    LBL_FORM->setText(caption(t.form_caption));
    LBL_FORM->setVisible(true);
    LST_FORM->setVisible(true);
    fill_check_list(LST_FORM, t.form_list);
  }
  if (t.p5_list != ListSource::None) {
    LBL_P5->setText(caption(t.p5_caption));
    LBL_P5->setVisible(true);
    LST_P5->setVisible(true);
    fill_check_list(LST_P5, t.p5_list);
  }
  BTN_UP->setEnabled(t.moves_up);
  BTN_DOWN->setEnabled(t.moves_down);
}

void FRM_PARAMETERS::show_book(const LookupEntry& book)
{
  TXT_BNAME->setText(book.description);
  // The stored code is trimmed to match the item data, so " 12 " finds "12". A code that is not
  // found gives -1, which leaves the box without a selection, and the bare code is shown after "
  // :;" instead.
  const int account = CMB_ACNAME->findData(book.abvr.trimmed());
  CMB_ACNAME->setCurrentIndex(account);
  if (account < 0 && !book.abvr.isEmpty())
    CMB_ACNAME->setEditText(QStringLiteral(" :;") + book.abvr);
  TXT_VSERIES->setText(book.line1.isEmpty() ? QStringLiteral(" ") : book.line1);
  for (QRadioButton* option : std::as_const(OPT_BOOKTYPE))
    option->setChecked(option->property("tag").toString() == book.line2);
  // Anything other than Daily and Monthly, an empty line3 included, counts as Yearly, so that one
  // of the three buttons is sure to match.
  const QString numbering =
    book.line3 == QLatin1String("Daily") || book.line3 == QLatin1String("Monthly") ? book.line3 : QStringLiteral("Yearly");
  for (QRadioButton* option : std::as_const(OPT_BOOKNUMBERING))
    option->setChecked(option->property("tag").toString() == numbering);
  // A book without a valid lock date shows the day before the year begins: with YEAR_FROM on 1
  // April 2024 that is 31 March 2024.
  DTP_BOOKLOCK->setDate(book.ldate.isValid() ? book.ldate : ctx_.YEAR_FROM.addDays(-1));
  MTXT_AUTOLOCK->setText(QString::number(qRound64(book.amt1.value_or(0))));
  TXT_BkLkNo->setText(QString::number(qRound64(book.ecode.value_or(0))));
}

// Builds a fresh entry from the fields and leaves the shown one untouched. Trimming the series
// also turns the single blank that show_book puts in for an empty one back into an empty text.
LookupEntry FRM_PARAMETERS::book_from_fields() const
{
  LookupEntry book;
  // The row position is carried over when an entry is being modified; otherwise the entry keeps
  // the default position of a new one.
  if (mEDIT_MODE == QLatin1String("M") && shown_)
    book.rowpos = shown_->rowpos;
  book.description = TXT_BNAME->text().trimmed();
  book.abvr = CMB_ACNAME->currentIndex() >= 0 ? CMB_ACNAME->currentData().toString() : QString();
  book.line1 = TXT_VSERIES->text().trimmed();
  for (QRadioButton* option : OPT_BOOKTYPE)
    if (option->isChecked())
      book.line2 = option->property("tag").toString();
  for (QRadioButton* option : OPT_BOOKNUMBERING)
    if (option->isChecked())
      book.line3 = option->text();
  book.ldate = DTP_BOOKLOCK->date();
  book.amt1 = leading_number(MTXT_AUTOLOCK->text());
  book.ecode = leading_number(TXT_BkLkNo->text());
  return book;
}
