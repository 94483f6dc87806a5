// Page 3 "Righe" of the document sheet: the rows of the delivery note or invoice, each an
// article (or a generic description) with its unit, quantity and lot, and for an invoiceable
// document its price, discounts, VAT and total in the party's currency; the document's totals
// below. The causal decides at every activation which of three layouts the rows take: the
// standard one, the vehicle one of refuelling documents and the site one of work on account.
// Rows are read from and written to the view's session, inside the view's transaction.
#pragma once

#include "HeaderCtrlEx.h"
#include "docpages/DocPage.h"
#include "docpages/DocRowWrite.h"
#include "docpages/DocTotals.h"
#include "docpages/ThirdMovLayout.h"
#include "framework/BoundQuery.h"
#include "ui/ListCtrl.h"
#include "win/currency.h"

#include <wx/colour.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CComboBoxExExt;
class CSerialPort;
class wxCheckBox;
class wxChoice;
class wxImageList;
class wxStaticText;
class wxTextCtrl;
class wxToolBar;

// The rows list, whose store a reload fills straight and tells once at the end.
class CRowsList : public CListCtrl {
public:
    using CListCtrl::CListCtrl;
    using CListCtrl::RowsChanged;
};

class CThirdMov : public CDocPage {
public:
    enum {
        IDD = IDD_THIRDMOV,
        IDC_COMBOBOXEX_ARTICOLO = 3404,
        IDC_COMBOBOXEX_AUTO = 3406,
        IDC_COMBOBOXEX_CONTOLAV = 3409,
        IDC_LIST_ROWS = 3448,
        IDC_EDIT_CODART = 3449,
        IDC_EDIT_PREZZO = 3450,
        IDC_COMBO_UM = 3451,
        IDC_EDIT_QT = 3452,
        IDC_EDIT_SCONTO1 = 3453,
        IDC_EDIT_SCONTO2 = 3454,
        IDC_EDIT_SCONTO3 = 3455,
        IDC_COMBO_IVA = 3456,
        IDC_EDIT_PROVVIGIONE = 3457,
        IDC_EDIT_CODIVA = 3458,
        IDC_EDIT_IMPONIBILE = 3459,
        IDC_EDIT_IMPOSTA = 3460,
        IDC_EDIT_TOTALE = 3461,
        IDC_CHECK_VALSIS = 3462,
        IDC_STATIC_PREZZO = 3466,
        IDC_STATIC_SCONTO1 = 3467,
        IDC_STATIC_SCONTO2 = 3468,
        IDC_STATIC_SCONTO3 = 3469,
        IDC_STATIC_IVA = 3470,
        IDC_STATIC_PROVVIGIONE = 3471,
        IDC_STATIC_DESCRIZIONE = 3517,
        IDC_EDIT_DESCRIZIONE = 3518,
        IDC_STATIC_TOTALI = 3519,
        IDC_STATIC_IMPONIBILE = 3520,
        IDC_STATIC_IMPOSTA = 3521,
        IDC_STATIC_TOTALE = 3522,
        IDC_EDIT_CODAUTO = 3523,
        IDC_EDIT_CODCANT = 3524,
        IDC_EDIT_INFO = 3530,
        IDC_EDIT_CONTA = 3628,
        IDC_LINE_RIORDINO = 3629,
        IDC_EDIT_LOTTO = 3651,
        IDC_COMBO_CALCOLATO = 3849,
        IDC_EDIT_CALCOLATO = 3850,
        IDC_STATIC_LOTTO = 3889,
        ID_ADD_ROW = 1124,
        ID_DELETE_ROW = 1125,
        ID_SAVE_ROW = 1126,
        ID_IMPORT_ROW = 1127,
        ID_GROUP_ROW = 1128,
        ID_NEW_ART = 1129,
        ID_OPEN_ART = 1130,
        ID_FIND_ART = 1131,
        ID_NEW_AUTO = 1132,
        ID_OPEN_AUTO = 1133,
        ID_GEST_IVA = 1134,
        ID_REORD_MAG = 1135,
        ID_GEST_LOTTO = 1136,
        ID_ESPLOSIONE = 1137,
        ID_NEW_CANT = 1138,
        ID_OPEN_CANT = 1139,
        ID_FIND_CANT = 1140,
    };
    // The bar-code reader's poll.
    enum { TIMER_LETTORE = 1 };
    static constexpr int kReaderMs = 300;
    static constexpr const wchar_t* kDescrizioneGenerica = L"<Descrizione Generica>";

