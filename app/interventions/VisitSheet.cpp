#include "interventions/VisitSheet.h"

#include "core/WriteRetry.h"
#include "core/records/InterventiFSet.h"
#include "core/records/InterventiLombSet.h"
#include "core/records/InterventiSet.h"
#include "db/LockWait.h"
#include "interventions/CaldLomb.h"
#include "interventions/ColumnText.h"
#include "interventions/DocumentNumber.h"
#include "interventions/ManEight.h"
#include "interventions/ManFifth.h"
#include "interventions/ManFifthFrigo.h"
#include "interventions/ManFirst.h"
#include "interventions/ManFourth.h"
#include "interventions/ManNine.h"
#include "interventions/ManOther.h"
#include "interventions/ManSecond.h"
#include "interventions/ManSeven.h"
#include "interventions/ManSixth.h"
#include "interventions/ManThird.h"
#include "interventions/ScarichiDlg.h"
#include "framework/BoundQuery.h"
#include "interventions/VisitGroup.h"
#include "win/msgbox.h"

#include <wx/datetime.h>
#include <wx/utils.h>

namespace {

const char* const kCannotSave = "Impossibile inserire la manutenzione!";

const wxString kPlantDeleted =
    wxString::FromUTF8("L'impianto è stato eliminato da un'altra postazione: l'intervento non è stato salvato.");
const wxString kBurnerDeleted = wxString::FromUTF8(
    "Il bruciatore dell'impianto è stato eliminato da un'altra postazione: l'intervento non è stato salvato.");
const wxString kDeletedSparePart =
    wxString::FromUTF8(" da un'altra postazione: l'intervento non è stato salvato. Togliere la riga dalla scheda "
                       "\"Scarico Ricambi\" e salvare di nuovo.");
const wxString kMaintainerDeleted =
    wxString::FromUTF8("Il manutentore scelto è stato eliminato da un'altra postazione: l'intervento non è stato "
                       "salvato. Sceglierne un altro nella scheda \"Manutentore\" e salvare di nuovo.");
const wxString kInterventionDeleted = wxString::FromUTF8(
    "L'intervento è stato eliminato da un'altra postazione: le modifiche non sono state salvate.");
const wxString kInterventionChanged = wxString::FromUTF8(
    "L'intervento è stato modificato da un'altra postazione dopo l'apertura della scheda.");

void Warn(wxWindow* parent)
{
    AfxMessageBox(kCannotSave, MB_ICONWARNING, parent);
}

// Form F (the documentation pages and row) applies to a plant of category 1 or of 35 kW and
// more; not to a plant that cannot be read.
bool NeedsAllegatoF(const db::CSession& session, LONG nIDImpianto)
{
    std::unique_ptr<db::Statement> st =
        shvw::QueryBound(session, "SELECT CatImp, Potenza FROM Impianti WHERE IDImpianto = ?", {nIDImpianto});
    if (!st)
        return false;
    const bool category = !st->IsNull(0) && st->GetInt(0) == 1;
    const bool power = !st->IsNull(1) && st->GetDouble(1) >= 35.0;
    return category || power;
}

void NewDefaults(CInterventiSet& s)
{
    for (auto [value, status] : {std::pair{&s.m_Pagato, &s.m_PagatoStatus}, {&s.m_Esportato, &s.m_EsportatoStatus},
                                 {&s.m_Pulizia, &s.m_PuliziaStatus}, {&s.m_Controllo, &s.m_ControlloStatus}}) {
        *value = 0;
        *status = DBSTATUS_S_OK;
    }
    for (DBSTATUS* status : {&s.m_IDInterventoStatus, &s.m_IDImpiantoStatus, &s.m_DataInterventoStatus,
                             &s.m_ImpVersamentoStatus, &s.m_NumVersamentoStatus, &s.m_DataVersamentoStatus,
                             &s.m_OraArrivoStatus, &s.m_OraPartenzaStatus})
        *status = DBSTATUS_S_ISNULL;
}

} // namespace

