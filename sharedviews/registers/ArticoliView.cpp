/*
 * Shows the articles as a list over their stock summary rows in Giacenze, fills the side lists of
 * the selected article, and opens, creates and deletes articles in Articoli. Because the list
 * reads one table and the card writes another, a stored article is followed by WriteSummary, which
 * copies its texts, units and variant flag into the summary row. Opening and creating are given to
 * the base class as a CardSteps of callbacks, which share the record being edited and the columns
 * noted when it was read. RunSheet shows that record in three pages, as a card or as a wizard.
 * While the card runs, OnGetItemData notes the articles it passes through, so that their summaries
 * can be rewritten after saving.
 */
#include "registers/ArticoliView.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "articles/FirstArt.h"
#include "articles/SecondArt.h"
#include "articles/ThirdArt.h"
#include "data/ArticoliList.h"
#include "data/ArticoliSet.h"
#include "data/FamArtSet.h"
#include "data/Giacenza.h"
#include "data/UnMisSet.h"
#include "data/VarArtSet.h"
#include "framework/BoundQuery.h"
#include "articles/ArticleRules.h"
#include "registers/CardDraft.h"
#include "registers/CardChoices.h"
#include "registers/CardReads.h"
#include "registers/CardSnapshot.h"

#include "utl/Filter.h"
#include "utl/Format.h"
#include "win/currency.h"
#include "db/WorkKeeping.h"


#include <algorithm>
#include <cwchar>
#include <set>

wxIMPLEMENT_DYNAMIC_CLASS(CArticoliView, CRegisterListView);

namespace {

using registers::IntParam;
using registers::RunBound;
using registers::ColumnText;

constexpr int kArticlesHelpVideo = 3;
constexpr int kArticlesPrintEntity = 3;
// ReadArticleRow picks one of these four images from two questions: is the article a kit, and does
// it have variants.
constexpr int kImageArticle = 4;
constexpr int kImageKit = 5;
constexpr int kImageArticleVariants = 8;
constexpr int kImageKitVariants = 9;
// These indexes count from 0 in the column order of ListDefinition: five text columns come first,
// so Carico1 is 5, and the six quantities put ValCarico at 11. A column added or moved there must
// be followed here, or quantities and amounts are formatted as one another.
constexpr int kFirstQuantity = 5;  // Carico1: the quantities run to index 10
constexpr int kFirstAmount = 11;   // ValCarico: the amounts run to index 13

// Zero takes a fixed text and does not go through FormatNumber, so an empty stock reads the same
// in the rows of the list whatever the number format does with 0.
wxString Quantity(double value)
{
    return value == 0 ? wxString("0,00") : FormatNumber(value, 0);
}

wxString Amount(const COleCurrency& value)
{
    return FormatCurrency(value, wxString());
}

// A page row of the summary: the texts, "<unit> <quantity>" where the unit of that side and
// the quantity are known, the amounts, and the image of the article's kind.
void ReadArticleRow(db::Statement& st, int columns, registers::Row& row)
{
    // The cells start at statement column 1, and the three extra columns of ListDefinition follow
    // the last of them in the order they are named there: with 14 list columns UM1 is 15, UM2 is
    // 16 and HasVar is 17.
    const int um1 = columns + 1, um2 = columns + 2, hasVar = columns + 3;
    for (int i = 0; i < columns; ++i) {
        const int col = i + 1;
        wxString& cell = row.text[static_cast<size_t>(i)];
        // Cleared before the null test, so that a null column leaves an empty cell and not what
        // the row held before.
        cell.clear();
        if (st.IsNull(col))
            continue;
        if (i < kFirstQuantity) {
            cell = ColumnText(st, col);
        } else if (i < kFirstAmount) {
            // Quantities alternate between the first and the second unit: index 5 (Carico1) has
            // offset 0 and takes UM1, index 10 (Giacenza2) has offset 5 and takes UM2. When that
            // unit is null the cell stays empty, even if the quantity is known.
            const int unit = (i - kFirstQuantity) % 2 == 0 ? um1 : um2;
            if (!st.IsNull(unit))
                cell = ColumnText(st, unit) + " " + Quantity(st.GetDouble(col));
        } else {
            cell = Amount(COleCurrency::FromScaled(st.GetCurrency(col)));
        }
    }
    const bool variants = !st.IsNull(hasVar) && st.GetInt(hasVar) != 0;
    // Column 5 is Tipo, which holds the text that TypeName gave when WriteSummary stored the row.
    // The word compared here and the one in TypeName must stay equal, or kits lose their images.
    const bool kit = !st.IsNull(5) && ColumnText(st, 5) == "Kit";
    row.image = kit ? (variants ? kImageKitVariants : kImageKit) : (variants ? kImageArticleVariants : kImageArticle);
}

// Fills one bound text column: value, length and status together. The capacity does not count the
// terminator, so target needs room for capacity + 1 characters; a longer text is cut. The length
// is in bytes without the terminator, and an empty text is stored as null.
void SetText(wchar_t* target, size_t capacity, DBLENGTH& length, DBSTATUS& status, const wxString& text)
{
    const std::wstring w = text.ToStdWstring().substr(0, capacity);
    std::wmemcpy(target, w.c_str(), w.size() + 1);
    length = static_cast<DBLENGTH>(w.size() * sizeof(wchar_t));
    status = text.empty() ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
}

// Takes the capacity from the array itself and keeps one place for the terminator: a wchar_t[51]
// receives at most 50 characters.
template <size_t N>
void SetText(wchar_t (&target)[N], DBLENGTH& length, DBSTATUS& status, const wxString& text)
{
    SetText(target, N - 1, length, status, text);
}

// The symbol of a unit, empty when it is not found.
wxString UnitSymbol(const db::CSession& session, long idUM, bool& found)
{
    // An empty result has two meanings, which found tells apart: a unit that exists with a null
    // symbol sets found, and WriteSummary then clears the stored symbol; a unit that cannot be
    // read leaves it alone.
    TABELLE::CUnMisSet unit;
    unit.m_IDUMParam = idUM;
    found = unit.OpenRowset(session) == S_OK && unit.MoveFirst() == S_OK;
    return found && unit.m_SiglaStatus == DBSTATUS_S_OK ? wxString(unit.m_Sigla) : wxString();
}

} // namespace

