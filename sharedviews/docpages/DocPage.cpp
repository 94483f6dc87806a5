/*
 * Gives the document sheet's pages one way to reach their toolbar buttons, by command id, and to
 * talk to the sheet and the host frame. Toolbars enter m_toolBars through MakeFieldToolBar or
 * AddToolBar, and ToolBarOf then finds the one that carries a command for the state, image and key
 * methods. A button hidden by ShowTool waits in m_hiddenTools, so those methods treat it as
 * absent. A page therefore registers its toolbars before it sets states or keys.
 */
#include "docpages/DocPage.h"

#include "HelpVideo.h"
#include "PropSheetEx.h"
#include "tables/TableDialog.h"
#include "utl/ControlHelpers.h"
#include "win/hostapp.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

// The pages' images drawn by the tables' toolbar set: new, show, and the table of a field.
int TableImage(int image)
{
    // An image without a case of its own, IMG_TABELLA included, gets the table drawing, so a new
    // IMG_ value needs a case here to look different.
    switch (image) {
    case CDocPage::IMG_NUOVO: return TTI_INSERT;
    case CDocPage::IMG_VISUALIZZA:
    case CDocPage::IMG_CERCA: return TTI_FIND;
    default: return TTI_TABLE;
    }
}

} // namespace

// The images of the party combos, by their index: warehouse, department with and without
// sub-departments, supplier, customer, vehicle, site, and two spare.
void CDocPage::MakePartyImages(wxImageList& images)
{
    static const wxArtID kArt[] = {wxART_HARDDISK, wxART_FOLDER_OPEN, wxART_FOLDER, wxART_GO_FORWARD, wxART_GO_HOME,
                                   wxART_GOTO_LAST, wxART_FLOPPY, wxART_NORMAL_FILE, wxART_NORMAL_FILE};
    // The position in kArt is the index the combos use, so entries are replaced in place, not
    // reordered. The size must match the one asked of the art provider.
    images.Create(16, 16, true, 9);
    for (const wxArtID& art : kArt)
        images.Add(wxArtProvider::GetBitmap(art, wxART_MENU, wxSize(16, 16)));
}

CDocPage::CDocPage(int nIDTemplate, const wxString& strCaption) : CPropertyPage(nIDTemplate, strCaption)
{
    Bind(wxEVT_MENU, &CDocPage::OnHelp, this, ID_HELP);
    // OnQuerySiblings is virtual, so this one binding reaches the override of the derived page.
    BindMessage(this, PSM_QUERYSIBLINGS, &CDocPage::OnQuerySiblings);
}

CDocPage::~CDocPage()
{
    // Buttons off their toolbars belong to nobody else.
    for (auto& hidden : m_hiddenTools)
        delete hidden.second.tool;
}

MOVIMENTI::DocumentColumns* CDocPage::Record() const
{
    if (m_pBolla)
        return m_pBolla;
    return m_pFattura;
}

bool CDocPage::IsWizardSheet() const
{
    const CPropSheetEx* sheet = GetSheet();
    return sheet && sheet->IsWizard();
}

void CDocPage::PostWizardButtons(DWORD buttons, bool always)
{
    // The message is posted, not sent, so the sheet handles it after the running handler has
    // returned.
    CPropSheetEx* sheet = GetSheet();
    if (sheet && (always || sheet->IsWizard()))
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
}

wxToolBar* CDocPage::MakeFieldToolBar(const std::vector<std::pair<int, int>>& commandImages)
{
    std::vector<TableTool> tools;
    for (const auto& [command, image] : commandImages)
        tools.push_back({command, L"", TableImage(image), L""});
    wxToolBar* toolbar = CreateFieldToolBar(this, IDC_FIELD_TOOLBAR, tools);
    // The texts come from the virtual ToolTipText: a toolbar made while the base constructor runs
    // would get only empty ones.
    for (const auto& [command, image] : commandImages)
        toolbar->SetToolShortHelp(command, ToolTip(command));
    ToolBarCustomDraw(toolbar, 1);
    m_toolBars.push_back(toolbar);
    return toolbar;
}

wxSizer* CDocPage::FieldWithTools(wxWindow* field, const std::vector<std::pair<int, int>>& commandImages)
{
    return PlaceBesideField(field, MakeFieldToolBar(commandImages));
}

void CDocPage::AddToolBar(wxToolBar* toolbar)
{
    for (size_t n = 0; n < toolbar->GetToolsCount(); ++n) {
        const int id = toolbar->GetToolByPos(static_cast<int>(n))->GetId();
        toolbar->SetToolShortHelp(id, ToolTip(id));
    }
    m_toolBars.push_back(toolbar);
}

