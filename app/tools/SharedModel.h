// The model of the shared database: the shared schema with the base rows every new shared
// database receives. The build writes it as the model files; the test host fills a server
// database with the same rows.
#pragma once

#include "core/schema/BaseRows.h"
#include "db/Session.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sharedmodel {

// The model files, one per host of the library: the same database under each host's name.
inline constexpr const char* kModelFiles[] = {"ModZor.mdb", "Caspilo.mdb"};

// The base rows: Comuni, Nomi and Cognomi from the program's reference files in appData (as
// the main template has them), CodIstat from appData/codistat.tsv, Cambi and Stampe from
// sharedData (cambi.tsv, stampe.tsv). Banche has no open source and stays empty, as does a
// table whose reference file is missing; `notes` says which. Values are typed by the
// schema's columns and texts cut to their width. Throws std::runtime_error when a file that
// exists cannot be read.
std::vector<schema::BaseRows> SharedBaseRows(const std::filesystem::path& appData,
                                             const std::filesystem::path& sharedData, std::vector<std::string>& notes);

// Creates the shared tables and inserts the rows on the session. False with a message.
bool FillSharedModel(db::CSession& session, const std::vector<schema::BaseRows>& rows, std::string& error);

} // namespace sharedmodel
