// Reads the sources of the shared views and of the program and finds the window classes that write
// rows other workstations share, without compiling them: a plain reading of declarations, function
// bodies and calls, precise enough for the patterns this code base writes with.
//
//   - A window class is one derived, as its headers declare it, from a window base (a wx dialog,
//     panel, wizard, property sheet, view, frame or control), or one that keeps a property sheet
//     of its own as a member (the document, company and visit sheets).
//   - Its files: Name.h, Name.cpp and NameXxx.cpp beside them (when NameXxx is no class of its
//     own), the file that declares it, and every file that defines a member of it.
//   - A write: an SQL statement that writes (INSERT INTO, UPDATE t SET, DELETE FROM) in a literal;
//     a record's SetData(), Insert() or Delete() (no argument but an accessor's number, which
//     tells them from a list's or a control's); shvw::ExecuteBound; an exchange
//     into a record's columns (DDX_OleDB…), which its sheet or owner stores; or a call of a
//     function that writes, defined outside the windows in a module the calling file includes
//     (found again through the functions it calls in turn).
//   - A class writes when its files do, or when a base class's do. A base that other windows
//     derive from and that is never made itself is left to them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace wwscan {

struct Finding {
    std::string file; // relative to the source folder
    std::string what; // the pattern met: "INSERT INTO", "SetData()", "calls SaveInvoice"…
};

struct WindowClass {
    std::string name;
    std::set<std::string> bases;
    std::set<std::string> files;
    std::vector<Finding> writes;       // in its own files
    std::vector<std::string> writingBases; // bases whose files write
    bool isBase = false;      // other window classes derive from it
    bool instantiated = false; // made somewhere itself (not only as a base)

    bool Writes() const { return !writes.empty() || !writingBases.empty(); }
    // Whether the list must name it: it writes, and it is not only a base of others.
    bool MustBeListed() const { return Writes() && (!isBase || instantiated); }
    // One line on why it writes.
    std::string Why() const;
};

// Reads every .h and .cpp under `folders` of `sourceDir` for the windows and their writes, and
// those under `declarationFolders` too for the class hierarchy (the window bases of the controls'
// library and of the platform).
std::map<std::string, WindowClass> ScanWindows(const std::string& sourceDir, const std::vector<std::string>& folders,
                                              const std::vector<std::string>& declarationFolders);

// Comments out and literals apart: `code` keeps the code with every literal's contents blanked,
// `literals` only the literals' contents (quotes and code blanked), both the length of `text`.
void SplitLiterals(const std::string& text, std::string& code, std::string& literals);

// The writing SQL statements in literal text ("INSERT INTO", "UPDATE t SET", "DELETE FROM").
std::vector<std::string> SqlWrites(const std::string& literals, std::size_t begin, std::size_t end);

} // namespace wwscan
