// shvw_host: a small host program of the shared-views library. It opens the library's views
// and dialogs by name on a shared database (a copy of the model, a given file, or a database
// of the test cluster) with a company and a period, in the GUI test frame, and answers and
// records what they send their frame, as a host program does.
#include "HostDatabase.h"
#include "BuildPaths.h"
#include "HostPrefs.h"
#include "HostRegistry.h"
#include "HostTestView.h"

#include "Gui.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "docviews/DocListView.h"
#include "ui/ToolkitLanguage.h"
#include "win/folders.h"
#include "win/profile.h"
#include "win/textenc.h"

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>

namespace shvwhost {

namespace {

// Flushes after each line, so a script reading the output through a pipe gets it at once, and
// lines already printed survive if the program ends abruptly.
void Print(const wxString& line)
{
    std::printf("%s\n", line.utf8_str().data());
    std::fflush(stdout);
}

// Gives PrintRecord a readable name for a recorded message. A message with no case here is printed
// as its decimal number, so it still shows in the record.
wxString MessageName(UINT message)
{
    switch (message) {
    case WM_RECORDNEW: return "WM_RECORDNEW";
    case WM_RECORDOPEN: return "WM_RECORDOPEN";
    case WM_ENDTRANSACTION: return "WM_ENDTRANSACTION";
    case WM_UPDATENUMBER: return "WM_UPDATENUMBER";
    case WM_UPDATEALLDATA: return "WM_UPDATEALLDATA";
    case WM_SHOWBAR: return "WM_SHOWBAR";
    case docviews::WM_SHOWPANE: return "WM_SHOWPANE";
    case WM_ONLINEHELP: return "WM_ONLINEHELP";
    case WM_UPDATEREG: return "WM_UPDATEREG";
    case WM_UPDATECAMBI: return "WM_UPDATECAMBI";
    case WM_DATACHANGED: return "WM_DATACHANGED";
    default: return wxString::Format("%u", message);
    }
}

// "dd/mm/yyyy" or "yyyy-mm-dd".
bool ParseDay(const wxString& text, DBTIMESTAMP& day)
{
    // Each format must consume the whole text: "12/03/2026x" parses up to the x and is refused
    // because end is not at text.end(). The day is left untouched when both formats fail.
    wxDateTime date;
    wxString::const_iterator end;
    if (!(date.ParseFormat(text, "%d/%m/%Y", &end) && end == text.end()) &&
        !(date.ParseFormat(text, "%Y-%m-%d", &end) && end == text.end()))
        return false;
    // Clearing the structure first leaves the time at midnight. wxDateTime counts months from 0,
    // hence the +1: for "31/12/2026" GetMonth gives 11 and the month stored is 12.
    day = DBTIMESTAMP{};
    day.year = static_cast<std::int16_t>(date.GetYear());
    day.month = static_cast<std::uint16_t>(date.GetMonth() + 1);
    day.day = static_cast<std::uint16_t>(date.GetDay());
    return true;
}

// The view the library offers for the host's own tests.
const bool s_testViewRegistered = [] {
    HostFactory factory;
    factory.className = "CHostTestView";
    factory.updateRegKinds = {VIEW_KIND_CONTI};
    factory.setUp = [](CListView& view, HostContext& context) {
        // The cast relies on className above: Open creates the view from that name before it calls
        // setUp, so the two must change together.
        auto& test = static_cast<CHostTestView&>(view);
        test.m_pSession = &context.session;
        test.m_lIDDitta = context.company;
        test.m_stFrom = context.from;
        test.m_stTo = context.to;
        test.m_nKind = wxAtoi(context.Member("kind", "1"));
        test.m_lRegKey = wxAtol(context.Member("regkey", "0"));
        test.m_lContext = wxAtol(context.Member("context", "0"));
        test.m_bOpen = context.Member("open") == "1";
        test.m_print = context.print;
    };
    RegisterFactory("VistaProva", std::move(factory));
    return true;
}();

// Runs one command line from start to exit code. OnInit parses the options, Setup prepares
// database, company, period, frame and context, then queues Open, which runs once the event loop
// is going. Finish closes the frame and leaves the loop. A failure before the loop goes through
// Fail, which makes OnRun skip the loop altogether.
class CHostApp : public wxApp {
public:
    bool OnInit() override;
    // When OnInit has already settled the outcome, the loop is not entered. Otherwise m_exitCode
    // is read after the loop returns, because Finish sets it while the loop runs; the code
    // wxApp::OnRun returns is dropped.
    int OnRun() override { return m_done ? m_exitCode : (wxApp::OnRun(), m_exitCode); }

private:
    bool Setup(wxCmdLineParser& parser);
    bool Scripts(wxCmdLineParser& parser, const char* option, UINT message);
    void Open(const HostFactory& factory);
    void LetFrameShow();
    void PrintRecord();
    void Finish(int code);
    // Records the failure without leaving the event loop: code running inside the loop must call
    // Finish as well. Codes follow one rule: 2 for a wrong command line, 1 for something that
    // could not be opened or found at run time.
    void Fail(const wxString& message, int code)
    {
        std::fprintf(stderr, "%s\n", message.utf8_str().data());
        m_done = true;
        m_exitCode = code;
    }

