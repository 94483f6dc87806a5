// Databases written by earlier releases, for the upgrade's tests and any test that wants to
// open one: the layout of a schema version (schema::SchemaAt) filled with a few realistic rows
// (plants with burners, visits with check lists and spare parts, names with apostrophes,
// nulls, dates with times), and the earlier product's template database that the upgrade
// reads.
//
//   fixtures::MakeProgramFolder(dir);                  // dir/Database/Dravena.mdb
//   fixtures::MakeDatabaseFile(dir / "old.mdb", 12);    // a database at version 12
//
// The rows are the same at every version, each column present only from the version that
// has it; the old layout (before 20) and the current one hold the same plants and visits.
// Another suite links the library brivolta_upgrade_fixtures to use them.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

// The versions whose step an upgrade can start from, besides the current one.
std::vector<int> StartVersions(); // 5 .. 22

// An empty SQLite file (the layer opens only existing files).
void CreateEmptyFile(const std::filesystem::path& file);

// The tables of SchemaAt(version) with the fixture's rows, on an empty open database of
// either engine. Informazioni holds `version`.
void FillDatabase(db::CSession& session, int version);

// A SQLite database file at `version` (replaced when it exists).
void MakeDatabaseFile(const std::filesystem::path& file, int version);

// The earlier product's template: the version-20 layout with the base rows below, at
// <folder>/Database/Dravena.mdb. Returns its path.
std::filesystem::path MakeProgramFolder(const std::filesystem::path& folder);

// The program's connection string of a SQLite file.
std::wstring ConnectionString(const std::filesystem::path& file);

// Opens a data source and a session; the failure's text, empty on success.
std::string Open(db::CDataSource& dataSource, db::CSession& session, const std::wstring& connection);

// ---- A file a write was cut short on -------------------------------------------------------

// A database file of a few megabytes: table Dati with 32 rows named "<tag>1" .. "<tag>32",
// each with 64 KiB of content (replaced when it exists).
void MakeTaggedFile(const std::filesystem::path& file, const std::string& tag);

// The names of Dati's rows in order, read as the next open reads them (a journal beside the
// file is played back first); empty when the file cannot be read.
std::vector<std::string> TaggedNames(const std::filesystem::path& file);

// Leaves the tagged file as a workstation killed in the middle of a write leaves it: a
// transaction that rewrote every row outgrew its cache, so that changed pages are already in
// the file and the old ones wait in "<file>-journal". False when no journal was left.
bool CutWriteShort(const std::filesystem::path& file);

// ---- What the fixture holds, for the tests' expectations --------------------------------

// Base rows of the template (Nomi, Cognomi, Campi, Iva, UnMis), as the steps copy them.
extern const std::vector<std::string> kTemplateNomi;
extern const std::vector<std::string> kTemplateCognomi;
extern const std::vector<std::string> kTemplateUnits;
constexpr int kTemplateCampi = 3;
constexpr int kTemplateIva = 2;

// The rows the user added to the lookup tables (present from the version that has the table).
constexpr const char* kUserNome = "Gianmaria";
constexpr const char* kUserCognome = "D'Amico";
constexpr const char* kUserIva = "Esente art. 10";

// The occupant's surname of the first plant: 80 characters.
std::string LongOccupantSurname();
// The first plant's photo (from version 9): 40,000 bytes.
std::vector<unsigned char> PlantPhoto();

} // namespace fixtures
