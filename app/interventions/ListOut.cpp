#include "interventions/ListOut.h"

#include "PropSheetEx.h"
#include "core/MainApp.h"
#include "core/SavedRows.h"
#include "core/WriteRetry.h"
#include "core/records/InterventiFSet.h"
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
#include "interventions/SheetSql.h"
#include "interventions/VisitDateText.h"
#include "interventions/VisitGroup.h"
#include "plants/MainMessages.h"
#include "utl/Color.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/bitmap.h>
#include <wx/datetime.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

CListOut::~CListOut()
{
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < 4 && i < GetColumnCount(); ++i)
        profile.WriteProfileInt("Settings", wxString::Format("Col%d", i + 1), GetColumnWidth(i));
}

bool CListOut::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxListCtrl::Create(parent, id, pos, size, style))
        return false;
    const COLORREF face = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const COLORREF shadow = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    SetBackgroundColour(ToWxColour(AdjustColor(face, 80, 0)));
    SetTextColour(ToWxColour(AdjustColor(shadow, -40, 0)));
    BindMessage(this, WM_SELECTRECORD, &CListOut::OnSelectRecord);
    BindCommands();
    return true;
}

wxUIntPtr CListOut::RowData(LONG nKey, bool bGroup)
{
    return static_cast<wxUIntPtr>(static_cast<std::uint32_t>(nKey)) | (static_cast<wxUIntPtr>(bGroup ? 1 : 0) << 32);
}

namespace {

// Our own 16 x 16 marks: 0 a paid intervention (a green disc), 1 an unpaid one (a red ring).
wxImageList* MakePaidImages()
{
    auto* images = new wxImageList(16, 16, true, 2);
    for (int i = 0; i < 2; ++i) {
        wxBitmap bitmap(16, 16);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
        dc.Clear();
        dc.SetPen(wxPen(i == 0 ? wxColour(32, 128, 48) : wxColour(192, 32, 32), 2));
        dc.SetBrush(i == 0 ? wxBrush(wxColour(64, 176, 80)) : *wxTRANSPARENT_BRUSH);
        dc.DrawCircle(8, 8, 5);
        dc.SelectObject(wxNullBitmap);
        images->Add(bitmap, wxColour(192, 192, 192));
    }
    return images;
}

} // namespace

void CListOut::FillList()
{
    DeleteAllItems();
    CMainApp* app = CMainApp::Current();
    if (!app || !app->m_session.IsOpen())
        return;
    auto set = std::make_unique<CInterventiSet>();
    set->m_IDInterventoParam = m_nIDImpianto;
    if (set->OpenRowset(app->m_session, L"SELECT * FROM Interventi WHERE IDImpianto = ? ORDER BY DataIntervento DESC") !=
        S_OK)
        return;
    if (!GetImageList(wxIMAGE_LIST_SMALL))
        AssignImageList(MakePaidImages(), wxIMAGE_LIST_SMALL);
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    const COLORREF text = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxColour odd = ToWxColour(AdjustColor(highlight, 95, 0));
    const wxColour even = ToWxColour(AdjustColor(highlight, 85, 0));
    const wxColour fore = ToWxColour(AdjustColor(text, 30, 0));
    std::set<LONG> groups;
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext()) {
        const CInterventiSet& r = *set;
        const bool group = r.m_IDGruppoStatus == DBSTATUS_S_OK && r.m_IDGruppo > 0;
        if (group && !groups.insert(r.m_IDGruppo).second)
            continue;
        wxString date;
        if (r.m_DataInterventoStatus == DBSTATUS_S_OK)
            date = VisitDateText(r.m_DataIntervento.year, r.m_DataIntervento.month, r.m_DataIntervento.day);
        if (date.empty())
            date = "-1-1";
        const bool paid = r.m_PagatoStatus == DBSTATUS_S_OK && r.m_Pagato != 0;
        const long n = InsertItem(GetItemCount(), date, paid ? 0 : 1);
        auto mark = [&r](short value, DBSTATUS status) { return status == DBSTATUS_S_OK && value != 0 ? "X" : ""; };
        SetItem(n, 1, mark(r.m_RendComb, r.m_RendCombStatus));
        SetItem(n, 2, mark(r.m_Pulizia, r.m_PuliziaStatus));
        SetItem(n, 3, mark(r.m_Controllo, r.m_ControlloStatus));
        SetItemPtrData(n, RowData(group ? r.m_IDGruppo : r.m_IDIntervento, group));
        SetItemBackgroundColour(n, n % 2 ? odd : even);
        SetItemTextColour(n, fore);
    }
    if (GetItemCount() > 0) {
        SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(0);
    }
}

