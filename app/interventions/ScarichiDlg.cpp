#include "interventions/ScarichiDlg.h"

#include "core/records/ArticoliMagSet.h"
#include "core/records/ScarichiSet.h"
#include "interventions/SheetSql.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
#include "warehouse/ArticlePicker.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace {

struct ColumnDef {
    const char* title;
    int width;
};
const ColumnDef kColumns[] = {{"Codice", 100}, {"Descrizione", 150}, {"Un.Mis.", 100}, {"Quantità", 100}};

} // namespace

CScarichiDlg::CScarichiDlg() : CManPage(IDD, "Scarico Ricambi", 8, 10, 26, IDC_STRIP) {}

CScarichiDlg::~CScarichiDlg() = default;

void CScarichiDlg::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    m_pList = new CListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(-1, 160));
    m_pList->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < 4; ++i)
        m_pList->InsertColumn(i, wxString::FromUTF8(kColumns[i].title), LVCFMT_LEFT,
                              profile.GetProfileInt("Lists", wxString::Format("ColSca%d", i), kColumns[i].width));
    articlepicker::StripeRows(m_pList);
    main->Add(m_pList, 1, wxEXPAND);

    m_pToolBar = new wxToolBar(this, IDC_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                               wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TEXT | wxTB_HORZ_LAYOUT);
    m_pToolBar->AddTool(ID_INSERISCI, "&Inserisci", articlepicker::ToolImage(0), "Inserisci Articolo");
    m_pToolBar->AddTool(ID_SALVA, "&Salva", articlepicker::ToolImage(2), "Salva Articolo");
    m_pToolBar->AddTool(ID_RIMUOVI, "&Rimuovi", articlepicker::ToolImage(1), "Elimina Articolo");
    m_pToolBar->Realize();
    for (int id : {ID_INSERISCI, ID_SALVA, ID_RIMUOVI})
        m_pToolBar->EnableTool(id, false);
    main->Add(m_pToolBar, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);

    m_pCodice = new wxTextCtrl(this, IDC_CODICE);
    m_pArticolo = new wxChoice(this, IDC_ARTICOLO);
    m_pUnMis = new wxChoice(this, IDC_UNMIS);
    m_pQt = new wxTextCtrl(this, IDC_QT);
    auto* grid = new wxFlexGridSizer(4, 4, 8);
    grid->AddGrowableCol(3, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Codice articolo"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pCodice);
    grid->Add(new wxStaticText(this, wxID_ANY, "A&rticolo"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pArticolo, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Un.di misura"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pUnMis);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("&Quantità")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pQt);
    main->Add(grid, 0, wxEXPAND);

    Bind(wxEVT_TOOL, &CScarichiDlg::OnInserisci, this, ID_INSERISCI);
    Bind(wxEVT_TOOL, &CScarichiDlg::OnSalva, this, ID_SALVA);
    Bind(wxEVT_TOOL, &CScarichiDlg::OnRimuovi, this, ID_RIMUOVI);
    m_pArticolo->Bind(wxEVT_CHOICE, &CScarichiDlg::OnSelendokArticolo, this);
    m_pUnMis->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateButtons(); });
    m_pCodice->Bind(wxEVT_TEXT, &CScarichiDlg::OnChangeCodice, this);
    m_pCodice->Bind(wxEVT_KEY_DOWN, &CScarichiDlg::OnKeyCodice, this);
    m_pCodice->Bind(wxEVT_KEY_UP, &CScarichiDlg::OnKeyCodice, this);
    m_pQt->Bind(wxEVT_TEXT, &CScarichiDlg::OnChangeQt, this);
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, &CScarichiDlg::OnItemSelected, this);
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == this && m_pList) {
            CProfile& profile = GetAppProfile();
            for (int i = 0; i < 4; ++i)
                profile.WriteProfileInt("Lists", wxString::Format("ColSca%d", i), m_pList->GetColumnWidth(i));
        }
        event.Skip();
    });
    EndLayout(main);
}

void CScarichiDlg::OnInitDialog()
{
    wxBusyCursor wait;
    CManPage::OnInitDialog();
    FillCombos();
    FillRows();
    if (m_pQt->GetValue().empty())
        m_pQt->ChangeValue(FormatNumber(0, 0));
    m_bReady = true;
    if (m_pList->GetItemCount() > 0)
        m_pList->SelectItem(0);
    if (m_pArticolo->GetCount() > 0 && m_pArticolo->GetSelection() == wxNOT_FOUND) {
        m_pArticolo->SetSelection(0);
        ArticleChosen();
    }
    if (m_pUnMis->GetCount() > 0 && m_pUnMis->GetSelection() == wxNOT_FOUND)
        m_pUnMis->SetSelection(0);
    UpdateButtons();
}

