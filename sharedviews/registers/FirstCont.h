// "Dati Anagrafici": the first page of the contact card. Who the contact is: person or
// company, names, address and town, sex, birth data with the fiscal code composed from them,
// the VAT number, the nationality, the contact boxes with their further values and the
// principal activity. Unlike the customer's page it has no code, and it neither completes
// the check character of a typed fiscal code or VAT number nor reads a typed fiscal code back.
// As the card's first page it moves the card from contact to contact.
#pragma once

#include "data/ContattiSet.h"
#include "registers/CardPage.h"
#include "registers/ContactLists.h"

class CCustDrawButton;
class CDatePickerNone;
class CEditSel;
class wxTextCtrl;

class CFirstCont : public CCardPage {
public:
    enum {
        IDD = 629,
        IDC_CHECK_PERSOC = 3782,
        IDC_STATIC_RAGSOC = 3783,
        IDC_EDIT_RAGSOC = 3784,
        IDC_STATIC_NOME = 3785,
        IDC_EDIT_NOME = 3786,
        IDC_EDIT_INDIRIZZO = 3787,
        IDC_EDIT_COMUNE = 3788,
        IDC_EDIT_CAP = 3789,
        IDC_EDIT_PROV = 3790,
        IDC_CHECK_SESSO = 3791,
        IDC_COMBO_ISTAT = 3792,
        IDC_EDIT_ISTAT = 3793,
        IDC_COMBO_TELUFF = 3794,
        IDC_COMBO_FAX = 3795,
        IDC_COMBO_WEB = 3796,
        IDC_COMBO_TELCEL = 3797,
        IDC_COMBO_MAIL = 3798,
        IDC_EDIT_CODFISC = 3799,
        IDC_DATANASC = 3800,
        IDC_EDIT_COMNASC = 3801,
        IDC_EDIT_PARTIVA = 3802,
        IDC_STATIC_COMNASC = 3803,
        IDC_STATIC_DATANASC = 3804,
        IDC_EDIT_NAZIONE = 3923,
    };

    CFirstCont();

    ANAGRAFICHE::CContattiSet* m_pSet = nullptr;

    // The sheet's WM_SELVAL: 1 keeps the edits of the contact left, anything else loads contact
    // lParam into the shared record; 0 stops the navigation.
    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam) override;
    // A wizard's first page offers Next only.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    // Recomposes the fiscal code from what the page holds (a person's data complete).
    void UpdateCodFisc();
    // The name the dialling dialog shows.
    wxString CallName() const;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    wxTextCtrl* Edit(int id) const;
    // Labels and birth fields for a person or a company; nothing is emptied.
    void ShowPerson(bool person);
    void ShowPerSoc();
    void Call(int kind);
    // C4: the five lists from the contact's further values, the current values selected.
    void FillComboData();

    CEditSel* m_pComune = nullptr;
    CEditSel* m_pComNasc = nullptr;
    CEditSel* m_pCAP = nullptr;
    CCustDrawButton* m_pPerSoc = nullptr;
    CCustDrawButton* m_pSesso = nullptr;
    CDatePickerNone* m_pDataNasc = nullptr;
    CContactLists m_contacts;
    bool m_bComuneOnly = false;
    bool m_bComNascOnly = false;
};
