// "Dati Intervento", the first page of the intervention sheet: document number, date and
// payment; for a new intervention also the overall outcome, which fills the check columns of
// the later pages when the user goes on.
#pragma once

#include "interventions/ManPage.h"

class wxChoice;

class CManFirst : public CManPage {
public:
    enum { IDD = 141 };
    enum {
        IDC_INFO1 = 199,
        IDC_INFO2 = 200,
        IDC_NUMERO = 353,
        IDC_DATA = 202,
        IDC_VERSAMENTO = 206,
        IDC_DATAVERS = 207,
        IDC_IMPORTO = 351,
        IDC_NUMVERS = 208,
        IDC_POSITIVO = 204,
        IDC_NEGATIVO = 205,
        IDC_INVARIATI = 210,
        IDC_STRIP = 630,
    };
    // The payment kinds, in the list's order.
    enum { kPostale = 0, kBollino = 1, kGratuito = 2 };

    CManFirst();

    int m_nEsito = 2; // outcome: 0 positive, 1 negative, 2 leave the data unchanged

    // Fills the check columns of the record for a positive or negative outcome (Next of a new
    // intervention), the draught columns and Funzionante from the plant's draught.
    static void FillOutcome(CInterventiSet& set, bool positive, const db::CSession& session, LONG nIDImpianto);

    LRESULT OnWizardNext() override;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitDialog() override;

private:
    void ExchangePayment(CDataExchange* pDX);
    void EnablePayment(int kind);
    void ShowPlantTexts();
    void OnSelendokVersamento(wxCommandEvent& event);

    bool m_bReady = false;
};
