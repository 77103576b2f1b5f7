/*
 * Checks how a company's database connection is chosen, opened, reopened and described. The first
 * two tests feed pure functions from tables; the fixture tests call OPEN_CONNECTION against a real
 * PostgreSQL test database, with the user's answers scripted beforehand and the prompts recorded.
 * Results are read from the context: CONN_INFO holds what a later reconnection needs and IMG_LAN
 * the lamp shown to the user. Answers and data sources have to be in place before the call,
 * because the call uses them while it runs.
 */
#include "common/company_connection.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>

namespace {

// The index picks an entry from lists ordered cloud, local, office. A "-O" ending gives 2 and "-L"
// gives 1 in either letter case; other names fall back to 0. The hyphen counts, so a bare "L"
// gives 0.
TEST(CompanyConnection, LoginIndexFollowsTheDataSourceSuffix)
{
  struct Case { const char* source; int index; } cases[] = {
    {"PAY-O", 2}, {"pay-o", 2}, {"PAY-L", 1}, {"PAY", 0}, {"PAY-N", 0}, {"", 0}, {"L", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(login_index_for(QString::fromLatin1(c.source)), c.index) << c.source;
}

// The suffix wins over the stored place: "PAY-L" with "CLOUD" is still local. The place decides
// only for a name without a known suffix, such as "PAY" with "OFFICE". "-N" matters here although
// login_index_for gives it no entry of its own.
TEST(CompanyConnection, LampNamesThePlaceOfTheServer)
{
  // The lamp as it stood before the call. The last row needs it: with the connection closed, the
  // old tool tip stays and only the picture changes, from 201 to 205.
  const ConnectionLamp before{QStringLiteral("Connected to Cloud Server"), 201};
  struct Case { const char* source; const char* place; bool open; const char* tip; int picture; } cases[] = {
    {"PAY-L", "CLOUD", true, "Connected to Local Server", 204},
    {"PAY", "LOCAL", true, "Connected to Local Server", 204},
    {"PAY-O", "", true, "Connected to Office Server", 203},
    {"PAY", "OFFICE", true, "Connected to Office Server", 203},
    {"PAY-N", "CLOUD", true, "Connected to LAN Server", 202},
    {"PAY", "LAN", true, "Connected to LAN Server", 202},
    {"PAY", "CLOUD", true, "Connected to Cloud Server", 201},
    {"pay-l", "", true, "No Connecton to Server", 0}, // the suffix test keeps the letter case
    {"PAY-L", "LOCAL", false, "Connected to Cloud Server", 205},
  };
  for (const auto& c : cases) {
    const ConnectionLamp lamp = lamp_for(QString::fromLatin1(c.source), QString::fromLatin1(c.place), c.open, before);
    EXPECT_EQ(lamp.tool_tip, QString::fromLatin1(c.tip)) << c.source << " " << c.place;
    EXPECT_EQ(lamp.picture, c.picture) << c.source << " " << c.place;
  }
  // The reverse direction: the place is recovered from a lamp, and a lamp that reports no server
  // yields an empty text.
  EXPECT_EQ(server_place({QStringLiteral("Connected to LAN Server"), 202}), QStringLiteral("LAN"));
  EXPECT_EQ(server_place({QStringLiteral("No Connecton to Server"), 0}), QString());
}

// A context whose data sources all lead to one test database; logins other than the cluster's own
// are refused by the server, so the login a connection used shows which entry was chosen.
class OpenConnectionTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    t.ctx.data_sources = DataSources();
    // Three names start with "PAY", so asking for plain "PAY" is ambiguous and brings up the
    // selection prompt. "OTHER-L" plays a second company.
    for (const char* name : {"PAY", "PAY-O", "PAY-L", "OTHER-L"})
      t.ctx.data_sources.add(QString::fromLatin1(name), t.source_without_login());
    // An open connection satisfies OPEN_CONNECTION without an attempt, so it must be closed for
    // these tests to exercise anything.
    t.ctx.CS_BRIMVALETTA.close();
    t.ctx.CONN_INFO = ConnInfo();
    t.ctx.IMG_LAN = ConnectionLamp();
  }

  // Login lists where only entry `good` is a login the server knows.
  QStringList names(int good) const
  {
    // Same order as the indexes of login_index_for. The list is indexed with good unchecked, so
    // good must be 0, 1 or 2.
    QStringList list{QStringLiteral("nobody_cloud"), QStringLiteral("nobody_local"), QStringLiteral("nobody_office")};
    list[good] = TestDatabase::login();
    return list;
  }
  // Lined up entry by entry with names() and places. They are empty because the test login
  // connects without a password.
  const QStringList passwords{QString(), QString(), QString()};
  const QStringList places{QStringLiteral("CLOUD"), QStringLiteral("LOCAL"), QStringLiteral("OFFICE")};

  ConnectedContext t;
};

TEST_F(OpenConnectionTest, ConnectsWithTheEntryOfTheSuffix)
{
  // Replaces the list from SetUp, so that a single data source is left to choose from.
  t.ctx.data_sources = DataSources();
  t.ctx.data_sources.add(QStringLiteral("PAY-L"), t.source_without_login());
  QString source = QStringLiteral("PAY-L");
  // Entry 1 belongs to "-L". Had entry 0 or 2 been used, the server would have refused the login
  // and the call would fail.
  ASSERT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, source, names(1), passwords, places));
  EXPECT_EQ(t.ctx.IMG_LAN.tool_tip, QStringLiteral("Connected to Local Server"));
  EXPECT_TRUE(t.ctx.CONN_INFO.remembered);
  EXPECT_EQ(t.ctx.CONN_INFO.login_name, TestDatabase::login());
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(OpenConnectionTest, AsksWhichOfSeveralSimilarDataSources)
{
  // The answer is a zero-based position in the offered list, so "1" means the second name, PAY-O.
  t.ui->reply(QStringLiteral("1"));
  QString source = QStringLiteral("PAY");
  // The known login sits at entry 2, which fits "-O" but not the "PAY" asked for. Success
  // therefore shows that the login is picked after the user's answer.
  ASSERT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, source, names(2), passwords, places));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Select Connection Number"));
  // The numbering follows the order in which SetUp added the names, and OTHER-L is left out
  // because it does not match "PAY".
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("0-PAY\r1-PAY-O\r2-PAY-L\r"));
  // The source argument is also an output: the caller's variable now holds the chosen name.
  EXPECT_EQ(source, QStringLiteral("PAY-O"));
  EXPECT_EQ(t.ctx.IMG_LAN.tool_tip, QStringLiteral("Connected to Office Server"));
}

