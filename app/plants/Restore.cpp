#include "plants/Restore.h"

#include "core/Startup.h"
#include "plants/Backup.h"
#include "plants/BackupTempFolder.h"
#include "plants/FirmDataFile.h"
#include "win/durable.h"
#include "win/profile.h"
#include "zip/ZipArchive.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <sodium.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// The largest firm's data file read: twenty short strings need a few kilobytes.
constexpr std::int64_t kMaxFirmDataSize = 1 << 20;
// The largest logo or layout file taken; only the database may be larger.
constexpr std::int64_t kMaxSideFileSize = std::int64_t{64} << 20;

// The entries a restore reads; any other is left in the archive.
const char* const kKnownEntries[] = {backup::kDatabase, backup::kEarlierDatabase, backup::kOldestDatabase,
                                     backup::kSettings, backup::kMagSettings,     backup::kLogo,
                                     backup::kFirmData};

RestoreOutcome Refuse(RestoreResult result, const wxString& why)
{
    RestoreOutcome outcome;
    outcome.result = result;
    outcome.error = why;
    return outcome;
}

// The known entries by name (as the archive spells them, without regard to case), with
// their index; refuses an archive with an entry that could leave its folder.
RestoreResult MapEntries(const CZipArchive& zip, std::map<wxString, int>& known, wxString& why)
{
    for (int i = 0; i < zip.GetNoEntries(); ++i) {
        const CZipEntryInfo& info = zip.GetEntries()[static_cast<std::size_t>(i)];
        if (!CZipArchive::IsSafeEntryName(info.rawName, &why) || !CZipArchive::IsSafeEntryName(info.name, &why))
            return RestoreResult::UnsafeEntry;
        if (info.isSymlink) {
            why = "link entry: " + info.name;
            return RestoreResult::UnsafeEntry;
        }
        if (info.isDir)
            continue;
        for (const char* name : kKnownEntries) {
            // A bare name only: an entry inside a folder is never one of ours.
            if (!info.rawName.IsSameAs(name, false))
                continue;
            if (known.count(name)) {
                why = wxString("entry twice: ") + name;
                return RestoreResult::NotAnArchive;
            }
            known[name] = i;
        }
    }
    return RestoreResult::Ok;
}

bool ReadFirmData(CZipArchive& zip, int index, CStringArray& values, wxString& why)
{
    CZipEntryInfo info;
    if (!zip.GetFileInfo(info, index) || info.size > kMaxFirmDataSize) {
        why = "the firm's data file is too large";
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!zip.ReadEntry(index, bytes)) {
        why = zip.GetLastError();
        return false;
    }
    return ParseFirmDataFile(std::vector<BYTE>(bytes.begin(), bytes.end()), values, &why);
}

// Whether the file is one of the program's databases: an SQLite file, sound, with the
// schema's version table. An Access file of the Windows program is told apart.
RestoreResult CheckDatabase(const wxString& file, wxString& why)
{
    std::array<char, 32> head{};
    {
        wxFFile f(file, "rb");
        if (!f.IsOpened() || f.Read(head.data(), head.size()) < 20) {
            why = "the database entry is too short";
            return RestoreResult::ForeignDatabase;
        }
    }
    if (std::memcmp(head.data() + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head.data() + 4, "Standard ACE DB", 15) == 0) {
        why = "the database entry is an Access file";
        return RestoreResult::AccessDatabase;
    }
    if (std::memcmp(head.data(), "SQLite format 3", 16) != 0) {
        why = "the database entry is not an SQLite file";
        return RestoreResult::ForeignDatabase;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = db ? wxString::FromUTF8(sqlite3_errmsg(db)) : wxString("cannot open the database entry");
        sqlite3_close(db);
        return RestoreResult::ForeignDatabase;
    }
    auto single = [&](const char* sql, wxString& value) {
        sqlite3_stmt* stmt = nullptr;
        bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
        if (ok)
            value = wxString::FromUTF8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        else
            value = wxString::FromUTF8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return ok;
    };
    wxString check;
    wxString version;
    RestoreResult result = RestoreResult::Ok;
    if (!single("PRAGMA quick_check", check) || check != "ok") {
        why = "the database entry is damaged: " + check;
        result = RestoreResult::ForeignDatabase;
    } else if (!single("SELECT Versione FROM Informazioni", version)) {
        why = "the database entry has no version: " + version;
        result = RestoreResult::ForeignDatabase;
    }
    sqlite3_close(db);
    return result;
}

// A whole copy of `from`, ready to be renamed over its target.
std::unique_ptr<CDurableFile> Prepare(const wxString& from, const wxString& target, wxString& why)
{
    auto file = std::make_unique<CDurableFile>(target);
    if (!file->IsOpen()) {
        why = file->GetError();
        return nullptr;
    }
    wxFFile in(from, "rb");
    if (!in.IsOpened()) {
        why = "cannot read " + from;
        return nullptr;
    }
    std::vector<char> buf(1 << 16);
    while (true) {
        const std::size_t n = in.Read(buf.data(), buf.size());
        if (n == 0)
            break;
        if (!file->Write(buf.data(), n)) {
            why = file->GetError();
            return nullptr;
        }
    }
    if (in.Error()) {
        why = "cannot read " + from;
        return nullptr;
    }
    return file;
}

wxString StagedBasePath(const wxString& dataFolder)
{
    return wxFileName(dataFolder, kStagedBase).GetFullPath();
}

