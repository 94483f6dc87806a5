// The program's application object beside the test program's own: wx makes every new
// application object the current one, so the test's own is put back at once and at the end.
// Only suites that link the program take it.
#pragma once

#include "core/MainApp.h"

#include <wx/app.h>

#include <memory>

namespace testenv {

class LocalMainApp {
public:
    LocalMainApp() : m_previous(wxApp::GetInstance())
    {
        m_app = std::make_unique<CMainApp>();
        wxApp::SetInstance(m_previous);
    }
    ~LocalMainApp()
    {
        m_app.reset();
        wxApp::SetInstance(m_previous);
    }
    LocalMainApp(const LocalMainApp&) = delete;
    LocalMainApp& operator=(const LocalMainApp&) = delete;

    CMainApp* operator->() { return m_app.get(); }
    CMainApp& operator*() { return *m_app; }

private:
    wxAppConsole* m_previous;
    std::unique_ptr<CMainApp> m_app;
};

} // namespace testenv