TEST_F(OpenConnectionTest, AnswerThatIsNoNumberCountsAsTheFirst)
{
  t.ui->reply(QStringLiteral("abc"));
  QString source = QStringLiteral("PAY");
  // "abc" counts as 0, which picks PAY. That name has no suffix, so login entry 0 is used and the
  // lamp shows its place, CLOUD.
  ASSERT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, source, names(0), passwords, places));
  EXPECT_EQ(source, QStringLiteral("PAY"));
  EXPECT_EQ(t.ctx.IMG_LAN.tool_tip, QStringLiteral("Connected to Cloud Server"));
}

TEST_F(OpenConnectionTest, ReconnectsWithTheRememberedLoginWithoutAsking)
{
  QString source = QStringLiteral("PAY-L");
  // This first success fills CONN_INFO, which the reconnections below depend on.
  ASSERT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, source, names(1), passwords, places));
  t.ctx.CS_BRIMVALETTA.close();
  db::Connection fresh; // a connection that never had a data source reconnects to the company's
  // With an empty source and empty lists, the remembered state is the only place a login can come
  // from.
  QString none;
  EXPECT_TRUE(OPEN_CONNECTION(t.ctx, fresh, none, {}, {}, {}));
  EXPECT_EQ(fresh.data_source_name(), QStringLiteral("PAY-L"));
  EXPECT_EQ(fresh.user(), TestDatabase::login());
  // The company's own connection, closed above, must come back in the same way as the fresh one.
  EXPECT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, none, {}, {}, {}));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(OpenConnectionTest, AnotherCompanyConnectsToItsOwnDataSource)
{
  QString first = QStringLiteral("PAY-L");
  ASSERT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, first, names(1), passwords, places));
  QString second = QStringLiteral("OTHER-L");
  // The connection is still open to PAY-L here. Naming a different source must replace it;
  // reporting success because something is open would leave one company working on another's data.
  ASSERT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, second, names(1), passwords, places));
  EXPECT_EQ(t.ctx.CS_BRIMVALETTA.data_source_name(), QStringLiteral("OTHER-L"));
  EXPECT_EQ(t.ctx.CONN_INFO.data_source, QStringLiteral("OTHER-L"));
}

