#pragma once

#include <QString>

// Passwords are kept as Argon2id hashes of the upper-cased password, so that the comparison stays
// blind to letter case while no password is stored in the clear.

// The hash to store for a password as typed.
QString hash_password(const QString& password);

// True when the typed password, upper-cased, is the one the stored hash was made from. A stored
// value that is no hash (a row written before hashing) is compared as text, upper-cased.
bool password_matches(const QString& stored, const QString& typed);

// True when the stored value is a hash made by hash_password.
bool is_password_hash(const QString& stored);
