// "Altri Dati Lombardia": the regional extra data of one intervention (one row of
// InterventiLomb), entered after the sheet's Finish or OK. "Chiudi" keeps what was typed and
// the sheet writes it (Write) with the intervention, in its one short transaction; Escape
// keeps nothing. No lock is held while the dialog waits for the user.
#pragma once

#include "utl/DataExchange.h"
#include "db/Session.h"

#include <wx/dialog.h>

#include <functional>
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

    // Reads the values the dialog shows: the existing row's, else the defaults of a new one;
    // true when they are a stored row's. `loaded` may change a stored row's values before the
    // controls show them. DoModal reads them unless this did.
    bool Read(const std::function<void(CInterventiLombSet&)>& loaded = nullptr);
    int DoModal();
    void OnOK(wxCommandEvent& event);

    // "Chiudi" was pressed: the values are to be written.
    bool IsAccepted() const { return m_bAccepted; }
    // Writes the values as the intervention's regional row, inside the caller's transaction: over
    // the row it has (the one the dialog was opened on, or one stored meanwhile), else as a new one.
    HRESULT Write(LONG nIDIntervento);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void BuildControls();
    void OnInitDialog(const std::function<void(CInterventiLombSet&)>& loaded);
    bool m_bRead = false;
    bool m_bLoaded = false;
    bool m_bAccepted = false;
};
