// The four person pages of the plant sheet - owner, occupant, appointed responsible person,
// administrator - are one family: fifteen fields bound to the person's block of plant columns
// (told apart by the suffixes Tit, Occ, TR, Amm), town and postcode completed from the
// municipalities, first name and surname from the names tables, fiscal code and VAT number
// checked by their check characters with an override. The three later pages have a box "this
// person is a different one"; while it is clear the page shows the previous person's data,
// greyed out, and stores it as this person's.
#pragma once

#include "plants/PlantSheetPage.h"

#include <array>
#include <cstddef>

class CComboText;
class CEditComune;
class wxCheckBox;
class wxKeyEvent;
class wxFocusEvent;
class wxTextCtrl;
class _CImpiantiSetAccessor;

// The person blocks of a plant record.
enum class PersonBlock { Tit, Occ, TR, Amm };

class CPersonPage : public CPlantSheetPage {
public:
    // The fifteen fields, in the order of the page's controls.
    enum Field {
        NOME,
        COGNOME,
        RAGSOC,
        TELEFONO,
        CELLULARE,
        TIPOIND,
        INDIRIZZO,
        NUMCIV,
        PIANO,
        INTERNO,
        COMUNE,
        CAP,
        PROVINCIA,
        CODFISC,
        PARTIVA,
        FIELD_COUNT
    };

    // What tells the four pages apart.
    struct Definition {
        int nIDTemplate;
        const char* caption;
        int nPage;
        int nHelpTopic;
        int nStripId;
        DWORD dwWizButtons;
        PersonBlock block;
        PersonBlock previous;     // whose data the page shows while its box is clear
        std::array<int, FIELD_COUNT> ids;
        std::array<const char*, 14> labels; // the address label names both address controls
        int nDiversoId;                      // 0: no box (owner)
        const char* diversoLabel;
        short _CImpiantiSetAccessor::*diversoValue; // the box's column
        DBSTATUS _CImpiantiSetAccessor::*diversoStatus;
        const char* balloonTitle;
        const char* fiscalQuestion;
        bool bFirmData;     // a ticked box shows the firm's own data (responsible page)
        bool bNamesFirst;   // the name check right after the names (owner page)
        bool bOwnCodesAccepted; // an edited plant's codes as stored pass unquestioned (owner page)
    };

    // The accepted codes: empty, or of a length the check characters accept. A fiscal code of
    // 16 characters ends with its check letter; one of 11 (a company's) and a VAT number end
    // with the VAT check digit of their first ten.
    static bool IsCodiceFiscaleValid(const wxString& text);
    static bool IsPartitaIvaValid(const wxString& text);

    static constexpr const char* kBalloonText =
        "Occorre inserire la ragione sociale se società, altrimenti il nome e cognome se persona!";
    static constexpr const char* kFiscalQuestion =
        "Codice fiscale non valido, se controllando il campo ritenete che questi sia giusto, potete scegliere "
        "'Si' per andare avanti ugualmente.";
    static constexpr const char* kVatQuestion =
        "Partita IVA non valida, se controllando il campo ritenete che questi sia giusto, potete scegliere 'Si' "
        "per andare avanti ugualmente.";

    const Definition& GetDefinition() const { return m_def; }

protected:
    explicit CPersonPage(const Definition& def);

    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitDialog() override;
    BOOL OnSetActive() override;

    // The warning balloon on the company field (the page's title, the text above).
    virtual void ShowBalloon(wxWindow* pField, const wxString& strTitle, const wxString& strText);

    void OnEnChangeNome(wxCommandEvent& event);
    void OnEnChangeCognome(wxCommandEvent& event);
    void OnBnClickedDiverso(wxCommandEvent& event);

private:
    wxWindow* Ctrl(Field f) const;
    void SetText(Field f, const wxString& text);
    bool HasBox() const { return m_def.nDiversoId != 0; }
    bool IsBoxTicked() const;
    void EnableFields(bool enable);
    // Shows the previous person's data from the record, greyed out.
    void ShowPrevious();
    // Shows this person's own data from the record (the firm's on the responsible page).
    void ShowOwn();
    void ShowFirmData();
    void CheckNames(CDataExchange* pDX);
    // The check of one code before it is stored; fails the exchange when the user keeps it out.
    void CheckCode(CDataExchange* pDX, Field f);
    void CompleteName(Field f, bool bNome);
    void OnNameKey(wxKeyEvent& event);
    void OnNameKillFocus(wxFocusEvent& event);

    const Definition& m_def;
    std::array<wxWindow*, FIELD_COUNT> m_ctrls{};
    CEditComune* m_pComune = nullptr;
    CEditComune* m_pCap = nullptr;
    CComboText* m_pTipoInd = nullptr;
    wxCheckBox* m_pDiverso = nullptr;
    bool m_bCompleteNames = true;  // off while the page writes the names itself
    bool m_bDeleteKeyDown = false; // Backspace or Delete held down in a name edit
    wxString m_strAccepted[2];     // the fiscal code and VAT number the user let through
    bool m_bLinked = false;
};