// Built at the first call and shared by the views after it. The constructor passes it to the base
// class before this class's own members exist, so it must not come to depend on any of them.
const registers::ListDef& CArticoliView::ListDefinition()
{
    static const registers::ListDef def{
        .from = "Giacenze",
        .key = "Giacenze.IDArticolo",
        .company = "Giacenze.IDDitta",
        .columns = {{"Giacenze.Codice", FILTER_TEXT},
                    {"Giacenze.Descrizione", FILTER_TEXT},
                    {"Giacenze.FamArt", FILTER_TEXT},
                    {"Giacenze.Stato", FILTER_TEXT},
                    {"Giacenze.Tipo", FILTER_TEXT},
                    {"Giacenze.Carico1", FILTER_REAL},
                    {"Giacenze.Carico2", FILTER_REAL},
                    {"Giacenze.Scarico1", FILTER_REAL},
                    {"Giacenze.Scarico2", FILTER_REAL},
                    {"Giacenze.Giacenza1", FILTER_REAL},
                    {"Giacenze.Giacenza2", FILTER_REAL},
                    {"Giacenze.ValCarico", FILTER_CURRENCY},
                    {"Giacenze.ValScarico", FILTER_CURRENCY},
                    {"Giacenze.ValGiacenza", FILTER_CURRENCY}},
        .viewKind = VIEW_KIND_ARTICOLI,
        .profileValue = "LastArt",
        .title = "Articoli",
        .mapKind = 0, // the province map does not count articles
        .helpVideo = kArticlesHelpVideo,
        .emptyText = "",
        .extraColumns = ", Giacenze.UM1, Giacenze.UM2, Giacenze.HasVar",
        .readRow = &ReadArticleRow,
        .printEntity = kArticlesPrintEntity,
        .countAfterPrinting = true,
    };
    return def;
}

CArticoliView::CArticoliView() : CRegisterListView(ListDefinition())
{
    BindListMessage(WM_RECORDOPEN, &CArticoliView::OnOpen);
    BindListMessage(WM_RECORDNEW, &CArticoliView::OnNew);
    BindListMessage(WM_RECORDDELETE, &CArticoliView::OnDel);
    BindListMessage(WM_LISTDBLCLK, &CArticoliView::OnListDblClk);
}

// A number outside the three states gives an empty text. WriteSummary relies on this: it passes -1
// for a null state, and SetText then stores null.
wxString CArticoliView::StateName(int stato)
{
    static const char* const names[] = {"Solido", "Liquido", "Gassoso"};
    return stato >= 0 && stato < 3 ? wxString(names[stato]) : wxString();
}

// The position in the array is the number stored in the article, so 5 is "Kit" and 6 or -1 gives
// an empty text. New types go at the end: reordering would rename the types of stored articles.
wxString CArticoliView::TypeName(int tipo)
{
    static const char* const names[] = {"Standard",        "Ricambi Automezzi", "Attrezzature per Operai",
                                        "Carburanti",      "Olii Automezzi",    "Kit"};
    return tipo >= 0 && tipo < 6 ? wxString(names[tipo]) : wxString();
}

// ---- side lists -------------------------------------------------------------------------

void CArticoliView::SetListMovimenti(CListCtrl* list)
{
    // The view keeps the pointer and later fills write through it, so the control must live until
    // another call replaces it. The same holds for the three setters below.
    m_pListMovimenti = list;
    FillMovimenti();
}

void CArticoliView::SetListOrdini(CListCtrl* list)
{
    m_pListOrdini = list;
    FillOrdini();
}

void CArticoliView::SetListFatture(CListCtrl* list)
{
    m_pListFatture = list;
    FillFatture();
}

void CArticoliView::SetListVarianti(CListCtrl* list)
{
    m_pListVarianti = list;
    FillVarianti();
}

void CArticoliView::FillSideLists()
{
    FillMovimenti();
    FillOrdini();
    FillVarianti();
    FillFatture();
}

// A list that has not been handed over is a null pointer and is skipped.
void CArticoliView::EmptySideLists()
{
    for (CListCtrl* list : {m_pListMovimenti, m_pListOrdini, m_pListFatture, m_pListVarianti})
        if (list)
            list->DeleteAllItems();
}