    // Set once the outcome is decided; from then on Finish no longer replaces m_exitCode.
    bool m_done = false;
    int m_exitCode = 0;
    bool m_quit = false;
    bool m_transaction = false;
    HostDatabase m_database;
    // Not owned here: the window deletes itself when closed, and the close handler bound in Setup
    // resets this pointer to null.
    testenv::CTestFrame* m_frame = nullptr;
    std::unique_ptr<HostContext> m_context;
    // Finish looks again after a while when a card is open: asking again at once would keep
    // the event loop busy with that alone, and the card's own timers would never run.
    wxTimer m_finishLater;
    // The code given to Finish, kept for the timer's later attempts.
    int m_finishCode = 0;
    // Keeps the timer's handler bound once. Binding it at each wait would make one tick call
    // Finish several times.
    bool m_finishBound = false;
};

bool CHostApp::OnInit()
{
    wxInitAllImageHandlers();
    UseUtf8ForNarrowText();
    // The toolkit's words and the date pickers' names in Italian, as the program has them.
    UseToolkitLanguage(wxLANGUAGE_ITALIAN);
    // Log messages go to stderr, so they neither mix with the lines on stdout nor open message
    // boxes that would hold up an unattended run.
    wxLog::SetActiveTarget(new wxLogStderr);

    static const wxCmdLineEntryDesc options[] = {
        {wxCMD_LINE_SWITCH, nullptr, "list", "elenca i nomi che si possono aprire", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "new", "una copia nuova del modello", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "transaction", "apre prima una transazione dell'host", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "quit", "esce dopo aver aperto la vista", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "stored", "riapre database, periodo e ditta salvati dalle preferenze",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_OPTION, nullptr, "app-name", "nome dell'applicazione (Zorbenta)", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "db", "file del database (con --engine pg: database del server di prova)", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "engine", "sqlite o pg", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "ditta", "ditta attiva", wxCMD_LINE_VAL_NUMBER, 0},
        {wxCMD_LINE_OPTION, nullptr, "dal", "inizio del periodo (gg/mm/aaaa)", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "al", "fine del periodo (gg/mm/aaaa)", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "site-host", "indirizzo del sito per le pagine di aiuto", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "set", "membro=valore", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_MULTIPLE},
        {wxCMD_LINE_OPTION, nullptr, "answer-new", "tipo=risposta a WM_RECORDNEW", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_MULTIPLE},
        {wxCMD_LINE_OPTION, nullptr, "answer-open", "tipo=risposta a WM_RECORDOPEN", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_MULTIPLE},
        {wxCMD_LINE_OPTION, nullptr, "sheet", "scheda documento: ddt, fattura o ordine", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "order", "ordine da cui parte il documento nuovo", wxCMD_LINE_VAL_NUMBER, 0},
        {wxCMD_LINE_OPTION, nullptr, "from-other", "documento da completare come nuovo", wxCMD_LINE_VAL_NUMBER, 0},
        {wxCMD_LINE_OPTION, nullptr, "open", "documento da aprire", wxCMD_LINE_VAL_NUMBER, 0},
        {wxCMD_LINE_OPTION, nullptr, "view", "elenco documenti: ordini, bolle o fatture (anche insieme)",
         wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_MULTIPLE},
        {wxCMD_LINE_OPTION, nullptr, "dialog", "finestra da sola: rmag, scarica o evord", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "nome", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0}};
    wxCmdLineParser parser(options, argc, argv);
    if (parser.Parse() != 0) {
        Fail("Opzioni non valide.", 2);
        // Returning true even on failure lets OnRun hand back m_exitCode; with false, wxWidgets
        // would end with a code of its own.
        return true;
    }
    // Answered before Setup, so listing the names needs no database, company or frame. The exit
    // code stays 0.
    if (parser.Found("list")) {
        for (const auto& [name, factory] : Factories())
            Print(name);
        m_done = true;
        return true;
    }
    // The result can be ignored: each path that returns false has already called Fail.
    Setup(parser);
    return true;
}

bool CHostApp::Scripts(wxCmdLineParser& parser, const char* option, UINT message)
{
    // A repeated option's values are in the parser's argument list.
    for (const wxCmdLineArg& arg : parser.GetArguments()) {
        if (arg.GetKind() != wxCMD_LINE_OPTION || arg.GetLongName() != option)
            continue;
        long kind = 0, answer = 0;
        const wxString text = arg.GetStrVal();
        // "3=120" gives kind 3 and answer 120. Without an equals sign AfterFirst returns an empty
        // text, which is not a number, so the option is refused.
        if (!text.BeforeFirst('=').ToLong(&kind) || !text.AfterFirst('=').ToLong(&answer)) {
            Fail("Risposta non valida: " + text + " (tipo=risposta).", 2);
            return false;
        }
        m_frame->ScriptAnswer(message, static_cast<int>(kind), answer);
    }
    return true;
}

bool CHostApp::Setup(wxCmdLineParser& parser)
{
    // Stays null when no name is given, and the frame then opens empty. The choice is made before
    // the database is opened, so a mistyped name fails early. --sheet comes before --view, then
    // --dialog, then the plain name.
    const HostFactory* factory = nullptr;
    // --sheet runs the document sheet: its options become the runner's members.
    wxString sheet;
    const bool sheetRun = parser.Found("sheet", &sheet);
    if (sheetRun) {
        // "ordine" has a runner of its own, while ddt and fattura share one. Any other word also
        // looks up the shared runner here and is refused by the next check.
        const auto found = Factories().find(sheet == "ordine" ? "scheda-ordine" : "scheda-documento");
        if ((sheet != "ddt" && sheet != "fattura" && sheet != "ordine") || found == Factories().end()) {
            Fail("Scheda sconosciuta: " + sheet + " (ddt, fattura o ordine).", 2);
            return false;
        }
        factory = &found->second;
    } else if (parser.Found("view")) {
        factory = &Factories().at("documenti");
    } else if (wxString dialog; parser.Found("dialog", &dialog)) {
        // The prefix keeps these names apart from the views: --dialog evord looks up
        // "dialogo-evord", the name its runner registers.
        const auto found = Factories().find("dialogo-" + dialog);
        if (found == Factories().end()) {
            Fail("Finestra sconosciuta: " + dialog + " (rmag, scarica o evord).", 2);
            return false;
        }
        factory = &found->second;
    } else if (parser.GetParamCount() > 0) {
        const auto found = Factories().find(parser.GetParam(0));
        if (found == Factories().end()) {
            Fail("Nome sconosciuto: " + parser.GetParam(0) + " (--list elenca i nomi).", 2);
            return false;
        }
        factory = &found->second;
    }

    // The profile: Software\Velmora\<application name>.
    wxString appName = "Zorbenta";
    parser.Found("app-name", &appName);
    SetVendorName("Velmora");
    SetAppName(appName);
    // Must come before the settings below are read or written. The application name selects the
    // profile, so runs with different --app-name values keep separate settings.
    SetAppProfile(CProfile::OpenUser("Velmora", appName));
    CProfile& profile = GetAppProfile();
    profile.WriteProfileString("Settings", "Directory", wxString(buildpaths::ProgramDir()) + "/");
    // Without a site the help buttons stay disabled: the host never reaches the maker's server.
    wxString siteHost;
    parser.Found("site-host", &siteHost);
    // Written even when empty, so a site left by an earlier run does not stay in the profile.
    profile.WriteProfileString("Update", "Server", siteHost);

    DatabaseChoice choice;
    choice.appName = appName;
    const bool stored = parser.Found("stored");
    // The assignment happens only with --stored; an empty connection then ends the run instead of
    // falling back to another database.
    if (stored && (choice.connection = StoredConnection()).empty()) {
        Fail("Nessun database salvato dalle preferenze.", 1);
        return false;
    }
    parser.Found("db", &choice.file);
    choice.fresh = parser.Found("new");
    wxString engine;
    if (parser.Found("engine", &engine)) {
        if (engine != "pg" && engine != "sqlite") {
            Fail("Motore sconosciuto: " + engine + " (sqlite o pg).", 2);
            return false;
        }
        choice.server = engine == "pg";
    } else {
        // Without --engine, the test cluster is chosen only if its variable is set and not empty
        // and no --db was given. A --db alone therefore means a file.
        const char* cluster = std::getenv("BRIVOLTA_TEST_PG");
        choice.server = choice.file.empty() && cluster && *cluster;
    }
    wxString error;
    if (!m_database.Open(choice, error)) {
        Fail(error, 1);
        return false;
    }
    // These settings describe the database actually opened, so they can be written only after Open
    // has succeeded.
    profile.WriteProfileInt("Application", "DBMSType", m_database.IsServer() ? 3 : 0);
    profile.WriteProfileInt("Settings", "TypeConnection", m_database.IsServer() ? 1 : 0);
    profile.WriteProfileString("Settings", "Connection", m_database.ProfileConnection());

    long wanted = 0;
    // --ditta wins over the stored company. ChooseCompany receives 0 when neither names one, and
    // its own return of 0 means failure, with the reason in error.
    if (!parser.Found("ditta", &wanted) && stored)
        wanted = profile.GetProfileInt("Settings", "Ditta", 0);
    wxString company;
    const long idDitta = m_database.ChooseCompany(wanted, company, error);
    if (!idDitta) {
        Fail(error, 1);
        return false;
    }
    profile.WriteProfileInt("Settings", "Ditta", static_cast<int>(idDitta));
    profile.WriteProfileString("Application", "AzActive", company);
    profile.WriteProfileString("Application", "Application", appName);
    profile.WriteProfileString("Application", "AppName", "shvw_host");
    Print(wxString::Format("database %s", m_database.IsServer() ? "pg" : "sqlite"));
    Print(wxString::Format("ditta %ld %s", idDitta, company));
    if (stored)
        Print("connessione " + m_database.ProfileConnection());

    DBTIMESTAMP from, to;
    // The period starts as 1 January to 31 December of the current year; a stored period replaces
    // both ends, then --dal and --al replace one end each. With --dal 01/03/2026 alone, the end
    // stays as it was.
    from.year = to.year = static_cast<std::int16_t>(wxDateTime::Now().GetYear());
    from.month = from.day = 1;
    to.month = 12;
    to.day = 31;
    COleDateTime storedFrom, storedTo;
    if (stored && StoredPeriod(storedFrom, storedTo)) {
        storedFrom.GetAsDBTIMESTAMP(from);
        storedTo.GetAsDBTIMESTAMP(to);
        Print("periodo " + storedFrom.Format("%d/%m/%Y") + " " + storedTo.Format("%d/%m/%Y"));
    }
    wxString text;
    // Evaluation stops at the first bad date, so text still holds the value to name in the
    // message.
    if ((parser.Found("dal", &text) && !ParseDay(text, from)) || (parser.Found("al", &text) && !ParseDay(text, to))) {
        Fail("Data non valida: " + text + " (gg/mm/aaaa).", 2);
        return false;
    }

    m_frame = new testenv::CTestFrame;
    m_frame->SetTitle("shvw_host - " + appName);
    m_frame->ServeViews();
    // Runs both when the user closes the frame and when Finish does. The record must be printed
    // before the pointer is cleared, since PrintRecord does nothing without a frame; Skip lets the
    // default handling destroy the window.
    m_frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        PrintRecord();
        m_frame = nullptr;
        event.Skip();
    });
    // The answers go to the frame, so it must exist; they are set before anything opens, so the
    // first request already finds its answer.
    if (!Scripts(parser, "answer-new", WM_RECORDNEW) || !Scripts(parser, "answer-open", WM_RECORDOPEN))
        return false;

