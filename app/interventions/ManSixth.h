// "Manutentore", the last page of the intervention sheet: the maintainer, the cleaning or
// check kind, the working and paid flags, the amount charged and, for a new intervention, the
// request to enter the regional extra data after the save.
#pragma once

#include "interventions/ManPage.h"

#include <functional>

class wxChoice;

class CManSixth : public CManPage {
public:
    enum {
        IDD = 149,
        IDC_STRIP = 653,
        IDC_MANUTENTORE = 466,
        IDC_NOME = 254,
        IDC_COGNOME = 256,
        IDC_RAGSOC = 257,
        IDC_TELEFONO = 258,
        IDC_TIPOIND = 259,
        IDC_INDIRIZZO = 260,
        IDC_NUMCIV = 261,
        IDC_COMUNE = 262,
        IDC_CAP = 263,
        IDC_PROVINCIA = 264,
        IDC_DOCUMENTO = 184,
        IDC_FUNZIONANTE = 445,
        IDC_PAGATO = 454,
        IDC_PULIZIA = 448,
        IDC_CONTROLLO = 452,
        IDC_TOTALE = 351,
        IDC_ALTRIDATI = 721,
    };
    CManSixth();

    bool m_bAltriDatiLomb = false; // open the regional extra data after the save

    // Runs when Finish is pressed, after every page gave back its data; false keeps the sheet
    // open (the sheet checks the document number there).
    std::function<bool()> m_onFinish;

    // The text of a maintainer in the list: company, then " - name surname" (or the name and
    // surname alone); empty when there is neither.
    static wxString ListText(const wxString& ragSoc, bool hasRagSoc, const wxString& nome, const wxString& cognome,
                             bool hasNames);

    BOOL OnWizardFinish() override;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitDialog() override;

private:
    void FillMaintainers(LONG nDefault);
    void ShowMaintainer();
    void OnCheck(wxCommandEvent& event);
};