void CArticoliView::FillMovimenti()
{
    // The markers stand for the article, the company and the two ends of the date range, in that
    // order, and the five columns are key, number, description, date and one more text. The other
    // two document queries keep the same shape, since all three go through FillDocumentList. The
    // grouping gives one row for a document that has the article on several lines, and the
    // descending date makes the limit of 500 keep the latest ones.
    FillDocumentList(m_pListMovimenti,
                     "SELECT TOP 500 Bolle.IDBolla, Bolle.Numero, Bolle.Descrizione, Bolle.Data, Causali.Descrizione AS CauDesc "
                     "FROM (Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = SottoBolle.IDBolla) "
                     "INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale "
                     "WHERE SottoBolle.IDArticolo = ? AND Bolle.IDDitta = ? "
                     "GROUP BY Bolle.IDBolla, Bolle.Numero, Bolle.Descrizione, Bolle.Data, Causali.Descrizione "
                     "HAVING Bolle.Data BETWEEN ? AND ? ORDER BY Bolle.Data DESC");
}

void CArticoliView::FillOrdini()
{
    // The last column is the order's Evasione from AppOrd. The inner join leaves out an order with
    // no row there, and an order with two rows of different Evasione appears twice, because that
    // column is part of the grouping.
    FillDocumentList(m_pListOrdini,
                     "SELECT TOP 500 Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione, Ordini.Data, AppOrd.Evasione "
                     "FROM (Ordini INNER JOIN AppOrd ON Ordini.IDOrdine = AppOrd.IDOrdine) "
                     "LEFT JOIN SottoOrdini ON Ordini.IDOrdine = SottoOrdini.IDOrdine "
                     "WHERE SottoOrdini.IDArticolo = ? AND Ordini.IDDitta = ? "
                     "GROUP BY Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione, Ordini.Data, AppOrd.Evasione "
                     "HAVING Ordini.Data BETWEEN ? AND ? ORDER BY Ordini.Data DESC");
}

void CArticoliView::FillFatture()
{
    // The inner join on Causali leaves out an invoice whose IDCausale matches no row, as it does
    // for the movements.
    FillDocumentList(m_pListFatture,
                     "SELECT TOP 500 Fatture.IDFattura, Fatture.Numero, Fatture.Descrizione, Fatture.Data, Causali.Descrizione "
                     "FROM (Fatture LEFT JOIN SottoFatture ON Fatture.IDFattura = SottoFatture.IDFattura) "
                     "INNER JOIN Causali ON Fatture.IDCausale = Causali.IDCausale "
                     "WHERE SottoFatture.IDArticolo = ? AND Fatture.IDDitta = ? "
                     "GROUP BY Fatture.IDFattura, Fatture.Numero, Fatture.Descrizione, Fatture.Data, Causali.Descrizione "
                     "HAVING Fatture.Data BETWEEN ? AND ? ORDER BY Fatture.Data DESC");
}

void CArticoliView::FillVarianti()
{
    CListCtrl* list = m_pListVarianti;
    // Gives the article whose variants are wanted; zero or less means there is nothing to fill.
    const long id = StartSideList(list);
    if (id <= 0)
        return;
    // One moment for every figure of the fill.
    SYSTEMTIME now{};
    // The four stock figures of a variant are worked out by separate calls. With one shared
    // moment, a movement dated between two calls cannot enter one figure and miss another.
    COleDateTime::GetCurrentTime().GetAsSystemTime(now);
    wxString unit;
    if (std::unique_ptr<db::Statement> st = RunBound(m_session,
                                                "SELECT UnMis.Sigla FROM Articoli INNER JOIN UnMis "
                                                "ON Articoli.IDUMBase = UnMis.IDUM WHERE Articoli.IDArticolo = ?",
                                                {IntParam(id)});
        st && st->MoveNext() == S_OK)
        unit = ColumnText(*st, 0).Left(5);
    struct Variant {
        long id;
        wxString codice, descrizione, prezzo;
    };
    // The variants are first copied out and the rowset is closed at the end of the block, so the
    // stock calls in the loop below run on the session without this reading still open.
    std::vector<Variant> variants;
    {
        auto set = std::make_unique<ANAGRAFICHE::CVarArtSet>(); // photo and notes: a large record
        set->m_IDArticoloParam = id;
        if (set->OpenRowset(m_session) != S_OK)
            return;
        for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext())
            variants.push_back({set->m_IDVarArt, set->m_CodiceStatus == DBSTATUS_S_OK ? wxString(set->m_Codice) : wxString(),
                                set->m_DescrizioneStatus == DBSTATUS_S_OK ? wxString(set->m_Descrizione) : wxString(),
                                set->m_PrezzoStatus == DBSTATUS_S_OK ? Amount(COleCurrency(set->m_Prezzo)) : wxString()});
    }
    db::CSession* session = &m_session;
    for (const Variant& v : variants) {
        // Stock is not read but derived: a variant with 10 loaded and 4 unloaded shows 6, and its
        // value is likewise the loaded value less the unloaded one.
        const double carico = GetCarico(session, id, v.id, now);
        const double scarico = GetScarico(session, id, v.id, now);
        const COleCurrency valCarico = GetValCarico(session, id, v.id, now);
        const COleCurrency valScarico = GetValScarico(session, id, v.id, now);
        const int row = list->InsertItem(list->GetItemCount(), v.codice);
        const wxString cells[] = {v.descrizione,
                                  v.prezzo,
                                  unit + " " + FormatNumber(carico, 0),
                                  unit + " " + FormatNumber(scarico, 0),
                                  unit + " " + FormatNumber(carico - scarico, 0),
                                  Amount(valCarico),
                                  Amount(valScarico),
                                  Amount(valCarico - valScarico)};
        // InsertItem has put the code in column 0, so the eight cells go to columns 1 to 8. The
        // bound must follow the size of the cells array.
        for (int c = 0; c < 8; ++c)
            list->SetItemText(row, c + 1, cells[c]);
    }
}

