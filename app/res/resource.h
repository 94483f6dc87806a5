// The program's command and control ids: one place for the numbers that menus, the ribbon,
// dialogs and their handlers share, so that a test can find a control by its id.
#pragma once

// Commands of the application object.
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_FILE_DITTA = 32008;
constexpr int ID_FILE_OPZIONI = 32009;
constexpr int ID_TABELLA_COMUNI = 32014;
constexpr int ID_BUTTON_AGGIORNAMENTI = 32103;

// Commands of the main frame.
constexpr int ID_FILE_BACKUP = 267;
constexpr int ID_FILE_RIPRISTINO = 32034;

// The main document template (frame icon and title).
constexpr int IDR_MAINFRAME = 128;
// The main window's notification pop-up.
constexpr int IDD_INFO_DIALOG = 310;

// Download progress window of a new version's setup.
constexpr int IDD_DOWNLOAD_DIALOG = 326;
constexpr int IDC_DOWNLOAD_PROGRESS = 1051;

// Options sheet "Opzioni ed utilità".
constexpr int IDD_OPZIONI_DIALOG = 280; // page "Usabilità"
constexpr int IDC_COMBO_TYPEPRINT = 462;
constexpr int IDC_CHECK_DOCTECNICA = 464;
constexpr int IDC_CHECK_PRINTSECSEA = 465;
constexpr int IDC_CHECK_FUMOBIANCO = 467;
constexpr int IDC_CHECK_PULIZIA = 470;
constexpr int IDC_CHECK_INTERVENTO = 472;
constexpr int IDC_CHECK_PRINTMAN = 474;
constexpr int IDC_CHECK_DOPPIAMATRICOLA = 475;
constexpr int IDC_CHECK_DOPPIOCATASTO = 476;
constexpr int IDC_CHECK_STAMPADATA = 477;
constexpr int IDC_CHECK_STAMPAACQUA = 478;
constexpr int IDC_CHECK_COMBDATA = 479;
constexpr int IDD_OPZIONI_DIALOG_EX = 348; // page "Archivi"
constexpr int IDC_EDIT_ARCHIVIO = 455;
constexpr int IDC_BUTTON_ARCHIVIO = 457;
constexpr int IDC_STATIC_LOGO = 480;
constexpr int IDC_COMBO_TIPOARCHIVIO = 550;
constexpr int HELP_TOPIC_OPZIONI = 22;

// Server connection dialog and the creation of a server database.
constexpr int IDD_SQLCONN_DIALOG = 322;
constexpr int IDC_EDIT_SERVER = 551;
constexpr int IDC_EDIT_USER = 552;
constexpr int IDC_EDIT_PASSWORD = 553;
constexpr int IDC_COMBO_DATABASE = 554;
constexpr int IDC_CHECK_WINDOWS = 555;

// The program's progress window.
constexpr int IDD_MSGDLG = 298;
constexpr int IDC_STATIC_MSG = 409;
constexpr int IDC_PROGRESS_MSG = 416;

// The main window's dockable panes: each pane's window id is the command that toggles it.
constexpr int ID_VIEW_NOTE = 32047;         // "Note"
constexpr int ID_VIEW_MOVIMENTI = 32059;    // "Movimenti"
constexpr int ID_VIEW_BRUCIATORI = 32060;   // "Bruciatori"
constexpr int ID_VIEW_SCADENZE = 32062;     // "Calendario"
constexpr int ID_VIEW_MANUTENZIONI = 32066; // "Interventi"
constexpr int ID_VIEW_CIRCUITI = 32100;     // the burners pane again, under its own key
// The controls the panes host.
constexpr int IDC_NOTE_EDIT = 1;
constexpr int IDC_LIST_OUT = 1624;
constexpr int IDC_LIST_MOV = 1724;
constexpr int IDC_LIST_BRUCIATORI = 2125;
constexpr int IDC_MONTHCAL = 3024;
