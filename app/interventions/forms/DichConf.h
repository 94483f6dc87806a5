// The declaration of conformity of a plant, "DICHIARAZIONE DI CONFORMITÀ DELL'IMPIANTO ALLA
// REGOLA D'ARTE": the installer firm's variant (Allegato I) or, for a firm with a qualification,
// the internal technical office's (Allegato II). One page per plant, filled from the firm's
// data and the plant's conformity columns; the notes page after it is CNoteAllegato.
#pragma once

#include "db/Session.h"
#include "interventions/forms/FormValues.h"
#include "interventions/forms/PlantsPrintJob.h"

class wxDC;

namespace forms {

class CDichConf {
public:
    enum class Variant { AllegatoI, AllegatoII };

    CDichConf(const db::CSession& session, const CPlantsPrintJob& job, const CFormSettings& firm, Variant variant);

    // Draws the declaration of the job's plant index on dc (logical unit 0.1 mm, see
    // FormCanvas). False, with nothing drawn, when the index is outside the job or the plant
    // cannot be read.
    bool Draw(wxDC& dc, int plantIndex) const;

private:
    const db::CSession& m_session;
    const CPlantsPrintJob& m_job;
    const CFormSettings& m_firm;
    Variant m_variant;
};

} // namespace forms
