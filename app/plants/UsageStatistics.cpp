/*
 * Gathers the pieces of a statistics request and joins them into one address; nothing here sends
 * it. The host comes from the profile, while the volume, processor and row-count helpers turn a
 * failure into a neutral value (a bare prefix, an empty text, 0) instead of reporting it.
 * RequestAddress then escapes the texts and appends the query to the host.
 */
#include "plants/UsageStatistics.h"

#include "win/profile.h"

#include <curl/curl.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <cstring>
#include <sstream>

namespace usage {

namespace {

const char* const kPage = "/develop/users.php";

// File systems on another machine: their id says nothing of this one.
bool IsNetworkFileSystem(const wxString& folder)
{
    struct statfs info {};
    // A failed statfs counts as local; VolumeText's own statvfs call then decides.
    if (statfs(folder.fn_str(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
        return true;
    default:
        return false;
    }
}

wxString Escape(const wxString& value)
{
    const wxScopedCharBuffer utf8 = value.utf8_str();
    // libcurl allocates the result, so it is copied before curl_free releases it.
    char* escaped = curl_easy_escape(nullptr, utf8.data(), static_cast<int>(utf8.length()));
    if (!escaped)
        return wxString();
    const wxString out = wxString::FromUTF8(escaped);
    curl_free(escaped);
    return out;
}

} // namespace

wxString StatisticsServer()
{
    return GetAppProfile().GetProfileString("Update", "StatisticsServer").Strip(wxString::both);
}

wxString VolumeText(const wxString& folder)
{
    const wxString prefix = wxString::Format("%d-", 100);
    if (folder.empty() || IsNetworkFileSystem(folder))
        return prefix;
    struct statvfs info {};
    if (statvfs(folder.fn_str(), &info) != 0 || info.f_fsid == 0)
        return prefix;
    // An id of 42 gives "100-42".
    return prefix + wxString::Format("%lu", static_cast<unsigned long>(info.f_fsid));
}

wxString ProcessorName(const std::string& cpuinfo)
{
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first colon separates name and value, so "model name : X: Y" yields "X: Y".
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        if (wxString::FromUTF8(line.substr(0, colon)).Strip(wxString::both) == "model name")
            return wxString::FromUTF8(line.substr(colon + 1)).Strip(wxString::both);
    }
    return wxString();
}

long CountRows(const db::CSession& session, const char* sql)
{
    const auto& connection = session.GetConnection();
    std::unique_ptr<db::Statement> statement;
    // The order matters: the statement is touched only after Prepare has filled it.
    if (!connection || FAILED(connection->Prepare(sql, statement)) || FAILED(statement->Execute()) ||
        statement->MoveNext() != S_OK || statement->IsNull(0))
        return 0;
    return static_cast<long>(statement->GetInt(0));
}

wxString RequestAddress(const wxString& server, const wxString& hd, long n1, long n2, const wxString& so,
                        const wxString& prox)
{
    wxString base = server;
    while (base.EndsWith("/"))
        base.RemoveLast();
    return base + kPage + "?" +
        wxString::Format("hd=%s&id=2&lang=1&n1=%ld&n2=%ld&so=%s&prox=%s", Escape(hd), n1, n2, Escape(so),
                         Escape(prox));
}

} // namespace usage
