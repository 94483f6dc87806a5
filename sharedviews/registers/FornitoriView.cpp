/*
 * Supplies what is particular to suppliers to the shared CAnagraficaView: the list's query and
 * columns, the texts, the card's pages, the queries that look for uses of a supplier and the
 * defaults of a new one. It also runs one side list itself, the orders, which a host hands over
 * through SetListOrdini. That list pointer may be null, and FillOrdini relies on StartSideList for
 * the supplier to show.
 */
#include "registers/FornitoriView.h"
#include "registers/ContactLists.h"

#include "ViewProtocol.h"
#include "map/ItalyFigures.h"
#include "registers/FirstFor.h"
#include "registers/SecondFor.h"
#include "registers/ThirdFor.h"

#include "utl/Filter.h"

// For wx's run-time type information the base is CRegisterListView; the CAnagraficaView template
// between the two does not appear there. Creation by class name uses the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CFornitoriView, CRegisterListView);

using registers::ColumnText;
using registers::IntParam;

const registers::ListDef& CFornitoriView::ListDefinition()
{
    // Built once, on the first call, and kept until the program ends, so references to it stay
    // valid. The left joins keep suppliers without a town or a bank in the list. A join that could
    // match several rows for one supplier would make joinsAddNoRow untrue.
    static const registers::ListDef def{
        .from = "(Fornitori LEFT JOIN Comuni ON Fornitori.IDComune = Comuni.IDComune) "
                "LEFT JOIN Banche ON Fornitori.IDBanca = Banche.IDBanca",
        .key = "Fornitori.IDFornitore",
        .company = "Fornitori.IDDitta",
        .columns = {{"Fornitori.Codice", FILTER_TEXT},
         {"Fornitori.RagSoc", FILTER_TEXT},
         {"Fornitori.Nome", FILTER_TEXT},
         {"Fornitori.Indirizzo", FILTER_TEXT},
         {"Comuni.Comune", FILTER_TEXT},
         {"Banche.Banca", FILTER_TEXT},
         {"Fornitori.PartIva", FILTER_TEXT},
         {"Fornitori.CodFisc", FILTER_TEXT},
         {"Fornitori.TelUff", FILTER_TEXT, 0},
         {"Fornitori.TelCel", FILTER_TEXT, 1},
         {"Comuni.Provincia", FILTER_TEXT},
         {"Comuni.Regione", FILTER_TEXT},
         {"Fornitori.Dare", FILTER_CURRENCY},
         {"Fornitori.Avere", FILTER_CURRENCY},
         {"Fornitori.Saldo", FILTER_CURRENCY}},
        .viewKind = VIEW_KIND_FORNITORI,
        .profileValue = "LastFor",
        .title = "Fornitori",
        .mapKind = italymap::KIND_FORNITORI,
        .mapCommand = ID_FORNITORI_ITALY,
        .updateFillsSideLists = false, // WM_UPDATEALLDATA leaves the side lists as they are
        .printEntity = 2,
        .countAfterPrinting = true,
        .joinsAddNoRow = true,
    };
    return def;
}

// The definition comes from a static method, so it can be used before the base is built. The kinds
// differ by direction: a supplier is 2 as the source of a movement and 1 as its destination, the
// same pair that InUseChecks tests in TipoDa and TipoA.
CFornitoriView::CFornitoriView()
    : CAnagraficaView(ListDefinition(),
                      {&ANAGRAFICHE::CFornitoriSet::m_IDFornitore,
                       &ANAGRAFICHE::CFornitoriSet::m_IDFornitoreParam,
                       L"Gestione Fornitore",
                       L"Fornitore",
                       L"il fornitore",
                       L"i fornitori selezionati",
                       L"il fornitore selezionato",
                       2, // MOV_DA_KIND: from a supplier
                       1, // MOV_A_KIND: to a supplier
                       2, // CONTO_ASSOCIA: suppliers
                       L"Trovato il fornitore %s nella prima nota, eliminare tutte le registrazioni del fornitore e "
                       L"riprovare!",
                       // Only the supplier's row: its keys are never given again, so no later
                       // supplier takes over the rows left behind.
                       {L"DELETE FROM Fornitori WHERE IDFornitore = ?"},
                       VIEW_KIND_ORDINI,
                       {"Fornitori", "IDFornitore"},
                       "Fornitori",
                       ANA_FORNITORI})
{
}

// Fills the list at once, so the host need not wait for the next change of selection.
void CFornitoriView::SetListOrdini(CListCtrl* list)
{
    m_pListOrdini = list;
    FillOrdini();
}

// The base clears only the lists it knows; the orders list belongs to this class and may not have
// been set yet.
void CFornitoriView::EmptySideLists()
{
    CAnagraficaView::EmptySideLists();
    if (m_pListOrdini)
        m_pListOrdini->DeleteAllItems();
}

