#include "docpages/DocNumbering.h"

#include "data/NumBolleSet.h"
#include "data/NumFattSet.h"
#include "data/VerifyNumBolla.h"
#include "data/VerifyNumFattura.h"
#include "framework/BoundQuery.h"

#include "db/Dialect.h"
#include "db/NumberingLock.h"
#include "db/Savepoint.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include <cwchar>

namespace docpages {

namespace {

const wchar_t* Table(bool invoice)
{
    return invoice ? L"Fatture" : L"Bolle";
}

COleDateTime YearStart(int year)
{
    return COleDateTime(year, 1, 1, 0, 0, 0);
}

COleDateTime YearEnd(int year)
{
    return COleDateTime(year, 12, 31, 23, 59, 59);
}

// The highest whole number of the table's documents: the engine's one form for it, so that a
// number typed with letters neither stops the statement nor counts. The series is matched
// against the list of its causals, not looked up per document, and the company-and-date index
// carries the causal and the number: the year's documents are read from that index alone (a
// visit to each document's row took seconds over a large year).
std::wstring MaxCommand(db::Engine engine, bool invoice)
{
    const std::wstring table = Table(invoice);
    return L"SELECT " + db::FromUtf8(db::MaxWholeNumberSql(engine, db::ToUtf8(table + L".Numero"))) + L" FROM " +
           table + L" WHERE " + table + L".IDDitta = ? AND (" + table + L".Data BETWEEN ? AND ?) AND " + table +
           L".IDCausale IN (SELECT IDCausale FROM Causali WHERE Numerazione = ?)";
}

template <class Set>
wxString NextFrom(Set& set, db::CSession& session, bool invoice, LONG idDitta, int year, short numerazione)
{
    set.m_IDDittaParam = idDitta;
    set.m_DataInizioParam = YearStart(year);
    set.m_DataFineParam = YearEnd(year);
    set.m_NumerazioneParam = numerazione;
    const std::wstring command = MaxCommand(session.GetEngine(), invoice);
    if (set.OpenRowset(session, command.c_str()) != S_OK || set.MoveFirst() != S_OK)
        return wxString();
    if (set.m_TotStatus != DBSTATUS_S_OK)
        return L"1";
    return wxString::Format(L"%ld", static_cast<long>(set.m_Tot) + 1);
}

template <class Set>
NumberUse FindIn(Set& set, db::CSession& session, LONG idDitta, LONG idDoc, int year, short numerazione,
                 const wxString& numero)
{
    set.m_IDDittaParam = idDitta;
    set.m_IDDocumentoParam = idDoc;
    set.m_DataInizioParam = YearStart(year);
    set.m_DataFineParam = YearEnd(year);
    set.m_NumerazioneParam = numerazione;
    const std::wstring text = numero.Left(10).ToStdWstring();
    std::wcsncpy(set.m_NumeroParam, text.c_str(), 10);
    set.m_NumeroParam[10] = L'\0';
    if (set.OpenRowset(session) != S_OK)
        return NumberUse::Unknown;
    const HRESULT hr = set.MoveFirst();
    if (hr == S_OK)
        return NumberUse::Taken;
    return hr == DB_S_ENDOFROWSET ? NumberUse::Free : NumberUse::Unknown;
}

} // namespace

bool ReadNumerazione(db::CSession& session, LONG idCausale, short& numerazione)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, L"SELECT Numerazione FROM Causali WHERE IDCausale = ?", {idCausale}) != S_OK)
        return false;
    numerazione = 0;
    const HRESULT hr = query.MoveFirst();
    if (hr == S_OK)
        query.GetValue(1, numerazione);
    return SUCCEEDED(hr);
}

wxString NextDocNumber(db::CSession& session, bool invoice, LONG idDitta, int year, short numerazione)
{
    if (invoice) {
        MOVIMENTI::CNumFattSet set;
        return NextFrom(set, session, invoice, idDitta, year, numerazione);
    }
    MOVIMENTI::CNumBolleSet set;
    return NextFrom(set, session, invoice, idDitta, year, numerazione);
}

NumberUse FindDocNumber(db::CSession& session, bool invoice, LONG idDitta, LONG idDoc, int year, short numerazione,
                        const wxString& numero)
{
    if (invoice) {
        MOVIMENTI::CVerifyNumFattura set;
        return FindIn(set, session, idDitta, idDoc, year, numerazione, numero);
    }
    MOVIMENTI::CVerifyNumBolla set;
    return FindIn(set, session, idDitta, idDoc, year, numerazione, numero);
}

NumberConfirm ConfirmDocNumber(db::CSession& session, DocNumberToConfirm& doc)
{
    // Only the caller's transaction keeps the lock until the document is stored.
    if (!session.IsTransactionActive())
        return NumberConfirm::Failed;
    db::CSavepoint guard(session);
    short numerazione = 0;
    const int year = COleDateTime(doc.data).GetYear();
    if (FAILED(guard.Start()) || !ReadNumerazione(session, doc.idCausale, numerazione) ||
        FAILED(db::LockNumbering(session, db::ToUtf8(Table(doc.invoice)), doc.idDitta, numerazione, year)))
        return NumberConfirm::Failed; // the guard's end releases what it took
    NumberConfirm result = NumberConfirm::Kept;
    switch (FindDocNumber(session, doc.invoice, doc.idDitta, doc.idDoc, year, numerazione, doc.numero)) {
    case NumberUse::Free: break;
    case NumberUse::Unknown: return NumberConfirm::Failed;
    case NumberUse::Taken: {
        if (!doc.proposed) {
            guard.Rollback();
            return NumberConfirm::Taken;
        }
        const wxString next = NextDocNumber(session, doc.invoice, doc.idDitta, year, numerazione);
        if (next.empty())
            return NumberConfirm::Failed;
        doc.numero = next;
        result = NumberConfirm::Replaced;
        break;
    }
    }
    if (FAILED(guard.Release()))
        return NumberConfirm::Failed;
    return result;
}

} // namespace docpages