// The pages, in the order the sheet shows them, and the regional dialog OK opens.
struct CVisitSheet::Pages {
    CManFirst first;
    CManSecond second;
    CManThird third;
    CManFourth fourth;
    CManFifth fifth;
    CManFifthFrigo fifthFrigo;
    CManNine nine;
    CManSeven seven;
    CManEight eight;
    CManOther other;
    CScarichiDlg scarichi;
    CManSixth sixth;
    CCaldLomb lomb;
};

CVisitSheet::CVisitSheet(wxWindow* parent, db::CSession& session, const Visit& visit, std::unique_ptr<Typed> typed)
    : m_session(session), m_visit(visit), m_sheet("Intervento", parent),
      m_read(std::make_unique<Typed>()), m_typed(std::move(typed)), m_group(visit.group)
{
    m_sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    if (m_visit.isNew)
        m_sheet.m_psh.dwFlags |= PSH_WIZARD;
    else
        m_sheet.SetLook(PropSheetLook_List, 130);
}

CVisitSheet::~CVisitSheet() = default;

// ---- Reading, when the sheet opens

bool CVisitSheet::Read()
{
    if (!ReadVisit() || !ReadDocumentation())
        return false;
    if (m_visit.kind == 1 && m_visit.isNew) {
        COLTEXT_NULL(*m_set, RendCombPotNom);
        COLTEXT_NULL(*m_set, TiraggioNaturale);
        COLTEXT_NULL(*m_set, TiraggioForzato);
        COLTEXT_NULL(*m_set, RendLegge);
    }
    m_pages = std::make_unique<Pages>();
    ReadRegionalKey();
    BuildPages();
    return true;
}

// The visit's row, or a new one with the year's next number and the defaults; the rows written
// with it remembered as they are now, before the pages read them.
bool CVisitSheet::ReadVisit()
{
    m_set = std::make_unique<CInterventiSet>();
    m_set->m_IDInterventoParam = m_visit.isNew ? 0 : m_visit.id;
    if (m_set->OpenRowset(m_session) != S_OK)
        return false;
    m_year = wxDateTime::Now().GetYear();
    if (m_visit.isNew) {
        wxBusyCursor wait;
        m_seen = docnum::ReadYearNumbers(m_session, m_year);
        m_proposed = docnum::NextDocumentNumber(m_seen, m_year);
        COLTEXT_SET(*m_set, NumeroDocumento, m_proposed);
        NewDefaults(*m_set);
    } else {
        m_rowRead = m_set->MoveFirst() == S_OK;
    }
    m_edited.emplace("Interventi", "IDIntervento", m_visit.isNew ? 0 : m_set->m_IDIntervento);
    for (savedrows::CChildRows* children : {&m_docs, &m_regional, &m_spareParts})
        m_edited->AddChildren(*children);
    if (m_visit.isNew || !m_rowRead)
        return true;
    if (FAILED(m_edited->Remember(m_session)))
        return false;
    _CInterventiSetAccessor& row = *m_set;
    m_read->visit.emplace().read = row;
    if (m_typed && m_typed->visit)
        savedrows::KeepTyped(m_typed->visit->read, m_typed->visit->typed, row);
    return true;
}

// Whether form F applies, and the documentation row the pages edit (read, or a new one); for a
// stored visit of a plant that no longer needs it, the row is deleted at the save.
bool CVisitSheet::ReadDocumentation()
{
    m_setF = std::make_unique<CInterventiFSet>();
    if (m_visit.isNew) {
        m_allegatoF = NeedsAllegatoF(m_session, m_visit.plant);
        return true;
    }
    if (!m_rowRead || m_set->m_IDInterventoStatus != DBSTATUS_S_OK)
        return true;
    const LONG id = m_set->m_IDIntervento;
    m_allegatoF = NeedsAllegatoF(m_session, m_visit.plant);
    if (!m_allegatoF) {
        m_deleteF = true;
        const std::unique_ptr<db::Statement> st =
            shvw::QueryBound(m_session, "SELECT IDInterventoF FROM InterventiF WHERE IDIntervento = ?", {id});
        m_docsStored = st && !st->IsNull(0);
        return true;
    }
    m_setF->m_IDInterventoParam = id;
    if (m_setF->OpenRowset(m_session) != S_OK)
        return false;
    m_docsStored = m_setF->MoveFirst() == S_OK;
    if (!m_docsStored) {
        m_setF->m_IDIntervento = id;
        m_setF->m_IDInterventoStatus = DBSTATUS_S_OK;
    }
    _CInterventiFSetAccessor& row = *m_setF;
    m_read->docs.emplace().read = row;
    if (m_typed && m_typed->docs)
        savedrows::KeepTyped(m_typed->docs->read, m_typed->docs->typed, row);
    return true;
}

