// The model of the shared database: the shared schema with the base rows every new shared
// database receives. The build writes it as the model files; the test host fills a server
// database with the same rows.
#pragma once

#include "core/schema/BaseRows.h"
#include "db/Session.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sharedmodel {

// The model files, one per host of the library: the same database under each host's name.
inline constexpr const char* kModelFiles[] = {"ModZor.mdb", "Caspilo.mdb"};

// The base rows: Comuni, Nomi and Cognomi from the program's reference files in appData (as
// the main template has them), CodIstat from appData/codistat.tsv, Cambi and Stampe from
// sharedData (cambi.tsv, stampe.tsv). Banche has no open source and stays empty, as does a
// table whose reference file is missing; `notes` says which. Values are typed by the
// schema's columns and texts cut to their width. With a marker list (see ProvinceMarkers) every
// town gets its province's map position in rcx and rcy. Throws std::runtime_error when a file
// that exists cannot be read.
std::vector<schema::BaseRows> SharedBaseRows(const std::filesystem::path& appData,
                                             const std::filesystem::path& sharedData, std::vector<std::string>& notes,
                                             const std::filesystem::path& markers = {});

// The provinces' marker positions on the map picture: a tab-separated file with the header
// "Provincia rcx rcy" and one province a line, as the map's script writes it beside the
// picture. Throws std::runtime_error when the file cannot be read or a line is malformed.
std::map<std::string, std::pair<int, int>> LoadProvinceMarkers(const std::filesystem::path& file);

// Adds rcx and rcy to the towns' rows: the pair of the town's province, the same for every
// town of a province so that each province has one marker; null for foreign states ("EE") and
// provinces without a position, which `notes` names.
void AddProvinceMarkers(schema::BaseRows& comuni, const std::map<std::string, std::pair<int, int>>& markers,
                        std::vector<std::string>& notes);

// Creates the shared tables and inserts the rows on the session. False with a message.
bool FillSharedModel(db::CSession& session, const std::vector<schema::BaseRows>& rows, std::string& error);

} // namespace sharedmodel
