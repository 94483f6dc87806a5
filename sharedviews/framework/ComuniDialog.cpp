#include "ComuniDialog.h"

#include "BoundQuery.h"
#include "ComuniList.h"
#include "HelpVideo.h"
#include "Lookups.h"
#include "data/ComuniSet.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "tables/RecordText.h"
#include "tables/TableDialog.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/valtext.h>

#include <algorithm>

namespace {

constexpr int kColumns = kComuniColumns;
const wchar_t* const* const kColumnName = kComuniColumnName;
const wchar_t* const kTitle[kColumns] = {L"Comune", L"C.A.P.", L"Provincia", L"Regione"};
const int kDefaultWidth[kColumns] = {150, 100, 100, 100};

} // namespace

struct CComuniDialog::ListSet : CComuniListSet {};

CComuniDialog::CComuniDialog(wxWindow* parent)
    : wxDialog(parent, 539, L"Gestione Comuni e Stati", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_list(std::make_unique<ListSet>())
{
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_rowA = ToWxColour(AdjustColor(highlight, 95, 0));
    m_rowB = ToWxColour(AdjustColor(highlight, 85, 0));
    m_text = ToWxColour(AdjustColor(highlight, -50, 0));
    m_selectionTimer.SetOwner(this);
    CreateControls();

    Bind(wxEVT_INIT_DIALOG, &CComuniDialog::OnInitDialog, this);
    Bind(wxEVT_LVN_ITEMCHANGED, &CComuniDialog::OnItemChanged, this, IDC_LIST);
    Bind(wxEVT_TIMER, &CComuniDialog::OnSelectionTimer, this, m_selectionTimer.GetId());
    Bind(wxEVT_TOOL, &CComuniDialog::OnInserisci, this, ID_INSERISCI);
    Bind(wxEVT_TOOL, &CComuniDialog::OnSalva, this, ID_SALVA);
    Bind(wxEVT_TOOL, &CComuniDialog::OnElimina, this, ID_ELIMINA);
    Bind(wxEVT_MENU, &CComuniDialog::OnInserisci, this, ID_INSERISCI);
    Bind(wxEVT_MENU, &CComuniDialog::OnSalva, this, ID_SALVA);
    Bind(wxEVT_MENU, &CComuniDialog::OnElimina, this, ID_ELIMINA);
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) { OnHeaderClick(e); });
    Bind(wxEVT_HDN_FILTERBTNCLICK, [this](CHeaderEvent& e) { OnFilterButton(e); });
    Bind(wxEVT_HDN_FILTERCHANGE, [this](CHeaderEvent& e) { OnFilterChange(e); });
    Bind(wxEVT_BUTTON, &CComuniDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CComuniDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CComuniDialog::OnHelp, this, IDC_AIUTO);
    Bind(wxEVT_BUTTON, &CComuniDialog::OnHelp, this, wxID_HELP);
    Bind(wxEVT_CLOSE_WINDOW, &CComuniDialog::OnClose, this);

    wxAcceleratorEntry entries[3];
    entries[0].Set(wxACCEL_CTRL, WXK_INSERT, ID_INSERISCI);
    entries[1].Set(wxACCEL_CTRL, 'S', ID_SALVA);
    entries[2].Set(wxACCEL_CTRL, WXK_DELETE, ID_ELIMINA);
    SetAcceleratorTable(wxAcceleratorTable(3, entries));
}

CComuniDialog::~CComuniDialog()
{
    m_selectionTimer.Stop();
    SaveWidths();
    m_header.UnsubclassWindow();
    if (m_pList)
        m_pList->SetRowSource(nullptr);
    m_list->Close();
}

