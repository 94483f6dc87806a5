/*
 * Decides whether a warehouse or department may be deleted, carries out the deletes, and proposes
 * warehouse codes. The checks go from the cheapest question, a single row in a refuelling causal,
 * to documents, sub-departments and planning, and stop at the first use or failed query.
 * Departments are walked as a tree through Reparti.IDParent, with a set of visited keys that the
 * checks, the locking and the recursive delete each keep for themselves. The deletes check
 * nothing: a caller locks, then verifies, then deletes, in one transaction. Writes run in a
 * savepoint, so a failing statement leaves no half-done work.
 */
#include "warehouses/MagChecks.h"

#include "db/RowLocks.h"
#include "db/Savepoint.h"
#include "db/WorkKeeping.h"
#include "framework/BoundQuery.h"
#include "tables/PagamentiDialog.h"
#include "utl/Format.h"

#include <set>

namespace magazzini {

namespace {

// Three answers instead of a bool, because a failed query taken for "no row" would let a delete go
// ahead while something still uses the row.
enum class Trovato { No, Si, Errore };

Trovato HasRow(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, values) != S_OK)
        return Trovato::Errore;
    const HRESULT hr = query.MoveFirst();
    // Only S_OK means a row was reached. A success code other than S_OK is an empty result, so the
    // failure test has to come before the answer No.
    return hr == S_OK ? Trovato::Si : FAILED(hr) ? Trovato::Errore : Trovato::No;
}

// Causals of the company whose documents may name a warehouse (or its departments) as origin
// or destination: warehouse causals, and invoicing causals carrying a warehouse causal's
// movement, whatever their kind.
constexpr const wchar_t* kCausaliDa =
    L"SELECT Causali.IDCausale FROM Causali INNER JOIN CauMag ON Causali.IDCausale = CauMag.IDCausale "
    L"WHERE Causali.Tipo = 1 AND Causali.IDDitta = ? AND CauMag.TipoDa = 3";
constexpr const wchar_t* kCausaliA =
    L"SELECT Causali.IDCausale FROM Causali INNER JOIN CauMag ON Causali.IDCausale = CauMag.IDCausale "
    L"WHERE Causali.Tipo = 1 AND Causali.IDDitta = ? AND CauMag.TipoA = 2";
constexpr const wchar_t* kFattCausaliDa =
    L"SELECT CauFatt.IDCausale FROM CauFatt INNER JOIN (Causali INNER JOIN CauMag "
    L"ON Causali.IDCausale = CauMag.IDCausale) ON CauFatt.IDCauMag = CauMag.IDCausale "
    L"WHERE Causali.IDDitta = ? AND CauMag.TipoDa = 3";
constexpr const wchar_t* kFattCausaliA =
    L"SELECT CauFatt.IDCausale FROM CauFatt INNER JOIN (Causali INNER JOIN CauMag "
    L"ON Causali.IDCausale = CauMag.IDCausale) ON CauFatt.IDCauMag = CauMag.IDCausale "
    L"WHERE Causali.IDDitta = ? AND CauMag.TipoA = 2";

// A document check: the causals it looks through and the document query, whose markers take
// a causal and the key.
struct DocCheck {
    // Takes the company as its only marker and yields the causals that are bound, one at a time,
    // to the first marker of `documento`.
    const wchar_t* causali;
    const wchar_t* documento;
    // Holds one %s for the warehouse name. It is null in the department checks, which only answer
    // yes or no and leave the wording to their caller.
    const wchar_t* messaggio;
};

