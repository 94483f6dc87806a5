// mktemplates <data folder> <output folder>
//
// Writes the template databases the program ships into <output folder>: Brivolta.mdb, the
// empty main database at the current schema version, from which every new file database is
// copied, and Dravena.mdb, the earlier product's template that the upgrade and the
// conversion of old databases read. Both hold the base rows made from the reference files in
// <data folder>. Run by the build.
#include "core/records/LegacyTemplate.h"
#include "core/records/TemplateDatabase.h"
#include "core/schema/BaseRows.h"
#include "core/schema/Schema.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const std::filesystem::path out = argv[2];
    try {
        std::string error;
        if (!records::WriteTemplateDatabase(out / "Brivolta.mdb", schema::MainSchema(), schema::kCurrentVersion,
                                            schema::MainBaseRows(data), error) ||
            !records::WriteTemplateDatabase(out / records::kLegacyTemplateFile, schema::LegacySchema(),
                                            schema::kLegacyTemplateVersion, schema::LegacyBaseRows(data), error)) {
            std::fprintf(stderr, "mktemplates: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        // The reference files could not be read.
        std::fprintf(stderr, "mktemplates: %s\n", e.what());
        return 1;
    }
    return 0;
}
