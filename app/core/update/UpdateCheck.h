// The check for a newer version on the maker's server: on the user's command, with every
// answer shown, and the main window's timed check, silent unless it finds a newer version.
// When the user accepts, the application's download runs, and once it has started the
// setup package the program ends.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

class CMainApp;
class CUpdateSettings;

class CUpdateCheck {
public:
    explicit CUpdateCheck(CMainApp& app);

    // The command "Aggiornamenti".
    void Run();
    // The main window's check some minutes after the start: at most once a day (through
    // Settings\DtUpdShow), without a message unless a newer version is there.
    void RunTimed();

    // The timed check is due when Settings\DtUpdShow holds no readable moment or one more
    // than a day ago; a moment in the future (a clock turned back) counts as two days ago.
    static bool IsTimedCheckDue(const wxString& strLastShown, const wxDateTime& now);
    // Settings\DtUpdShow's text: date and time as the Italian locale writes them.
    static wxString FormatShowDate(const wxDateTime& moment);
    static bool ParseShowDate(const wxString& strText, wxDateTime& moment);

private:
    bool IsOnline();
    // The version file's text; false with the failure in Italian when it could not be read.
    bool FetchVersionText(const CUpdateSettings& settings, wxString& strText, wxString& strError);
    void OfferUpdate(const wxString& strVersion);

    CMainApp& m_app;
};
