// The regional control report "RAPPORTO DI CONTROLLO TIPO 1A ( gruppi termici )": the data of
// the national control report plus the regional extra data of the visit (make-up water,
// water-treatment products, dry-flue CO, fuel flow, three yes/no results, fuel and electricity
// consumption). One page per burner of a plant (or the plant itself), filled in from a visit
// or blank from the plant alone, like the type 1 report.
#pragma once

#include "db/Session.h"
#include "interventions/forms/FormValues.h"
#include "interventions/forms/PlantsPrintJob.h"

class wxDC;

namespace forms {

class CRappControlloLomb {
public:
    CRappControlloLomb(const db::CSession& session, const CPlantsPrintJob& job, const CFormSettings& settings);

    // Draws the page of the job's entry index on dc (logical unit 0.1 mm, see FormCanvas).
    // False, with nothing drawn, when the index is outside the job or the page's records
    // cannot be read. A visit without regional row prints the regional blocks empty.
    bool Draw(wxDC& dc, int index, bool burnerPage) const;

private:
    const db::CSession& m_session;
    const CPlantsPrintJob& m_job;
    const CFormSettings& m_settings;
};

} // namespace forms
