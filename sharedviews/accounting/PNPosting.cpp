#include "accounting/PNPosting.h"

#include "db/RowImage.h"
#include "db/WorkKeeping.h"

#include "data/NextNumeroPN.h"
#include "data/PNSet.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include "db/Dialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace pn {

namespace {

using shvw::ExecuteBound;

// The register table a kind keeps its running balances in; a null table for a kind that keeps
// none (the VAT register, an unknown kind).
struct Register {
    const char* table;
    const char* key;
};

Register RegisterOfKind(int kind)
{
    switch (kind) {
    case ANA_CLIENTI: return {"Clienti", "IDCliente"};
    case ANA_FORNITORI: return {"Fornitori", "IDFornitore"};
    case ANA_DIPENDENTI: return {"Dipendenti", "IDDipendente"};
    case ANA_AUTOMEZZI: return {"Automezzi", "IDAutomezzo"};
    case ANA_CANTIERI: return {"Cantieri", "IDCantiere"};
    default: return {nullptr, nullptr};
    }
}

// The Tipo of an account: false (the line is skipped) without a row or with a negative one; a
// null Tipo counts as 0.
HRESULT ReadTipo(db::CSession& session, LONG idConto, bool& found, LONG& tipo)
{
    std::unique_ptr<db::Statement> st;
    const HRESULT hr = ExecuteBound(session, "SELECT Tipo FROM Conti WHERE IDConto = ?", {idConto}, st);
    if (FAILED(hr))
        return hr;
    found = st->MoveNext() == S_OK;
    tipo = found && !st->IsNull(0) ? static_cast<LONG>(st->GetInt(0)) : 0;
    if (tipo < 0)
        found = false;
    return S_OK;
}

// The balance of one register record over every chart account of the company with that Tipo.
HRESULT RegisterBalance(db::CSession& session, LONG idDitta, LONG tipo, LONG idAna, COleCurrency& dare,
                        COleCurrency& avere)
{
    std::vector<LONG> accounts;
    if (!shvw::ReadIds(session, L"SELECT IDConto FROM Conti WHERE IDDitta = ? AND Tipo = ? AND Type = 0",
                       {idDitta, tipo}, accounts))
        return session.Failed(E_FAIL);
    for (LONG account : accounts)
        if (const HRESULT hr = GetCurAna(session, account, idAna, dare, avere); FAILED(hr))
            return hr;
    return S_OK;
}

// A register record a line names: the Tipo of the line's account (the kind in its high word)
// and the record.
struct Named {
    LONG tipo = 0;
    LONG ana = 0;
    int Kind() const { return static_cast<int>(tipo / 65536); }
    bool operator==(const Named&) const = default;
};

// The records the lines name, in line order: a line without account or record, on an account
// that cannot be read, or of a kind that keeps no balances names none.
HRESULT NamedBy(db::CSession& session, const std::vector<Line>& lines, std::vector<Named>& named)
{
    for (const Line& line : lines) {
        if (line.conto <= 0 || line.ana <= 0)
            continue;
        bool found = false;
        LONG tipo = 0;
        if (const HRESULT hr = ReadTipo(session, line.conto, found, tipo); FAILED(hr))
            return hr;
        if (found && tipo > 0 && RegisterOfKind(static_cast<int>(tipo / 65536)).table)
            named.push_back({tipo, line.ana});
    }
    return S_OK;
}

// On a server, the rows of the records locked for the rest of the transaction, in one order
// (kind, then record) whatever the lines' order, so that two postings wait for each other in
// turn: a balance summed before another workstation's lines are committed would overwrite
// theirs. An SQLite writer already holds the whole file.
HRESULT LockRegisterRows(db::CSession& session, const std::set<std::pair<int, LONG>>& rows)
{
    for (auto first = rows.begin(); first != rows.end();) {
        const int kind = first->first;
        std::vector<std::int64_t> records;
        for (; first != rows.end() && first->first == kind; ++first)
            if (first->second > 0)
                records.push_back(first->second);
        const Register reg = RegisterOfKind(kind);
        if (!reg.table)
            continue;
        if (const HRESULT hr = db::HoldRecords(session, {{reg.table, reg.key}}, records); FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT LockRegisterRows(db::CSession& session, const std::vector<Named>& named)
{
    std::set<std::pair<int, LONG>> rows;
    for (const Named& n : named)
        rows.insert({n.Kind(), n.ana});
    return LockRegisterRows(session, rows);
}

// On a server the entry's row locked for the rest of the transaction, so that two workstations
// that write one entry (edit, delete, post) do so one after the other; a SQLite transaction already
// holds the whole file.
HRESULT LockEntry(db::CSession& session, LONG idPrimaNota)
{
    const HRESULT hr = db::HoldRow(session, "PrimaNota", "IDPrimaNota", idPrimaNota);
    return FAILED(hr) ? hr : S_OK;
}

bool SameStatus(DBSTATUS a, DBSTATUS b)
{
    return (a == DBSTATUS_S_OK) == (b == DBSTATUS_S_OK);
}

template <class T>
bool SameValue(const T& a, DBSTATUS sa, const T& b, DBSTATUS sb)
{
    return SameStatus(sa, sb) && (sa != DBSTATUS_S_OK || a == b);
}

template <std::size_t N>
bool SameText(const wchar_t (&a)[N], DBSTATUS sa, const wchar_t (&b)[N], DBSTATUS sb)
{
    return SameStatus(sa, sb) && (sa != DBSTATUS_S_OK || std::wcsncmp(a, b, N) == 0);
}

// Every column the dialog shows or the entry is stored with.
bool SameEntry(const MOVIMENTI::CPNSet& a, const MOVIMENTI::CPNSet& b)
{
    return SameValue(a.m_Data, a.m_DataStatus, b.m_Data, b.m_DataStatus) &&
           SameText(a.m_Descrizione, a.m_DescrizioneStatus, b.m_Descrizione, b.m_DescrizioneStatus) &&
           SameValue(a.m_IDDitta, a.m_IDDittaStatus, b.m_IDDitta, b.m_IDDittaStatus) &&
           SameValue(a.m_IDFattura, a.m_IDFatturaStatus, b.m_IDFattura, b.m_IDFatturaStatus) &&
           SameValue(a.m_IDRegIva, a.m_IDRegIvaStatus, b.m_IDRegIva, b.m_IDRegIvaStatus) &&
           SameText(a.m_Notes, a.m_NotesStatus, b.m_Notes, b.m_NotesStatus) &&
           SameValue(a.m_Numerazione, a.m_NumerazioneStatus, b.m_Numerazione, b.m_NumerazioneStatus) &&
           SameText(a.m_Numero, a.m_NumeroStatus, b.m_Numero, b.m_NumeroStatus) &&
           SameValue(a.m_NumProt, a.m_NumProtStatus, b.m_NumProt, b.m_NumProtStatus);
}

bool SameLine(const Line& a, const Line& b)
{
    return a.id == b.id && a.conto == b.conto && a.dare == b.dare && a.arrotondamento == b.arrotondamento &&
           a.ana == b.ana && CURRENCY(a.importo).int64 == CURRENCY(b.importo).int64;
}

bool SameLines(const std::vector<Line>& a, const std::vector<Line>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameLine);
}

} // namespace

HRESULT LockRegisters(db::CSession& session, const std::vector<std::pair<int, LONG>>& records,
                      const std::vector<Line>& lines)
{
    if (db::TransactionHoldsAll(session))
        return S_OK;
    std::vector<Named> named;
    const HRESULT hr = NamedBy(session, lines, named);
    if (FAILED(hr))
        return hr;
    std::set<std::pair<int, LONG>> rows(records.begin(), records.end());
    for (const Named& n : named)
        rows.insert({n.Kind(), n.ana});
    return LockRegisterRows(session, rows);
}

HRESULT GiveNumbers(db::CSession& session, MOVIMENTI::CPNSet& entry, bool numero, bool protocol)
{
    numero = numero && entry.m_NumeroStatus != DBSTATUS_S_OK;
    protocol = protocol && entry.m_NumProtStatus != DBSTATUS_S_OK;
    if (!numero && !protocol)
        return S_OK;
    const LONG ditta = entry.m_IDDittaStatus == DBSTATUS_S_OK ? entry.m_IDDitta : 0;
    const int year = (entry.m_DataStatus == DBSTATUS_S_OK ? COleDateTime(entry.m_Data) : COleDateTime::GetCurrentTime())
                         .GetYear();
    const LONG self = entry.m_IDPrimaNotaStatus == DBSTATUS_S_OK ? entry.m_IDPrimaNota : 0;
    // The series' lock before the register's, as every numbering takes them.
    if (numero) {
        const short series = entry.m_NumerazioneStatus == DBSTATUS_S_OK ? entry.m_Numerazione : short(0);
        if (const HRESULT hr = LockNumeroPN(session, ditta, year, series); FAILED(hr))
            return hr;
        const wxString next = NextNumeroPN(session, ditta, year, series, self);
        if (next.empty())
            return session.Failed(E_FAIL);
        wcsncpy(entry.m_Numero, next.wc_str(), std::size(entry.m_Numero) - 1);
        entry.m_Numero[std::size(entry.m_Numero) - 1] = L'\0';
        entry.m_NumeroStatus = DBSTATUS_S_OK;
    }
    if (protocol) {
        const LONG registro = entry.m_IDRegIvaStatus == DBSTATUS_S_OK ? entry.m_IDRegIva : 0;
        if (const HRESULT hr = LockNumProtPN(session, ditta, year, registro); FAILED(hr))
            return hr;
        const LONG next = NextNumProtPN(session, ditta, year, registro, self);
        if (next <= 0)
            return session.Failed(E_FAIL);
        entry.m_NumProt = next;
        entry.m_NumProtStatus = DBSTATUS_S_OK;
        // Recorded with its register, so that the register's next protocol follows this one.
        entry.m_IDRegIva = registro;
        entry.m_IDRegIvaStatus = DBSTATUS_S_OK;
    }
    return S_OK;
}

HRESULT InsertEntry(db::CSession& session, const MOVIMENTI::CPNSet& values, bool numero, bool protocol,
                    MOVIMENTI::CPNSet& record)
{
    record.m_IDPrimaNotaParam = 0; // an empty rowset to insert into
    HRESULT hr = record.OpenRowset(session);
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    record = values;
    record.m_IDPrimaNotaStatus = DBSTATUS_S_ISNULL; // not stored yet: it counts in its own numbering
    hr = GiveNumbers(session, record, numero, protocol);
    if (FAILED(hr))
        return hr;
    hr = record.Insert(1);
    if (hr == S_OK)
        hr = record.GetData(0);
    return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
}

HRESULT InsertNewEntry(db::CSession& session, LONG idDitta, const COleDateTime& data, MOVIMENTI::CPNSet& record)
{
    auto values = std::make_unique<MOVIMENTI::CPNSet>(); // notes: a large record
    values->m_IDDitta = idDitta;
    values->m_Numerazione = 0;
    values->m_Data = data;
    values->m_IDDittaStatus = values->m_NumerazioneStatus = values->m_DataStatus = DBSTATUS_S_OK;
    values->m_DescrizioneStatus = values->m_IDFatturaStatus = values->m_IDRegIvaStatus = values->m_NotesStatus =
        values->m_NumeroStatus = values->m_NumProtStatus = DBSTATUS_S_ISNULL;
    return InsertEntry(session, *values, true, true, record);
}

HRESULT CheckEntryUnchanged(db::CSession& session, const MOVIMENTI::CPNSet& read, const std::vector<Line>& lines,
                            MOVIMENTI::CPNSet& record)
{
    const LONG id = read.m_IDPrimaNota;
    if (const HRESULT hr = LockEntry(session, id); FAILED(hr))
        return hr;
    record.m_IDPrimaNotaParam = id;
    HRESULT hr = record.OpenRowset(session);
    if (hr == S_OK)
        hr = record.MoveFirst();
    if (FAILED(hr))
        return hr;
    if (hr != S_OK)
        return DB_E_DELETEDROW;
    if (!SameEntry(record, read))
        return S_FALSE;
    std::vector<Line> stored;
    if (!ReadEntryLines(session, id, stored))
        return session.Failed(E_FAIL);
    return SameLines(stored, lines) ? S_OK : S_FALSE;
}

HRESULT WriteEntryLines(db::CSession& session, LONG idPrimaNota, const std::vector<Line>& stored,
                        std::vector<Line>& lines)
{
    const auto find = [](const std::vector<Line>& in, LONG id) {
        return std::find_if(in.begin(), in.end(), [id](const Line& line) { return line.id == id; });
    };
    for (const Line& old : stored)
        if (find(lines, old.id) == lines.end())
            if (const HRESULT hr = DeleteLine(session, old.id); FAILED(hr))
                return hr;
    for (Line& line : lines) {
        HRESULT hr = S_OK;
        if (line.id == 0) {
            hr = InsertLine(session, idPrimaNota, line);
        } else {
            const auto old = find(stored, line.id);
            if (old == stored.end() || !SameLine(*old, line))
                hr = UpdateLine(session, line);
        }
        if (hr != S_OK)
            return FAILED(hr) ? hr : E_FAIL;
    }
    return S_OK;
}

HRESULT SaveEntry(db::CSession& session, LONG idDitta, const EntryToSave& save, std::vector<Line>& lines,
                  MOVIMENTI::CPNSet& entry, std::vector<int>& kinds)
{
    // The records' rows before the entry's row and before its numbers, as every posting takes them.
    std::vector<Line> named(lines);
    named.insert(named.end(), save.stored.begin(), save.stored.end());
    HRESULT hr = LockRegisters(session, {}, named);
    if (FAILED(hr))
        return hr;
    // The accounts the lines name, looked for: one another workstation deleted while the dialog
    // was open refuses the entry. Not locked: the chart's totals are rewritten from the postings'
    // notices before the commit, which a shared lock here would keep waiting.
    std::set<LONG> accounts;
    for (const Line& line : lines)
        if (line.conto > 0)
            accounts.insert(line.conto);
    for (const LONG account : accounts) {
        hr = db::RowExists(session, "Conti", "IDConto", account, db::RowLock::None);
        if (hr != S_OK)
            return FAILED(hr) ? hr : kAccountDeleted;
    }
    if (!save.read) {
        hr = InsertEntry(session, *save.values, save.numero, save.protocol, entry);
    } else {
        hr = CheckEntryUnchanged(session, *save.read, save.stored, entry);
        if (hr != S_OK)
            return hr;
        entry = *save.values;
        entry.m_IDPrimaNota = save.read->m_IDPrimaNota;
        entry.m_IDPrimaNotaStatus = DBSTATUS_S_OK;
        hr = GiveNumbers(session, entry, save.numero, save.protocol);
        if (SUCCEEDED(hr))
            hr = entry.SetData(1);
    }
    if (FAILED(hr))
        return hr;
    const LONG key = entry.m_IDPrimaNota;
    hr = WriteEntryLines(session, key, save.stored, lines);
    if (SUCCEEDED(hr))
        hr = save.read ? UpdateSummary(session, key, save.rifFatt, save.totals)
                       : InsertSummary(session, key, save.rifFatt, save.totals);
    // A record only the stored lines named loses them too.
    if (SUCCEEDED(hr))
        hr = UpdateAna(session, idDitta, key, kinds, save.stored);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT GetCurAna(db::CSession& session, LONG idConto, LONG idAna, COleCurrency& dare, COleCurrency& avere)
{
    // The plain lines in integer ten-thousandths by side, so that no total drifts on an engine
    // that keeps amounts as floating point.
    std::unique_ptr<db::Statement> st;
    HRESULT hr = ExecuteBound(session,
                              "SELECT CASE WHEN DarAve <> 0 THEN 1 ELSE 0 END, " +
                                  db::ExactSumSql(session.GetEngine(), "Importo") +
                                  " FROM SottoPrimaNota WHERE IDConto = ? AND IDAna = ? AND DarAve IS NOT NULL AND "
                                  "Arrotondamento = 0 GROUP BY CASE WHEN DarAve <> 0 THEN 1 ELSE 0 END",
                              {idConto, idAna}, st);
    if (FAILED(hr))
        return hr;
    while (st->MoveNext() == S_OK)
        if (!st->IsNull(1))
            (st->GetInt(0) ? dare : avere) += COleCurrency::FromScaled(st->GetInt(1));
    // Each rounding line with its amount rounded to the cent.
    hr = ExecuteBound(session,
                      "SELECT DarAve, Importo FROM SottoPrimaNota WHERE IDConto = ? AND IDAna = ? AND Arrotondamento <> 0",
                      {idConto, idAna}, st);
    if (FAILED(hr))
        return hr;
    while (st->MoveNext() == S_OK) {
        if (st->IsNull(1))
            continue;
        const bool debit = !st->IsNull(0) && st->GetInt(0) != 0;
        (debit ? dare : avere) += RoundCurrency(COleCurrency::FromScaled(st->GetCurrency(1)));
    }
    return S_OK;
}

HRESULT UpdateAna(db::CSession& session, LONG idDitta, LONG idPrimaNota, std::vector<int>& kinds,
                  const std::vector<Line>& former)
{
    std::vector<Line> lines;
    if (!ReadEntryLines(session, idPrimaNota, lines))
        return session.Failed(E_FAIL);
    std::vector<Named> named, gone;
    HRESULT hr = NamedBy(session, lines, named);
    if (SUCCEEDED(hr))
        hr = NamedBy(session, former, gone);
    if (FAILED(hr))
        return hr;
    // A record only the former lines named loses them: once.
    for (const Named& n : gone)
        if (std::find(named.begin(), named.end(), n) == named.end())
            named.push_back(n);
    if (FAILED(hr = LockRegisterRows(session, named)))
        return hr;
    for (const Named& n : named) {
        const Register reg = RegisterOfKind(n.Kind());
        COleCurrency dare(0, 0), avere(0, 0);
        hr = RegisterBalance(session, idDitta, n.tipo, n.ana, dare, avere);
        if (SUCCEEDED(hr))
            hr = ExecuteBound(session,
                              std::string("UPDATE ") + reg.table + " SET Dare = ?, Avere = ?, Saldo = ? WHERE " +
                                  reg.key + " = ?",
                              {dare, avere, dare - avere, n.ana});
        if (FAILED(hr))
            return hr;
        kinds.push_back(n.Kind());
    }
    return S_OK;
}

Totals PlainTotals(const std::vector<Line>& lines)
{
    Totals totals{COleCurrency(0, 0), COleCurrency(0, 0)};
    for (const Line& line : lines)
        (line.dare ? totals.dare : totals.avere) += line.importo;
    return totals;
}

wxString InvoiceReference(db::CSession& session, LONG idFattura)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, L"SELECT Numero, Data, Descrizione FROM Fatture WHERE IDFattura = ?",
                        {idFattura}) != S_OK ||
        query.MoveFirst() != S_OK)
        return wxString();
    std::wstring numero, descrizione;
    DBTIMESTAMP data{};
    query.GetValue(1, numero);
    const bool dated = query.GetValue(2, data) == DBSTATUS_S_OK;
    query.GetValue(3, descrizione);
    return wxString::Format(L"N.%s del %s - %s", numero, dated ? FormatDate(TimeStampToOleDate(data)) : wxString(),
                            descrizione);
}

