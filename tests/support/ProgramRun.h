// The real program started inside a test: the installer's machine-wide values of a temporary
// profile, then the application object made and initialised as the program's process does it,
// with wxTheApp left the test's. Stop (or the destructor) closes the window and the database.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CMainApp;
class CMainFrame;
class wxAppConsole;

namespace testenv {

// The machine-wide profile the installer writes (the build tree's program folder, the version)
// in the test's own XDG folder; the program folder is also set for this process.
void WriteMachineProfile();

class ProgramRun {
public:
    ProgramRun() = default;
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    ~ProgramRun() { Stop(); }

    // Makes the application object and runs its start with these command-line arguments (the
    // program's name first); what InitInstance answers.
    bool Start(const std::vector<std::string>& arguments = {});
    // Destroys the main window, closes a splash still up, lets the events run, closes the
    // database and gives wxTheApp back. Nothing when nothing was started.
    void Stop();

    CMainApp* App() { return m_app.get(); }
    CMainFrame* Frame();

private:
    wxAppConsole* m_previous = nullptr;
    std::unique_ptr<CMainApp> m_app;
    std::vector<std::string> m_commandLine;
};

} // namespace testenv