    m_context.reset(new HostContext{m_database.Session(), idDitta, from, to, *m_frame, {}, Print});
    // The text is split at its first equals sign, so a value may contain others: "a=b=c" sets a to
    // "b=c". A member given twice keeps the last value.
    for (const wxCmdLineArg& arg : parser.GetArguments())
        if (arg.GetKind() == wxCMD_LINE_OPTION && arg.GetLongName() == "set")
            m_context->members[arg.GetStrVal().BeforeFirst('=')] = arg.GetStrVal().AfterFirst('=');
    // --view, repeated: the document lists shown together, in the order given.
    for (const wxCmdLineArg& arg : parser.GetArguments())
        if (arg.GetKind() == wxCMD_LINE_OPTION && arg.GetLongName() == "view") {
            // "--view ordini --view bolle" builds "ordini,bolle".
            wxString& views = m_context->members["viste"];
            views += (views.empty() ? "" : ",") + arg.GetStrVal();
        }
    if (sheetRun) {
        m_context->members["sheet"] = sheet;
        long id = 0;
        // An option that was not given leaves its member out, so the runner can tell a missing id
        // from a given one.
        for (const char* option : {"order", "from-other", "open"})
            if (parser.Found(option, &id))
                m_context->members[option] = wxString::Format("%ld", id);
    }
    // Comes after all the members are filled in, since the setups receive the finished context.
    RunFrameSetups(*m_context);
    m_quit = parser.Found("quit");
    m_transaction = parser.Found("transaction");
    // Queued because OnInit is still running: a modal dialog or view should open with the event
    // loop under way. Open reads m_quit and m_transaction, so both are set first. With neither a
    // factory nor --quit, the frame waits for the user.
    if (factory)
        CallAfter([this, factory] { Open(*factory); });
    else if (m_quit)
        CallAfter([this] { Finish(0); });
    return true;
}

