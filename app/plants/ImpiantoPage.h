// The plant sheet's page 5, the plant data: identification codes and boiler data. Typing the
// power switches the draught (and, for a plant whose type was never stored, the type) at 35 kW;
// with the option DoppiaMatricola the page refuses codes that another plant already uses.
#pragma once

#include "plants/PlantSheetPage.h"

class CComboText;
class wxChoice;

class CImpiantoPage : public CPlantSheetPage {
public:
    enum {
        IDD = 140,
        IDC_CODICEIMPIANTO = 199,
        IDC_CODGRUPPO = 200,
        IDC_ANNO = 198,
        IDC_CODCAT = 440,
        IDC_COSTRUTTORE = 196,
        IDC_MODELLO = 197,
        IDC_MATRICOLA = 194,
        IDC_CALDAIA = 189,
        IDC_POTENZA = 195,
        IDC_TIRAGGIO = 190,
        IDC_TIPO = 191,
        IDC_CATIMP = 202,
        IDC_COMBUSTIBILE = 192,
        IDC_ALTROLOMB = 201,
        IDC_ACQUACALDA = 374,
        IDC_RISCALDAMENTO = 376,
        IDC_DATAINSTALLAZIONE = 193,
        IDC_STATIC_GT = 617,
        IDC_INFO = 658,
    };
    // The power from which a plant counts as large: forced draught, modular thermal group.
    static constexpr double kLargePower = 35.0;

    CImpiantoPage();

    CComboText* m_pTipo = nullptr;
    CComboText* m_pCombustibile = nullptr;
    CComboText* m_pAltroLomb = nullptr;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnEnChangePotenza(wxCommandEvent& event);

private:
    // Enables the draught below the large power, disables it from there on.
    void UpdateDraught(double power);
    // The four codes that another plant may not use; fails the exchange on the first one used.
    void CheckUniqueCodes(CDataExchange* pDX);
};
