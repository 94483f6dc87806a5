// Rows of an SQLite result kept in memory, for the moves the engine's statement cannot make
// (backward, by position) and for rowsets that must outlive a transaction. The rows are
// packed into blocks of a megabyte (a larger row gets a block of its own): a row costs no
// allocation of its own, rows already kept are never moved as more are added, and pointers
// into them stay valid until Clear. The blocks of a cleared cache are kept, up to a bound,
// for the next one: a list read again on each change of its filter or order then writes into
// memory it already has, instead of having the system hand it fresh pages every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace db {

class SqliteRowCache {
public:
    struct Cell {
        int type = 5;          // SQLITE_INTEGER 1, FLOAT 2, TEXT 3, BLOB 4, NULL 5
        std::int64_t i = 0;
        double d = 0.0;
        const char* p = nullptr; // text or bytes, inside the cache
        std::uint32_t n = 0;
    };

    SqliteRowCache() = default;
    SqliteRowCache(const SqliteRowCache&) = delete;
    SqliteRowCache& operator=(const SqliteRowCache&) = delete;
    ~SqliteRowCache() { Clear(); }

    void Clear();
    // Copies the row the statement stands on.
    void AppendRow(sqlite3_stmt* stmt, int columns);
    std::size_t RowCount() const { return m_rowStart.size(); }
    std::size_t Bytes() const { return m_bytes; }
    // The cells of one row; pointers stay valid until Clear.
    void DecodeRow(std::size_t row, int columns, std::vector<Cell>& cells) const;
    // The memory AppendRow works in, handed over to be kept for another cache and taken back.
    std::vector<Cell> TakeScratch() { return std::move(m_values); }
    void AdoptScratch(std::vector<Cell>&& scratch) { m_values = std::move(scratch); }

private:
    static constexpr std::size_t kBlockBytes = 1 << 20;
    // Room for `bytes` more in the current block, or a new block.
    char* Reserve(std::size_t bytes);

    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t size;
    };
    std::vector<Block> m_blocks;
    std::size_t m_blockUsed = 0;
    std::size_t m_blockSize = 0;
    std::size_t m_bytes = 0;
    std::vector<const char*> m_rowStart;
    std::vector<Cell> m_values; // the row being appended, as the engine gives it
};

} // namespace db