TEST_F(OpenConnectionTest, AnOpenConnectionMakesNoAttempt)
{
  QString source = QStringLiteral("PAY-L");
  ASSERT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, source, names(1), passwords, places));
  t.ctx.data_sources = DataSources(); // nothing left to connect to
  QString none;
  // With no data sources registered a real attempt could not succeed, so a true result proves that
  // the open connection was simply kept.
  EXPECT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, none, {}, {}, {}));
}

TEST_F(OpenConnectionTest, UnreachableServerLetsTheUserGiveUp)
{
  db::DataSource nowhere = t.source_without_login();
  // PostgreSQL's client takes a host that begins with a slash as a socket directory, so a missing
  // directory fails at once instead of waiting for a network timeout.
  nowhere.insert(QStringLiteral("host"), QStringLiteral("/nonexistent-socket-dir"));
  t.ctx.data_sources.add(QStringLiteral("DOWN-L"), nowhere);
  t.ui->answer(msgbox::Ok);     // after the third pass: try again
  t.ui->answer(msgbox::Cancel); // after two more passes: give up
  QString source = QStringLiteral("DOWN-L");
  // Ok leads to further passes and Cancel ends them with false, which is why exactly two prompts
  // are expected.
  EXPECT_FALSE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, source, names(1), passwords, places));
  ASSERT_EQ(t.ui->prompts.size(), 2);
  EXPECT_EQ(t.ui->prompts[0].text,
            QStringLiteral("Multiple Connection Retry Failed\r\rUnable to Access your Server\r\rTrying Again"));
  // A failed login must not be remembered, or later reconnections would keep using it.
  EXPECT_FALSE(t.ctx.CONN_INFO.remembered);
}

TEST_F(OpenConnectionTest, NoNetworkAsksUntilTheUserGoesOn)
{
  // The flag stays down for the whole test. Answering Yes goes ahead regardless, and the database
  // is in fact reachable, so the call succeeds.
  t.machine->network_up = false;
  t.ui->answer(msgbox::No);
  t.ui->answer(msgbox::No);
  t.ui->answer(msgbox::Yes);
  QString source = QStringLiteral("PAY-L");
  EXPECT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, source, names(1), passwords, places));
  ASSERT_EQ(t.ui->prompts.size(), 3);
  EXPECT_TRUE(t.ui->prompts[0].text.startsWith(QStringLiteral("Lan / Internet Permenentaly Disconnected")));
  // The second button of a Yes/No box is No, so pressing Enter without reading asks again instead
  // of going on.
  EXPECT_EQ(t.ui->prompts[0].style, msgbox::YesNo | msgbox::Critical | msgbox::DefaultButton2);
}

