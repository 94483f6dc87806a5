// "&Modifica": the picture goes to the program the MIME database opens JPEG pictures with,
// here a stub registered for image/jpeg in the test's own XDG folders.
#include "FotoWnd.h"
#include "PhotoTestDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path XdgFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? fs::path(value) : fs::path();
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
    testenv::WriteFile(XdgFolder("XDG_DATA_HOME") / "applications" / "stub-editor.desktop",
                       "[Desktop Entry]\nType=Application\nName=Stub editor\nExec=" + script.string() +
                           " %f\nMimeType=image/jpeg;\nNoDisplay=true\n");
    testenv::WriteFile(XdgFolder("XDG_CONFIG_HOME") / "mimeapps.list",
                       "[Default Applications]\nimage/jpeg=stub-editor.desktop\n");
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
    RegisterStubEditor(dir.path(), dir / "edited.jpg");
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
    RegisterStubEditor(dir.path(), fs::path());
    Modify();
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_EQ(box->GetJpegBytes(), kept);
    EXPECT_EQ(phototest::TempFileCount(), 0u);
}

TEST_F(EditorTest, AnEditedPictureTooLargeIsRefused)
{
    const wxImage big = phototest::Noise(500, 500);
    phototest::SavePicture(big, dir / "big.png");
    RegisterStubEditor(dir.path(), dir / "big.png");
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
    Modify();
    EXPECT_EQ(hook.messages(), std::vector<wxString>{"Nessun programma installato per modificare immagini bitmap!"});
    EXPECT_EQ(box->GetJpegBytes(), kept);
    EXPECT_EQ(phototest::TempFileCount(), 0u);
}

} // namespace
