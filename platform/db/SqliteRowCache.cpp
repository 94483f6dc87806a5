#include "db/SqliteRowCache.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace db {

namespace {

// Blocks of the standard size left by cleared caches, shared by every connection's rowsets.
class BlockPool {
public:
    static constexpr std::size_t kKept = 32;

    std::unique_ptr<char[]> Take(std::size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.empty())
            return std::make_unique_for_overwrite<char[]>(size);
        std::unique_ptr<char[]> block = std::move(m_free.back());
        m_free.pop_back();
        return block;
    }
    void Give(std::unique_ptr<char[]> block)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.size() < kKept)
            m_free.push_back(std::move(block));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<char[]>> m_free;
};

BlockPool& Pool()
{
    static BlockPool* pool = new BlockPool; // never destroyed: rowsets may close at exit
    return *pool;
}

} // namespace

void SqliteRowCache::Clear()
{
    for (Block& block : m_blocks)
        if (block.size == kBlockBytes)
            Pool().Give(std::move(block.data));
    m_blocks.clear();
    m_blockUsed = 0;
    m_blockSize = 0;
    m_bytes = 0;
    m_rowStart.clear();
}

char* SqliteRowCache::Reserve(std::size_t bytes)
{
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        m_blockSize = std::max(kBlockBytes, bytes);
        m_blocks.push_back({m_blockSize == kBlockBytes ? Pool().Take(kBlockBytes)
                                                       : std::make_unique_for_overwrite<char[]>(m_blockSize),
                            m_blockSize});
        m_blockUsed = 0;
    }
    char* at = m_blocks.back().data.get() + m_blockUsed;
    m_blockUsed += bytes;
    m_bytes += bytes;
    return at;
}

void SqliteRowCache::AppendRow(sqlite3_stmt* stmt, int columns)
{
    // Each value asked of the engine once: a large rowset is read whole into the cache, and the
    // engine's calls cost as much as the copying. The values first, with the row's size, so
    // that the row goes whole into one block. A text or blob stays where the engine has it until
    // the statement steps on. The column's value is fetched once and its type, text and size
    // read from it: the connections are opened without the engine's mutex, one thread each, so
    // the value needs no protection, and each column call costs the engine's checks again.
    m_values.resize(static_cast<std::size_t>(columns));
    std::size_t size = 0;
    for (int c = 0; c < columns; ++c) {
        Cell& cell = m_values[static_cast<std::size_t>(c)];
        sqlite3_value* value = sqlite3_column_value(stmt, c);
        cell.type = sqlite3_value_type(value);
        switch (cell.type) {
        case SQLITE_INTEGER:
            cell.i = sqlite3_value_int64(value);
            size += 1 + 8;
            break;
        case SQLITE_FLOAT:
            cell.d = sqlite3_value_double(value);
            size += 1 + 8;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            // The text form first, so that the byte count is the text's.
            cell.p = cell.type == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_value_text(value))
                                              : static_cast<const char*>(sqlite3_value_blob(value));
            cell.n = static_cast<std::uint32_t>(sqlite3_value_bytes(value));
            size += 1 + 4 + cell.n;
            break;
        default:
            cell.type = SQLITE_NULL;
            size += 1;
            break;
        }
    }
    char* p = Reserve(size);
    m_rowStart.push_back(p);
    for (const Cell& cell : m_values) {
        *p++ = static_cast<char>(cell.type);
        switch (cell.type) {
        case SQLITE_INTEGER:
            std::memcpy(p, &cell.i, sizeof cell.i);
            p += sizeof cell.i;
            break;
        case SQLITE_FLOAT:
            std::memcpy(p, &cell.d, sizeof cell.d);
            p += sizeof cell.d;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            std::memcpy(p, &cell.n, sizeof cell.n);
            p += sizeof cell.n;
            if (cell.n > 0)
                std::memcpy(p, cell.p, cell.n);
            p += cell.n;
            break;
        default: break;
        }
    }
}

void SqliteRowCache::DecodeRow(std::size_t row, int columns, std::vector<Cell>& cells) const
{
    cells.resize(static_cast<std::size_t>(columns));
    const char* p = m_rowStart[row];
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
