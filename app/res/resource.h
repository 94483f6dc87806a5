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

// Main frame: the ribbon, the bar above it, the keys and the visual styles.
constexpr int IDR_RIBBON = 332;
// Window ids: the toolkit keeps them below 32767, so these stand for the class library's
// 59398 (the ribbon), 59393 (the status bar) and 59648 (the shown view; the others have 0).
constexpr int ID_RIBBON_BAR = 32764;
constexpr int ID_STATUS_BAR = 32765;
constexpr int ID_VIEW_PANE_FIRST = 32766;
constexpr int ID_INDICATOR_INFO = 120;       // status element "Informazioni"
constexpr int ID_INDICATOR_NAME = 121;       // status element "Brivolta"
constexpr int ID_FILE_ESPORTAZIONE = 32040;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_WEBPAGE = 32002;
constexpr int ID_AIUTO = 32017;
constexpr int ID_STILE_WINXP = 32041;
constexpr int ID_STILE_OFFICEXP = 32042;
constexpr int ID_STILE_OFFICE2007 = 32043;
constexpr int ID_STILE_WIN7 = 32044;
constexpr int ID_STILE_OFFICEGRIGIO = 32045;
constexpr int ID_STILE_OFFICE2003 = 32046;
constexpr int ID_STILE_VSTUDIO2008 = 32048;
constexpr int IDCM_SELECTALL = 32032;
constexpr int IDCM_INVERTSEL = 32033;
constexpr int IDIMP_REMOVE_FILTER = 32057;
constexpr int IDCM_OPEN = 133;
constexpr int IDCM_NEW = 134;
constexpr int IDCM_DELETE = 135;
constexpr int IDCM_PROPERTIES = 136;
constexpr int IDCM_NEW_CONTROL = 265;
constexpr int ID_VIEW_PRINT_SELECT = 270;
constexpr int IDCM_OPEN_CONTROL = 32010;
constexpr int IDCM_DELETE_CONTROL = 32011;
constexpr int ID_FILE_PREVIEWMAN = 32012;
constexpr int ID_FILE_PRINTMAN = 32013;
constexpr int ID_VER_MANUTENTORI = 32015;
constexpr int ID_FILE_PRINTMAN_DIRECT = 32018;
constexpr int ID_FILE_PRINTEX = 32019;
constexpr int ID_FILE_PRINT_PREVIEWEX = 32020;
constexpr int ID_FILE_PRINTEX_DIRECT = 32021;
constexpr int IDCMAG_NEW = 32022;
constexpr int IDCMAG_OPEN = 32023;
constexpr int IDCMAG_DELETE = 32024;
constexpr int IDCMAG_NEW_CARICO = 32026;
constexpr int ID_TABELLA_UNIMIS = 32027;
constexpr int IDCMAG_OPEN_CARICO = 32028;
constexpr int IDCMAG_DEL_CARICO = 32029;
constexpr int ID_FILE_PREVIEWDICH = 32030;
constexpr int ID_FILE_PRINTDICH = 32031;
constexpr int ID_RICERCA_NOTE = 32035;
constexpr int ID_FILE_AGGIORNA = 32039;
constexpr int ID_VIEW_NOTE = 32047;         // "Note" (the pane's window id too)
constexpr int ID_FILE_PREVRIC = 32049;
constexpr int ID_FILE_PRINTRIC = 32050;
constexpr int ID_GESTMAN = 32058;
constexpr int ID_VIEW_MOVIMENTI = 32059;
constexpr int ID_VIEW_BRUCIATORI = 32060;
constexpr int ID_FIND_MAN = 32061;
constexpr int ID_VIEW_SCADENZE = 32062;
constexpr int ID_NEW_SCADENZA = 32063;
constexpr int ID_OPEN_SCADENZA = 32064;
constexpr int ID_DEL_SCADENZA = 32065;
constexpr int ID_VIEW_MANUTENZIONI = 32066;
constexpr int ID_SALVA_NOTE = 32099;
constexpr int ID_VIEW_CIRCUITI = 32100;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
// Timers of the main frame.
constexpr int ID_TIMER_CHECKMAN = 2;
constexpr int ID_TIMER_UPDATE = 3;
constexpr int ID_TIMER_STATISTICA = 4;
constexpr int ID_TIMER_SESSIONS = 5;
// The controls the panes host (each pane's window id is the command that toggles it).
constexpr int IDC_NOTE_EDIT = 1;
constexpr int IDC_LIST_OUT = 1624;
constexpr int IDC_LIST_MOV = 1724;
constexpr int IDC_LIST_BRUCIATORI = 2125;
constexpr int IDC_MONTHCAL = 3024;
// The spare-parts list's direct print of the stock report.
constexpr int ID_FILE_PRINTRIC_DIRECT = 32051;
