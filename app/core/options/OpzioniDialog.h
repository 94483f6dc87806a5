// Page "Usabilità" of the options sheet: the behaviour and printing options the profile
// keeps as integers (a box is ticked only for a stored 1).
#pragma once

#include "PropSheetEx.h"
#include "res/resource.h"

class COpzioniDialog : public CPropertyPage {
public:
    enum { IDD = IDD_OPZIONI_DIALOG };

    COpzioniDialog();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    int m_nTypePrint = 0;       // 462: index of the attachment model
    int m_nDocTecnica = 1;      // 464
    int m_nPrintSecSea = 1;     // 465
    int m_nFumoBianco = 0;      // 467
    int m_nPulizia = 1;         // 470
    int m_nIntervento = 1;      // 472
    int m_nPrintMan = 0;        // 474
    int m_nDoppiaMatricola = 0; // 475
    int m_nDoppioCatasto = 0;   // 476
    int m_nStampaData = 1;      // 477
    int m_nStampaAcqua = 0;     // 478
    int m_nCombData = 0;        // 479

protected:
    void BuildControls() override;
    void OnHelp(wxCommandEvent& event);
};

// Sends the options sheet's help topic to the main frame (both pages' help).
void SendOptionsHelp(wxWindow* page);
