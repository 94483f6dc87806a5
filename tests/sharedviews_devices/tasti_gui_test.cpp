// The keypad dialog in a real window: which keys take a label, what an edit or a colour
// repaints, and the characters the code grid appends.
#include "devices/TastiDialog.h"
#include "devices/TastoButton.h"

#include "AsciiWnd.h"
#include "ColourPickerXP.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "utl/Beep.h"
#include "win/msgbox.h"

#include <wx/dcmemory.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <array>

namespace {

// The click is handed straight to the key's handlers, with no mouse and no event loop, so the
// dialog has already reacted when this returns. The id has to match the key: IDC_TASTO_FIRST plus
// an index from 0 to kTasti - 1.
void Press(CTastiDialog& dlg, int index)
{
    wxCommandEvent click(wxEVT_BUTTON, CTastiDialog::IDC_TASTO_FIRST + index);
    click.SetEventObject(dlg.GetTasto(index));
    dlg.GetTasto(index)->ProcessWindowEvent(click);
}

// A snapshot of the running paint counters. Only the difference between two snapshots means
// anything, so take one just before the step under test.
std::array<int, kTasti> Paints(const CTastiDialog& dlg)
{
    std::array<int, kTasti> paints{};
    for (int i = 0; i < kTasti; ++i)
        paints[i] = dlg.GetTasto(i)->GetPaintCount();
    return paints;
}

// The keys painted since `before`.
std::vector<int> Repainted(const CTastiDialog& dlg, const std::array<int, kTasti>& before)
{
    std::vector<int> keys;
    const auto now = Paints(dlg);
    for (int i = 0; i < kTasti; ++i)
        if (now[i] != before[i])
            keys.push_back(i);
    return keys;
}

// Draws now the paints that earlier changes asked for (the toolkit would draw them on a later
// frame), round after round until a round of events and drawing paints no key.
void Settle(CTastiDialog& dlg)
{
    for (auto last = Paints(dlg);;) {
        testenv::PumpEvents();
        dlg.Update();
        const auto now = Paints(dlg);
        if (now == last)
            return;
        last = now;
    }
}

// The keys belong to the fixture and the dialog works on them through a pointer, so a test reads
// an edit's effect directly in tasti.
class TastiDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < kTasti; ++i) {
            tasti[i].SetNome(wxString::Format("T%d", i));
            tasti[i].crTesto = RGB(0, 0, 0);
            tasti[i].crRiempimento = RGB(200, 200, 200);
        }
        // The recorder captures this fixture, so TearDown has to unhook it before the fixture is
        // destroyed.
        SetBeepRecorder([this](long type) { beeps.push_back(type); });
    }
    void TearDown() override { SetBeepRecorder(nullptr); }

    int Run(const std::function<void(CTastiDialog&)>& drive)
    {
        CTastiDialog dlg;
        dlg.m_pTasti = tasti.data();
        // The driver is armed first because ShowModal blocks until the dialog closes; the script
        // runs inside that call.
        testenv::DriveNextModal<CTastiDialog>(hook, [&](CTastiDialog& d) {
            // The script waits until the last key has been drawn, so that the paints of opening
            // the window are not taken for repaints.
            ASSERT_TRUE(testenv::PumpUntil([&] { return d.GetTasto(kTasti - 1)->GetPaintCount() > 0; }));
            testenv::PumpEvents();
            drive(d);
        });
        return dlg.ShowModal();
    }

    std::array<CProgTasti, kTasti> tasti;
    std::vector<long> beeps;
    testenv::MessageBoxHook hook;
};

TEST_F(TastiDialogTest, OnlyTheFreeKeysTakeALabel)
{
    Run([&](CTastiDialog& d) {
        EXPECT_EQ(d.m_nTasto, 0);
        EXPECT_TRUE(d.GetTasto(0)->IsChecked());
        EXPECT_FALSE(d.GetNomeEdit()->IsEnabled());
        EXPECT_EQ(d.GetNomeEdit()->GetValue(), L"T0");
        struct Case {
            int key;
            bool editable;
        };
        // The cases sit on both edges of the free range: 18 is refused and 19 taken, 25 taken and
        // 26 refused. Key 9 lies well outside it.
        for (const Case& c : {Case{19, true}, Case{9, false}, Case{25, true}, Case{26, false}, Case{18, false}}) {
            Press(d, c.key);
            EXPECT_EQ(d.m_nTasto, c.key);
            EXPECT_EQ(d.GetNomeEdit()->IsEnabled(), c.editable) << c.key;
            EXPECT_EQ(d.GetNomeEdit()->GetValue(), tasti[c.key].GetNome());
            for (int i = 0; i < kTasti; ++i)
                EXPECT_EQ(d.GetTasto(i)->IsChecked(), i == c.key) << i;
        }
    });
}