// The window manager maps the frame some time after it is shown: a dialog opened before that
// would end up below it, or above it unpainted.
void CHostApp::LetFrameShow()
{
    testenv::MappedOnScreen(*m_frame);
}

// Follows one of two paths: a Dialog factory runs to its end and then finishes the program, while
// a view is created by class name, filled, handed to the frame and left open unless --quit was
// given.
void CHostApp::Open(const HostFactory& factory)
{
    if (m_transaction && FAILED(m_database.Session().StartTransaction())) {
        // Fail fixes the code and Finish leaves the loop, which is already running here. Finish
        // does not overwrite the code.
        Fail("Impossibile aprire la transazione.", 1);
        Finish(1);
        return;
    }
    if (factory.kind == HostFactory::Kind::Dialog) {
        LetFrameShow();
        const int code = factory.run(*m_context);
        // Commits whatever transaction is still active when the runner returns, whether
        // --transaction started it or the runner did, so its writes are kept.
        if (m_database.Session().IsTransactionActive())
            m_database.Session().Commit();
        Finish(code);
        return;
    }
    wxClassInfo* info = wxClassInfo::FindClass(factory.className);
    // The view stays null both for an unknown class name and for a class that is not a CListView,
    // and both end with the same message.
    CListView* view = info ? dynamic_cast<CListView*>(info->CreateObject()) : nullptr;
    if (!view) {
        Fail("Classe sconosciuta: " + factory.className, 1);
        Finish(1);
        return;
    }
    // The members must be filled before ShowView, because the view may use them as soon as it is
    // shown.
    if (factory.setUp)
        factory.setUp(*view, *m_context);
    // The frame takes ownership of the view here; from now on it is reached through the returned
    // reference.
    CListView& shown = m_frame->ShowView(std::unique_ptr<CListView>(view));
    for (int kind : factory.updateRegKinds)
        m_frame->SetUpdateRegTarget(kind, &shown.GetListCtrl());
    if (m_quit)
        CallAfter([this] { Finish(0); });
}

