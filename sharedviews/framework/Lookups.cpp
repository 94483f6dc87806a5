// The small lookups of the library: error report, uniqueness, fiscal code, article, unit,
// currency and fixed-asset value, rectangle test.
#include "Lookups.h"

#include "BoundQuery.h"
#include "data/ArticoliSet.h"
#include "data/CambiSet.h"
#include "data/ClientiSet.h"
#include "data/ComuniSet.h"
#include "data/FornitoriSet.h"
#include "data/MovCespSet.h"
#include "data/UnMisSet.h"
#include "data/VarArtSet.h"
#include "db/ErrorInfo.h"
#include "db/LockWait.h"
#include "db/Parking.h"
#include "utl/FiscalCode.h"
#include "win/msgbox.h"

#include <memory>

using shvw::Text;

namespace shvw {

// The texts below hold accented letters, so each literal goes through FromUTF8; a plain conversion
// would read its bytes in the current locale's encoding and could garble them.
wxString LockWaitMessage()
{
    return wxString::FromUTF8("Un'altra postazione sta usando gli stessi dati: l'operazione non è stata eseguita. "
                              "Riprovare tra qualche istante.");
}

wxString ConnectionLostMessage()
{
    return wxString::FromUTF8("Il server del database non era raggiungibile (il collegamento si è interrotto): "
                              "l'operazione non è stata completata. Il collegamento viene riaperto al prossimo "
                              "comando.");
}

wxString CommitUnknownMessage()
{
    return wxString::FromUTF8("Il collegamento con il server del database si è interrotto durante il salvataggio: "
                              "non è possibile sapere se il salvataggio è avvenuto. Prima di inserire di nuovo i "
                              "dati, riaprirli per controllare se sono già stati salvati.");
}

wxString OutdatedDatabaseMessage()
{
    return wxString::FromUTF8("Il database non è aggiornato alla versione del programma e non è stato possibile "
                              "aggiornarlo: l'operazione non è stata eseguita. Aprire il database con un utente che "
                              "abbia i permessi di modificarne le tabelle.");
}

wxString ChangedMeanwhileKeptMessage()
{
    return wxString::FromUTF8("Mentre la finestra era aperta, un'altra postazione ha modificato o eliminato dati che "
                              "questa finestra aveva già scritto o letto: l'operazione non è stata eseguita. I dati "
                              "inseriti non sono andati persi: quando la finestra salverà di nuovo (per esempio con "
                              "OK) verrà chiesto se salvarli al posto di quelli dell'altra postazione.");
}

wxString ChangedMeanwhileLostMessage()
{
    return wxString::FromUTF8("Mentre la finestra era aperta, un'altra postazione ha modificato o eliminato dati che "
                              "questa finestra aveva già scritto o letto: il lavoro non ancora salvato della finestra "
                              "non può essere salvato così com'era. Annullare e inserire di nuovo i dati.");
}

} // namespace shvw

