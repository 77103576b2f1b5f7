// The employee master's controls and their places: the personal, employment, accounts and
// salary-totals tabs, the buttons under them, and the lists the fields offer.
#include "employees/windows/frm_employee_master.h"

#include "common/windows/button_strip.h"
#include "common/windows/list_widgets.h"
#include "common/company_numbers.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/recordset_grid.h"
#include "employees/employee_checks.h"
#include "employees/employee_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Long texts show this many characters; they scroll within the field for the rest.
constexpr int kShownCharacters = 24;

// The entries of the fixed lists, set at load.
const QHash<QString, QStringList>& fixed_lists()
{
  // Built once, on the first call. The keys must match the control names in the field table letter
  // for letter, case included. A list whose name is not a key gets no entries from value() and
  // stays empty until fill_lists() adds them from the database.
  static const QHash<QString, QStringList> lists = {
    {QStringLiteral("CMB_INITIAL"), {QStringLiteral("Mr"), QStringLiteral("Mrs"), QStringLiteral("Ms")}},
    {QStringLiteral("CMB_RELIGON"),
     {QStringLiteral("BAUDH"), QStringLiteral("CHRISTIAN"), QStringLiteral("HINDU"), QStringLiteral("JEWDISM"),
      QStringLiteral("MUSLIM"), QStringLiteral("SIKH")}},
    {QStringLiteral("CMB_WDOFF"), {QStringLiteral("1"), QStringLiteral("2")}},
    {QStringLiteral("CMB_SalaryType"), {QStringLiteral("MONTHLY"), QStringLiteral("DAILY")}},
    {QStringLiteral("cmb_Mode"), {QStringLiteral("Cheque"), QStringLiteral("Cash"), QStringLiteral("Bank")}},
    {QStringLiteral("CMB_Status_7"),
     {QStringLiteral("1ST"), QStringLiteral("2ND"), QStringLiteral("3RD"), QStringLiteral("DAY FIXED"),
      QStringLiteral("DAY ROTATE"), QStringLiteral("NIGHT FIXED"), QStringLiteral("NIGHT ROTATE")}},
    {QStringLiteral("CMB_Status_9"),
     {QStringLiteral("."), QStringLiteral("LEFT SERVICE (Superannuation)"), QStringLiteral("RETIRED (Retirement)"),
      QStringLiteral("RETRENCHMENT (Cessation)"), QStringLiteral("EXPIRED (Death in Service)"),
      QStringLiteral("Disabled (Permanent Disablement)")}},
    {QStringLiteral("CMB_OTType"), {QStringLiteral("N/A"), QStringLiteral("ACTUAL"), QStringLiteral("FIXED RATE")}},
    {QStringLiteral("CMB_CURRENCY"),
     {QStringLiteral("DHR"), QStringLiteral("EURO"), QStringLiteral("FR"), QStringLiteral("GBP"), QStringLiteral("INR"),
      QStringLiteral("MTN"), QStringLiteral("US$"), QStringLiteral("ZMW")}},
  };
  return lists;
}

// Sunday comes first, and this order becomes the row order of LST_WDOFF: row 0 is Sunday, row 6
// Saturday. The fixed height of that list in place_fields() counts on seven entries.
const QStringList kWeekdays = {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                               QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                               QStringLiteral("Saturday")};

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption)
{
  auto* f = new QGroupBox(caption, parent);
  f->setObjectName(QString::fromLatin1(name));
  return f;
}

} // namespace