LRESULT CArticoliView::OnListDblClk(WPARAM wParam, LPARAM lParam)
{
    struct Side {
        CListCtrl* list;
        int kind;
        void (CArticoliView::*fill)();
    };
    // The variants list opens nothing.
    const Side sides[] = {{m_pListMovimenti, VIEW_KIND_BOLLE, &CArticoliView::FillMovimenti},
                          {m_pListOrdini, VIEW_KIND_ORDINI, &CArticoliView::FillOrdini},
                          {m_pListFatture, VIEW_KIND_FATTURE, &CArticoliView::FillFatture}};
    // The number of the list comes from 1, so 2 means sides[1], the orders. This test must stay
    // ahead of the indexing, as any other number would read outside the array.
    if (wParam < 1 || wParam > 3)
        return 1;
    const Side& side = sides[wParam - 1];
    // The side list is filled again only when OpenSideDocument returns true, and only the one that
    // was clicked.
    if (OpenSideDocument(side.list, side.kind, static_cast<int>(lParam)))
        (this->*side.fill)();
    return 1;
}

// ---- the summary row --------------------------------------------------------------------

wxString CArticoliView::GetFamName(long idFamArt)
{
    // From the category up to the root; each category once, so that a parent loop ends.
    std::vector<wxString> descriptions;
    std::set<long> seen;
    // Insertion into seen fails for a category met before, which ends the loop: with 7 under 3 and
    // 3 under 7, both are read once and the second 7 stops it. A null parent becomes 0 and ends it
    // at the root. A category that cannot be read also ends it, and the path keeps what was found
    // below.
    for (long id = idFamArt; id > 0 && seen.insert(id).second;) {
        TABELLE::CFamArtSet fam;
        fam.m_IDDittaParam = m_nIDDitta;
        fam.m_IDFamArtParam = id;
        if (fam.OpenRowset(m_session) != S_OK || fam.MoveFirst() != S_OK)
            break;
        descriptions.push_back(fam.m_DescrizioneStatus == DBSTATUS_S_OK ? wxString(fam.m_Descrizione) : wxString());
        id = fam.m_IDParentStatus == DBSTATUS_S_OK ? fam.m_IDParent : 0;
    }
    // The descriptions were gathered from the leaf upwards, so they are joined backwards: "Viti",
    // "Ferramenta" becomes "Ferramenta Viti".
    wxString path;
    for (auto it = descriptions.rbegin(); it != descriptions.rend(); ++it)
        path = path.empty() ? *it : path + " " + *it;
    return path;
}

// Writes the article's summary row from the record given, inserting it when create is set and
// updating it otherwise. The record must already have its stored key, because that key links the
// two rows. An update leaves the quantities and amounts as they were read, since nothing here
// computes them.
HRESULT CArticoliView::WriteSummary(const ANAGRAFICHE::CArticoliSet& article, bool create)
{
    ANAGRAFICHE::CArticoliList summary;
    // Key 0 is meant to match no row: the rowset is opened just to insert into.
    summary.m_IDArticoloParam = create ? 0 : article.m_IDArticolo;
    HRESULT hr = summary.OpenRowset(m_session, L"SELECT * FROM Giacenze WHERE IDArticolo = ?");
    if (FAILED(hr))
        return hr;
    if (create) {
        summary.ClearRecord();
        // Marked as present so that a new row stores the cleared quantities and amounts as values
        // and not as nulls. The units start as null, and stay so unless a symbol is found further
        // down.
        for (DBSTATUS* status : {&summary.m_Carico1Status, &summary.m_Carico2Status, &summary.m_Scarico1Status,
                                 &summary.m_Scarico2Status, &summary.m_Giacenza1Status, &summary.m_Giacenza2Status,
                                 &summary.m_ValCaricoStatus, &summary.m_ValScaricoStatus, &summary.m_ValGiacenzaStatus,
                                 &summary.m_IDDittaStatus})
            *status = DBSTATUS_S_OK;
        summary.m_UM1Status = summary.m_UM2Status = DBSTATUS_S_ISNULL;
        summary.m_IDDitta = m_nIDDitta;
    } else {
        hr = summary.MoveFirst();
        // MoveFirst can return a success code other than S_OK when there is no row. Passed on as
        // it is, it would escape a caller that tests with FAILED, so it becomes an error.
        if (hr != S_OK)
            return FAILED(hr) ? hr : DB_E_DELETEDROW;
    }
    const auto text = [](const wchar_t* value, DBSTATUS status) {
        return status == DBSTATUS_S_OK ? wxString(value) : wxString();
    };
    SetText(summary.m_Codice, summary.m_CodiceLength, summary.m_CodiceStatus, text(article.m_Codice, article.m_CodiceStatus));
    SetText(summary.m_Descrizione, summary.m_DescrizioneLength, summary.m_DescrizioneStatus,
            text(article.m_Descrizione, article.m_DescrizioneStatus));
    summary.m_IDArticolo = article.m_IDArticolo;
    summary.m_IDArticoloStatus = DBSTATUS_S_OK;
    SetText(summary.m_Stato, summary.m_StatoLength, summary.m_StatoStatus,
            StateName(article.m_StatoStatus == DBSTATUS_S_OK ? article.m_Stato : -1));
    SetText(summary.m_Tipo, summary.m_TipoLength, summary.m_TipoStatus,
            TypeName(article.m_TipoStatus == DBSTATUS_S_OK ? article.m_Tipo : -1));
    SetText(summary.m_FamArt, summary.m_FamArtLength, summary.m_FamArtStatus,
            article.m_IDFamArtStatus == DBSTATUS_S_OK ? GetFamName(article.m_IDFamArt) : wxString());
    // A unit that is not found keeps what the row held.
    bool found = false;
    if (article.m_IDUMBaseStatus == DBSTATUS_S_OK) {
        const wxString sigla = UnitSymbol(m_session, article.m_IDUMBase, found);
        if (found)
            SetText(summary.m_UM1, summary.m_UM1Length, summary.m_UM1Status, sigla);
    }
    if (article.m_IDUMSecondoStatus == DBSTATUS_S_OK) {
        const wxString sigla = UnitSymbol(m_session, article.m_IDUMSecondo, found);
        if (found)
            SetText(summary.m_UM2, summary.m_UM2Length, summary.m_UM2Status, sigla);
    }
    std::unique_ptr<db::Statement> variants =
        RunBound(m_session, "SELECT IDVarArt FROM VarArt WHERE IDArticolo = ?", {IntParam(article.m_IDArticolo)});
    if (!variants)
        return E_FAIL;
    // One row is enough to know that variants exist, so the rest are not read. ReadArticleRow
    // chooses the image from this flag.
    summary.m_HasVar = variants->MoveNext() == S_OK ? 1 : 0;
    summary.m_HasVarStatus = DBSTATUS_S_OK;
    // Ends the reading of VarArt before the summary row is written on the same session.
    variants.reset();
    return create ? summary.Insert(0) : summary.SetData(0);
}