// A warehouse is a party of a document (IDDa, IDA) ...
const DocCheck kMagazzinoDocs[] = {
    {kCausaliDa, L"SELECT IDDa FROM Bolle WHERE IDCausale = ? AND IDDa = ?",
     L"%s utilizzato nei d.d.t., impossibile continuare!"},
    {kCausaliA, L"SELECT IDA FROM Bolle WHERE IDCausale = ? AND IDA = ?",
     L"%s utilizzato nei d.d.t., impossibile continuare!"},
    {kFattCausaliDa, L"SELECT IDDa FROM Fatture WHERE IDCausale = ? AND IDDa = ?",
     L"%s utilizzato nelle fatture, impossibile continuare!"},
    {kFattCausaliA, L"SELECT IDA FROM Fatture WHERE IDCausale = ? AND IDA = ?",
     L"%s utilizzato nelle fatture, impossibile continuare!"},
};
// ... its departments and shelves are the party's other half (IDDaOther, IDAOther).
const DocCheck kRepartoDocs[] = {
    {kCausaliDa, L"SELECT IDDaOther FROM Bolle WHERE IDCausale = ? AND IDDaOther = ?", nullptr},
    {kCausaliA, L"SELECT IDAOther FROM Bolle WHERE IDCausale = ? AND IDAOther = ?", nullptr},
    {kFattCausaliDa, L"SELECT IDDaOther FROM Fatture WHERE IDCausale = ? AND IDDaOther = ?", nullptr},
    {kFattCausaliA, L"SELECT IDAOther FROM Fatture WHERE IDCausale = ? AND IDAOther = ?", nullptr},
};

// A yes/no column is a small integer on both engines, and any value but 0 is yes.
constexpr const wchar_t* kRifornimentoMagazzino =
    L"SELECT CauAuto.IDMagFor FROM CauAuto INNER JOIN Causali ON CauAuto.IDCausale = Causali.IDCausale "
    L"WHERE CauAuto.MagFor <> 0 AND CauAuto.IDMagFor = ? AND Causali.Tipo = 3 AND Causali.IDDitta = ?";
constexpr const wchar_t* kRifornimentoReparto =
    L"SELECT CauAuto.IDMagFor FROM CauAuto INNER JOIN Causali ON CauAuto.IDCausale = Causali.IDCausale "
    L"WHERE CauAuto.MagFor <> 0 AND CauAuto.IDReparto = ? AND Causali.Tipo = 3 AND Causali.IDDitta = ?";
// Direct children only; the callers go deeper by running it again for each child.
constexpr const wchar_t* kFigli = L"SELECT IDReparto FROM Reparti WHERE IDParent = ?";

// Runs the document query once per causal and returns at the first use or failure, so Errore means
// the remaining causals were not looked at. An empty list of causals gives No.
Trovato UsedByDocuments(db::CSession& session, const std::vector<LONG>& causali, const wchar_t* documento,
                        LONG key)
{
    for (LONG causale : causali) {
        const Trovato found = HasRow(session, documento, {causale, key});
        if (found != Trovato::No)
            return found;
    }
    return Trovato::No;
}

// One department check: the company's causals are read once, and each department is visited
// once, so that parent links that loop end.
class RepartoCheck {
public:
    RepartoCheck(db::CSession& session, LONG idDitta) : m_session(session), m_idDitta(idDitta) {}

    // False when the department or anything under it is used, or a query failed (Failed()).
    bool Reparto(LONG id)
    {
        // True for a department seen before is not a second verdict: had it been used, the walk
        // would already have ended with false. With 5 under 7 and 7 under 5, the second arrival at
        // 5 returns here.
        if (!m_visited.insert(id).second)
            return true;
        if (!Free(HasRow(m_session, kRifornimentoReparto, {id, m_idDitta})))
            return false;
        for (std::size_t i = 0; i < std::size(kRepartoDocs); ++i) {
            // The causals are read just before their first use, so a department refused by an
            // earlier check costs no further reads.
            if (!ReadCausali(i) || !Free(UsedByDocuments(m_session, m_causali[i], kRepartoDocs[i].documento, id)))
                return false;
        }
        return Children(id);
    }

