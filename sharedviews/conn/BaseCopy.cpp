/*
 * Copies the base tables (towns, banks, ISTAT codes, currencies and print fields) from a model
 * database into a target one. CopyBaseTables goes through the list in Tables() and CopyTable does
 * the work for each: it reads a row, converts each column by its Value kind, binds it to a
 * prepared insert and commits in batches. The caller follows and steers the copy through
 * CopyHooks, which can refuse a row, hear of a failed one or stop. A table that cannot be read, or
 * whose insert cannot be prepared, is passed over and the next one follows.
 */
#include "conn/BaseCopy.h"

#include "db/MariaProvider.h"
#include "db/PgProvider.h"
#include "db/Session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace shvw::conn {

namespace {

// How each value read from the model is written.
enum class Value {
    Text,     // text, as it is
    Name,     // text, name-cased
    Coord,    // 16-bit integer; a negative one is no coordinate
    Small,    // 16-bit integer
    Int,      // 32-bit integer
    Rate,     // single-precision real, as "%.10f" writes it
};

// The entries of values must follow the column order of both read and insert, because one index
// serves all three. count feeds only the progress bar. tail can also carry constants, as the
// currencies do with their closing 1.
struct BaseTable {
    const char* text;
    const char* count;
    const char* read;
    const char* insert; // the head, up to "VALUES("
    std::vector<Value> values;
    const char* tail;   // what ends the value list
};

const std::vector<BaseTable>& Tables()
{
    static const std::vector<BaseTable> tables = {
        {"Inizializzazione tabella comuni", "SELECT COUNT(IDComune) FROM Comuni",
         "SELECT Comune, Provincia, CF, CAP, Regione, Zona, rcx, rcy FROM Comuni",
         "INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona, rcx, rcy) VALUES(",
         {Value::Name, Value::Text, Value::Text, Value::Text, Value::Name, Value::Text, Value::Coord, Value::Coord},
         ")"},
        {"Inizializzazione tabella banche", "SELECT COUNT(IDBanca) FROM Banche",
         "SELECT Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin FROM Banche",
         "INSERT INTO Banche (Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin) VALUES(",
         {Value::Name, Value::Name, Value::Text, Value::Text, Value::Name, Value::Name, Value::Text}, ")"},
        {"Inizializzazione tabella codici ISTAT", "SELECT COUNT(IDCodice) FROM CodIstat",
         "SELECT Sigla, Codice, Descrizione FROM CodIstat", "INSERT INTO CodIstat (Sigla, Codice, Descrizione) VALUES(",
         {Value::Text, Value::Text, Value::Name}, ")"},
        {"Inizializzazione tabella valute", "SELECT COUNT(IDCambio) FROM Cambi",
         "SELECT Stato, Simbolo, Descrizione, Valore FROM Cambi",
         "INSERT INTO Cambi (Stato, Simbolo, Descrizione, Valore, Aggiornabile) VALUES(",
         {Value::Name, Value::Text, Value::Name, Value::Rate}, ", 1)"},
        {"Inizializzazione tabella stampe", "SELECT COUNT(IDStampa) FROM Stampe",
         "SELECT IDStampa, Campo, Nome, Tipo, SottoTipo, Categoria, NCat FROM Stampe",
         "INSERT INTO Stampe (IDStampa, Campo, Nome, Tipo, SottoTipo, Categoria, NCat) VALUES(",
         {Value::Int, Value::Text, Value::Text, Value::Small, Value::Small, Value::Text, Value::Small}, ")"},
    };
    return tables;
}

bool IsText(db::DBTYPE type)
{
    return type == db::DBTYPE_BSTR || type == db::DBTYPE_STR || type == db::DBTYPE_WSTR;
}

// One value of the current row, bound and written out for the user.
struct CopiedValue {
    // A value starts as null, so each path of ReadValue that gives up early leaves a null to bind.
    bool null = true;
    bool text = false;
    std::string utf8;     // text
    std::int64_t number = 0;
    double real = 0;
    bool isReal = false;
    wxString literal;     // as the user reads it
};

// Produces two forms of the same value: the one that is bound and the literal shown to the user. A
// case that breaks instead of returning ends as NULL.
CopiedValue ReadValue(db::Statement& rows, int col, Value kind)
{
    CopiedValue v;
    if (rows.IsNull(col)) {
        v.literal = "NULL";
        return v;
    }
    switch (kind) {
    case Value::Text:
    case Value::Name: {
        wxString text;
        // A column that is not of a text type leaves the text empty, and so becomes NULL.
        if (IsText(rows.Column(col).type)) {
            const std::string_view raw = rows.GetText(col);
            text = wxString::FromUTF8(raw.data(), raw.size()).Left(256);
        }
        if (kind == Value::Name)
            text = NameCase(text);
        // Empty text is stored as NULL. A name of blanks only ends here too, since NameCase trims
        // it; plain text keeps its blanks.
        if (text.empty())
            break;
        v.null = false;
        v.text = true;
        v.utf8 = text.utf8_str().data();
        wxString quoted = text;
        // Quotes are doubled only in the shown literal, as the insert takes the text as a
        // parameter. The name L'AQUILA is bound as L'aquila and shown as 'L''aquila'.
        quoted.Replace("'", "''");
        v.literal = "'" + quoted + "'";
        return v;
    }
    case Value::Coord:
    case Value::Small:
    case Value::Int: {
        std::int64_t n = rows.GetInt(col);
        // Reduces the number to 16 bits with its sign: 65535 becomes -1, which a Small stores as
        // -1 and a Coord turns into NULL.
        if (kind != Value::Int)
            n = static_cast<std::int16_t>(n);
        if (kind == Value::Coord && n < 0)
            break;
        v.null = false;
        v.number = n;
        v.literal = wxString::Format("%lld", static_cast<long long>(n));
        return v;
    }
    case Value::Rate: {
        char text[64];
        // The rate passes through float and ten decimals, and the bound number is read back from
        // that text, so it agrees with the one shown: 0.1 becomes 0.1000000015.
        std::snprintf(text, sizeof text, "%.10f", static_cast<double>(static_cast<float>(rows.GetDouble(col))));
        v.null = false;
        v.isReal = true;
        v.real = std::strtod(text, nullptr);
        v.literal = wxString::FromUTF8(text);
        return v;
    }
    }
    v.literal = "NULL";
    return v;
}

void Bind(db::Statement& insert, int index, const CopiedValue& v)
{
    // Null is tested first: a null value has neither flag set and would otherwise be bound as the
    // integer 0.
    if (v.null)
        insert.BindNull(index);
    else if (v.text)
        insert.BindText(index, v.utf8);
    else if (v.isReal)
        insert.BindDouble(index, v.real);
    else
        insert.BindInt(index, v.number);
}

// A failure counts as 0 rows. That only keeps the bar at its start; the copy itself goes on.
std::int64_t CountRows(db::Connection& model, const char* sql)
{
    std::unique_ptr<db::Statement> count;
    if (FAILED(model.Prepare(sql, count)) || FAILED(count->Execute()) || count->MoveNext() != S_OK ||
        count->IsNull(0))
        return 0;
    return count->GetInt(0);
}

// Scales the row to 0..10000: row 50 of 200 gives 2500. The clamp holds the bar at its end if more
// rows arrive than were counted.
int BarPosition(std::int64_t row, std::int64_t total)
{
    if (total <= 0)
        return 0;
    const float part = static_cast<float>(row) / static_cast<float>(total) * 10000.0f;
    return std::clamp(static_cast<int>(part), 0, 10000);
}

// Writes one placeholder per entry of values. The currencies have four, so their statement ends in
// VALUES(?, ?, ?, ?, 1).
std::string InsertSql(const BaseTable& table)
{
    std::string sql = table.insert;
    for (std::size_t i = 0; i < table.values.size(); ++i)
        sql += i ? ", ?" : "?";
    return sql + table.tail;
}

// Copies one table; true when the user stopped.
bool CopyTable(db::Connection& model, db::Connection& target, const BaseTable& table, const CopyHooks& hooks)
{
    if (hooks.onTable)
        hooks.onTable(wxString::FromUTF8(table.text));
    const std::int64_t total = CountRows(model, table.count);
    std::unique_ptr<db::Statement> rows, insert;
    // False means only that the user did not stop, so the caller carries on with the next table.
    if (FAILED(model.Prepare(table.read, rows)) || FAILED(rows->Execute()))
        return false;
    if (FAILED(target.Prepare(InsertSql(table), insert)))
        return false;

    const int columns = static_cast<int>(table.values.size());
    std::vector<CopiedValue> values(static_cast<std::size_t>(columns));
    std::int64_t row = 0;
    int inBatch = 0;
    bool stopped = false;
    // May be called with nothing open, as for an empty table or right after a full batch, hence
    // the test.
    const auto commit = [&] {
        if (target.InTransaction())
            target.Commit();
        inBatch = 0;
    };
    while (!stopped && rows->MoveNext() == S_OK) {
        ++row;
        wxString shown = wxString::FromUTF8(table.insert);
        for (int c = 0; c < columns; ++c) {
            values[static_cast<std::size_t>(c)] = ReadValue(*rows, c, table.values[static_cast<std::size_t>(c)]);
            // Result columns count from 0 and parameters from 1.
            Bind(*insert, c + 1, values[static_cast<std::size_t>(c)]);
            shown += (c ? ", " : "") + values[static_cast<std::size_t>(c)].literal;
        }
        shown += wxString::FromUTF8(table.tail);
        if (hooks.onProgress)
            hooks.onProgress(BarPosition(row, total));
        // Opened only when a row is about to be written, so the first row after each commit starts
        // a new transaction.
        if (!target.InTransaction())
            target.BeginTransaction(db::Isolation::ReadCommitted);
        // Inside the transaction a refused row leaves the others as they are.
        const bool refused = hooks.refused && hooks.refused(shown);
        // A refused row is not executed and takes the same path as one the database rejects.
        // Neither counts towards the batch.
        if (refused || FAILED(insert->Execute())) {
            if (hooks.onRowFailed) {
                commit(); // what was inserted stays, whatever the user does while the message is up
                hooks.onRowFailed(shown);
            }
        } else if (++inBatch >= kCopyBatchRows) {
            commit();
        }
        // Asked after every row, failed ones included, so the user can also stop after an error.
        if (hooks.afterRow && hooks.afterRow()) {
            commit(); // the rows inserted so far stay when the user stops
            stopped = true;
        }
    }
    // Stores the last batch, which is usually not full.
    commit();
    return stopped;
}

} // namespace