HRESULT InsertSummary(db::CSession& session, LONG idPrimaNota, const wxString& rifFatt, const Totals& totals)
{
    return ExecuteBound(session, "INSERT INTO AppPN (IDPN, RifFatt, Dare, Avere, Saldo) VALUES (?, ?, ?, ?, ?)",
                        {idPrimaNota, rifFatt.ToStdWstring(), totals.dare, totals.avere, totals.dare - totals.avere});
}

HRESULT UpdateSummary(db::CSession& session, LONG idPrimaNota, const wxString& rifFatt, const Totals& totals)
{
    return ExecuteBound(session, "UPDATE AppPN SET RifFatt = ?, Dare = ?, Avere = ?, Saldo = ? WHERE IDPN = ?",
                        {rifFatt.ToStdWstring(), totals.dare, totals.avere, totals.dare - totals.avere, idPrimaNota});
}

HRESULT WriteSummary(db::CSession& session, LONG idPrimaNota, const wxString& rifFatt, const Totals& totals)
{
    std::unique_ptr<db::Statement> st;
    const HRESULT hr = ExecuteBound(session, "SELECT IDPN FROM AppPN WHERE IDPN = ?", {idPrimaNota}, st);
    if (FAILED(hr))
        return hr;
    return st->MoveNext() == S_OK ? UpdateSummary(session, idPrimaNota, rifFatt, totals)
                                  : InsertSummary(session, idPrimaNota, rifFatt, totals);
}