TEST_F(TastiDialogTest, AnEditOrAColourRepaintsOnlyTheCurrentKeyAtOnce)
{
    Run([&](CTastiDialog& d) {
        Press(d, 20);
        Settle(d);

        auto before = Paints(d);
        // SetValue raises the text event, as typing does; ChangeValue would leave the dialog
        // unaware of the new label.
        d.GetNomeEdit()->SetValue(L"Sconto");
        EXPECT_EQ(tasti[20].GetNome(), L"Sconto");
        EXPECT_EQ(Repainted(d, before), std::vector<int>{20}); // before any event is pumped

        Settle(d);
        before = Paints(d);
        d.GetCmdEdit()->SetValue(L"SC");
        EXPECT_EQ(tasti[20].GetComando(), L"SC");
        EXPECT_EQ(Repainted(d, before), std::vector<int>{20});

        Settle(d);
        // The picker gets its colour first and its own paints are drained, so the count below
        // covers only what the message causes.
        d.GetPicker(CTastiDialog::IDC_COLOR_RIEMPIMENTO)->SetColor(RGB(255, 0, 0));
        Settle(d);
        before = Paints(d);
        EXPECT_EQ(SendMessage(&d, WM_COLOURSELENDOK, RGB(255, 0, 0), CTastiDialog::IDC_COLOR_RIEMPIMENTO), 1);
        EXPECT_EQ(tasti[20].crRiempimento, RGB(255, 0, 0));
        EXPECT_EQ(Repainted(d, before), std::vector<int>{20});

        d.GetPicker(CTastiDialog::IDC_COLOR_TESTO)->SetColor(RGB(0, 0, 255));
        SendMessage(&d, WM_COLOURSELENDOK, RGB(0, 0, 255), CTastiDialog::IDC_COLOR_TESTO);
        EXPECT_EQ(tasti[20].crTesto, RGB(0, 0, 255));
        // Another sender changes nothing.
        EXPECT_EQ(SendMessage(&d, WM_COLOURSELENDOK, RGB(1, 2, 3), 1234), 1);
        EXPECT_EQ(tasti[20].crRiempimento, RGB(255, 0, 0));
        EXPECT_EQ(tasti[19].crRiempimento, RGB(200, 200, 200));

        // The face shows the key's colour.
        const wxSize size = d.GetTasto(20)->GetClientSize();
        wxBitmap picture(size);
        {
            // The inner block ends the device context before the bitmap is converted, since a
            // bitmap still selected into one must not be read.
            wxMemoryDC dc(picture);
            d.GetTasto(20)->Draw(dc);
        }
        wxImage image = picture.ConvertToImage();
        // A point near the left edge, above the middle. Red 255 with green 0 can only be the new
        // fill, as the old one had 200 in both.
        EXPECT_EQ(image.GetRed(3, size.y / 2 - 8), 255);
        EXPECT_EQ(image.GetGreen(3, size.y / 2 - 8), 0);
    });
}

TEST_F(TastiDialogTest, TheGridAppendsCharactersToTheCommand)
{
    Run([&](CTastiDialog& d) {
        Press(d, 2);
        CAsciiWnd* grid = d.GetAscii();
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->IsFirstPage());
        // The grid tells its parent, whichever tab page holds it.
        EXPECT_EQ(SendMessage(grid->GetParent(), WM_SETASCII, 0, 65), 1);
        EXPECT_EQ(SendMessage(grid->GetParent(), WM_SETASCII, 0, 13), 1);
        EXPECT_EQ(tasti[2].GetComando(), L"A\r");
        EXPECT_EQ(d.GetCmdEdit()->GetInsertionPoint(), d.GetCmdEdit()->GetLastPosition());
        // Character 0 is turned down with result 0 and no beep; the command checked further down
        // shows that nothing was added.
        EXPECT_EQ(SendMessage(grid->GetParent(), WM_SETASCII, 0, 0), 0);

        d.GetTab()->SetSelection(1);
        testenv::PumpEvents();
        EXPECT_FALSE(grid->IsFirstPage());
        // On the second page 128 arrives as the euro sign, U+20AC, its place in Windows-1252. The
        // 256 that follows is answered with 1 too, yet adds nothing to the command.
        EXPECT_EQ(SendMessage(grid->GetParent(), WM_SETASCII, 0, 128), 1);
        EXPECT_EQ(SendMessage(grid->GetParent(), WM_SETASCII, 0, 256), 1);
        EXPECT_EQ(tasti[2].GetComando(), wxString(L"A\r\u20AC"));
        EXPECT_TRUE(beeps.empty());

        // A full command refuses the character with the warning beep.
        d.GetCmdEdit()->SetValue(wxString(255, 'x'));
        EXPECT_EQ(SendMessage(grid->GetParent(), WM_SETASCII, 0, 65), 0);
        EXPECT_EQ(tasti[2].GetComando(), wxString(255, 'x'));
        EXPECT_EQ(beeps, std::vector<long>{MB_ICONWARNING});
    });
}

} // namespace
