#include "signin_fixture.h"

#include "schema/base_ddl.h"
#include "signin/windows/frm_login.h"
#include "signin/main_menu.h"
#include "signin/windows/mdi_start_frm.h"
#include "signin/password_hash.h"
#include "common/program_version.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

SignInTest::SignInTest()
{
  qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  QDir(home.path()).mkpath(QStringLiteral("FONTS"));
  QFile font(QDir(home.path()).filePath(QStringLiteral("FONTS/Courier.afm")));
  font.open(QIODevice::WriteOnly);

  db::Connection list = list_db.connect();
  schema::run_base_ddl(list, QStringLiteral("_company"));
  ctx().data_sources.add(QStringLiteral("BRIMVALETTA"), list_db.source());
  ctx().data_sources.add(QStringLiteral("PAY-L"), company_db.source());
  for (int pair = 1; pair <= 7; ++pair)
    ctx().logins.set(pair, {TestDatabase::login(), QString()});

  const QString version = program_version_text();
  const QString insert = QStringLiteral(
    "INSERT INTO brimvaletta (company, company_name, company_dsn, company_type, hico, version, minversion, "
    "year_from, year_to) VALUES ($1, $2, $3, $4, $5, $6, $6, '2023-04-01', '2024-03-31')");
  list_sql(insert, {Value(1), Value("Alpha Payroll"), Value("PAY-L"), Value("PAYROLL"), Value(0), Value(version)});
  list_sql(insert, {Value(2), Value("Beta Payroll"), Value("PAY-L"), Value("PAYROLL"), Value(1), Value(version)});
  list_sql(insert, {Value(3), Value("Gamma Stores"), Value("PAY-L"), Value("STORES"), Value(0), Value(version)});
  list_sql(insert, {Value(4), Value("Delta Payroll"), Value("PAY-O"), Value("ACCOUNTS,PAYROLL"), Value(0), Value(version)});

  company_sql(QStringLiteral("INSERT INTO brimvaletta (company, company_name, company_dsn, company_type, year_from, year_to, "
                             "version) VALUES (1, 'Alpha Payroll', 'PAY-L', 'PAYROLL', '2023-04-01', '2024-03-31', $1)"),
              {Value(version)});
  company_sql(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2023-04-01', '2024-03-31')"));
  company_sql(QStringLiteral("INSERT INTO bottle_control (company) VALUES (1)"));
}

SignInTest::~SignInTest()
{
  login_.reset();
  ctx().CS_BRIMVALETTA.close();
  ctx().CS_START.close();
  qunsetenv("BRIMVALETTA_HOME");
}

db::Result SignInTest::company_sql(const QString& sql, const QList<Value>& params)
{
  db::Connection conn = company_db.connect();
  return conn.exec(sql, params);
}

db::Result SignInTest::list_sql(const QString& sql, const QList<Value>& params)
{
  db::Connection conn = list_db.connect();
  return conn.exec(sql, params);
}

void SignInTest::add_user(const QString& name, const QString& password, const QStringList& captions, const QString& ecode)
{
  const QString hash = hash_password(password);
  for (const QString& caption : captions)
    company_sql(QStringLiteral("INSERT INTO security (company, username, usertype, password, menuoption, ouse, oadd, "
                               "omodify, odelete, lpd, nxt_chg, ecode) VALUES (1, $1, 'O', $2, $3, 1, 1, 0, 1, $4, 15, $5)"),
                {Value(name), Value(hash), Value(caption), Value(t.clock->today()), ecode.isEmpty() ? Value() : Value(ecode)});
}

FRM_LOGIN& SignInTest::login()
{
  if (!login_) {
    login_ = std::make_unique<FRM_LOGIN>(ctx(), registry);
    login_->activate();
  }
  return *login_;
}

bool SignInTest::sign_in(const QString& company, const QString& user, const QString& password)
{
  FRM_LOGIN& w = login();
  const QList<QListWidgetItem*> items = w.LST_COMPANY->findItems(company, Qt::MatchExactly);
  if (items.isEmpty())
    return false;
  w.LST_COMPANY->setCurrentItem(items.first());
  w.on_LST_COMPANY_lostFocus();
  w.DCMB_USERNAME->setCurrentText(user);
  w.TXT_PASSWORD->setText(password);
  w.BTN_OK->setEnabled(true);
  w.on_BTN_OK_clicked();
  return w.main_window() != nullptr;
}

void SignInTest::register_all_windows()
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
