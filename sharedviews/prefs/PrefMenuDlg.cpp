#include "prefs/PrefMenuDlg.h"

#include "prefs/PrefRules.h"
#include "tables/TableDialog.h"
#include "ui/ListCtrl.h"
#include "win/msgbox.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(CPrefMenuDlg, wxPanel);

namespace {

// The entries' icons, in list order: the desktop theme's, as the program's other lists of
// registers show them.
const wxArtID kEntryArt[prefs::kMenuEntryCount] = {
    wxART_HELP_BOOK,     // Contatti
    wxART_HELP_PAGE,     // Clienti
    wxART_GO_HOME,       // Fornitori
    wxART_NORMAL_FILE,   // Articoli
    wxART_INFORMATION,   // Dipendenti
    wxART_HARDDISK,      // Banche
    wxART_FOLDER,        // Comuni
    wxART_TIP,           // I.v.a.
    wxART_LIST_VIEW,     // Unità di Misura
    wxART_TICK_MARK,     // Pagamenti
    wxART_EDIT,          // Causali
    wxART_COPY,          // Varianti
    wxART_REDO,          // Cambi
    wxART_FOLDER_OPEN,   // Magazzini
    wxART_REPORT_VIEW,   // Categorie Articoli
    wxART_HELP_SETTINGS, // Piano dei Conti
    wxART_GO_FORWARD,    // Movimento Articoli
    wxART_PRINT,         // Fatturazione
    wxART_NEW,           // Ordini
    wxART_FILE_SAVE,     // Prima Nota
};

wxBitmap EntryIcon(int entry)
{
    wxBitmap icon = wxArtProvider::GetBitmap(kEntryArt[entry], wxART_OTHER, wxSize(16, 16));
    if (!icon.IsOk())
        return GetTableToolImage(TTI_TABLE);
    if (icon.GetWidth() != 16 || icon.GetHeight() != 16)
        icon = wxBitmap(icon.ConvertToImage().Scale(16, 16, wxIMAGE_QUALITY_HIGH));
    return icon;
}

} // namespace

CPrefMenuDlg::CPrefMenuDlg() : CPropertyPage(IDD, "Menu") {}

CPrefMenuDlg::~CPrefMenuDlg() = default;

void CPrefMenuDlg::BuildControls()
{
    // Tall enough for the 20 entries.
    m_list = new CListCtrl(this, IDC_LIST_MENU, wxDefaultPosition, FromDIP(wxSize(260, 430)),
                           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(m_list, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(border);
}

void CPrefMenuDlg::OnInitDialog()
{
    // One column of entries without a title; a click on the box ticks it.
    m_list->SetExtendedStyle(LVS_EX_CHECKBOXES);
    m_list->InsertColumn(0, wxString(), LVCFMT_LEFT, FromDIP(230));
    m_list->GetHeaderCtrl()->Hide();
    m_images = std::make_unique<wxImageList>(16, 16, true, prefs::kMenuEntryCount);
    for (int i = 0; i < prefs::kMenuEntryCount; ++i)
        m_images->Add(EntryIcon(i));
    m_list->SetImageList(m_images.get(), LVSIL_SMALL);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    m_list->SetBackgroundColour(face);

    const std::vector<bool> ticks = prefs::TicksFromFlags(m_pMenu ? *m_pMenu : std::vector<LONG>());
    for (int i = 0; i < prefs::kMenuEntryCount; ++i) {
        const prefs::PrefMenuEntry& entry = prefs::MenuEntries()[static_cast<std::size_t>(i)];
        const int row = m_list->InsertItem(i, entry.text, i);
        m_list->SetItemData(row, entry.flag);
        m_list->SetCheck(row, ticks[static_cast<std::size_t>(i)]);
    }
}

void CPrefMenuDlg::DoDataExchange(CDataExchange* pDX)
{
    pDX->PrepareCtrl(IDC_LIST_MENU);
    if (!pDX->m_bSaveAndValidate || !m_pMenu)
        return;
    std::vector<bool> ticks;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        ticks.push_back(m_list->GetCheck(row));
    if (!prefs::FlagsFromTicks(ticks, *m_pMenu)) {
        AfxMessageBox("Occorre selezionare almeno una lista valori!", MB_ICONINFORMATION);
        pDX->Fail();
    }
}
