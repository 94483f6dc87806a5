// The progress window of the download of a new version's setup package: modeless, created
// hidden, shown once the transfer has started. While it exists the application knows that a
// download is running, and a second update check does nothing.
#pragma once

#include "res/resource.h"

#include <wx/dialog.h>

class CMainApp;
class wxGauge;

class CDownloadDialog : public wxDialog {
public:
    enum { IDD = IDD_DOWNLOAD_DIALOG };

    CDownloadDialog(wxWindow* pParent, CMainApp& app);
    ~CDownloadDialog() override;

    wxGauge* m_progress = nullptr; // control 1051

private:
    CMainApp& m_app;
};
