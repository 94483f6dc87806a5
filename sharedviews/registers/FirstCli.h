// "Dati Anagrafici e Contatti": the first page of the customer card. Who the customer is: code
// (with the duplicate question and the next free code proposed while typing), person or
// company, names, address and town, sex, birth data, the fiscal code composed from them or,
// typed by hand, filling them in, the VAT number completing its check digit, the contact
// boxes with their further values, and the principal activity. As the card's first page it
// also moves the card from record to record when the sheet navigates.
#pragma once

#include "data/ClientiSet.h"
#include "registers/CardPage.h"
#include "registers/ContactLists.h"

class CCustDrawButton;
class CDatePickerNone;
class CEditSel;
class wxComboBox;
class wxTextCtrl;

class CFirstCli : public CCardPage {
public:
    enum {
        IDD = 510,
        IDC_CHECK_PERSOC = 3029,
        IDC_EDIT_PROV = 3027,
        IDC_EDIT_CODICE = 3032,
        IDC_STATIC_RAGSOC = 3035,
        IDC_EDIT_INDIRIZZO = 3038,
        IDC_EDIT_CAP = 3041,
        IDC_EDIT_NOME = 3042,
        IDC_EDIT_RAGSOC = 3050,
        IDC_STATIC_NOME = 3052,
        IDC_EDIT_COMUNE = 3066,
        IDC_EDIT_COMNASC = 3072,
        IDC_CHECK_SESSO = 3080,
        IDC_STATIC_DATANASC = 3081,
        IDC_DATANASC = 3082,
        IDC_STATIC_COMNASC = 3084,
        IDC_EDIT_CODFISC = 3087,
        IDC_EDIT_PARTIVA = 3089,
        IDC_COMBO_ISTAT = 3147,
        IDC_EDIT_ISTAT = 3148,
        IDC_COMBO_TELUFF = 3814,
        IDC_COMBO_FAX = 3815,
        IDC_COMBO_TELCEL = 3816,
        IDC_COMBO_MAIL = 3817,
        IDC_COMBO_WEB = 3818,
        IDC_EDIT_NAZIONE = 3921,
    };

    CFirstCli();

    ANAGRAFICHE::CClientiSet* m_pSet = nullptr;

    // The sheet's WM_SELVAL: 1 keeps the edits of the record left, anything else loads record
    // lParam into the shared record; 0 stops the navigation.
    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam) override;
    // A wizard's first page offers Next only.
    BOOL OnSetActive() override;

    wxString ToolTipText(int id) const override;

    // Recomposes the fiscal code from what the page holds (a person's data complete).
    void UpdateCodFisc();
    // The name the dialling dialog shows.
    wxString CallName() const;

    // The year a two-digit birth year is read against (the current one unless a test sets it).
    int m_nCurrentYear = 0;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    wxTextCtrl* Edit(int id) const;
    // Labels and birth fields for a person or a company; then as the record stands.
    void ShowPerson(bool person);
    void ShowPerSoc();
    void Call(int kind);
    void ReloadContacts();
    void CheckCodeUnique(CDataExchange* pDX);

    void OnBnClickedCheckPersoc(wxCommandEvent& event);
    void OnBnClickedCheckSesso(wxCommandEvent& event);
    void OnDtnDatetimechangeDatetimepickerDatanasc();
    void OnEnChangeEditComnasc(wxCommandEvent& event);
    void OnEnChangeEditRagsoc(wxCommandEvent& event);
    void OnEnChangeEditCodFisc(wxCommandEvent& event);
    void OnEnChangeEditPartIva(wxCommandEvent& event);
    void OnEnChangeEditCodice(wxCommandEvent& event);
    void OnGestCom(wxCommandEvent& event);
    void OnGestComNasc(wxCommandEvent& event);
    void OnPhone(wxCommandEvent& event);
    void OnCell(wxCommandEvent& event);
    void OnMail(wxCommandEvent& event);
    void OnWeb(wxCommandEvent& event);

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