// A stored visit with a regional row: its key, and OK opens the regional dialog on it.
void CVisitSheet::ReadRegionalKey()
{
    if (m_visit.isNew || m_set->m_IDInterventoStatus != DBSTATUS_S_OK)
        return;
    if (std::unique_ptr<db::Statement> st = shvw::QueryBound(
            m_session, "SELECT IDInterventoLomb FROM InterventiLomb WHERE IDIntervento = ?", {m_set->m_IDIntervento});
        st && !st->IsNull(0)) {
        m_lombKey = static_cast<LONG>(st->GetInt(0));
        m_pages->sixth.m_bAltriDatiLomb = true;
    }
}

void CVisitSheet::BuildPages()
{
    Pages& p = *m_pages;
    std::vector<CManPage*> pages = {&p.first, &p.second, &p.third, &p.fourth};
    pages.push_back(m_visit.kind == 1 ? static_cast<CManPage*>(&p.fifthFrigo) : &p.fifth);
    pages.push_back(&p.nine);
    if (m_allegatoF) {
        pages.push_back(&p.seven);
        pages.push_back(&p.eight);
    }
    pages.push_back(&p.other);
    pages.push_back(&p.scarichi);
    pages.push_back(&p.sixth);
    // An edited intervention keeps the burner it was recorded for.
    const LONG burner = !m_visit.isNew && m_rowRead && m_set->m_IDBruciatoreStatus == DBSTATUS_S_OK
                            ? m_set->m_IDBruciatore
                            : m_visit.burner;
    for (CManPage* page : pages) {
        page->m_psp.dwFlags |= PSP_HASHELP;
        page->m_pSet = m_set.get();
        page->m_nIDImpianto = m_visit.plant;
        page->m_nIDBruciatore = burner;
        page->m_session = m_session;
        page->m_bNew = m_visit.isNew;
        page->m_bAllegatoF = m_allegatoF;
    }
    if (m_allegatoF)
        p.seven.m_pSetF = p.eight.m_pSetF = p.fourth.m_pSetF = m_setF.get();
    p.scarichi.m_nIDIntervento = m_visit.isNew ? 0 : m_visit.id;
    if (m_typed)
        p.scarichi.KeepEdits(m_typed->spareParts);
    // A number another workstation took meanwhile is told while the sheet is still open.
    if (m_visit.isNew)
        p.sixth.m_onFinish = [this] { return CheckNewNumber(); };
    for (CManPage* page : pages)
        m_sheet.AddPage(page);
}

// ---- Finish / OK

bool CVisitSheet::Show()
{
    m_sheet.m_onFinish = [this](const std::function<bool()>& finishPages) { return OnFinish(finishPages); };
    return m_sheet.DoModal() == (m_visit.isNew ? ID_WIZFINISH : IDOK);
}

int CVisitSheet::OnFinish(const std::function<bool()>& finishPages)
{
    if (!finishPages())
        return static_cast<int>(CPropSheetEx::kFinishStay);
    // Every dialog comes before the write, so that no lock is held while one waits; asked
    // once, its values kept should the save go back to the sheet.
    if (m_pages->sixth.m_bAltriDatiLomb && !m_lombAsked) {
        m_lombAsked = true;
        AskRegionalData();
    }
    // Nothing changed: nothing written and nothing asked, another workstation's save kept. A
    // visit deleted meanwhile goes on to the write, which tells it.
    if (NothingTyped() && savedrows::Exists(m_session, "Interventi", "IDIntervento", m_set->m_IDIntervento) == S_OK)
        return static_cast<int>(CPropSheetEx::kFinishClose);
    for (;;) {
        const int answer = writeretry::FinishWrite(m_session, &m_sheet, [this] { return Write(); },
                                                   [this] { Warn(&m_sheet); });
        if (const std::optional<int> told = AnswerFound(answer))
            return *told;
    }
}