    bool Children(LONG id)
    {
        // The whole list is read before going down, so no query on this level is needed while the
        // sub-trees are checked.
        std::vector<LONG> children;
        if (!shvw::ReadIds(m_session, kFigli, {id}, children)) {
            m_failed = true;
            return false;
        }
        for (LONG child : children)
            if (!Reparto(child))
                return false;
        return true;
    }

    bool Failed() const { return m_failed; }

private:
    bool Free(Trovato found)
    {
        // The failure flag is never cleared, which lets the caller tell, after a false, whether
        // the department is used or the answer is unknown.
        m_failed = m_failed || found == Trovato::Errore;
        return found == Trovato::No;
    }

    bool ReadCausali(std::size_t i)
    {
        // The list depends only on the company, so it serves every department of this check. An
        // empty list counts as read too, which is why a flag is kept instead of testing the
        // vector.
        if (m_read[i])
            return true;
        m_read[i] = shvw::ReadIds(m_session, kRepartoDocs[i].causali, {m_idDitta}, m_causali[i]);
        m_failed = m_failed || !m_read[i];
        return m_read[i];
    }

    db::CSession& m_session;
    LONG m_idDitta;
    bool m_failed = false;
    std::set<LONG> m_visited;
    std::vector<LONG> m_causali[std::size(kRepartoDocs)];
    bool m_read[std::size(kRepartoDocs)] = {};
};

Uso Refuse(const wchar_t* format, const wxString& nome, wxString& messaggio)
{
    messaggio = wxString::Format(format, nome);
    return Uso::Usato;
}

// Deletes the children before their parent. `visited` must start empty and be shared by the whole
// recursion: if 5 and 7 are each other's parent, deleting 5 goes to 7, finds 5 already visited,
// deletes 7 and then 5.
HRESULT DeleteTree(db::CSession& session, LONG id, std::set<LONG>& visited)
{
    if (!visited.insert(id).second)
        return S_OK;
    std::vector<LONG> children;
    if (!shvw::ReadIds(session, kFigli, {id}, children))
        return E_FAIL;
    for (LONG child : children) {
        const HRESULT hr = DeleteTree(session, child, visited);
        if (FAILED(hr))
            return hr;
    }
    return shvw::ExecuteBound(session, L"DELETE FROM Reparti WHERE IDReparto = ?", {id});
}

} // namespace

// `messaggio` is written only together with Usato; on Libero and Fallito it keeps what the caller
// had in it.
Uso VerificaMagazzino(db::CSession& session, LONG idDitta, LONG idMagazzino, const wxString& nome,
                      wxString& messaggio, const std::vector<LONG>& repartiTolti)
{
    switch (HasRow(session, kRifornimentoMagazzino, {idMagazzino, idDitta})) {
    case Trovato::Si: return Refuse(L"%s utilizzato nel rifornimento automezzi, impossibile continuare!", nome, messaggio);
    case Trovato::Errore: return Uso::Fallito;
    case Trovato::No: break;
    }
    for (const DocCheck& check : kMagazzinoDocs) {
        std::vector<LONG> causali;
        if (!shvw::ReadIds(session, check.causali, {idDitta}, causali))
            return Uso::Fallito;
        switch (UsedByDocuments(session, causali, check.documento, idMagazzino)) {
        case Trovato::Si: return Refuse(check.messaggio, nome, messaggio);
        case Trovato::Errore: return Uso::Fallito;
        case Trovato::No: break;
        }
    }
    std::vector<LONG> reparti;
    if (!shvw::ReadIds(session, L"SELECT IDReparto FROM Reparti WHERE IDMagazzino = ?", {idMagazzino}, reparti))
        return Uso::Fallito;
    // A key that is in both lists, or that also lies under another one, does no harm: the shared
    // check visits it once.
    reparti.insert(reparti.end(), repartiTolti.begin(), repartiTolti.end());
    switch (VerificaReparti(session, idDitta, reparti)) {
    case Uso::Usato: return Refuse(L"%s ha dei reparti utilizzati, impossibile continuare!", nome, messaggio);
    case Uso::Fallito: return Uso::Fallito;
    case Uso::Libero: break;
    }
    // IDCantiere is compared with the warehouse key only on rows with TipoCant 2. The company is
    // not part of this query.
    switch (HasRow(session, L"SELECT IDCantiere FROM SottoPiani WHERE IDCantiere = ? AND TipoCant = 2", {idMagazzino})) {
    case Trovato::Si: return Refuse(L"%s è utilizzato nelle pianificazioni, impossibile continuare!", nome, messaggio);
    case Trovato::Errore: return Uso::Fallito;
    case Trovato::No: break;
    }
    return Uso::Libero;
}

