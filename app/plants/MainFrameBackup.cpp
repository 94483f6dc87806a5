#include "plants/MainFrame.h"

void CMainFrame::BindBackupCommands() {}

void CMainFrame::SaveLayoutsAndBackup() {}
