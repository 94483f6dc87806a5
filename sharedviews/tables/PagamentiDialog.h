// "Gestione Pagamenti": the payment terms of one company. Besides the table dialogs' list and
// commands it keeps a term consistent: it proposes the number of instalments from the duration,
// refuses instalments that do not fill the duration and the same month excluded twice, and
// proposes the next code of a typed beginning. The customer and supplier cards and the document
// header open it and read back the term current when it closed, however it closed.
#pragma once

#include "tables/TableDialog.h"

class wxCheckBox;
class wxChoice;
class wxSpinButton;
class wxTextCtrl;
namespace TABELLE {
class CPagamentiSet;
}

class CPagamentiDialog : public CTableDialog {
public:
    enum {
        IDD = 547,
        IDC_LIST_PAGAMENTI = 3318,
        IDC_CODICE = 3319,
        IDC_DESCRIZIONE = 3320,
        IDC_DURATA = 3321,
        IDC_RATE = 3322,
        IDC_AGGSCAD = 3323,
        IDC_RIBA = 3324,
        IDC_FIRSTPAG = 3325,
        IDC_AIUTO = 3637,
        IDC_SPIN_DURATA = 3638,
        IDC_SPIN_RATE = 3639,
        IDC_SPIN_FIRSTPAG = 3640,
        IDC_ESCMESE1 = 3641,
        IDC_TIPODURATA = 3642,
        IDC_TIPOFIRSTPAG = 3644,
        IDC_TIPORATE = 3646,
        IDC_ESCMESE2 = 3648,
        IDC_ESCMESE3 = 3650,
        IDC_GIORNOPAG = 3652,
    };
    // The units of a duration and the spacing of the instalments.
    enum DURATA_KIND { DURATA_GIORNI = 0, DURATA_MESI = 1, DURATA_ANNI = 2 };
    enum RATE_KIND { RATE_QUINDICINALI = 0, RATE_MENSILI, RATE_BIMESTRALI, RATE_TRIMESTRALI, RATE_SEMESTRALI, RATE_ANNUALI };

    explicit CPagamentiDialog(wxWindow* parent = nullptr);

    // Set by the caller before the dialog runs (with m_session); afterwards m_nIDPagamento holds
    // the term current at closing, whether OK or "Annulla" closed it.
    LONG m_nIDPagamento = 0;
    LONG m_nIDDitta = 0;

    // The days of one unit of a duration and of one instalment of a kind (1 for another value).
    static int DurataDays(int kind);
    static int RateDays(int kind);
    // The number of instalments of a kind that fill a duration in days; 0 for another kind.
    static short GetNumRate(long days, short kind);
    // The list texts of a duration and of a number of instalments ("2 Mesi", "3 Mensili").
    static wxString DurataText(int durata, bool hasKind, int kind);
    static wxString RateText(int rate, bool hasKind, int kind);
    // The days a "Durata" (column 2) or "Numero Rate" (column 3) cell stands for.
    static long CellDays(const wxString& text, int column);
    // The LIKE pattern of a typed code beginning: '%', '_' and '\' taken as they are, '*' the
    // wildcard, anything after it.
    static wxString CodePattern(const wxString& typed);

    // The reloaded fields of the current term.
    void RetriveData();

protected:
    void FillData();
    // Sorts the rows by the days of a column (1 ascending, 0 descending) and keeps the current
    // term selected.
    void SortItems(int column, int ascending);

private:
    void CreateControls();
    wxTextCtrl* AddNumber(wxWindow* parent, wxSizer* row, int id, int spinId);
    wxChoice* AddChoice(wxSizer* row, int id, const std::vector<wxString>& entries);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnTool(int id) override;
    void OnRefresh() override;
    void OnHelp(wxCommandEvent& event) override;
    void ClearFields();
    // The controls into the record (without IDDitta); false, with the message and the focus
    // moved, when a check refuses them.
    bool ReadFields(TABELLE::CPagamentiSet& set);
    void WriteRow(int row, const TABELLE::CPagamentiSet& set);
    void OnAddPag();
    void OnSavePag();
    void OnDelPag();
    void OnDeletesRefused() override;
    db::DraftSetup DraftSetup() const override;
    void OnLanded() override;
    ChosenRow Chosen() const override { return {L"Pagamenti", L"IDPagamento", m_nIDPagamento}; }
    void OnEnChangeEditDurata();
    void OnEnChangeEditCodice();
    void OnHdnItemclickListPagamenti(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* m_pCodice = nullptr;
    wxTextCtrl* m_pDescrizione = nullptr;
    wxTextCtrl* m_pDurata = nullptr;
    wxTextCtrl* m_pRate = nullptr;
    wxTextCtrl* m_pFirstPag = nullptr;
    wxChoice* m_pTipoDurata = nullptr;
    wxChoice* m_pGiornoPag = nullptr;
    wxChoice* m_pTipoRate = nullptr;
    wxChoice* m_pTipoFirstPag = nullptr;
    wxChoice* m_pEscMese[3] = {};
    wxCheckBox* m_pAggScad = nullptr;
    wxCheckBox* m_pRiba = nullptr;
    // Backspace or Delete down in the code field: the proposal waits while the user erases.
    bool m_bErasing = false;
};
