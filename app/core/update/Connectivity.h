// Whether the computer can reach the internet, in place of the system's connection state:
// a machine with a default route (IPv4 or IPv6) on an interface other than loopback counts
// as connected.
#pragma once

#include <functional>
#include <string>

// Reads the kernel's routing tables.
bool IsInternetConnected();

// The rule on the text of /proc/net/route and /proc/net/ipv6_route.
bool HasDefaultRoute(const std::string& strIpv4Routes, const std::string& strIpv6Routes);

// Replaces the check (tests force "offline" or "online" with it); an empty function
// restores the routing tables.
void SetConnectivityProbe(std::function<bool()> probe);
