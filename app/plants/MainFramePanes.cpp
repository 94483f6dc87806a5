#include "plants/MainFrame.h"

bool CMainFrame::CreatePanes(wxWindow*)
{
    return true;
}

void CMainFrame::ShowPanesForView(int) {}

void CMainFrame::ShowNotesForSwitch(int) {}

void CMainFrame::ApplyPanesStyle(int) {}

void CMainFrame::SavePanes() {}

void CMainFrame::SyncNote(long, bool, bool) {}
