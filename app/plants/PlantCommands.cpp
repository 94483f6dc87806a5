/*
 * Prepares plant records in memory, and deletes plants and burners or stores and searches notes in
 * the database. The functions taking only a CImpiantiSet change its values, lengths and statuses
 * and leave storing it to the caller. Those taking a session return E_FAIL when it is not open. A
 * column counts as filled only while its status is DBSTATUS_S_OK, so the tests here look at the
 * status as well as the value. A notes search goes from NotesPattern to FindNotes, and
 * NextNotesMatch then picks the list row to move to.
 */
#include "plants/PlantCommands.h"

#include "core/records/ImpiantiSet.h"
#include "db/Savepoint.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"
#include "warehouse/ArticoliList.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>

namespace plantcmd {

namespace {

// A no is stored as 0 with a good status, so the column holds an answer instead of null.
void Yes(short& value, DBSTATUS& status, bool yes)
{
    value = yes ? 1 : 0;
    status = DBSTATUS_S_OK;
}

// One text column of a person block into another: value, length and status together.
template <std::size_t N>
void CopyColumn(wchar_t (&to)[N], DBLENGTH& toLength, DBSTATUS& toStatus, const wchar_t (&from)[N],
                DBLENGTH fromLength, DBSTATUS fromStatus)
{
    // Both arrays share the template's N, so columns of different sizes do not compile and the
    // full copy cannot run past either buffer. The status goes along, so a null source makes the
    // target null too.
    std::wmemcpy(to, from, N);
    toLength = fromLength;
    toStatus = fromStatus;
}

// The arguments are column names without their m_ prefix: PianoOcc becomes m_PianoOcc,
// m_PianoOccLength and m_PianoOccStatus, and a column needs all three members to be copied this
// way.
#define COPY_PERSON(set, to, from)                                                                                   \
    CopyColumn((set).m_##to, (set).m_##to##Length, (set).m_##to##Status, (set).m_##from, (set).m_##from##Length,     \
               (set).m_##from##Status)

// The ten columns every person block shares.
#define COPY_BLOCK(set, to, from)                                                                                    \
    do {                                                                                                             \
        COPY_PERSON(set, Nome##to, Nome##from);                                                                      \
        COPY_PERSON(set, Cognome##to, Cognome##from);                                                                \
        COPY_PERSON(set, RagSoc##to, RagSoc##from);                                                                  \
        COPY_PERSON(set, Telefono##to, Telefono##from);                                                              \
        COPY_PERSON(set, TipoInd##to, TipoInd##from);                                                                \
        COPY_PERSON(set, Comune##to, Comune##from);                                                                  \
        COPY_PERSON(set, Cap##to, Cap##from);                                                                        \
        COPY_PERSON(set, Provincia##to, Provincia##from);                                                            \
        COPY_PERSON(set, Indirizzo##to, Indirizzo##from);                                                            \
        COPY_PERSON(set, NumCiv##to, NumCiv##from);                                                                  \
    } while (false)

bool IsClear(short value, DBSTATUS status)
{
    // A box never stored counts as clear, as a zeroed record does.
    return status != DBSTATUS_S_OK || value == 0;
}

} // namespace

// Expects a freshly zeroed record, as columns not named here are left untouched. The three
// "different person" boxes end up null, which CompletePersons reads as clear.
void WriteNewPlantDefaults(CImpiantiSet& s)
{
    Yes(s.m_Riscaldamento, s.m_RiscaldamentoStatus, true);
    Yes(s.m_AcquaCalda, s.m_AcquaCaldaStatus, true);
    Yes(s.m_Progetto, s.m_ProgettoStatus, false);
    Yes(s.m_Normativa, s.m_NormativaStatus, false);
    Yes(s.m_CompAdatti, s.m_CompAdattiStatus, false);
    Yes(s.m_ImpSicurezza, s.m_ImpSicurezzaStatus, false);
    Yes(s.m_Progetto57, s.m_Progetto57Status, true);
    Yes(s.m_RelMat, s.m_RelMatStatus, true);
    Yes(s.m_SchemaImp, s.m_SchemaImpStatus, true);
    Yes(s.m_DichConf, s.m_DichConfStatus, true);
    Yes(s.m_Certificato, s.m_CertificatoStatus, true);
    Yes(s.m_AttConf, s.m_AttConfStatus, true);
    s.m_TipoImp = 0;
    s.m_TipoImpStatus = DBSTATUS_S_OK;
    s.m_AnniVer = 1;
    s.m_AnniVerStatus = DBSTATUS_S_OK;
    s.m_DataInstallazioneStatus = s.m_DataRealizzoStatus = s.m_DataFumiStatus = DBSTATUS_S_ISNULL;
    s.m_EfficienzaEnergeticaStatus = DBSTATUS_S_ISNULL;
    // The record starts zeroed, every status "value": the columns no page has filled are null,
    // not 0 (the category combo would show its first entry chosen, the power 0 kW).
    for (DBSTATUS* status : {&s.m_CatImpStatus, &s.m_PotenzaStatus, &s.m_AdibitoStatus, &s.m_OccupanteStatus,
                             &s.m_TerzoResponsabileStatus, &s.m_AmmDiversoStatus, &s.m_FotoStatus,
                             &s.m_SchedaSuccStatus})
        *status = DBSTATUS_S_ISNULL;
}

// The order matters, as a step may copy from a block the step before has just filled. With all
// three boxes clear, the owner's data reaches the administrator by way of the occupant and the
// responsible person. With only the responsible person's box ticked, the occupant takes the
// owner's data, the responsible person keeps their own and the administrator takes those. A clear
// box overwrites the copied columns of its block.
void CompletePersons(CImpiantiSet& s)
{
    if (IsClear(s.m_Occupante, s.m_OccupanteStatus)) {
        COPY_BLOCK(s, Occ, Tit);
        COPY_PERSON(s, PianoOcc, PianoTit);
        COPY_PERSON(s, InternoOcc, InternoTit);
    }
    if (IsClear(s.m_TerzoResponsabile, s.m_TerzoResponsabileStatus))
        COPY_BLOCK(s, TR, Occ);
    if (IsClear(s.m_AmmDiverso, s.m_AmmDiversoStatus))
        COPY_BLOCK(s, Amm, TR);
}

bool HasBurnerRows(const CImpiantiSet& s)
{
    // A null category or power never counts, whatever value its member holds. A power of exactly
    // 35.0 qualifies; 34.9 does so only with category 1.
    return (s.m_CatImpStatus == DBSTATUS_S_OK && s.m_CatImp == 1) ||
           (s.m_PotenzaStatus == DBSTATUS_S_OK && s.m_Potenza >= 35.0);
}

HRESULT DeletePlants(const db::CSession& session, const std::vector<long>& ids)
{
    if (!session.IsOpen())
        return E_FAIL;
    // An empty list succeeds at once, without a savepoint or a new stock computation.
    if (ids.empty())
        return S_OK;
    // The rows that hang on the interventions first, then the interventions, the burners and
    // the plant.
    static const char* const kSteps[] = {
        "DELETE FROM InterventiF WHERE IDIntervento IN (SELECT IDIntervento FROM Interventi WHERE IDImpianto = ?)",
        "DELETE FROM InterventiLomb WHERE IDIntervento IN (SELECT IDIntervento FROM Interventi WHERE IDImpianto = ?)",
        "DELETE FROM Scarichi WHERE IDIntervento IN (SELECT IDIntervento FROM Interventi WHERE IDImpianto = ?)",
        "DELETE FROM Interventi WHERE IDImpianto = ?",
        "DELETE FROM Bruciatori WHERE IDImpianto = ?",
        "DELETE FROM Impianti WHERE IDImpianto = ?",
    };
    // All or nothing: in a transaction of its own, or a savepoint of the caller's.
    db::CSession work = session;
    return db::RunInSavepoint(work, [&] {
        HRESULT hr = S_OK;
        // Every step runs for one plant before the next plant begins. The first three find their
        // rows through Interventi, so they must come before its own deletion, or their subqueries
        // would match nothing. The first failure leaves the whole block with its error, skipping
        // the remaining plants.
        for (long id : ids)
            for (const char* sql : kSteps)
                if (std::unique_ptr<db::Statement> done;
                    FAILED(hr = shvw::RunBound(work, sql, {static_cast<LONG>(id)}, done)))
                    return work.Failed(hr);
        // Runs once, after the last plant, and its result becomes the block's, so a failed
        // computation undoes the deletions as well.
        return warehouse::UpdateGiacenze(work);
    });
}

HRESULT DeleteBurners(const db::CSession& session, long idImpianto)
{
    if (!session.IsOpen())
        return E_FAIL;
    std::unique_ptr<db::Statement> done;
    return shvw::RunBound(session, "DELETE FROM Bruciatori WHERE IDImpianto = ?", {static_cast<LONG>(idImpianto)},
                          done);
}

void SetNote(CImpiantiSet& set, const wxString& text)
{
    if (text.empty()) {
        set.m_Note[0] = L'\0';
        set.m_NoteLength = 0;
        set.m_NoteStatus = DBSTATUS_S_ISNULL;
        return;
    }
    const std::wstring wide = text.ToStdWstring();
    // One element is kept back for the terminator.
    const std::size_t n = std::min(wide.size(), std::size(set.m_Note) - 1);
    std::wmemcpy(set.m_Note, wide.data(), n);
    set.m_Note[n] = L'\0';
    // The length is in bytes at two per character, without the terminator: "caldaia" gives 14.
    set.m_NoteLength = n * 2;
    set.m_NoteStatus = DBSTATUS_S_OK;
}

HRESULT SaveNotes(const db::CSession& session, long idImpianto, const wxString& text)
{
    if (!session.IsOpen())
        return E_FAIL;
    // The record holds the notes and the photo in place: too big for the stack.
    auto set = std::make_unique<CImpiantiSet>();
    set->m_IDImpiantoParam = static_cast<LONG>(idImpianto);
    HRESULT hr = set->OpenRowset(session);
    if (hr == S_OK)
        hr = set->MoveFirst();
    // A success code other than S_OK means no row was reached; it becomes E_FAIL so that the
    // caller does not take the notes as saved.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    SetNote(*set, text);
    hr = set->SetData(1);
    set->Close();
    return hr;
}

// Asterisks inside the text are replaced too: "cald*gas" gives "%cald%gas%". An empty text gives a
// single "%", which matches any notes that are not null.
wxString NotesPattern(const wxString& text)
{
    wxString pattern = text;
    pattern.Replace("*", "%");
    pattern = "%" + pattern;
    if (!pattern.EndsWith("%"))
        pattern += "%";
    return pattern;
}

HRESULT FindNotes(const db::CSession& session, const wxString& pattern, std::vector<long>& ids)
{
    // Results of an earlier search never remain, even when this one fails at once.
    ids.clear();
    if (!session.IsOpen())
        return E_FAIL;
    std::unique_ptr<db::Statement> statement;
    HRESULT hr =
        session.GetConnection()->Prepare("SELECT IDImpianto FROM Impianti WHERE Note LIKE ? ORDER BY IDImpianto", statement);
    if (FAILED(hr))
        return session.Failed(hr);
    const std::string utf8 = pattern.utf8_string();
    if (FAILED(hr = statement->BindText(1, utf8)) || FAILED(hr = statement->Execute()))
        return session.Failed(hr);
    // Any code but S_OK ends the loop; the return below then tells the end of the rows from an
    // error. After an error, ids keeps the rows read so far.
    while ((hr = statement->MoveNext()) == S_OK)
        ids.push_back(static_cast<long>(statement->GetInt(0)));
    return FAILED(hr) ? session.Failed(hr) : S_OK;
}

int NextNotesMatch(const std::vector<int>& rows, int selected)
{
    const int n = static_cast<int>(rows.size());
    int start = 0;
    // The test keeps -1, no selection, from being found among the -1 entries of unlisted matches.
    // A selected row that is not a match also leaves the search starting at the first one.
    if (selected >= 0) {
        const auto at = std::find(rows.begin(), rows.end(), selected);
        if (at != rows.end())
            start = static_cast<int>(at - rows.begin()) + 1;
    }
    // With rows 4, -1, 9 and row 4 selected, the search starts at index 1, skips the -1 and
    // returns 9; from 9 it starts at 3, wraps to 0 and returns 4. With no rows the loop does not
    // run, so the remainder is never taken by zero.
    for (int k = 0; k < n; ++k) {
        const int row = rows[static_cast<std::size_t>((start + k) % n)];
        if (row >= 0 && row != selected)
            return row;
    }
    return -1;
}

} // namespace plantcmd