void CScarichiDlg::FillCombos()
{
    articlepicker::FillCombos(m_session, m_pArticolo, m_pUnMis);
}

void CScarichiDlg::FillRows()
{
    CScarichiSet rows;
    rows.m_IDInterventoParam = m_nIDIntervento;
    if (rows.OpenRowset(m_session) != S_OK)
        return;
    auto article = std::make_unique<CArticoliMagSet>();
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
        article->Close();
        article->m_IDArticoloParam = rows.m_IDArticolo;
        if (article->OpenRowset(m_session) != S_OK || article->MoveFirst() != S_OK)
            continue;
        const int n = m_pList->InsertItem(m_pList->GetItemCount(),
                                          article->m_CodiceStatus == DBSTATUS_S_OK ? wxString(article->m_Codice) : "");
        m_pList->SetItemText(n, 1, article->m_Descrizione);
        m_pList->SetItemText(n, 2, articlepicker::TextByData(m_pUnMis, rows.m_IDUM));
        m_pList->SetItemText(n, 3, FormatNumber(rows.m_Qt, 0));
        m_pList->SetItemData(n, rows.m_IDScarico);
    }
}

int CScarichiDlg::SelectedRow() const
{
    return m_pList->GetNextItem(-1, LVNI_SELECTED);
}

bool CScarichiDlg::CanInsert() const
{
    return m_pArticolo->GetSelection() != wxNOT_FOUND && m_pUnMis->GetSelection() != wxNOT_FOUND &&
           ParseNumber(m_pQt->GetValue(), 0, 1) > 0;
}

void CScarichiDlg::UpdateButtons()
{
    const bool insert = CanInsert();
    const bool selected = SelectedRow() != -1;
    m_pToolBar->EnableTool(ID_INSERISCI, insert);
    m_pToolBar->EnableTool(ID_RIMUOVI, selected);
    m_pToolBar->EnableTool(ID_SALVA, selected && insert);
}

void CScarichiDlg::ArticleChosen()
{
    auto article = std::make_unique<CArticoliMagSet>();
    article->m_IDArticoloParam = articlepicker::SelectedData(m_pArticolo);
    if (article->OpenRowset(m_session) == S_OK && article->MoveFirst() == S_OK) {
        if (article->m_CodiceStatus == DBSTATUS_S_OK)
            m_pCodice->ChangeValue(article->m_Codice);
        if (article->m_IDUMStatus == DBSTATUS_S_OK)
            articlepicker::SelectByData(m_pUnMis, article->m_IDUM);
    }
    UpdateButtons();
}

void CScarichiDlg::SetRowTexts(int nItem, const wxString& code)
{
    m_pList->SetItemText(nItem, 0, code);
    m_pList->SetItemText(nItem, 1, m_pArticolo->GetStringSelection());
    m_pList->SetItemText(nItem, 2, m_pUnMis->GetStringSelection());
    m_pList->SetItemText(nItem, 3, FormatNumber(ParseNumber(m_pQt->GetValue(), 0, 1), 0));
}

void CScarichiDlg::OnInserisci(wxCommandEvent&)
{
    if (!CanInsert())
        return;
    CScarichiSet row;
    row.m_IDInterventoParam = 0;
    HRESULT hr = row.OpenRowset(m_session);
    if (hr == S_OK) {
        row.m_IDArticolo = articlepicker::SelectedData(m_pArticolo);
        row.m_IDUM = articlepicker::SelectedData(m_pUnMis);
        row.m_IDIntervento = m_nIDIntervento;
        row.m_Qt = static_cast<float>(ParseNumber(m_pQt->GetValue(), 0, 1));
        row.m_IDArticoloStatus = row.m_IDUMStatus = row.m_IDInterventoStatus = row.m_QtStatus = DBSTATUS_S_OK;
        hr = row.Insert(1);
    }
    if (hr != S_OK) {
        AfxMessageBox("Errore nell'inserimento della riga!", MB_ICONWARNING, this);
        return;
    }
    if (m_nIDIntervento == 0 && m_pScarichi)
        m_pScarichi->push_back(row.m_IDScarico);
    const int n = m_pList->InsertItem(m_pList->GetItemCount(), wxString());
    SetRowTexts(n, m_pCodice->GetValue());
    m_pList->SetItemData(n, row.m_IDScarico);
    const int previous = SelectedRow();
    if (previous != -1)
        m_pList->SetItemState(previous, 0, LVIS_SELECTED);
    m_pList->SelectItem(n);
    UpdateButtons();
}

