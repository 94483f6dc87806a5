// "&Modifica": the picture goes to the program the MIME database opens JPEG pictures with,
// here a stub registered for image/jpeg in the test's own XDG folders.
#include "FotoWnd.h"
#include "PhotoTestDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// GLib takes the user's data and configuration folders once a process (in a run of the whole
// binary, those of the case that first asked) and keeps what it read there until its file
// monitors report a change: the stub is registered where GLib looks, and a case goes on once
// GLib's answer is the one it set up.
fs::path GlibDataHome() { return g_get_user_data_dir(); }
fs::path GlibConfigHome() { return g_get_user_config_dir(); }

// The program GLib opens JPEG pictures with now; empty when there is none.
fs::path DefaultJpegEditor()
{
    GAppInfo* app = g_app_info_get_default_for_type("image/jpeg", FALSE);
    if (!app)
        return fs::path();
    const char* executable = g_app_info_get_executable(app);
    fs::path found = executable ? fs::path(executable) : fs::path();
    g_object_unref(app);
    return found;
}

// Writes the whole file under another name and renames it: GLib never reads half of it.
void WriteWhole(const fs::path& file, const std::string& bytes)
{
    const fs::path part = file.parent_path().parent_path() / (file.filename().string() + ".part");
    testenv::WriteFile(part, bytes);
    fs::create_directories(file.parent_path());
    fs::rename(part, file);
}

// Registers a stub editor for image/jpeg: it records its arguments, replaces the file with
// `replacement` (when given) and ends with exit code 3, which must not matter.
void RegisterStubEditor(const fs::path& folder, const fs::path& replacement)
{
    const fs::path script = folder / "stub-editor.sh";
    std::string body = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (folder / "args.txt").string() + "'\n";
    if (!replacement.empty())
        body += "cp '" + replacement.string() + "' \"$1\"\n";
    body += "exit 3\n";
    testenv::WriteFile(script, body);
    fs::permissions(script, fs::perms::owner_all);
    WriteWhole(GlibDataHome() / "applications" / "stub-editor.desktop",
               "[Desktop Entry]\nType=Application\nName=Stub editor\nExec=" + script.string() +
                   " %f\nMimeType=image/jpeg;\nNoDisplay=true\n");
    WriteWhole(GlibConfigHome() / "mimeapps.list",
               "[Default Applications]\nimage/jpeg=stub-editor.desktop\n");
    ASSERT_TRUE(testenv::PumpUntil([&] { return DefaultJpegEditor() == script; }))
        << "GLib opens JPEG pictures with " << DefaultJpegEditor();
}

// Takes back the stub an earlier case of the process registered.
void UnregisterStubEditor()
{
    std::error_code ignored;
    fs::remove(GlibDataHome() / "applications" / "stub-editor.desktop", ignored);
    fs::remove(GlibConfigHome() / "mimeapps.list", ignored);
    ASSERT_TRUE(testenv::PumpUntil([] { return DefaultJpegEditor().empty(); }))
        << "GLib opens JPEG pictures with " << DefaultJpegEditor();
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new testenv::CTestFrame;
        dlg = new phototest::CPhotoTestDlg(frame);
        dlg->Show();
        testenv::PumpEvents();
        box = dlg->foto;
        ASSERT_TRUE(box->SetPicture(phototest::Solid(40, 30, *wxBLUE)));
        kept = box->GetJpegBytes();
    }
    void TearDown() override
    {
        dlg->Destroy();
        frame->Destroy();
        testenv::PumpEvents();
    }
    void Modify()
    {
        wxCommandEvent command(wxEVT_MENU, CFotoWnd::ID_FOTO_MODIFY);
        box->GetEventHandler()->ProcessEvent(command);
    }

    testenv::CTestFrame* frame = nullptr;
    phototest::CPhotoTestDlg* dlg = nullptr;
    CFotoWnd* box = nullptr;
    std::vector<std::uint8_t> kept;
    testenv::MessageBoxHook hook;
    testenv::TempDir dir{"editor"};
};

TEST_F(EditorTest, ModificaReloadsThePictureTheEditorLeft)
{
    phototest::SavePicture(phototest::Solid(80, 60, *wxRED), dir / "edited.jpg");
    ASSERT_NO_FATAL_FAILURE(RegisterStubEditor(dir.path(), dir / "edited.jpg"));
    Modify();
    EXPECT_TRUE(hook.messages().empty());
    ASSERT_TRUE(box->HasPhoto());
    EXPECT_EQ(box->GetImage()->GetSize(), wxSize(80, 60));
    EXPECT_NE(box->GetJpegBytes(), kept);
    // The editor got one argument: our own file in the private temporary folder, gone now.
    const std::string args = testenv::ReadFile(dir / "args.txt");
    EXPECT_NE(args.find("/foto"), std::string::npos) << args;
    EXPECT_EQ(args.find('\n'), args.size() - 1) << args;
    EXPECT_EQ(phototest::TempFileCount(), 0u);
    EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(EditorTest, AnEditorThatChangesNothingLeavesThePhotoAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(RegisterStubEditor(dir.path(), fs::path()));
    Modify();
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_EQ(box->GetJpegBytes(), kept);
    EXPECT_EQ(phototest::TempFileCount(), 0u);
}

TEST_F(EditorTest, AnEditedPictureTooLargeIsRefused)
{
    const wxImage big = phototest::Noise(500, 500);
    phototest::SavePicture(big, dir / "big.png");
    ASSERT_NO_FATAL_FAILURE(RegisterStubEditor(dir.path(), dir / "big.png"));
    Modify();
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_TRUE(hook.last().StartsWith(wxString::FromUTF8("La dimensione dell'immagine è ")));
    EXPECT_EQ(box->GetJpegBytes(), kept);
    EXPECT_EQ(phototest::TempFileCount(), 0u);
}

TEST_F(EditorTest, WithoutAnEditorTheMessageAppearsAndNothingChanges)
{
    // Whatever the machine has installed, no desktop entry of its own reaches the test.
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    ASSERT_NE(dirs, nullptr);
    std::istringstream folders(dirs);
    for (std::string folder; std::getline(folders, folder, ':');)
        EXPECT_FALSE(fs::exists(fs::path(folder) / "applications")) << folder;
    ASSERT_NO_FATAL_FAILURE(UnregisterStubEditor());
    Modify();
    EXPECT_EQ(hook.messages(), std::vector<wxString>{"Nessun programma installato per modificare immagini bitmap!"});
    EXPECT_EQ(box->GetJpegBytes(), kept);
    EXPECT_EQ(phototest::TempFileCount(), 0u);
}

} // namespace
