#include "core/DownloadDialog.h"

#include "core/MainApp.h"

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

CDownloadDialog::CDownloadDialog(wxWindow* pParent, CMainApp& app)
    : wxDialog(pParent, IDD, "Download file di setup", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU)
    , m_app(app)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_STATIC, "Attendere mentre si sta scaricando il file di setup della nuova versione"),
               wxSizerFlags().Border(wxALL, 12));
    m_progress = new wxGauge(this, IDC_DOWNLOAD_PROGRESS, 100, wxDefaultPosition, wxSize(360, -1));
    sizer->Add(m_progress, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 12));
    SetSizerAndFit(sizer);
    CentreOnParent();

    // The window's close button is the only way to stop the download, and it asks first;
    // Escape would otherwise hide the window without asking.
    SetEscapeId(wxID_NONE);
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(pParent))
        SetIcons(frame->GetIcons());

    m_app.m_bDownloading = true;
}

CDownloadDialog::~CDownloadDialog()
{
    m_app.m_bDownloading = false;
}
