#include "plants/MainFrame.h"

void CMainFrame::LoadColumnLayouts() {}

void CMainFrame::SaveColumnLayouts() {}
