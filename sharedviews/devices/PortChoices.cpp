/*
 * Turns a port's capabilities and a device's stored values into what the five setting combos show.
 * OfferedChoices filters the fixed SERIAL_ tables by the port's masks, and PreselectedEntry then
 * searches that filtered list, so the indexes it returns count offered entries, not table rows. A
 * stored value is matched by flag (for flow control, by position); a stored 0 picks a starting
 * entry by the entries' texts. Nothing is kept between calls.
 */
#include "devices/PortChoices.h"

namespace devices {

namespace {

// The default branch serves kFlow, so a value added to PortSetting would get the flow table until
// it has a case here.
const std::vector<SerialValue>& Table(PortSetting setting)
{
    switch (setting) {
    case kSpeed: return SERIAL_SPEEDS;
    case kData: return SERIAL_DATA_BITS;
    case kParity: return SERIAL_PARITIES;
    case kStop: return SERIAL_STOP_BITS;
    default: return SERIAL_FLOWS;
    }
}

int IndexOfFlag(const SettingChoices& choices, DWORD flag)
{
    for (size_t i = 0; i < choices.entries.size(); ++i)
        if (choices.entries[i]->dwFlag == flag)
            return static_cast<int>(i);
    return -1;
}

// The texts passed in must match those of the SERIAL_ tables letter for letter; a text that
// differs ends as -1.
int IndexOfText(const SettingChoices& choices, const wxString& text)
{
    for (size_t i = 0; i < choices.entries.size(); ++i)
        if (wxString::FromUTF8(choices.entries[i]->text) == text)
            return static_cast<int>(i);
    return -1;
}

// The first entry that begins with the text (the speeds are picked so by the current rate).
int IndexOfPrefix(const SettingChoices& choices, const wxString& prefix)
{
    for (size_t i = 0; i < choices.entries.size(); ++i)
        if (wxString::FromUTF8(choices.entries[i]->text).StartsWith(prefix))
            return static_cast<int>(i);
    return -1;
}

// A rate missing from the list gives -1 without a search: 9600 is looked up as the prefix "9600",
// while 7200 selects nothing.
int CurrentSpeed(const SettingChoices& choices, DWORD rate)
{
    static const DWORD kRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400,
                                   56000, 57600, 115200, 128000, 256000};
    for (DWORD r : kRates)
        if (r == rate)
            return IndexOfPrefix(choices, wxString::Format("%lu", static_cast<unsigned long>(r)));
    return -1;
}

// RTS control decides first. The XON/XOFF flags count when it is neither disabled nor in handshake
// mode, and both directions must then be on.
int CurrentFlow(const SettingChoices& choices, const SerialPortInfo& info)
{
    if (info.byRtsControl == RTS_CONTROL_DISABLE)
        return IndexOfText(choices, "Nessuno");
    if (info.byRtsControl == RTS_CONTROL_HANDSHAKE)
        return IndexOfText(choices, "Hardware");
    if (info.bOutX && info.bInX)
        return IndexOfText(choices, "Xon / Xoff");
    return IndexOfText(choices, "Hardware");
}

} // namespace

PortChoices OfferedChoices(const SerialPortInfo& info)
{
    PortChoices choices;
    // Both arrays follow the order of PortSetting. Flow control has no mask in the port's data, so
    // all its bits are set and each entry with a non-zero flag passes.
    const DWORD params[kSettingCount] = {SP_BAUD, SP_DATABITS, SP_PARITY, SP_STOPBITS, SP_HANDSHAKING};
    const DWORD settable[kSettingCount] = {info.dwSettableBaud, info.wSettableData, info.wSettableParity,
                                           info.wSettableStopBits, 0xFFFFFFFFu};
    for (int s = 0; s < kSettingCount; ++s) {
        SettingChoices& c = choices[s];
        c.bSettable = (info.dwSettableParams & params[s]) != 0;
        if (!c.bSettable)
            continue;
        for (const SerialValue& v : Table(static_cast<PortSetting>(s))) {
            if (!(settable[s] & v.dwFlag))
                continue;
            // A speed above the port's maximum is not offered (the flags compared as numbers).
            if (s == kSpeed && v.dwFlag > info.dwMaxBaud)
                continue;
            // The list points into the SERIAL_ tables, so those vectors must stay unchanged while
            // a PortChoices is in use.
            c.entries.push_back(&v);
        }
    }
    return choices;
}

int PreselectedEntry(PortSetting setting, const SettingChoices& choices, DWORD dwStored, const SerialPortInfo& info)
{
    // A stored flow control is a position counted from 1: with three entries, 2 gives index 1 and
    // 4 gives -1. The page saves the entry's dwFlag, so the flow flags must number the entries in
    // table order.
    if (setting == kFlow) {
        if (dwStored >= 1)
            return static_cast<int>(dwStored) - 1 < static_cast<int>(choices.entries.size()) ? static_cast<int>(dwStored) - 1
                                                                                              : -1;
        return choices.bSettable ? CurrentFlow(choices, info) : -1;
    }
    if (!choices.bSettable)
        return -1;
    // A stored flag that the port does not offer gives -1; the current setting does not replace
    // it.
    if (dwStored != 0)
        return IndexOfFlag(choices, dwStored);
    switch (setting) {
    case kSpeed: return CurrentSpeed(choices, info.dwCurrentBaud);
    case kData: {
        const int eight = IndexOfText(choices, "8");
        return eight >= 0 ? eight : (choices.entries.empty() ? -1 : 0);
    }
    case kParity: {
        static const char* const kTexts[] = {"Nessuna", "Pari", "Dispari", "Mark", "Spazio"};
        return info.byCurrentParity <= 4 ? IndexOfText(choices, kTexts[info.byCurrentParity]) : -1;
    }
    // The port's value counts from 0 in this array: 1 stands for "1,5". The range test keeps a
    // larger value from reading past its end.
    case kStop: {
        static const char* const kTexts[] = {"1", "1,5", "2"};
        return info.byCurrentStop <= 2 ? IndexOfText(choices, kTexts[info.byCurrentStop]) : -1;
    }
    default: return -1;
    }
}

wxString PortStateText(DWORD dwSubType)
{
    switch (dwSubType) {
    case 1: return L"La porta sembra essere di tipo RS232";
    case 2: return L"La porta sembra essere di tipo parallelo e usata da una stampante";
    case 3: return L"La porta sembra essere di tipo RS422";
    case 4: return L"La porta sembra essere di tipo RS423";
    case 5: return L"La porta sembra essere di tipo RS449";
    case 6: return L"La porta sembra essere usata da un Modem";
    case 0x21: return L"La porta sembra essere usata da un Fax";
    case 0x22: return L"La porta sembra essere usata da uno Scanner";
    case 0x100: return L"La porta sembra essere usata da un Network Bridge";
    case 0x101: return L"La porta sembra utilizzare il protocollo LAT";
    case 0x102: return L"La porta sembra essere di tipo TCP/IP e usata per il protocollo Telnet";
    case 0x103: return L"La porta sembra essere di tipo X.25 Standard";
    default: return L"La porta sembra essere non usata o hardware non specificato";
    }
}

} // namespace devices