// Turns one row of the field table into its widget and files it in fields_ under the control name,
// where country_captions() looks it up later. The widget is not placed here; place_fields() puts
// it in the grid and gives it a label.
QWidget* FRM_EMPLOYEE_MASTER::make_field(const MasterField& f)
{
  const QString name = QString::fromLatin1(f.control);
  QWidget* w = nullptr;
  switch (f.kind) {
  case MasterField::Text:
  case MasterField::AnyText:
  case MasterField::Number: {
    // Number and AnyText keep their kind and everything else in this case is Text. The provident
    // fund field can still be raised to Number below, whatever the table says.
    Field kind = f.kind == MasterField::Number ? Field::Number : f.kind == MasterField::AnyText ? Field::AnyText : Field::Text;
    // Provident fund numbers are numbers where the company's country writes them so.
    const bool pf_number = name == QLatin1String("TXT_PFNUM") && digits_only_pf_number(ctx_.mCOMPANY_NUMBER);
    if (pf_number)
      kind = Field::Number;
    auto* b = text_field(name, f.width, kind);
    if (pf_number)
      on_refused_key(b, QStringLiteral("TXT_PFNUM_KeyPress"),
                     [this](QChar key) { SHOW_MESSAGE(ctx_, 1, pf_number_key_refused(key)); });
    // A width of 24 or less keeps the size text_field() gave it. A width of 60 is cut to 26
    // average characters plus 12 pixels: at 7 pixels a character, 26 * 7 + 12 = 194 pixels.
    if (f.width > kShownCharacters)
      b->setFixedWidth(b->fontMetrics().averageCharWidth() * (kShownCharacters + 2) + 12);
    w = b;
    break;
  }
  case MasterField::List: {
    auto* c = list_field(name, fixed_lists().value(name), Field::DataList);
    c->setMinimumContentsLength(std::min(f.width, kShownCharacters));
    // Qt selects the first entry when an empty list is filled, so a fixed list would open showing
    // a value nobody chose. Index -1 leaves it with no choice.
    c->setCurrentIndex(-1);
    w = c;
    break;
  }
  case MasterField::Date:
    w = date_field(name, QStringLiteral("dd-MMM-yyyy"));
    // The minimum belongs to QDateEdit while w is a plain QWidget pointer, hence the cast. Dates
    // before 1900 cannot be entered in the field.
    static_cast<QDateEdit*>(w)->setMinimumDate(QDate(1900, 1, 1));
    break;
  case MasterField::Check:
    w = check_field(name, QString::fromLatin1(f.caption));
    break;
  }
  // The name is the key, so two table rows with the same control name would leave only the later
  // widget reachable through fields_.
  fields_.insert(name, w);
  return w;
}

