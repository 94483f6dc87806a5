#include "company/DittaPage.h"

#include "ComuniDialog.h"
#include "EditSel.h"
#include "HelpVideo.h"
#include "PropSheetEx.h"
#include "win/message.h"
#include "win/msgbox.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

CDittaPage::CDittaPage(int nIDTemplate, const wxString& strCaption) : CPropertyPage(nIDTemplate, strCaption)
{
    m_psp.dwFlags |= PSP_HASHELP;
    Bind(wxEVT_MENU, &CDittaPage::OnHelp, this, ID_HELP);
}

BOOL CDittaPage::OnSetActive()
{
    CPropSheetEx* sheet = GetSheet();
    if (wxWindow* help = sheet ? sheet->FindWindow(wxID_HELP) : nullptr)
        help->Enable(HasHelpVideos()); // the videos live on the site host
    if (sheet && sheet->IsWizard()) {
        const int index = sheet->GetPageIndex(this);
        DWORD buttons = PSWIZB_NEXT;
        if (index > 0)
            buttons = index + 1 < sheet->GetPageCount() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_FINISH;
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
    }
    return CPropertyPage::OnSetActive();
}

wxSizer* CDittaPage::FieldWithTool(wxWindow* field, int command, int image)
{
    wxToolBar* toolbar = CreateFieldToolBar(this, IDC_FIELD_TOOLBAR, {{command, L"", image, L""}});
    m_toolBars.push_back(toolbar);
    return PlaceBesideField(field, toolbar);
}

void CDittaPage::SetKeys(const std::vector<std::pair<int, int>>& keyCommands)
{
    std::vector<wxAcceleratorEntry> entries;
    for (const auto& [key, command] : keyCommands)
        entries.emplace_back(wxACCEL_CTRL, key, command);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void CDittaPage::UpdateToolTips()
{
    for (wxToolBar* toolbar : m_toolBars)
        for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) {
            const int id = toolbar->GetToolByPos(static_cast<int>(i))->GetId();
            toolbar->SetToolShortHelp(id, ToolTipText(id));
        }
}

wxFlexGridSizer* CDittaPage::FieldGrid()
{
    auto* grid = new wxFlexGridSizer(4, wxSize(6, 4));
    grid->AddGrowableCol(1, 1);
    grid->AddGrowableCol(3, 1);
    return grid;
}

void CDittaPage::AddField(wxFlexGridSizer* grid, wxWindow* label, wxObject* field)
{
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    if (auto* sizer = dynamic_cast<wxSizer*>(field))
        grid->Add(sizer, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    else
        grid->Add(static_cast<wxWindow*>(field), 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
}

wxWindow* CDittaPage::Label(const wxString& text, int id)
{
    return new wxStaticText(this, id, text);
}

void CDittaPage::EndLayout(wxSizer* main)
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(main, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(border);
}

void CDittaPage::ShowSheetPage(int index)
{
    if (CPropSheetEx* sheet = GetSheet())
        CallAfter([this, sheet, index] {
            m_bShowingOther = true;
            sheet->SetActivePage(index);
            m_bShowingOther = false;
        });
}

void CDittaPage::TakePicked(CEditSel* edit, LONG picked, LONG& id, DBSTATUS& status, bool& only)
{
    id = picked;
    status = DBSTATUS_S_OK;
    edit->m_nID = picked;
    only = true;
    UpdateData(false);
    only = false;
}

bool CDittaPage::PickComune(CEditSel* edit, LONG& id, DBSTATUS& status, bool& only)
{
    CComuniDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDComune = edit->m_nID;
    if (dialog.ShowModal() != wxID_OK || !m_pDitta)
        return false;
    TakePicked(edit, dialog.m_nIDComune, id, status, only);
    return true;
}

void CDittaPage::CheckHoursAndMonths(CDataExchange* pDX, bool hours, bool months)
{
    if (m_bShowingOther)
        return;
    if (hours && m_pDitta->m_OraInizioLavoroStatus != DBSTATUS_S_OK) {
        AfxMessageBox("Mancano i dati sugli orari di lavoro ed i giorni lavorativi!", MB_OK);
        ShowSheetPage(1);
        pDX->Fail();
    }
    if (months && m_pDitta->m_MesiIvaStatus != DBSTATUS_S_OK) {
        AfxMessageBox("Mancano i dati sulla liquidazione I.V.A.!", MB_OK);
        ShowSheetPage(2);
        pDX->Fail();
    }
}

void CDittaPage::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(kHelpMovie);
}
