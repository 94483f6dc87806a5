// "Prova Fumi": the combustion-efficiency test of a combustion plant and the report's notes.
// The Bacharach smoke number is measured only on gas-oil plants.
#pragma once

#include "interventions/ManPage.h"

class CManFifth : public CManPage {
public:
    enum {
        IDD = 147,
        IDC_STRIP = 631,
        IDC_RENDCOMB = 212,
        IDC_TEMPFUMI = 213,
        IDC_TEMPAMB = 215,
        IDC_O2 = 217,
        IDC_CO2 = 220,
        IDC_BACHARACH = 221,
        IDC_CO = 223,
        IDC_NOX = 228,
        IDC_TIRAGGIO = 225,
        IDC_MODTERMICO = 230,
        IDC_RENDCOMBPOTNOM = 226,
        IDC_RENDLEGGE = 227,
        IDC_OSSERVAZIONI = 229,
        IDC_RACCOMANDAZIONI = 231,
        IDC_PRESCRIZIONI = 234,
    };
    CManFifth();

    // The plant burns gas oil.
    bool IsGasolio() const;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnRendComb(wxCommandEvent& event);
};
