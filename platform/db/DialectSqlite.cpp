#include "Dialect.h"

namespace db {

std::string RewriteForSqlite(std::string_view sql)
{
    return std::string(sql);
}

} // namespace db
