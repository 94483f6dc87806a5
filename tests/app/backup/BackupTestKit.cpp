/*
 * Builds sample databases, zip archives and serialized string arrays for the backup tests, and
 * reduces databases, archives and folders to plain strings, lists and maps that a test can compare
 * with ==. The database helpers each open their own connection and close it before returning, so a
 * file is free again for the code under test. SQLite errors while opening or executing are
 * recorded as non-fatal test failures, and the helper carries on. The archive readers instead
 * answer an archive they cannot open with an empty result, so a test has to check for content.
 */
#include "BackupTestKit.h"

#include "zip/ZipArchive.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace backuptest {

namespace {

sqlite3* Open(const fs::path& file, int flags)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, flags, nullptr), SQLITE_OK) << file;
    return db;
}

// SQLite allocates the error text, so it is freed here; on success the pointer stays null and
// freeing it does nothing.
void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << sql;
    sqlite3_free(error);
}

} // namespace

// The first row is deleted again, so 3 plants leave the keys 2 and 3: a copy that renumbers the
// keys from 1 no longer matches. The photos are random, so two databases made with the same
// arguments differ; compare a copy with its own source. The tag goes straight into the SQL text
// and must hold no single quote.
void MakeDatabase(const fs::path& file, int plants, const std::string& tag)
{
    sqlite3* db = Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Exec(db, "CREATE TABLE Informazioni (Versione SMALLINT);"
             "INSERT INTO Informazioni VALUES (23);"
             "CREATE TABLE Impianti (IDImpianto INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT COLLATE NOCASE, "
             "Foto BLOB);"
             "CREATE INDEX ImpiantiNome ON Impianti (Nome);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(plants) +
                 ") INSERT INTO Impianti (Nome, Foto) SELECT '" + tag + "' || i, randomblob(200) FROM n;"
                 "DELETE FROM Impianti WHERE IDImpianto = 1;");
    sqlite3_close(db);
}

// Writes the schema first, then each table with its row count and rows. Two files with the same
// content give the same text even if their pages are laid out differently.
std::string Dump(const fs::path& file)
{
    sqlite3* db = Open(file, SQLITE_OPEN_READONLY);
    std::ostringstream out;
    std::vector<std::string> tables;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'index') ORDER BY name", -1, &stmt,
                       nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    // The sql column is null for the indexes SQLite creates itself; they are written with an empty
    // last field.
    sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < 3; ++c)
            out << (sqlite3_column_text(stmt, c) ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)) : "")
                << '|';
    sqlite3_finalize(stmt);
    for (const std::string& table : tables) {
        // Index names are in the list too, but selecting from one does not compile, which is how
        // they are skipped.
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            continue; // an index
        }
        // Sorted, since a copy may renumber the hidden row ids of tables without a key.
        std::vector<std::string> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::ostringstream row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // The blob is fetched before its size, since fetching may convert the value and
                // the size must be that of the converted form. A NULL comes back as a null pointer
                // with size 0, hence the empty text.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                row << sqlite3_column_type(stmt, c) << ':'
                    << std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))) << ';';
            }
            rows.push_back(row.str());
        }
        sqlite3_finalize(stmt);
        std::sort(rows.begin(), rows.end());
        out << "\n[" << table << "] " << rows.size();
        for (const std::string& row : rows)
            out << '\n' << row;
    }
    sqlite3_close(db);
    return out.str();
}

