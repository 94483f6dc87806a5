// "Altri Dati": water treatment, flue depression, the times of the visit and the consumption
// of two heating seasons. An arrival or departure time may be left empty: each has a check
// box beside its time picker, which cannot show "none" on GTK.
#pragma once

#include "interventions/ManPage.h"

class CManOther : public CManPage {
public:
    enum {
        IDD = 279,
        IDC_STRIP = 651,
        IDC_DUREZZA = 621,
        IDC_TRATTRISC = 622,
        IDC_TRATTRISC_LABEL = 623,
        IDC_TRATTACS_LABEL = 624,
        IDC_TRATTACS = 625,
        IDC_DEPRESSIONE = 627,
        IDC_ARRIVO = 447,
        IDC_PARTENZA = 453,
        IDC_ANNO1 = 451,
        IDC_CONSUMI1 = 456,
        IDC_ANNO2 = 458,
        IDC_CONSUMI2 = 460,
        // The check boxes that say a time is given.
        IDC_ARRIVO_SET = 1447,
        IDC_PARTENZA_SET = 1453,
    };
    CManOther();

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitDialog() override;

private:
    void ExchangeTime(CDataExchange* pDX, int nPicker, int nCheck, DATE& value, DBSTATUS& status);
    void OnTimeSet(wxCommandEvent& event);
    void PrefillFromLatest(bool heating, bool hotWater);
};
