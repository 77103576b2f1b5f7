/*
 * Brings the roles of a PostgreSQL cluster, and the ownership of its databases, to one common
 * form. The passwords gathered by role_passwords() go to ensure_login_roles(), which makes the
 * owner role first and then the logins that act as it. hand_over_databases() comes after that,
 * because ownership can only be given to a role that exists. The steps test or reset what they
 * find, so they can be run again on a cluster already in this form.
 */
#include "app/local_cluster.h"

#include <stdexcept>

namespace {

// Role names go into statements through the server's own quoting.
QString statement(db::Connection& admin, const QString& pattern, const QList<Value>& args)
{
  return admin.exec(QStringLiteral("SELECT format(%1)").arg(pattern), args).text(0, 0);
}

bool role_exists(db::Connection& admin, const QString& role)
{
  return admin.exec(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {Value(role)}).rows() > 0;
}

// Every object of the database's own schemas that is not the owner role's yet, with the statement
// that hands it over. Objects of extensions stay with their extension; identity and serial
// sequences and the row types of tables follow their table.
const char* const kHandOver = R"(
DO $$
DECLARE
  change text;
BEGIN
  FOR change IN
    WITH own AS (SELECT 'brimvaletta_owner'::regrole AS role),
    spaces AS (SELECT oid FROM pg_namespace WHERE nspname NOT LIKE 'pg\_%' AND nspname <> 'information_schema'),
    extension_members AS (SELECT objid FROM pg_depend WHERE deptype = 'e')
    SELECT format('ALTER SCHEMA %I OWNER TO brimvaletta_owner', n.nspname)
      FROM pg_namespace n, own
     WHERE n.oid IN (SELECT oid FROM spaces) AND n.nspname <> 'public' AND n.nspowner <> own.role
    UNION ALL
    SELECT format('ALTER %s %s OWNER TO brimvaletta_owner',
                  CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                                 WHEN 'f' THEN 'FOREIGN TABLE' ELSE 'TABLE' END, c.oid::regclass)
      FROM pg_class c, own
     WHERE c.relnamespace IN (SELECT oid FROM spaces) AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
       AND c.relowner <> own.role AND c.oid NOT IN (SELECT objid FROM extension_members)
    UNION ALL
    SELECT format('ALTER SEQUENCE %s OWNER TO brimvaletta_owner', c.oid::regclass)
      FROM pg_class c, own
     WHERE c.relnamespace IN (SELECT oid FROM spaces) AND c.relkind = 'S' AND c.relowner <> own.role
       AND NOT EXISTS (SELECT FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid
                                                 AND d.deptype IN ('a', 'i', 'e'))
    UNION ALL
    SELECT format('ALTER %s %s OWNER TO brimvaletta_owner',
                  CASE p.prokind WHEN 'a' THEN 'AGGREGATE' ELSE 'ROUTINE' END, p.oid::regprocedure)
      FROM pg_proc p, own
     WHERE p.pronamespace IN (SELECT oid FROM spaces) AND p.proowner <> own.role
       AND p.oid NOT IN (SELECT objid FROM extension_members)
    UNION ALL
    SELECT format('ALTER %s %s OWNER TO brimvaletta_owner',
                  CASE t.typtype WHEN 'd' THEN 'DOMAIN' ELSE 'TYPE' END, t.oid::regtype)
      FROM pg_type t, own
     WHERE t.typnamespace IN (SELECT oid FROM spaces) AND t.typowner <> own.role
       AND (t.typtype IN ('d', 'e', 'r')
            OR (t.typtype = 'c' AND (SELECT relkind FROM pg_class WHERE oid = t.typrelid) = 'c'))
       AND t.oid NOT IN (SELECT objid FROM extension_members)
  LOOP
    EXECUTE change;
  END LOOP;
END $$)";

} // namespace

void set_role_password(db::Connection& admin, const QString& role, const QString& password)
{
  // ALTER ROLE fails for a role that does not exist, so the role has to be created before this is
  // called.
  admin.exec(statement(admin, QStringLiteral("'ALTER ROLE %I PASSWORD %L', $1::text, $2::text"),
                       {Value(role), Value(admin.password_verifier(role, password))}));
}