// Works from the article as stored and not from the record in the card, so it also serves articles
// the card has already left.
HRESULT CArticoliView::RewriteSummary(long id)
{
    HRESULT hr = S_OK;
    std::unique_ptr<ANAGRAFICHE::CArticoliSet> article = ReadArticle(id, &hr);
    if (!article)
        return FAILED(hr) ? hr : DB_E_DELETEDROW;
    return WriteSummary(*article, false);
}

// ---- the card ---------------------------------------------------------------------------

std::unique_ptr<ANAGRAFICHE::CArticoliSet> CArticoliView::ReadArticle(long id, HRESULT* result)
{
    auto set = std::make_unique<ANAGRAFICHE::CArticoliSet>(); // photo and notes: a large record
    set->m_IDDittaParam = m_nIDDitta;
    set->m_IDArticoloParam = id;
    HRESULT hr = set->OpenRowset(m_session);
    if (hr == S_OK)
        hr = set->MoveFirst();
    // A null return does not always come with a failure code: an article that is not there may
    // leave a success code other than S_OK. That is why callers that ask for the result turn such
    // a code into DB_E_DELETEDROW.
    if (result)
        *result = hr;
    return hr == S_OK ? std::move(set) : nullptr;
}

// Runs the card's pages over one record and returns the answer of the dialog. The sheet is modal,
// so the pages can live on the stack and point at the caller's record, which must stay alive until
// the return.
int CArticoliView::RunSheet(ANAGRAFICHE::CArticoliSet& set, bool wizard, bool navigation)
{
    CPropSheetEx sheet("Gestione Articolo", Frame());
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    // The wizard has no record name and no navigation: it fills the one article just inserted.
    if (wizard) {
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    } else {
        sheet.m_strRecordName = "Articolo";
        sheet.m_bNavigation = navigation;
    }
    CFirstArt first;
    CSecondArt second;
    CThirdArt third;
    // All three pages edit the same record, so what one page changes is what the others see and
    // what the save step writes.
    first.m_pArticoli = second.m_pArticoli = third.m_pArticoli = &set;
    for (CCardPage* page : std::initializer_list<CCardPage*>{&first, &second, &third}) {
        // The callbacks are copied from the view at this moment, so they have to be set before the
        // sheet is run. OnOpen does so for moved, written and dropped before OpenCard, and empties
        // them afterwards, so the wizard does not inherit them.
        page->m_session = m_session;
        page->m_nIDDitta = m_nIDDitta;
        page->m_recordMoved = m_cardMoved;
        page->m_recordLeaving = m_cardLeaving;
        page->m_recordWritten = m_cardWritten;
        page->m_workDropped = m_cardDropped;
        sheet.AddPage(page);
    }
    // A card that keeps its work in a draft runs no transaction: its pages' last checks at OK
    // (the code looked up under its lock) run in a deferred one of their own, which reads the
    // file and writes only the draft, so that no write lock is taken. The code is checked again
    // when the draft is written back.
    sheet.m_onFinish = [this](const std::function<bool()>& finishPages) {
        // Inside a transaction that is already running, or without a draft, the pages finish
        // directly and nothing is opened or undone here.
        const bool own = !m_session.IsTransactionActive() && db::KeepingOf(m_session) == db::WorkKeeping::Draft;
        // If the savepoint cannot be opened the pages' checks are not run at all, and the sheet
        // stays open with the user's work.
        if (own && FAILED(m_session.Execute(L"SAVEPOINT card_finish")))
            return static_cast<int>(CPropSheetEx::kFinishStay);
        const bool finished = finishPages();
        // ROLLBACK TO undoes the pages' writes but leaves the savepoint standing, and with it the
        // transaction it began. The RELEASE is therefore needed after a refused finish as well as
        // after a good one.
        if (own) {
            if (!finished)
                (void)m_session.Execute(L"ROLLBACK TO card_finish");
            (void)m_session.Execute(L"RELEASE card_finish");
        }
        return static_cast<int>(finished ? CPropSheetEx::kFinishClose : CPropSheetEx::kFinishStay);
    };
    return sheet.DoModal();
}

