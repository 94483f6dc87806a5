#include "TestFrame.h"

#include <wx/app.h>

namespace testenv {

CTestFrame::CTestFrame() : wxFrame(nullptr, wxID_ANY, "Test", wxDefaultPosition, wxSize(640, 480))
{
    Show();
    if (wxTheApp)
        wxTheApp->SetTopWindow(this);
}

CTestFrame::~CTestFrame()
{
    if (wxTheApp && wxTheApp->GetTopWindow() == this)
        wxTheApp->SetTopWindow(nullptr);
}

void CTestFrame::RecordMessages(UINT message)
{
    Bind(
        wxEVT_VMR_MESSAGE,
        [this](VmrMessageEvent& e) { m_messages.push_back({e.GetMessage(), e.GetWParam(), e.GetLParam()}); },
        static_cast<int>(message));
}

} // namespace testenv
