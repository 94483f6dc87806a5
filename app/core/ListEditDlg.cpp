/*
 * Runs the list half of a table editor and leaves the fields and their storage to the derived
 * dialog. Selection changes reach OnItemChanged, which calls LoadRow; the tools and the keys meet
 * in OnCommand, which calls the virtual commands. RememberLoaded takes two snapshots, the stored
 * row and the contents of the fields, and CheckLoaded and FieldsTyped compare against them later.
 * The flag m_bHandleSel keeps the dialog's own changes of the list from being taken for the
 * user's.
 */
#include "core/ListEditDlg.h"

#include "utl/Color.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/textctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

const char* const kSection = "Lists";

// The art provider may answer another size than the one asked for, or no bitmap. The first is
// rescaled, the second replaced by a plain 16 by 16 bitmap, so that a tool gets a valid image of
// the toolbar's size.
wxBitmap ToolImage(const wxArtID& art)
{
    wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(16, 16));
    if (bitmap.IsOk() && (bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16)) {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(16, 16, wxIMAGE_QUALITY_HIGH);
        bitmap = wxBitmap(image);
    }
    return bitmap.IsOk() ? bitmap : wxBitmap(16, 16);
}

} // namespace

CListEditDlg::CListEditDlg(wxWindow* parent, wxWindowID id, const wxString& caption)
    : wxDialog(parent, id, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // The row and text colours derive from the system's highlight colour, read once here.
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_clrOdd = AdjustColor(highlight, 95, 0);
    m_clrEven = AdjustColor(highlight, 85, 0);
    m_clrText = AdjustColor(highlight, -50, 0);
}

wxBoxSizer* CListEditDlg::BeginLayout(int nListId, const std::vector<Column>& columns, const ToolTips& tips)
{
    return BeginLayout(nListId, columns, tips, ToolIds());
}

wxBoxSizer* CListEditDlg::BeginLayout(int nListId, const std::vector<Column>& columns, const ToolTips& tips,
                                      const ToolIds& ids)
{
    // Copies are kept because they are needed after the layout is built: the columns when the
    // widths are stored, the tips and ids when a tool is looked up.
    m_columns = columns;
    m_tips = tips;
    m_ids = ids;
    auto* main = new wxBoxSizer(wxVERTICAL);

    m_pList = new CListCtrl(this, nListId, wxDefaultPosition, wxSize(-1, 130),
                            LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m_pList->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    m_pList->SetBackgroundColour(ToWxColour(m_clrOdd));
    m_pList->SetCellColourHook([this](int nItem, int, wxColour& text, wxColour& back) {
        return CellColours(nItem, text, back);
    });
    CProfile& profile = GetAppProfile();
    for (size_t i = 0; i < columns.size(); ++i) {
        // A column narrowed to 20 is stored as 20 but reopens at 50, so it cannot come back too
        // thin to grab.
        const int stored = profile.GetProfileInt(kSection, columns[i].entry, columns[i].defaultWidth);
        m_pList->InsertColumn(static_cast<int>(i), columns[i].title, LVCFMT_LEFT, std::max(stored, kMinShownWidth));
    }
    m_pList->Bind(wxEVT_LVN_ITEMCHANGED, &CListEditDlg::OnItemChanged, this);
    main->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);

    m_pToolBar = new wxToolBar(this, m_ids.toolbar, wxDefaultPosition, wxDefaultSize,
                               wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_HORZ_LAYOUT | wxTB_NODIVIDER);
    m_pToolBar->SetToolBitmapSize(wxSize(16, 16));
    m_pToolBar->AddTool(m_ids.insert, "&Inserisci", ToolImage(wxART_NEW), m_tips.insert);
    m_pToolBar->AddTool(m_ids.save, "&Salva", ToolImage(wxART_FILE_SAVE), m_tips.save);
    m_pToolBar->AddTool(m_ids.remove, "&Elimina", ToolImage(wxART_DELETE), m_tips.remove);
    m_pToolBar->Realize();
    // No row is selected yet; OnItemChanged enables these two once one is.
    m_pToolBar->EnableTool(m_ids.save, false);
    m_pToolBar->EnableTool(m_ids.remove, false);
    main->Add(m_pToolBar, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);

    // The accelerators send the same menu events as the tools, so the one Bind below for each id
    // serves both.
    wxAcceleratorEntry keys[3];
    keys[0].Set(wxACCEL_CTRL, WXK_INSERT, m_ids.insert);
    keys[1].Set(wxACCEL_CTRL, 'S', m_ids.save);
    keys[2].Set(wxACCEL_CTRL, WXK_DELETE, m_ids.remove);
    SetAcceleratorTable(wxAcceleratorTable(3, keys));
    for (int id : {m_ids.insert, m_ids.save, m_ids.remove})
        Bind(wxEVT_MENU, &CListEditDlg::OnCommand, this, id);
    return main;
}

