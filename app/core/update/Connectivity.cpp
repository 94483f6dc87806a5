/*
 * Decides whether the machine counts as online by looking for a usable default route in the text
 * of the kernel's routing tables, without sending anything. IsInternetConnected asks the installed
 * probe first and reads the tables only when there is none. The probe is shared between threads
 * under one mutex.
 */
#include "core/update/Connectivity.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

std::mutex g_probeMutex;
std::function<bool()> g_probe;

constexpr unsigned long kRouteUp = 0x1;      // RTF_UP
constexpr unsigned long kRouteReject = 0x200; // RTF_REJECT: an "unreachable" route

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Text that is not a hexadecimal number, or is too large, gives 0; that lacks the up bit, so
// IsUsable turns the route down.
unsigned long Hex(const std::string& text)
{
    try {
        return std::stoul(text, nullptr, 16);
    } catch (...) {
        return 0;
    }
}

bool IsUsable(const std::string& iface, unsigned long flags)
{
    return iface != "lo" && (flags & kRouteUp) && !(flags & kRouteReject);
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...
bool Ipv4Default(const std::string& table)
{
    std::istringstream in(table);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        const auto w = Words(line);
        // Destination and mask both zero match every address. Flags "0003" contain the up bit and
        // pass; "0201" is up but also a reject route and does not.
        if (w.size() >= 8 && w[1] == "00000000" && w[7] == "00000000" && IsUsable(w[0], Hex(w[3])))
            return true;
    }
    return false;
}

// Destination PrefixLen Source SrcPrefixLen NextHop Metric RefCnt Use Flags Iface
bool Ipv6Default(const std::string& table)
{
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
        const auto w = Words(line);
        if (w.size() >= 10 && w[0] == std::string(32, '0') && w[1] == "00" && IsUsable(w[9], Hex(w[8])))
            return true;
    }
    return false;
}

// A file that cannot be opened gives an empty string, which holds no route.
std::string ReadAll(const char* file)
{
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

bool HasDefaultRoute(const std::string& strIpv4Routes, const std::string& strIpv6Routes)
{
    return Ipv4Default(strIpv4Routes) || Ipv6Default(strIpv6Routes);
}

bool IsInternetConnected()
{
    {
        // The lock is held while the probe runs, so a probe must not call back into this function
        // or SetConnectivityProbe.
        std::lock_guard lock(g_probeMutex);
        if (g_probe)
            return g_probe();
    }
    return HasDefaultRoute(ReadAll("/proc/net/route"), ReadAll("/proc/net/ipv6_route"));
}

void SetConnectivityProbe(std::function<bool()> probe)
{
    std::lock_guard lock(g_probeMutex);
    g_probe = std::move(probe);
}
