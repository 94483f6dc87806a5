// One item of the agenda's shown day: an appointment stored in Appuntamenti, or a maintenance
// deadline computed from a plant's visits (kind -1, never stored).
#pragma once

#include "win/oledate.h"
#include "win/types.h"

#include <wx/string.h>

enum APPUNTAMENTO_TIPO {
    APPUNTAMENTO_CALCOLATO = -1, // a computed maintenance deadline: its id is the plant's key
    APPUNTAMENTO_MANUTENZIONE = 0,
    APPUNTAMENTO_APPUNTAMENTO = 1,
    APPUNTAMENTO_SCADENZA = 2,
};

struct CAppuntamento {
    DATE m_dtInit = 0.0;
    DATE m_dtEnd = 0.0;
    wxString m_strOggetto;
    wxString m_strDescrizione;
    LONG m_nID = 0;
    int m_nTipo = APPUNTAMENTO_MANUTENZIONE;
};
