// The indexes of the current schema on a database that was made without some of them.
#include "core/schema/SchemaIndexes.h"

#include "core/schema/BaseRows.h"
#include "core/schema/Schema.h"

#include "db/LockWait.h"
#include "db/RowLocks.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/durable.h"

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/string.h>

#include <memory>
#include <string>

#include <unistd.h>

namespace schema {

namespace {

// An index that databases made before hold plain: the visit column it keys and the table's
// numbered key. Of the rows of one visit the program reads, edits and exports the first one,
// the lowest key: that one stays.
struct UniqueLater {
    const char* table;
    const char* index;
    const char* column;
    const char* key;
};

constexpr UniqueLater kUniqueLater[] = {
    {"InterventiF", "InterventiF_IDIntervento", "IDIntervento", "IDInterventoF"},
};

// The columns read before the removed row's own: the row kept, then the visit and its plant.
enum VisitColumn { Kept, Plant, Document, Date, RagSoc, Cognome, Nome, TipoInd, Indirizzo, NumCiv, Comune, RowStart };

// A row to remove, with the visit it belonged to.
struct Repeat {
    long key = 0;
    wxString visit; // as the user knows it: plant, date and document
    wxString text;  // every value, as the file keeps it
};

wxString Text(db::Statement& st, int col)
{
    return st.IsNull(col) ? wxString() : wxString::FromUTF8(std::string(st.GetText(col))).Trim().Trim(false);
}

wxString DateText(db::Statement& st, int col)
{
    DBTIMESTAMP d;
    if (st.IsNull(col) || !st.GetDate(col, d))
        return wxString();
    return wxString::Format("%02d/%02d/%04d", static_cast<int>(d.day), static_cast<int>(d.month),
                            static_cast<int>(d.year));
}

// The plant as its owner's name and address, the way the plants list shows them.
wxString PlantText(db::Statement& st)
{
    wxString owner = Text(st, RagSoc);
    if (owner.empty())
        owner = (Text(st, Cognome) + " " + Text(st, Nome)).Trim().Trim(false);
    wxString address = (Text(st, TipoInd) + " " + Text(st, Indirizzo) + " " + Text(st, NumCiv)).Trim().Trim(false);
    while (address.Replace("  ", " ")) {
    }
    const wxString town = Text(st, Comune);
    wxString out = owner;
    for (const wxString& part : {address, town})
        if (!part.empty())
            out += (out.empty() ? "" : ", ") + part;
    return out;
}

wxString VisitText(db::Statement& st)
{
    if (st.IsNull(Plant))
        return wxString::FromUTF8("intervento non più presente");
    wxString out = wxString::FromUTF8("impianto ") + PlantText(st);
    if (const wxString date = DateText(st, Date); !date.empty())
        out += ", intervento del " + date;
    else
        out += ", intervento senza data";
    if (const wxString document = Text(st, Document); !document.empty())
        out += ", documento n. " + document;
    return out;
}

// A column's name as the schema spells it (a server reports it folded to lower case).
wxString SchemaName(const TableDef* table, const std::string& name)
{
    const ColumnDef* column = table ? table->Column(name) : nullptr;
    return wxString::FromUTF8(column ? column->name : name.c_str());
}

// The name under which the program shows a column, when it shows it.
wxString ShownName(const char* table, const wxString& column)
{
    for (const CampoDef& campo : FieldCatalogue())
        if (column.IsSameAs(campo.originale, false) && wxString(table).IsSameAs(campo.tabOriginale, false))
            return wxString::FromUTF8(campo.utente);
    return wxString();
}

wxString ValueText(db::Statement& st, int col, const ColumnDef* def)
{
    if (st.IsNull(col))
        return "non indicato";
    if (def && def->type == db::ColumnType::YesNo)
        return st.GetInt(col) != 0 ? wxString::FromUTF8("sì") : wxString("no");
    return wxString::FromUTF8(std::string(st.GetText(col)));
}

// The rows that share their visit with a row of a lower key.
bool ReadRepeats(db::CSession& session, const UniqueLater& u, std::vector<Repeat>& repeats)
{
    const std::string table = u.table, column = u.column, key = u.key;
    const std::string select =
        "SELECT kept.Kept, Interventi.IDImpianto, Interventi.NumeroDocumento, Interventi.DataIntervento, "
        "Impianti.RagSocTit, Impianti.CognomeTit, Impianti.NomeTit, Impianti.TipoIndTit, Impianti.IndirizzoTit, "
        "Impianti.NumCivTit, Impianti.ComuneTit, " +
        table + ".* FROM ((" + table + " INNER JOIN (SELECT " + column + ", MIN(" + key + ") AS Kept FROM " + table +
        " WHERE " + column + " IS NOT NULL GROUP BY " + column + " HAVING COUNT(*) > 1) kept ON " + table + "." +
        column + " = kept." + column + ") LEFT JOIN Interventi ON Interventi.IDIntervento = " + table + "." + column +
        ") LEFT JOIN Impianti ON Impianti.IDImpianto = Interventi.IDImpianto WHERE " + table + "." + key +
        " > kept.Kept ORDER BY " + table + "." + column + ", " + table + "." + key;
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    std::unique_ptr<db::Statement> st;
    if (!connection || FAILED(connection->Prepare(select, st)) || FAILED(st->Execute()))
        return false;
    const TableDef* def = FindTable(MainSchema(), u.table);
    // Each column's heading in the file and its definition, the same for every row.
    std::vector<wxString> headings;
    std::vector<const ColumnDef*> defs;
    int keyColumn = -1;
    for (int col = RowStart; col < st->ColumnCount(); ++col) {
        const std::string name = st->Column(col).name;
        const wxString schemaName = SchemaName(def, name);
        if (schemaName.IsSameAs(key, false))
            keyColumn = col;
        const wxString shown = ShownName(u.table, schemaName);
        headings.push_back("    " + (shown.empty() ? schemaName : shown + " [" + schemaName + "]") + ": ");
        defs.push_back(def ? def->Column(name) : nullptr);
    }
    if (keyColumn < 0)
        return false;
    HRESULT hr;
    while ((hr = st->MoveNext()) == S_OK) {
        Repeat r;
        r.visit = VisitText(*st);
        r.key = static_cast<long>(st->GetInt(keyColumn));
        wxString values;
        for (int col = RowStart; col < st->ColumnCount(); ++col)
            values += headings[col - RowStart] + ValueText(*st, col, defs[col - RowStart]) + "\n";
        r.text = wxString::Format(wxString::FromUTF8("Riga %ld tolta (tenuta la riga %ld, quella che la scheda "
                                                     "dell'intervento mostra):\n"),
                                  r.key, static_cast<long>(st->GetInt(Kept))) +
                 values;
        repeats.push_back(std::move(r));
    }
    return SUCCEEDED(hr);
}

std::string Native(const wxString& path)
{
    return std::string(path.utf8_str().data());
}

// The whole file as it is; false when it exists and cannot be read.
bool ReadWhole(const wxString& path, std::string& out, bool& existed)
{
    existed = wxFileName::FileExists(path);
    out.clear();
    if (!existed)
        return true;
    wxLogNull quiet;
    wxFFile in(path, "rb");
    if (!in.IsOpened())
        return false;
    const wxFileOffset length = in.Length();
    if (length < 0)
        return false;
    out.resize(static_cast<std::size_t>(length));
    return in.Read(out.data(), out.size()) == out.size();
}

// The removed rows added at the end of the file, which reaches the disk whole before the
// removal commits. `previous` gets what the file held, to be put back if the commit fails.
bool KeepRemovedRows(const RemovedRepeats& removed, const std::vector<Repeat>& repeats, std::string& previous,
                     bool& existed)
{
    if (removed.folder.empty() || (!wxFileName::DirExists(removed.folder) &&
                                   !wxFileName::Mkdir(removed.folder, 0700, wxPATH_MKDIR_FULL)))
        return false;
    const wxString path = RemovedRepeatsFile(removed.folder);
    if (!ReadWhole(path, previous, existed))
        return false;
    wxString text = wxString::FromUTF8("Documentazione tecnica registrata più volte per lo stesso intervento, tolta "
                                       "all'apertura del ") +
                    wxDateTime::Now().Format("%d/%m/%Y alle %H:%M") + ".\n";
    if (!removed.database.empty())
        text += "Archivio dati: " + removed.database + "\n";
    text += wxString::FromUTF8("Per ogni intervento è stata tenuta la documentazione che la scheda dell'intervento "
                               "mostra; qui sotto le copie tolte, con tutti i loro valori.\n");
    wxString visit;
    for (const Repeat& r : repeats) {
        if (r.visit != visit) {
            visit = r.visit;
            text += "\n" + visit.Left(1).Upper() + visit.Mid(1) + "\n";
        }
        text += "  " + r.text;
    }
    const wxString separated = wxString(previous.empty() ? "" : "\n") + text;
    const wxScopedCharBuffer added = separated.utf8_str();
    CDurableFile file(path);
    if (!file.IsOpen() || !file.Write(previous.data(), previous.size()) || !file.Write(added.data(), added.length()) ||
        !file.Commit()) {
        wxLogDebug("removed documentation rows not kept in %s: %s", path, file.GetError());
        return false;
    }
    return true;
}

// The file as it was before a removal that did not commit.
void PutBack(const wxString& folder, const std::string& previous, bool existed)
{
    const wxString path = RemovedRepeatsFile(folder);
    if (existed)
        DurableWriteFile(path, previous.data(), previous.size());
    else if (::unlink(Native(path).c_str()) == 0)
        SyncFolderOf(path);
}

// On PostgreSQL, whether the table is held only by the server's own upkeep: every other
// session that holds or waits for a lock on it holds SHARE UPDATE EXCLUSIVE there, which a
// vacuum or an analyze takes for as long as it works (its autovacuum comes on its own after
// rows were removed), beside the whole table while it cuts the file's empty end, and which
// no workstation reading or writing rows takes.
bool OnlyUpkeepHolds(db::CSession& session, const char* table)
{
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    std::unique_ptr<db::Statement> st;
    return connection &&
           SUCCEEDED(connection->Prepare(
               "WITH held AS (SELECT pid, mode, granted FROM pg_catalog.pg_locks WHERE locktype = 'relation' "
               "AND database = (SELECT oid FROM pg_catalog.pg_database WHERE datname = "
               "pg_catalog.current_database()) AND relation = pg_catalog.to_regclass(?) "
               "AND pid IS DISTINCT FROM pg_catalog.pg_backend_pid()) "
               "SELECT COUNT(*), COUNT(*) FILTER (WHERE NOT EXISTS (SELECT 1 FROM held upkeep WHERE upkeep.pid = "
               "held.pid AND upkeep.mode = 'ShareUpdateExclusiveLock' AND upkeep.granted)) FROM held",
               st)) &&
           SUCCEEDED(st->BindText(1, table)) && SUCCEEDED(st->Execute()) && st->MoveNext() == S_OK &&
           st->GetInt(0) > 0 && st->GetInt(1) == 0;
}

// The table taken from the server's upkeep: the server stops an autovacuum for a session that
// has waited deadlock_timeout for what it holds. The wait is bounded a little beyond that, for
// a vacuum the server does not stop (one run by hand, or against wraparound), and for a
// workstation that came in since OnlyUpkeepHolds looked.
bool TakeFromUpkeep(db::CSession& session, const char* table)
{
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    std::unique_ptr<db::Statement> st;
    if (!connection ||
        FAILED(connection->Prepare(
            "SELECT CAST(setting AS INTEGER) FROM pg_catalog.pg_settings WHERE name = 'deadlock_timeout'", st)) ||
        FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return false;
    const long long bound = st->GetInt(0) + 2000;
    st.reset();
    if (FAILED(session.StartTransaction()))
        return false;
    if (SUCCEEDED(connection->Execute("SET LOCAL lock_timeout = " + std::to_string(bound))) &&
        SUCCEEDED(connection->Execute(std::string("LOCK TABLE ") + table + " IN ACCESS EXCLUSIVE MODE")))
        return true;
    session.Abort();
    return false;
}

// The write lock taken, or given up at once when another workstation holds it: the start
// does not wait for work that may take minutes, and the next one tries again.
bool StartWithoutWaiting(db::CSession& session, const char* table)
{
    if (session.GetEngine() == db::Engine::SQLite) {
        db::SetOwnLockWaitMs(session, 1);
        const HRESULT hr = session.StartTransaction();
        db::SetOwnLockWaitMs(session, 0);
        return SUCCEEDED(hr);
    }
    if (FAILED(session.StartTransaction()))
        return false;
    // A server takes the table whole or not at all: an index is dropped and made under this
    // lock, which no one else's open sheet may hold a part of.
    if (SUCCEEDED(db::LockTableNoWait(session, table)))
        return true;
    session.Abort();
    return session.GetEngine() == db::Engine::PostgreSQL && OnlyUpkeepHolds(session, table) &&
           TakeFromUpkeep(session, table);
}

bool MakeUnique(db::CSession& session, const UniqueLater& u, RemovedRepeats& removed)
{
    const std::wstring name = db::FromUtf8(u.table);
    std::vector<db::SchemaColumn> columns;
    std::vector<db::SchemaIndex> present;
    if (FAILED(session.GetColumns(name.c_str(), columns)) || columns.empty() ||
        FAILED(session.GetIndexes(name.c_str(), present)))
        return true; // no such table here
    const db::SchemaIndex* plain = nullptr;
    for (const db::SchemaIndex& p : present)
        if (wxString(p.name).IsSameAs(u.index, false)) {
            if (p.unique)
                return true;
            plain = &p;
        }
    const TableDef* def = FindTable(MainSchema(), u.table);
    if (!def || session.IsTransactionActive() || !StartWithoutWaiting(session, u.table))
        return false;
    TableDef index{def->name, {}, {}};
    for (const IndexDef& i : def->indexes)
        if (wxString(i.name).IsSameAs(u.index, false))
            index.indexes.push_back(i);
    const std::string drop = std::string("DROP INDEX ") + u.index +
                             (session.GetEngine() == db::Engine::MariaDB ? std::string(" ON ") + u.table : "");
    std::vector<Repeat> repeats;
    bool ok = ReadRepeats(session, u, repeats);
    if (ok && !repeats.empty()) {
        std::unique_ptr<db::Statement> remove;
        ok = SUCCEEDED(session.GetConnection()->Prepare(std::string("DELETE FROM ") + u.table + " WHERE " + u.key +
                                                            " = ?",
                                                        remove));
        for (const Repeat& r : repeats)
            ok = ok && SUCCEEDED(remove->BindInt(1, r.key)) && SUCCEEDED(remove->Execute());
    }
    ok = ok && (!plain || SUCCEEDED(session.Execute(db::FromUtf8(drop).c_str())));
    for (const std::string& sql : CreateIndexSql(index))
        ok = ok && SUCCEEDED(session.Execute(db::FromUtf8(sql).c_str()));
    std::string previous;
    bool existed = false;
    const bool kept = ok && (repeats.empty() || KeepRemovedRows(removed, repeats, previous, existed));
    if (kept && SUCCEEDED(session.Commit())) {
        if (!repeats.empty())
            removed.file = RemovedRepeatsFile(removed.folder);
        for (const Repeat& r : repeats)
            if (removed.visits.empty() || removed.visits.back() != r.visit)
                removed.visits.push_back(r.visit);
        return true;
    }
    if (kept && !repeats.empty())
        PutBack(removed.folder, previous, existed);
    if (session.IsTransactionActive())
        session.Abort();
    return false;
}

} // namespace

wxString RemovedRepeatsFile(const wxString& folder)
{
    return wxFileName(folder, "Documentazione tecnica tolta.txt").GetFullPath();
}

wxString RemovedRepeatsMessage(const RemovedRepeats& removed)
{
    if (removed.visits.empty())
        return wxString();
    // A long list is cut: the file names every visit.
    constexpr std::size_t kShown = 10;
    wxString list;
    for (std::size_t i = 0; i < removed.visits.size() && i < kShown; ++i)
        list += "- " + removed.visits[i] + "\n";
    if (removed.visits.size() > kShown)
        list += wxString::Format("e altri %zu interventi.\n", removed.visits.size() - kShown);
    return wxString::FromUTF8("Alcuni interventi avevano la documentazione tecnica registrata più volte: per ciascuno "
                              "è stata tenuta quella che la scheda dell'intervento mostra, le copie in più sono state "
                              "tolte.\n\n") +
           list + wxString::FromUTF8("\nI dati tolti sono conservati nel file:\n") + removed.file;
}

bool MakeIndexesUnique(db::CSession& session, RemovedRepeats& removed)
{
    bool ok = true;
    for (const UniqueLater& u : kUniqueLater)
        ok = MakeUnique(session, u, removed) && ok;
    return ok;
}

bool UniqueOnOpening(std::string_view index)
{
    for (const UniqueLater& u : kUniqueLater)
        if (wxString::FromUTF8(index.data(), index.size()).IsSameAs(u.index, false))
            return true;
    return false;
}

namespace {

// The plants list's first order (the owner's name) and the spare-parts list's (the code), the
// key after the text; each carries its column, so that the list's keys are read from the index
// alone, and the plants' the kind the list selects on.
constexpr db::TextOrderIndex kTextOrderIndexes[] = {
    {"Impianti_NomeTit_Testo", "Impianti", nullptr, {"NomeTit", nullptr}, "IDImpianto, TipoImp", "NomeTit", false, false},
    {"Articoli_Codice_Testo", "Articoli", nullptr, {"Codice", nullptr}, "IDArticolo", "Codice", false, false},
};

} // namespace

bool CreateExpressionIndexes(db::CSession& session, const std::vector<TableDef>& tables)
{
    std::vector<db::TextOrderIndex> present;
    for (const db::TextOrderIndex& index : kTextOrderIndexes)
        if (FindTable(tables, index.table))
            present.push_back(index);
    return db::CreateTextOrderIndexes(session, present);
}

bool CreateMissingIndexes(db::CSession& session, RemovedRepeats& removed)
{
    CreateExpressionIndexes(session, MainSchema());
    if (MakeIndexesUnique(session, removed))
        return db::CreateMissingIndexes(session, MainSchema());
    // Left for the next opening, as the index it would have made unique.
    std::vector<TableDef> rest = MainSchema();
    for (TableDef& table : rest)
        std::erase_if(table.indexes, [](const IndexDef& index) { return UniqueOnOpening(index.name); });
    db::CreateMissingIndexes(session, rest);
    return false;
}

} // namespace schema