void CComuniDialog::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pList = new CListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(520, 260),
                            LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    m_pList->GetHeaderCtrl()->ModifyHeaderStyle(0, HDS_FILTERBAR);
    // Find-as-you-type runs after a one-second pause in the filter field.
    m_pList->GetHeaderCtrl()->SetFilterChangeTimeout(1000);
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < kColumns; ++i) {
        const int width =
            std::max(50, profile.GetProfileInt("Lists", wxString::Format("ColCom%d", i), kDefaultWidth[i]));
        m_pList->InsertColumn(i, kTitle[i], LVCFMT_LEFT, width);
    }
    m_pList->SetRowSource(this);
    if (profile.GetProfileInt("Application", "SysVer", 0) < 8)
        m_pList->SetBackgroundColour(m_rowA);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);

    CreateToolBar();
    top->Add(m_pToolBar, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);

    auto* grid = new wxFlexGridSizer(4, 5, 8);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    struct Field {
        int id;
        const wchar_t* label;
        int limit;
        long style;
    } const fields[5] = {
        {IDC_COMUNE, L"&Comune:", 40, 0},
        {IDC_CAP, L"C.A.&P.:", 5, 0},
        {IDC_PROVINCIA, L"Provincia:", 2, 0},
        {IDC_REGIONE, L"&Regione:", 50, 0},
        {IDC_CF, L"Cod. &Fisc.:", 4, 0},
    };
    for (int i = 0; i < 5; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, fields[i].label), 0, wxALIGN_CENTER_VERTICAL);
        m_pEdit[i] = new wxTextCtrl(this, fields[i].id);
        m_pEdit[i]->SetMaxLength(fields[i].limit);
        grid->Add(m_pEdit[i], 1, wxEXPAND);
    }
    m_pEdit[1]->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    // Province and cadastral code are upper case as typed.
    for (wxTextCtrl* upper : {m_pEdit[2], m_pEdit[4]})
        upper->Bind(wxEVT_TEXT, [upper](wxCommandEvent& e) {
            e.Skip();
            const wxString value = upper->GetValue();
            if (value != value.Upper()) {
                const long at = upper->GetInsertionPoint();
                upper->ChangeValue(value.Upper());
                upper->SetInsertionPoint(at);
            }
        });
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);

    m_pCount = new wxStaticText(this, IDC_COUNT, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    const COLORREF infoBack = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    const COLORREF infoText = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    m_pCount->SetBackgroundColour(ToWxColour(AdjustColor(infoBack, 50, 0)));
    m_pCount->SetForegroundColour(ToWxColour(AdjustColor(infoText, 50, 0)));
    top->Add(m_pCount, 0, wxEXPAND | wxALL, 7);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"OK"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto"))->GetWindow()->Enable(HasHelpVideos());
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 7);
    SetSizerAndFit(top);
}

void CComuniDialog::CreateToolBar()
{
    m_pToolBar = new wxToolBar(this, IDC_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                               wxTB_FLAT | wxTB_HORIZONTAL | wxTB_HORZ_TEXT | wxTB_NODIVIDER | wxTB_NOALIGN);
    m_pToolBar->SetToolBitmapSize(wxSize(16, 16));
    m_images = std::make_unique<wxImageList>(16, 16, true, 3);
    for (int i = 0; i < 3; ++i)
        m_images->Add(GetTableToolImage(i));
    struct Tool {
        int id;
        const wchar_t* text;
        int image;
        const wchar_t* tip;
    } const tools[3] = {
        {ID_INSERISCI, L"&Inserisci", 0, L"Inserisci Comune (Ctrl+Ins)"},
        {ID_SALVA, L"&Salva", 2, L"Salva Comune (Ctrl+S)"},
        {ID_ELIMINA, L"&Elimina", 1, L"Elimina Comune (Ctrl+Canc)"},
    };
    for (const Tool& tool : tools)
        m_pToolBar->AddTool(tool.id, wxStripMenuCodes(tool.text), m_images->GetBitmap(tool.image), tool.tip);
    m_pToolBar->Realize();
    m_pToolBar->EnableTool(ID_SALVA, false);
    m_pToolBar->EnableTool(ID_ELIMINA, false);
}

void CComuniDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    m_bReady = false;
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    for (int i = 0; i < kColumns; ++i) {
        m_strFilter[i] = GetAppProfile().GetProfileString("Settings", wxString::Format("ComHead%d", i));
        if (!m_strFilter[i].empty())
            header->SetFilterText(i, m_strFilter[i]);
    }
    m_header.SubclassWindow(header);
    m_header.SetAscending(0);
    m_bReady = true;

    if (!StartTransaction()) {
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    FillData();
    if (m_nCount > 0)
        Select(m_nIDComune < 1 ? 0 : GetDataRow(m_nIDComune));
    FlushSelection();
}

bool CComuniDialog::StartTransaction()
{
    // A transaction the caller runs is the caller's: used, never ended here.
    if (m_session.IsTransactionActive())
        return true;
    const HRESULT hr = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
    if (hr != S_OK) {
        GetOleError(hr);
        return false;
    }
    m_bTransaction = true;
    return true;
}

wxString CComuniDialog::GetSQL(std::vector<std::wstring>* values) const
{
    int sorted = -1;
    bool ascending = true;
    for (int i = 0; i < kColumns && m_header.GetSafeHwnd(); ++i)
        if (!m_header.IsNothing(i)) {
            sorted = i;
            ascending = m_header.IsAscending(i);
            break;
        }
    return ComuniListSql(m_strFilter, sorted, ascending, values);
}

void CComuniDialog::FillData()
{
    m_list->Close();
    std::vector<std::wstring> values;
    const wxString sql = GetSQL(&values);
    const int where = sql.Find(L"WHERE");
    const int order = sql.Find(L"ORDER");
    const wxString condition = sql.Mid(where, order == wxNOT_FOUND ? wxString::npos : order - where).Trim();

    std::vector<SqlParam> params(values.begin(), values.end());
    std::vector<LONG> count;
    const wxString countSql = L"SELECT COUNT(IDComune) FROM Comuni " + condition;
    m_nCount = shvw::ReadIds(m_session, countSql.wc_str(), params, count) && !count.empty() ? count[0] : 0;

    for (int i = 0; i < kColumns; ++i) {
        const std::wstring& value = values[i];
        std::wmemcpy(m_list->m_Filter[i], value.c_str(), value.size());
        m_list->m_Filter[i][value.size()] = L'\0';
    }
    if (m_list->OpenRowset(m_session, sql.wc_str()) != S_OK)
        m_nCount = 0;
    m_pList->SetItemCountEx(m_nCount);
    m_pCount->SetLabel(FormatInteger(m_nCount) + L" Comuni");
    m_pList->Refresh();
}

bool CComuniDialog::MoveTo(int nRow) const
{
    return nRow >= 0 && nRow < m_nCount && m_list->IsOpen() && m_list->MoveToRow(nRow) == S_OK;
}

wxString CComuniDialog::GetCellText(int nItem, int nSubItem) const
{
    if (!MoveTo(nItem))
        return L" ";
    const ListSet& r = *m_list;
    wxString text;
    switch (nSubItem) {
    case 0: text = GetTextColumn(r.m_Comune, r.m_ComuneStatus); break;
    case 1: text = GetTextColumn(r.m_CAP, r.m_CAPStatus); break;
    case 2: text = GetTextColumn(r.m_Provincia, r.m_ProvinciaStatus); break;
    case 3: text = GetTextColumn(r.m_Regione, r.m_RegioneStatus); break;
    }
    return text.empty() ? wxString(L" ") : text;
}

bool CComuniDialog::GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const
{
    COLORREF row = ToColorRef(nItem % 2 ? m_rowA : m_rowB);
    const COLORREF shadow = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    if (m_header.GetSafeHwnd() && nSubItem < kColumns) {
        if (m_header.IsAscending(nSubItem))
            row = BlendColor(row, shadow, 80);
        else if (m_header.IsDescending(nSubItem))
            row = BlendColor(row, shadow, 70);
    }
    back = ToWxColour(row);
    text = m_text;
    return true;
}

