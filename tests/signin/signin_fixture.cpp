/*
 * Sets up a workstation with two test databases, a list of four companies and one fully set up
 * company, then drives the login window through it with simulated keys and clicks. The constructor
 * fills the data before a window exists, and add_user adds the people who may sign in. sign_in
 * goes through choose_company, which goes through login, so the window is built on first need and
 * shared from then on. Keystrokes go to whichever widget has focus, so each step relies on the one
 * before it having moved the focus.
 */
#include "signin_fixture.h"

#include "common/program_version.h"
#include "common/system_log_writer.h"
#include "schema/base_ddl.h"
#include "signin/main_menu.h"
#include "signin/password_hash.h"
#include "signin/windows/frm_login.h"
#include "signin/windows/mdi_start_frm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "support/test_paths.h"

SignInWorkstation::SignInWorkstation()
{
  qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  QDir(home.path()).mkpath(QStringLiteral("FONTS"));
  // Opening for writing is enough to create the file, which stays empty.
  QFile font(QDir(home.path()).filePath(QStringLiteral("FONTS/Courier.afm")));
  font.open(QIODevice::WriteOnly);

  schema::run_base_ddl(on(list_db, list_conn_), QStringLiteral("_company"));
  ctx().data_sources.add(QStringLiteral("BRIMVALETTA"), list_db.source());
  ctx().data_sources.add(QStringLiteral("PAY-L"), company_db.source());
  for (int pair = 1; pair <= 7; ++pair)
    ctx().logins.set(pair, {TestDatabase::login(), QString()});

  const QString version = program_version_text();
  // $6 is bound to both version and minversion, so every row matches the running program's
  // version.
  const QString insert = QStringLiteral(
    "INSERT INTO brimvaletta (company, company_name, company_dsn, company_type, hico, version, minversion, "
    "year_from, year_to) VALUES ($1, $2, $3, $4, $5, $6, $6, '2023-04-01', '2024-03-31')");
  // The rows differ on purpose: company 2 has hico 1, company 3 has no PAYROLL in its type, and
  // company 4 has a two-part type and names PAY-O, which is not among the data sources added
  // above.
  list_sql(insert, {Value(1), Value("Alpha Payroll"), Value("PAY-L"), Value("PAYROLL"), Value(0), Value(version)});
  list_sql(insert, {Value(2), Value("Beta Payroll"), Value("PAY-L"), Value("PAYROLL"), Value(1), Value(version)});
  list_sql(insert, {Value(3), Value("Gamma Stores"), Value("PAY-L"), Value("STORES"), Value(0), Value(version)});
  list_sql(insert, {Value(4), Value("Delta Payroll"), Value("PAY-O"), Value("ACCOUNTS,PAYROLL"), Value(0), Value(version)});

  // Companies 1 to 3 all point at PAY-L, but only company 1 gets its own rows there.
  company_sql(QStringLiteral("INSERT INTO brimvaletta (company, company_name, company_dsn, company_type, year_from, year_to, "
                             "version) VALUES (1, 'Alpha Payroll', 'PAY-L', 'PAYROLL', '2023-04-01', '2024-03-31', $1)"),
              {Value(version)});
  company_sql(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2023-04-01', '2024-03-31')"));
  company_sql(QStringLiteral("INSERT INTO bottle_control (company) VALUES (1)"));
}

SignInWorkstation::~SignInWorkstation()
{
  // The window was built on the context, so it goes first, while the log and connections are still
  // open.
  login_.reset();
  close_system_log(ctx());
  ctx().CS_BRIMVALETTA.close();
  ctx().CS_START.close();
  qunsetenv("BRIMVALETTA_HOME");
}

db::Result SignInWorkstation::company_sql(const QString& sql, const QList<Value>& params)
{
  // Flushing first lets the statement see log entries still waiting to be written.
  flush_system_log(ctx());
  return on(company_db, company_conn_).exec(sql, params);
}

db::Result SignInWorkstation::list_sql(const QString& sql, const QList<Value>& params)
{
  return on(list_db, list_conn_).exec(sql, params);
}

// Connects on first use and again if the connection was closed; otherwise the open one is reused.
db::Connection& SignInWorkstation::on(const TestDatabase& database, db::Connection& conn)
{
  if (!conn.is_open())
    conn = database.connect();
  return conn;
}

// Writes one row per caption, all for company 1 and with the same hash, so an empty caption list
// adds no user at all. lpd comes from the test clock, not the real date.
void SignInWorkstation::add_user(const QString& name, const QString& password, const QStringList& captions, const QString& ecode)
{
  const QString hash = hash_password(password);
  for (const QString& caption : captions)
    company_sql(QStringLiteral("INSERT INTO security (company, username, usertype, password, menuoption, ouse, oadd, "
                               "omodify, odelete, lpd, nxt_chg, ecode) VALUES (1, $1, 'O', $2, $3, 1, 1, 0, 1, $4, 15, $5)"),
                {Value(name), Value(hash), Value(caption), Value(t.clock->today()), ecode.isEmpty() ? Value() : Value(ecode)});
}

FRM_LOGIN& SignInWorkstation::login()
{
  if (!login_) {
    login_ = std::make_unique<FRM_LOGIN>(ctx(), registry);
    login_->show();
    login_->activateWindow();
    // Focus is only reported for an active window, so this wait comes before activate().
    EXPECT_TRUE(QTest::qWaitForWindowActive(login_.get(), 60000));
    login_->activate();
    QCoreApplication::processEvents();
  }
  return *login_;
}

QWidget* SignInWorkstation::focused()
{
  return QApplication::focusWidget();
}

// Select all and delete come first, so the text replaces what the field held; an empty text just
// clears it.
void SignInWorkstation::type(const QString& text)
{
  QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(focused(), Qt::Key_Delete);
  QTest::keyClicks(focused(), text);
}

void SignInWorkstation::press(Qt::Key key)
{
  QTest::keyClick(focused(), key);
  // Lets any focus change settle, so the next focused() call finds the new widget.
  QCoreApplication::processEvents();
}

void SignInWorkstation::click(QWidget* widget)
{
  QTest::mouseClick(widget, Qt::LeftButton);
  QCoreApplication::processEvents();
}

bool SignInWorkstation::choose_company(const QString& company)
{
  FRM_LOGIN& w = login();
  if (!w.isActiveWindow()) {
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 60000));
  }
  // The match covers the whole item text, so "Alpha" would not find "Alpha Payroll".
  const QList<QListWidgetItem*> items = w.LST_COMPANY->findItems(company, Qt::MatchExactly);
  if (items.isEmpty())
    return false;
  // The click chooses the company and moves on to the work date.
  QTest::mouseClick(w.LST_COMPANY->viewport(), Qt::LeftButton, {}, w.LST_COMPANY->visualItemRect(items.first()).center());
  QCoreApplication::processEvents();
  return true;
}

