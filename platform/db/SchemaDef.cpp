// Look-ups in a schema definition.
#include "db/SchemaDef.h"

#include "win/nocase.h"

namespace db {

// Points into `columns`, so it is valid only while that vector is unchanged. IsKey compares
// addresses with this result, so a copy of the key column is not recognised as the key.
const ColumnDef* TableDef::Key() const
{
    for (const auto& c : columns)
        if (c.type == ColumnType::Key)
            return &c;
    return nullptr;
}

const ColumnDef* TableDef::Column(std::string_view name) const
{
    for (const auto& c : columns)
        if (EqualsNoCase(c.name, name))
            return &c;
    return nullptr;
}

// The result points into the caller's list and must not outlive it; the first match wins.
const TableDef* FindTable(const std::vector<TableDef>& tables, std::string_view name)
{
    for (const auto& t : tables)
        if (EqualsNoCase(t.name, name))
            return &t;
    return nullptr;
}

// `size` may be null; otherwise it is always written, so a caller need not clear it first.
JetType JetTypeOf(const ColumnDef& column, int* size)
{
    int n = 0;
    JetType type = JetType::Integer;
    switch (column.type) {
    case ColumnType::Key: type = JetType::Counter; break;
    case ColumnType::I4: type = JetType::Integer; break;
    case ColumnType::I2: type = JetType::SmallInt; break;
    case ColumnType::YesNo: type = JetType::Bit; break;
    case ColumnType::R4: type = JetType::Real; break;
    case ColumnType::R8: type = JetType::Float; break;
    case ColumnType::Currency: type = JetType::Currency; break;
    case ColumnType::Date: type = JetType::DateTime; break;
    case ColumnType::Text:
        // Jet's texts end at 255 characters; longer ones (notes) are memos. A text declared
        // without a length has Jet's 255.
        type = column.size <= 255 ? JetType::Text : JetType::Memo;
        // A size of 50 stays 50, 0 becomes 255, and 300 makes a memo, whose length is reported as
        // 0.
        n = type == JetType::Memo ? 0 : column.size > 0 ? column.size : 255;
        break;
    case ColumnType::Bytes: type = JetType::LongBinary; break;
    }
    if (size)
        *size = n;
    return type;
}

} // namespace db
