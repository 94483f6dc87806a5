// The program's command and control ids: one place for the numbers that menus, the ribbon,
// dialogs and their handlers share, so that a test can find a control by its id.
#pragma once

// Commands of the application object.
constexpr int ID_BUTTON_AGGIORNAMENTI = 32103;

// Download progress window of a new version's setup.
constexpr int IDD_DOWNLOAD_DIALOG = 326;
constexpr int IDC_DOWNLOAD_PROGRESS = 1051;