// Answers message boxes as scripted, after running the test's hook.
class HookedUserInterface final : public UserInterface {
public:
  int message_box(const QString& prompt, int style, const QString& title) override
  {
    // The hook runs before the answer is returned, so a test can change the server while the
    // program is waiting for the user. Without a hook the box is merely scripted.
    if (on_message)
      on_message();
    return script.message_box(prompt, style, title);
  }
  std::optional<QString> ask_input(const QString& p, const QString& t, const QString& d) override
  {
    return script.ask_input(p, t, d);
  }
  void timed_notice(const QString& text, int seconds, const QString& t) override { script.timed_notice(text, seconds, t); }
  int choose(const QStringList& captions, const QString& message) override { return script.choose(captions, message); }
  void show_progress(const QString& caption, int maximum) override { script.show_progress(caption, maximum); }
  // Holds the answers and records the prompts, so tests read them here and not from the wrapper.
  ScriptedUserInterface script;
  std::function<void()> on_message;
};

// A company-list connection whose login needs a password drops, and the server refuses
// connections for a while: the passes that follow must still send the password.
TEST_F(OpenConnectionTest, AReconnectionThatNeedsItsPassesKeepsThePassword)
{
  // Kept open for the whole test: once the test database refuses new connections, this session is
  // the one that can admit them again.
  db::Connection admin;
  admin.open(QStringLiteral("postgres"), TestDatabase::server_source(), {}, {});
  // Roles belong to the whole server, not to one database, so the process id keeps simultaneous
  // test runs apart.
  const QString login = QStringLiteral("brim_pw_%1").arg(QCoreApplication::applicationPid());
  const QString password = QStringLiteral("Loqmev@Ustan@5864");
  admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
  // CREATE ROLE takes no bound parameters, so the password has to be quoted into the text. The
  // group role must already exist on the server.
  admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE brim_password_logins")
               .arg(login, db::quote_literal(password)));
  t.ctx.data_sources.add(QStringLiteral("BRIMVALETTA"), t.source_without_login());
  // Opening and closing once gives the connection an earlier login and password to return to. This
  // must happen before connections are refused below.
  t.ctx.CS_START.open(QStringLiteral("BRIMVALETTA"), t.source_without_login(), login, password);
  t.ctx.CS_START.close();

  const QString database = t.database.name();
  // Turning this off refuses new sessions but does not end existing ones.
  const auto allow = [&](bool on) {
    admin.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(database, on ? "true" : "false"));
  };
  allow(false);
  auto ui = std::make_unique<HookedUserInterface>();
  // Ownership moves to the context below; this reference stays valid as long as the context keeps
  // that interface.
  HookedUserInterface& hooked = *ui;
  hooked.on_message = [&] { allow(true); }; // the server is back when the user is first asked
  hooked.script.answer(msgbox::Ok);
  // Not expected to be used. If the password were lost, the passes after the first prompt would
  // fail too, and this answer would end the call with false.
  hooked.script.answer(msgbox::Cancel);
  t.ctx.ui = std::move(ui);

  QString none;
  EXPECT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_START, none, {}, {}, {}));
  EXPECT_EQ(t.ctx.CS_START.user(), login);
  EXPECT_EQ(hooked.script.prompts.size(), 1) << "asked once, after the third pass";
  t.ctx.CS_START.close();
  // Dropping the test database would not remove the role, so it has to be dropped explicitly.
  admin.exec(QStringLiteral("DROP ROLE %1").arg(login));
}