Uso VerificaReparti(db::CSession& session, LONG idDitta, const std::vector<LONG>& reparti)
{
    // One check for the whole list, so the causals are read once and sub-trees that overlap are
    // walked once.
    RepartoCheck check(session, idDitta);
    for (LONG reparto : reparti)
        if (!check.Reparto(reparto))
            return check.Failed() ? Uso::Fallito : Uso::Usato;
    return Uso::Libero;
}

std::vector<LONG> RepartiTolti(const db::DraftRows& deleted)
{
    std::vector<LONG> reparti;
    // The draft may have deleted nothing from Reparti; the table then has no entry and the result
    // is empty.
    if (const auto found = deleted.find("Reparti"); found != deleted.end())
        for (const std::int64_t key : found->second)
            reparti.push_back(static_cast<LONG>(key));
    return reparti;
}

bool VerifyReparto(db::CSession& session, LONG idDitta, LONG idReparto)
{
    return RepartoCheck(session, idDitta).Reparto(idReparto);
}

bool VerifyChildren(db::CSession& session, LONG idDitta, LONG idReparto)
{
    return RepartoCheck(session, idDitta).Children(idReparto);
}

// Must run inside the transaction that will do the checks and the delete, as the locks last only
// as long as it does.
HRESULT LockReparti(db::CSession& session, LONG idReparto)
{
    if (db::TransactionHoldsAll(session))
        return S_OK;
    // The sub-tree as it is now; each department once, also where damaged parent links loop.
    std::set<LONG> tree{idReparto};
    std::vector<LONG> next{idReparto};
    while (!next.empty()) {
        std::vector<LONG> children;
        if (!shvw::ReadIds(session, kFigli, {next.back()}, children))
            return session.Failed(E_FAIL);
        // The entry is taken off only after its children are read and before they are added;
        // popping later would drop a child just pushed.
        next.pop_back();
        for (LONG child : children)
            if (tree.insert(child).second)
                next.push_back(child);
    }
    // Key order, as documents hold departments, so that neither waits for the other crosswise.
    return db::HoldRecords(session, {{"Reparti", "IDReparto"}}, std::vector<std::int64_t>(tree.begin(), tree.end()));
}

HRESULT DeleteMagazzino(db::CSession& session, LONG idMagazzino)
{
    return db::RunInSavepoint(session, [&] {
        const HRESULT hr = shvw::ExecuteBound(session, L"DELETE FROM Magazzini WHERE IDMagazzino = ?", {idMagazzino});
        // Goes by warehouse and not by parent links, so departments at any depth go as long as
        // they carry its key.
        return FAILED(hr) ? hr : shvw::ExecuteBound(session, L"DELETE FROM Reparti WHERE IDMagazzino = ?", {idMagazzino});
    });
}

HRESULT DeleteReparto(db::CSession& session, LONG idReparto)
{
    return db::RunInSavepoint(session, [&] {
        std::set<LONG> visited;
        return DeleteTree(session, idReparto, visited);
    });
}

