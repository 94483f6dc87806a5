// "Altri Dati Lombardia": the regional extra data of one intervention (one row of
// InterventiLomb), entered after the intervention is saved and written inside the sheet's
// transaction. "Chiudi" writes the row; Escape writes nothing.
#pragma once

#include "utl/DataExchange.h"
#include "db/Session.h"

#include <wx/dialog.h>

#include <memory>

class CInterventiLombSet;

class CCaldLomb : public CDataExchangeWindow<wxDialog> {
public:
    enum { IDD = 619 };
    CCaldLomb();
    ~CCaldLomb() override;

    db::CSession m_session;
    LONG m_nIDIntervento = 0;
    LONG m_nIDInterventoLomb = 0; // the existing row, 0 or less for none
    std::unique_ptr<CInterventiLombSet> m_pSet;

    int DoModal();
    void OnOK(wxCommandEvent& event);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void BuildControls();
    void OnInitDialog();
    bool m_bLoaded = false;
};