bool CVisitSheet::NothingTyped() const
{
    if (m_visit.isNew || !m_rowRead || !m_read->visit || m_typed ||
        savedrows::Typed<_CInterventiSetAccessor>(m_read->visit->read, *m_set))
        return false;
    // The documentation row: kept as read, or none to delete.
    if (m_deleteF ? m_docsStored
                  : (m_allegatoF && (!m_docsStored || !m_read->docs ||
                                     savedrows::Typed<_CInterventiFSetAccessor>(m_read->docs->read, *m_setF))))
        return false;
    const CCaldLomb& lomb = m_pages->lomb;
    if (lomb.IsAccepted() &&
        (!m_read->regional || !lomb.m_pSet ||
         savedrows::Typed<_CInterventiLombSetAccessor>(m_read->regional->read, *lomb.m_pSet)))
        return false;
    return !m_pages->scarichi.Rows().HasEdits();
}

bool CVisitSheet::CheckNewNumber()
{
    wxString next;
    const wxString number = COLTEXT_GET(*m_set, NumeroDocumento);
    switch (docnum::CheckNumber(m_session, m_year, m_proposed, number, m_seen, next)) {
    case docnum::Check::Ok:
        return true;
    case docnum::Check::Replaced:
        COLTEXT_SET(*m_set, NumeroDocumento, next);
        m_proposed = next;
        return true;
    case docnum::Check::Taken:
        AfxMessageBox(wxString::Format(wxString::FromUTF8("Il numero documento %s è stato appena assegnato da "
                                                          "un'altra postazione: sceglierne un altro nella "
                                                          "scheda \"Dati Intervento\"."),
                                       number),
                      MB_ICONWARNING, &m_sheet);
        return false;
    case docnum::Check::Failed:
        break;
    }
    Warn(&m_sheet);
    return false;
}

void CVisitSheet::AskRegionalData()
{
    CCaldLomb& lomb = m_pages->lomb;
    lomb.m_session = m_session;
    lomb.m_nIDIntervento = m_visit.isNew ? 0 : m_set->m_IDIntervento;
    lomb.m_nIDInterventoLomb = m_lombKey;
    // The regional row is compared at the write with what the dialog shows, not with what the
    // sheet read when it opened: values saved elsewhere meanwhile are on the user's screen now.
    // A sheet opened again shows the values typed in the earlier one's dialog over the row as
    // stored now.
    auto loaded = [this](CInterventiLombSet& s) {
        _CInterventiLombSetAccessor& row = s;
        m_read->regional.emplace().read = row;
        if (m_typed && m_typed->regional)
            savedrows::KeepTyped(m_typed->regional->read, m_typed->regional->typed, row);
    };
    if (!m_visit.isNew && m_rowRead)
        m_regional.RememberShown(m_session, m_set->m_IDIntervento, [&] { return lomb.Read(loaded); });
    lomb.DoModal();
}

std::optional<int> CVisitSheet::AnswerFound(int answer)
{
    switch (m_missing) {
    case Missing::None:
        return answer;
    case Missing::Changed:
    case Missing::Intervention:
        return m_edited->Resolve(&m_sheet, kInterventionDeleted, kInterventionChanged, m_reload, true);
    case Missing::SparePart:
        // The sheet stays: the row can be taken out and the rest saved.
        AfxMessageBox(m_deletedRow + kDeletedSparePart, MB_ICONWARNING, &m_sheet);
        m_sheet.SetActivePage(&m_pages->scarichi);
        return static_cast<int>(CPropSheetEx::kFinishStay);
    case Missing::Maintainer:
        // The sheet stays: another maintainer can be chosen.
        AfxMessageBox(kMaintainerDeleted, MB_ICONWARNING, &m_sheet);
        m_sheet.SetActivePage(&m_pages->sixth);
        return static_cast<int>(CPropSheetEx::kFinishStay);
    default:
        AfxMessageBox(m_missing == Missing::Plant ? kPlantDeleted : kBurnerDeleted, MB_ICONWARNING, &m_sheet);
        return static_cast<int>(CPropSheetEx::kFinishAbandon);
    }
}

