// "Scarico Ricambi": the spare parts taken from the warehouse for the intervention. Every
// action writes table Scarichi at once, on the sheet's session and so inside its transaction;
// for a new intervention the rows carry key 0 and their keys are collected for the sheet,
// which links them to the new intervention when it is saved.
#pragma once

#include "interventions/ManPage.h"
#include "warehouse/ArticleRows.h"

#include <vector>

class wxKeyEvent;
class wxListEvent;

class CScarichiDlg : public CManPage {
public:
    enum {
        IDD = 346,
        IDC_STRIP = 652,
        IDC_LIST = 488,
        IDC_CODICE = 489,
        IDC_ARTICOLO = 490,
        IDC_UNMIS = 491,
        IDC_QT = 492,
        IDC_TOOLBAR = 100,
        ID_INSERISCI = 1924,
        ID_RIMUOVI = 1925,
        ID_SALVA = 1926,
    };
    CScarichiDlg();
    ~CScarichiDlg() override;

    LONG m_nIDIntervento = 0;                // 0 for a new intervention
    std::vector<LONG>* m_pScarichi = nullptr; // the keys of the rows inserted for a new intervention

    // The command handlers (also driven by tests).
    void OnInserisci(wxCommandEvent& event);
    void OnSalva(wxCommandEvent& event);
    void OnRimuovi(wxCommandEvent& event);
    // "&Inserisci" may run: an article, a unit and a positive quantity.
    bool CanInsert() const;

protected:
    void BuildControls() override;
    void OnInitDialog() override;

private:
    void FillCombos();
    void FillRows();
    void UpdateButtons();
    void ArticleChosen();
    void LoadSelectedRow();
    CArticleRows::RowTexts RowTexts() const;
    void OnSelendokArticolo(wxCommandEvent& event);
    void OnChangeCodice(wxCommandEvent& event);
    void OnChangeQt(wxCommandEvent& event);
    void OnKeyCodice(wxKeyEvent& event);
    void OnItemSelected(wxListEvent& event);

    CArticleRows m_rows; // the row list, its tools and the row editors
    bool m_bReady = false;
    bool m_bDeleting = false; // Backspace or Delete is held down in the code edit
};
