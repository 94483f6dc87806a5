// Page 3's stock placement command (through the placement dialog where the location has
// sub-locations, directly otherwise) and the import of rows from earlier documents.
#include "docpages/ThirdMov.h"

#include "ComboBoxExExt.h"
#include "articles/ArticleImages.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "SaveStep.h"
#include "framework/BoundQuery.h"
#include "docpages/RMagDlg.h"
#include "docpages/ScaricaDlg.h"
#include "docpages/ScaricaRows.h"
#include "docpages/StockPlacement.h"
#include "tables/TableDialog.h"
#include "win/msgbox.h"

#include <list>

namespace {

// m_nTipoDa and m_nTipoA number their kinds separately: a warehouse is 3 as origin and 2 as
// destination, so the two constants cannot be swapped.
constexpr long kDaMagazzino = 3;
constexpr long kAMagazzino = 2;
constexpr long kFattAccompagnatoria = 1;

// Whether a warehouse location has locations under it.
bool HasSubLocations(db::CSession& session, const MOVIMENTI::DocumentColumns& doc, bool origin)
{
    // A null column counts as 0. With m_IDDa 7 and m_IDDaOther null the query asks for IDParent 0
    // in warehouse 7; with m_IDDaOther 12 it asks for the locations directly under 12.
    const LONG magazzino = origin ? (doc.m_IDDaStatus == DBSTATUS_S_OK ? doc.m_IDDa : 0)
                                  : (doc.m_IDAStatus == DBSTATUS_S_OK ? doc.m_IDA : 0);
    const bool hasOther = origin ? doc.m_IDDaOtherStatus == DBSTATUS_S_OK : doc.m_IDAOtherStatus == DBSTATUS_S_OK;
    const LONG other = origin ? doc.m_IDDaOther : doc.m_IDAOther;
    std::vector<LONG> found;
    shvw::ReadIds(session, L"SELECT IDReparto FROM Reparti WHERE IDParent = ? AND IDMagazzino = ?",
                  {hasOther ? other : LONG(0), magazzino}, found);
    return !found.empty();
}

} // namespace

void CThirdMov::BindPlaceCommands()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnReordMag(); }, ID_REORD_MAG);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnImportRow(); }, ID_IMPORT_ROW);
}