QMap<QString, QString> role_passwords(const Logins& logins, int example_pair)
{
  QMap<QString, QString> passwords;
  // Pairs are numbered from 1. Pairs without a login are passed over, and the first password met
  // for a login stays.
  for (int number = 1; number <= logins.count(); ++number) {
    const LoginPair pair = logins.pair(number);
    if (!pair.login.isEmpty() && !passwords.contains(pair.login))
      passwords.insert(pair.login, pair.password);
  }
  // insert() replaces the password kept above. With pairs 1 (app, a), 2 (app, b) and 3 (hr, c),
  // example pair 2 gives app the password b and hr the password c.
  const LoginPair example = logins.pair(example_pair);
  if (!example.login.isEmpty())
    passwords.insert(example.login, example.password);
  return passwords;
}

void ensure_login_roles(db::Connection& admin, const QString& superuser, const QMap<QString, QString>& passwords)
{
  // All names are checked before anything is changed, so a refused login leaves the cluster as it
  // was. Without the check, the loop below would take the superuser's rights away or let the owner
  // role log in.
  for (auto it = passwords.begin(); it != passwords.end(); ++it) {
    if (it.key() == superuser || it.key() == kOwnerRole)
      throw std::invalid_argument(
        QStringLiteral("The login \"%1\" of DATA/logins.conf is a role of the database cluster itself; "
                       "choose another name for it")
          .arg(it.key())
          .toStdString());
  }
  // The owner may make databases (a new company) but is no superuser and cannot log in itself.
  if (!role_exists(admin, kOwnerRole))
    admin.exec(QStringLiteral("CREATE ROLE ") + kOwnerRole);
  // The attributes are set even when the role already existed, so rights it had before do not
  // remain. The name is a fixed lower-case one and needs no quoting.
  admin.exec(QStringLiteral("ALTER ROLE %1 NOLOGIN NOSUPERUSER CREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS")
               .arg(kOwnerRole));
  for (auto it = passwords.begin(); it != passwords.end(); ++it) {
    const Value role(it.key());
    // CREATE ROLE has no IF NOT EXISTS, hence the test. New and existing roles then go through the
    // same statements.
    if (!role_exists(admin, it.key()))
      admin.exec(statement(admin, QStringLiteral("'CREATE ROLE %I', $1::text"), {role}));
    admin.exec(statement(admin,
                         QStringLiteral("'ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION "
                                        "NOBYPASSRLS INHERIT', $1::text"),
                         {role}));
    set_role_password(admin, it.key(), it.value());
    // Membership is what allows a login to take on the owner role, which the setting below makes
    // it do at the start of each new session. Granting it again changes nothing.
    admin.exec(statement(admin, QStringLiteral("'GRANT brimvaletta_owner TO %I', $1::text"), {role}));
    // Acting as the owner from the start, whatever a login creates belongs to the owner, so every
    // other login may change it too.
    admin.exec(statement(admin, QStringLiteral("'ALTER ROLE %I SET role = brimvaletta_owner', $1::text"), {role}));
  }
}

void hand_over_databases(db::Connection& admin, const std::function<db::Connection(const QString&)>& connect)
{
  const db::Result databases = admin.exec(
    QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND datname <> 'postgres' ORDER BY 1"));
  for (int i = 0; i < databases.rows(); ++i) {
    const QString name = databases.text(i, 0);
    admin.exec(statement(admin, QStringLiteral("'ALTER DATABASE %I OWNER TO brimvaletta_owner', $1::text"),
                         {Value(name)}));
    // ALTER DATABASE changes the owner of the database alone. Its tables, views and routines are
    // listed in its own catalogs, so they can only be reached over a connection to that database.
    db::Connection conn = connect(name);
    // The block is one statement, so if one object fails, none of this database's objects change
    // hands. The public schema itself keeps its owner; only what is in it is handed over.
    conn.exec(QString::fromLatin1(kHandOver));
  }
}