// Deletes exactly the rows listed, without looking for children: a department made under another
// pending one must be in the list itself. An empty list is S_OK.
HRESULT DeletePending(db::CSession& session, const std::vector<LONG>& pending)
{
    return db::RunInSavepoint(session, [&] {
        for (LONG id : pending)
            if (const HRESULT hr = shvw::ExecuteBound(session, L"DELETE FROM Reparti WHERE IDReparto = ?", {id});
                FAILED(hr))
                return hr;
        return S_OK;
    });
}

HRESULT LinkPending(db::CSession& session, LONG idMagazzino, const std::vector<LONG>& pending)
{
    return db::RunInSavepoint(session, [&] {
        for (LONG id : pending) {
            const HRESULT hr =
                shvw::ExecuteBound(session, L"UPDATE Reparti SET IDMagazzino = ? WHERE IDReparto = ?", {idMagazzino, id});
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    });
}

// The shape of the proposal comes from the highest matching code, its number from how many codes
// match. With MAG001 to MAG003 stored and "MAG" typed as their beginning, the count is 3 and
// MAG003 with number 4 gives MAG004.
bool ProponiCodice(db::CSession& session, LONG idDitta, const wxString& typed, wxString& proposal)
{
    if (typed.empty() || ((typed[0].GetValue() & 0x7F) >= '1' && (typed[0].GetValue() & 0x7F) <= '9'))
        return false;
    // Both queries bind the same values, so the count and the highest code are about the same set
    // of codes.
    const std::vector<SqlParam> values{CPagamentiDialog::CodePattern(typed).ToStdWstring(), idDitta};
    shvw::CBoundQuery count;
    LONG found = 0;
    if (shvw::OpenBound(count, session,
                        L"SELECT COUNT(Codice) AS Totale FROM Magazzini WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ?",
                        values) != S_OK ||
        count.MoveFirst() != S_OK || count.GetValue(1, found) != DBSTATUS_S_OK || found <= 0)
        return false;
    count.Close();
    shvw::CBoundQuery highest;
    std::wstring code;
    if (shvw::OpenBound(highest, session,
                        L"SELECT Codice FROM Magazzini WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? "
                        L"ORDER BY Codice DESC",
                        values) != S_OK ||
        highest.MoveFirst() != S_OK || highest.GetValue(1, code) != DBSTATUS_S_OK || code.empty())
        return false;
    proposal = CodiceSuccessivo(wxString(code).Left(10), found + 1);
    return true;
}

wxString CodiceSuccessivo(const wxString& highest, long n)
{
    // Digits are recognised by the low seven bits of a character, the same test ProponiCodice
    // makes on the typed text.
    const auto low = [](wxUniChar c) { return static_cast<wchar_t>(c.GetValue() & 0x7F); };
    wxString result;
    int zeros = 0;
    std::size_t i = 0;
    for (; i < highest.length(); ++i) {
        const wchar_t c = low(highest[i]);
        if (c >= L'1' && c <= L'9')
            break;
        if (c == L'0')
            ++zeros;
        // Zeros before the first digit from 1 to 9 stay in the prefix, which keeps the padding:
        // MAG003 leaves "MAG00" here.
        result += highest[i];
    }
    if (i == highest.length())
        return result; // no digit from 1 to 9: nothing to count on
    // A number that gains a digit takes the place of one of the zeros before it.
    const wxString tens = FormatInteger(n / 10);
    // For MAG009 and 10 the prefix is "MAG00" with two zeros and `tens` is "1", so one zero goes
    // and the result is MAG010, as long as before. For 4 the first test fails and the prefix stays
    // whole.
    if (n % 10 == 0 && tens.StartsWith(L"1") && static_cast<int>(tens.length()) <= zeros && !result.empty())
        result.RemoveLast();
    result += FormatInteger(n);
    // Skips the rest of the old number, so that all its digits are replaced and only the text
    // after it is kept: A12/B with 5 becomes A5/B.
    while (i < highest.length() && low(highest[i]) >= L'0' && low(highest[i]) <= L'9')
        ++i;
    return result + highest.Mid(i);
}

} // namespace magazzini
