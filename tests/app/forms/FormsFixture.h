// A small database for the printed forms: a small plant with a visit, a large plant with two
// burners and a visit group of two interventions, and the rows the edge cases need.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include "TestEnv.h"

#include <memory>
#include <string>

namespace formstest {

class FormsDb {
public:
    FormsDb();

    // One statement without rows; fails the test when it fails.
    void Exec(const std::string& sql);
    // The key of the last row inserted into a table with an identity key.
    long LastId(const std::string& table, const std::string& key);

    db::CSession session;
    testenv::TempDir dir{"forms"};

    // The fixture's keys.
    long smallPlant = 0, largePlant = 0, burner1 = 0, burner2 = 0, maintainer = 0;
    long smallVisit = 0;           // the small plant's intervention, every value filled in
    long groupVisit1 = 0, groupVisit2 = 0; // the large plant's visit (group 7), one per burner
    long ungroupedVisit = 0;       // on burner 2, without a group
    long zeroGroupVisit = 0;       // on burner 1, group 0

private:
    db::CDataSource m_source;
};

} // namespace formstest
