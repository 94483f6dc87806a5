// Page 2 "Intestazione" of the document sheet: the document's number, date and description,
// the party the goods come from and the one they go to (their kinds follow the causal at
// every activation), the agent, the payment terms, the final discount and the list of orders
// or delivery notes the document fulfils. A new document is numbered per company, series of
// its causal and year; the number is checked on leaving the page and confirmed under the
// series' lock when the document is saved.
#pragma once

#include "HeaderCtrlEx.h"
#include "docpages/DocCausals.h"
#include "docpages/DocPage.h"
#include "docpages/Fulfilment.h"
#include "win/oledate.h"

#include <wx/colour.h>
#include <wx/imaglist.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CComboBoxExExt;
class CListCtrl;
class wxChoice;
class wxContextMenuEvent;
class wxListEvent;
class wxMenu;
class wxSysColourChangedEvent;
class wxStaticText;
class wxTextCtrl;

class CSecondMov : public CDocPage {
public:
    enum {
        IDD = IDD_SECONDMOV,
        IDC_EDIT_NUMERO = 3394,
        IDC_DATA = 3395,
        IDC_EDIT_DESCRIZIONE = 3396,
        IDC_EDIT_SCFINALE = 3398,
        IDC_COMBOBOXEX_DA = 3399,
        IDC_EDIT_CODPAG = 3400,
        IDC_EDIT_CODDA = 3401,
        IDC_EDIT_CODA = 3402,
        IDC_EDIT_CODAG = 3403,
        IDC_EDIT_RIFFATT = 3407,
        IDC_STATIC_DA = 3435,
        IDC_STATIC_A = 3437,
        IDC_COMBOBOXEX_A = 3439,
        IDC_STATIC_PAG = 3440,
        IDC_COMBO_PAG = 3441,
        IDC_STATIC_AG = 3442,
        IDC_COMBO_AG = 3443,
        IDC_STATIC_SCFINALE = 3444,
        IDC_STATIC_SCNOTE = 3445,
        IDC_STATIC_EVASIONE = 3446,
        IDC_STATIC_RIFFATT = 3447,
        IDC_LIST_ORDINI = 3528,
        IDC_STATIC_FATTURA = 3613,
        ID_NEW_DA = 1124,
        ID_OPEN_DA = 1125,
        ID_FIND_DA = 1126,
        ID_NEW_A = 1127,
        ID_OPEN_A = 1128,
        ID_FIND_A = 1129,
        ID_GEST_PAG = 1130,
        ID_NEW_AGENTE = 1131,
        ID_OPEN_AGENTE = 1132,
        ID_FIND_AGENTE = 1133,
        ID_EVAD_ORD = 1134,
        // Menu 605, the fulfilment list's context menu. The toolkit keeps menu ids below 32767:
        // these stand for 35034 to 35038.
        IDR_MENU_EVASIONE = 605,
        ID_EVAS_OPEN = 25034,
        ID_EVAS_SELECT = 25035,
        ID_EVAS_SELECTALL = 25036,
        ID_EVAS_DESELECT = 25037,
        ID_EVAS_DESELECTALL = 25038,
    };
    // The party kinds of the origin (MOV_DA_KIND) and of the destination (MOV_A_KIND).
    enum MOV_DA_KIND { DA_NESSUNO = 0, DA_CLIENTE = 1, DA_FORNITORE = 2, DA_MAGAZZINO = 3, DA_AUTOMEZZO = 4, DA_CANTIERE = 5 };
    enum MOV_A_KIND { A_CLIENTE = 0, A_FORNITORE = 1, A_MAGAZZINO = 2, A_AUTOMEZZO = 3, A_CANTIERE = 4 };
    // The images of the party combos.
    enum { IMG_MAGAZZINO = 0, IMG_REPARTO_PADRE = 1, IMG_REPARTO = 2, IMG_FORNITORE = 3, IMG_CLIENTE = 4,
           IMG_AUTOMEZZO = 5, IMG_CANTIERE = 6 };
    static constexpr const wchar_t* kRicercaNegativa = L"La ricerca ha dato esito negativo!";

    CSecondMov();
    ~CSecondMov() override;

    // Set by the view: the filter period, the long the invoices view hands in (kept, never
    // read), and the new-document flag (false for an existing document).
    SYSTEMTIME m_stInizio{}, m_stFine{};
    long m_lAux = 0;
    bool m_bNuovo = true;

    BOOL OnSetActive() override;