LONG CComuniDialog::GetRowData(int nRow) const
{
    return MoveTo(nRow) ? m_list->m_IDComune : 0;
}

int CComuniDialog::GetDataRow(LONG id) const
{
    if (id < 1)
        return -1;
    shvw::CWaitCursor wait;
    for (int r = 0; r < m_nCount; ++r)
        if (GetRowData(r) == id)
            return r;
    return -1;
}

int CComuniDialog::GetSelected() const
{
    return m_pList->GetNextItem(-1, LVNI_SELECTED);
}

void CComuniDialog::Select(int nRow)
{
    m_pList->SelectItem(nRow);
    if (nRow >= 0)
        m_pList->EnsureVisible(nRow, false);
}

void CComuniDialog::OnItemChanged(wxListEvent& event)
{
    event.Skip();
    if (m_bReady && !m_selectionTimer.IsRunning())
        m_selectionTimer.StartOnce(kSelectionMs);
}

void CComuniDialog::OnSelectionTimer(wxTimerEvent&)
{
    FlushSelection();
}

void CComuniDialog::FlushSelection()
{
    m_selectionTimer.Stop();
    EnableTools();
    RetriveData();
}

void CComuniDialog::EnableTools()
{
    const bool selected = GetSelected() >= 0;
    m_pToolBar->EnableTool(ID_SALVA, selected);
    m_pToolBar->EnableTool(ID_ELIMINA, selected);
}

void CComuniDialog::RetriveData()
{
    wxString values[5];
    const int row = GetSelected();
    if (row >= 0) {
        ANAGRAFICHE::CComuniSet set;
        set.m_IDComuneParam = GetRowData(row);
        if (set.OpenRowset(m_session) == S_OK && set.MoveFirst() == S_OK) {
            values[0] = GetTextColumn(set.m_Comune, set.m_ComuneStatus);
            values[1] = GetTextColumn(set.m_CAP, set.m_CAPStatus);
            values[2] = GetTextColumn(set.m_Provincia, set.m_ProvinciaStatus);
            values[3] = GetTextColumn(set.m_Regione, set.m_RegioneStatus);
            values[4] = GetTextColumn(set.m_CF, set.m_CFStatus);
        }
        set.Close();
    }
    for (int i = 0; i < 5; ++i)
        m_pEdit[i]->ChangeValue(values[i]);
}

bool CComuniDialog::CheckName()
{
    if (!m_pEdit[0]->GetValue().empty())
        return true;
    AfxMessageBox(L"Il campo non può avere valore nullo!", MB_OK | MB_ICONINFORMATION, this);
    m_pEdit[0]->SetFocus();
    return false;
}

namespace {
template <class Set>
void CopyEdits(Set& set, wxTextCtrl* const (&edit)[5])
{
    SetTextColumn(set.m_Comune, set.m_ComuneLength, set.m_ComuneStatus, edit[0]->GetValue());
    SetTextColumn(set.m_CAP, set.m_CAPLength, set.m_CAPStatus, edit[1]->GetValue());
    SetTextColumn(set.m_Provincia, set.m_ProvinciaLength, set.m_ProvinciaStatus, edit[2]->GetValue());
    SetTextColumn(set.m_Regione, set.m_RegioneLength, set.m_RegioneStatus, edit[3]->GetValue());
    SetTextColumn(set.m_CF, set.m_CFLength, set.m_CFStatus, edit[4]->GetValue());
}
} // namespace

void CComuniDialog::OnInserisci(wxCommandEvent&)
{
    if (!CheckName())
        return;
    if (!m_list->IsOpen())
        FillData();
    CopyEdits(*m_list, m_pEdit);
    HRESULT hr = m_list->Insert(1);
    if (hr != S_OK) {
        GetOleError(hr);
        RetriveData();
        return;
    }
    const LONG id = m_list->m_IDComune;
    FillData();
    Select(GetDataRow(id));
    FlushSelection();
}

