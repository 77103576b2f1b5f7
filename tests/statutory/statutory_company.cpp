/*
 * Fills the database with a test company and adds employees, monthly salaries and day rows to it
 * for the register tests. The constructor must run first, because it creates the salary columns
 * that salary() writes to and the lists that the employees' postings are taken from. Each later
 * call inserts one row.
 */
#include "statutory_company.h"

#include <QFile>

namespace {

// An absent value is stored as NULL, which keeps it apart from an empty text.
Value optional_text(const std::optional<QString>& text) { return text ? Value(*text) : Value(); }
Value optional_date(const std::optional<QDate>& date) { return date ? Value(*date) : Value(); }

} // namespace

StatutoryCompany::StatutoryCompany(db::Connection& c) : conn(c)
{
  conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, company_address) "
                           "VALUES (1, 'Test Company', '12 Mill Road, Bengaluru')"));
  int seq = 0;
  for (const char* code : {"WRK", "WDO", "LOP", "CL", "EL", "SL", "FL"}) {
    // $2 fills both code and description. Sequence numbers run from 1 for WRK to 7 for FL.
    conn.exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description) "
                             "VALUES (1, '20200101', '20781231', $1, $2, $2)"),
              {Value(++seq), Value(QString::fromLatin1(code))});
    // A column name cannot be a bound parameter, so it is put into the text. The statement fails
    // if the column exists, so a database can be set up this way only once.
    conn.exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 numeric").arg(QString::fromLatin1(code)));
  }
  conn.exec(QStringLiteral("ALTER TABLE employee_salary ADD basic numeric, ADD hra numeric, ADD esi numeric"));
  conn.exec(QStringLiteral("INSERT INTO pay_salary_structure (company, wef, wet, tp, code, description, variable, calcval) "
                           "VALUES (1, '20200101', '20781231', 'D', 1, 'ESI', 1, 'COALESCE(BASIC,0)+COALESCE(HRA,0)')"));
  // The code keeps counting across the types, from 1 for STORES to 6 for L1, so no two rows share
  // one.
  int code = 0;
  for (const auto& [type, description] : QList<QPair<const char*, const char*>>{
         {"D", "STORES"}, {"D", "ADMIN"}, {"N", "WORKER"}, {"N", "STAFF"}, {"G", "G1"}, {"J", "L1"}})
    conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ($1, $2, $3)"),
              {Value(QString::fromLatin1(type)), Value(++code), Value(QString::fromLatin1(description))});
}

void StatutoryCompany::employee(const Person& p)
{
  // Grade and level are fixed as G1 and L1, so the placeholders continue with $9 at the
  // designation. An empty insurance number or leaving reason is stored as NULL.
  conn.exec(QStringLiteral("INSERT INTO employee_master (company, ecode, fname, mname, lname, esino, edepartment, ecategory, "
                           "egrade, elevel, edesignation, despensery, edoj, edol, leaving_reason, esipcnt, father_name, "
                           "pfpcnt, wdoff) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, 'G1', 'L1', $9, $10, $11, $12, $13, $14, "
                           "$15, $16, $17)"),
            {Value(p.company), Value(p.ecode), Value(p.fname), optional_text(p.mname), Value(p.lname),
             p.esino.isEmpty() ? Value() : Value(p.esino), Value(p.department), Value(p.category), Value(p.designation),
             Value(p.dispensary), Value(p.edoj), optional_date(p.edol),
             p.leaving_reason.isEmpty() ? Value() : Value(p.leaving_reason), Value(p.esipcnt), Value(p.father),
             Value(p.pfpcnt), Value(p.wdoff)});
}

void StatutoryCompany::salary(const Month& m)
{
  // $3 is used twice, so mth and salmth are always the same month. An esi that is not set becomes
  // NULL, not 0.
  conn.exec(QStringLiteral(
              "INSERT INTO employee_salary (company, ecode, mth, salmth, salarytype, basic, hra, esi, wrk, wdo, "
              "cl, el, lop, esipcnt, calculated) "
              "VALUES ($1, $2, $3, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)"),
            {Value(m.company), Value(m.ecode), Value(m.mth), Value(m.type), Value(m.basic), Value(m.hra),
             m.esi ? Value(*m.esi) : Value(), Value(m.wrk), Value(m.wdo), Value(m.cl), Value(m.el), Value(m.lop),
             Value(m.esipcnt), Value(m.computed ? 1 : 0)});
}

void StatutoryCompany::day(const QString& ecode, const QDate& day, const QString& lcode, int half, const QString& in,
                           const QString& out)
{
  // Day rows always belong to company 1, whereas employees and salaries carry a company of their
  // own.
  conn.exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                           "VALUES (1, $1, $2, $3, $4, $5, $6)"),
            {Value(ecode), Value(day), Value(lcode), Value(half), Value(in), Value(out)});
}

QByteArray file_bytes(const QString& path)
{
  QFile f(path);
  // A file that cannot be opened gives the same empty result as an empty file, so callers that
  // care must check that it exists. The bytes are read without changing line ends.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

