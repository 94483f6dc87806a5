// The visit mix of the agenda's deadline benchmark on a generated database: intervals, burner
// rows per visit, and cleanings and checks.
#include "GenPlants.h"

#include "db/Utf8.h"

namespace benchgen {

bool AddVisitMix(db::CSession& session, std::string& error)
{
    const char* const steps[] = {
        // AnniVer 1, 2, 60 and none, a quarter each.
        "UPDATE Impianti SET AnniVer = CASE IDImpianto % 4 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 60 ELSE NULL END",
        // Cleanings and checks in each combination.
        "UPDATE Interventi SET Pulizia = IDIntervento % 2, Controllo = (IDIntervento / 2) % 2",
        // One to three burner rows per visit: a second row for two visits in three, a third for one in three.
        "INSERT INTO Interventi (IDImpianto, DataIntervento, Pulizia, Controllo, IDBruciatore) "
        "SELECT IDImpianto, DataIntervento, Pulizia, Controllo, IDBruciatore FROM Interventi WHERE IDIntervento % 3 <> 0",
        "INSERT INTO Interventi (IDImpianto, DataIntervento, Pulizia, Controllo, IDBruciatore) "
        "SELECT IDImpianto, DataIntervento, Pulizia, Controllo, IDBruciatore FROM Interventi "
        "WHERE IDIntervento % 3 = 2 AND NumeroDocumento IS NOT NULL",
    };
    for (const char* step : steps) {
        const std::wstring sql = db::FromUtf8(step);
        if (FAILED(session.Execute(sql.c_str()))) {
            error = std::string("cannot mix the visits: ") + step;
            return false;
        }
    }
    return true;
}

} // namespace benchgen