HRESULT CComuniDialog::SaveComune(LONG id, bool bRefill)
{
    ANAGRAFICHE::CComuniSet set;
    set.m_IDComuneParam = id;
    HRESULT hr = set.OpenRowset(m_session);
    if (hr == S_OK) {
        hr = set.MoveFirst();
        if (hr == S_OK) {
            CopyEdits(set, m_pEdit);
            hr = set.SetData(1);
        } else {
            hr = DB_E_DELETEDROW; // no such municipality
        }
    }
    set.Close();
    if (bRefill)
        FillData();
    return hr;
}

void CComuniDialog::OnSalva(wxCommandEvent&)
{
    if (!CheckName())
        return;
    const int row = GetSelected();
    if (row < 0) {
        AfxMessageBox(L"Impossibile salvare i dati del comune!", MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    const HRESULT hr = SaveComune(GetRowData(row), true);
    if (hr != S_OK)
        GetOleError(hr);
}

bool CComuniDialog::IsUsed(LONG id, const wxString& name)
{
    struct Use {
        const wchar_t* sql;
        int markers;
        const wchar_t* message;
    } static const uses[] = {
        {L"SELECT IDBolla FROM Bolle WHERE IDComDest = ?", 1, L"%s utilizzata nei d.d.t., impossibile continuare!"},
        {L"SELECT IDCantiere FROM Cantieri WHERE IDComune = ?", 1,
         L"%s utilizzata nei cantieri, impossibile continuare!"},
        {L"SELECT IDCliente FROM Clienti WHERE IDComune = ? OR IDComNasc = ? OR IDComFatt = ? OR IDComDest = ?", 4,
         L"%s utilizzata nei clienti, impossibile continuare!"},
        {L"SELECT IDDipendente FROM Dipendenti WHERE IDComune = ? OR IDComNasc = ?", 2,
         L"%s utilizzata nei dipendenti, impossibile continuare!"},
        {L"SELECT IDDitta FROM Ditte WHERE IDComune = ? OR IDComNasc = ? OR IDComFatt = ?", 3,
         L"%s utilizzata nelle ditte, impossibile continuare!"},
        {L"SELECT IDFattura FROM Fatture WHERE IDComDest = ?", 1, L"%s utilizzata nelle fatture, impossibile continuare!"},
        {L"SELECT IDFornitore FROM Fornitori WHERE IDComune = ? OR IDComNasc = ?", 2,
         L"%s utilizzata nei fornitori, impossibile continuare!"},
        {L"SELECT IDMagazzino FROM Magazzini WHERE IDComune = ?", 1,
         L"%s utilizzata nei magazzini, impossibile continuare!"},
    };
    for (const Use& use : uses) {
        const std::vector<SqlParam> params(use.markers, SqlParam(id));
        shvw::CBoundQuery query;
        const HRESULT hr = shvw::OpenBound(query, m_session, use.sql, params);
        if (hr != S_OK) {
            GetOleError(hr);
            return true;
        }
        const bool used = query.MoveFirst() == S_OK;
        query.Close();
        if (used) {
            AfxMessageBox(wxString::Format(use.message, name), MB_OK, this);
            return true;
        }
    }
    return false;
}

void CComuniDialog::OnElimina(wxCommandEvent&)
{
    const int row = GetSelected();
    if (row < 0)
        return;
    shvw::CWaitCursor wait;
    const LONG id = GetRowData(row);
    const wxString name = GetCellText(row, 0).Trim();
    if (!m_bEditor && IsUsed(id, name))
        return;
    const wxString question = wxString::Format(
        L"Eliminare definitivamente il comune: %s? Attenzione i comuni sono utilizzati da tutte le ditte! Continuare?",
        name);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    const HRESULT hr = m_session.Execute(wxString::Format(L"DELETE FROM Comuni WHERE IDComune = %ld", long(id)).wc_str());
    if (hr != S_OK) {
        GetOleError(hr);
        return;
    }
    FillData();
    if (GetSelected() < 0 && m_nCount > 0)
        Select(m_nCount - 1);
    else if (GetSelected() >= m_nCount)
        Select(m_nCount - 1);
    FlushSelection();
}

void CComuniDialog::OnHeaderClick(wxCommandEvent& event)
{
    const int column = static_cast<CHeaderEvent&>(event).GetItem();
    if (column < 0 || column >= kColumns)
        return;
    for (int i = 0; i < kColumns; ++i)
        if (i != column)
            m_header.SetNothing(i);
    if (m_header.IsAscending(column))
        m_header.SetDescending(column);
    else
        m_header.SetAscending(column);
    const LONG selected = GetSelected() >= 0 ? GetRowData(GetSelected()) : 0;
    m_pList->SelectItem(-1);
    FillData();
    if (selected > 0)
        Select(GetDataRow(selected));
}

void CComuniDialog::ReadFilters()
{
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    for (int i = 0; i < kColumns; ++i)
        m_strFilter[i] = header->HasFilterValue(i) ? header->GetFilterText(i) : wxString();
}

void CComuniDialog::OnFilterButton(wxCommandEvent&)
{
    ReadFilters();
    FillData();
    FlushSelection();
}

void CComuniDialog::OnFilterChange(wxCommandEvent&)
{
    if (!m_bReady)
        return;
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    wxString sql = L"SELECT IDComune FROM Comuni WHERE ";
    std::vector<SqlParam> params;
    for (int i = 0; i < kColumns; ++i) {
        const wxString text = header->HasFilterValue(i) ? header->GetFilterText(i) : wxString();
        if (text.empty())
            continue;
        if (!params.empty())
            sql += L" AND ";
        sql += wxString(kColumnName[i]) + L" LIKE ?";
        params.emplace_back(ComuniFilterPattern(text));
    }
    std::vector<LONG> ids;
    const LONG id = !params.empty() && shvw::ReadIds(m_session, sql.wc_str(), params, ids) && !ids.empty() ? ids[0] : 0;
    Select(GetDataRow(id));
}

void CComuniDialog::OnOK(wxCommandEvent&)
{
    if (!m_bEditor) {
        const int row = GetSelected();
        if (row < 0) {
            AfxMessageBox(L"Selezionare un comune!", MB_OK | MB_ICONINFORMATION, this);
            return;
        }
        m_nIDComune = GetRowData(row);
        const HRESULT hr = SaveComune(m_nIDComune, false);
        if (hr != S_OK) {
            GetOleError(hr);
            return;
        }
        // The filters applied last (not texts typed and never applied) come back next time.
        for (int i = 0; i < kColumns; ++i)
            GetAppProfile().WriteProfileString("Settings", wxString::Format("ComHead%d", i), m_strFilter[i]);
    }
    if (m_bTransaction) {
        m_bTransaction = false;
        const HRESULT hr = m_session.Commit();
        if (hr != S_OK) {
            GetOleError(hr);
            m_nIDComune = 0;
            SaveWidths();
            EndModal(wxID_CANCEL);
            return;
        }
    }
    SaveWidths();
    EndModal(wxID_OK);
}

void CComuniDialog::OnCancel(wxCommandEvent&)
{
    m_nIDComune = 0;
    if (m_bTransaction) {
        m_bTransaction = false;
        m_session.Abort();
    }
    SaveWidths();
    EndModal(wxID_CANCEL);
}

void CComuniDialog::OnClose(wxCloseEvent&)
{
    wxCommandEvent cancel;
    OnCancel(cancel);
}

void CComuniDialog::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(1);
}

void CComuniDialog::SaveWidths()
{
    if (m_bWidthsSaved || !m_pList)
        return;
    m_bWidthsSaved = true;
    for (int i = 0; i < kColumns; ++i)
        GetAppProfile().WriteProfileInt("Lists", wxString::Format("ColCom%d", i),
                                        std::max(20, m_pList->GetColumnWidth(i)));
}
