// gen_plants FILE [PLANTS [INTERVENTIONS]]: writes a main database of test plants for the
// benchmarks and for trying the program on a large register.
#include "GenPlants.h"

#include <cstdio>
#include <cstdlib>

// Exits with 2 for bad arguments, 1 when the database cannot be written and 0 on success, so a
// caller can tell them apart.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [PLANTS [INTERVENTIONS]]\n", argv[0]);
        return 2;
    }
    benchgen::PlantsOptions options;
    if (argc > 2)
        options.plants = std::atoi(argv[2]);
    // Ten interventions per plant unless given: 5000 plants alone make 50,000 rows.
    options.interventions = argc > 3 ? std::atoi(argv[3]) : options.plants * 10;
    // std::atoi gives 0 for text that is not a number, so such a PLANTS is refused here, while
    // such an INTERVENTIONS passes as zero rows.
    if (options.plants <= 0 || options.interventions < 0) {
        std::fprintf(stderr, "PLANTS must be positive, INTERVENTIONS not negative\n");
        return 2;
    }
    benchgen::PlantsSummary summary;
    std::string error;
    if (!benchgen::WritePlantsDatabase(argv[1], options, summary, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%d plants (%d boilers, %d large, %d with notes), %d burners (%d without serial), %d maintainers, "
                "%d interventions in %d visits\n",
                summary.plants, summary.boilers, summary.large, summary.withNotes, summary.burners,
                summary.burnersNoSerial, summary.maintainers, summary.interventions, summary.visits);
    return 0;
}
