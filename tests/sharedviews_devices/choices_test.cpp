// The device page's rules without a window: the entries a port's capabilities offer, the
// entry each stored value starts on, and the reader test's choice of what to search.
#include "devices/BarCodeLookup.h"
#include "devices/PortChoices.h"
#include "devices/ProgTasti.h"
#include "devices/TastiDialog.h"
#include "win/msgbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <termios.h>

using namespace devices;

namespace {

// Runs tables of made-up inputs through the rules and compares the results, opening no window and
// no device. For ports, a SerialPortInfo filled by hand goes to OfferedChoices, which gives one
// list of entries per setting, and PreselectedEntry then returns an index into such a list, or -1.
// Texts and Flags flatten a list so that a case can state its entries and their order. For bar
// codes, BarCodeToSearch reduces a reading to the code to look up, and AnswerFor picks the message
// and beep from the outcome and a length. The tests share no state, so they can run in any order.
std::vector<wxString> Texts(const SettingChoices& choices)
{
    std::vector<wxString> texts;
    for (const SerialValue* v : choices.entries)
        texts.push_back(wxString::FromUTF8(v->text));
    return texts;
}

// Kept parallel to Texts: position i in both comes from the same entry, so checking the two
// together shows a text paired with the wrong flag.
std::vector<DWORD> Flags(const SettingChoices& choices)
{
    std::vector<DWORD> flags;
    for (const SerialValue* v : choices.entries)
        flags.push_back(v->dwFlag);
    return flags;
}

// A port that can set everything, listed speeds 1200 to 115200 but 38400, maximum 115200.
SerialPortInfo MadeUpPort()
{
    SerialPortInfo info;
    info.dwSettableParams = SP_PARITY | SP_BAUD | SP_DATABITS | SP_STOPBITS | SP_HANDSHAKING;
    // Holds 57600 (0x40000) although the maximum below is 0x20000, so the list of speeds and the
    // limit disagree on purpose and the limit can be seen at work.
    info.dwSettableBaud = 0x40 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x40000 | 0x20000;
    info.dwMaxBaud = 0x20000;
    info.wSettableData = 0x4 | 0x8;
    // Mark (0x800) and Spazio (0x1000) are left out, which gives the preselection test a current
    // parity that has no entry.
    info.wSettableParity = 0x100 | 0x200 | 0x400;
    info.wSettableStopBits = 0x1 | 0x2 | 0x4;
    info.bConfigRead = true;
    return info;
}

} // namespace