// Trims both ends, keeps the first character as it is and lowers all the rest, later words too:
// REGGIO EMILIA becomes Reggio emilia, while milano stays milano.
wxString NameCase(const wxString& text)
{
    wxString out = text;
    out.Trim(true).Trim(false);
    if (out.empty())
        return out;
    return out.Left(1) + out.Mid(1).Lower();
}

// Both sessions must already have a connection, as the pointers are used at once.
CopyEnd CopyBaseTables(db::CSession& model, db::CSession& target, const CopyHooks& hooks)
{
    db::Connection& from = *model.GetConnection();
    db::Connection& to = *target.GetConnection();
    for (const BaseTable& table : Tables()) {
        const bool stopped = CopyTable(from, to, table, hooks);
        // Print fields keep the model's keys: the next one numbered must come after them.
        if (std::string(table.insert).find("Stampe") != std::string::npos) {
            if (to.engine() == db::Engine::PostgreSQL)
                db::MovePgIdentityPastKeys(to, "Stampe", "IDStampa");
            else if (to.engine() == db::Engine::MariaDB)
                db::MoveMariaAutoIncrementPastKeys(to, "Stampe", "IDStampa");
        }
        // Tested only after the key step, so that stopping in the middle of the print fields still
        // leaves the next key beyond those already inserted.
        if (stopped)
            return CopyEnd::Stopped;
    }
    return CopyEnd::Done;
}

} // namespace shvw::conn