    CThirdMov();
    ~CThirdMov() override;

    // Set by the view: the filter period (the site picker filters by it).
    SYSTEMTIME m_stFine{}, m_stInizio{};

    BOOL OnSetActive() override;

    // One row of the document shown as item nItem: inserted when nItem is past the last item,
    // else updated (its number kept). A row that cannot be read leaves the list as it was.
    void FillRow(int nItem, long nIDRow);
    // The three totals under the list.
    void UpdateTotal();
    // The document's sums in the party's currency (or the system's with "Valuta di Sistema").
    void GetTotal(COleCurrency& imponibile, COleCurrency& imposta, COleCurrency& provvigione, COleCurrency& sconti,
                  wxString& simbolo);

    // Makes the article (a variant of it, with the unit) the edited row's article; article 0
    // is a generic description. With storedRow the caller writes a stored row's own price and
    // information box next, so the article's price and stock are not worked out for them.
    void SelectArt(long nIDArticolo, long nIDVariante, long nIDUM, bool storedRow = false);
    // The article's or the variant's price now, in the system currency.
    COleCurrency FindBestPrice(long nID, bool bVariante);
    // The currency symbol of a customer or supplier; id goes in as the party and comes back as
    // the currency (0 for none, and always with "Valuta di Sistema" ticked).
    wxString FindValuta(long& nID, bool bCliente);
    // Every unit of the company into the unit combo, the one given selected.
    void FillComboUM(long nIDUM);

    // Filled by the pickers of vehicles and sites.
    void FillCantieri(long nIDCantiere);
    void FillVerbali(long nIDVerbale);
    void FillContratti(long nIDContratto);
    void FillAutomezzi();
    // After the host made or changed vehicle `id` (0 or less: nothing): the list again with it
    // chosen, as if the user had picked it.
    void ShowAutomezzo(LRESULT id);
    // The edit area loaded from a row of the list.
    void RetrieveRow(int nItem);
    // Rows sorted by a column.
    void SortItems(int nColumn, BOOL bAscending);
    // Grouped and exploded rows.
    void GroupRows();
    void ExplodeRows();

    // What the causal decided at the last activation.
    bool IsFatturare() const { return m_bFatturare; }
    bool IsDatiBolla() const { return m_bDatiBolla; }
    bool IsAutomezzi() const { return m_bAutomezzi; }
    bool IsContoLav() const { return m_bContoLav; }
    bool IsDescGen() const { return m_bDescGen; }
    bool IsImmArt() const { return m_bImmArt; }
    bool IsLettore() const { return m_bLettore; }
    short TipoDest() const { return m_nTipoDest; }
    long TipoDa() const { return m_nTipoDa; }
    long TipoA() const { return m_nTipoA; }
    long TipoFatt() const { return m_nTipoFatt; }
    long IDCauMag() const { return m_lIDCauMag; }
    long ArticoloCorrente() const { return m_lIDArticolo; }
    long VarianteCorrente() const { return m_lIDVarArt; }
    bool IsListaArticoli() const { return m_bListaArticoli; }
    // The list's view modes: equal rows grouped, kits shown as their components.
    bool IsRaggruppate() const { return m_bRaggruppate; }
    bool IsEsplose() const { return m_bEsplose; }
    // How often the columns were built (a second activation with nothing changed builds none).
    int ColumnBuilds() const { return m_nColumnBuilds; }
    // The reader opened at set-up (and its poll started).
    bool HasReader() const;
    bool IsReaderPolling() const { return m_timer.IsRunning(); }
    // The accelerator command of Ctrl+key in the layout shown, 0 when absent.
    int KeyCommand(int key) const;
    CListCtrl* Rows() const { return m_lcRighe; }
    // The rows read again, once a refused save put back rows deleted here (nothing before the
    // page was first shown).
    void ShowRowsAgain();
    CComboBoxExExt* ArticleCombo() const { return m_cbArticolo; }
    wxChoice* VatCombo() const { return m_cbIva; }
    wxChoice* UnitCombo() const { return m_cbUM; }
    CHeaderCtrlEx& Header() { return m_hdrRighe; }
    wxToolBar* RowsToolBar() const { return m_hTbRighe; }
    // The colours a cell of the list is drawn with (the list's colour hook).
    bool CellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    wxString ToolTipText(int id) const override;

