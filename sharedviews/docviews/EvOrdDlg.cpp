/*
 * Lets the user take the open rows of an order or a delivery note, whole or in part, into the
 * document being edited. A handler registered at load creates the dialog, sets its session,
 * company, source and target record, and only then shows it, because the list is filled from those
 * members when the dialog initialises. From then on the choice lives in the cells' text: "V" or
 * "F" for a whole row and a number for the quantity. OK reads the cells back, checks and writes
 * the taken rows in one step, and reports whether the source was taken completely.
 */
#include "docviews/EvOrdDlg.h"

#include "HelpVideo.h"
#include "Lookups.h"
#include "SaveStep.h"
#include "docpages/DocCausals.h"
#include "docpages/DocPrices.h"
#include "docpages/FulfilmentDialog.h"
#include "docviews/EvOrdRows.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/button.h>
#include <wx/textctrl.h>

namespace {

// Shown both when a typed quantity is refused in the list and when the write at OK is refused.
const wchar_t* const kTooMuch = L"Inserire un valore minore o uguale della quantità da evadere!";
constexpr int kHelpMovie = 4;
// One width per column, used until the profile holds one; the count must match the five columns
// OnInitDialog inserts.
constexpr int kDefaultWidths[] = {150, 50, 100, 100, 150};

} // namespace

// ---- the list ------------------------------------------------------------------------------------

bool CListEvOrd::CommitEdit(bool refuse)
{
    // True means the caller may go on: no edit was open, or its text was stored or dropped. False
    // comes only from a quantity above the open one with `refuse` set; the edit then stays open
    // and keeps the focus.
    wxTextCtrl* edit = GetEditor();
    if (!edit || !edit->IsShown())
        return true;
    // The row being edited is found from the centre of the edit box. If that point is no longer
    // over a cell of the partial column, the typed text is dropped, since there is no row to give
    // it to.
    const wxRect rect = edit->GetRect();
    LVHITTESTINFO info;
    info.pt = wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    const int row = SubItemHitTest(info);
    if (row < 0 || info.iSubItem != kParziale) {
        edit->Hide();
        return true;
    }
    // The limit is read back from the cell, so the typed number is compared with the figure the
    // user sees. With 10 open, 12 is too much, 10 marks the row "V", and 4 is stored with the mark
    // unchanged.
    const double open = ParseNumber(GetItemText(row, kDaEvadere), 0, 1);
    const double typed = ParseNumber(edit->GetValue(), 0, 1);
    if (typed > open) {
        if (!refuse) {
            edit->Hide();
            return true;
        }
        AfxMessageBox(kTooMuch, MB_ICONINFORMATION, this);
        // The selection moves to the refused row alone, so the highlighted row is the one the
        // message speaks of.
        for (int other = GetNextItem(-1, LVNI_SELECTED); other >= 0; other = GetNextItem(other, LVNI_SELECTED))
            if (other != row)
                SetItemState(other, 0, LVIS_SELECTED);
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        edit->SelectAll();
        edit->SetFocus();
        return false;
    }
    // A quantity below the open one needs no change here, because OnLButtonDown opens the edit
    // only on rows not marked "V".
    if (typed == open)
        SetItemText(row, kTotale, "V");
    SetItemText(row, kParziale, FormatNumber(typed, 0));
    edit->Hide();
    return true;
}

// Commits without a message: a quantity that is too large is discarded and the cell keeps its
// previous value.
void CListEvOrd::EndEdit()
{
    CommitEdit(false);
}

// Mark and quantity change together, so "V" goes with the full open quantity. With 7 open, the
// first click gives "V" and 7, the second "F" and 0; a partial quantity typed before is
// overwritten by the first click.
void CListEvOrd::Toggle(int row)
{
    if (GetItemText(row, kTotale) == "V") {
        SetItemText(row, kTotale, "F");
        SetItemText(row, kParziale, FormatNumber(0, 0));
    } else {
        SetItemText(row, kTotale, "V");
        SetItemText(row, kParziale, GetItemText(row, kDaEvadere));
    }
}

