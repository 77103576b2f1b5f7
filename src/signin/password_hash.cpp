#include "signin/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace {

void ensure_sodium()
{
  static const bool ready = sodium_init() >= 0;
  if (!ready)
    throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hash_password(const QString& password)
{
  ensure_sodium();
  const QByteArray plain = password.toUpper().toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
      != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return QString::fromLatin1(out);
}

bool is_password_hash(const QString& stored)
{
  return stored.startsWith(QLatin1String("$argon2id$"));
}

bool password_matches(const QString& stored, const QString& typed)
{
  if (!is_password_hash(stored))
    return stored.toUpper() == typed.toUpper();
  ensure_sodium();
  const QByteArray hash = stored.toLatin1();
  const QByteArray plain = typed.toUpper().toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), plain.constData(), static_cast<unsigned long long>(plain.size())) == 0;
}