    // Handlers whose behaviour later steps give.
    void OnCbnSelendokComboIva(wxCommandEvent& event);
    void OnEnSetfocusEditQt(wxFocusEvent& event);
    void OnCbnSelendokComboboxexAuto(wxCommandEvent& event);


    // The edit area: a row added, rewritten or deleted at once on the page's session.
    void OnAddRow();
    void OnSaveRow();
    void OnDeleteRow();
    void OnLvnItemchangedListRows(CListItemChangeEvent& event);
    void OnNMDblclkListRows(wxListEvent& event);
    // Quantity, unit, price and VAT fields.
    void OnEnChangeEditQt();
    void OnEnSetfocusEditPrezzo(wxFocusEvent& event);
    void OnCbnSelendokComboUm();
    void OnEnChangeEditCodIva();
    void OnGestIva();
    void OnCbnSelendokComboCalcolato();
    // The VAT combo filled again, the code `keep` selected when it is still there.
    void ReloadIva(long keep);
    // Ways of choosing the article, and the lot code.
    void OnCbnDropdownComboboxexArticolo();
    void OnCbnSelendokComboboxexArticolo();
    void OnCbnEditchangeComboboxexArticolo();
    void OnEnChangeEditCodart();
    void OnNewArt();
    void OnOpenArt();
    void OnFindArt();
    void OnGestLotto();
    // Vehicle and site pickers.
    void OnNewAuto();
    void OnOpenAuto();
    void OnEnChangeEditCodauto();
    void OnCbnSelendokComboboxexContolav();
    void OnNewCant();
    void OnOpenCant();
    void OnFindCant();
    void OnEnChangeEditCodcant();
    // Places the selected row's quantity in the warehouse's locations (a row whose placement
    // fails is taken away); reached by its command, and by the row commands that add, save and
    // open a row.
    void OnReordMag();
    // Copies rows of earlier documents to the origin party into this document.
    void OnImportRow();

private:
    // One row as read: the columns of SottoBolle / SottoFatture with their presence.
    struct Row {
        wxString descrizione, numLotto;
        LONG idArticolo = 0, idAutoCant = 0, idIva = 0, idUM = 0, idVariante = 0;
        bool hasAutoCant = false, hasIva = false, hasUM = false, hasVariante = false;
        std::optional<COleCurrency> prezzo;
        std::optional<float> provvigione, sconto1, sconto2, sconto3;
        std::optional<double> qt;
    };
    // What a reload looks up once for all its rows (the rows are read in one transaction).
    struct Article {
        wxString descrizione;
        bool kit = false;
    };
    struct LookupCache {
        std::map<LONG, std::optional<Article>> articles;
        std::map<LONG, std::optional<wxString>> variants; // found: the description, maybe empty
        std::map<LONG, std::optional<double>> vat;
        std::map<LONG, wxString> vehicles;
        std::map<LONG, std::pair<wxString, wxString>> works;
        std::optional<docpages::PartyCurrency> currency;
        std::optional<std::optional<double>> rate; // the currency's exchange rate, once read
    };
    // The articles, variants and VAT codes a row read with its document's rows names.
    static void CacheLookups(const shvw::CBoundQuery& rows, LookupCache& cache);
    // What one activation reads once and passes along to the calls it makes: the parties'
    // currencies and their rates, the row the selection read. Gone when the activation ends,
    // so that the next one reads again what another workstation may have changed.
    struct ActivationReads {
        std::map<docpages::PartyKey, docpages::PartyCurrency> currencies;
        std::map<LONG, std::optional<double>> rates;
        std::optional<std::pair<LONG, Row>> first;      // the first row the last load of the rows read
        std::optional<std::pair<LONG, bool>> retrieved; // the row RetrieveRow read, and whether it could
    };
    class ActivationScope {
    public:
        explicit ActivationScope(CThirdMov& page)
            : m_page(page), m_previous(page.m_pActivation)
        {
            if (!m_previous)
                page.m_pActivation = &m_reads;
        }
        ~ActivationScope() { m_page.m_pActivation = m_previous; }
        ActivationScope(const ActivationScope&) = delete;
        ActivationScope& operator=(const ActivationScope&) = delete;

    private:
        CThirdMov& m_page;
        ActivationReads* m_previous;
        ActivationReads m_reads;
    };

