/*
 * Builds plain text describing the computer from what Linux publishes as text files, plus two
 * database settings from the profile. One parser turns key and separator lines into a map, serving
 * both the os-release file and /proc/meminfo; /proc/cpuinfo has its own reader because its keys
 * repeat for each processor. The system information block joins these results and leaves out
 * processor and memory lines that could not be read. Nothing is cached, so each call reads the
 * files again.
 */
#include "core/SystemInfo.h"

#include "win/profile.h"

#include <wx/filename.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <fstream>
#include <map>
#include <vector>

namespace {

// key=value lines, values optionally quoted, as os-release and /proc files write them.
std::map<wxString, wxString> ReadKeyValues(const wxString& file, wxUniChar separator)
{
    // A file that cannot be opened gives an empty map, which callers treat as keys not found.
    std::map<wxString, wxString> values;
    // std::ifstream, not wxTextFile: files under /proc report a size of 0.
    std::ifstream in(file.fn_str());
    for (std::string raw; std::getline(in, raw);) {
        wxString line = wxString::FromUTF8(raw);
        // Splits at the first separator only, so a value may itself contain one.
        const int pos = line.Find(separator);
        if (pos == wxNOT_FOUND)
            continue;
        wxString key = line.Left(pos).Trim().Trim(false);
        wxString value = line.Mid(pos + 1).Trim().Trim(false);
        // The length test keeps a lone quote character from matching itself as a pair, which would
        // make length() - 2 wrap around. Escapes inside the quotes are left as they are.
        if (value.length() >= 2 && (value[0] == '"' || value[0] == '\'') && value.Last() == value[0])
            value = value.Mid(1, value.length() - 2);
        // emplace keeps the first value when a key is repeated.
        values.emplace(key, value);
    }
    return values;
}

struct Processor {
    wxString vendor, name, identifier;
};

// One entry per logical processor of /proc/cpuinfo.
std::vector<Processor> ReadProcessors()
{
    std::vector<Processor> out;
    std::ifstream in("/proc/cpuinfo");
    Processor current;
    wxString family, model, stepping;
    // Closes the current record and clears all fields so that none carry over to the next
    // processor. A record with neither vendor nor name is dropped, so consecutive blank lines add
    // nothing.
    auto flush = [&] {
        if (!current.vendor.empty() || !current.name.empty()) {
            if (!family.empty())
                current.identifier = wxString::Format("Family %s Model %s Stepping %s", family, model, stepping);
            out.push_back(current);
        }
        current = Processor();
        family.clear();
        model.clear();
        stepping.clear();
    };
    for (std::string raw; std::getline(in, raw);) {
        wxString line = wxString::FromUTF8(raw);
        if (line.Trim().empty()) {
            flush();
            continue;
        }
        const int pos = line.Find(':');
        if (pos == wxNOT_FOUND)
            continue;
        const wxString key = line.Left(pos).Trim().Trim(false);
        const wxString value = line.Mid(pos + 1).Trim().Trim(false);
        if (key == "vendor_id")
            current.vendor = value;
        else if (key == "model name")
            current.name = value;
        else if (key == "cpu family")
            family = value;
        else if (key == "model")
            model = value;
        else if (key == "stepping")
            stepping = value;
    }
    // The last record may have no blank line after it; if it had one, this call finds nothing to
    // add.
    flush();
    return out;
}

wxString Megabytes(double kilobytes)
{
    // For example, 2048000 kB becomes "2000.00"; the decimal point does not depend on the locale.
    return wxString::FromCDouble(kilobytes / 1024.0, 2);
}

} // namespace

wxString GetWindowsVersionFrom(const wxString& osReleaseFile)
{
    const auto values = ReadKeyValues(osReleaseFile, '=');
    if (auto it = values.find("PRETTY_NAME"); it != values.end() && !it->second.empty())
        return it->second;
    // Without PRETTY_NAME, NAME "Debian" and VERSION "12" give "Debian 12"; either one alone is
    // used without the space.
    wxString text;
    if (auto it = values.find("NAME"); it != values.end())
        text = it->second;
    if (auto it = values.find("VERSION"); it != values.end() && !it->second.empty())
        text += (text.empty() ? "" : " ") + it->second;
    return text;
}

wxString GetWindowsVersion()
{
    // The first file that exists decides the answer, even when its text comes out empty.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"})
        if (wxFileName::FileExists(file))
            return GetWindowsVersionFrom(file);
    return wxString();
}

wxString BuildSystemInfoText()
{
    wxString text;
    text += wxString::Format("Nome Computer:\t\t%s", wxGetHostName());
    text += wxString::Format("\nUtente:\t\t\t%s", wxGetUserId());
    text += wxString::Format("\nSistema Operativo:\t\t%s", GetWindowsVersion());
    const std::vector<Processor> processors = ReadProcessors();
    // Falls back to the library's count when no record carried a vendor or a name.
    const int count = processors.empty() ? wxThread::GetCPUCount() : static_cast<int>(processors.size());
    text += wxString::Format("\nNumero Processori:\t\t%d", count);
    int number = 1;
    for (const Processor& p : processors) {
        if (!p.vendor.empty())
            text += wxString::Format("\nProcessore %d:\t\t%s", number, p.vendor);
        if (!p.name.empty())
            text += wxString::Format("\n\t\t\t%s", p.name);
        if (!p.identifier.empty())
            text += wxString::Format("\n\t\t\t%s", p.identifier);
        ++number;
    }
    const auto memory = ReadKeyValues("/proc/meminfo", ':');
    // Takes the number before the unit: "16384 kB" gives 16384. False when the key is absent or
    // the text is not a number.
    auto kb = [&](const char* key, double& out) {
        auto it = memory.find(key);
        return it != memory.end() && it->second.BeforeFirst(' ').ToCDouble(&out);
    };
    double total = 0, available = 0;
    // Both figures are needed, otherwise neither memory line appears.
    if (kb("MemTotal", total) && kb("MemAvailable", available)) {
        text += "\nMemoria Totale:\t\t" + Megabytes(total) + " MB";
        text += "\nMemoria Disponibile:\t" + Megabytes(available) + " MB";
    }
    CProfile& profile = GetAppProfile();
    text += "\nTipo Base Dati:\t\t" + profile.GetProfileString("Application", "DBMS");
    text += "\nProvider:\t\t\t" + profile.GetProfileString("Application", "Provider");
    return text;
}