// S_OK means the code may be kept, S_FALSE that another article has it, with the reason in
// refusal, and a failure code that the search failed. S_FALSE passes a FAILED test, so callers
// must compare with S_OK.
HRESULT CArticoliView::CodeStillFree(const ANAGRAFICHE::CArticoliSet& set, long id, wxString& refusal)
{
    // An article without a code is not looked up, so several may be stored without one.
    if (set.m_CodiceStatus != DBSTATUS_S_OK || !set.m_Codice[0])
        return S_OK;
    const wxString code = shvw::Text(set.m_Codice);
    const HRESULT hr = articles::FindArticleCode(m_session, m_nIDDitta, id, code);
    if (hr == S_FALSE)
        refusal = wxString::Format(L"Il codice %s è già assegnato a un altro articolo: sceglierne un altro.", code);
    return hr;
}

db::DraftSetup CArticoliView::ArticleDraftSetup(long id)
{
    // The article and what its pages write as the user goes: variants, price lists, a kit's rows.
    db::DraftSetup setup = registers::CardDraftSetup<ANAGRAFICHE::CArticoliSet>("Articoli", id);
    setup.tables.insert(setup.tables.end(), {"VarArt", "Listini", "ArtInKit"});
    // Names the columns that carry the key of another drafted row: child table, column, parent
    // table. ArtInKit refers to Articoli twice, once as the kit and once as the component, and its
    // variant refers to VarArt, as that of Listini does.
    setup.references.insert(setup.references.end(), {{"VarArt", "IDArticolo", "Articoli", "", 0},
                                                      {"Listini", "IDArticolo", "Articoli", "", 0},
                                                      {"Listini", "IDVariante", "VarArt", "", 0},
                                                      {"ArtInKit", "IDKit", "Articoli", "", 0},
                                                      {"ArtInKit", "IDArticolo", "Articoli", "", 0},
                                                      {"ArtInKit", "IDVariante", "VarArt", "", 0}});
    // A new article has no stored rows to watch. For a stored one the kit rows are watched by
    // IDKit, that is, its own composition, and not the kits it is a component of.
    if (id > 0)
        setup.watches.insert(setup.watches.end(), {{"VarArt", "IDArticolo = ?", {id}},
                                                   {"Listini", "IDArticolo = ?", {id}},
                                                   {"ArtInKit", "IDKit = ?", {id}}});
    return setup;
}

// While the sheet runs, the ids the list gives out are noted as articles the card may have moved
// to. The flag is raised only around RunSheet, so ordinary use of the list adds nothing. An id can
// be noted several times; the stored step of OnOpen sorts that out.
LRESULT CArticoliView::OnGetItemData(WPARAM wParam, LPARAM lParam)
{
    const LRESULT id = CRegisterListView::OnGetItemData(wParam, lParam);
    if (m_bRecordVisits && id > 0)
        m_visited.push_back(static_cast<long>(id));
    return id;
}

