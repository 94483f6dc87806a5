#include "db/SqliteRowCache.h"

#include <sqlite3.h>

#include <cstring>

namespace db {

void SqliteRowCache::Clear()
{
    m_arena.clear();
    m_rowStart.clear();
}

void SqliteRowCache::AppendRow(sqlite3_stmt* stmt, int columns)
{
    m_rowStart.push_back(m_arena.size());
    for (int c = 0; c < columns; ++c) {
        const int type = sqlite3_column_type(stmt, c);
        m_arena += static_cast<char>(type);
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, c);
            m_arena.append(reinterpret_cast<const char*>(&v), sizeof v);
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(stmt, c);
            m_arena.append(reinterpret_cast<const char*>(&v), sizeof v);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, c))
                                                : sqlite3_column_blob(stmt, c);
            const auto n = static_cast<std::uint32_t>(sqlite3_column_bytes(stmt, c));
            m_arena.append(reinterpret_cast<const char*>(&n), sizeof n);
            if (n > 0)
                m_arena.append(static_cast<const char*>(p), n);
            break;
        }
        default: break;
        }
    }
}

void SqliteRowCache::DecodeRow(std::size_t row, int columns, std::vector<Cell>& cells) const
{
    cells.resize(static_cast<std::size_t>(columns));
    const char* p = m_arena.data() + m_rowStart[row];
    for (int c = 0; c < columns; ++c) {
        Cell& cell = cells[static_cast<std::size_t>(c)];
        cell.type = static_cast<unsigned char>(*p++);
        switch (cell.type) {
        case SQLITE_INTEGER:
            std::memcpy(&cell.i, p, sizeof cell.i);
            p += sizeof cell.i;
            break;
        case SQLITE_FLOAT:
            std::memcpy(&cell.d, p, sizeof cell.d);
            p += sizeof cell.d;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            std::memcpy(&cell.n, p, sizeof cell.n);
            p += sizeof cell.n;
            cell.p = p;
            p += cell.n;
            break;
        default: cell.type = SQLITE_NULL; break;
        }
    }
}

} // namespace db
