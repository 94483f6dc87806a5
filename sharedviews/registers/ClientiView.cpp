/*
 * Supplies what sets customers apart from the other registers built on the same base template. The
 * constructor hands the base the list definition and a table of fields, texts, type codes and
 * delete statements. The overrides then supply the pages of the record sheet and the queries that
 * look for a customer still in use. Nearly all the control flow stays in the base, so a change
 * here is mostly a change of data whose order and codes must agree with the tables.
 */
#include "registers/ClientiView.h"
#include "registers/ContactLists.h"

#include "ViewProtocol.h"
#include "map/ItalyFigures.h"
#include "registers/FirstCli.h"
#include "registers/ForthCli.h"
#include "registers/SecondCli.h"
#include "registers/ThirdCli.h"

#include "utl/Filter.h"

wxIMPLEMENT_DYNAMIC_CLASS(CClientiView, CRegisterListView);

const registers::ListDef& CClientiView::ListDefinition()
{
    // Built once, on the first call, and shared by every view. The left joins keep a customer
    // without a town or bank in the list, and joinsAddNoRow holds only while IDComune and IDBanca
    // are unique in their tables.
    static const registers::ListDef def{
        .from = "(Clienti LEFT JOIN Comuni ON Clienti.IDComune = Comuni.IDComune) "
                "LEFT JOIN Banche ON Clienti.IDBanca = Banche.IDBanca",
        .key = "Clienti.IDCliente",
        .company = "Clienti.IDDitta",
        .columns = {{"Clienti.Codice", FILTER_TEXT},
         {"Clienti.RagSoc", FILTER_TEXT},
         {"Clienti.Nome", FILTER_TEXT},
         {"Clienti.Indirizzo", FILTER_TEXT},
         {"Comuni.Comune", FILTER_TEXT},
         {"Banche.Banca", FILTER_TEXT},
         {"Clienti.PartIva", FILTER_TEXT},
         {"Clienti.CodFisc", FILTER_TEXT},
         {"Clienti.TelUff", FILTER_TEXT, 0},
         {"Clienti.TelCel", FILTER_TEXT, 1},
         {"Comuni.Provincia", FILTER_TEXT},
         {"Comuni.Regione", FILTER_TEXT},
         {"Clienti.Dare", FILTER_CURRENCY},
         {"Clienti.Avere", FILTER_CURRENCY},
         {"Clienti.Saldo", FILTER_CURRENCY}},
        .viewKind = VIEW_KIND_CLIENTI,
        .profileValue = "LastCli",
        .title = "Clienti",
        .mapKind = italymap::KIND_CLIENTI,
        .printEntity = 1,
        .countAfterPrinting = true,
        .joinsAddNoRow = true,
    };
    return def;
}

// ListDefinition is static, so it can be called here before the base exists. The members are
// positional: the two movement kinds, 1 and 0, are the codes InUseChecks compares with TipoDa and
// TipoA. Of the delete statements, the first takes the AnaData rows of type 1 and the second the
// customer's own row.
CClientiView::CClientiView()
    : CAnagraficaView(ListDefinition(),
                      {&ANAGRAFICHE::CClientiSet::m_IDCliente,
                       &ANAGRAFICHE::CClientiSet::m_IDClienteParam,
                       L"Gestione Cliente",
                       L"Cliente",
                       L"il cliente",
                       L"i clienti selezionati",
                       L"il cliente selezionato",
                       1, // MOV_DA_KIND: from a customer
                       0, // MOV_A_KIND: to a customer
                       1, // CONTO_ASSOCIA: customers
                       L"Trovato il cliente %s nella prima nota, eliminare tutte le registrazioni del cliente e riprovare!",
                       {L"DELETE FROM AnaData WHERE TipoAna = 1 AND IDAna = ?", L"DELETE FROM Clienti WHERE IDCliente = ?"},
                       VIEW_KIND_CANTIERI,
                       {"Clienti", "IDCliente"},
                       "Clienti",
                       ANA_CLIENTI})
{
}

// Until this is called ThirdList returns null.
void CClientiView::SetListCommesse(CListCtrl* list)
{
    m_pListCommesse = list;
    FillCommesse();
}

int CClientiView::RunSheet(ANAGRAFICHE::CClientiSet& set, bool wizard, bool navigation)
{
    // The pages live on this stack frame and share one record, so what one page writes there the
    // others read. RunPages has to be finished with them when it returns.
    CFirstCli first;
    CSecondCli second;
    CThirdCli third; // banks, towns and currencies are every company's
    CForthCli forth;
    first.m_nIDDitta = m_nIDDitta;
    second.m_nIDDitta = m_nIDDitta;
    forth.m_nIDDitta = m_nIDDitta;
    first.m_pSet = &set;
    second.m_pSet = &set;
    third.m_pSet = &set;
    forth.m_pSet = &set;
    return RunPages(wizard, navigation, {&first, &second, &third, &forth});
}

// Values are listed in the order of the question marks. The delivery note query takes the id
// twice, as the customer may stand on either side of the movement, and it alone is limited to the
// company. Orders count only where CliFor is not 0.
std::vector<CClientiView::Check> CClientiView::InUseChecks(long id) const
{
    return {
        {"SELECT Bolle.IDBolla FROM (Bolle INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale) "
         "INNER JOIN CauMag ON Causali.IDCausale = CauMag.IDCausale "
         "WHERE Causali.Tipo <= 2 AND (CauMag.TipoDa = 1 OR CauMag.TipoA = 0) "
         "AND (Bolle.IDDa = ? OR Bolle.IDA = ?) AND Bolle.IDDitta = ?",
         {registers::IntParam(id), registers::IntParam(id), registers::IntParam(m_nIDDitta)},
         L"Trovato il cliente %s nei movimenti, eliminare tutte le registrazioni del cliente e riprovare!"},
        {"SELECT IDOrdine FROM Ordini WHERE CliFor <> 0 AND IDCliFor = ?",
         {registers::IntParam(id)},
         L"Trovato il cliente %s negli ordini, eliminare tutte le registrazioni del cliente e riprovare!"},
        {"SELECT IDPreventivo FROM Preventivi WHERE IDCliente = ?",
         {registers::IntParam(id)},
         L"Trovato il cliente %s nei preventivi, eliminare tutte le registrazioni del cliente e riprovare!", "Preventivi"},
        {"SELECT IDCantiere FROM Cantieri WHERE IDCliente = ?",
         {registers::IntParam(id)},
         L"Trovato il cliente %s nelle commesse, eliminare tutte le registrazioni del cliente e riprovare!"},
    };
}
