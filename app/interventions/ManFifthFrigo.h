// "Prova Temperature": the circuit temperatures of a refrigeration plant, stored in the columns
// of the flue-gas test, and the report's notes.
#pragma once

#include "interventions/ManPage.h"

class CManFifthFrigo : public CManPage {
public:
    enum { IDD = 564, IDC_STRIP = 631, IDC_RENDCOMB = 695, IDC_NUMCIRCUITO = 696 };
    CManFifthFrigo();

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnRendComb(wxCommandEvent& event);
};