// ---- The write, in one transaction

HRESULT CVisitSheet::Write()
{
    m_missing = Missing::None;
    HRESULT hr = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
    if (FAILED(hr))
        return hr;
    auto fail = [this](HRESULT failure) {
        if (m_session.IsTransactionActive())
            m_session.Abort();
        return FAILED(failure) ? failure : E_FAIL;
    };
    if ((hr = Check()) != S_OK)
        return hr == S_FALSE ? hr : fail(hr);
    m_takenNumber.clear();
    m_lombFailed = false;
    if ((hr = StoreVisit()) != S_OK)
        return fail(hr);
    const LONG id = m_set->m_IDIntervento;
    if (FAILED(hr = StoreRows(id)))
        return fail(hr);
    // A new visit's group is confirmed last, so that its lock too is held only for the commit.
    if (m_visit.isNew && m_visit.group > 0 &&
        (m_group = visitgroup::Confirm(m_session, m_visit.plant, m_visit.group, id)) <= 0)
        return fail(E_FAIL);
    if (FAILED(hr = m_session.Commit()))
        return fail(hr);
    return S_OK;
}

HRESULT CVisitSheet::Refused(Missing what)
{
    m_missing = what;
    m_session.Abort();
    return S_FALSE;
}

// What the sheet refers to still there, and what it read as it was, before anything is written
// or numbered.
HRESULT CVisitSheet::Check()
{
    HRESULT hr = S_OK;
    const CArticleRows& rows = m_pages->scarichi.Rows();
    if (!m_visit.isNew && m_rowRead) {
        // The documentation row is always written (or deleted), the regional one when its
        // dialog was closed with "Chiudi", the spare parts as the page edited them.
        m_docs.WritesAll();
        if (m_pages->lomb.IsAccepted())
            m_regional.WritesAll();
        else
            m_regional.WritesNone();
        m_spareParts.WritesRows(rows.ChangedKeys(), rows.RemovedKeys());
        if ((hr = m_edited->Check(m_session)) == S_FALSE) {
            if (const LONG gone = m_spareParts.Gone()) {
                const wxString name = rows.ArticleText(gone);
                m_deletedRow = name.empty() ? wxString::FromUTF8("Una riga dei ricambi è stata eliminata")
                                            : wxString::Format(wxString::FromUTF8("La riga del ricambio \"%s\" è "
                                                                                  "stata eliminata"),
                                                               name);
                return Refused(Missing::SparePart);
            }
            return Refused(m_edited->Gone() ? Missing::Intervention : Missing::Changed);
        }
    } else if ((hr = savedrows::Exists(m_session, "Impianti", "IDImpianto", m_visit.plant)) == S_FALSE) {
        return Refused(Missing::Plant);
    } else if (hr == S_OK && m_visit.burner > 0 &&
               (hr = savedrows::Exists(m_session, "Bruciatori", "IDBruciatore", m_visit.burner)) == S_FALSE) {
        return Refused(Missing::Burner);
    }
    if (hr == S_OK && (hr = m_pages->scarichi.CheckRows(m_session, m_deletedRow)) == S_FALSE)
        return Refused(Missing::SparePart);
    // The maintainer chosen on its page, kept from a deletion until the visit is stored.
    if (hr == S_OK && m_set->m_IDManutentoreStatus == DBSTATUS_S_OK && m_set->m_IDManutentore > 0 &&
        (hr = savedrows::Exists(m_session, "Manutentori", "IDManutentore", m_set->m_IDManutentore)) == S_FALSE)
        return Refused(Missing::Maintainer);
    return FAILED(hr) ? hr : S_OK;
}