    // A column of a read row, empty when null or unreadable.
    template <class V>
    static std::optional<V> Get(const shvw::CBoundQuery& query, DBORDINAL column)
    {
        V value{};
        if (query.GetValue(column, value) != DBSTATUS_S_OK)
            return std::nullopt;
        return value;
    }

    wxWindow* Ctrl(int id) const { return FindWindow(id); }
    wxTextCtrl* Edit(int id) const;
    wxStaticText* Label(int id) const;
    void Show(int id, bool show);
    void Enable(int id, bool enable);
    void SetText(int id, const wxString& text);
    // A control placed at a rectangle of dialog units.
    wxRect DlgRect(int x, int y, int w, int h) const;
    void PlaceToolBar(wxToolBar* toolbar, const wxRect& right, int buttons);
    // The row list across the page's width, the rows toolbar centred under it.
    void SpanRowsToPage();

    // Set-up.
    void OpenReader();
    void FillIva();
    void ReadUnits();
    void SetPageKeys();
    void ResetArticleCombo();

    // Activation.
    bool ReadCausal();
    void ReadCausalBolla(LONG idCausale);
    void ReadCausalFattura(LONG idCausale);
    void ApplyDefaults();
    void ApplyPartyDefaults(bool cliente, LONG idParty);
    void RebuildColumns();
    void SaveColumns();
    void LoadRows();
    void ShowPrices();
    void ClearPrices();
    void PlaceByLayout();
    void ShowDescriptionLine(bool article);
    void FinishActivation();
    int CurrentLayout() const;

    // Rows.
    static bool ReadRowColumns(const shvw::CBoundQuery& query, Row& row);
    // A read row's figures as the document's sums read them, the code's rate from the cache.
    docpages::FigureRow ReadFigureColumns(const shvw::CBoundQuery& query);
    // The totals under the list from these rows, or from the database's when null.
    void ShowTotals(const std::vector<docpages::FigureRow>* rows);
    docpages::RowSums SumShownRows(const std::vector<docpages::FigureRow>* rows, wxString& simbolo);
    bool ReadRow(LONG key, Row& row);
    void ShowRow(int nItem, LONG key, const Row& row);
    std::optional<Article> ReadArticle(LONG id);
    std::optional<wxString> ReadVariant(LONG id);
    wxString ArticleText(const Row& row, int& image);
    wxString WorkText(const Row& row, wxString& code);
    wxString VehicleText(LONG id);
    std::optional<double> VatRate(LONG idIva);
    docpages::PartyCurrency RowCurrency();
    std::optional<double> RowRate(LONG idCambio);
    // The currency of the party the kinds name (KindsCurrency's rule) and a currency's rate,
    // read once in an activation.
    docpages::PartyCurrency KindsPartyCurrency(bool lastWins);
    std::optional<double> CurrencyRate(LONG idCambio);
    bool Sistema() const;

    // Prices.
    void SelectArticle(long nIDArticolo, long nIDVariante, long nIDUM, bool storedRow = false);
    void SelectNoArticle();
    bool PickFirstAllowed();
    // Item 0 of the article combo rewritten (its text kept when text is null) with its pair.
    void SetArticleItem(const wxString* text, int image, long nIDArticolo, long nIDVariante);
    LONG ArticleCausal() const;

    // Profile.
    void SaveLayoutOnScreen();

    // The edit area's handlers bound at set-up.
    void BindEditArea();
    // The edit area read into a row; false when a message stopped it (nothing written). The
    // quantity is checked unless the row keeps its stored one.
    bool ReadEditArea(docpages::NewDocRow& row, bool adding, bool checkQt = true);
    // The text of the information box for a row: what it fulfils.
    wxString FulfilmentInfo(LONG idRow);
    // The stock text of the information box for the current article.
    wxString StockInfo();
    // The kind of the document's rows in the placements (1 delivery note, 0 invoice) and the links.
    LONG PlacementKind() const { return IsInvoice() ? 0 : 1; }
    LONG LinkKind() const { return IsInvoice() ? 2 : 1; }
    bool MovesWarehouse() const { return m_nTipoDa == 3 || m_nTipoA == 2; }
    // The article causal's allowed types and families (none read without a causal).
    bool ArticleAllowed(LONG tipo, bool hasTipo, LONG famiglia, bool hasFamiglia);
    void ReadArticleCausal();
    // Whether the article causal (when there is one) lets this article on a row.
    bool CausalTakes(LONG idArticolo);
    // The site picker filled again by what it lists, `select` chosen.
    void RefillWorks(long select);
    void SelectCantiere(long id);
    // Placement and import.
    void BindPlaceCommands();
    void LoadArticleList();
    // Code type-ahead in an edit: the first row (id, code) of `sql`, bound with the typed
    // pattern and the company, completes the edit quietly, the part beyond the typed text
    // selected. The row's id; 0 when nothing completes (or while deleting or quiet).
    LONG CompleteCode(int editId, const wchar_t* sql);