void CScarichiDlg::OnSalva(wxCommandEvent&)
{
    const int n = SelectedRow();
    if (n == -1 || !CanInsert())
        return;
    CScarichiSet row;
    row.m_IDInterventoParam = static_cast<LONG>(m_pList->GetItemData(n));
    HRESULT hr = row.OpenRowset(m_session, L"SELECT * FROM Scarichi WHERE IDScarico = ?");
    if (hr == S_OK)
        hr = row.MoveFirst();
    if (hr == S_OK) {
        row.m_IDArticolo = articlepicker::SelectedData(m_pArticolo);
        row.m_IDUM = articlepicker::SelectedData(m_pUnMis);
        row.m_Qt = static_cast<float>(ParseNumber(m_pQt->GetValue(), 0, 1));
        row.m_IDArticoloStatus = row.m_IDUMStatus = row.m_QtStatus = DBSTATUS_S_OK;
        hr = row.SetData(1);
    }
    if (hr != S_OK) {
        AfxMessageBox("Errore nel salvataggio della riga!", MB_ICONWARNING, this);
        return;
    }
    SetRowTexts(n, m_pCodice->GetValue());
}

void CScarichiDlg::OnRimuovi(wxCommandEvent&)
{
    const int n = SelectedRow();
    if (n == -1)
        return;
    const LONG id = static_cast<LONG>(m_pList->GetItemData(n));
    if (id <= 0)
        return;
    if (FAILED(sheetsql::Execute(m_session, "DELETE FROM Scarichi WHERE IDScarico = ?", {id}))) {
        AfxMessageBox("Impossibile eliminare la riga selezionata!", MB_OK, this);
        return;
    }
    m_pList->DeleteItem(n);
    if (m_pList->GetItemCount() > 0) {
        m_pList->SelectItem(0);
        LoadSelectedRow();
    }
    if (m_pScarichi)
        m_pScarichi->erase(std::remove(m_pScarichi->begin(), m_pScarichi->end(), id), m_pScarichi->end());
    UpdateButtons();
}

void CScarichiDlg::LoadSelectedRow()
{
    const int n = SelectedRow();
    if (!m_bReady || n == -1)
        return;
    CScarichiSet row;
    row.m_IDInterventoParam = static_cast<LONG>(m_pList->GetItemData(n));
    if (row.OpenRowset(m_session, L"SELECT * FROM Scarichi WHERE IDScarico = ?") != S_OK || row.MoveFirst() != S_OK)
        return;
    articlepicker::SelectByData(m_pArticolo, row.m_IDArticolo);
    ArticleChosen();
    articlepicker::SelectByData(m_pUnMis, row.m_IDUM);
    m_pQt->ChangeValue(FormatNumber(row.m_Qt, 0));
    UpdateButtons();
}

void CScarichiDlg::OnItemSelected(wxListEvent& event)
{
    LoadSelectedRow();
    event.Skip();
}

void CScarichiDlg::OnSelendokArticolo(wxCommandEvent&)
{
    if (m_bReady)
        ArticleChosen();
}

void CScarichiDlg::OnChangeQt(wxCommandEvent&)
{
    if (m_bReady)
        UpdateButtons();
}

void CScarichiDlg::OnKeyCodice(wxKeyEvent& event)
{
    articlepicker::TrackDeleteKey(event, m_bDeleting);
}

void CScarichiDlg::OnChangeCodice(wxCommandEvent&)
{
    if (!m_bReady || m_bDeleting)
        return;
    const wxString typed = m_pCodice->GetValue();
    if (typed.empty()) {
        UpdateButtons();
        return;
    }
    const articlepicker::CodeMatch match = articlepicker::FindByCodePrefix(m_session, typed);
    if (match.found) {
        articlepicker::SelectByData(m_pArticolo, match.id);
        ArticleChosen();
        const long length = static_cast<long>(typed.length());
        m_pCodice->SetSelection(length, m_pCodice->GetLastPosition());
    }
    UpdateButtons();
}