// The visit's row: a new one with the number checked again under the year's lock (which then
// holds until the commit a few statements below), or the stored one updated.
HRESULT CVisitSheet::StoreVisit()
{
    if (!m_visit.isNew)
        return m_set->SetData(1);
    wxString next;
    const wxString number = COLTEXT_GET(*m_set, NumeroDocumento);
    switch (docnum::ConfirmNumber(m_session, m_year, m_proposed, number, m_seen, next)) {
    case docnum::Check::Ok:
        break;
    case docnum::Check::Taken:
        m_takenNumber = number;
        [[fallthrough]];
    case docnum::Check::Replaced:
        COLTEXT_SET(*m_set, NumeroDocumento, next);
        m_proposed = next;
        break;
    case docnum::Check::Failed:
        return E_FAIL;
    }
    m_set->m_IDImpianto = m_visit.plant;
    m_set->m_IDBruciatore = m_visit.burner;
    m_set->m_IDGruppo = m_visit.group;
    m_set->m_IDImpiantoStatus = m_set->m_IDBruciatoreStatus = m_set->m_IDGruppoStatus = DBSTATUS_S_OK;
    HRESULT hr = m_set->Insert(1);
    if (hr == S_OK && (m_set->m_IDInterventoStatus != DBSTATUS_S_OK || m_set->m_IDIntervento <= 0))
        hr = E_FAIL;
    return hr;
}

// The rows written with the visit: its spare parts, its documentation row (or its delete) and
// its regional row.
HRESULT CVisitSheet::StoreRows(LONG id)
{
    HRESULT hr = m_pages->scarichi.WriteRows(m_session, id);
    if (FAILED(hr))
        return hr;
    if (m_deleteF && FAILED(hr = shvw::ExecuteBound(m_session, "DELETE FROM InterventiF WHERE IDIntervento = ?", {id})))
        return hr;
    if (m_allegatoF) {
        // The visit's one documentation row, as it is now: the row there is updated (one
        // another workstation stored meanwhile too, once the user chose to replace it), and
        // a row is inserted only when there is none.
        auto row = std::make_unique<CInterventiFSet>();
        row->m_IDInterventoParam = id;
        if ((hr = row->OpenRowset(m_session)) != S_OK)
            return FAILED(hr) ? hr : E_FAIL;
        const HRESULT there = row->MoveFirst();
        if (FAILED(there))
            return there;
        *row = *m_setF;
        row->m_IDIntervento = id;
        row->m_IDInterventoStatus = DBSTATUS_S_OK;
        if ((hr = there == S_OK ? row->SetData(1) : row->Insert(1)) != S_OK)
            return FAILED(hr) ? hr : E_FAIL;
    }
    if (m_pages->lomb.IsAccepted() && m_pages->lomb.Write(id) != S_OK) {
        if (db::LockWaitFailed(m_session))
            return E_FAIL;
        m_lombFailed = true;
    }
    return S_OK;
}

// ---- After the sheet

LONG CVisitSheet::SavedKey() const
{
    return m_set->m_IDIntervento;
}

std::unique_ptr<CVisitSheet::Typed> CVisitSheet::TakeTyped()
{
    if (m_read->visit)
        m_read->visit->typed = *m_set;
    if (m_read->docs)
        m_read->docs->typed = *m_setF;
    if (m_read->regional && m_pages->lomb.IsAccepted())
        m_read->regional->typed = *m_pages->lomb.m_pSet;
    else
        m_read->regional.reset();
    m_read->spareParts = m_pages->scarichi.Rows().GetEdits();
    return std::move(m_read);
}

bool CVisitSheet::FoundDeleted() const
{
    return m_missing != Missing::None && m_missing != Missing::SparePart;
}

void CVisitSheet::TellAfterSave(wxWindow* parent) const
{
    if (m_lombFailed)
        AfxMessageBox(wxString::FromUTF8("Non è stato possibile salvare i dati!"), MB_ICONWARNING, parent);
    if (!m_takenNumber.empty())
        AfxMessageBox(wxString::Format(wxString::FromUTF8("Il numero documento %s è stato appena assegnato da "
                                                          "un'altra postazione: l'intervento è stato salvato con il "
                                                          "numero %s."),
                                       m_takenNumber, COLTEXT_GET(*m_set, NumeroDocumento)),
                      MB_ICONWARNING, parent);
}
