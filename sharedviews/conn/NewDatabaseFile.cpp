#include "conn/NewDatabaseFile.h"

#include "win/durable.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstring>

namespace shvw::conn {

namespace {

// What the engine keeps beside a database file while it is open (its journal, the presence lock).
void RemoveSideFiles(const wxString& file)
{
    for (const char* suffix : {"-journal", "-wal", "-shm", ".lck"})
        if (wxFileName::FileExists(file + suffix))
            wxRemoveFile(file + suffix);
}

wxString Reason(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

} // namespace

bool MakeDatabaseFile(const wxString& path, const std::function<bool(const wxString& temporary)>& fill,
                      wxString& error)
{
    error.clear();
    // A creation of this file killed earlier left its temporary file: no one will finish it.
    RemoveLeftoverTemps(path, ProcessStartTime());
    // A file the user keeps is never replaced by a new, empty database.
    if (wxFileName::Exists(path)) {
        error = Reason(EEXIST);
        return false;
    }
    // An empty file is an empty database to the engine.
    const wxString temporary = MakeTempFileBeside(path);
    if (temporary.empty()) {
        error = Reason(errno);
        return false;
    }
    bool made = fill(temporary);
    RemoveSideFiles(temporary);
    // Nor one that another workstation made there meanwhile.
    if (made && wxFileName::Exists(path)) {
        error = Reason(EEXIST);
        made = false;
    }
    if (made && DurableReplaceFile(temporary, path, &error))
        return true;
    if (wxFileName::FileExists(temporary))
        wxRemoveFile(temporary);
    return false;
}

} // namespace shvw::conn
