// The application object of Brivolta.
#pragma once

#include <wx/app.h>

class CMainApp : public wxApp {
public:
    bool OnInit() override;

    // Update check and download of a new installer.
    void OnButtonAggiornamenti(wxCommandEvent& event);
    bool DownloadUpdate();

    bool m_bOnline = false;      // the system has reported an internet connection
    bool m_bDownloading = false; // a download progress window exists
};

wxDECLARE_APP(CMainApp);
