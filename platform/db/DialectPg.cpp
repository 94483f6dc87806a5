#include "Dialect.h"

namespace db {

std::string RewriteForPostgres(std::string_view sql)
{
    return std::string(sql);
}

} // namespace db
