// The baseline of a party list straight on the engine (RawDb.h: sqlite3 on the file, libpq on
// PostgreSQL, the MariaDB client on MariaDB): the company's customers in name order, case ignored
// (on PostgreSQL by the names' texts lowered once, lower(col::text); elsewhere the columns'
// collations ignore case), each row's key and its "RagSoc Nome" text, as a list filled from them
// shows them.
#pragma once

#include "RawDb.h"

#include "db/Utf8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class RawDbCustomers {
public:
    explicit RawDbCustomers(RawDb& raw)
        : m_raw(raw),
          m_st(raw.Prepare(std::string("SELECT IDCliente, RagSoc, Nome FROM Clienti WHERE IDDitta = ? AND IDCliente > ? "
                                       "ORDER BY ") +
                           (raw.OnPostgres() ? "lower(CAST(RagSoc AS text)), lower(CAST(Nome AS text))" : "RagSoc, Nome")))
    {
    }

    // The rows without a name are left out; false when the statement failed.
    bool Read(std::int64_t company, std::vector<std::int64_t>& ids, std::vector<std::wstring>& texts)
    {
        ids.clear();
        texts.clear();
        m_raw.Run(m_st, {RawInt(company), RawInt(0)}, [&](const RawRow& row) {
            if (row.IsNull(1))
                return;
            std::wstring text = db::FromUtf8(row.Text(1));
            if (!row.IsNull(2))
                text += L" " + db::FromUtf8(row.Text(2));
            ids.push_back(row.Int(0));
            texts.push_back(std::move(text));
        });
        return m_raw.Failure().empty();
    }

private:
    RawDb& m_raw;
    RawDb::Statement m_st;
};

} // namespace bench
