/*
 * Builds a modal dialog whose controls exist from the constructor on but stay empty until
 * ShowModal, which first runs OnInitDialog to draw the images, load the kinds and the account
 * tree, and copy the public members into the controls. The caller therefore sets the session,
 * company, tree type, dates and options between construction and ShowModal. Accounts are read one
 * level at a time by recursion; an item carries its account id as data and its check mark as state
 * image. On OK the tree is copied into nodes for the print rows, and the controls are copied back
 * into the members.
 */
#include "accounting/PrintContiDlg.h"

#include "accounting/ContiView.h"
#include "data/ContoTexts.h"
#include "framework/BoundQuery.h"
#include "ui/LongDatePicker.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

// The position in this array is the value of m_nKind: it is also the index of the list entry and
// of its image, so the three must stay in the same order.
const wchar_t* const CPrintContiDlg::kKinds[6] = {
    L"Stampa Mastrini",
    L"Stampa Conti con Totali I° Livello",
    L"Stampa Conti con Totali II° Livello",
    L"Stampa Conti con Totali III° Livello",
    L"Stampa Conti con Totali IV° Livello",
    L"Stampa Conti senza Totali",
};

namespace {

// Background that becomes transparent once the mask is made, so no visible part of an image may be
// drawn in exactly this grey.
const wxColour kMask(192, 192, 192);

// The image of kind i: a sheet with ruled rows; the ledger has a coloured band, the kinds with
// totals as many bold total rows as their level.
wxBitmap KindImage(int kind)
{
    wxBitmap bitmap(32, 32, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(5, 2, 22, 28);
    if (kind == 0) {
        dc.SetBrush(wxBrush(wxColour(40, 90, 200)));
        dc.DrawRectangle(5, 2, 22, 6);
    }
    dc.SetPen(wxPen(wxColour(150, 150, 150)));
    // Six thin rows, at y = 11, 14, 17, 20, 23 and 26.
    for (int y = 11; y <= 26; y += 3)
        dc.DrawLine(8, y, 24, y);
    dc.SetPen(wxPen(wxColour(200, 40, 40), 2));
    // Kind 2, for example, draws one line at y 26 from x 8 and one at y 22 from x 11. Kind 0 never
    // enters the loop, and kind 5, the one without totals, is kept out by the second condition.
    for (int level = 0; level < kind && kind <= 4; ++level)
        dc.DrawLine(8 + 3 * level, 26 - 4 * level, 24, 26 - 4 * level);
    // The bitmap must leave the DC before its pixels are read to build the mask. The bitmap then
    // owns the mask.
    dc.SelectObject(wxNullBitmap);
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return bitmap;
}

// The check box drawn by the desktop's theme, unchecked (0) or checked (1).
wxBitmap CheckImage(wxWindow* window, bool checked)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    // The box is 14 pixels wide inside 16, which leaves a one-pixel transparent border on each
    // side.
    wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(1, 1, 14, 14), checked ? int(wxCONTROL_CHECKED) : 0);
    dc.SelectObject(wxNullBitmap);
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return bitmap;
}

// The data of a tree item: the account's id.
class ContoData : public wxTreeItemData {
public:
    explicit ContoData(long id) : m_id(id) {}
    long m_id;
};

// An item without data, such as the hidden root, gives 0, the parent id under which the top
// accounts are stored.
long IdOf(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    const auto* data = static_cast<const ContoData*>(tree.GetItemData(item));
    return data ? data->m_id : 0;
}

// An invalid date goes to the picker as wxDefaultDateTime; FromWx takes an invalid date back as
// "keep the old value", so the round trip does not invent a day.
wxDateTime ToWx(const COleDateTime& d)
{
    return d.IsValid() ? d.ToWxDateTime() : wxDefaultDateTime;
}

