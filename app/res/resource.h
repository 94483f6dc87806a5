// The program's command and control ids: one place for the numbers that menus, the ribbon,
// dialogs and their handlers share, so that a test can find a control by its id.
#pragma once

// Commands of the application object.
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_FILE_DITTA = 32008;
constexpr int ID_FILE_OPZIONI = 32009;
constexpr int ID_TABELLA_COMUNI = 32014;
constexpr int ID_BUTTON_AGGIORNAMENTI = 32103;

// The main document template (frame icon and title).
constexpr int IDR_MAINFRAME = 128;
// The main window's notification pop-up.
constexpr int IDD_INFO_DIALOG = 310;

// Download progress window of a new version's setup.
constexpr int IDD_DOWNLOAD_DIALOG = 326;
constexpr int IDC_DOWNLOAD_PROGRESS = 1051;
