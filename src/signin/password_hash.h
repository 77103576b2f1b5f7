#pragma once

#include <QString>

#include <cstddef>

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

// The work one new hash costs: libsodium's operations and memory limits. Checking a password reads
// the cost from the stored hash itself, so hashes of any cost keep matching.
struct PasswordHashCost {
  unsigned long long operations = 0;
  std::size_t memory = 0;
};

// Argon2id at libsodium's interactive cost: what every stored password gets.
PasswordHashCost production_password_hash_cost();

// The least cost libsodium allows. Test programs hash with it, set once at their start, as what
// they check is not the hash's strength.
PasswordHashCost least_password_hash_cost();

// The cost of the hashes made from now on (the production cost unless a test program lowers it).
void set_password_hash_cost(PasswordHashCost cost);
