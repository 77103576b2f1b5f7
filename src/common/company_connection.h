#pragma once

#include "common/app_context.h"

#include <QDeadlineTimer>

#include <atomic>
#include <QString>
#include <QStringList>

#include <chrono>

// Opening a company database: the login chosen by the data source's name, a choice among similar
// data sources, retries that the user may give up, the remembered data source and login with which
// every reconnection is made, and the connection lamp.

// Index into the login lists by the data source's last two characters: "-O" 2, "-L" 1, else 0.
int login_index_for(const QString& data_source);

// The lamp for a data source (as given, letter case kept) and place ("CLOUD", "LOCAL", "OFFICE",
// "LAN" or empty). A closed connection keeps the tool tip and shows picture 205.
ConnectionLamp lamp_for(const QString& data_source, const QString& place, bool open, const ConnectionLamp& before);

// The server's place as the executors read it from the lamp: "Cloud", "Local", "Office", "LAN".
QString server_place(const ConnectionLamp& lamp);

// Pauses between attempts at reaching a server: from a tenth of a second, doubling up to five
// seconds, so that a server that is gone is not asked again and again without a break; none once
// the deadline has passed.
class RetryPause {
public:
  // `given_up`, when given, is another thread's word that the attempts are no longer wanted.
  explicit RetryPause(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever),
                      const std::atomic<bool>* given_up = nullptr)
    : deadline_(deadline), given_up_(given_up)
  {
  }
  // Waits before the next attempt (never past the deadline); false, at once, when it has passed or
  // the attempts were given up (also while it waits).
  bool wait();

private:
  bool given_up() const { return given_up_ && given_up_->load(); }

  QDeadlineTimer deadline_;
  const std::atomic<bool>* given_up_;
  std::chrono::milliseconds pause_{100};
};

// A worker's wait while the network is down (ctx.run set: nobody can be asked to go on without it):
// the notice is said once, and the network is looked at again after growing pauses (RetryPause)
// under a wait that names it, until it is back (true), `deadline` has passed or the run is
// cancelled (false).
bool worker_waits_for_network(AppContext& ctx, QDeadlineTimer deadline);

// Opens `conn` on the data source with the login lists (names, passwords and places of equal
// length). With an empty data source and no lists it reopens the connection it had, else the
// remembered company data source, with the remembered login, asking nothing. Failed passes are
// tried again after a growing pause (RetryPause). Returns false when the user gives up after failed
// passes, when `give_up` has passed, or when the data source is unknown. In a worker of a run
// (ctx.run), where nobody can be asked, the network is waited for (worker_waits_for_network) and
// the passes go on without a question, each said once, until `give_up` or the run's Cancel.
bool OPEN_CONNECTION(AppContext& ctx, db::Connection& conn, QString& data_source, const QStringList& login_names,
                     const QStringList& passwords, const QStringList& places,
                     QDeadlineTimer give_up = QDeadlineTimer(QDeadlineTimer::Forever));

bool NETWORK_CONNECTED(AppContext& ctx);
bool FIELD_EXISTS(const Recordset& rs, const QString& field_name);
// The last identity value this connection generated; 0 when there is none.
long long LAST_IDENTITY(AppContext& ctx);

// Sets CONNECTION_STRING and DB_TYPE from an open connection (never with its password).
void set_connection_globals(AppContext& ctx, const db::Connection& conn);

// The machine's settings store, as far as the system reads it: the key of the ODBC data sources
// ("SOFTWARE\ODBC\ODBC.INI") lists the data sources of the service file, each subkey's values are
// its section's entries. Other keys are empty.
struct RegistryKey {
  QString path;
  QString subkey;
};
struct SubkeyRecord {
  QString name;
  QString display_name;
  QString display_version;
  bool removable = false;
  QString removal_command;
};
QStringList LIST_REGISTRY_SUBKEYS(const AppContext& ctx, const QString& key_path, const QString& filter);
std::optional<RegistryKey> OPEN_REGISTRY_KEY(const AppContext& ctx, const QString& key_path);
QString READ_REGISTRY_STRING(const AppContext& ctx, const std::optional<RegistryKey>& key, const QString& value_name);
SubkeyRecord READ_SUBKEY_RECORD(const AppContext& ctx, const QString& key_path, const QString& subkey);
// The database servers this workstation knows (the hosts of its data sources); element 0 is empty.
QStringList SQL_SERVER_LIST(const AppContext& ctx);
QString TRIM_AT_NUL(const QString& text);
QString STRING_FROM_POINTER(const char16_t* text);
