// mkshared <program data folder> <shared data folder> <output folder> [<province markers>]
//
// Writes the model files of the shared database into <output folder> (ModZor.mdb and
// Caspilo.mdb, one per host of the library): the shared schema with its base rows, made from
// the reference files, the towns with their province's position on the map picture. The connection dialog creates new shared databases from them. Run by
// the build; prints which tables stayed empty.
#include "SharedModel.h"

#include "core/records/TemplateDatabase.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <program data folder> <shared data folder> <output folder> [<province markers>]\n",
                     argv[0]);
        return 2;
    }
    try {
        std::vector<std::string> notes;
        const auto rows = sharedmodel::SharedBaseRows(argv[1], argv[2], notes,
                                                      argc == 5 ? std::filesystem::path(argv[4]) : std::filesystem::path());
        for (const char* name : sharedmodel::kModelFiles) {
            std::string error;
            const auto fill = [&](db::CSession& session, std::string& why) {
                return sharedmodel::FillSharedModel(session, rows, why);
            };
            if (!records::WriteDatabaseFile(std::filesystem::path(argv[3]) / name, fill, error)) {
                std::fprintf(stderr, "mkshared: %s\n", error.c_str());
                return 1;
            }
        }
        for (const auto& note : notes)
            std::printf("mkshared: %s\n", note.c_str());
    } catch (const std::exception& e) {
        // A reference file could not be read.
        std::fprintf(stderr, "mkshared: %s\n", e.what());
        return 1;
    }
    return 0;
}
