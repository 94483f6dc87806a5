// The device page and the reader test in real windows under Xvfb, on pseudo-terminals that
// play the devices: the ports listed, the settings offered and kept, the codes read and found.
#include "SharedSchema.h"

#include "devices/PrefDispDlg.h"
#include "devices/TastiDialog.h"
#include "devices/TestDispDialog.h"

#include "BarCodeWnd.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "PropSheetEx.h"
#include "Pty.h"
#include "utl/Beep.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <array>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The user's choice in a drop-down list, ended with OK.
void Choose(wxChoice* combo, const wxString& text)
{
    ASSERT_TRUE(combo->SetStringSelection(text)) << text;
    wxCommandEvent event(wxEVT_CHOICE, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(combo->GetSelection());
    combo->ProcessWindowEvent(event);
}

std::vector<wxString> Entries(const wxChoice* combo)
{
    std::vector<wxString> entries;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        entries.push_back(combo->GetString(i));
    return entries;
}

// The selected texts of the five setting combos.
std::vector<wxString> Shown(const CPrefDispDlg& page)
{
    std::vector<wxString> shown;
    for (int id = CPrefDispDlg::IDC_COMBO_BAUD; id <= CPrefDispDlg::IDC_COMBO_FLUSSO; ++id)
        shown.push_back(page.GetCombo(id)->GetStringSelection());
    return shown;
}

bool SettingsEnabled(const CPrefDispDlg& page, bool enabled)
{
    for (int id = CPrefDispDlg::IDC_COMBO_BAUD; id <= CPrefDispDlg::IDC_COMBO_FLUSSO; ++id)
        if (page.GetCombo(id)->IsEnabled() != enabled)
            return false;
    return true;
}

wxString StateText(const CPrefDispDlg& page)
{
    return static_cast<wxStaticText*>(page.FindWindow(CPrefDispDlg::IDC_STATIC_STATO))->GetLabel();
}

void SetLine(const Pty& pty, speed_t speed, tcflag_t cflag)
{
    termios tio{};
    tcgetattr(pty.Slave(), &tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag = (tio.c_cflag & ~(CSTOPB | PARODD | CRTSCTS)) | cflag;
    tio.c_iflag &= ~(IXON | IXOFF);
    tcsetattr(pty.Slave(), TCSANOW, &tio);
}

class DevicePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reader.Ok() && cassa.Ok());
        CSerialPort::SetExtraPorts({reader.Name(), cassa.Name()});
    }
    void TearDown() override { CSerialPort::SetExtraPorts({}); }

    // Runs the page in a sheet; `drive` acts on it, then OK (true) or Cancel is pressed.
    int Run(CPrefDispDlg& page, const std::function<void(CPropSheetEx&, CPrefDispDlg&)>& drive, bool ok = true)
    {
        CPropSheetEx sheet(L"Preferenze");
        sheet.AddPage(&page);
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
            drive(s, page);
            testenv::ClickButton(&s, ok ? wxID_OK : wxID_CANCEL);
        });
        return sheet.DoModal();
    }

    Pty reader, cassa;
    testenv::MessageBoxHook hook;
};

