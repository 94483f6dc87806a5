// "Dati Anagrafici": the first page of the employee card. Who the employee is: code (the next
// free code proposed while typing), number, names, contract, job title and level, residence with
// the town completed as typed, telephones to dial and e-mail address, sex, birthplace and birth
// date with the fiscal code composed from them, and the dates of hiring and leaving. The page
// edits the record the employees view owns; the view stores it.
#pragma once

#include "data/DipendentiSet.h"
#include "registers/CardPage.h"

class CCustDrawButton;
class CDatePickerNone;
class CEditSel;
class CHyperEdit;
class wxTextCtrl;

class CFirstDip : public CCardPage {
public:
    enum {
        IDD = 542,
        IDC_EDIT_CODICE = 3256,
        IDC_EDIT_MATRICOLA = 3257,
        IDC_EDIT_COGNOME = 3258,
        IDC_EDIT_NOME = 3259,
        IDC_EDIT_CONTRATTO = 3260,
        IDC_EDIT_QUALIFICA = 3261,
        IDC_EDIT_LIVELLO = 3262,
        IDC_EDIT_INDIRIZZO = 3263,
        IDC_EDIT_COMUNE = 3264,
        IDC_EDIT_CAP = 3265,
        IDC_EDIT_PROV = 3266,
        IDC_CHECK_SESSO = 3267,
        IDC_DATETIMEPICKER_DATANASC = 3268,
        IDC_EDIT_COMNASC = 3269,
        IDC_EDIT_CODFISC = 3270,
        IDC_EDIT_TELEFONO = 3271,
        IDC_EDIT_CELLULARE = 3272,
        IDC_EDIT_MAIL = 3273,
        IDC_DATETIMEPICKER_DATAASS = 3274,
        IDC_DATETIMEPICKER_DATALIC = 3275,
    };

    CFirstDip();

    ANAGRAFICHE::CDipendentiSet* m_pSet = nullptr;

    // A wizard's first page offers Next only.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    // Composes the fiscal code from the names, the birth date, the birthplace and the sex, when
    // the code field is empty or holds a whole code.
    void UpdateCodFisc();

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    wxTextCtrl* Edit(int id) const;
    void ShowSesso();
    void Call(int editId);

    CEditSel* m_pComune = nullptr;
    CEditSel* m_pCAP = nullptr;
    CEditSel* m_pComNasc = nullptr;
    CCustDrawButton* m_pSesso = nullptr;
    CDatePickerNone* m_pDataNasc = nullptr;
    CHyperEdit* m_pMail = nullptr;
    bool m_bComuneOnly = false;
    bool m_bComNascOnly = false;
};
