/*
 * Starts the program: wxWidgets supplies the entry point, creates CMainApp and runs it.
 */
#include "core/MainApp.h"

wxIMPLEMENT_APP(CMainApp);
