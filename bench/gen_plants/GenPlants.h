// Test data for the benchmarks: a main database of the real schema filled with plants, their
// burners, the firm's maintainers and the interventions, made up deterministically from the reference data of the
// template databases (first names, surnames, towns with province and postcode). The same
// options give the same rows on every run and on both engines, so figures can be compared.
#pragma once

#include "BuildPaths.h"
#include "db/Session.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace benchgen {

struct PlantsOptions {
    int plants = 100000;
    // Intervention rows over all plants (spread so that some plants have none, others many). A
    // visit of a large plant is one row per burner, tied by a visit group; of another plant one
    // row without burner or group.
    int interventions = 1000000;
    // Share of plants of 35 kW or more (or of category 1), with two or three burners; the
    // others have none, as the register keeps them.
    double largeShare = 0.10;
    // The firm's technicians and maintenance firms; visits name one of them, a few none.
    int maintainers = 25;
    // Share of plants with text in Note.
    double notesShare = 0.30;
    // Share of plants of another kind (TipoImp 1 to 3), which the plants register does not list.
    double otherKindShare = 0.03;
    std::uint32_t seed = 27;
    // Folder holding nomi.txt, cognomi.txt and comuni.tsv.
    std::filesystem::path dataFolder = BRIVOLTA_REFERENCE_DATA;
};

struct PlantsSummary {
    int plants = 0;
    int boilers = 0;        // TipoImp 0: the rows the plants register lists
    int large = 0;          // 35 kW or more, or CatImp 1
    int burners = 0;
    int burnersNoSerial = 0; // burners without Matricola (left out of the burners pane)
    int maintainers = 0;
    int interventions = 0;
    int visits = 0;         // one per visit group, or per row without one
    int withNotes = 0;
    std::int64_t firstPlantId = 0; // keys are consecutive from here
};

// Creates the tables of the current schema on an empty database and fills them in one
// transaction. False with a message on failure (the transaction is rolled back).
bool GeneratePlants(db::CSession& session, const PlantsOptions& options, PlantsSummary& summary,
                    std::string& error);

// Fills only: the tables exist and Impianti, Bruciatori, Manutentori and Interventi are empty.
bool FillPlants(db::CSession& session, const PlantsOptions& options, PlantsSummary& summary, std::string& error);

// Writes a new SQLite database at `file` (replaced when it exists) with GeneratePlants.
bool WritePlantsDatabase(const std::filesystem::path& file, const PlantsOptions& options, PlantsSummary& summary,
                         std::string& error);

} // namespace benchgen
