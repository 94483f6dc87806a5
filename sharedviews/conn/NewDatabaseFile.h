// A new database file is made under a temporary name beside the chosen one and takes that name
// only once it is whole: a creation cut short (the program killed, the machine switched off, a
// failure half-way) never leaves at the chosen place a file that opens like a finished
// database. What a killed creation left beside the file is removed by the next creation of it.
#pragma once

#include <wx/string.h>

#include <functional>

namespace shvw::conn {

// Makes the database file `path`, which must not exist: `fill` gets the temporary file (an
// empty database, to be opened by name) and makes it whole; its true puts the file in place,
// its false removes it. False when the file was not made, `error` then saying why (empty when
// `fill` failed: it has told why itself).
bool MakeDatabaseFile(const wxString& path, const std::function<bool(const wxString& temporary)>& fill,
                      wxString& error);

} // namespace shvw::conn