LRESULT CListOut::OnSelectRecord(WPARAM wParam, LPARAM lParam)
{
    DeleteAllItems();
    m_nIDImpianto = 0;
    if (wParam != 0) {
        m_nIDImpianto = static_cast<int>(lParam);
        FillList();
    }
    return 0;
}

// ---- The intervention sheet: the one routine through which an intervention is created or edited

namespace {

const char* const kCannotSave = "Impossibile inserire la manutenzione!";

// Form F (the documentation pages and row) applies to a plant of category 1 or of 35 kW and
// more; not to a plant that cannot be read.
bool NeedsAllegatoF(const db::CSession& session, LONG nIDImpianto)
{
    std::unique_ptr<db::Statement> st =
        sheetsql::Query(session, "SELECT CatImp, Potenza FROM Impianti WHERE IDImpianto = ?", {nIDImpianto});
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

// What a save found that another workstation deleted or changed since the sheet opened.
enum class Missing { None, Plant, Burner, SparePart, Intervention, Changed };

const wxString kPlantDeleted =
    wxString::FromUTF8("L'impianto è stato eliminato da un'altra postazione: l'intervento non è stato salvato.");
const wxString kBurnerDeleted = wxString::FromUTF8(
    "Il bruciatore dell'impianto è stato eliminato da un'altra postazione: l'intervento non è stato salvato.");
const wxString kDeletedSparePart =
    wxString::FromUTF8(" da un'altra postazione: l'intervento non è stato salvato. Togliere la riga dalla scheda "
                       "\"Scarico Ricambi\" e salvare di nuovo.");
const wxString kInterventionDeleted = wxString::FromUTF8(
    "L'intervento è stato eliminato da un'altra postazione: le modifiche non sono state salvate.");
const wxString kInterventionChanged = wxString::FromUTF8(
    "L'intervento è stato modificato da un'altra postazione dopo l'apertura della scheda.");

void Warn(wxWindow* parent)
{
    AfxMessageBox(kCannotSave, MB_ICONWARNING, parent);
}

} // namespace

void CListOut::OpenIntervento(LONG* pIDIntervento, bool bNew, LONG nIDImpianto, LONG nIDBruciatore, bool bListPlant,
                              LONG nIDGruppo, LONG nTipoImp, LONG* pIDGruppo)
{
    if (nTipoImp > 1) {
        AfxMessageBox("Modulo ancora in sviluppo, fra qualche giorno rilasceremo un aggiornamento!", MB_OK, this);
        return;
    }
    // The edit is kept in memory while the sheet and its dialogs wait for the user, and written
    // at the end in one short transaction: no lock is held meanwhile, so another workstation's
    // saves never wait on an open sheet; Cancel has nothing to undo. A transaction already
    // running on the session (never this routine's) would swallow that write.
    CMainApp* app = CMainApp::Current();
    if (!app || !app->m_session.IsOpen() || app->m_session.IsTransactionActive()) {
        Warn(this);
        return;
    }
    db::CSession& session = app->m_session;
    const LONG plant = bListPlant ? static_cast<LONG>(m_nIDImpianto) : nIDImpianto;

    CPropSheetEx sheet("Intervento", this);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    if (bNew)
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    else
        sheet.SetLook(PropSheetLook_List, 130);

    auto set = std::make_unique<CInterventiSet>();
    set->m_IDInterventoParam = bNew ? 0 : *pIDIntervento;
    if (set->OpenRowset(session) != S_OK)
        return;

    // The year's numbering as the proposal saw it: the number is checked at Finish, and again
    // under the year's lock in the transaction that stores it.
    const int year = wxDateTime::Now().GetYear();
    std::vector<wxString> seen;
    wxString proposed;
    bool rowRead = false;
    if (bNew) {
        wxBusyCursor wait;
        seen = docnum::ReadYearNumbers(session, year);
        proposed = docnum::NextDocumentNumber(seen, year);
        COLTEXT_SET(*set, NumeroDocumento, proposed);
        NewDefaults(*set);
    } else {
        rowRead = set->MoveFirst() == S_OK;
    }

    // What another workstation saves or deletes meanwhile is found at the write, not overwritten:
    // the visit's row and every row written with it, as read before the pages read them.
    savedrows::CEditedRow edited("Interventi", "IDIntervento", bNew ? 0 : set->m_IDIntervento);
    savedrows::CChildRows docs("InterventiF", "IDInterventoF", "IDIntervento");
    savedrows::CChildRows regional("InterventiLomb", "IDInterventoLomb", "IDIntervento");
    savedrows::CChildRows spareParts("Scarichi", "IDScarico", "IDIntervento");
    for (savedrows::CChildRows* children : {&docs, &regional, &spareParts})
        edited.AddChildren(*children);
    if (!bNew && rowRead && FAILED(edited.Remember(session)))
        return;

    bool allegatoF = false;
    bool deleteF = false; // the documentation row of a plant that no longer needs it, at the save
    auto setF = std::make_unique<CInterventiFSet>();
    if (bNew) {
        allegatoF = NeedsAllegatoF(session, plant);
    } else if (rowRead && set->m_IDInterventoStatus == DBSTATUS_S_OK) {
        const LONG id = set->m_IDIntervento;
        allegatoF = NeedsAllegatoF(session, plant);
        if (allegatoF) {
            setF->m_IDInterventoParam = id;
            if (setF->OpenRowset(session) != S_OK)
                return;
            if (setF->MoveFirst() != S_OK) {
                setF->m_IDIntervento = id;
                setF->m_IDInterventoStatus = DBSTATUS_S_OK;
            }
        } else {
            deleteF = true;
        }
    }

    if (nTipoImp == 1 && bNew) {
        COLTEXT_NULL(*set, RendCombPotNom);
        COLTEXT_NULL(*set, TiraggioNaturale);
        COLTEXT_NULL(*set, TiraggioForzato);
        COLTEXT_NULL(*set, RendLegge);
    }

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

    LONG lombKey = 0;
    if (!bNew && set->m_IDInterventoStatus == DBSTATUS_S_OK) {
        if (std::unique_ptr<db::Statement> st = sheetsql::Query(
                session, "SELECT IDInterventoLomb FROM InterventiLomb WHERE IDIntervento = ?", {set->m_IDIntervento});
            st && !st->IsNull(0)) {
            lombKey = static_cast<LONG>(st->GetInt(0));
            sixth.m_bAltriDatiLomb = true;
        }
    }

    std::vector<CManPage*> pages = {&first, &second, &third, &fourth};
    pages.push_back(nTipoImp == 1 ? static_cast<CManPage*>(&fifthFrigo) : &fifth);
    pages.push_back(&nine);
    if (allegatoF) {
        pages.push_back(&seven);
        pages.push_back(&eight);
    }
    pages.push_back(&other);
    pages.push_back(&scarichi);
    pages.push_back(&sixth);
    // An edited intervention keeps the burner it was recorded for.
    const LONG burner = !bNew && rowRead && set->m_IDBruciatoreStatus == DBSTATUS_S_OK ? set->m_IDBruciatore
                                                                                      : nIDBruciatore;
    for (CManPage* page : pages) {
        page->m_psp.dwFlags |= PSP_HASHELP;
        page->m_pSet = set.get();
        page->m_nIDImpianto = plant;
        page->m_nIDBruciatore = burner;
        page->m_session = session;
        page->m_bNew = bNew;
        page->m_bAllegatoF = allegatoF;
    }
    if (allegatoF)
        seven.m_pSetF = eight.m_pSetF = fourth.m_pSetF = setF.get();
    scarichi.m_nIDIntervento = bNew ? 0 : *pIDIntervento;

    if (bNew) {
        // A number another workstation took meanwhile is told while the sheet is still open.
        sixth.m_onFinish = [&]() {
            wxString next;
            const wxString number = COLTEXT_GET(*set, NumeroDocumento);
            switch (docnum::CheckNumber(session, year, proposed, number, seen, next)) {
            case docnum::Check::Ok:
                return true;
            case docnum::Check::Replaced:
                COLTEXT_SET(*set, NumeroDocumento, next);
                proposed = next;
                return true;
            case docnum::Check::Taken:
                AfxMessageBox(wxString::Format(wxString::FromUTF8("Il numero documento %s è stato appena assegnato da "
                                                                  "un'altra postazione: sceglierne un altro nella "
                                                                  "scheda \"Dati Intervento\"."),
                                               number),
                              MB_ICONWARNING, &sheet);
                return false;
            case docnum::Check::Failed:
                break;
            }
            Warn(&sheet);
            return false;
        };
    }
    for (CManPage* page : pages)
        sheet.AddPage(page);

    CCaldLomb lomb;
    bool lombAsked = false;
    wxString takenNumber;    // a typed number another workstation stored in the meantime
    bool lombFailed = false; // the regional row could not be written; the rest is saved
    Missing missing = Missing::None;
    wxString deletedRow;     // the spare part or unit another workstation deleted
    LONG group = nIDGruppo;
    auto write = [&]() -> HRESULT {
        missing = Missing::None;
        HRESULT hr = session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
        if (FAILED(hr))
            return hr;
        auto fail = [&session](HRESULT failure) {
            if (session.IsTransactionActive())
                session.Abort();
            return FAILED(failure) ? failure : E_FAIL;
        };
        // What the sheet refers to, still there, before anything is written or numbered.
        auto refused = [&](Missing what) {
            missing = what;
            session.Abort();
            return S_FALSE;
        };
        if (!bNew && rowRead) {
            // The documentation row is always written (or deleted), the regional one when its
            // dialog was closed with "Chiudi", the spare parts as the page edited them.
            docs.WritesAll();
            if (lomb.IsAccepted())
                regional.WritesAll();
            else
                regional.WritesNone();
            const CArticleRows& rows = scarichi.Rows();
            spareParts.WritesRows(rows.ChangedKeys(), rows.RemovedKeys());
            if ((hr = edited.Check(session)) == S_FALSE) {
                if (const LONG gone = spareParts.Gone()) {
                    const wxString name = rows.ArticleText(gone);
                    deletedRow = name.empty() ? wxString::FromUTF8("Una riga dei ricambi è stata eliminata")
                                              : wxString::Format(wxString::FromUTF8("La riga del ricambio \"%s\" è "
                                                                                    "stata eliminata"),
                                                                 name);
                    return refused(Missing::SparePart);
                }
                return refused(edited.Gone() ? Missing::Intervention : Missing::Changed);
            }
        } else if ((hr = savedrows::Exists(session, "Impianti", "IDImpianto", plant)) == S_FALSE) {
            return refused(Missing::Plant);
        } else if (hr == S_OK && nIDBruciatore > 0 &&
                   (hr = savedrows::Exists(session, "Bruciatori", "IDBruciatore", nIDBruciatore)) == S_FALSE) {
            return refused(Missing::Burner);
        }
        if (hr == S_OK && (hr = scarichi.CheckRows(session, deletedRow)) == S_FALSE)
            return refused(Missing::SparePart);
        if (FAILED(hr))
            return fail(hr);
        takenNumber.clear();
        lombFailed = false;
        if (bNew) {
            // The number, checked again under the year's lock, which then holds until the commit
            // a few statements below.
            wxString next;
            const wxString number = COLTEXT_GET(*set, NumeroDocumento);
            switch (docnum::ConfirmNumber(session, year, proposed, number, seen, next)) {
            case docnum::Check::Ok:
                break;
            case docnum::Check::Taken:
                takenNumber = number;
                [[fallthrough]];
            case docnum::Check::Replaced:
                COLTEXT_SET(*set, NumeroDocumento, next);
                proposed = next;
                break;
            case docnum::Check::Failed:
                return fail(E_FAIL);
            }
            set->m_IDImpianto = plant;
            set->m_IDBruciatore = nIDBruciatore;
            set->m_IDGruppo = nIDGruppo;
            set->m_IDImpiantoStatus = set->m_IDBruciatoreStatus = set->m_IDGruppoStatus = DBSTATUS_S_OK;
            hr = set->Insert(1);
            if (hr == S_OK && (set->m_IDInterventoStatus != DBSTATUS_S_OK || set->m_IDIntervento <= 0))
                hr = E_FAIL;
        } else {
            hr = set->SetData(1);
        }
        if (hr != S_OK)
            return fail(hr);
        const LONG id = set->m_IDIntervento;
        if (FAILED(hr = scarichi.WriteRows(session, id)))
            return fail(hr);
        if (deleteF && FAILED(hr = sheetsql::Execute(session, "DELETE FROM InterventiF WHERE IDIntervento = ?", {id})))
            return fail(hr);
        if (allegatoF) {
            // The visit's one documentation row, as it is now: the row there is updated (one
            // another workstation stored meanwhile too, once the user chose to replace it), and
            // a row is inserted only when there is none.
            auto row = std::make_unique<CInterventiFSet>();
            row->m_IDInterventoParam = id;
            if ((hr = row->OpenRowset(session)) != S_OK)
                return fail(hr);
            const HRESULT there = row->MoveFirst();
            if (FAILED(there))
                return fail(there);
            *row = *setF;
            row->m_IDIntervento = id;
            row->m_IDInterventoStatus = DBSTATUS_S_OK;
            hr = there == S_OK ? row->SetData(1) : row->Insert(1);
            if (hr != S_OK)
                return fail(hr);
        }
        if (lomb.IsAccepted() && lomb.Write(id) != S_OK) {
            if (db::LockWaitFailed(session))
                return fail(E_FAIL);
            lombFailed = true;
        }
        // A new visit's group is confirmed last, so that its lock too is held only for the commit.
        if (bNew && nIDGruppo > 0 && (group = visitgroup::Confirm(session, plant, nIDGruppo, id)) <= 0)
            return fail(E_FAIL);
        if (FAILED(hr = session.Commit()))
            return fail(hr);
        return S_OK;
    };

    bool reload = false;
    sheet.m_onFinish = [&](const std::function<bool()>& finishPages) {
        if (!finishPages())
            return static_cast<int>(CPropSheetEx::kFinishStay);
        // Every dialog comes before the write, so that no lock is held while one waits; asked
        // once, its values kept should the save go back to the sheet.
        if (sixth.m_bAltriDatiLomb && !lombAsked) {
            lombAsked = true;
            lomb.m_session = session;
            lomb.m_nIDIntervento = bNew ? 0 : set->m_IDIntervento;
            lomb.m_nIDInterventoLomb = lombKey;
            lomb.DoModal();
        }
        for (;;) {
            const int answer = writeretry::FinishWrite(session, &sheet, write, [&sheet] { Warn(&sheet); });
            switch (missing) {
            case Missing::None:
                return answer;
            case Missing::Changed:
            case Missing::Intervention:
                if (const std::optional<int> resolved =
                        edited.Resolve(&sheet, kInterventionDeleted, kInterventionChanged, reload))
                    return *resolved;
                continue;
            case Missing::SparePart:
                // The sheet stays: the row can be taken out and the rest saved.
                AfxMessageBox(deletedRow + kDeletedSparePart, MB_ICONWARNING, &sheet);
                sheet.SetActivePage(&scarichi);
                return static_cast<int>(CPropSheetEx::kFinishStay);
            default:
                AfxMessageBox(missing == Missing::Plant ? kPlantDeleted : kBurnerDeleted, MB_ICONWARNING, &sheet);
                return static_cast<int>(CPropSheetEx::kFinishAbandon);
            }
        }
    };

    if (sheet.DoModal() != (bNew ? ID_WIZFINISH : IDOK)) {
        if (missing != Missing::None && missing != Missing::SparePart)
            FillList(); // what another workstation deleted leaves the list
        if (reload)
            OpenIntervento(pIDIntervento, bNew, nIDImpianto, nIDBruciatore, bListPlant, nIDGruppo, nTipoImp, pIDGruppo);
        return;
    }
    *pIDIntervento = set->m_IDIntervento;
    if (bNew && nIDGruppo > 0 && pIDGruppo)
        *pIDGruppo = group;
    if (lombFailed)
        AfxMessageBox(wxString::FromUTF8("Non è stato possibile salvare i dati!"), MB_ICONWARNING, this);
    if (!takenNumber.empty())
        AfxMessageBox(wxString::Format(wxString::FromUTF8("Il numero documento %s è stato appena assegnato da "
                                                          "un'altra postazione: l'intervento è stato salvato con il "
                                                          "numero %s."),
                                       takenNumber, COLTEXT_GET(*set, NumeroDocumento)),
                      MB_ICONWARNING, this);
    if (wxWindow* frame = wxGetTopLevelParent(this))
        SendMessage(frame, WM_UPDATEGIACENZE, 1, 0);
    FillList();
}