void CListEditDlg::EndLayout(wxBoxSizer* pMain)
{
    // Call this after the last field is added: it sizes the dialog to the sizer's contents as they
    // are now.
    SetSizerAndFit(pMain);
    CentreOnParent();
}

wxString CListEditDlg::GetToolTipText(int id) const
{
    if (id == m_ids.insert)
        return m_tips.insert;
    if (id == m_ids.save)
        return m_tips.save;
    if (id == m_ids.remove)
        return m_tips.remove;
    return wxString();
}

bool CListEditDlg::CellColours(int nItem, wxColour& text, wxColour& back) const
{
    // Rows count from 0, so the first row takes m_clrEven.
    back = ToWxColour(nItem % 2 ? m_clrOdd : m_clrEven);
    text = ToWxColour(m_clrText);
    return true;
}

void CListEditDlg::OnCommand(wxCommandEvent& event)
{
    // A key reaches its command even while the tool is disabled: the command checks the row.
    const int id = event.GetId();
    if (id == m_ids.insert)
        OnInsert();
    else if (id == m_ids.save)
        OnSave();
    else if (id == m_ids.remove)
        OnDelete();
}

void CListEditDlg::OnItemChanged(CListItemChangeEvent& event)
{
    event.Skip();
    if (!m_bHandleSel)
        return;
    // A row counts as chosen only when it is both selected and focused, and as left only when it
    // has lost both. A change that leaves just one of the two bits, such as focus moving without
    // selection, neither loads nor empties the fields.
    const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    if ((event.uNewState & both) == both) {
        EnableRowTools(true);
        LoadRow(event.GetIndex());
    } else if ((event.uNewState & both) == 0 && (event.uOldState & both) != 0) {
        EnableRowTools(false);
        LoadRow(-1);
    }
}

void CListEditDlg::EnableRowTools(bool enable)
{
    if (!m_pToolBar)
        return;
    m_pToolBar->EnableTool(m_ids.save, enable);
    m_pToolBar->EnableTool(m_ids.remove, enable);
}

bool CListEditDlg::IsRowToolEnabled(int id) const
{
    return m_pToolBar && m_pToolBar->GetToolEnabled(id);
}