void CHostApp::PrintRecord()
{
    // The close handler clears m_frame after printing, so a later call prints nothing.
    if (!m_frame)
        return;
    // One line per message, in the form "frame WM_RECORDOPEN 3 120 -> 1": the name, wParam, lParam
    // and the result returned.
    for (const auto& m : m_frame->GetMessages())
        Print(wxString::Format("frame %s %ld %ld -> %ld", MessageName(m.message), static_cast<long>(m.wParam),
                               static_cast<long>(m.lParam), static_cast<long>(m.result)));
}

// May be called several times for one ending: while a card or modal dialog is open it only stores
// the code and starts the timer, which calls it again.
void CHostApp::Finish(int code)
{
    // A card still open (one that a view asked the frame for) is the user's: the host ends
    // once it is closed, never under it.
    bool cardOpen = CCardInProgress::Any();
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            cardOpen = true;
    if (cardOpen) {
        m_finishCode = code;
        if (!m_finishBound)
            m_finishLater.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Finish(m_finishCode); });
        m_finishBound = true;
        // A single 50 ms shot; each attempt that still finds a card open starts the next one.
        m_finishLater.StartOnce(50);
        return;
    }
    // A code set by Fail wins: after Fail with 1, Finish(0) still ends with 1.
    if (!m_done)
        m_exitCode = code;
    m_done = true;
    // The forced close cannot be vetoed. It triggers the handler that prints the record and clears
    // m_frame; the pointer is already null if the user closed the frame first.
    if (m_frame)
        m_frame->Close(true);
    ExitMainLoop();
}

} // namespace

} // namespace shvwhost

// Tells wxWidgets which application class to create but defines no entry point, so the main below
// is needed.
wxIMPLEMENT_APP_NO_MAIN(shvwhost::CHostApp);

int main(int argc, char** argv)
{
    // Creates the CHostApp, calls OnInit and OnRun, and returns OnRun's value as the exit code of
    // the process.
    return wxEntry(argc, argv);
}
