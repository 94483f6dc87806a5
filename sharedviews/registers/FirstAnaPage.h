// The first page of the customer and supplier cards, one design for both records. Who the
// party is: code (with the duplicate question and the next free code proposed while typing),
// person or company, names, address and town, sex, birth data, the fiscal code composed from
// them or, typed by hand, filling them in, the VAT number completing its check digit, the
// contact boxes with their further values, and the principal activity; a supplier also says
// whether it is a carrier. As the card's first page it also moves the card from record to
// record when the sheet navigates.
#pragma once

#include "registers/CardPage.h"
#include "registers/ContactLists.h"

class CCustDrawButton;
class CDatePickerNone;
class CEditSel;
class wxComboBox;
class wxTextCtrl;

template <class TSet>
class CFirstAnaPage : public CCardPage {
public:
    // The page's controls.
    struct Ids {
        int perSoc, codice, ragSoc, nome, staticRagSoc, staticNome, indirizzo, comune, cap, prov, sesso, partIva,
            staticComNasc, comNasc, staticDataNasc, dataNasc, codFisc, nazione, telUff, fax, telCel, mail, web, istat,
            istatEdit;
    };
    // A check box bound to a yes/no column of the record (the supplier's carrier flag).
    struct Flag {
        int id = 0;
        const char* text = nullptr;
        short TSet::*column = nullptr; // none: the page has no such box
        DBSTATUS TSet::*status = nullptr;
    };
    // The values of one register's page.
    struct Def {
        Ids ids;
        LONG TSet::*key;           // the record's key column
        LONG TSet::*keyParam;      // and the parameter that selects it
        bool selValSetsCompany;    // navigation sets the company parameter too
        AnaRegister tipoAna;       // the register of its AnaData rows
        const char* codeLabel;     // the label beside the code, none without
        const char* indirizzoLabel;
        const char* personCaption; // the person/company button for a person
        const char* switchSurname; // the surname label the person/company switch writes
        const char* ragSocRequired;
        const char* nazioneRequired;
        const char* partIvaKey;    // the profile keys of the code checks
        const char* codFiscKey;
        const wchar_t* uniqueSql;  // the code's uniqueness: code, company and key bound
        const char* duplicateQuestion;
        // The code proposed for the typed text in the company.
        wxString (*propose)(db::CSession& session, long idDitta, const wxString& typed);
        Flag carrier;
    };

    CFirstAnaPage(int nIDTemplate, const wxString& caption, const Def& def);

    TSet* m_pSet = nullptr;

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
    // The surname label a person's page shows: the switch writes the page's own, the data
    // exchange "Co&gnome:".
    void ShowPerson(bool person, const char* surname);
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

    CEditSel* m_pComune = nullptr;
    CEditSel* m_pComNasc = nullptr;
    CEditSel* m_pCAP = nullptr;
    CCustDrawButton* m_pPerSoc = nullptr;
    CCustDrawButton* m_pSesso = nullptr;
    CDatePickerNone* m_pDataNasc = nullptr;
    CContactLists m_contacts;
    bool m_bComuneOnly = false;
    bool m_bComNascOnly = false;
    Def m_def;
};