wxToolBar* CDocPage::ToolBarOf(int id) const
{
    for (wxToolBar* toolbar : m_toolBars)
        if (toolbar->FindById(id))
            return toolbar;
    return nullptr;
}

void CDocPage::SetToolState(int id, int state)
{
    if (wxToolBar* toolbar = ToolBarOf(id)) {
        toolbar->EnableTool(id, state != kToolStateNone);
        // A plain button given kToolStatePressed is just enabled. On a toggle button 5 presses it,
        // while 4 and 0 release it.
        if (toolbar->FindById(id)->CanBeToggled())
            toolbar->ToggleTool(id, state == kToolStatePressed);
    }
}

int CDocPage::GetToolState(int id) const
{
    const wxToolBar* toolbar = ToolBarOf(id);
    // A disabled toggle button reports kToolStateNone even if it is still drawn pressed.
    if (!toolbar || !toolbar->GetToolEnabled(id))
        return kToolStateNone;
    return toolbar->GetToolState(id) ? kToolStatePressed : kToolStateEnabled;
}

void CDocPage::SetKeys(const std::vector<std::pair<int, int>>& keyCommands, const std::vector<int>& free)
{
    // F1 asks the page for its help, the sheet having no help button.
    std::vector<wxAcceleratorEntry> entries{wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, ID_HELP)};
    // The toolbars are searched at the time of the call: a button hidden now gets no key until
    // SetKeys runs again.
    for (const auto& [key, command] : keyCommands)
        if (ToolBarOf(command) || std::find(free.begin(), free.end(), command) != free.end())
            entries.emplace_back(wxACCEL_CTRL, key, command);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void CDocPage::SetToolImage(int id, int image)
{
    // A hidden button is not found, so its image stays as it was when it is put back.
    if (wxToolBar* toolbar = ToolBarOf(id))
        toolbar->SetToolNormalBitmap(id, GetTableToolImage(TableImage(image)));
}

void CDocPage::RefreshToolTips()
{
    for (wxToolBar* toolbar : m_toolBars)
        for (size_t n = 0; n < toolbar->GetToolsCount(); ++n) {
            const int id = toolbar->GetToolByPos(static_cast<int>(n))->GetId();
            toolbar->SetToolShortHelp(id, ToolTip(id));
        }
}

void CDocPage::ShowTool(int id, bool show)
{
    // An entry here means the button is already hidden, which makes a repeated call with the same
    // `show` do nothing.
    auto hidden = std::find_if(m_hiddenTools.begin(), m_hiddenTools.end(), [id](const auto& h) { return h.first == id; });
    wxToolBar* toolbar = nullptr;
    if (show && hidden != m_hiddenTools.end()) {
        // Copied before the erase, which invalidates the iterator.
        const HiddenTool h = hidden->second;
        m_hiddenTools.erase(hidden);
        toolbar = h.toolbar;
        // Other buttons may have been hidden since, so the position is capped: a button taken from
        // position 3 returns at 1 when only one is left.
        toolbar->InsertTool(std::min(h.position, toolbar->GetToolsCount()), h.tool);
    } else if (!show && hidden == m_hiddenTools.end() && (toolbar = ToolBarOf(id)) != nullptr) {
        // The position is read before RemoveTool, which detaches the tool without deleting it;
        // from then on this page owns it.
        const int position = toolbar->GetToolPos(id);
        m_hiddenTools.push_back({id, {toolbar, static_cast<size_t>(position), toolbar->RemoveTool(id)}});
    }
    if (!toolbar)
        return;
    // wxToolBar shows inserted or removed tools only after Realize, and the new minimum size lets
    // Layout fit the field beside it.
    toolbar->Realize();
    toolbar->SetMinSize(toolbar->GetBestSize());
    Layout();
}

BOOL CDocPage::OnSheetFinish(CPropertyPage*& pShow)
{
    return OnDocFinish(pShow) ? TRUE : FALSE;
}

wxWindow* CDocPage::HostFrame() const
{
    if (const CPropSheetEx* sheet = GetSheet(); sheet && sheet->GetParent())
        return wxGetTopLevelParent(sheet->GetParent());
    return HostMainWindow();
}

LRESULT CDocPage::AskHost(UINT message, WPARAM kind, LPARAM lParam) const
{
    wxWindow* frame = HostFrame();
    // The call waits for the frame's answer; without a frame the result is 0.
    return frame ? SendMessage(frame, message, kind, lParam) : 0;
}

void CDocPage::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(HelpMovie());
}