TEST_F(DevicePage, ListsThePortsAndShowsTheCurrentOrTheStoredSettings)
{
    SetLine(reader, B19200, CSTOPB | CRTSCTS);
    SetLine(cassa, B4800, 0);
    CPrefDispDlg page;
    page.m_strPortaLettore = wxString(reader.Name()).Upper(); // found ignoring case
    page.m_strPortaCassa = cassa.Name();
    page.m_nBaudCassa = 0x20000;
    page.m_nDatiCassa = 0x4;
    page.m_nParitaCassa = 0x400;
    page.m_nStopCassa = 0x4;
    page.m_nFlussoCassa = 1;

    const int result = Run(page, [&](CPropSheetEx&, CPrefDispDlg& p) {
        wxChoice* porta = p.GetCombo(CPrefDispDlg::IDC_COMBO_PORTA);
        // The machine's own ports, then the extra ones; the keyboard last.
        std::vector<wxString> ports = Entries(porta);
        ASSERT_GE(ports.size(), 4u);
        EXPECT_EQ(ports.front(), "Nessuna");
        EXPECT_EQ(std::vector<wxString>(ports.end() - 3, ports.end()),
                  (std::vector<wxString>{reader.Name(), cassa.Name(), "Tastiera"}));
        EXPECT_EQ(porta->GetStringSelection(), reader.Name());
        EXPECT_EQ(StateText(p), L"La porta sembra essere di tipo RS232");
        EXPECT_TRUE(SettingsEnabled(p, true));
        EXPECT_EQ(Entries(p.GetCombo(CPrefDispDlg::IDC_COMBO_BAUD)),
                  (std::vector<wxString>{"75", "110", "134", "150", "300", "600", "1200", "1800", "2400", "4800", "9600",
                                         "19200", "38400", "57600", "115200"}));
        EXPECT_EQ(Entries(p.GetCombo(CPrefDispDlg::IDC_COMBO_PARITA)),
                  (std::vector<wxString>{"Pari", "Dispari", "Nessuna", "Mark", "Spazio"}));
        EXPECT_EQ(Entries(p.GetCombo(CPrefDispDlg::IDC_COMBO_STOP)), (std::vector<wxString>{"1", "2"}));
        // Stored values 0: the reader's port as it is set now.
        EXPECT_EQ(Shown(p), (std::vector<wxString>{"19200", "8", "Nessuna", "2", "Hardware"}));
        EXPECT_FALSE(p.FindWindow(CPrefDispDlg::IDC_BUTTON_CONFB)->IsShown());
        EXPECT_TRUE(p.FindWindow(CPrefDispDlg::IDC_BUTTON_CONFH)->IsEnabled());

        // The cash register: its own port and its stored choices; the keys button shows.
        Choose(p.GetCombo(CPrefDispDlg::IDC_COMBO_TIPO), L"Registratore di Cassa");
        ports.pop_back();
        EXPECT_EQ(Entries(porta), ports); // no keyboard for the cash register
        EXPECT_EQ(porta->GetStringSelection(), cassa.Name());
        EXPECT_EQ(Shown(p), (std::vector<wxString>{"115200", "7", "Dispari", "2", "Xon / Xoff"}));
        EXPECT_TRUE(p.FindWindow(CPrefDispDlg::IDC_BUTTON_CONFB)->IsShown());
        Choose(p.GetCombo(CPrefDispDlg::IDC_COMBO_BAUD), "9600");
        Choose(p.GetCombo(CPrefDispDlg::IDC_COMBO_PARITA), "Pari");

        // Back to the reader and again to the cash register: each keeps its own settings,
        // and choosing the same type again keeps them too.
        Choose(p.GetCombo(CPrefDispDlg::IDC_COMBO_TIPO), L"Lettore Codice a Barre");
        EXPECT_EQ(porta->GetStringSelection(), reader.Name());
        EXPECT_EQ(Shown(p), (std::vector<wxString>{"19200", "8", "Nessuna", "2", "Hardware"}));
        Choose(p.GetCombo(CPrefDispDlg::IDC_COMBO_TIPO), L"Registratore di Cassa");
        EXPECT_EQ(Shown(p), (std::vector<wxString>{"9600", "7", "Pari", "2", "Xon / Xoff"}));
        Choose(p.GetCombo(CPrefDispDlg::IDC_COMBO_TIPO), L"Registratore di Cassa");
        EXPECT_EQ(Shown(p), (std::vector<wxString>{"9600", "7", "Pari", "2", "Xon / Xoff"}));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    // OK stored the flags of the entries chosen.
    EXPECT_EQ(page.m_strPortaLettore, reader.Name());
    EXPECT_EQ(page.m_nBaudLettore, 0x2000);
    EXPECT_EQ(page.m_nDatiLettore, 0x8);
    EXPECT_EQ(page.m_nParitaLettore, 0x100);
    EXPECT_EQ(page.m_nStopLettore, 0x4);
    EXPECT_EQ(page.m_nFlussoLettore, 2);
    EXPECT_EQ(page.m_strPortaCassa, cassa.Name());
    EXPECT_EQ(page.m_nBaudCassa, 0x800);
    EXPECT_EQ(page.m_nDatiCassa, 0x4);
    EXPECT_EQ(page.m_nParitaCassa, 0x200);
    EXPECT_EQ(page.m_nStopCassa, 0x4);
    EXPECT_EQ(page.m_nFlussoCassa, 1);
}

TEST_F(DevicePage, TheKeyboardReaderShowsNoSettingsAndTestsInKeyboardMode)
{
    CPrefDispDlg page;
    page.m_strPortaLettore = L"Tastiera";
    page.m_nBaudLettore = 0x800;
    bool tested = false;
    Run(page, [&](CPropSheetEx&, CPrefDispDlg& p) {
        EXPECT_EQ(p.GetCombo(CPrefDispDlg::IDC_COMBO_PORTA)->GetStringSelection(), L"Tastiera");
        EXPECT_EQ(StateText(p), L"La porta è l'ingresso della tastiera");
        EXPECT_TRUE(SettingsEnabled(p, false));
        for (int id = CPrefDispDlg::IDC_COMBO_BAUD; id <= CPrefDispDlg::IDC_COMBO_FLUSSO; ++id)
            EXPECT_EQ(p.GetCombo(id)->GetCount(), 0u);
        testenv::DriveNextModal<CTestDispDialog>(hook, [&](CTestDispDialog& dlg) {
            tested = true;
            EXPECT_TRUE(dlg.m_bTastiera);
            EXPECT_FALSE(dlg.IsPortOpen());
            EXPECT_EQ(dlg.GetTitle(), L"Prova del Lettore");
        });
        EXPECT_TRUE(testenv::ClickButton(&p, CPrefDispDlg::IDC_BUTTON_CONFH));
        // "Nessuna": nothing to test.
        Choose(p.GetCombo(CPrefDispDlg::IDC_COMBO_PORTA), L"Nessuna");
        EXPECT_EQ(StateText(p), L"Nessuna porta selezionata");
        EXPECT_FALSE(p.FindWindow(CPrefDispDlg::IDC_BUTTON_CONFH)->IsEnabled());
    });
    EXPECT_TRUE(tested);
    EXPECT_EQ(page.m_strPortaLettore, L"");
    EXPECT_EQ(page.m_nBaudLettore, 0);
}

TEST_F(DevicePage, APortThatCannotBeOpenedShowsTheMessageAndKeepsTheStoredValues)
{
    CSerialPort::SetExtraPorts({reader.Name(), "/dev/null"});
    CPrefDispDlg page;
    page.m_strPortaLettore = "/dev/null";
    page.m_nBaudLettore = 0x800;
    page.m_nParitaLettore = 0x400;
    page.m_nFlussoLettore = 3;
    Run(page, [&](CPropSheetEx&, CPrefDispDlg& p) {
        EXPECT_EQ(hook.messages(), std::vector<wxString>{L"Impossibile aprire la porta selezionata!"});
        EXPECT_EQ(StateText(p), L"Errore nell'apertura della porta");
        EXPECT_TRUE(SettingsEnabled(p, false));
        EXPECT_FALSE(p.FindWindow(CPrefDispDlg::IDC_BUTTON_CONFH)->IsEnabled());
    });
    EXPECT_EQ(page.m_strPortaLettore, "/dev/null");
    EXPECT_EQ(page.m_nBaudLettore, 0x800);
    EXPECT_EQ(page.m_nParitaLettore, 0x400);
    EXPECT_EQ(page.m_nFlussoLettore, 3);
}

TEST_F(DevicePage, TheKeypadEditsACopyThatOnlyOkCopiesBack)
{
    std::array<CProgTasti, kTasti> host;
    host[3].SetNome(L"4");
    host[3].SetComando(L"CMD4");
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Annulla");
        CPrefDispDlg page;
        page.m_strPortaCassa = cassa.Name();
        page.m_pTasti = host.data();
        Run(page, [&](CPropSheetEx&, CPrefDispDlg& p) {
            Choose(p.GetCombo(CPrefDispDlg::IDC_COMBO_TIPO), L"Registratore di Cassa");
            testenv::DriveNextModal<CTastiDialog>(hook, [&](CTastiDialog& dlg) {
                EXPECT_NE(dlg.m_pTasti, host.data());
                EXPECT_EQ(dlg.m_pTasti[3].GetComando(), L"CMD4");
                wxCommandEvent click(wxEVT_BUTTON, CTastiDialog::IDC_TASTO_FIRST + 3);
                dlg.ProcessWindowEvent(click);
                dlg.GetCmdEdit()->SetValue(L"NUOVO");
                EXPECT_EQ(dlg.m_pTasti[3].GetComando(), L"NUOVO");
                EXPECT_EQ(host[3].GetComando(), L"CMD4"); // still the host's own
                testenv::ClickButton(&dlg, ok ? wxID_OK : wxID_CANCEL);
            });
            EXPECT_TRUE(testenv::ClickButton(&p, CPrefDispDlg::IDC_BUTTON_CONFB));
        });
        EXPECT_EQ(host[3].GetComando(), ok ? L"NUOVO" : L"CMD4");
        EXPECT_EQ(host[3].GetNome(), L"4");
    }
}

// ---- The reader test -----------------------------------------------------------------------

class ReaderTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        shvwtest::SharedDbTest::SetUp();
        SetBeepRecorder([this](long type) { beeps.push_back(type); });
        // The article's own EAN-13 code 801234567890 + check digit.
        own = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                     L"1, 'Caldaia', '80', '12345', '67890'");
        const wxString full = wxString("801234567890") + CBarCodeWnd::CharControl("801234567890");
        code13 = full.ToStdString();
        // An EAN-8 article whose code is the second half of that reading.
        halfCode = code13.substr(6);
        half = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                      L"1, 'Valvola', '56', '7890', '" + std::wstring(1, wchar_t(code13.back())) + L"'");
        other = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                       L"1, 'Radiatore', '80', '55555', '00001'");
        variant = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, CodArt", std::to_wstring(other) + L", 'Nera', '44444'");
    }
    void TearDown() override
    {
        SetBeepRecorder(nullptr);
        shvwtest::SharedDbTest::TearDown();
    }

    void Prepare(CTestDispDialog& dlg, const Pty& pty)
    {
        dlg.m_session = m_session;
        dlg.m_nIDDitta = 1;
        dlg.m_strPorta = pty.Name();
        dlg.m_nBaud = 0x20000;   // 115200
        dlg.m_nDati = 0x8;
        dlg.m_nParita = 0x400;   // "Dispari": the whole flag reaches the port
        dlg.m_nStop = 0x1;
    }

    static wxString Message(const CTestDispDialog& dlg) { return dlg.GetMessage()->GetLabel(); }

    std::vector<long> beeps;
    testenv::MessageBoxHook hook;
    long own = 0, half = 0, other = 0, variant = 0;
    std::string code13, halfCode;
};

