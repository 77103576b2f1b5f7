#pragma once

#include "common/settings_files.h"
#include "db/db_connection.h"

#include <QMap>
#include <QString>

#include <functional>

// The roles and ownership of an installation's private PostgreSQL cluster. Every login of
// DATA/logins.conf is an ordinary role that must give its password; all of them act as one
// owner role, which owns the installation's databases and everything in them, so any login may
// read, write and change the layout (salary heads add columns) and nothing the program runs is a
// superuser. A cluster made before this (logins as superusers, objects owned by the superuser)
// is brought to the same form.

inline const QString kOwnerRole = QStringLiteral("brimvaletta_owner");

// The password of each login's role. A login named by several pairs (the same login of several
// servers) can keep one password here: the one of the pair with which the example company
// connects to its local data source, so that company opens; else the one of its first pair.
QMap<QString, QString> role_passwords(const Logins& logins, int example_pair);

// Gives a role its password, sent as its SCRAM verifier.
void set_role_password(db::Connection& admin, const QString& role, const QString& password);

// Makes the owner role and one ordinary login role per entry, with its password, a member of the
// owner role and acting as it; an existing role (a superuser of an older cluster) is brought to
// that form. Throws std::invalid_argument for a login that would stand for the superuser or the
// owner role, db::Error when the server refuses.
void ensure_login_roles(db::Connection& admin, const QString& superuser, const QMap<QString, QString>& passwords);

// Hands every database of the installation (all but the maintenance database and the templates)
// and every object in it over to the owner role. `connect` opens a superuser connection to the
// database named.
void hand_over_databases(db::Connection& admin, const std::function<db::Connection(const QString&)>& connect);