// Shows one message box for a failed database call. Apart from a deleted row, the text comes from
// the last error records and not from hr, so call it right after the failure, before another
// database call replaces those records. Only S_OK is silent: other success codes, such as the one
// for no rows, would be reported too, which is why IsUnique returns early on them after MoveFirst.
void GetOleError(HRESULT hr)
{
    if (hr == S_OK)
        return;
    // A row another workstation deleted is said as such, whatever record an earlier call left.
    if (hr == DB_E_DELETEDROW) {
        AfxMessageBox(L"Il dato è stato eliminato in un'altra postazione!", MB_OK | MB_ICONERROR);
        return;
    }
    const db::ErrorRecords& records = db::GetLastErrorRecords();
    // Engine messages are shown as the engine gives them, but for the failures a user meets in
    // an office's daily work, which are told in the user's words: another workstation's lock,
    // the server out of reach, a database not brought up to date.
    wxString text;
    // The first match wins, so the order counts. The empty case has to come first, since the last
    // two branches call records.back(), which needs at least one record. The unknown commit stands
    // before the plain lost connection: if both tests match, the user gets the advice to check the
    // data before entering it again.
    if (records.empty())
        text = L"Errore OleDB sconosciuto!";
    else if (db::IsLockWaitFailure(records))
        text = shvw::LockWaitMessage();
    else if (db::IsCommitOutcomeUnknown(records))
        text = shvw::CommitUnknownMessage();
    else if (db::IsConnectionLost(records))
        text = shvw::ConnectionLostMessage();
    else if (db::IsMissingTable(records))
        text = shvw::OutdatedDatabaseMessage();
    else if (db::IsChangedMeanwhile(records))
        // The window's work set aside on the server while it waited for the user could not be taken
        // up again as it was: still kept until the window's next save asks about it, or lost.
        text = db::ChangeMeanwhileAwaitsAnswer() ? shvw::ChangedMeanwhileKeptMessage()
                                                 : shvw::ChangedMeanwhileLostMessage();
    else if (records.back().sqlState == "40000" && records.back().nativeError == 0)
        // A transaction the server undid whole, which the provider could not run again (its own record).
        text = wxString::FromUTF8("Il server ha annullato il lavoro non ancora salvato di questa finestra per "
                                  "sbloccare un'altra postazione, e non è stato possibile ripeterlo: annullare e "
                                  "inserire di nuovo i dati.");
    else
        text = wxString::FromUTF8(records.back().message);
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

int IsUnique(db::CSession* session, const wxString& sql)
{
    return IsUnique(session, sql, {});
}

// The query has to select the rows that would clash: a row found gives 0, no row gives 1. The
// answer 1 is also given without a session and after a failed query, so it does not prove that the
// check ran.
int IsUnique(db::CSession* session, const wxString& sql, const std::vector<SqlParam>& params)
{
    if (!session)
        return 1;
    shvw::CBoundQuery query;
    // The pointer from c_str() is valid as long as this local lives, so it still holds during
    // MoveFirst; a temporary string would be gone after the OpenBound line.
    const std::wstring text = sql.ToStdWstring();
    HRESULT hr = shvw::OpenBound(query, *session, text.c_str(), params);
    if (hr == S_OK) {
        hr = query.MoveFirst();
        if (hr == S_OK)
            return 0;
        // A success code other than S_OK means the query ran and found no row. Only real failures
        // go on to the message below.
        if (!FAILED(hr))
            return 1;
    }
    // A check that could not run answers "unique" as callers expect, but not silently.
    GetOleError(hr);
    return 1;
}

// Joins the parts in their fixed order: surname, name, birth date with sex, the comune's code,
// then the check character worked out from all of them. In the standard layout that is 3 + 3 + 5 +
// 4 characters, with the check as the sixteenth. The result is empty whenever a part cannot be
// had, so callers test for an empty string; a failed or empty comune lookup also shows a message.
wxString MakeCodFisc(const wxString& cognome, const wxString& nome, long idComune, const COleDateTime& dataNasc,
                     db::CSession* session, bool male)
{
    // The flag tells surname from given name. The two must not be swapped: by the standard rule a
    // given name with four or more consonants skips the second one, while a surname takes its
    // first three.
    wxString code = GetCodFiscNome(cognome, true) + GetCodFiscNome(nome, false) + GetCodFiscData(dataNasc, male);
    if (!session)
        return wxString();
    ANAGRAFICHE::CComuniSet comune;
    comune.m_IDComuneParam = idComune;
    const HRESULT hr = comune.OpenRowset(*session);
    // A query that fails is reported as a database error; a comune that is absent, or present
    // without a code, gets its own message further down.
    if (hr != S_OK) {
        GetOleError(hr);
        return wxString();
    }
    if (comune.MoveFirst() != S_OK || comune.m_CFStatus != DBSTATUS_S_OK) {
        AfxMessageBox(L"Comune non in archivio per il CF!");
        return wxString();
    }
    code += Text(comune.m_CF);
    // The check character depends on each character before it, so it can be computed only once the
    // comune's code has been appended.
    const wxString check = GetCodFiscCheck(code);
    // A birth date that is not a date leaves the code short: no code rather than a wrong one.
    if (check.empty())
        return wxString();
    return code + check;
}

namespace {

const wchar_t kArticoloQuery[] =
    L"SELECT CodArt, CodForn, Codice, CodIndicod, CodNat, Descrizione, Foto, Gestione, IDArticolo, IDDitta, "
    L"IDFamArt, IDFornitore, IDIva, IDUMBase, IDUMSecondo, Notes, PesoSpec, Prezzo, QtMin, PrezzoCam, CamDal, "
    L"CamAl, Stato, Tipo, TrexDue FROM Articoli WHERE IDDitta > ? AND IDArticolo = ?";
const wchar_t kVarianteQuery[] =
    L"SELECT Codice, CodArt, Descrizione, Foto, IDArticolo, IDVarArt, Notes, Prezzo FROM VarArt WHERE IDVarArt = ?";

} // namespace

// Reads the article, then lays the variant over it if one is given. A null column leaves the
// caller's variable as it was, so set the outputs beforehand; only the specific weight (1.0) and
// the two owner ids (0) get a default. A variant that is not found returns false although the
// article's values have already been written.
bool GetArtInfo(db::CSession* session, long idArticolo, long idVarArt, wxString& codice, wxString& codForn,
                wxString& descrizione, long& idUMBase, long& idUMSecondo, float& pesoSpec, ArtOwner* owner)
{
    if (idArticolo <= 0 || !session)
        return false;
    auto art = std::make_unique<ANAGRAFICHE::CArticoliSet>(); // photo and notes: a large record
    // The query asks for IDDitta > ?, so 0 lets through each positive company id and the article
    // is found by its own key, whichever company it belongs to.
    art->m_IDDittaParam = 0;
    art->m_IDArticoloParam = idArticolo;
    if (art->OpenRowset(*session, kArticoloQuery) != S_OK || art->MoveFirst() != S_OK)
        return false;
    if (art->m_CodiceStatus == DBSTATUS_S_OK)
        codice = Text(art->m_Codice);
    if (art->m_CodFornStatus == DBSTATUS_S_OK)
        codForn = Text(art->m_CodForn);
    if (art->m_DescrizioneStatus == DBSTATUS_S_OK)
        descrizione = Text(art->m_Descrizione);
    if (art->m_IDUMBaseStatus == DBSTATUS_S_OK)
        idUMBase = art->m_IDUMBase;
    if (art->m_IDUMSecondoStatus == DBSTATUS_S_OK)
        idUMSecondo = art->m_IDUMSecondo;
    pesoSpec = art->m_PesoSpecStatus == DBSTATUS_S_OK ? art->m_PesoSpec : 1.0f;
    if (owner) {
        owner->idDitta = art->m_IDDittaStatus == DBSTATUS_S_OK ? art->m_IDDitta : 0;
        owner->idIva = art->m_IDIvaStatus == DBSTATUS_S_OK ? art->m_IDIva : 0;
    }
    // Frees the article's record before the variant's is allocated, so the two are not held at
    // once. Nothing below may use art.
    art.reset();
    if (idVarArt <= 0)
        return true;

    auto var = std::make_unique<ANAGRAFICHE::CVarArtSet>();
    var->m_IDArticoloParam = idVarArt; // the one marker of the text, here the variant's key
    if (var->OpenRowset(*session, kVarianteQuery) != S_OK || var->MoveFirst() != S_OK)
        return false;
    // The variant's code replaces the article's, while its description is appended: "Sedia" with
    // variant "Rossa" becomes "Sedia --> Rossa". Supplier code, units and weight stay those of the
    // article.
    if (var->m_CodiceStatus == DBSTATUS_S_OK)
        codice = Text(var->m_Codice);
    if (var->m_DescrizioneStatus == DBSTATUS_S_OK)
        descrizione += L" --> " + Text(var->m_Descrizione);
    return true;
}

// The id parameter changes meaning: it comes in as a customer's or supplier's id, as cliente says,
// and goes out as the currency's id. It is overwritten only on success; otherwise it keeps its
// value and the result is empty. A caller that still needs the customer or supplier must keep a
// copy.
wxString FindValutaEx(long& id, bool cliente, db::CSession* session, long idDitta)
{
    if (!session)
        return wxString();
    // Stays 0 when the customer or supplier is not found or has no currency; the currency lookup
    // below still runs with that 0.
    LONG idValuta = 0;
    if (cliente) {
        auto set = std::make_unique<ANAGRAFICHE::CClientiSet>();
        set->m_IDDittaParam = idDitta;
        set->m_IDClienteParam = id;
        if (set->OpenRowset(*session) == S_OK && set->MoveFirst() == S_OK && set->m_IDValutaStatus == DBSTATUS_S_OK)
            idValuta = set->m_IDValuta;
    } else {
        auto set = std::make_unique<ANAGRAFICHE::CFornitoriSet>();
        set->m_IDDittaParam = idDitta;
        set->m_IDFornitoreParam = id;
        if (set->OpenRowset(*session) == S_OK && set->MoveFirst() == S_OK && set->m_IDValutaStatus == DBSTATUS_S_OK)
            idValuta = set->m_IDValuta;
    }
    TABELLE::CCambiSet cambio;
    cambio.m_IDCambioParam = idValuta;
    if (cambio.OpenRowset(*session) != S_OK || cambio.MoveFirst() != S_OK || cambio.m_SimboloStatus != DBSTATUS_S_OK)
        return wxString();
    id = cambio.m_IDCambio;
    return Text(cambio.m_Simbolo);
}

// Gives an empty string alike for no session, a failed query, an unknown unit and a null
// abbreviation, without a message.
wxString GetUmSigla(db::CSession* session, long idUM)
{
    if (!session)
        return wxString();
    TABELLE::CUnMisSet um;
    um.m_IDUMParam = idUM;
    if (um.OpenRowset(*session) != S_OK || um.MoveFirst() != S_OK || um.m_SiglaStatus != DBSTATUS_S_OK)
        return wxString();
    return Text(um.m_Sigla);
}

namespace {

// The movements up to a year: the year goes to the query as a bound parameter.
class _CMovCespToYearAccessor : public MOVIMENTI::_CMovCespSetAccessor {
public:
    short m_AnnoParam{};
    void BindParameters(db::ParamMap& map)
    {
        // Markers are filled by position. The base class binds the asset first and the year
        // follows, as in "IDCespite = ? AND Anno <= ?"; the other way round the year would be
        // compared with the asset's id.
        MOVIMENTI::_CMovCespSetAccessor::BindParameters(map);
        map.Param(m_AnnoParam);
    }
};
using CMovCespToYear = db::CCommand<db::CAccessor<_CMovCespToYearAccessor>>;

// A template, so that the set with a year and the one without share one set of rules. It adds to
// the three totals without clearing them: the caller must pass them in at zero.
template <class Set>
bool SumMovements(Set& set, db::CSession& session, const wchar_t* sql, short anno, COleCurrency& valore,
                  COleCurrency& ammortamento, COleCurrency& dismissioni)
{
    if (set.OpenRowset(session, sql) != S_OK)
        return false;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        // A movement without a type cannot be assigned to a total and is skipped; one without an
        // amount counts as zero.
        if (set.m_TipoMovStatus != DBSTATUS_S_OK)
            continue;
        const COleCurrency amount = set.m_ValoreAmmStatus == DBSTATUS_S_OK ? COleCurrency(set.m_ValoreAmm)
                                                                           : COleCurrency();
        // Take cost 10000, revaluation 500, write-down 200, disposal 300, and amortisation of 1000
        // in both 2022 and 2023. For 2023 valore is 10300, ammortamento 1000 and dismissioni 300;
        // with no year ammortamento is 2000.
        switch (set.m_TipoMov) {
        case 0: // initial cost
        case 2: // revaluation
            valore += amount;
            break;
        case 1: // amortisation: with a year, that year's only
            if (anno <= 0 || (set.m_AnnoStatus == DBSTATUS_S_OK && set.m_Anno == anno))
                ammortamento += amount;
            break;
        case 3: // write-down
            valore -= amount;
            break;
        case 4: // disposal
            dismissioni += amount;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

// Clears the totals before anything can fail, so a false result leaves zeros and no figures of an
// earlier asset. Amortisation and disposals are not taken off valore: a caller who wants the net
// value subtracts them.
bool GetValCesp(db::CSession* session, long idCespite, COleCurrency& valore, COleCurrency& ammortamento,
                COleCurrency& dismissioni, short anno)
{
    valore = COleCurrency();
    ammortamento = COleCurrency();
    dismissioni = COleCurrency();
    if (!session)
        return false;
    // Zero or a negative year means the asset's whole history, read with the set that has no year
    // parameter.
    if (anno <= 0) {
        MOVIMENTI::CMovCespSet set;
        set.m_IDCespiteParam = idCespite;
        return SumMovements(set, *session, nullptr, anno, valore, ammortamento, dismissioni);
    }
    CMovCespToYear set;
    set.m_IDCespiteParam = idCespite;
    set.m_AnnoParam = anno;
    // "Anno <= ?" lets value and disposals build up from the first year to the one asked for;
    // SumMovements then narrows the amortisation to that single year.
    return SumMovements(set, *session,
                        L"SELECT Anno, IDCespite, IDMovCes, PercAmm, TipoMov, ValoreAmm              FROM MovCesp "
                        L"WHERE IDCespite = ? AND Anno <= ? ORDER BY Anno, IDMovCes",
                        anno, valore, ammortamento, dismissioni);
}

// True when the first rectangle contains the second, shared edges included. It expects y to grow
// upwards, with top not less than bottom: (0, 100, 200, 0) contains (10, 90, 50, 20) because 100
// >= 90 and 0 <= 20. With y growing downwards the vertical tests would be the wrong way round.
bool RectInRect(int left1, int top1, int right1, int bottom1, int left2, int top2, int right2, int bottom2)
{
    return left1 <= left2 && right1 >= right2 && top1 >= top2 && bottom1 <= bottom2;
}
