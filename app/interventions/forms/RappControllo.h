// The control report "RAPPORTO DI CONTROLLO DI EFFICIENZA ENERGETICA TIPO 1 ( gruppi
// termici )": one page per burner of a plant (or the plant itself), filled in from a visit
// (intervention mode) or blank from the plant alone, to be completed on site (plant mode).
// Two layouts: the plain one and the one with the firm's logo in the top-left corner, whose
// header differs and whose upper sections stand a little lower.
#pragma once

#include "db/Session.h"
#include "interventions/forms/FormValues.h"
#include "interventions/forms/PlantsPrintJob.h"

#include <wx/string.h>

class wxDC;

namespace forms {

class CRappControllo {
public:
    enum class Layout { Plain, Logo };

    CRappControllo(const db::CSession& session, const CPlantsPrintJob& job, const CFormSettings& settings,
                   Layout layout = Layout::Plain);

    // The logo layout's image; by default "logo.jpg" in the per-user data folder.
    void SetLogoFile(const wxString& file) { m_logoFile = file; }
    static wxString DefaultLogoFile();

    // Draws the page of the job's entry index on dc (logical unit 0.1 mm, see FormCanvas).
    // False, with nothing drawn, when the index is outside the job or the page's records
    // cannot be read.
    bool Draw(wxDC& dc, int index, bool burnerPage) const;

private:
    const db::CSession& m_session;
    const CPlantsPrintJob& m_job;
    const CFormSettings& m_settings;
    Layout m_layout;
    wxString m_logoFile;
};

} // namespace forms
