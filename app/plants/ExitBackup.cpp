#include "plants/ExitBackup.h"

#include "ElabDlg.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <chrono>
#include <future>

namespace {

std::function<void(CElabDlg&)>& Observer()
{
    static std::function<void(CElabDlg&)> observer;
    return observer;
}

// Often enough that the bar moves smoothly, seldom enough to cost nothing.
constexpr auto kTurn = std::chrono::milliseconds(40);

void ShowProgress(CElabDlg& dialog, const BackupProgress& progress)
{
    if (dialog.GetPos() != progress.Get())
        dialog.SetPos(progress.Get());
}

// Lets the window thread repaint and lay out while the worker writes. Input is not handled
// here: the other windows are disabled and the progress window has nothing to press.
void Answer()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        return;
    }
    // Before the main loop or after it has ended: a loop of our own for the paint events.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    loop.YieldFor(wxEVT_CATEGORY_UI);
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
    wxWindowDisabler others(&dialog);
    dialog.Show();
    dialog.Update();
    while (done.wait_for(kTurn) != std::future_status::ready) {
        ShowProgress(dialog, progress);
        Answer();
        if (Observer())
            Observer()(dialog);
    }
    ShowProgress(dialog, progress);
    dialog.Hide();
    return done.get();
}

BackupResult WriteExitBackup(wxWindow* parent, const BackupSources& sources, const wxString& archivePath)
{
    return RunBackupWithProgress(parent, [&](BackupProgress& progress) {
        return WriteBackup(sources, archivePath, BackupKind::Automatic, nullptr, &progress);
    });
}