// Opens the card by filling the steps that OpenCard calls. They hold references to the locals of
// this function, so they are valid only until it returns.
LRESULT CArticoliView::OnOpen(WPARAM, LPARAM lParam)
{
    std::unique_ptr<ANAGRAFICHE::CArticoliSet> set;
    // What the card wrote over is what it read: another workstation's save meanwhile is told.
    registers::CardReads reads;
    std::vector<std::vector<std::uint8_t>>& read = reads.read;
    // The states and variants the price lists of each article the card shows name as read.
    registers::ChildChoices children("Articoli");
    CardSteps steps;
    steps.read = [this, &set, &reads, &children](long id) {
        // The opened article is put in by hand, since it was chosen before visits were being
        // recorded. This also drops the visits of the previous card.
        m_visited = {id};
        if (!(set = ReadArticle(id)))
            return false; // an article that cannot be read shows nothing
        if (const HRESULT hr = children.Read(m_session, id); FAILED(hr)) {
            GetOleError(hr);
            return false;
        }
        reads.Read(*set, id);
        return true;
    };
    // Called when the record in set has become another article: both notes are taken again, or the
    // later comparisons would set the new article against the columns of the one before.
    m_cardMoved = [this, &set, &reads, &children] {
        reads.Read(*set, set->m_IDArticolo);
        if (const HRESULT hr = children.Read(m_session, set->m_IDArticolo); FAILED(hr))
            GetOleError(hr);
    };
    m_cardDropped = [&set, &reads] { reads.Dropped(set->m_IDArticolo); };
    // The choices written with each record the card leaves: OK holds them with the shown one's.
    registers::LeftChoices left;
    m_cardWritten = [&set, &read, &left] {
        registers::NoteLeftChoices("Articoli", read, *set, set->m_IDArticolo, left);
    };
    // Reads the key from set at the time of the call, not when the card opened, so the comparison
    // follows the card to the article it now shows.
    const std::function<std::unique_ptr<ANAGRAFICHE::CArticoliSet>(HRESULT&)> storedNow =
        [this, &set](HRESULT& hr) { return ReadArticle(set->m_IDArticolo, &hr); };
    steps.changedElsewhere = registers::ChangedSinceRead<ANAGRAFICHE::CArticoliSet>(read, set, storedNow);
    steps.takeTheirs = registers::TakeTheirs<ANAGRAFICHE::CArticoliSet>(read, set, storedNow);
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CArticoliSet>(
        "Articoli", read, set, &left,
        [](const ANAGRAFICHE::CArticoliSet& s) { return static_cast<long>(s.m_IDArticolo); }, &children);
    steps.changedQuestion = registers::ChangedElsewhereQuestion("l'articolo");
    // The flag must come down again after the sheet, or later use of the list would go on adding
    // to m_visited.
    steps.run = [this, &set](bool navigation) {
        m_bRecordVisits = true;
        const int answer = RunSheet(*set, false, navigation);
        m_bRecordVisits = false;
        return answer;
    };
    steps.save = [&set] { return set->SetData(1); };
    steps.stored = [this, &set](long, wxString& refusal) {
        // The article the card shows now, wherever it moved.
        HRESULT hr = CodeStillFree(*set, set->m_IDArticolo, refusal);
        // A taken code stops here with S_FALSE and its refusal, before any summary is touched.
        if (hr != S_OK)
            return hr;
        // Every article the card moved through was stored when it was left: each summary
        // follows its article, not only the one shown at OK.
        std::vector<long> done;
        // Visits of 12, 15 and 12 again rewrite the summaries of 12 and 15 once. The first failure
        // ends the loop and is the result of the step.
        for (long visited : m_visited) {
            if (FAILED(hr))
                break;
            if (std::find(done.begin(), done.end(), visited) != done.end())
                continue;
            done.push_back(visited);
            hr = RewriteSummary(visited);
        }
        return hr;
    };
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) { return OpenCardDraft(ArticleDraftSetup(id)); };
    steps.table = "Articoli";
    const LRESULT result = OpenCard(lParam, steps);
    // These members outlive the function but refer to its locals, so they must be emptied before
    // it returns.
    m_cardMoved = nullptr;
    m_cardWritten = nullptr;
    m_cardDropped = nullptr;
    return result;
}

// Inserts an almost empty article first and lets the wizard fill it, because the pages need a
// record with a key for the rows they write beside it. The summary row comes last, when the
// article is stored.
LRESULT CArticoliView::OnNew(WPARAM, LPARAM)
{
    std::unique_ptr<ANAGRAFICHE::CArticoliSet> set;
    // The record as inserted, with its defaults: what the wizard chooses besides is held at Finish.
    std::vector<std::vector<std::uint8_t>> inserted;
    CardSteps steps;
    steps.insert = [this, &set, &inserted](long& id) {
        set = std::make_unique<ANAGRAFICHE::CArticoliSet>();
        set->m_IDDittaParam = m_nIDDitta;
        set->m_IDArticoloParam = 0; // an empty rowset to insert into
        HRESULT hr = set->OpenRowset(m_session);
        if (hr == S_OK) {
            set->ClearRecord();
            ANAGRAFICHE::CArticoliSet& a = *set;
            // After the record is cleared, these columns are marked null so that the insert does
            // not store the cleared values as if they had been chosen. Company, PesoSpec and
            // TrexDue are the exceptions, set just below.
            for (DBSTATUS* status :
                 {&a.m_CodArtStatus, &a.m_CodFornStatus, &a.m_CodiceStatus, &a.m_CodIndicodStatus, &a.m_CodNatStatus,
                  &a.m_DescrizioneStatus, &a.m_FotoStatus, &a.m_GestioneStatus, &a.m_IDFamArtStatus,
                  &a.m_IDFornitoreStatus, &a.m_IDIvaStatus, &a.m_IDUMBaseStatus, &a.m_IDUMSecondoStatus,
                  &a.m_NotesStatus, &a.m_PrezzoStatus, &a.m_QtMinStatus, &a.m_PrezzoCamStatus, &a.m_CamDalStatus,
                  &a.m_CamAlStatus, &a.m_StatoStatus, &a.m_TipoStatus})
                *status = DBSTATUS_S_ISNULL;
            a.m_IDDitta = m_nIDDitta;
            a.m_IDDittaStatus = DBSTATUS_S_OK;
            a.m_PesoSpec = 1.0f;
            a.m_PesoSpecStatus = DBSTATUS_S_OK;
            a.m_TrexDue = 0;
            a.m_TrexDueStatus = DBSTATUS_S_OK;
            hr = set->Insert(1);
            // Reads the row back after the insert. The key handed to the caller and the columns
            // kept in inserted are taken from this record, so the order matters: before it they
            // would not show the row as stored.
            if (hr == S_OK)
                hr = set->GetData(0);
        }
        id = set->m_IDArticolo;
        inserted = registers::CardColumnList(*set);
        return hr;
    };
    steps.run = [this, &set](bool) { return RunSheet(*set, true, false); };
    // The new article's price lists are all its card's: every state and variant they name is held.
    const registers::ChildChoices children("Articoli");
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CArticoliSet>(
        "Articoli", inserted, set, nullptr,
        [](const ANAGRAFICHE::CArticoliSet& s) { return static_cast<long>(s.m_IDArticolo); }, &children);
    steps.save = [&set] { return set->SetData(1); };
    // The summary of the article as stored, on its stored key.
    steps.stored = [this, &set](long id, wxString& refusal) {
        // The code is checked before the summary is made, so a refused article gets no row in
        // Giacenze.
        HRESULT hr = CodeStillFree(*set, id, refusal);
        if (hr != S_OK)
            return hr;
        // Read again by the id passed in, since the key of the record in the wizard need not be
        // the one the article was finally stored under.
        const std::unique_ptr<ANAGRAFICHE::CArticoliSet> stored = ReadArticle(id, &hr);
        if (!stored)
            return FAILED(hr) ? hr : DB_E_DELETEDROW;
        return WriteSummary(*stored, true);
    };
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) { return OpenCardDraft(ArticleDraftSetup(id)); };
    steps.table = "Articoli";
    return NewCard(steps, "l'articolo");
}