    // Parties (the origin combo when bDa, else the destination one): fill with every party of
    // the kind and select the one given, item 0 when it is not there.
    void FillComboCli(bool bDa, LONG id);
    void FillComboForn(bool bDa, LONG id);
    void FillComboAuto(bool bDa, LONG id);
    void FillComboCant(bool bDa, LONG id);
    void FillComboMag(bool bDa, LONG idMagazzino, LONG idReparto);
    // Applies the chosen item of a side: its code, and a customer's or supplier's terms.
    void SelectCli(int item, bool bDa);
    void SelectForn(int item, bool bDa);
    void SelectMag(int item, bool bDa);
    void SelectAuto(int item, bool bDa);
    void SelectCant(int item, bool bDa);
    // The consignee address and the bank from the parties.
    void UpdateDaA();
    // A site by code, by progressive number or by description; 0 when none.
    LONG FindCantiere(const wxString& text);
    // The invoicing fields enabled (argument above 0) or disabled and emptied.
    void UpdateEnabled(int enable);
    // The fulfilment list of the party: its open orders, or for an invoice from delivery notes
    // (FillBolle) its delivery notes still to be invoiced.
    void FillOrdini(LONG id, bool cliente);
    void FillBolle(LONG id, bool cliente);
    // Fulfils the entry when it is not checked, undoes its fulfilment when it is; the check mark
    // changes only on a failure (back to what it was).
    void CheckUnCheckEvas(int item);
    void SortItems(int column, bool ascending);
    // Opens the fulfilment dialog on the first selected entry.
    void OnEvadOrd();
    // The list's context menu as the selection enables it; null for an empty list.
    std::unique_ptr<wxMenu> CreateEvasMenu() const;
    CListCtrl* FulfilmentList() const { return m_lcEvasione; }
    // The list read again, once shown: a refused landing put back rows an untick or a change of
    // party had removed (the party it replaced chosen again).
    void ShowFulfilmentAgain();
    // The colours of a cell of the list, as its colour hook gives them.
    bool FulfilmentCellColours(int item, int subItem, wxColour& text, wxColour& back) const;

    // The kinds decided at the last activation.
    int TipoDa() const { return m_nTipoDa; }
    int TipoA() const { return m_nTipoA; }
    int TipoFatt() const { return m_nTipoFatt; }
    bool IsAutomezzi() const { return m_bAutomezzi; }
    // The accelerator command of Ctrl+key, 0 when absent.
    int KeyCommand(int key) const;
    // The number the page proposed for a new document (empty when it proposed none).
    const wxString& NumeroProposto() const { return m_strNumeroProposto; }
    // The user typed the number shown (it is then never replaced by the next free one).
    bool IsNumberTyped() const;
    // The number a sheet's store confirmed, shown as the record now carries it: cleaned of what
    // was typed around it, or the next free one that replaced a proposal another workstation
    // took meanwhile (then the page's proposal).
    void ShowConfirmedNumber(const wxString& numero, bool replaced);
    // The number selected for retyping, once the sheet shows this page again.
    void FocusNumber();

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam) override;
    wxString ToolTipText(int id) const override;

