/*
 * Takes snapshots of the rows a document occupies in its tables and compares them to learn whether
 * an edit reached the server when its commit got no answer. EditWatch keeps two snapshots, one
 * from before the sheet and one from just before the commit; LookForLostEdit reads a third and
 * matches it against both, and TellLostEdit turns the result into a message and, in one case, a
 * question. The snapshots hold each value as a string led by a letter for its kind, so plain
 * string comparison and sorting are enough. WriteOver decodes the same strings to put a snapshot
 * back as rows.
 */
#include "docviews/LostEdit.h"

#include "Lookups.h"
#include "framework/BoundQuery.h"
#include "win/msgbox.h"
#include "db/WorkKeeping.h"

#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace docviews {

namespace {

bool IsInteger(db::DBTYPE type)
{
    // Booleans and single bytes count as integers: they are read with GetInt and bound again with
    // BindInt.
    return type == db::DBTYPE_I2 || type == db::DBTYPE_I4 || type == db::DBTYPE_I8 || type == db::DBTYPE_UI1 ||
           type == db::DBTYPE_BOOL;
}

bool IsDate(db::DBTYPE type)
{
    return type == db::DBTYPE_DATE || type == db::DBTYPE_DBDATE || type == db::DBTYPE_DBTIMESTAMP;
}

// A value of the current row, its kind first: N null, I integer, D real, C currency, T date,
// B bytes, S text.
std::string Encode(db::Statement& s, int col, db::DBTYPE type)
{
    // Null has a letter of its own, so it differs from an empty text, which becomes a lone "S".
    if (s.IsNull(col))
        return "N";
    if (IsInteger(type))
        return "I" + std::to_string(s.GetInt(col));
    if (type == db::DBTYPE_R4 || type == db::DBTYPE_R8) {
        char text[32];
        // Seventeen significant digits bring a double back exactly when strtod reads it in Bind.
        // The longest result, such as "D-1.2345678901234567e+308", fits the 32 characters.
        std::snprintf(text, sizeof text, "D%.17g", s.GetDouble(col));
        return text;
    }
    // Currency travels as its integer form and goes back through BindCurrency the same way, so no
    // decimal rounding takes place.
    if (type == db::DBTYPE_CY)
        return "C" + std::to_string(s.GetCurrency(col));
    DBTIMESTAMP t;
    // A date column whose value GetDate cannot give falls through to the text case and is kept as
    // "S". A readable one becomes, for 5 March 2024 at midnight, "T2024 3 5 0 0 0 0".
    if (IsDate(type) && s.GetDate(col, t)) {
        char text[48];
        std::snprintf(text, sizeof text, "T%d %u %u %u %u %u %u", t.year, t.month, t.day, t.hour, t.minute, t.second,
                      t.fraction);
        return text;
    }
    if (type == db::DBTYPE_BYTES) {
        const auto bytes = s.GetBytes(col);
        // The length is passed along, so zero bytes inside the value are kept.
        return "B" + std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return "S" + std::string(s.GetText(col));
}

// Rows are written back with a binder of their own: their values include nulls and bytes.
HRESULT Bind(db::Statement& s, int index, const std::string& value)
{
    // Encode writes at least the kind letter, so there is a first character to drop. The payload
    // is a view into `value`, which belongs to the stored row and outlives the Execute that
    // follows.
    const std::string_view payload = std::string_view(value).substr(1);
    switch (value.front()) {
    case 'N': return s.BindNull(index);
    case 'I': return s.BindInt(index, std::strtoll(std::string(payload).c_str(), nullptr, 10));
    case 'D': return s.BindDouble(index, std::strtod(std::string(payload).c_str(), nullptr));
    case 'C': return s.BindCurrency(index, std::strtoll(std::string(payload).c_str(), nullptr, 10));
    case 'T': {
        DBTIMESTAMP t;
        int year = 0;
        unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
        // sscanf writes whole ints, while most fields of DBTIMESTAMP are 16 bits wide: the parts
        // are read into locals first and narrowed afterwards.
        std::sscanf(std::string(payload).c_str(), "%d %u %u %u %u %u %u", &year, &month, &day, &hour, &minute, &second,
                    &fraction);
        t.year = static_cast<std::int16_t>(year);
        t.month = static_cast<std::uint16_t>(month);
        t.day = static_cast<std::uint16_t>(day);
        t.hour = static_cast<std::uint16_t>(hour);
        t.minute = static_cast<std::uint16_t>(minute);
        t.second = static_cast<std::uint16_t>(second);
        t.fraction = fraction;
        return s.BindDate(index, t);
    }
    case 'B': return s.BindBytes(index, payload.data(), payload.size());
    default: return s.BindText(index, payload);
    }
}

HRESULT Prepare(db::CSession& session, const std::string& sql, const std::vector<std::int64_t>& values,
                std::unique_ptr<db::Statement>& statement)
{
    // Failures leave here already passed through session.Failed, so callers return them as they
    // are and report only what Execute gives. An insert passes no values and binds its own row by
    // row.
    const auto& connection = session.GetConnection();
    if (!connection)
        return session.Failed(E_UNEXPECTED);
    HRESULT hr = connection->Prepare(sql, statement);
    if (SUCCEEDED(hr))
        hr = shvw::BindParams(*statement, std::vector<SqlParam>(values.begin(), values.end()));
    return FAILED(hr) ? session.Failed(hr) : S_OK;
}

} // namespace

HRESULT DocState::Read(db::CSession& session, const db::DraftSetup& setup)
{
    // On any failure the tables are emptied again: a state holds one table per watch, in the order
    // of the watches, or none.
    m_tables.clear();
    for (const db::DraftWatch& watch : setup.watches) {
        std::unique_ptr<db::Statement> s;
        // Taking every column means a change in any of them shows up in the comparison, without a
        // list of columns to maintain here.
        HRESULT hr = Prepare(session, "SELECT * FROM " + watch.table + " WHERE " + watch.condition, watch.values, s);
        if (SUCCEEDED(hr) && FAILED(hr = s->Execute()))
            hr = session.Failed(hr);
        if (FAILED(hr)) {
            m_tables.clear();
            return hr;
        }
        Table table;
        for (int c = 0; c < s->ColumnCount(); ++c) {
            table.columns.push_back(s->Column(c).name);
            table.types.push_back(s->Column(c).type);
        }
        while ((hr = s->MoveNext()) == S_OK) {
            std::vector<std::string> row;
            for (int c = 0; c < s->ColumnCount(); ++c)
                row.push_back(Encode(*s, c, table.types[static_cast<std::size_t>(c)]));
            table.rows.push_back(std::move(row));
        }
        if (FAILED(hr)) {
            m_tables.clear();
            return session.Failed(hr);
        }
        // The query asks for no order, so the server may return the same rows differently each
        // time. Sorting the encoded rows lets two reads be compared position by position.
        std::sort(table.rows.begin(), table.rows.end());
        m_tables.push_back(std::move(table));
    }
    return S_OK;
}

bool DocState::operator==(const DocState& other) const
{
    if (m_tables.size() != other.m_tables.size())
        return false;
    // Column names are compared as well as rows, since the values are matched by position only.
    for (std::size_t t = 0; t < m_tables.size(); ++t)
        if (m_tables[t].columns != other.m_tables[t].columns || m_tables[t].rows != other.m_tables[t].rows)
            return false;
    return true;
}

HRESULT DocState::WriteOver(db::CSession& session, const db::DraftSetup& setup) const
{
    // A state whose read failed has no tables, so against a setup with watches it is refused here,
    // before anything is deleted.
    if (m_tables.size() != setup.watches.size())
        return E_UNEXPECTED;
    // The links and placements are found through the rows: they go before them.
    for (std::size_t t = setup.watches.size(); t-- > 0;) {
        const db::DraftWatch& watch = setup.watches[t];
        std::unique_ptr<db::Statement> s;
        HRESULT hr = Prepare(session, "DELETE FROM " + watch.table + " WHERE " + watch.condition, watch.values, s);
        if (SUCCEEDED(hr) && FAILED(hr = s->Execute()))
            return session.Failed(hr);
        if (FAILED(hr))
            return hr;
    }
    // The inserts run from the first table to the last, the reverse of the deletes, so the
    // document's header and rows are there before what hangs on them. Table t belongs to watch t.
    for (std::size_t t = 0; t < m_tables.size(); ++t) {
        const Table& table = m_tables[t];
        if (table.rows.empty())
            continue;
        std::string columns, markers;
        for (const std::string& column : table.columns) {
            // Two columns A and B give "A, B" here and "?, ?" for the markers, one marker per
            // value of the row.
            columns += (columns.empty() ? "" : ", ") + column;
            markers += markers.empty() ? "?" : ", ?";
        }
        std::unique_ptr<db::Statement> s;
        HRESULT hr = Prepare(session, "INSERT INTO " + setup.watches[t].table + " (" + columns + ") VALUES (" +
                                          markers + ")",
                             {}, s);
        if (FAILED(hr))
            return hr;
        // One prepared statement serves all rows of the table: every parameter is bound anew for
        // each row, nulls included, so no value carries over from the row before.
        for (const auto& row : table.rows) {
            // Parameters count from 1, the row's values from 0.
            for (std::size_t c = 0; SUCCEEDED(hr) && c < row.size(); ++c)
                hr = Bind(*s, static_cast<int>(c) + 1, row[c]);
            if (SUCCEEDED(hr))
                hr = s->Execute();
            if (FAILED(hr))
                return session.Failed(hr);
        }
    }
    return S_OK;
}

LostEdit LookForLostEdit(db::CSession& session, const db::DraftSetup& setup, const DocState& before,
                         const DocState& written)
{
    DocState now;
    if (FAILED(now.Read(session, setup)))
        return LostEdit::Unknown;
    // An OK that changed nothing is stored either way.
    if (now == written)
        return LostEdit::Stored;
    // A document deleted in the meantime reads as empty tables, which match neither state, so it
    // counts as changed elsewhere.
    return now == before ? LostEdit::NotStored : LostEdit::ChangedElsewhere;
}

bool TellLostEdit(wxWindow* parent, LostEdit outcome, const wxString& what)
{
    const char* text = nullptr;
    long style = MB_OK | MB_ICONWARNING;
    switch (outcome) {
    case LostEdit::Stored:
        text = "Il collegamento con il server del database si è interrotto durante il salvataggio, dopo che il server "
               "lo aveva registrato: le modifiche sono state salvate e non vanno ripetute.";
        style = MB_OK | MB_ICONINFORMATION;
        break;
    case LostEdit::NotStored:
        text = "Il collegamento con il server del database si è interrotto durante il salvataggio, prima che il "
               "server lo registrasse: le modifiche non sono state salvate. Salvarle di nuovo? Scegliendo Sì il "
               "documento viene mostrato di nuovo con i dati inseriti; scegliendo No le modifiche vanno perse.";
        style = MB_YESNO | MB_ICONWARNING;
        break;
    case LostEdit::ChangedElsewhere:
        text = "Il collegamento con il server del database si è interrotto durante il salvataggio e nel frattempo il "
               "documento è stato modificato o eliminato da un'altra postazione: non è possibile sapere se le "
               "modifiche fatte qui sono state salvate. Riaprire il documento per vederlo come è ora prima di "
               "modificarlo di nuovo.";
        break;
    case LostEdit::Unknown:
        text = "Il collegamento con il server del database si è interrotto durante il salvataggio e il server non è "
               "ancora raggiungibile: non è possibile sapere se le modifiche sono state salvate. Prima di modificare "
               "di nuovo il documento, riaprirlo per controllare se sono già presenti.";
        break;
    }
    // The literals contain accented letters in UTF-8 and are converted explicitly, independent of
    // the system's code page.
    wxString message = wxString::FromUTF8(text);
    if (!what.empty())
        message += "\n\n" + what;
    // Only the box for NotStored has a Yes button, so each other outcome returns false.
    return AfxMessageBox(message, style, parent) == IDYES;
}

bool EditWatch::Start(db::CSession& session, const db::DraftSetup& documentSetup, bool own)
{
    active = own && db::KeepingOf(session) == db::WorkKeeping::ServerTransaction;
    // Having nothing to watch is a success: false is kept for a read that failed.
    if (!active)
        return true;
    // The setup is copied because Written, and the look-up after a lost commit, must read the same
    // tables under the same conditions.
    setup = documentSetup;
    return SUCCEEDED(before.Read(session, setup));
}

bool EditWatch::Written(db::CSession& session)
{
    // Called on the edit's session after its writes and before the commit, so the read sees the
    // rows the transaction has not committed yet.
    return !active || SUCCEEDED(written.Read(session, setup));
}

} // namespace docviews
