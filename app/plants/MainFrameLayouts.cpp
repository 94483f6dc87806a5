// The frame's column layouts: loaded before the views are made, written as the window goes.
#include "plants/MainFrame.h"

#include "plants/ColumnLayouts.h"
#include "plants/MainMessages.h"
#include "ui/ListCtrl.h"
#include "win/folders.h"
#include "win/msgbox.h"

#include <wx/filename.h>

namespace {

// The data folder, created when missing; empty when it cannot be.
wxString LayoutFolder()
{
    const wxString folder = GetUserDataFolder("Velmora", "Brivolta");
    if (folder.empty())
        return folder;
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return wxString();
    return folder;
}

} // namespace

void CMainFrame::LoadColumnLayouts()
{
    const wxString folder = LayoutFolder();
    if (folder.empty()) {
        AfxMessageBox("Impossibile aprire le configurazioni delle colonne!", MB_OK);
        return;
    }
    for (int i = 0; i < LAYOUT_COUNT; ++i) {
        const auto which = static_cast<layouts::Which>(i);
        layouts::Free(m_arrLayouts[i]);
        wxString keptAs;
        const wxString path = wxFileName(folder, layouts::FileName(which)).GetFullPath();
        if (layouts::Load(path, which, m_arrLayouts[i], &keptAs) == layouts::LoadResult::KeptAside)
            wxLogWarning("Column layout %s could not be read; kept as %s, defaults used", path, keptAs);
    }
}

void CMainFrame::SaveColumnLayouts()
{
    const wxString folder = LayoutFolder();
    if (folder.empty()) {
        AfxMessageBox("Impossibile salvare le configurazioni delle colonne!", MB_OK);
        return;
    }
    // The views have put their current widths and order into the descriptors: the close
    // steps send them WM_STORECOLUMNS just before.
    for (int i = 0; i < LAYOUT_COUNT; ++i) {
        const auto which = static_cast<layouts::Which>(i);
        const wxString path = wxFileName(folder, layouts::FileName(which)).GetFullPath();
        wxString error;
        if (!m_arrLayouts[i].IsEmpty() && !layouts::Save(path, m_arrLayouts[i], &error))
            wxLogWarning("Column layout %s not written: %s", path, error);
        layouts::Free(m_arrLayouts[i]);
    }
}