// Builds the tabs first, because the tab order set below needs fields that already exist, then the
// buttons, then the window's own layout. The numbers given to build_frames_tab() are matched
// against MasterFrame::tab; the personal tab takes the frames numbered 0.
void FRM_EMPLOYEE_MASTER::build()
{
  SSTAB_PM = new QTabWidget(this);
  SSTAB_PM->setObjectName(QStringLiteral("SSTAB_PM"));
  SSTAB_PM->addTab(build_personal_tab(), QStringLiteral("Personal"));
  SSTAB_PM->addTab(build_frames_tab(1), QStringLiteral("Employment"));
  SSTAB_PM->addTab(build_frames_tab(2), QStringLiteral("Accounts"));
  SSTAB_PM->addTab(build_totals_tab(), QStringLiteral("M.I.S"));
  // The login is entered with the identity numbers, after the address.
  setTabOrder(box(QStringLiteral("TXT_Telephone_1")), CMB_LOGIN_ID);
  // Qt's default tab order follows the creation of the widgets, and CMB_LOGIN_ID is created before
  // the table's fields. The two calls form a chain, telephone to login to first identity number,
  // and have to stay in that sequence.
  setTabOrder(CMB_LOGIN_ID, box(QStringLiteral("TXT_ID_0")));

  BTN_Add = button(QStringLiteral("BTN_Add"), QStringLiteral("&Add"), &FRM_EMPLOYEE_MASTER::BTN_Add_Click, u'A');
  BTN_Update = button(QStringLiteral("BTN_Update"), QStringLiteral("&Update"), &FRM_EMPLOYEE_MASTER::BTN_Update_Click, u'U');
  BTN_Edit = button(QStringLiteral("BTN_Edit"), QStringLiteral("&Edit"), &FRM_EMPLOYEE_MASTER::BTN_Edit_Click, u'E');
  BTN_Delete = button(QStringLiteral("BTN_Delete"), QStringLiteral("&Delete"), &FRM_EMPLOYEE_MASTER::BTN_Delete_Click, u'D');
  BTN_Cancel = button(QStringLiteral("BTN_Cancel"), QStringLiteral("&Cancel"), &FRM_EMPLOYEE_MASTER::BTN_Cancel_Click);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window, u'X');
  BTN_PICTURE = button(QStringLiteral("BTN_PICTURE"), QStringLiteral("Change Picture"), &FRM_EMPLOYEE_MASTER::BTN_PICTURE_Click);
  BTN_SALARY = button(QStringLiteral("BTN_SALARY"), QStringLiteral("Salary Details"), &FRM_EMPLOYEE_MASTER::BTN_SALARY_Click);
  BTN_FAMILY = button(QStringLiteral("BTN_FAMILY"), QStringLiteral("Family Details"), &FRM_EMPLOYEE_MASTER::BTN_FAMILY_Click);
  BTN_QUALIFICATION = button(QStringLiteral("BTN_QUALIFICATION"), QStringLiteral("Qualification Details"),
                             &FRM_EMPLOYEE_MASTER::BTN_QUALIFICATION_Click);
  for (QPushButton* b : {BTN_Cancel, BTN_EXIT})
    skips_checks(b);

  // The stretch added after the strip takes the spare width, so the six entry buttons stay at the
  // left and the four that open further details move to the right edge.
  auto* buttons = button_strip({BTN_Add, BTN_Update, BTN_Edit, BTN_Delete, BTN_Cancel, BTN_EXIT}, FreeRoom::None);
  buttons->addStretch(1);
  for (QPushButton* b : {BTN_PICTURE, BTN_SALARY, BTN_FAMILY, BTN_QUALIFICATION})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SSTAB_PM, 1);
  layout->addLayout(buttons);
}

// Makes the code and name line, then the frames the table gives to tab 0. The login list and the
// picture are not rows of the field table, so they are created by hand before the loop, which
// places them when their frame comes up. The labels in LBL_ID are collected last, once the loop
// has made them.
QWidget* FRM_EMPLOYEE_MASTER::build_personal_tab()
{
  auto* tab = new QWidget(this);
  FRAM_CODE = frame(tab, "FRAM_CODE", QStringLiteral("Employee"));
  txt_Ecode = text_field(QStringLiteral("txt_Ecode"), kCodeWidth);
  DC_Ename = list_field(QStringLiteral("DC_Ename"), {}, Field::DataList);
  DC_Ename->setMinimumContentsLength(32); // a full name
  auto* code = new QHBoxLayout(FRAM_CODE);
  add_captioned(code, QStringLiteral("Employee Code"), txt_Ecode);
  code->addSpacing(20);
  add_captioned(code, QStringLiteral("Name"), DC_Ename);
  code->addStretch(1);

  CMB_LOGIN_ID = list_field(QStringLiteral("CMB_LOGIN_ID"), {}, Field::AnyText);
  CMB_LOGIN_ID->setMinimumContentsLength(16);
  IMG_EMP = new QLabel(tab);
  IMG_EMP->setObjectName(QStringLiteral("IMG_EMP"));
  IMG_EMP->setFixedSize(140, 170);
  IMG_EMP->setFrameShape(QFrame::Box);
  // The picture is stretched to fill the 140 by 170 pixels; its proportions are not kept.
  IMG_EMP->setScaledContents(true);

  auto* top = new QHBoxLayout;
  auto* columns = new QHBoxLayout;
  for (const MasterFrame& mf : master_frames()) {
    if (mf.tab != 0)
      continue;
    QGroupBox* g = frame(tab, mf.name, QString::fromLatin1(mf.caption));
    auto* grid = new QGridLayout(g);
    int first_row = 0;
    int i = 0;
    if (QLatin1String(mf.name) == QLatin1String("FRAM_ADDRESS")) {
      grid->addWidget(new QLabel(QStringLiteral("Permanent"), g), 0, 1);
      grid->addWidget(new QLabel(QStringLiteral("Correspondence"), g), 0, 3);
      // The two headings stand in grid columns 1 and 3, above the entry fields of the first and
      // second pair, so the fields themselves start one row lower.
      first_row = 1;
    } else if (QLatin1String(mf.name) == QLatin1String("FRAM_IDENTITY")) {
      add_captioned(grid, QStringLiteral("Login ID"), CMB_LOGIN_ID, 0, 0);
      // The login takes pair 0, so the table's fields start at pair 1. With two pairs to a line
      // the first of them lands in row 0, column 2, beside the login.
      i = 1;
    }
    place_fields(mf, grid, first_row, i);
    // A negative column marks a frame for the upper line, where the picture is set to its right.
    // The picture is placed only here, so the table needs such a frame for it to appear in the
    // layout.
    if (mf.column < 0) {
      top->addWidget(g, 1);
      top->addWidget(IMG_EMP, 0, Qt::AlignTop);
    } else {
      // Frames are added from left to right in table order. The stretch factors share the spare
      // width 3 to 2 in favour of column 0.
      columns->addWidget(g, mf.column == 0 ? 3 : 2);
    }
  }
  // Entries 0 to 4 belong to TXT_ID_0 to TXT_ID_4 and entry 5 to the login. country_captions()
  // rewrites entries by index, so the order matters. The search starts at the window and finds the
  // labels because the tab is already its child.
  for (int i = 0; i < 5; ++i)
    LBL_ID << findChild<QLabel*>(QStringLiteral("LBL_TXT_ID_%1").arg(i));
  LBL_ID << findChild<QLabel*>(QStringLiteral("LBL_CMB_LOGIN_ID"));
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(FRAM_CODE);
  layout->addLayout(top);
  layout->addLayout(columns);
  layout->addStretch(1);
  return tab;
}

