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
    // The row's size first, so that it goes whole into one block.
    std::size_t size = 0;
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: size += 1 + 8; break;
        case SQLITE_TEXT:
            sqlite3_column_text(stmt, c); // the text form, so that its byte count is the text's
            size += 1 + 4 + static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
            break;
        case SQLITE_BLOB: size += 1 + 4 + static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)); break;
        default: size += 1; break;
        }
    }
    char* p = Reserve(size);
    m_rowStart.push_back(p);
    for (int c = 0; c < columns; ++c) {
        const int type = sqlite3_column_type(stmt, c);
        *p++ = static_cast<char>(type);
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, c);
            std::memcpy(p, &v, sizeof v);
            p += sizeof v;
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(stmt, c);
            std::memcpy(p, &v, sizeof v);
            p += sizeof v;
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* value = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, c))
                                                    : sqlite3_column_blob(stmt, c);
            const auto n = static_cast<std::uint32_t>(sqlite3_column_bytes(stmt, c));
            std::memcpy(p, &n, sizeof n);
            p += sizeof n;
            if (n > 0)
                std::memcpy(p, value, n);
            p += n;
            break;
        }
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