int CListEditDlg::GetSelectedRow() const
{
    return m_pList ? m_pList->GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CListEditDlg::SelectRow(int nItem)
{
    // The old value is put back rather than true, so a call made while handling is already off
    // does not turn it on. Since the handler is silent, the caller loads the fields itself if they
    // must follow the selection.
    const bool handle = m_bHandleSel;
    m_bHandleSel = false;
    m_pList->SelectItem(nItem);
    if (nItem >= 0)
        m_pList->EnsureVisible(nItem, false);
    m_bHandleSel = handle;
}

void CListEditDlg::StoreColumnWidths()
{
    // The widths are written once, even if EndModal is called again.
    if (m_bWidthsStored || !m_pList)
        return;
    m_bWidthsStored = true;
    CProfile& profile = GetAppProfile();
    for (size_t i = 0; i < m_columns.size() && static_cast<int>(i) < m_pList->GetColumnCount(); ++i)
        profile.WriteProfileInt(kSection, m_columns[i].entry,
                                std::max(m_pList->GetColumnWidth(static_cast<int>(i)), kMinStoredWidth));
}

void CListEditDlg::EndModal(int retCode)
{
    // Must come first, while the list still exists to be measured.
    StoreColumnWidths();
    wxDialog::EndModal(retCode);
}

// ---- the loaded row and other workstations -------------------------------------------------

std::vector<wxString> CListEditDlg::FieldValues() const
{
    // Every field of the dialog but the list, in the order of the windows.
    std::vector<wxString> values;
    // Walks the window tree depth first with an explicit stack. The list and the toolbar are left
    // out with their children, since a change there is not typing.
    std::vector<const wxWindow*> windows{this};
    while (!windows.empty()) {
        const wxWindow* window = windows.back();
        windows.pop_back();
        if (window == m_pList || window == m_pToolBar)
            continue;
        // On ports where a combo box is also a wxChoice, testing it first records its typed text
        // and not merely its selection index.
        if (auto* combo = dynamic_cast<const wxComboBox*>(window))
            values.push_back(combo->GetValue());
        else if (auto* text = dynamic_cast<const wxTextCtrl*>(window))
            values.push_back(text->GetValue());
        else if (auto* choice = dynamic_cast<const wxChoice*>(window))
            values.push_back(wxString::Format("%d", choice->GetSelection()));
        else if (auto* box = dynamic_cast<const wxCheckBox*>(window))
            values.push_back(box->GetValue() ? "1" : "0");
        else if (auto* date = dynamic_cast<const wxDatePickerCtrl*>(window))
            values.push_back(date->GetValue().IsValid() ? date->GetValue().FormatISODate() : wxString());
        const wxWindowList& children = window->GetChildren();
        // Pushed in reverse so that they are popped in order: children A, B, C go in as C, B, A
        // and come out as A, B, C. The values carry no names, so two snapshots compare properly
        // only if the order is the same.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            windows.push_back(*it);
    }
    return values;
}

void CListEditDlg::RememberLoaded(const db::CSession& session, const char* table, const char* key, LONG id)
{
    // Call this after the fields are filled, because their present contents become the baseline
    // for FieldsTyped.
    m_loaded = std::make_unique<savedrows::CEditedRow>(table, key, id);
    if (m_loaded->Remember(session) != S_OK)
        m_loaded.reset(); // not read: a save writes as before, unchecked
    m_loadedFields = FieldValues();
}

void CListEditDlg::ForgetLoaded()
{
    m_loaded.reset();
    m_loadedFields.clear();
}

bool CListEditDlg::FieldsTyped() const
{
    // With no remembered row, as for a new one or one that could not be read, the answer is true,
    // so the save is not skipped.
    return !m_loaded || FieldValues() != m_loadedFields;
}

HRESULT CListEditDlg::CheckLoaded(const db::CSession& work)
{
    // Without a remembered row there is nothing to compare, and S_OK lets the write go on.
    return m_loaded ? m_loaded->Check(work) : S_OK;
}

void CListEditDlg::DropSelectedRow()
{
    const int row = GetSelectedRow();
    if (row < 0)
        return;
    // Deleting the selected row could report it as left, which would empty the fields; handling is
    // off for the deletion alone and must be back before the next row is selected below, as that
    // selection does the loading.
    const bool handle = m_bHandleSel;
    m_bHandleSel = false;
    m_pList->DeleteItem(row);
    m_bHandleSel = handle;
    ForgetLoaded();
    const int count = m_pList->GetItemCount();
    // In an empty list no selection can follow, so the tools and fields are reset by hand.
    if (count == 0) {
        EnableRowTools(false);
        LoadRow(-1);
        return;
    }
    // The row that took its place, or the new last one; selecting it loads it.
    const int next = std::min(row, count - 1);
    // With five rows, deleting row 4 leaves a count of 4 and selects min(4, 3) = 3; deleting row 1
    // selects the new row 1. Both bits are set because OnItemChanged loads only on both.
    m_pList->SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->EnsureVisible(next, false);
}

bool CListEditDlg::ResolveLoaded(const wxString& deleted, const wxString& changed)
{
    // False tells the caller not to repeat the write.
    if (!m_loaded)
        return false;
    if (m_loaded->Gone()) {
        AfxMessageBox(deleted, MB_ICONWARNING, this);
        DropSelectedRow();
        return false;
    }
    const wxString question =
        changed + wxString::FromUTF8("\n\nSì: salvare i dati inseriti, sostituendo quelli salvati dall'altra "
                                     "postazione.\nNo: mostrare i dati salvati dall'altra postazione (i dati inseriti "
                                     "andranno persi).");
    if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING, this) == IDYES) {
        // The row found by the check becomes the one to compare with, so the caller can run its
        // transaction again. A further change made meanwhile is still noticed by the next
        // CheckLoaded.
        m_loaded->TakeFound();
        return true;
    }
    // The other workstation's row stays, shown as stored.
    LoadRow(GetSelectedRow());
    return false;
}
