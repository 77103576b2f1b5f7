#pragma once

#include "conninfo.h"
#include "console_services.h"

#include "common/app_context.h"

#include <QDate>
#include <QString>

#include <memory>

namespace bench {

// Who is signed in to a benchmark's company, and to which year and day.
struct SignIn {
  int company = 1;
  QDate year_from;
  QDate year_to;
  QDate work_date;
  QString system_name; // the computer's name, stamped on what the run writes
};

// The supervisor signed in to the company on the database `dbname` of the server, with the
// console's services.
inline std::unique_ptr<AppContext> company_context(const char* conninfo, const QString& dbname, const SignIn& sign_in)
{
  auto ctx = std::make_unique<AppContext>();
  ctx->ui = std::make_unique<ConsoleUi>();
  ctx->clock = std::make_unique<SystemClock>();
  ctx->speech = std::make_unique<NoSpeech>();
  ctx->desktop = std::make_unique<NoDesktop>();
  ctx->machine = std::make_unique<ConsoleMachine>();
  ctx->mCOMPANY_NUMBER = sign_in.company;
  ctx->DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  ctx->APP_NAME = QStringLiteral("BENCH");
  ctx->mSystemName = sign_in.system_name;
  ctx->YEAR_FROM = sign_in.year_from;
  ctx->YEAR_TO = sign_in.year_to;
  ctx->DTP_WRKDT = sign_in.work_date;
  db::DataSource source = parse_conninfo(conninfo);
  source.insert(QStringLiteral("dbname"), dbname);
  ctx->data_sources.add(QStringLiteral("BENCH"), source);
  ctx->CS_BRIMVALETTA.open(QStringLiteral("BENCH"), source, {}, {});
  ctx->DB_TYPE = db_type_for(ctx->CS_BRIMVALETTA);
  return ctx;
}

} // namespace bench