// The database's size and a digest of all its bytes, as the base's record holds them; empty
// when the file cannot be read whole.
std::string StateOf(const wxString& database)
{
    if (database.empty() || sodium_init() < 0)
        return std::string();
    std::FILE* in = std::fopen(database.utf8_str(), "rbe");
    if (!in)
        return std::string();
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    std::vector<unsigned char> buf(1 << 16);
    unsigned long long size = 0;
    while (const std::size_t n = std::fread(buf.data(), 1, buf.size(), in)) {
        crypto_generichash_update(&state, buf.data(), n);
        size += n;
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        return std::string();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash_final(&state, digest, sizeof digest);
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return "size " + std::to_string(size) + "\nblake2b " + hex + "\n";
}

void RemoveStagedBase(const wxString& dataFolder)
{
    const wxString record = StagedBasePath(dataFolder);
    if (wxFileName::FileExists(record) && wxRemoveFile(record))
        SyncFolderOf(record);
}

} // namespace

bool RecordStagedBase(const wxString& dataFolder, const wxString& database)
{
    const std::string state = StateOf(database);
    if (state.empty() || !DurableWriteFile(StagedBasePath(dataFolder), state.data(), state.size())) {
        RemoveStagedBase(dataFolder);
        return false;
    }
    return true;
}

std::string DatabaseState(const wxString& database)
{
    return StateOf(database);
}

bool MatchesStagedBase(const wxString& dataFolder, const wxString& database)
{
    wxLogNull noLog;
    wxFFile in(StagedBasePath(dataFolder), "rb");
    wxString recorded;
    if (!in.IsOpened() || in.Length() > 4096 || !in.ReadAll(&recorded, wxConvUTF8))
        return false;
    const std::string state = StateOf(database);
    return !state.empty() && recorded.utf8_string() == state;
}

RestoreOutcome RestoreBackup(const wxString& archivePath, const wxString& dataFolder, CProfile& profile)
{
    wxLogNull noLog;
    wxString why;
    CZipArchive zip;
    if (!zip.Open(archivePath, CZipArchive::zipOpenReadOnly))
        return Refuse(RestoreResult::NotAnArchive, zip.GetLastError());
    std::map<wxString, int> known;
    if (const RestoreResult mapped = MapEntries(zip, known, why); mapped != RestoreResult::Ok)
        return Refuse(mapped, why);

    CStringArray values;
    if (!known.count(backup::kFirmData))
        return Refuse(RestoreResult::NoFirmData, "no firm's data file");
    if (!ReadFirmData(zip, known[backup::kFirmData], values, why))
        return Refuse(RestoreResult::NoFirmData, why);

    // The earlier product's database names come first, as its archives may hold ours too.
    wxString database;
    for (const char* name : {backup::kEarlierDatabase, backup::kOldestDatabase, backup::kDatabase})
        if (database.empty() && known.count(name))
            database = name;
    if (database.empty())
        return Refuse(RestoreResult::NoDatabase, "no database entry");

    // The files to put in place, in the order they go; the database last.
    std::vector<std::pair<wxString, wxString>> files; // entry, name in the data folder
    for (const char* name : {backup::kLogo, backup::kSettings})
        if (known.count(name))
            files.emplace_back(name, name);
    // The earlier releases' files carry no spare-parts layout of theirs.
    if (values.GetSize() > kEarlierFirmValueCount && known.count(backup::kMagSettings))
        files.emplace_back(backup::kMagSettings, backup::kMagSettings);
    files.emplace_back(database, kStagedDatabase);

    CBackupTempFolder temp;
    if (!temp.IsOk())
        return Refuse(RestoreResult::WriteFailed, temp.GetError());
    for (const auto& [entry, target] : files) {
        zip.SetMaxEntrySize(entry == database ? CZipArchive::kDefaultMaxEntrySize : kMaxSideFileSize);
        if (!zip.ExtractFile(known[entry], temp.GetPath(), false, entry))
            return Refuse(RestoreResult::NotAnArchive, zip.GetLastError());
    }
    zip.Close();
    if (const RestoreResult checked = CheckDatabase(temp.File(database), why); checked != RestoreResult::Ok)
        return Refuse(checked, why);

    if (!wxFileName::DirExists(dataFolder) && !wxFileName::Mkdir(dataFolder, 0700, wxPATH_MKDIR_FULL))
        return Refuse(RestoreResult::WriteFailed, "cannot make " + dataFolder);
    std::vector<std::unique_ptr<CDurableFile>> ready;
    for (const auto& [entry, target] : files) {
        ready.push_back(Prepare(temp.File(entry), wxFileName(dataFolder, target).GetFullPath(), why));
        if (!ready.back())
            return Refuse(RestoreResult::WriteFailed, why);
    }

    // The base of a restore staged earlier must not stand for this one: a restore without a
    // base of its own is asked about at the start.
    RemoveStagedBase(dataFolder);
    StoreFirmValues(profile, values);
    for (auto& file : ready)
        if (!file->Commit())
            return Refuse(RestoreResult::WriteFailed, file->GetError());
    RecordStagedBase(dataFolder, DatabasePathOf(profile.GetProfileString("Settings", "Connection")));

    RestoreOutcome outcome;
    outcome.result = RestoreResult::Ok;
    outcome.firmValues = static_cast<int>(values.GetSize());
    outcome.databaseEntry = database;
    return outcome;
}
