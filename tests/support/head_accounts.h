#pragma once

#include "db/db_connection.h"

// The accounts that test salary heads post to: a salary account ("A030801") and a contribution
// payable account ("L040301"), in the groups a head's accounts are chosen from.
inline void add_head_accounts(db::Connection& conn)
{
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES "
                           "('A030801', 'Salaries and Wages', 'A030801'), "
                           "('L040301', 'Contributions Payable', 'L040301')"));
}