TEST_P(ReaderTest, ACodeFromThePortIsSearchedWholeAndAnswered)
{
    Pty pty;
    CTestDispDialog dlg;
    Prepare(dlg, pty);
    testenv::DriveNextModal<CTestDispDialog>(hook, [&](CTestDispDialog& d) {
        ASSERT_TRUE(d.IsPortOpen());
        termios tio{};
        tcgetattr(pty.Slave(), &tio);
        EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B115200));
        EXPECT_TRUE(tio.c_cflag & PARODD);

        // A reading in two parts, across polls: the whole code is searched, not its second half.
        pty.Send(code13.substr(0, 6));
        // The port polls on this thread: the bytes wait at the device end until a poll takes them.
        ASSERT_TRUE(pty.WaitArrived(6));
        ASSERT_TRUE(testenv::PumpUntil([&] { return pty.Waiting() == 0; }, 3s));
        testenv::PumpEvents();
        EXPECT_EQ(d.GetCodeEdit()->GetValue(), L"");
        pty.Send(halfCode + "\r\n");
        ASSERT_TRUE(testenv::PumpUntil([&] { return !Message(d).empty(); }, 3s));
        EXPECT_EQ(d.GetCodeEdit()->GetValue(), wxString(code13));
        long from = 0, to = 0;
        d.GetCodeEdit()->GetSelection(&from, &to); // the next code replaces it
        EXPECT_EQ(to - from, 13);
        EXPECT_EQ(Message(d), L"OK, articolo trovato!");
        EXPECT_EQ(d.m_nIDArticolo, own);
        EXPECT_EQ(d.GetBarCode()->GetCodix(), L"801234567890");
        EXPECT_EQ(beeps, std::vector<long>{MB_ICONINFORMATION});

        // A 12-digit code of nobody: the warning beep; the drawing stays.
        pty.Send("809999999999\r\n");
        ASSERT_TRUE(testenv::PumpUntil([&] { return Message(d) == L"Articolo non trovato!"; }, 3s));
        EXPECT_EQ(beeps, (std::vector<long>{MB_ICONINFORMATION, MB_ICONWARNING}));
        EXPECT_EQ(d.GetBarCode()->GetCodix(), L"801234567890");
        EXPECT_EQ(d.m_nIDArticolo, 0);

        // A variant's code: the article and the variant.
        pty.Send("8055555444440\r\n");
        ASSERT_TRUE(testenv::PumpUntil([&] { return Message(d) == L"OK, articolo trovato!"; }, 3s));
        EXPECT_EQ(d.m_nIDArticolo, other);
        EXPECT_EQ(d.m_nIDVarArt, variant);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
}

