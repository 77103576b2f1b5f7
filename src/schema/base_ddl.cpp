#include "schema/base_ddl.h"

namespace schema {

void create_base_tables(db::Connection& conn)
{
  db::Transaction tx(conn);
  for (const auto& [name, text] : base_ddl_files())
    conn.exec_script(text);
  tx.commit();
}

} // namespace schema