void CListEvOrd::OnLButtonDown(UINT nFlags, wxPoint point)
{
    // A quantity still being typed is committed first; one too large keeps the click.
    if (!CommitEdit(true))
        return;
    // The base handles the click first; the column under the pointer then decides what else
    // happens. A row marked "V" must be unmarked before its quantity can be typed.
    CListCtrlEx::OnLButtonDown(nFlags, point);
    LVHITTESTINFO info;
    info.pt = point;
    const int row = SubItemHitTest(info);
    if (row < 0)
        return;
    if (info.iSubItem == kTotale)
        Toggle(row);
    else if (info.iSubItem == kParziale && GetItemText(row, kTotale) != "V")
        OnNMClick(point); // the base lays its edit over the cell
}

// ---- the dialog ----------------------------------------------------------------------------------

CEvOrdDlg::CEvOrdDlg(wxWindow* pParent) : wxDialog(pParent, IDD, L"Evasione Ordini")
{
    auto dlu = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const wxPoint listAt = dlu(7, 7), listSize = dlu(287, 116);
    m_lcEvOrd = new CListEvOrd(this, IDC_LIST_EVORD, listAt, wxSize(listSize.x, listSize.y),
                               LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    const wxPoint buttonSize = dlu(47, 15);
    const struct {
        int id;
        const wchar_t* label;
        int x;
    } buttons[] = {{wxID_OK, L"OK", 147}, {wxID_CANCEL, L"Annulla", 197}, {IDC_AIUTO, L"&Aiuto", 247}};
    for (const auto& b : buttons) {
        auto* button = new wxButton(this, b.id, b.label, dlu(b.x, 133), wxSize(buttonSize.x, buttonSize.y));
        if (b.id == wxID_OK)
            button->SetDefault();
        if (b.id == IDC_AIUTO)
            button->Enable(HasHelpVideos()); // without the maker's site there is no page to open
    }
    SetClientSize(wxSize(dlu(301, 155).x, dlu(301, 155).y));
    // The list's columns and rows wait for this event, because their titles and source depend on
    // members that are set after construction.
    Bind(wxEVT_INIT_DIALOG, &CEvOrdDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CEvOrdDlg::OnOK, this, wxID_OK);
    for (int id : {int(IDC_AIUTO), int(wxID_HELP)})
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpVideo(kHelpMovie); }, id);
}

CEvOrdDlg::~CEvOrdDlg()
{
    // Saving here covers each way of closing the dialog; the list still exists, as child windows
    // are destroyed later by the base class.
    SaveWidths();
}

int CEvOrdDlg::DoModal()
{
    CentreOnScreen();
    return ShowModal();
}

wxString CEvOrdDlg::WidthEntry(int column) const
{
    // Orders and delivery notes keep separate widths: column 2 is stored as "ColEvOrd2" or
    // "ColEvBolle2".
    return wxString::Format(m_bBolle ? L"ColEvBolle%d" : L"ColEvOrd%d", column);
}

void CEvOrdDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    shvw::CWaitCursor wait;
    m_lcEvOrd->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    const wchar_t* const titles[2][5] = {
        {L"Articolo", L"Unità di Misura", L"Quantità da Evadere", L"Evasione Totale", L"Evasione Parziale (QT.)"},
        {L"Articolo", L"Unità di Misura", L"Quantità da Fatturare", L"Fatturazione Totale",
         L"Fatturazione Parziale (QT.)"},
    };
    // The low 16 bits hold the kind of cell and the bits above them the format of its edit, so the
    // partial column accepts a number.
    const LPARAM kinds[] = {CListEditEx::kReadOnly, CListEditEx::kReadOnly, CListEditEx::kReadOnly, CListEditEx::kCheck,
                            CListEditEx::kEdit | (CListEditEx::kNumber << 16)};
    for (int c = 0; c < 5; ++c) {
        m_lcEvOrd->InsertColumn(c, titles[m_bBolle ? 1 : 0][c], LVCFMT_LEFT,
                                GetAppProfile().GetProfileInt(L"Lists", WidthEntry(c), kDefaultWidths[c]));
        m_lcEvOrd->SetColumnData(c, kinds[c]);
    }
    if (m_bBolle)
        SetTitle(L"Fatturazione D.D.T.");
    std::vector<docviews::OpenSourceRow> rows;
    // The result is tested only after the loop: whatever rows came back are listed, and then the
    // failure is shown.
    const HRESULT hr = docviews::ReadOpenSourceRows(m_session, m_lIDDitta, m_lIDOrdine, m_bBolle, rows);
    for (const docviews::OpenSourceRow& row : rows) {
        const int item = m_lcEvOrd->InsertItem(m_lcEvOrd->GetItemCount(), row.articolo);
        // The source row's id travels as item data; TakenRows reads it back to tell which row a
        // quantity belongs to.
        m_lcEvOrd->SetItemData(item, row.id);
        m_lcEvOrd->SetItemText(item, CListEvOrd::kUM, row.sigla);
        m_lcEvOrd->SetItemText(item, CListEvOrd::kDaEvadere, FormatNumber(row.open, 0));
        // Each row starts as not taken, so pressing OK at once writes nothing.
        m_lcEvOrd->SetItemText(item, CListEvOrd::kTotale, "F");
        m_lcEvOrd->SetItemText(item, CListEvOrd::kParziale, FormatNumber(0, 0));
    }
    if (FAILED(hr))
        GetOleError(hr);
}

void CEvOrdDlg::SaveWidths()
{
    // Only a list that was filled has the mode's columns.
    if (!m_lcEvOrd || m_lcEvOrd->GetColumnCount() != 5)
        return;
    for (int c = 0; c < 5; ++c)
        GetAppProfile().WriteProfileInt(L"Lists", WidthEntry(c), m_lcEvOrd->GetColumnWidth(c));
}

COleCurrency CEvOrdDlg::FindBestPrice(LONG id, bool variant)
{
    return docpages::FindBestPrice(m_session, m_lIDDitta, id, variant);
}

docpages::FulfilDoc CEvOrdDlg::TargetDoc()
{
    docpages::FulfilDoc doc;
    doc.idDitta = m_lIDDitta;
    // The invoice record decides the target: when it is set, the delivery note's record is not
    // looked at.
    doc.invoice = m_pFattura != nullptr;
    doc.source = m_bBolle ? 1 : 0;
    const MOVIMENTI::DocumentColumns* record = doc.invoice ? static_cast<const MOVIMENTI::DocumentColumns*>(m_pFattura)
                                                           : m_pBolla;
    // Without a record only the company and the two kinds of document are filled in.
    if (!record)
        return doc;
    doc.idDoc = doc.invoice ? m_pFattura->m_IDFattura : m_pBolla->m_IDBolla;
    // A null party becomes 0, as does a null causal below.
    doc.idDa = record->m_IDDaStatus == DBSTATUS_S_OK ? record->m_IDDa : 0;
    doc.idA = record->m_IDAStatus == DBSTATUS_S_OK ? record->m_IDA : 0;
    // The party giving the rows their terms: the supplier of the origin or the customer of the
    // destination, as the causal (an invoice's own direction, or its linked warehouse causal)
    // places them.
    const docpages::PartyKinds kinds = docpages::ReadPartyKinds(
        m_session, record->m_IDCausaleStatus == DBSTATUS_S_OK ? record->m_IDCausale : 0, doc.invoice);
    doc.tipoFatt = doc.invoice ? kinds.tipoFatt : -1;
    doc.tipoDa = kinds.tipoDa;
    doc.tipoA = kinds.tipoA;
    return doc;
}