// Places the first selected row of the list. The menu calls it on the user's selection and
// OnImportRow on the row it has just added and selected, so both go through the same checks.
// Article, unit and quantity are read from the database, not from the list's texts.
void CThirdMov::OnReordMag()
{
    if (m_bRaggruppate) {
        AfxMessageBox(L"Le righe sono raggruppate, impossibile modoficare il magazzino!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_bEsplose) {
        AfxMessageBox(L"Le righe sono esplose, impossibile modoficare il magazzino!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // One warehouse among the two parties is enough to go on; without a record or with no
    // warehouse at all the command ends silently.
    MOVIMENTI::DocumentColumns* doc = Record();
    if (!doc || (m_nTipoDa != kDaMagazzino && m_nTipoA != kAMagazzino))
        return;
    const int item = m_lcRighe->GetNextItem(-1, LVNI_SELECTED);
    if (item < 0)
        return;
    // The item data is the row's database key, put there by ShowRow. It is a key of SottoFatture
    // or SottoBolle depending on IsInvoice, so the two must be used together.
    const LONG idRow = static_cast<LONG>(m_lcRighe->GetItemData(item));
    const bool invoice = IsInvoice();

    shvw::CBoundQuery row;
    if (shvw::OpenBound(row, m_session,
                        invoice ? L"SELECT IDArticolo, IDVariante, IDUM, Qt FROM SottoFatture WHERE IDSottoFattura = ?"
                                : L"SELECT IDArticolo, IDVariante, IDUM, Qt FROM SottoBolle WHERE IDSottoBolla = ?",
                        {idRow}) != S_OK ||
        row.MoveFirst() != S_OK)
        return;
    docpages::PlacedRow placed;
    if (row.GetValue(1, placed.idArticolo) != DBSTATUS_S_OK || placed.idArticolo <= 0)
        return; // rows without an article are never placed

    // Both parties warehouses: only the goods leaving are placed.
    bool uscita = false, sub = false;
    // The direction and the need for the dialog are decided apart. From a warehouse to a warehouse
    // uscita stays true, yet sub becomes true when either side has sub-locations, so the dialog
    // also opens when just the destination has them.
    if (m_nTipoDa == kDaMagazzino) {
        uscita = true;
        sub = HasSubLocations(m_session, *doc, true);
    }
    if (m_nTipoA == kAMagazzino)
        sub = HasSubLocations(m_session, *doc, false) || sub;

    if (sub) {
        // The dialog gets the row's key and the direction, not the quantity or the article read
        // above; those serve the direct placement further down.
        CRMagDlg dlg(this);
        dlg.m_session = m_session;
        dlg.m_lIDDitta = m_lIDDitta;
        dlg.m_lIDSottoMov = idRow;
        dlg.m_bUscita = uscita;
        dlg.m_bBolla = !invoice;
        if (dlg.DoModal() != IDOK) {
            // A row that could not be placed goes, with whatever the dialog placed and the link an
            // import gave it: nothing may count goods that went nowhere.
            docpages::RemoveUnplacedRow(m_session, invoice, idRow);
            // The list item goes after the database row, and the total comes last because
            // UpdateTotal sums what the database holds.
            m_lcRighe->DeleteItem(item);
            UpdateTotal();
        }
        return;
    }

    // Variant, unit and quantity may be null and become 0; the article alone is required, and was
    // checked before the dialog could open.
    if (row.GetValue(2, placed.idVariante) != DBSTATUS_S_OK)
        placed.idVariante = 0;
    if (row.GetValue(3, placed.idUM) != DBSTATUS_S_OK)
        placed.idUM = 0;
    double qt = 0;
    if (row.GetValue(4, qt) != DBSTATUS_S_OK)
        qt = 0;
    // Everything needed has been copied out by now, so the query is closed before the placement is
    // written on the same session.
    row.Close();
    placed.idSottoMov = idRow;
    placed.bolla = !invoice;
    LONG reparto = 0;
    // Warehouse and sub-location must come from the same side. If uscita is false the destination
    // is a warehouse, since the check at the top let no other case through.
    if (uscita) {
        placed.idMagazzino = doc->m_IDDaStatus == DBSTATUS_S_OK ? doc->m_IDDa : 0;
        reparto = doc->m_IDDaOtherStatus == DBSTATUS_S_OK ? doc->m_IDDaOther : 0;
    } else {
        placed.idMagazzino = doc->m_IDAStatus == DBSTATUS_S_OK ? doc->m_IDA : 0;
        reparto = doc->m_IDAOtherStatus == DBSTATUS_S_OK ? doc->m_IDAOther : 0;
    }
    // Reached again for a row already placed (a double click), the placement takes the row's
    // quantity instead of doubling.
    if (const HRESULT hr = docpages::WritePlacement(m_session, placed, reparto, !uscita, qt, doc->m_Data); hr != S_OK)
        GetOleError(hr);
}

// Fills the article box once: m_bListaArticoli ends further calls, and tells SelectArticle and
// SelectNoArticle to search the entries instead of rewriting entry 0.
void CThirdMov::LoadArticleList()
{
    if (m_bListaArticoli || m_nTipoFatt == 3)
        return;
    MOVIMENTI::DocumentColumns* doc = Record();
    // A causal of -1 means no articles are listed, and 0 or more is handed to FillComboArt. An
    // invoice with m_nTipoFatt 2 keeps -1, so the generic entry is the most the box can get.
    long causal = -1;
    if (!IsInvoice())
        causal = doc && doc->m_IDCausaleStatus == DBSTATUS_S_OK ? doc->m_IDCausale : 0;
    else if (m_nTipoFatt == kFattAccompagnatoria)
        causal = m_lIDCauMag;
    else if (m_nTipoFatt == 0)
        causal = 0;
    CHandlersOff off(m_bNotify);
    // Entry 0 is the one SetArticleItem writes while the list is not loaded; it goes first so that
    // it does not stay among the loaded articles.
    m_cbArticolo->DeleteItemEx(0);
    if (CurrentLayout() != static_cast<int>(docpages::RowLayoutKind::Vehicle) && m_bDescGen) {
        COMBOBOXEXITEM generic;
        // The generic description must be entry 0 with article 0: SelectNoArticle picks index 0
        // without searching when m_bDescGen is set.
        generic.iItem = 0;
        generic.pszText = kDescrizioneGenerica;
        generic.iImage = generic.iSelectedImage = AIM_NONE;
        m_cbArticolo->InsertItem(generic);
        m_cbArticolo->SetItemDataEx(0, 0, 0);
    }
    if (causal >= 0)
        FillComboArt(m_cbArticolo, &m_session, m_lIDDitta, causal, m_lIDArticolo, m_lIDVarArt, false);
    m_bListaArticoli = true;
}

// Lets the user choose rows of earlier documents, copies them one by one into this document, shows
// them and, where goods leave a warehouse, places them through OnReordMag.
void CThirdMov::OnImportRow()
{
    MOVIMENTI::DocumentColumns* doc = Record();
    if (!doc)
        return;
    // Must come before the loop below, which takes the dialog's article filter from the entries of
    // the box.
    LoadArticleList();
    CScaricaDlg dlg(this);
    dlg.m_lIDDitta = m_lIDDitta;
    dlg.m_session = m_session;
    dlg.m_pBolla = m_pBolla;
    dlg.m_pFattura = m_pFattura;
    dlg.m_stData = m_stFine;
    for (unsigned n = 0; n < m_cbArticolo->GetCount(); ++n) {
        long articolo = 0, variante = 0;
        m_cbArticolo->GetItemDataEx(static_cast<int>(n), articolo, variante);
        // Variants and the generic entry are passed over: of (12, 0), (12, 5) and (0, 0) just
        // article 12 is added, once.
        if (articolo > 0 && variante < 1)
            dlg.m_listArticoli.push_back(articolo);
    }
    if (dlg.DoModal() != IDOK)
        return;

    shvw::CWaitCursor wait;
    const bool invoice = IsInvoice();
    const LONG idDoc = DocumentKey();
    // Invoices always carry prices; a delivery note only when it is to be invoiced.
    const bool prices = invoice || m_bFatturare;
    // Placement follows the import when the origin is a warehouse; for an invoice also m_nTipoFatt
    // must be 1.
    const bool place = m_nTipoDa == kDaMagazzino && (!invoice || m_nTipoFatt == kFattAccompagnatoria);
    for (size_t i = 0; i < dlg.m_arrIDRiga.size(); ++i) {
        LONG key = 0;
        // Each row with its link through the save loop: Riprova after a wait imports it once.
        const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
            return docpages::ImportRowInto(m_session, invoice, idDoc, dlg.m_arrIDRiga[i], dlg.m_arrTipoRiga[i],
                                           dlg.m_arrQt[i], prices, key);
        });
        if (outcome == shvw::StepOutcome::Refused)
            continue; // the source row is gone
        if (outcome != shvw::StepOutcome::Written)
            return;
        // The index is taken anew on each turn because OnReordMag may delete the row it was asked
        // to place. With 4 rows listed the import goes to index 4; if its placement is cancelled,
        // the next import gets index 4 again.
        const int item = m_lcRighe->GetItemCount();
        FillRow(item, key);
        // FillRow adds nothing when the row cannot be read back. The count then still equals item,
        // and there is nothing to select or place.
        if (place && item < m_lcRighe->GetItemCount()) {
            // OnReordMag takes the first selected item, so older selections are cleared first:
            // with row 1 still selected it would place that one instead of the new row 4.
            for (int selected = m_lcRighe->GetNextItem(-1, LVNI_SELECTED); selected >= 0;
                 selected = m_lcRighe->GetNextItem(selected, LVNI_SELECTED))
                m_lcRighe->SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
            m_lcRighe->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            OnReordMag();
        }
    }
    // In the wizard the Next button depends on the list having a row, which the import may just
    // have changed, in either direction.
    if (IsWizardSheet())
        PostWizardButtons(m_lcRighe->GetItemCount() > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    UpdateTotal();
}
