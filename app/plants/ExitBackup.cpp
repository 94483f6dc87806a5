#include "plants/ExitBackup.h"

#include "ElabDlg.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <chrono>
#include <future>

namespace {

std::function<void(CElabDlg&)>& Observer()
{
    static std::function<void(CElabDlg&)> observer;
    return observer;
}

// Often enough that the bar moves smoothly, seldom enough to cost nothing.
constexpr int kTurnMs = 40;

void ShowProgress(CElabDlg& dialog, const BackupProgress& progress)
{
    if (dialog.GetPos() != progress.Get())
        dialog.SetPos(progress.Get());
}

} // namespace

void SetBackupWaitObserver(std::function<void(CElabDlg&)> observer)
{
    Observer() = std::move(observer);
}

BackupResult RunBackupWithProgress(wxWindow* parent, const BackupWork& work)
{
    BackupProgress progress;
    std::future<BackupResult> done = std::async(std::launch::async, [&] { return work(progress); });
    if (!parent || !wxTheApp)
        return done.get();

    CElabDlg dialog(parent);
    if (!dialog.Create(CElabDlg::IDD, parent))
        return done.get();
    dialog.SetTitle("Brivolta");
    dialog.SetTitleLine("Backup automatico dei dati");
    dialog.SetMessageLine("Salvataggio dell'archivio settimanale in corso.\nAttendere la chiusura del programma.");
    dialog.SetRange(0, BackupProgress::kDone);
    dialog.SetEscapeId(wxID_NONE);
    // The archive must be finished: the window cannot be closed before.
    dialog.Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto();
    });
    // Shown modal: the window thread runs a loop of its own, so the window repaints and the
    // bar moves, while the program's other windows take no input. A timer follows the work and
    // ends the loop once the worker is done.
    wxTimer turn;
    bool ended = false;
    bool raised = false;
    turn.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Over the main window even where the window manager keeps a window that was not
        // asked for by a click below the active one.
        if (!raised) {
            raised = true;
            dialog.Raise();
        }
        ShowProgress(dialog, progress);
        if (Observer())
            Observer()(dialog);
        if (!ended && done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            ended = true;
            turn.Stop();
            dialog.EndModal(wxID_OK);
        }
    });
    turn.Start(kTurnMs);
    dialog.ShowModal();
    turn.Stop();
    dialog.Hide();
    return done.get();
}

BackupResult WriteExitBackup(wxWindow* parent, const BackupSources& sources, const wxString& archivePath)
{
    return RunBackupWithProgress(parent, [&](BackupProgress& progress) {
        return WriteBackup(sources, archivePath, BackupKind::Automatic, nullptr, &progress);
    });
}
