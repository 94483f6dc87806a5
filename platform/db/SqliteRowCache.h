// Rows of an SQLite result kept in memory, for the moves the engine's statement cannot make
// (backward, by position) and for rowsets that must outlive a transaction. One growing
// arena, so a row costs no allocation of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace db {

class SqliteRowCache {
public:
    struct Cell {
        int type = 5;          // SQLITE_INTEGER 1, FLOAT 2, TEXT 3, BLOB 4, NULL 5
        std::int64_t i = 0;
        double d = 0.0;
        const char* p = nullptr; // text or bytes, inside the arena
        std::uint32_t n = 0;
    };

    void Clear();
    // Copies the row the statement stands on.
    void AppendRow(sqlite3_stmt* stmt, int columns);
    std::size_t RowCount() const { return m_rowStart.size(); }
    std::size_t Bytes() const { return m_arena.size(); }
    // The cells of one row; pointers stay valid until the cache changes.
    void DecodeRow(std::size_t row, int columns, std::vector<Cell>& cells) const;

private:
    std::string m_arena;
    std::vector<std::size_t> m_rowStart;
};

} // namespace db