private:
    wxTextCtrl* Edit(int id) const;
    wxStaticText* Label(int id) const;
    CComboBoxExExt* Combo(bool bDa) const { return bDa ? m_cbDa : m_cbA; }
    int Kind(bool bDa) const { return bDa ? m_nTipoDa : m_nTipoA; }
    // The side's kind in origin coding (1 customer … 5 site), 0 for none.
    int PartyOf(bool bDa) const { return bDa ? m_nTipoDa : (m_nTipoA >= 0 ? m_nTipoA + 1 : -1); }
    // The first long of an item, 0 for none.
    LONG PartyAt(bool bDa, int item) const;
    void SetCode(int id, const wxString& code, long selectFrom = -1);
    // Fills a side by its kind, wanting the record's ids.
    void FillSide(bool bDa);
    void FillParties(bool bDa, LONG id, const wchar_t* sql, int image, bool withNome);
    void InsertComboMagChildren(CComboBoxExExt* combo, int& count, int& selected, LONG idParent, LONG idMagazzino,
                                LONG idReparto, int depth);
    // Selects the item of a party id (and department), applying it; false when none.
    bool SelectParty(bool bDa, LONG id);
    void ApplySelection(bool bDa);
    void AfterFill(bool bDa, bool found);
    void OnSelendok(bool bDa);
    // The rows fulfilment made for the previous party removed, as the rows page deletes rows;
    // false when refused or failed (told), nothing removed.
    bool RemoveFulfilmentRows(bool bDa);
    // The side's combo back on the item it last applied: a refused change of party is not made.
    void RestoreAppliedParty(bool bDa);
    // The party a change replaced chosen again, in the combo and the record, once a refused
    // landing put back the rows that change removed.
    void RestoreReplacedParty();
    void DiscardRows();
    void OnCodeChange(bool bDa);
    void OnNewParty(bool bDa);
    void OnOpenParty(bool bDa);
    void OnFindParty(bool bDa);
    // Reads the party code of a table by id into the side's code field.
    void ShowPartyCode(bool bDa, const wchar_t* sql, LONG id);
    void ApplyDefaults(const wchar_t* sql, LONG id, bool agente);
    void ShowSideLabels();
    void DisableSide(bool bDa);

    // The fulfilment list.
    docpages::FulfilDoc FulfilmentDoc() const;
    void FillEntries(LONG id, bool cliente);
    void BindFulfilment();
    void InitFulfilmentList();
    // The fulfilment list's column widths into the profile, where the next opening reads them.
    void SaveFulfilmentWidths();
    bool FulfilItem(int item);
    bool UndoItem(int item);
    // Runs a removal of the document's rows as the rows page deletes rows: a wait may be retried,
    // a refusal (S_FALSE) is told with the rows page's message, a failure shown. True when done.
    bool RemoveRows(const docpages::FulfilDoc& doc, const std::function<HRESULT()>& remove);
    void SetCheckQuietly(int item, bool check);
    void OnListItemChecked(wxListEvent& event);
    void OnListItemUnchecked(wxListEvent& event);
    void OnNMDblclkListOrdini(wxListEvent& event);
    void OnNMRclickListOrdini(wxContextMenuEvent& event);
    void OnHdnItemclickListOrdini(CHeaderEvent& event);
    void OnSysColorChange(wxSysColourChangedEvent& event);
    void ComputeRowColours();
    void OnEvasSelect(bool all);
    void OnEvasDeselect(bool all);

    // Agent and payment terms.
    void FillAgenti(LONG idWanted, bool refill);
    void FillPagamenti(LONG idWanted);
    void RefillTerms();
    LONG ChoiceData(const wxChoice* choice) const;
    bool SelectChoiceData(wxChoice* choice, LONG id);
    void ShowChoiceCode(bool agente);
    void OnCbnSelendokComboAg(wxCommandEvent& event);
    void OnCbnSelendokComboPag(wxCommandEvent& event);
    void OnTermCode(bool agente);
    void OnGestPag(wxCommandEvent& event);
    void OnNewAgente(wxCommandEvent& event);
    void OnOpenAgente(wxCommandEvent& event);
    void OnFindAgente(wxCommandEvent& event);
    void AfterAgentCard(LRESULT answer);
    void SetAgentTools();

    // Toolbars and keys by the kinds.
    void SetPartyTools();
    void SetKeysByKind();

    // Activation steps and the number.
    void ReadKinds();
    void WriteCausalDescription(bool first);
    void ProposeNumber();
    void SetFulfilmentList();
    void CheckParties(CDataExchange* pDX, const MOVIMENTI::DocumentColumns& r);
    // Leaving the page: the number refused when there is none or another document of its year
    // and series has it; a number that passes goes cleaned (CleanDocNumber) into the record
    // and the field.
    void CheckNumber(CDataExchange* pDX, MOVIMENTI::DocumentColumns& r);
    // The number into the record and, quietly, into the field; `typed` false marks the field
    // as not typed by the user.
    void WriteNumber(MOVIMENTI::DocumentColumns& r, const wxString& numero, bool typed);
    void CompleteBank(MOVIMENTI::DocumentColumns& r);
    COleDateTime PeriodStart() const;
    COleDateTime PeriodEnd() const;

    CComboBoxExExt* m_cbDa = nullptr;
    CComboBoxExExt* m_cbA = nullptr;
    wxChoice* m_cbPagamento = nullptr;
    wxChoice* m_cbAgente = nullptr;
    CListCtrl* m_lcEvasione = nullptr;
    CHeaderCtrlEx m_hdrEvasione;
    wxColour m_crRigaPari, m_crRigaDispari, m_crTestoRiga;
    wxImageList m_ilAnagrafiche;
    int m_nTipoDa = -1;
    int m_nTipoA = -1;
    int m_nTipoFatt = -1;
    bool m_bNotify = true;
    // The item each side's combo last applied (origin, destination), -1 for none.
    int m_nAppliedDa = -1;
    int m_nAppliedA = -1;
    // The party a change of party replaced when it removed rows, until a landing either stores
    // that removal or, refusing it, puts the rows back: then the party comes back too.
    struct ReplacedParty {
        bool bDa = true;
        int item = -1;
        std::vector<LONG> rows;
    };
    std::optional<ReplacedParty> m_replacedParty;
    bool m_bAutomezzi = false;
    bool m_bIntestazioneCambiata = false;
    bool m_bContoLav = false;
    bool m_bApplicaDefault = false;
    wxString m_strNumeroProposto;
};