HRESULT InsertMissingSummary(db::CSession& session, LONG idPrimaNota, const wxString& rifFatt, const Totals& totals)
{
    std::unique_ptr<db::Statement> st;
    HRESULT hr = ExecuteBound(session, "SELECT IDPN FROM AppPN WHERE IDPN = ?", {idPrimaNota}, st);
    if (FAILED(hr))
        return hr;
    if (st->MoveNext() == S_OK)
        return S_FALSE;
    hr = InsertSummary(session, idPrimaNota, rifFatt, totals);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT DeleteEntry(db::CSession& session, LONG idDitta, LONG idPrimaNota, std::vector<int>& kinds)
{
    // The records' rows before the entry's, as every posting takes them; a line another
    // workstation adds meanwhile is locked when the balances are recomputed.
    std::vector<Line> lines;
    HRESULT hr = ReadEntryLines(session, idPrimaNota, lines) ? S_OK : session.Failed(E_FAIL);
    if (SUCCEEDED(hr))
        hr = LockRegisters(session, {}, lines);
    if (SUCCEEDED(hr))
        hr = LockEntry(session, idPrimaNota);
    if (SUCCEEDED(hr))
        hr = ExecuteBound(session, "UPDATE SottoPrimaNota SET Importo = ? WHERE IDPrimaNota = ?",
                          {COleCurrency(0, 0), idPrimaNota});
    if (SUCCEEDED(hr))
        hr = UpdateAna(session, idDitta, idPrimaNota, kinds);
    for (const char* sql : {"DELETE FROM SottoPrimaNota WHERE IDPrimaNota = ?",
                            "DELETE FROM PrimaNota WHERE IDPrimaNota = ?", "DELETE FROM AppPN WHERE IDPN = ?"})
        if (SUCCEEDED(hr))
            hr = ExecuteBound(session, sql, {idPrimaNota});
    return hr;
}

} // namespace pn