TEST(PortChoices, CapabilitiesGiveTheEntriesOfferedWithTheirFlags)
{
    struct Case {
        const char* name;
        SerialPortInfo info;
        PortSetting setting;
        bool settable;
        std::vector<wxString> texts;
        std::vector<DWORD> flags;
    };
    // Each variant differs from the made-up port in one field. Here the speed flags stay filled
    // in, so an empty list can come only from the cleared SP_BAUD bit.
    SerialPortInfo noSpeed = MadeUpPort();
    noSpeed.dwSettableParams &= ~SP_BAUD;
    SerialPortInfo noHandshake = MadeUpPort();
    noHandshake.dwSettableParams &= ~SP_HANDSHAKING;
    // Only the maximum changes, and 57600 then has to appear between 19200 and 115200.
    SerialPortInfo anySpeed = MadeUpPort();
    anySpeed.dwMaxBaud = SERIAL_BAUD_USER;
    // The capabilities come from DescribeLine rather than by hand; a zeroed termios is enough, so
    // no terminal has to be opened.
    SerialPortInfo emulated;
    CSerialPort::DescribeLine(termios{}, emulated);

    // Entries are expected in the order of the list shown to the user, not of the flag values:
    // 57600 (0x40000) comes before 115200 (0x20000).
    const Case cases[] = {
        // 57600's flag (0x40000) is above the maximum's (0x20000): not offered.
        {"maximum 115200", MadeUpPort(), kSpeed, true, {"1200", "2400", "4800", "9600", "19200", "115200"},
         {0x40, 0x100, 0x200, 0x800, 0x2000, 0x20000}},
        {"any speed", anySpeed, kSpeed, true, {"1200", "2400", "4800", "9600", "19200", "57600", "115200"},
         {0x40, 0x100, 0x200, 0x800, 0x2000, 0x40000, 0x20000}},
        {"speed not settable", noSpeed, kSpeed, false, {}, {}},
        {"data bits", MadeUpPort(), kData, true, {"7", "8"}, {0x4, 0x8}},
        // The parity texts keep their own flags: "Pari" 0x200, "Dispari" 0x400.
        {"parity", MadeUpPort(), kParity, true, {"Pari", "Dispari", "Nessuna"}, {0x200, 0x400, 0x100}},
        {"stop bits", MadeUpPort(), kStop, true, {"1", "1,5", "2"}, {0x1, 0x2, 0x4}},
        {"flow", MadeUpPort(), kFlow, true, {"Xon / Xoff", "Hardware", "Nessuno"}, {1, 2, 3}},
        {"flow not settable", noHandshake, kFlow, false, {}, {}},
        // A terminal of this system: the speeds termios has, 5 to 8 bits, every parity, 1 and 2 stops.
        {"terminal speeds", emulated, kSpeed, true,
         {"75", "110", "134", "150", "300", "600", "1200", "1800", "2400", "4800", "9600", "19200", "38400", "57600", "115200"},
         {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x800, 0x2000, 0x4000, 0x40000, 0x20000}},
        {"terminal data bits", emulated, kData, true, {"5", "6", "7", "8"}, {0x1, 0x2, 0x4, 0x8}},
        {"terminal parity", emulated, kParity, true, {"Pari", "Dispari", "Nessuna", "Mark", "Spazio"},
         {0x200, 0x400, 0x100, 0x800, 0x1000}},
        {"terminal stop bits", emulated, kStop, true, {"1", "2"}, {0x1, 0x4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PortChoices choices = OfferedChoices(c.info);
        // A setting that cannot be changed must report false and also have no entries, as its
        // expected lists are empty.
        EXPECT_EQ(choices[c.setting].bSettable, c.settable);
        EXPECT_EQ(Texts(choices[c.setting]), c.texts);
        EXPECT_EQ(Flags(choices[c.setting]), c.flags);
    }
}

TEST(PortChoices, StoredValuesAndTheCurrentSettingsChooseTheEntry)
{
    // A stored value other than 0 is a flag to be found among the entries; 0 means nothing is
    // stored, and the port's current settings decide, except for data bits, where the rows expect
    // "8".
    struct Case {
        const char* name;
        PortSetting setting;
        DWORD stored;
        std::function<void(SerialPortInfo&)> port; // the current settings
        const char* expected;                      // nullptr: nothing selected
    };
    // The current rate is in plain bits per second while the stored speed is a flag: rate(9600)
    // has to reach the entry that a stored 0x800 would. The inner lambda copies r because it runs
    // after the outer call has returned.
    auto rate = [](DWORD r) { return [r](SerialPortInfo& i) { i.dwCurrentBaud = r; }; };
    auto parity = [](BYTE p) { return [p](SerialPortInfo& i) { i.byCurrentParity = p; }; };
    // The current stop bits use codes of their own, not the flags: 2 means two stop bits, whose
    // stored flag is 0x4.
    auto stop = [](BYTE s) { return [s](SerialPortInfo& i) { i.byCurrentStop = s; }; };
    // Flow control has no single current value, so it is worked out from three fields. The rows
    // fix the precedence: disabled RTS gives "Nessuno" even with XON/XOFF on, and XON/XOFF counts
    // only when set both ways.
    auto lines = [](BYTE rts, bool outX, bool inX) {
        return [=](SerialPortInfo& i) {
            i.byRtsControl = rts;
            i.bOutX = outX;
            i.bInX = inX;
        };
    };
    auto same = [](SerialPortInfo&) {};
    // A stored flag wins over the current settings, and one that is not offered does not fall back
    // to them: 0x40000 with a current rate of 9600 selects nothing, not "9600".
    const Case cases[] = {
        {"stored speed", kSpeed, 0x2000, rate(9600), "19200"},
        {"stored speed not offered", kSpeed, 0x40000, rate(9600), nullptr},
        {"current 9600", kSpeed, 0, rate(9600), "9600"},
        {"current 115200", kSpeed, 0, rate(115200), "115200"},
        {"current rate not in the list", kSpeed, 0, rate(75), nullptr},
        {"current 57600 not offered", kSpeed, 0, rate(57600), nullptr},
        {"stored data bits", kData, 0x4, same, "7"},
        {"data bits 0: eight", kData, 0, same, "8"},
        {"stored parity Pari", kParity, 0x200, parity(0), "Pari"},
        {"stored parity Dispari", kParity, 0x400, parity(0), "Dispari"},
        {"current none", kParity, 0, parity(0), "Nessuna"},
        {"current 1: Pari", kParity, 0, parity(1), "Pari"},
        {"current 2: Dispari", kParity, 0, parity(2), "Dispari"},
        {"current mark not offered", kParity, 0, parity(3), nullptr},
        {"stored stop", kStop, 0x4, stop(0), "2"},
        {"current one", kStop, 0, stop(0), "1"},
        {"current one and a half", kStop, 0, stop(1), "1,5"},
        {"current two", kStop, 0, stop(2), "2"},
        {"stored flow 1", kFlow, 1, same, "Xon / Xoff"},
        {"stored flow 3", kFlow, 3, same, "Nessuno"},
        {"stored flow beyond", kFlow, 4, same, nullptr},
        {"no RTS control", kFlow, 0, lines(RTS_CONTROL_DISABLE, true, true), "Nessuno"},
        {"RTS handshake", kFlow, 0, lines(RTS_CONTROL_HANDSHAKE, false, false), "Hardware"},
        {"XON/XOFF both ways", kFlow, 0, lines(RTS_CONTROL_ENABLE, true, true), "Xon / Xoff"},
        {"XON/XOFF one way", kFlow, 0, lines(RTS_CONTROL_ENABLE, true, false), "Hardware"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh port for each case, so the settings one case changes cannot reach the next.
        SerialPortInfo info = MadeUpPort();
        c.port(info);
        const PortChoices choices = OfferedChoices(info);
        const int entry = PreselectedEntry(c.setting, choices[c.setting], c.stored, info);
        if (!c.expected) {
            EXPECT_EQ(entry, -1);
            // Leaves before -1 could be used as an index into the entries.
            continue;
        }
        // An ASSERT, not an EXPECT: a negative entry must end the test here, because the next line
        // indexes with it.
        ASSERT_GE(entry, 0);
        EXPECT_STREQ(choices[c.setting].entries[entry]->text, c.expected);
    }

    // Without "8" among the data bits, 0 takes the first entry; nothing is chosen in a combo
    // the port does not let change.
    SerialPortInfo info = MadeUpPort();
    // These two flags are 5 and 6 bits, so the entry at index 0 is "5".
    info.wSettableData = 0x1 | 0x2;
    EXPECT_EQ(PreselectedEntry(kData, OfferedChoices(info)[kData], 0, info), 0);
    // The capability masks stay filled, so the -1 expected below comes from the settable bits
    // alone; the same data bits with a stored 0 gave 0 just above.
    info.dwSettableParams = 0;
    const PortChoices none = OfferedChoices(info);
    for (int s = 0; s < kSettingCount; ++s)
        EXPECT_EQ(PreselectedEntry(static_cast<PortSetting>(s), none[s], 0, info), -1) << s;
}

TEST(PortChoices, StateTextFollowsTheSubtype)
{
    EXPECT_EQ(PortStateText(1), L"La porta sembra essere di tipo RS232");
    EXPECT_EQ(PortStateText(0x22), L"La porta sembra essere usata da uno Scanner");
    EXPECT_EQ(PortStateText(0x102), L"La porta sembra essere di tipo TCP/IP e usata per il protocollo Telnet");
    // A subtype without a text of its own gets the catch-all sentence.
    EXPECT_EQ(PortStateText(7), L"La porta sembra essere non usata o hardware non specificato");
}

TEST(BarCodeSearch, TrimmingAndSearchByLengthAndMode)
{
    // The code is checked even when search is false: the output is filled in either way, as
    // "12345" shows.
    struct Case {
        const char* text;
        bool manual;
        bool search;
        const char* code;
    };
    // Non-digits go first and the length is judged on what remains: "40063813 3393\t1" leaves 13
    // digits, which then lose the last one and give 12. In manual mode nothing is cut, so only 12
    // or 7 digits are searched.
    const Case cases[] = {
        {"4006381333931", false, true, "400638133393"}, // EAN-13 loses its check digit
        {"4006381333931", true, false, "4006381333931"}, // manual: 13 is not searched
        {"96385074", false, true, "9638507"},           // EAN-8
        {"96385074", true, false, "96385074"},
        {"400638133393", false, true, "400638133393"},  // 12 digits as they are
        {"400638133393", true, true, "400638133393"},
        {"9638507", true, true, "9638507"},
        {"12345", false, false, "12345"},
        {"", false, false, ""},
        {"40063813 3393\t1", false, true, "400638133393"}, // a reader's text keeps only its digits
        {"'; DROP TABLE Articoli; --1234567", true, true, "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        wxString code;
        EXPECT_EQ(BarCodeToSearch(c.text, c.manual, code), c.search);
        EXPECT_EQ(code, c.code);
    }
}

TEST(BarCodeSearch, AnswerByResultAndLength)
{
    // The length is that of the code after trimming, 12 or 7. It matters only when nothing is
    // found, and a beep of 0 means no sound.
    struct Case {
        bool found;
        size_t length;
        const wchar_t* message;
        long beep;
    };
    const Case cases[] = {
        {true, 12, L"OK, articolo trovato!", MB_ICONINFORMATION},
        {true, 7, L"OK, articolo trovato!", MB_ICONINFORMATION},
        {false, 12, L"Articolo non trovato!", MB_ICONWARNING},
        {false, 7, L"Articolo non trovato!", 0}, // a short code not found only shows the message
    };
    for (const Case& c : cases) {
        const BarCodeAnswer answer = AnswerFor(c.found, c.length);
        EXPECT_EQ(answer.strMessage, c.message) << c.found << " " << c.length;
        EXPECT_EQ(answer.nBeep, c.beep) << c.found << " " << c.length;
    }
}

TEST(TastiRules, LabelsOfTheFreeKeysOnlyAndCodesAppended)
{
    // Goes through all the keys, so both ends of the range are checked: 19 and 25 are editable,
    // their neighbours are not.
    for (int i = 0; i < kTasti; ++i)
        EXPECT_EQ(CTastiDialog::IsNomeEditable(i), i >= 19 && i <= 25) << i;

    struct Case {
        const char* name;
        wxString command;
        int code;
        bool ok;
        wxString result;
    };
    // Codes from 128 up follow the Windows-1252 table, not Unicode: 128 gives the euro sign,
    // U+20AC. The limit is 255 characters, so 254 plus one still fits and 255 plus one is refused.
    // Note that 256 is accepted but adds nothing, while 0 and -3 are refused.
    const Case cases[] = {
        {"carriage return", "AB", 13, true, "AB\r"},
        {"letter", "", 65, true, "A"},
        {"code 127", "", 127, true, wxString(wxChar(127))},
        {"euro sign", "x", 128, true, wxString(L"x\u20AC")},
        {"e grave", "", 232, true, wxString(L"\u00E8")},
        {"256 appends nothing", "AB", 256, true, "AB"},
        {"zero", "AB", 0, false, "AB"},
        {"negative", "AB", -3, false, "AB"},
        {"full command", wxString(255, 'x'), 65, false, wxString(255, 'x')},
        {"last place", wxString(254, 'x'), 65, true, wxString(254, 'x') + "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty, so a refused code passes only if AppendCode still writes the unchanged
        // command into it.
        wxString result;
        EXPECT_EQ(CTastiDialog::AppendCode(c.command, c.code, result), c.ok);
        EXPECT_EQ(result, c.result);
    }

    // A key keeps at most its field's characters, always terminated.
    CProgTasti key;
    // Both texts must stay longer than their limits, or the cut would no longer be tested.
    key.SetNome(wxString(150, 'n'));
    key.SetComando(wxString(300, 'c'));
    EXPECT_EQ(key.GetNome().length(), CProgTasti::kMaxNome);
    EXPECT_EQ(key.GetComando().length(), CProgTasti::kMaxComando);
    // A cut name fills indices 0 to kMaxNome - 1, so the array needs one place more than the limit
    // for the terminator.
    EXPECT_EQ(key.szNome[CProgTasti::kMaxNome], L'\0');
}
