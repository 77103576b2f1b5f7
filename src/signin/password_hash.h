#pragma once

#include <QString>

// Passwords are kept as Argon2id hashes, so that no password is stored in the clear. A password is
// compared without regard to letter case; at sign-in the blanks around it count, when it is
// changed they do not. So the stored form is the number of blanks before and after the password,
// then the hash of the rest upper-cased: "1,0,$argon2id$...".

// The form to store for a password as typed.
QString hash_password(const QString& password);

// True when the typed password, blanks around it included, is the stored one (letter case aside).
bool password_matches(const QString& stored, const QString& typed);

// The same with the blanks around both passwords left out.
bool password_matches_trimmed(const QString& stored, const QString& typed);

// True when the stored value is a hash (of this form, or the older one that hashed the whole
// password upper-cased); a row written before hashing holds the password in the clear, which the
// comparisons above read as text.
bool is_password_hash(const QString& stored);

// True when the stored value should be written again by hash_password once the password is known:
// it is in the clear or in the older form.
bool password_needs_rehash(const QString& stored);