// Walks the whole field table and takes the rows that name this frame, so the order of the table
// is the order on the screen. Each field uses one pair of grid columns, label then entry;
// first_row and first_pair leave room for what the caller has already placed.
void FRM_EMPLOYEE_MASTER::place_fields(const MasterFrame& mf, QGridLayout* grid, int first_row, int first_pair)
{
  QWidget* g = grid->parentWidget();
  int i = first_pair;
  for (const MasterField& f : master_fields()) {
    if (QLatin1String(f.frame) != QLatin1String(mf.name))
      continue;
    QWidget* w = make_field(f);
    // With two pairs to a line, first_row 1 and i = 3, the row is 1 + 3 / 2 = 2 and the column (3
    // % 2) * 2 = 2: the label goes in column 2 and the field in column 3.
    const int row = first_row + i / mf.pairs_per_line;
    const int column = (i % mf.pairs_per_line) * 2;
    // A check box carries its caption itself, and an empty caption gets no label. The label column
    // stays empty in both cases, so the fields below one another still line up.
    if (f.kind != MasterField::Check && *f.caption)
      grid->addWidget(label(QString::fromLatin1(f.caption), w), row, column);
    grid->addWidget(w, row, column + 1);
    ++i;
    // The weekdays off are ticked in a list that follows their count.
    if (QLatin1String(f.control) == QLatin1String("CMB_WDOFF")) {
      // Created here but not put in the grid; build_frames_tab() does that for FRAM_OTHERS, after
      // this method has returned.
      LST_WDOFF = list_box(g, QStringLiteral("LST_WDOFF"));
      for (const QString& day : kWeekdays) {
        auto* item = new QListWidgetItem(day, LST_WDOFF);
        // These flags replace the defaults, so the days can be ticked but not edited or dragged.
        // The check state must be set as well, since Qt draws no tick box for an item without one.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
      }
      install(LST_WDOFF, Field::Text);
      // All seven days show at once, each with its tick.
      LST_WDOFF->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      LST_WDOFF->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      const QFontMetrics fm = LST_WDOFF->fontMetrics();
      // The width is measured on the longest day name. The height allows 6 pixels over the font
      // height for each day and 6 more in all: with a 16 pixel font, 22 * 7 + 6 = 160.
      LST_WDOFF->setFixedSize(fm.horizontalAdvance(QStringLiteral("Wednesday")) + 48, (fm.height() + 6) * 7 + 6);
    }
  }
  // The empty column after the last pair takes the spare width, which keeps the fields together at
  // the left. With two pairs the columns 0 to 3 are in use and column 4 stretches.
  grid->setColumnStretch(mf.pairs_per_line * 2, 1);
}

