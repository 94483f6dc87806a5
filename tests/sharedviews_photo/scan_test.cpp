// Scanner acquisition against the scanner library's test backend, and the device count. The
// library reads its configuration from a folder of the test's own, whose dll.conf names only
// the test backend (or nothing), so no real or network scanner is ever probed.
#include "EventCallback.h"
#include "FotoWnd.h"
#include "PhotoTestDlg.h"
#include "ScanDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include <gtest/gtest.h>
#include <wx/choice.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// Points the scanner library at the test's configuration folder, with these backends (and
// test backend settings). The library takes the folder once per process, but reads the files
// in it at each start.
class SaneConfig {
public:
    explicit SaneConfig(const std::string& backends, const std::string& testConf = std::string())
    {
        const std::filesystem::path dir = testenv::SaneFolder();
        testenv::WriteFile(dir / "dll.conf", backends);
        testenv::WriteFile(dir / "test.conf", testConf);
        // No trailing colon: the library reads this folder and no other.
        setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
    }
};

TEST(DeviceCount, FollowsTheConfiguredBackends)
{
    {
        SaneConfig config("test\n");
        ULONG count = 99;
        ASSERT_TRUE(CountScanDevices(&count));
        EXPECT_EQ(count, 2u); // the test backend offers two devices unless told otherwise

        CEventCallback callback;
        EXPECT_EQ(callback.GetDeviceCount(), 0u);
        callback.RegisterEvents();
        callback.WaitForCount();
        EXPECT_EQ(callback.GetDeviceCount(), 2u);

        SaneConfig none("# nothing\n");
        callback.Refresh();
        callback.WaitForCount();
        EXPECT_EQ(callback.GetDeviceCount(), 0u);
    }
    SaneConfig one("test\n", "number_of_devices 1\n");
    ULONG count = 0;
    ASSERT_TRUE(CountScanDevices(&count));
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(CountScanDevices(nullptr));
}

class AcquireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new testenv::CTestFrame;
        dlg = new phototest::CPhotoTestDlg(frame);
        dlg->Show();
        testenv::PumpEvents();
        box = dlg->foto;
    }
    void TearDown() override
    {
        dlg->Destroy();
        frame->Destroy();
        testenv::PumpEvents();
    }

    // Runs "&Acquisisci" of the box with `drive` playing the user in the acquisition dialog,
    // once it has listed the devices and read the first one's settings.
    void Acquire(std::function<void(CScanDlg&)> drive)
    {
        testenv::DriveNextModal<CScanDlg>(hook, [this, drive](CScanDlg& scan) {
            disabledDuring = !frame->IsEnabled();
            ASSERT_TRUE(testenv::PumpUntil([&] { return !scan.IsBusy(); }));
            devices = scan.GetDeviceChoice()->GetCount();
            drive(scan);
        });
        wxCommandEvent command(wxEVT_MENU, CFotoWnd::ID_FOTO_ACQUIRE);
        box->GetEventHandler()->ProcessEvent(command);
    }

    testenv::CTestFrame* frame = nullptr;
    phototest::CPhotoTestDlg* dlg = nullptr;
    CFotoWnd* box = nullptr;
    testenv::MessageBoxHook hook;
    bool disabledDuring = false;
    unsigned devices = 0;
};

TEST_F(AcquireTest, AcquisisciFillsTheBoxWithTheMainWindowDisabledMeanwhile)
{
    SaneConfig config("test\n");
    ASSERT_TRUE(frame->IsEnabled());
    Acquire([](CScanDlg& scan) {
        EXPECT_TRUE(testenv::ClickButton(&scan, wxID_OK));
        EXPECT_TRUE(scan.IsScanning() || !scan.IsModal());
        EXPECT_TRUE(testenv::PumpUntil([&] { return !scan.IsModal(); }, std::chrono::seconds(60)));
    });
    EXPECT_TRUE(disabledDuring);
    EXPECT_EQ(devices, 2u);
    EXPECT_TRUE(frame->IsEnabled());
    ASSERT_TRUE(box->HasPhoto());
    EXPECT_FALSE(box->GetJpegBytes().empty());
    EXPECT_LE(box->GetJpegBytes().size(), kMaxFotoBytes);
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_EQ(phototest::TempFileCount(), 0u);
}

TEST_F(AcquireTest, CancellingARunningScanLeavesTheBoxAsItWas)
{
    // Reads of one byte with a pause each: the scan cannot end before "Annulla" stops it.
    SaneConfig config("test\n", "read-limit true\nread-limit-size 1\nread-delay true\nread-delay-duration 1000\n");
    ASSERT_TRUE(box->SetPicture(phototest::Solid(30, 40, *wxBLUE)));
    const std::vector<std::uint8_t> kept = box->GetJpegBytes();
    Acquire([](CScanDlg& scan) {
        ASSERT_TRUE(testenv::ClickButton(&scan, wxID_OK));
        EXPECT_TRUE(scan.IsScanning());
        EXPECT_TRUE(testenv::ClickButton(&scan, wxID_CANCEL));
        EXPECT_TRUE(testenv::PumpUntil([&] { return !scan.IsModal(); }, std::chrono::seconds(60)));
    });
    EXPECT_TRUE(disabledDuring);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(box->GetJpegBytes(), kept);
    EXPECT_TRUE(hook.messages().empty());
}

TEST_F(AcquireTest, AnnullaBeforeScanningChangesNothing)
{
    SaneConfig config("test\n");
    Acquire([](CScanDlg& scan) { EXPECT_TRUE(testenv::ClickButton(&scan, wxID_CANCEL)); });
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(box->HasPhoto());
}

TEST_F(AcquireTest, NoDeviceLeavesNothingToAcquire)
{
    SaneConfig config("# no backend\n");
    Acquire([](CScanDlg& scan) {
        EXPECT_FALSE(scan.FindWindow(wxID_OK)->IsEnabled());
        EXPECT_EQ(static_cast<wxStaticText*>(scan.FindWindow(CScanDlg::IDC_STATUS))->GetLabel(),
                  "Nessun dispositivo di acquisizione trovato.");
    });
    EXPECT_EQ(devices, 0u);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(box->HasPhoto());
}

} // namespace