    void OnTimer(wxTimerEvent& event);
    // The code one read of the reader brought, as it is looked up and selected.
    void ReadBarCode(const wxString& code);

    // Sort, grouping and explosion of the list.
    void BindRowModes();
    docpages::RowLayout ShownLayout() const;
    void OnHdnItemclickListRows(CHeaderEvent& event);
    void ToggleMode(bool& mode, int command);
    void OnGroupRow();
    void OnEsplosione();
    void UnGroupRows();
    void UnExplodeRows();
    void ReloadRows(bool explode, bool tail);
    void ShowDocumentRows(bool explode);
    void ListTail();
    void EnableWritingCommands();
    bool PlacementOffered() const;
    // The kit row shown as its components from nItem on: how many, 0 when it is no kit.
    int ShowKitRow(int nItem, LONG key, const Row& row);
    void ShowComponent(int nItem, LONG key, const Row& row, LONG idArticolo, LONG idVariante, LONG idUM,
                       std::optional<double> qt, long count);
    wxString ComponentVehicleText(LONG id);

    void OnBnClickedCheckValsis(wxCommandEvent& event);

    // The record's key and whether it has one.
    LONG DocumentKey() const;

    CComboBoxExExt* m_cbArticolo = nullptr;
    CComboBoxExExt* m_cbAutomezzo = nullptr;
    CComboBoxExExt* m_cbCantiere = nullptr;
    wxChoice* m_cbIva = nullptr;
    wxChoice* m_cbUM = nullptr;
    wxChoice* m_cbCalcolato = nullptr;
    wxCheckBox* m_chkValSis = nullptr;
    CRowsList* m_lcRighe = nullptr;
    CHeaderCtrlEx m_hdrRighe;
    wxToolBar* m_hTbRighe = nullptr;
    wxToolBar* m_hTbArticolo = nullptr;
    wxToolBar* m_hTbAutomezzo = nullptr;
    wxToolBar* m_hTbIva = nullptr;
    wxToolBar* m_hTbRiordino = nullptr;
    wxToolBar* m_hTbLotto = nullptr;
    wxToolBar* m_hTbCantiere = nullptr;
    std::unique_ptr<wxImageList> m_ilLista, m_ilArticoli, m_ilAnagrafiche;
    wxColour m_crRigaDispari, m_crRigaPari, m_crTestoRiga;
    bool m_bNotify = true;
    bool m_bFatturare = false;
    bool m_bDatiBolla = false;
    bool m_bAutomezzi = false;
    bool m_bContoLav = false;
    bool m_bDescGen = true;
    bool m_bImmArt = false;
    bool m_bPrimaAttivazione = true;
    bool m_bRaggruppate = false;
    bool m_bEsplose = false;
    bool m_bListaArticoli = false;
    bool m_bLettore = false;
    short m_nTipoDest = -1;
    long m_nTipoDa = -1;
    long m_nTipoA = -1;
    long m_nTipoFatt = -1;
    long m_lIDArticolo = 0;
    long m_lIDVarArt = 0;
    long m_lIDCauMag = 0;
    std::map<long, wxString> m_mapUM;
    std::unique_ptr<CSerialPort> m_pSerial;
    wxTimer m_timer;
    // The layout whose columns are on screen (their widths and order go under its entries).
    std::optional<docpages::RowLayout> m_shown;
    int m_nColumnBuilds = 0;
    // Dialog units down to pixels: the toolkit's fields are taller than the units allow.
    double m_yScale = 1;
    LookupCache* m_pCache = nullptr;
    ActivationReads* m_pActivation = nullptr;
    // The stored rows of the last whole load as the totals take them, so that the totals shown
    // after it need no second read of the rows.
    std::vector<docpages::FigureRow> m_loadedFigures;
    // The article causal's lists as last read.
    std::vector<LONG> m_artTipi, m_artFamiglie;
};