// Fills a tab with two stacks of frames: column 1 of the table goes to the right, any other value
// to the left, each stack in table order.
QWidget* FRM_EMPLOYEE_MASTER::build_frames_tab(int tab_index)
{
  auto* tab = new QWidget(this);
  auto* columns = new QHBoxLayout(tab);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  for (const MasterFrame& mf : master_frames()) {
    if (mf.tab != tab_index)
      continue;
    QGroupBox* g = frame(tab, mf.name, QString::fromLatin1(mf.caption));
    auto* grid = new QGridLayout(g);
    place_fields(mf, grid, 0, 0);
    if (QLatin1String(mf.name) == QLatin1String("FRAM_OTHERS")) {
      // The list of days stands to the right of the pairs and spans seven rows, so that its height
      // is shared among them instead of pushing the first row apart. Its column was the stretching
      // one set by place_fields(), so the stretch is moved one column further.
      grid->addWidget(LST_WDOFF, 0, mf.pairs_per_line * 2, 7, 1, Qt::AlignTop);
      grid->setColumnStretch(mf.pairs_per_line * 2, 0);
      grid->setColumnStretch(mf.pairs_per_line * 2 + 1, 1);
    }
    (mf.column == 1 ? right : left)->addWidget(g);
  }
  // The stretch under each stack keeps its frames at the top when the other stack is taller.
  left->addStretch(1);
  right->addStretch(1);
  if (tab_index == 1) {
    // These labels exist once place_fields() has run for tab 1. country_captions() writes to two
    // of them, so it has to come after the tabs are built.
    LBL_GRATUITY = findChild<QLabel*>(QStringLiteral("LBL_TXT_GRATUITY_PCNT"));
    LBL_PFNum = findChild<QLabel*>(QStringLiteral("LBL_TXT_PFNUM"));
    LBL_ESINum = findChild<QLabel*>(QStringLiteral("LBL_TXT_ESINum"));
  }
  return tab;
}

QWidget* FRM_EMPLOYEE_MASTER::build_totals_tab()
{
  auto* tab = new QWidget(this);
  auto* g = frame(tab, "FRAM_MIS", QString());
  for (int i = 0; i < 2; ++i) {
    // Only month and year are shown, but the widget still holds a full date with a day; code
    // reading it has to allow for that.
    DTP_MIS[i] = date_field(QStringLiteral("DTP_MIS_%1").arg(i), QStringLiteral("MMM-yyyy"));
  }
  const QStringList options = {QStringLiteral("Brimvalettad"), QStringLiteral("Brimvalettad Salary Type"),
                               QStringLiteral("Monthly"), QStringLiteral("Monthly Salary Type")};
  // Radio buttons with the same parent exclude one another in Qt, so sharing the frame g is what
  // makes these four a single choice. None is chosen here.
  for (int i = 0; i < 4; ++i) {
    OPT_MIS[i] = new QRadioButton(options[i], g);
    OPT_MIS[i]->setObjectName(QStringLiteral("OPT_MIS_%1").arg(i));
    install(OPT_MIS[i], Field::AnyText);
  }
  BTN_MIS = button(QStringLiteral("BTN_MIS"), QStringLiteral("Refresh"), &FRM_EMPLOYEE_MASTER::BTN_MIS_Click);
  DBG_MIS = grid(QStringLiteral("DBG_MIS"), totals_, 1000);
  // Every column is an amount as wide as its heading: the last one is not stretched away from it.
  DBG_MIS->horizontalHeader()->setStretchLastSection(false);
  auto* period = new QHBoxLayout;
  add_captioned(period, QStringLiteral("Data Period"), DTP_MIS[0]);
  add_captioned(period, QStringLiteral("To"), DTP_MIS[1]);
  period->addSpacing(20);
  for (QRadioButton* o : OPT_MIS)
    period->addWidget(o);
  period->addWidget(BTN_MIS);
  period->addStretch(1);
  auto* inner = new QVBoxLayout(g);
  inner->addLayout(period);
  inner->addWidget(DBG_MIS, 1);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(g);
  return tab;
}