std::vector<docpages::TakenRow> CEvOrdDlg::TakenRows(bool& full) const
{
    // `full` survives only if each row has a quantity above zero and is marked "V"; a list without
    // rows leaves it true. Two rows marked "V" and a third with 4 of 10 are all taken, but `full`
    // is false.
    full = true;
    std::vector<docpages::TakenRow> taken;
    for (int row = 0; row < m_lcEvOrd->GetItemCount(); ++row) {
        const double qt = ParseNumber(m_lcEvOrd->GetItemText(row, CListEvOrd::kParziale), 0, 1);
        // Written as a negation so that zero, a negative number and a value that is not a number
        // are all left out.
        if (!(qt > 0)) {
            full = false;
            continue;
        }
        if (m_lcEvOrd->GetItemText(row, CListEvOrd::kTotale) != "V")
            full = false;
        taken.push_back({static_cast<LONG>(m_lcEvOrd->GetItemData(row)), qt});
    }
    return taken;
}

bool CEvOrdDlg::WriteTaken(const std::vector<docpages::TakenRow>& taken)
{
    // Nothing of an OK that did not store stays: the next one writes each row once.
    docviews::TakenCheck check = docviews::TakenCheck::Free;
    // The check and the write share one step, so the quantities are tested against the stored rows
    // right before they are used. S_OK means written, a failure code is passed on, and S_FALSE
    // refuses the step without a database error.
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        // Reset at the start of the step, so the message below reflects the last run and not an
        // earlier one.
        check = docviews::TakenCheck::Free;
        HRESULT hr = docviews::CheckTakenRows(m_session, m_bBolle, taken, check);
        if (hr != S_OK || check != docviews::TakenCheck::Free)
            return FAILED(hr) ? hr : S_FALSE;
        hr = docpages::FulfilTakenRows(m_session, TargetDoc(), m_lIDOrdine, taken, COleDateTime::GetCurrentTime());
        return hr == S_OK || FAILED(hr) ? hr : S_FALSE;
    });
    if (outcome == shvw::StepOutcome::Written)
        return true;
    // Rows held elsewhere get their own message, since trying again later can succeed. Other
    // refusals, including S_FALSE from FulfilTakenRows, are told as a quantity that is too large.
    if (outcome == shvw::StepOutcome::Refused && check == docviews::TakenCheck::InUse)
        AfxMessageBox(L"Le righe sono in uso su un'altra postazione, riprovare più tardi.", MB_ICONINFORMATION, this);
    else if (outcome == shvw::StepOutcome::Refused)
        AfxMessageBox(kTooMuch, MB_ICONINFORMATION, this);
    return false;
}

void CEvOrdDlg::OnOK(wxCommandEvent&)
{
    // An open edit must be closed first, because TakenRows sees only the cells' text.
    m_lcEvOrd->EndEdit();
    bool full = true;
    const std::vector<docpages::TakenRow> taken = TakenRows(full);
    // With nothing taken the write is skipped and the dialog still closes with OK.
    if (!taken.empty() && !WriteTaken(taken))
        return; // stays open with the same quantities
    m_bEvasoTotale = full;
    EndModal(wxID_OK);
}

namespace docviews {

void InstallEvOrdDlg()
{
    docpages::SetFulfilmentDialog([](const docpages::FulfilmentRequest& request, wxWindow*) {
        CEvOrdDlg dialog;
        // The session is copied from the request, whose pointer must not be null. These members
        // must be set before DoModal, which triggers the reading of the rows.
        dialog.m_session = *request.session;
        dialog.m_lIDDitta = request.idDitta;
        dialog.m_pBolla = request.bolla;
        dialog.m_pFattura = request.fattura;
        dialog.m_lIDOrdine = request.idSource;
        dialog.m_bBolle = request.fromNote;
        docpages::FulfilmentAnswer answer;
        answer.result = dialog.DoModal() == wxID_OK ? IDOK : IDCANCEL;
        // A cancelled dialog reports `full` as false, whatever the list held.
        answer.full = answer.result == IDOK && dialog.m_bEvasoTotale;
        return answer;
    });
}

} // namespace docviews

namespace {

// The library's own dialog stands behind the header page from the moment the library loads.
[[maybe_unused]] const bool kInstalled = (docviews::InstallEvOrdDlg(), true);

} // namespace