// The inner join leaves out orders without an AppOrd row, and the grouping merges equal rows: an
// order with three AppOrd rows, two in one state and one in another, gives two lines. TOP 500
// works on the descending date, so a long history loses its oldest orders. The parameters must
// keep the order of the question marks.
void CFornitoriView::FillOrdini()
{
    const long id = StartSideList(m_pListOrdini);
    if (id <= 0)
        return;
    // CliFor 0: the orders placed with a supplier.
    std::unique_ptr<db::Statement> st = registers::RunBound(
        m_session,
        "SELECT TOP 500 Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione, Ordini.Data, AppOrd.Evasione "
        "FROM Ordini INNER JOIN AppOrd ON Ordini.IDOrdine = AppOrd.IDOrdine "
        "WHERE Ordini.CliFor = ? AND Ordini.IDCliFor = ? AND Ordini.IDDitta = ? "
        "GROUP BY Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione, Ordini.Data, AppOrd.Evasione "
        "HAVING Ordini.Data BETWEEN ? AND ? ORDER BY Ordini.Data DESC",
        {IntParam(0), IntParam(id), IntParam(m_nIDDitta), registers::DayParam(m_stFrom, false),
         registers::DayParam(m_stTo, true)});
    if (!st)
        return;
    while (st->MoveNext() == S_OK) {
        // Column 0 of the query is the order's id, so the visible texts start at column 1.
        const int row = m_pListOrdini->InsertItem(m_pListOrdini->GetItemCount(), ColumnText(*st, 1));
        m_pListOrdini->SetItemText(row, 1, ColumnText(*st, 2));
        m_pListOrdini->SetItemText(row, 2, registers::ColumnDate(*st, 3));
        m_pListOrdini->SetItemText(row, 3, ColumnText(*st, 4)); // empty when null
        // The id travels with the row as item data, since no column shows it.
        m_pListOrdini->SetItemData(row, static_cast<LPARAM>(st->GetInt(0)));
    }
}

// The pages are locals and RunPages gets their addresses, so they must not be used after it
// returns. They all edit the same record, so what one page stores is there for the others.
int CFornitoriView::RunSheet(ANAGRAFICHE::CFornitoriSet& set, bool wizard, bool navigation)
{
    CFirstFor first;
    CSecondFor second;
    CThirdFor third;
    first.m_nIDDitta = m_nIDDitta;
    third.m_nIDDitta = m_nIDDitta;
    first.m_pSet = &set;
    second.m_pSet = &set;
    third.m_pSet = &set;
    return RunPages(wizard, navigation, {&first, &second, &third});
}

// Each entry holds a query, its parameters and the message for a supplier found by it. Parameters
// are matched by position, so the id is given twice where a query compares two columns. A new
// table that refers to suppliers needs an entry here, or its rows will not be looked for.
std::vector<CFornitoriView::Check> CFornitoriView::InUseChecks(long id) const
{
    return {
        {"SELECT Bolle.IDBolla FROM (Bolle INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale) "
         "INNER JOIN CauMag ON Causali.IDCausale = CauMag.IDCausale "
         "WHERE Causali.Tipo <= 2 AND (CauMag.TipoDa = 2 OR CauMag.TipoA = 1) "
         "AND (Bolle.IDDa = ? OR Bolle.IDA = ?) AND Bolle.IDDitta = ?",
         {IntParam(id), IntParam(id), IntParam(m_nIDDitta)},
         L"Trovato il fornitore %s nei D.D.T., eliminare tutte le registrazioni del fornitore e riprovare!"},
        {"SELECT IDBolla FROM Bolle WHERE (IDVettore1 = ? OR IDVettore2 = ?) AND IDDitta = ?",
         {IntParam(id), IntParam(id), IntParam(m_nIDDitta)},
         L"Trovato il fornitore %s utilizzato come vettore nei D.D.T., eliminare tutte le registrazioni del fornitore e "
         L"riprovare!"},
        {"SELECT IDFattura FROM Fatture WHERE (IDVettore1 = ? OR IDVettore2 = ?) AND IDDitta = ?",
         {IntParam(id), IntParam(id), IntParam(m_nIDDitta)},
         L"Trovato il fornitore %s come vettore nelle fatture, eliminare tutte le registrazioni del fornitore e "
         L"riprovare!"},
        // The same statement on every engine: CliFor is a number in the shared database.
        {"SELECT IDOrdine FROM Ordini WHERE CliFor = 0 AND IDCliFor = ?",
         {IntParam(id)},
         L"Trovato il fornitore %s negli ordini, eliminare tutte le registrazioni del fornitore e riprovare!"},
        {"SELECT IDAutomezzo FROM Automezzi WHERE IDAssicuratore = ? AND IDDitta = ?",
         {IntParam(id), IntParam(m_nIDDitta)},
         L"Trovato il fornitore %s come assicuratore degli automezzi, eliminare tutte le registrazioni del fornitore e "
         L"riprovare!"},
    };
}

// A new supplier starts as not a carrier. The status is set with the value, because only an OK
// status makes the 0 a real value instead of a null.
void CFornitoriView::SetNewDefaults(ANAGRAFICHE::CFornitoriSet& set)
{
    set.m_Vettore = 0;
    set.m_VettoreStatus = DBSTATUS_S_OK;
}