// Readers are set up to end their codes with CR LF, CR alone or LF alone: each code arrives.
TEST_P(ReaderTest, ACodeEndedByCrLfCrOrLfAloneArrives)
{
    Pty pty;
    CTestDispDialog dlg;
    Prepare(dlg, pty);
    testenv::DriveNextModal<CTestDispDialog>(hook, [&](CTestDispDialog& d) {
        const struct {
            const char* end;
            std::string code;
            long article; // the article found, 0 for none
        } cases[] = {
            {"\r", code13, own},          {"\n", "8055555444440", other}, {"\r\n", code13, own},
            {"\n", "809999999999", 0}, {"\r", "8055555444440", other},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::PrintToString(std::string(c.end)) + " after " + c.code);
            d.m_nIDArticolo = -1; // set by the search of the code alone
            pty.Send(c.code + c.end);
            ASSERT_TRUE(testenv::PumpUntil([&] { return d.m_nIDArticolo != -1; }, 3s));
            EXPECT_EQ(d.m_nIDArticolo, c.article);
            EXPECT_EQ(d.GetCodeEdit()->GetValue(), wxString(c.code));
        }
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
}

TEST_P(ReaderTest, TypedCodesByLengthAndMode)
{
    CTestDispDialog dlg;
    dlg.m_session = m_session;
    dlg.m_nIDDitta = 1;
    dlg.m_bTastiera = 1;
    dlg.m_bTitolo = TRUE;
    testenv::DriveNextModal<CTestDispDialog>(hook, [&](CTestDispDialog& d) {
        EXPECT_EQ(d.GetTitle(), L"Codice a Barre");
        EXPECT_FALSE(d.IsPortOpen());
        wxTextCtrl* edit = d.GetCodeEdit();
        // Typed one key at a time, as a keyboard reader types: the keys add up to the code.
        for (char c : code13)
            edit->AppendText(wxString(c));
        EXPECT_EQ(edit->GetValue(), wxString(code13));
        EXPECT_EQ(Message(d), L"OK, articolo trovato!");
        EXPECT_EQ(d.m_nIDArticolo, own);
        beeps.clear();
        // An EAN-8 of nobody: the message without a beep.
        edit->SetValue("12345670");
        EXPECT_EQ(Message(d), L"Articolo non trovato!");
        EXPECT_TRUE(beeps.empty());
        // The same EAN-13 in manual mode is not searched: nothing changes.
        edit->SetValue("");
        wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, CTestDispDialog::IDC_CHECK_MANUAL);
        d.FindWindow(CTestDispDialog::IDC_CHECK_MANUAL)->ProcessWindowEvent(toggle);
        EXPECT_TRUE(d.m_bManuale);
        edit->SetValue(wxString(code13));
        EXPECT_EQ(Message(d), L"Articolo non trovato!");
        EXPECT_TRUE(beeps.empty());
        // Its 12 digits in manual mode are searched as they are.
        edit->SetValue(wxString(code13.substr(0, 12)));
        EXPECT_EQ(Message(d), L"OK, articolo trovato!");
        EXPECT_EQ(d.m_nIDArticolo, own);
        EXPECT_EQ(beeps, std::vector<long>{MB_ICONINFORMATION});
    });
    dlg.ShowModal();
}

TEST_P(ReaderTest, ClosesWithOkWhenAnArticleIsFound)
{
    Pty pty;
    CTestDispDialog dlg;
    Prepare(dlg, pty);
    dlg.m_bChiudi = 1;
    testenv::DriveNextModal<CTestDispDialog>(hook, [&](CTestDispDialog& d) {
        pty.Send("8055555444440\r\n");
        ASSERT_TRUE(testenv::PumpUntil([&] { return !Message(d).empty(); }, 3s));
        EXPECT_TRUE(d.IsModal()); // not at once: the answer is shown first
        ASSERT_TRUE(testenv::PumpUntil([&] { return !d.IsModal(); }, 3s));
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.m_nIDArticolo, other);
    EXPECT_EQ(dlg.m_nIDVarArt, variant);
}

SHVW_ENGINES(ReaderTest);

} // namespace
