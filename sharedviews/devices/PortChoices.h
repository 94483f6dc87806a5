// What the device page offers for a port and what it preselects: the entries of the five
// setting combos from the port's capabilities, and the entry each combo starts on from a
// device's stored value (0: the port's current setting). Kept apart from the page so that
// the rules can be checked on made-up ports.
#pragma once

#include "utl/SerialPort.h"

#include <array>
#include <vector>

namespace devices {

enum PortSetting { kSpeed, kData, kParity, kStop, kFlow, kSettingCount };

// One combo's entries (text and stored flag), and whether the port lets it change.
struct SettingChoices {
    bool bSettable = false;
    std::vector<const SerialValue*> entries;
};
using PortChoices = std::array<SettingChoices, kSettingCount>;

// The entries of the five combos for a port's capabilities.
PortChoices OfferedChoices(const SerialPortInfo& info);

// The entry of a combo that a stored value selects, -1 for none. A stored value of 0 takes
// the port's current setting (info.bConfigRead must hold).
int PreselectedEntry(PortSetting setting, const SettingChoices& choices, DWORD dwStored, const SerialPortInfo& info);

// The text of label 3742 for a provider subtype.
wxString PortStateText(DWORD dwSubType);

} // namespace devices