// ---- deleting ---------------------------------------------------------------------------

wxString CArticoliView::MessageName(const ANAGRAFICHE::CArticoliSet& set)
{
    // Code "A12" and description "Vite" give "[A12] Vite"; without a code the brackets and the
    // blank go too, and with neither the name is empty.
    wxString name;
    const bool code = set.m_CodiceStatus == DBSTATUS_S_OK;
    if (code)
        name = "[" + wxString(set.m_Codice) + "]";
    if (set.m_DescrizioneStatus == DBSTATUS_S_OK)
        name += (code ? " " : "") + wxString(set.m_Descrizione);
    return name;
}

// Tells by the message, not by the result, whether the article is in use: S_OK with an empty
// message means no use was found, S_OK with a text gives the reason to refuse.
HRESULT CArticoliView::CheckInUse(long id, wxString& message)
{
    HRESULT hr = S_OK;
    std::unique_ptr<ANAGRAFICHE::CArticoliSet> set = ReadArticle(id, &hr);
    if (!set)
        return FAILED(hr) ? hr : DB_E_DELETEDROW;
    const wxString name = MessageName(*set);
    set.reset();
    struct Check {
        const char* sql;
        const wchar_t* message;
    };
    // The checks run in this order and the first hit decides, so an article used in several places
    // is reported for one of them. Kits, price lists and variants are not asked about, because
    // OnDel deletes those rows with the article.
    const Check checks[] = {
        {"SELECT IDArticolo FROM SottoBolle WHERE IDArticolo = ?",
         L"Trovato l'articolo %s nei D.D.T., eliminare tutte le registrazioni dell'articolo e riprovare!"},
        {"SELECT IDArticolo FROM SottoFatture WHERE IDArticolo = ?",
         L"Trovato l'articolo %s nelle fatture, eliminare tutte le registrazioni dell'articolo e riprovare!"},
        {"SELECT IDArticolo FROM SottoOrdini WHERE IDArticolo = ?",
         L"Trovato l'articolo %s negli ordini, eliminare tutte le registrazioni dell'articolo e riprovare!"},
        {"SELECT IDArticolo FROM ArtOpe WHERE IDArticolo = ?",
         L"Trovato l'articolo %s nelle operazioni, eliminare tutte le registrazioni dell'articolo e riprovare!"},
    };
    for (const Check& check : checks) {
        std::unique_ptr<db::Statement> st = RunBound(m_session, check.sql, {IntParam(id)});
        // A check that could not be run is an error; passing over it would make the article look
        // unused.
        if (!st)
            return E_FAIL;
        if (st->MoveNext() == S_OK) {
            message = wxString::Format(check.message, name);
            return S_OK;
        }
    }
    return S_OK;
}

// Gives DeleteSelected the in-use check, the wording, the rows to lock and the deletion of one
// article.
LRESULT CArticoliView::OnDel(WPARAM, LPARAM)
{
    return DeleteSelected([this](long id, wxString& message) { return CheckInUse(id, message); },
                          L"gli articoli selezionati", L"l'articolo selezionato",
                          // The stock row too: a document's save locks it when it refreshes the
                          // stock of its articles.
                          {{"Articoli", "IDArticolo"}, {"Giacenze", "IDArticolo"}},
                          [this](long id) {
                              // The article's rows as a component of kits, and the composition
                              // of the article as a kit: neither may outlive it.
                              static const wchar_t* const statements[] = {
                                  L"DELETE FROM Articoli WHERE IDArticolo = ?", L"DELETE FROM ArtInKit WHERE IDArticolo = ?",
                                  L"DELETE FROM ArtInKit WHERE IDKit = ?",      L"DELETE FROM Giacenze WHERE IDArticolo = ?",
                                  L"DELETE FROM VarArt WHERE IDArticolo = ?",   L"DELETE FROM Listini WHERE IDArticolo = ?"};
                              // Each statement has a single marker for the article's id, which
                              // lets one loop run them all; a new one must keep that form. The
                              // first failure ends the loop and is returned, with the remaining
                              // statements not run.
                              for (const wchar_t* sql : statements)
                                  if (const HRESULT hr = shvw::ExecuteBound(m_session, sql, {LONG(id)}); FAILED(hr))
                                      return hr;
                              return S_OK;
                          });
}

void CArticoliView::OpenRow(long id)
{
    // As the host's WM_RECORDOPEN: the article's card.
    SendMessage(&GetListCtrl(), WM_RECORDOPEN, 0, id);
}