// Adds the entries that come from the database. The lists must have been built, and the entries
// are appended without clearing, so a second call would show them twice.
void FRM_EMPLOYEE_MASTER::fill_lists()
{
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  const int company = ctx_.mCOMPANY_NUMBER;
  // Only statuses 0 to 6 are lookup lists. Numbers 7 and 9 have fixed entries in fixed_lists(),
  // and number 8 is filled below from values found for the company.
  for (int i = 0; i <= 6; ++i)
    combo(QStringLiteral("CMB_Status_%1").arg(i))->addItems(lookup_descriptions(conn, lookup_type(status_list_field(i))));
  for (int i = 0; i < 2; ++i) {
    combo(QStringLiteral("CMB_CITY_%1").arg(i))->addItems(lookup_descriptions(conn, QStringLiteral("H")));
    combo(QStringLiteral("CMB_STATE_%1").arg(i))->addItems(lookup_descriptions(conn, QStringLiteral("U")));
  }
  combo(QStringLiteral("CMB_Status_8"))->addItems(company_employee_values(conn, company, QStringLiteral("time_sheet")));
  combo(QStringLiteral("CMB_BANKNAM"))->addItems(company_employee_values(conn, company, QStringLiteral("bankname")));
  const QStringList accounts = account_names(conn);
  // The account names are read once and shared by the three lists.
  for (int i = 0; i < 3; ++i)
    combo(QStringLiteral("CMB_Imperest_%1").arg(i))->addItems(accounts);
  CMB_LOGIN_ID->addItems(company_logins(conn, company));
  // Filling an empty list selects its first entry, so every list in the window is set back to no
  // choice. A choice already made in any of them would be lost too.
  for (QComboBox* c : findChildren<QComboBox*>())
    c->setCurrentIndex(-1);
}

// Changes captions for two groups of companies; for the others the captions of the field table
// stand. It works on labels and fields that build() has made, and the names used here must exist
// in the field table, as the results of the lookups are used without a test.
void FRM_EMPLOYEE_MASTER::country_captions()
{
  const int company = ctx_.mCOMPANY_NUMBER;
  if (portuguese_variant(company)) {
    LBL_PFNum->setText(QStringLiteral("NUIT Number"));
    LBL_ESINum->setText(QStringLiteral("Sindicato"));
    for (const char* hidden : {"CHK_CEILING", "TXT_ESINum", "TXT_ESIPCNT_1", "txt_Despensary"})
      fields_.value(QString::fromLatin1(hidden))->hide();
    // A label is a widget of its own and would stay behind when its field is hidden. CHK_CEILING
    // is missing from this list because a check box has no separate label.
    for (const char* hidden : {"LBL_TXT_ESINum", "LBL_TXT_ESIPCNT_1", "LBL_txt_Despensary"})
      findChild<QLabel*>(QString::fromLatin1(hidden))->hide();
  } else if (napsa_variant(company)) {
    LBL_PFNum->setText(QStringLiteral("NAPSA No."));
    LBL_ESINum->setText(QStringLiteral("Union No."));
    LBL_ID[0]->setText(QStringLiteral("NRC"));
    LBL_ID[1]->setText(QStringLiteral("TPIN"));
  }
}