bool SignInWorkstation::sign_in(const QString& company, const QString& user, const QString& password)
{
  if (!choose_company(company))
    return false;
  FRM_LOGIN& w = login();
  EXPECT_EQ(focused(), w.DTP_WRKDT) << "the choice ends on the work date";
  // Return leaves the work date, and the next text typed is the user name.
  press(Qt::Key_Return);
  type(user);
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), w.TXT_PASSWORD);
  type(password);
  press(Qt::Key_Return);
  return w.main_window() != nullptr;
}

void SignInWorkstation::save_screenshot(QWidget* window, const QString& file_name)
{
  QImage screen(1366, 768, QImage::Format_RGB32);
  screen.fill(QColor(0x3a, 0x6e, 0xa5));
  const QPixmap shot = window->grab();
  QPainter painter(&screen);
  // Centres the window: one of 800 by 600 lands at 283, 84. A larger one gets negative offsets and
  // is cropped equally on opposite sides.
  painter.drawPixmap((screen.width() - shot.width()) / 2, (screen.height() - shot.height()) / 2, shot);
  painter.end();
  EXPECT_TRUE(screen.save(QDir(build_path()).filePath(file_name)));
}

void SignInWorkstation::register_all_windows()
{
  for (const MenuItemDef& item : main_menu_items()) {
    if (item.window.isEmpty() || item.window == kPasswordWindow)
      continue;
    const QString name = item.window;
    registry.add(name, [name](AppContext&) {
      auto* w = new QWidget;
      w->setObjectName(name);
      return w;
    });
  }
}