// The picker's day, at the time of day held before.
COleDateTime FromWx(const wxDateTime& d, const COleDateTime& keep)
{
    if (!d.IsValid())
        return keep;
    // wxDateTime counts months from 0, COleDateTime from 1. With 5 March 10:30 held before and 1
    // January picked, the result is 1 January 10:30.
    return COleDateTime(d.GetYear(), d.GetMonth() + 1, d.GetDay(), keep.GetHour(), keep.GetMinute(), keep.GetSecond());
}

} // namespace

CPrintContiDlg::CPrintContiDlg(wxWindow* parent)
    : wxDialog(parent, IDD, L"Preparazione Stampa Conti", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    , m_dtInizio(COleDateTime::GetCurrentTime())
    , m_dtFine(COleDateTime::GetCurrentTime())
{
    Build();
}

// The image lists are members and would be destroyed before the base class destroys the child
// windows. SetImageList leaves ownership here, so the list and the tree would otherwise outlive
// the images they point to.
CPrintContiDlg::~CPrintContiDlg()
{
    // The controls go before their image lists.
    DestroyChildren();
}

void CPrintContiDlg::Build()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* dates = new wxFlexGridSizer(4, 5, 10);
    dates->Add(new wxStaticText(this, wxID_ANY, L"Data &Iniziale:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pInizio = new CLongDatePicker(this, IDC_DATA_INIZIALE);
    dates->Add(m_pInizio, 1, wxEXPAND);
    dates->Add(new wxStaticText(this, wxID_ANY, L"Data &Finale:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pFine = new CLongDatePicker(this, IDC_DATA_FINALE);
    dates->Add(m_pFine, 1, wxEXPAND);
    // Columns 1 and 3 hold the two pickers, which share any extra width; the labels in columns 0
    // and 2 keep theirs.
    dates->AddGrowableCol(1);
    dates->AddGrowableCol(3);
    top->Add(dates, 0, wxEXPAND | wxALL, 10);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    m_pSaldoIniziale = new wxCheckBox(this, IDC_SALDO_INIZIALE, L"&Stampa Saldo Iniziale");
    m_pSoloSaldo = new wxCheckBox(this, IDC_SOLO_SALDO, L"&Stampa Solo Saldo");
    m_pAperturaMastri = new wxCheckBox(this, IDC_APERTURA_MASTRI, L"Stampa Apertura &Mastri");
    options->Add(m_pSaldoIniziale, 0, wxRIGHT, 20);
    options->Add(m_pSoloSaldo, 0, wxRIGHT, 20);
    options->Add(m_pAperturaMastri);
    top->Add(options, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    m_lcStampe = new wxListCtrl(this, IDC_LIST_STAMPE, wxDefaultPosition, wxDefaultSize,
                                wxLC_ICON | wxLC_SINGLE_SEL | wxLC_AUTOARRANGE | wxBORDER_THEME);
    m_tcConti = new wxTreeCtrl(this, IDC_TREE_PC, wxDefaultPosition, wxDefaultSize,
                               wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_THEME);
    lists->Add(m_lcStampe, 1, wxEXPAND | wxRIGHT, 5);
    lists->Add(m_tcConti, 1, wxEXPAND | wxLEFT, 5);
    top->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"Continua Stampa");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizer(top);
    SetSize(ConvertDialogToPixels(wxSize(400, 300)));
    // The opening size is also the smallest one the user can shrink the dialog to.
    SetMinSize(GetSize());

    Bind(wxEVT_BUTTON, &CPrintContiDlg::OnOK, this, wxID_OK);
    // Only a click on the check box image toggles an account; a click on its text just selects the
    // item.
    m_tcConti->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, &CPrintContiDlg::OnNMClickTreePc, this);
}

// The filling waits until here because it needs members the caller sets after construction, such
// as the session and the company.
int CPrintContiDlg::ShowModal()
{
    OnInitDialog();
    return wxDialog::ShowModal();
}

bool CPrintContiDlg::OnInitDialog()
{
    // A second ShowModal must not append the images and kinds again. It also keeps the tree and
    // its check marks, so a session, company or type changed after the first opening is not read
    // by it.
    if (m_bInitialised)
        return true;
    m_bInitialised = true;
    // The same images at every colour depth: they are drawn here, not loaded.
    m_ilStampe = std::make_unique<wxImageList>(32, 32, true, 6);
    for (int i = 0; i < 6; ++i)
        m_ilStampe->Add(KindImage(i));
    m_lcStampe->SetImageList(m_ilStampe.get(), wxIMAGE_LIST_NORMAL);
    m_ilConti = CContiView::MakeItemImages();
    m_tcConti->SetImageList(m_ilConti.get());
    m_ilChecks = std::make_unique<wxImageList>(16, 16, true, 2);
    // The order of these two calls makes index 0 the empty box and 1 the checked one, the same
    // numbers SetCheck writes and IsChecked compares.
    m_ilChecks->Add(CheckImage(m_tcConti, false));
    m_ilChecks->Add(CheckImage(m_tcConti, true));
    m_tcConti->SetStateImageList(m_ilChecks.get());

    for (int i = 0; i < 6; ++i)
        m_lcStampe->InsertItem(i, kKinds[i], i);
    // A kind outside 0 to 5 opens the list with nothing preselected.
    if (m_nKind >= 0 && m_nKind < 6) {
        m_lcStampe->SetItemState(m_nKind, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    FillConti();
    TransferDataToWindow();
    return true;
}

bool CPrintContiDlg::TransferDataToWindow()
{
    m_pInizio->SetValue(ToWx(m_dtInizio));
    m_pFine->SetValue(ToWx(m_dtFine));
    m_pAperturaMastri->SetValue(m_bAperturaMastri != FALSE);
    m_pSaldoIniziale->SetValue(m_bSaldoIniziale != FALSE);
    m_pSoloSaldo->SetValue(m_bSoloSaldo != FALSE);
    return true;
}

bool CPrintContiDlg::TransferDataFromWindow()
{
    m_dtFine = FromWx(m_pFine->GetValue(), m_dtFine);
    m_dtInizio = FromWx(m_pInizio->GetValue(), m_dtInizio);
    m_bAperturaMastri = m_pAperturaMastri->GetValue();
    m_bSaldoIniziale = m_pSaldoIniziale->GetValue();
    m_bSoloSaldo = m_pSoloSaldo->GetValue();
    return true;
}

// "CASSA CONTANTI" becomes "Cassa contanti"; a first letter already in lower case is not raised.
// An empty name stays empty.
wxString CPrintContiDlg::ItemText(const wxString& nome)
{
    return nome.empty() ? nome : nome.Left(1) + nome.Mid(1).Lower();
}

void CPrintContiDlg::FillConti()
{
    shvw::CWaitCursor wait;
    m_tcConti->DeleteAllItems();
    // The root is hidden and gets no ContoData; it only gives the top accounts a common parent to
    // hang from.
    const wxTreeItemId root = m_tcConti->AddRoot(wxString());
    FillSubConti(root);
}

// Reads the direct sub-accounts of the item, appends them in order of Codice and calls itself for
// each, so the tree is complete before the dialog opens. Without a session, or when a query fails,
// the item simply stays without children.
void CPrintContiDlg::FillSubConti(const wxTreeItemId& item)
{
    if (!m_session)
        return;
    const long parent = item == m_tcConti->GetRootItem() ? 0 : IdOf(*m_tcConti, item);
    struct Child {
        long id;
        wxString text;
        int image;
    };
    std::vector<Child> children;
    {
        shvw::CBoundQuery query;
        // The values follow the order of the question marks: company, parent account, type.
        // m_nType counts from 1 and the Type column from 0, so m_nType 1 reads the rows with Type
        // 0.
        if (shvw::OpenBound(query, *m_session,
                            L"SELECT Codice, Descrizione, IDConto, IDDitta, IDMastro, Nome, Tipo, Dare, Avere, Saldo, Type "
                            L"FROM Conti WHERE IDDitta = ? AND IDMastro = ? AND Type = ? ORDER BY Codice",
                            {static_cast<LONG>(m_lIDDitta), static_cast<LONG>(parent), static_cast<LONG>(m_nType - 1)}) !=
            S_OK)
            return;
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0, tipo = 0;
            std::wstring nome;
            // A row without an id is dropped, as neither its sub-accounts nor its code could be
            // looked up. A missing name or type only falls back to an empty text or to 0, and the
            // account stays in the tree.
            if (query.GetValue(3, id) != DBSTATUS_S_OK)
                continue;
            if (query.GetValue(6, nome) != DBSTATUS_S_OK)
                nome.clear();
            if (query.GetValue(7, tipo) != DBSTATUS_S_OK)
                tipo = 0;
            // The nature is the low word; the high word names the linked register.
            children.push_back({id, ItemText(nome), CContiView::SingleIcon(tipo & 0xFFFF)});
        }
    }
    // The statement is closed before the children's own, so that only one is open at a time.
    for (const Child& child : children) {
        // The tree control takes ownership of the ContoData and deletes it with the item. The same
        // image serves the normal and the selected state.
        const wxTreeItemId added = m_tcConti->AppendItem(item, child.text, child.image, child.image,
                                                         new ContoData(child.id));
        // State 0 shows the empty box, so accounts start unchecked.
        m_tcConti->SetItemState(added, 0);
        FillSubConti(added);
    }
}

bool CPrintContiDlg::IsChecked(const wxTreeItemId& item) const
{
    return m_tcConti->GetItemState(item) == 1;
}

void CPrintContiDlg::SetCheck(const wxTreeItemId& item, bool check)
{
    m_tcConti->SetItemState(item, check ? 1 : 0);
}

// Only descendants follow the clicked item: unchecking one sub-account leaves its parent checked,
// and checking all of them does not check the parent.
void CPrintContiDlg::OnNMClickTreePc(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    // The item takes the other state, and its whole sub-tree with it.
    const bool check = !IsChecked(item);
    SetCheck(item, check);
    UpdateDownCheck(item, check);
}

// Sets everything below the item but not the item itself, which the caller has already set.
void CPrintContiDlg::UpdateDownCheck(const wxTreeItemId& item, bool check)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tcConti->GetFirstChild(item, cookie); child.IsOk();
         child = m_tcConti->GetNextChild(item, cookie)) {
        SetCheck(child, check);
        UpdateDownCheck(child, check);
    }
}

// Copies the sub-tree below the item, in display order, without the item itself. Unchecked
// accounts are included too, with their flag, so the receiver sees the whole hierarchy and not
// just the checked part.
std::vector<bilancio::Node> CPrintContiDlg::GetSubCheckConti(const wxTreeItemId& item) const
{
    std::vector<bilancio::Node> nodes;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tcConti->GetFirstChild(item, cookie); child.IsOk();
         child = m_tcConti->GetNextChild(item, cookie)) {
        bilancio::Node node;
        node.id = IdOf(*m_tcConti, child);
        node.text = m_tcConti->GetItemText(child);
        node.checked = IsChecked(child);
        node.children = GetSubCheckConti(child);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Handles wxID_OK without skipping the event, so the default handler of wxDialog does not run;
// copying the controls back and closing have to be done here.
void CPrintContiDlg::OnOK(wxCommandEvent&)
{
    // The index found is the kind itself; GetNextItem gives -1 when no entry is selected.
    m_nKind = static_cast<int>(m_lcStampe->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    // Without a row container the dialog still closes with OK and hands its choices back through
    // the members only.
    if (m_pRows) {
        // The code of an account of the tree shown: the chart's codes would leave the other
        // trees' accounts without one, and so print them as totals.
        db::CSession* session = m_session;
        const int type = m_nType;
        bilancio::CollectRows(GetSubCheckConti(m_tcConti->GetRootItem()), m_nKind,
                              [session, type](long id) { return GetContoCodice(id, session, type); }, *m_pRows);
    }
    TransferDataFromWindow();
    // EndModal is valid only while the modal loop runs; otherwise just the return code is
    // recorded.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
