/*
 * Makes the stored text for passwords and compares typed passwords with three stored forms: blank
 * counts with a hash, a bare hash, and plain text. Both hashing and checking upper-case the text
 * first, which is why letter case drops out. The comparisons try the form with counts first, then
 * the bare hash, and treat the remainder as plain text. New hashes share one cost setting for the
 * whole process.
 */
#include "signin/password_hash.h"

#include <QRegularExpression>

#include <sodium.h>

#include <stdexcept>

namespace {

const QString kHashStart = QStringLiteral("$argon2id$");

// "lead,trail,hash"
const QRegularExpression& blanks_form()
{
  static const QRegularExpression form(QStringLiteral("^(\\d+),(\\d+),(\\$argon2id\\$.*)$"));
  return form;
}

void ensure_sodium()
{
  // The static runs sodium_init once; it returns 1 when the library is already initialised, so
  // only a negative result is a failure. After a failure each later call throws again.
  static const bool ready = sodium_init() >= 0;
  if (!ready)
    throw std::runtime_error("libsodium could not be initialised");
}

// The blanks before and after a password and what is between them; a password of blanks only is
// all leading blanks.
struct Blanks {
  qsizetype lead = 0;
  qsizetype trail = 0;
  QString core;
};

Blanks split_blanks(const QString& password)
{
  Blanks b;
  while (b.lead < password.size() && password.at(b.lead).isSpace())
    ++b.lead;
  // The bound leaves out the leading blanks, so none is counted twice: three blanks give lead 3
  // and trail 0, while " ab  " gives 1, 2 and "ab".
  while (b.trail < password.size() - b.lead && password.at(password.size() - 1 - b.trail).isSpace())
    ++b.trail;
  b.core = password.mid(b.lead, password.size() - b.lead - b.trail);
  return b;
}

PasswordHashCost& hash_cost()
{
  // Returned by reference, so that set_password_hash_cost can replace it.
  static PasswordHashCost cost = production_password_hash_cost();
  return cost;
}

QString hash_of(const QString& text)
{
  ensure_sodium();
  const QByteArray plain = text.toUpper().toUtf8();
  char out[crypto_pwhash_STRBYTES];
  // Each call draws a new salt, so two hashes of one password differ and must be compared by
  // hash_matches, not as text.
  if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                        hash_cost().operations, hash_cost().memory)
      != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return QString::fromLatin1(out);
}

bool hash_matches(const QString& hash, const QString& text)
{
  ensure_sodium();
  const QByteArray stored = hash.toLatin1();
  const QByteArray plain = text.toUpper().toUtf8();
  return crypto_pwhash_str_verify(stored.constData(), plain.constData(), static_cast<unsigned long long>(plain.size()))
         == 0;
}

} // namespace

PasswordHashCost production_password_hash_cost()
{
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost least_password_hash_cost()
{
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

void set_password_hash_cost(PasswordHashCost cost)
{
  hash_cost() = cost;
}

QString hash_password(const QString& password)
{
  const Blanks b = split_blanks(password);
  return QStringLiteral("%1,%2,").arg(b.lead).arg(b.trail) + hash_of(b.core);
}

bool is_password_hash(const QString& stored)
{
  return stored.startsWith(kHashStart) || blanks_form().match(stored).hasMatch();
}

bool password_needs_rehash(const QString& stored)
{
  return !blanks_form().match(stored).hasMatch();
}

bool password_matches(const QString& stored, const QString& typed)
{
  if (const QRegularExpressionMatch m = blanks_form().match(stored); m.hasMatch()) {
    const Blanks b = split_blanks(typed);
    // The counts are compared first, so a difference in blanks is settled without the costly hash
    // check.
    return m.captured(1).toLongLong() == b.lead && m.captured(2).toLongLong() == b.trail
           && hash_matches(m.captured(3), b.core);
  }
  if (stored.startsWith(kHashStart))
    return hash_matches(stored, typed);
  return stored.toUpper() == typed.toUpper();
}

bool password_matches_trimmed(const QString& stored, const QString& typed)
{
  // The stored counts are ignored here: a password saved as " ab " matches "ab".
  if (const QRegularExpressionMatch m = blanks_form().match(stored); m.hasMatch())
    return hash_matches(m.captured(3), split_blanks(typed).core);
  // The older form hashed the blanks with the password, which cannot be told apart again: the
  // typed text is tried as it is and trimmed.
  if (stored.startsWith(kHashStart))
    return hash_matches(stored, typed) || hash_matches(stored, typed.trimmed());
  return stored.trimmed().toUpper() == typed.trimmed().toUpper();
}
