// "Dati Anagrafici": the first page of the company sheet - name, address, fiscal data,
// contacts and main activity of a firm or a person; for a person also sex, birthplace and
// birth date, from which the fiscal code is computed.
#pragma once

#include "company/DittaPage.h"

class CCustDrawButton;
class CDatePickerNone;
class CEditSel;
class CHyperEdit;
class wxChoice;
class wxKeyEvent;
class wxTextCtrl;

class CFirstDitta : public CDittaPage {
public:
    enum {
        IDD = 530,
        IDC_CHECK_PERSOC = 3149,
        IDC_STATIC_RAGSOC = 3150,
        IDC_EDIT_RAGSOC = 3151,
        IDC_STATIC_NOME = 3152,
        IDC_EDIT_NOME = 3153,
        IDC_EDIT_INDIRIZZO = 3154,
        IDC_EDIT_COMUNE = 3155,
        IDC_EDIT_CAP = 3156,
        IDC_EDIT_PROV = 3157,
        IDC_CHECK_SESSO = 3158,
        IDC_EDIT_PARTIVA = 3159,
        IDC_STATIC_COMNASC = 3160,
        IDC_EDIT_COMNASC = 3161,
        IDC_STATIC_DATANASC = 3162,
        IDC_DATANASC = 3163,
        IDC_EDIT_CODFISC = 3164,
        IDC_EDIT_TELEFONO = 3165,
        IDC_EDIT_FAX = 3166,
        IDC_EDIT_CELLULARE = 3167,
        IDC_EDIT_EMAIL = 3168,
        IDC_EDIT_WEB = 3169,
        IDC_COMBO_ISTAT = 3170,
        IDC_EDIT_ISTAT = 3171,
    };

    CFirstDitta();

    // Recomputes the fiscal code of a person from what the page holds.
    void UpdateCodFisc();

    wxString ToolTipText(int id) const override;

    // The telephone (or mobile) number as it is dialled: its digits; the name of the call.
    wxString PhoneDigits(int idEdit) const;
    wxString CallName() const;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ShowPerson(bool person);

    void OnBnClickedCheckPersoc(wxCommandEvent& event);
    void OnBnClickedCheckSesso(wxCommandEvent& event);
    void OnEnChangeEditEmail(wxCommandEvent& event);
    void OnEnChangeEditWeb(wxCommandEvent& event);
    void OnEnChangeEditRagsoc(wxCommandEvent& event);
    void OnGestCom(wxCommandEvent& event);
    void OnGestComNasc(wxCommandEvent& event);
    void OnPhone(wxCommandEvent& event);
    void OnCell(wxCommandEvent& event);
    void Call(int idEdit);

    CEditSel* m_pComune = nullptr;
    CEditSel* m_pComNasc = nullptr;
    CEditSel* m_pCAP = nullptr;
    CHyperEdit* m_pEMail = nullptr;
    CHyperEdit* m_pWeb = nullptr;
    CCustDrawButton* m_pPersona = nullptr;
    CCustDrawButton* m_pSesso = nullptr;
    CDatePickerNone* m_pDataNasc = nullptr;
    bool m_bComuneOnly = false;
    bool m_bComNascOnly = false;
};