// Gives "ok" for a sound database, otherwise the first problem SQLite reports; "no answer" stays
// when the check yields no row.
std::string Integrity(const fs::path& file)
{
    sqlite3* db = Open(file, SQLITE_OPEN_READONLY);
    sqlite3_stmt* stmt = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

std::vector<std::string> Entries(const fs::path& archive)
{
    std::vector<std::string> names;
    CZipArchive zip;
    if (!zip.Open(wxString::FromUTF8(archive.string()), CZipArchive::zipOpenReadOnly))
        return names;
    for (const CZipEntryInfo& info : zip.GetEntries()) {
        names.push_back(info.rawName.utf8_string());
        // The zip writer keeps a file of a few bytes stored when deflating would enlarge it.
        if (info.size >= 256) {
            EXPECT_EQ(info.method, 8) << info.rawName << " is not deflated";
        }
    }
    return names;
}

// An empty string can mean no archive, no such entry, a failed read or an entry without content.
std::string EntryBytes(const fs::path& archive, const std::string& name)
{
    CZipArchive zip;
    std::vector<unsigned char> bytes;
    if (!zip.Open(wxString::FromUTF8(archive.string()), CZipArchive::zipOpenReadOnly))
        return std::string();
    const int index = zip.FindFile(wxString::FromUTF8(name));
    if (index < 0 || !zip.ReadEntry(index, bytes))
        return std::string();
    return std::string(bytes.begin(), bytes.end());
}

// Needs the unzip program; without it the shell's exit code is not 0 and the answer is false.
// Warnings also give a nonzero code and count as failure. The path stands in single quotes, so it
// must not contain one.
bool UnzipTestPasses(const fs::path& archive)
{
    const std::string command = "unzip -tqq '" + archive.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Returns the archive's bytes without touching the disk. With symlinkLast the last entry becomes a
// symbolic link, and its content serves as the link's target.
std::string CraftZip(const std::vector<std::pair<std::string, std::string>>& entries, bool symlinkLast)
{
    wxMemoryOutputStream mem;
    {
        wxZipOutputStream zip(mem, 6);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The zip stream takes ownership in PutNextEntry, so there is no delete here.
            auto* e = new wxZipEntry(wxString::FromUTF8(entries[i].first), wxDateTime::Now());
            e->SetName(wxString::FromUTF8(entries[i].first), wxPATH_UNIX);
            if (symlinkLast && i + 1 == entries.size()) {
                e->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
                // The Unix mode sits in the upper 16 bits: S_IFLNK | 0777 is 0xA1FF, giving
                // 0xA1FF0000.
                e->SetExternalAttributes(static_cast<wxUint32>(S_IFLNK | 0777) << 16);
            }
            zip.PutNextEntry(e);
            zip.Write(entries[i].second.data(), entries[i].second.size());
            zip.CloseEntry();
        }
        // Closing writes the central directory, so the size of the memory stream is only final
        // after this.
        zip.Close();
    }
    std::string bytes(mem.GetSize(), '\0');
    mem.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

namespace {

std::vector<BYTE> ClassRecord(std::size_t count)
{
    std::vector<BYTE> bytes = {0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00};
    for (char c : std::string("CStringArray"))
        bytes.push_back(static_cast<BYTE>(c));
    // The count takes two bytes, low byte first: 300 = 0x012C becomes 2C 01. Counts above 65535 do
    // not fit.
    bytes.push_back(static_cast<BYTE>(count & 0xFF));
    bytes.push_back(static_cast<BYTE>(count >> 8));
    return bytes;
}

} // namespace

std::vector<BYTE> StringArrayFile(const std::vector<std::u16string>& wide)
{
    std::vector<BYTE> bytes = ClassRecord(wide.size());
    for (const std::u16string& s : wide) {
        // The length counts UTF-16 units, not bytes, and has a single byte here, so the strings
        // must be short: 256 units would wrap to 0.
        bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, static_cast<BYTE>(s.size())});
        for (char16_t c : s) {
            bytes.push_back(static_cast<BYTE>(c & 0xFF));
            bytes.push_back(static_cast<BYTE>(c >> 8));
        }
    }
    return bytes;
}

// Copies the bytes as they are, so the caller picks the encoding: "ab" becomes 02 61 62. The
// length has one byte here too.
std::vector<BYTE> NarrowStringArrayFile(const std::vector<std::string>& narrow)
{
    std::vector<BYTE> bytes = ClassRecord(narrow.size());
    for (const std::string& s : narrow) {
        bytes.push_back(static_cast<BYTE>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    return bytes;
}

// A missing folder gives the same empty map as an empty one, and subfolders without files leave no
// trace.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Keys are relative to the folder, so snapshots of two different folders can be compared
        // directly.
        files[fs::relative(entry.path(), folder).string()] = bytes.str();
    }
    return files;
}

} // namespace backuptest
