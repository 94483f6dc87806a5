#include "MainApp.h"

#include "win/msgbox.h"
#include "win/textenc.h"

#include <wx/frame.h>
#include <wx/image.h>

bool CMainApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    UseUtf8ForNarrowText();
    wxInitAllImageHandlers();
    SetAppName("Brivolta");
    SetVendorName("Velmora");
    SetMessageBoxCaption("Brivolta");

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Brivolta", wxDefaultPosition, wxSize(1024, 700));
    SetTopWindow(frame);
    frame->Show();
    return true;
}