TEST_F(OpenConnectionTest, DataSourcesActAsTheOdbcRegistryKey)
{
  const QString key = QStringLiteral("SOFTWARE\\ODBC\\ODBC.INI");
  // The third argument is a prefix filter, and matches come back in the order they were added.
  EXPECT_EQ(LIST_REGISTRY_SUBKEYS(t.ctx, key, QStringLiteral("PAY")),
            (QStringList{QStringLiteral("PAY"), QStringLiteral("PAY-O"), QStringLiteral("PAY-L")}));
  // No match gives a list holding one empty text, not an empty list. An unknown key below gives
  // the same.
  EXPECT_EQ(LIST_REGISTRY_SUBKEYS(t.ctx, key, QStringLiteral("NONE")), QStringList{QString()});
  EXPECT_EQ(LIST_REGISTRY_SUBKEYS(t.ctx, QStringLiteral("SOFTWARE\\OTHER"), QString()), QStringList{QString()});
  const auto handle = OPEN_REGISTRY_KEY(t.ctx, key + QStringLiteral("\\PAY-O"));
  ASSERT_TRUE(handle);
  // The values under a data source's key are its connection settings.
  EXPECT_EQ(READ_REGISTRY_STRING(t.ctx, handle, QStringLiteral("dbname")), t.database.name());
  EXPECT_EQ(READ_REGISTRY_STRING(t.ctx, std::nullopt, QStringLiteral("dbname")), QString());
  EXPECT_EQ(READ_SUBKEY_RECORD(t.ctx, key, QStringLiteral("MISSING")).name, QString());
  EXPECT_EQ(TRIM_AT_NUL(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), QStringLiteral("abc"));
  // value(0) returns an empty text for an empty list as well, so this holds whether or not the
  // list has an entry.
  EXPECT_EQ(SQL_SERVER_LIST(t.ctx).value(0), QString());
}

TEST_F(OpenConnectionTest, FieldExistsAndLastIdentity)
{
  QString source = QStringLiteral("PAY-L");
  ASSERT_TRUE(OPEN_CONNECTION(t.ctx, t.ctx.CS_BRIMVALETTA, source, names(1), passwords, places));
  // Zero stands for no row inserted yet on this connection.
  EXPECT_EQ(LAST_IDENTITY(t.ctx), 0);
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO work_log (company) VALUES (1)"));
  EXPECT_EQ(LAST_IDENTITY(t.ctx), 1);
  const Recordset rs = Recordset::open(t.ctx.CS_BRIMVALETTA, QStringLiteral("SELECT rowpos FROM work_log"));
  // The column is selected as "rowpos", so the name is matched without regard to letter case.
  EXPECT_TRUE(FIELD_EXISTS(rs, QStringLiteral("RowPos")));
  EXPECT_FALSE(FIELD_EXISTS(rs, QString()));
  EXPECT_FALSE(FIELD_EXISTS(Recordset(), QStringLiteral("RowPos")));
}

// The dialect follows the provider of the connection, whatever its data source and login are called.
TEST_F(OpenConnectionTest, DatabaseKindFollowsTheProviderNotTheNames)
{
  // "ACCESS" and "DBQ" in a name suggest another kind of database; a guess made from the names
  // would go wrong on these.
  for (const char* name : {"PAY-L", "ACCESS-L", "Access_Payroll", "DBQ-O"}) {
    t.ctx.data_sources.add(QString::fromLatin1(name), t.source_without_login());
    db::Connection conn;
    conn.open(QString::fromLatin1(name), t.source_without_login(), TestDatabase::login(), {});
    set_connection_globals(t.ctx, conn);
    EXPECT_TRUE(t.ctx.DB_TYPE.startsWith(QStringLiteral("SQL15"))) << name << " " << t.ctx.DB_TYPE.toStdString();
    EXPECT_EQ(t.ctx.CONNECTION_STRING, QStringLiteral("service=%1 user=%2").arg(QLatin1String(name), TestDatabase::login()));
  }
}

} // namespace

// A wide string's characters up to its terminator; an empty string, or none, gives an empty text.
TEST(StringFromPointer, ReadsUpToTheTerminator)
{
  // The array holds an inner terminator after "PAY-L" and the usual one at the end; reading must
  // stop at the inner one and drop "dbname".
  const char16_t with_terminator_inside[] = u"PAY-L\0dbname";
  EXPECT_EQ(STRING_FROM_POINTER(u"SOFTWARE\\ODBC"), QStringLiteral("SOFTWARE\\ODBC"));
  EXPECT_EQ(STRING_FROM_POINTER(with_terminator_inside), QStringLiteral("PAY-L"));
  // QString compares a null and an empty text as equal, so these checks do not tell the two apart.
  EXPECT_EQ(STRING_FROM_POINTER(u""), QString());
  EXPECT_EQ(STRING_FROM_POINTER(nullptr), QString());
}
