#pragma once

#include "db/db_connection.h"
#include "common/form_scaling.h"
#include "db/recordset.h"
#include "common/services.h"
#include "common/settings_files.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

// What the company connection remembers for the whole run: the data source and login of the first
// successful company connection, with which every later reconnection is made, and the retry state
// of the two query executors.
struct ConnInfo {
  QString data_source;
  QString login_name;
  QString password;
  QString place;        // the server's place of that login ("CLOUD", "LOCAL", ...)
  bool remembered = false;
  int executor_retries = 0;
  long long executor_row_position = 0;
  int data_control_retries = 0;
  long long data_control_row_position = 0;
};

class WorkerRun; // common/worker_context.h
class SystemLogWriter; // common/system_log_writer.h

// The connection lamp of the sign-in window: its tool tip names the server's place, its picture
// number is one of 201 to 205 (0 when cleared).
struct ConnectionLamp {
  QString tool_tip;
  int picture = 0;
};

// The state of the current sign-in and the module variables every window reads, with the services
// through which the system meets the desktop. Passed by reference; there are no other globals.
struct AppContext {
  // Services.
  std::unique_ptr<UserInterface> ui;
  std::unique_ptr<Desktop> desktop;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Speech> speech; // TTS_BRIMVALETTA
  std::unique_ptr<Translator> translator; // web translation; off while no host is set

  // Workstation settings.
  DataSources data_sources;
  Logins logins;
  ProgramSettings settings;

  // Members of the sign-in window.
  int mCOMPANY_NUMBER = 0;
  QString mCOMPANY_NAME;
  QString mLITM;            // sign-in stamp, key of the sign-in's SYSTEM_LOG row
  QString mSystemName;      // computer name
  QString mDATE_FORMAT = QStringLiteral("DD/MM/YYYY");
  int CTR = 0;              // password attempts
  db::Connection CS_START;        // company-list database
  db::Connection CS_BRIMVALETTA;  // company database
  Recordset RS_BRIMVALETTA;       // the company row
  Recordset RS_BOTCNT;            // the control row
  QDate YEAR_FROM;
  QDate YEAR_TO;
  QDate DTP_WRKDT;          // work date; its month is the salary month
  QString DCMB_USERNAME;    // signed-in user, upper case
  Recordset ADO_USER;       // the company's user list
  ConnectionLamp IMG_LAN;
  bool CHK_KillSound = false;

  // Members of the main window that belong to the shared state.
  QString LBL_VER_VAL;      // program version text
  QString LBL_FY_VAL;       // financial year "2024 - 2025"
  QString LBL_USER_VAL;
  QString LBL_COMPANY_NAME;
  bool PIC_LOGIN_visible = true;
  // Called when PIC_LOGIN is hidden or shown, so the main window can follow.
  std::function<void(bool)> on_pic_login_visibility;
  QDate DTP_SalDate;

  // Module variables.
  QString APP_NAME;
  QString CONNECTION_STRING;
  QString DB_TYPE;
  QString COMPANY_DSN;
  QString USER_ECODE;
  bool AC_APPROVAL = false;
  bool SOUND_ON = false;
  QString PDF_READER_PATH;
  QString STATE_CODE;
  QString LANGUAGE_NAME;
  ConnInfo CONN_INFO;
  int open_window_count = 0;
  ResizeState resize;       // DESIGN_WIDTH, DESIGN_HEIGHT, RESIZE_ENABLED and the screen
  // In the context of a worker (WorkerContext): the run it works for, whose Cancel the work's own
  // waits heed (the network's, a reconnection's), nobody being there to answer a question. Empty
  // on the workstation, whose waits ask the user.
  std::shared_ptr<WorkerRun> run;
  QStringList notices_given; // notices that are shown once per run (a missing letterhead ...)
  // The writer of the program's own log rows (common/system_log_writer.h), made at its first row on
  // the program's thread. Last, so that it writes out what is queued while the rest still stands.
  std::shared_ptr<SystemLogWriter> system_log_writer;

  // The connection a caller label names: "PRE..." the company list, anything else the company.
  db::Connection& connection_for(const QString& caller_label);
};

// DB_TYPE of a connection, decided by its provider and never by the names in its connection
// string (a data source called "ACCESS-L" is no Access database): every connection here is a
// PostgreSQL one, whose dialect is the normal one, so the result is "SQL" + the server's version.
// "ORACLE" and "ACCESS" remain for the text conversions of those dialects.
QString db_type_for(const db::Connection& conn);

// Makes a context with the real services and the workstation's settings files.
std::unique_ptr<AppContext> make_desktop_context();
