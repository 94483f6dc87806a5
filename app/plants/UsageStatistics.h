// The usage statistics request: a few figures of this installation sent in the query of a page
// of the statistics host. Off unless the host is set (Update\StatisticsServer): nothing of the
// machine leaves it without the user's say.
#pragma once

#include "db/Session.h"

#include <wx/string.h>

namespace usage {

// The statistics host, "https://host[:port]"; empty (the default) turns the statistics off.
wxString StatisticsServer();

// The program folder's volume: "100-" and the file system's id (unsigned decimal), or "100-"
// alone for an empty folder, a network file system or one without an id.
wxString VolumeText(const wxString& folder);

// The first "model name" of /proc/cpuinfo's text, trimmed; empty when there is none.
wxString ProcessorName(const std::string& cpuinfo);

// The rows of a count; 0 when it fails.
long CountRows(const db::CSession& session, const char* sql);

// The request's address: the page and its query, every value escaped for a URL.
wxString RequestAddress(const wxString& server, const wxString& hd, long n1, long n2, const wxString& so,
                        const wxString& prox);

} // namespace usage
