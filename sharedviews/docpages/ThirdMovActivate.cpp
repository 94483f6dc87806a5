// The rows page's activation: whether anything upstream changed, the causal's flags, the
// layout of the rows and the controls, the parties' defaults and the rows reloaded.
#include "docpages/ThirdMov.h"

#include "ComboBoxExExt.h"
#include "PropSheetEx.h"
#include "data/ConvertValuta.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "ui/ListCtrl.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

using docpages::RowLayout;
using docpages::RowLayoutKind;

namespace {

// A column read as a number, when present.
std::optional<LONG> Present(const shvw::CBoundQuery& query, DBORDINAL column)
{
    // Null or unreadable comes back as an empty optional, not as 0, so callers can keep their own
    // default or tell a stored 0 from no value at all.
    LONG value = 0;
    if (query.GetValue(column, value) != DBSTATUS_S_OK)
        return std::nullopt;
    return value;
}

bool OpenFirst(shvw::CBoundQuery& query, db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values)
{
    // True only when the statement opened and has a first row. Callers therefore treat a failed
    // query and an empty result alike, and keep the values they had before.
    return shvw::OpenBound(query, session, sql, values) == S_OK && query.MoveFirst() == S_OK;
}

} // namespace

// The vehicle flag wins over work on account, and an invoice with work on account still gets the
// standard layout. The answer depends on the flags ReadCausal set last, so it can already differ
// from the layout on screen, which m_shown holds.
int CThirdMov::CurrentLayout() const
{
    if (m_bAutomezzi)
        return static_cast<int>(RowLayoutKind::Vehicle);
    if (m_bContoLav && !IsInvoice())
        return static_cast<int>(RowLayoutKind::Site);
    return static_cast<int>(RowLayoutKind::Standard);
}

// Asks the sibling pages whether the header or the causal changed and reloads only as much as that
// needs. In a wizard, both must be unchanged to skip everything; elsewhere the header alone
// decides. With only the causal changed, the flags are read again but the columns and rows stay.
// In a full load the order matters: columns before rows, rows before prices, and placement after
// the rows have set the current article.
BOOL CThirdMov::OnSetActive()
{
    // The calls below share what this scope has read, and its destructor drops it on each return
    // path. A scope opened inside another keeps using the outer one's reads.
    const ActivationScope reads(*this);
    // Both start as changed, so the first activation, which asks nobody, does the full load.
    int header = 1, causal = 1;
    if (!m_bPrimaAttivazione) {
        QuerySiblings(QUERYSIB_INTESTAZIONE, reinterpret_cast<LPARAM>(&header));
        if (IsWizardSheet()) {
            PostWizardButtons(m_lcRighe->GetItemCount() > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
            QuerySiblings(QUERYSIB_CAUSALE, reinterpret_cast<LPARAM>(&causal));
            if (!header && !causal)
                return CDocPage::OnSetActive();
        } else if (!header) {
            return CDocPage::OnSetActive();
        }
    }
    shvw::CWaitCursor wait;
    ReadCausal();
    if (causal && m_bListaArticoli) {
        ResetArticleCombo();
        m_bListaArticoli = false;
    }
    if (!header)
        return CDocPage::OnSetActive();

    // The parties' terms go into the edit fields before the rows load, because loading selects a
    // row whose own values must come last.
    ApplyDefaults();
    RebuildColumns();
    // This has to come before ClearPrices, which disables the box again when the document is not
    // invoiced.
    m_chkValSis->Enable(m_nTipoDa == 1 || m_nTipoDa == 2 || m_nTipoA == 0 || m_nTipoA == 1);
    LoadRows();
    if (m_bFatturare)
        ShowPrices();
    else
        ClearPrices();
    if (m_bContoLav && !m_bAutomezzi) {
        if (m_cbCantiere->GetSelection() < 0) {
            // With the handlers quiet, clearing the code does not set off its type-ahead.
            CHandlersOff off(m_bNotify);
            SetText(IDC_EDIT_CODCANT, wxString());
        }
        if (m_nTipoA == 2)
            Label(IDC_STATIC_LOTTO)->SetLabel("N.Bo&lla");
    }
    PlaceByLayout();
    FinishActivation();
    return CDocPage::OnSetActive();
}

// Puts the flags back to their defaults first, since the two readers below set only what they find
// and a flag from the former causal would otherwise survive. The kinds start at -1 for unset, and
// only m_bDescGen starts true. Clearing m_bPrimaAttivazione here is what lets the next activation
// ask the siblings and ShowRowsAgain work.
bool CThirdMov::ReadCausal()
{
    m_nTipoDa = m_nTipoA = m_nTipoFatt = -1;
    m_nTipoDest = -1;
    m_lIDCauMag = 0;
    m_bPrimaAttivazione = m_bFatturare = m_bDatiBolla = m_bAutomezzi = m_bContoLav = m_bImmArt = m_bLettore = false;
    m_bDescGen = true;
    const MOVIMENTI::DocumentColumns* record = Record();
    if (!record)
        return false;
    // A null causal becomes key 0 and still goes through the reader, so a document without one
    // gets that reader's defaults.
    const LONG idCausale = record->m_IDCausaleStatus == DBSTATUS_S_OK ? record->m_IDCausale : 0;
    if (m_pBolla)
        ReadCausalBolla(idCausale);
    else
        ReadCausalFattura(idCausale);
    return true;
}

// Kind 1 takes its flags from CauMag and kind 3 from CauAuto; other kinds keep the defaults
// ReadCausal set.
void CThirdMov::ReadCausalBolla(LONG idCausale)
{
    // The causal's kind with its warehouse and vehicle flags in one statement: each part is
    // empty where its table has no row for the causal.
    shvw::CBoundQuery causal;
    // The one-row subquery on the left keeps a result row even when none of the three joins match.
    // Column 1 is the kind, 2 to 11 come from CauMag and 12 to 14 from CauAuto. Columns 2 and 12
    // are the joined keys, read only to see whether that table had a row. Adding a column means
    // renumbering the reads below.
    if (!OpenFirst(causal, m_session,
                   L"SELECT c.Tipo, m.IDCausale, m.ContoLav, m.DatiBolla, m.DescGen, m.Fatturare, m.ImmArt, m.Lettore, "
                   L"m.TipoA, m.TipoDa, m.TipoDest, a.IDCausale, a.Fatturare, a.MagFor FROM (SELECT 1 AS k) one "
                   L"LEFT JOIN Causali c ON c.IDCausale = ? AND c.Tipo >= ? LEFT JOIN CauMag m ON m.IDCausale = ? "
                   L"LEFT JOIN CauAuto a ON a.IDCausale = ?",
                   {idCausale, LONG(0), idCausale, idCausale}))
        return;
    // An absent causal, or one with a null or negative kind, counts as kind 1.
    const LONG tipo = Present(causal, 1).value_or(1);
    if (tipo == 1) {
        if (!Present(causal, 2))
            return;
        auto flag = [&causal](DBORDINAL column) { return Present(causal, column).value_or(0) != 0; };
        m_bContoLav = flag(3);
        m_bDatiBolla = flag(4);
        // Only a stored 0 forbids generic descriptions. A null gives an empty optional, which does
        // not equal 0, so the default of true stays.
        if (Present(causal, 5) == 0)
            m_bDescGen = false;
        m_bFatturare = flag(6);
        m_bImmArt = flag(7);
        m_bLettore = flag(8);
        m_nTipoA = Present(causal, 9).value_or(m_nTipoA);
        m_nTipoDa = Present(causal, 10).value_or(m_nTipoDa);
        m_nTipoDest = static_cast<short>(Present(causal, 11).value_or(m_nTipoDest));
    } else if (tipo == 3) {
        // Origin 2 is the supplier, as ApplyDefaults reads it. A nonzero MagFor turns it into 3,
        // the origin for which MovesWarehouse holds and PlaceByLayout offers the placement
        // command.
        m_nTipoDa = 2;
        m_bAutomezzi = true;
        m_bDescGen = false;
        if (Present(causal, 12)) {
            if (Present(causal, 13).value_or(0) != 0)
                m_bFatturare = true;
            if (Present(causal, 14).value_or(0) != 0)
                m_nTipoDa = 3;
        }
    }
}

void CThirdMov::ReadCausalFattura(LONG idCausale)
{
    // Set before the query, so an invoice has prices even when its causal has no row in CauFatt.
    m_bFatturare = m_bDatiBolla = true;
    shvw::CBoundQuery fatt;
    if (!OpenFirst(fatt, m_session, L"SELECT CauMag, IDCauMag, TipoFatt FROM CauFatt WHERE IDCausale = ?", {idCausale}))
        return;
    m_nTipoFatt = Present(fatt, 3).value_or(-1);
    // What this number means depends on the invoice type: for type 1 it is the key of another
    // causal, for types 0 and 3 a choice between 1 and 2 that fixes the parties' kinds.
    const LONG idCauMag = Present(fatt, 2).value_or(0);
    switch (m_nTipoFatt) {
    case 1: {
        m_lIDCauMag = idCauMag;
        // The CauMag column tells which table the key belongs to: nonzero for CauMag, zero or null
        // for CauAuto, which also switches on the vehicle layout.
        if (Present(fatt, 1).value_or(0) != 0) {
            shvw::CBoundQuery mag;
            if (OpenFirst(mag, m_session, L"SELECT TipoDa, TipoA, DescGen, ImmArt FROM CauMag WHERE IDCausale = ?",
                          {idCauMag})) {
                m_nTipoDa = Present(mag, 1).value_or(m_nTipoDa);
                m_nTipoA = Present(mag, 2).value_or(m_nTipoA);
                if (Present(mag, 3) == 0)
                    m_bDescGen = false;
                if (Present(mag, 4).value_or(0) != 0)
                    m_bImmArt = true;
            }
        } else {
            m_nTipoDa = 2;
            m_bAutomezzi = true;
            shvw::CBoundQuery car;
            if (OpenFirst(car, m_session, L"SELECT MagFor FROM CauAuto WHERE IDCausale = ?", {idCauMag}) &&
                Present(car, 1).value_or(0) != 0)
                m_nTipoDa = 3;
        }
        break;
    }
    // Choice 1 makes the origin a supplier (m_nTipoDa 2) and choice 2 makes the destination a
    // customer (m_nTipoA 0). Any other number leaves both kinds unset.
    case 0:
        m_bAutomezzi = false;
        if (idCauMag == 1)
            m_nTipoDa = 2;
        else if (idCauMag == 2)
            m_nTipoA = 0;
        break;
    // Type 3 works with generic descriptions only: they are forced on here, and FinishActivation
    // disables the article controls for it.
    case 3:
        m_bDescGen = true;
        m_bImmArt = m_bDatiBolla = m_bAutomezzi = false;
        if (idCauMag == 1) {
            m_nTipoDa = 2;
            m_nTipoA = -1;
        } else if (idCauMag == 2) {
            m_nTipoDa = 0;
            m_nTipoA = 0;
        }
        break;
    default: break;
    }
}

// Fills the pickers the causal calls for, then proposes the parties' VAT code, discounts and
// commission for new rows. Only a delivery note fills the site picker, by m_nTipoDest; with -1
// nothing is filled.
void CThirdMov::ApplyDefaults()
{
    const MOVIMENTI::DocumentColumns* record = Record();
    if (m_pBolla) {
        switch (m_nTipoDest) {
        case 0: FillCantieri(0); break;
        case 1: FillVerbali(0); break;
        case 2: FillContratti(0); break;
        default: break;
        }
    }
    if (m_bAutomezzi)
        FillAutomezzi();
    // A delivery note takes the parties' terms only when it is invoiced.
    const bool applies = m_pFattura || m_bFatturare;
    if (!record || !applies)
        return;
    if (m_nTipoA == 0 && record->m_IDAStatus == DBSTATUS_S_OK)
        ApplyPartyDefaults(true, record->m_IDA);
    // Applied after the customer, so where both parties count, each value the supplier has
    // replaces the customer's.
    if (m_nTipoDa == 2 && record->m_IDDaStatus == DBSTATUS_S_OK)
        ApplyPartyDefaults(false, record->m_IDDa);
    if (m_nTipoA == 0 && record->m_IDAgenteStatus == DBSTATUS_S_OK) {
        double provvigione = 0;
        // No agent (id 0 or less) counts as found and writes a commission of zero. An agent whose
        // row is missing or whose commission is null leaves the field as it was.
        bool found = record->m_IDAgente <= 0;
        shvw::CBoundQuery agente;
        if (record->m_IDAgente > 0 &&
            OpenFirst(agente, m_session, L"SELECT Provvigione FROM Dipendenti WHERE IDDitta = ? AND IDDipendente = ?",
                      {LONG(m_lIDDitta), LONG(record->m_IDAgente)}))
            found = agente.GetValue(1, provvigione) == DBSTATUS_S_OK;
        if (found)
            SetText(IDC_EDIT_PROVVIGIONE, FormatNumber(provvigione, 1));
    }
}

// Copies a customer's or supplier's VAT code and three discounts into the edit area. A null column
// leaves its field untouched, and so does a VAT code that is not in the combo.
void CThirdMov::ApplyPartyDefaults(bool cliente, LONG idParty)
{
    shvw::CBoundQuery party;
    if (!OpenFirst(party, m_session,
                   cliente ? L"SELECT IDIva, Sconto1, Sconto2, Sconto3 FROM Clienti WHERE IDDitta = ? AND IDCliente = ?"
                           : L"SELECT IDIva, Sconto1, Sconto2, Sconto3 FROM Fornitori WHERE IDDitta = ? AND IDFornitore = ?",
                   {LONG(m_lIDDitta), idParty}))
        return;
    if (const auto idIva = Present(party, 1)) {
        for (unsigned n = 0; n < m_cbIva->GetCount(); ++n)
            if (GetComboItemData(m_cbIva, n) == *idIva) {
                m_cbIva->SetSelection(static_cast<int>(n));
                // Setting the selection from code raises no event, so the handler is called by
                // hand to do what a user's choice would.
                wxCommandEvent selected;
                OnCbnSelendokComboIva(selected);
                break;
            }
    }
    const int edits[] = {IDC_EDIT_SCONTO1, IDC_EDIT_SCONTO2, IDC_EDIT_SCONTO3};
    for (int n = 0; n < 3; ++n) {
        double sconto = 0;
        // The discounts follow IDIva in the statement: n = 0 reads column 2, Sconto1, and n = 2
        // reads column 4, Sconto3.
        if (party.GetValue(static_cast<DBORDINAL>(n + 2), sconto) == DBSTATUS_S_OK)
            SetText(edits[n], FormatNumber(sconto, 1));
    }
}

// Replaces the columns with those of the layout the flags now describe. The old widths and order
// must be saved while the old columns and m_shown still stand, so SaveColumns comes before the
// deletion and m_shown changes only at the end.
void CThirdMov::RebuildColumns()
{
    m_lcRighe->DeleteAllItems();
    SaveColumns();
    while (m_lcRighe->GetColumnCount() > 0)
        m_lcRighe->DeleteColumn(m_lcRighe->GetColumnCount() - 1);

    const RowLayout layout{IsInvoice(), static_cast<RowLayoutKind>(CurrentLayout()), m_bFatturare, m_nTipoDest};
    CProfile& profile = GetAppProfile();
    const std::vector<docpages::RowColumn> columns = docpages::RowColumns(layout);
    // Room in a title beside its text: the header's padding and the sort arrow.
    constexpr int kTitleRoom = 40;
    for (size_t n = 0; n < columns.size(); ++n) {
        // Unless the user sized it, a column shows its whole title.
        const int fit = m_lcRighe->GetTextExtent(columns[n].caption).x + kTitleRoom;
        const int width = profile.GetProfileInt("Lists", docpages::WidthEntry(layout, static_cast<int>(n)),
                                                std::max(columns[n].defaultWidth, fit));
        m_lcRighe->InsertColumn(static_cast<int>(n), columns[n].caption, LVCFMT_LEFT, width);
        m_lcRighe->SetColumnData(static_cast<int>(n), columns[n].numeric ? 1 : 0);
    }
    std::vector<BYTE> stored;
    // A stored order is used only if it decodes for the present number of columns; otherwise the
    // columns stay as inserted.
    if (profile.GetProfileBinary("Lists", docpages::OrderEntry(layout), stored))
        if (const auto order = docpages::DecodeOrder(stored, static_cast<int>(columns.size())))
            m_lcRighe->SetColumnOrderArray(*order);
    m_hdrRighe.SetAscending(0);
    m_shown = layout;
    ++m_nColumnBuilds;
    SetPageKeys();
    RefreshToolTips();
}

// Saves under m_shown and not under CurrentLayout, because the flags may already belong to the
// next causal while the old columns are still on screen. Does nothing before the first build.
void CThirdMov::SaveColumns()
{
    if (!m_shown || m_lcRighe->GetColumnCount() == 0)
        return;
    CProfile& profile = GetAppProfile();
    const std::vector<BYTE> order = docpages::EncodeOrder(m_lcRighe->GetColumnOrderArray());
    profile.WriteProfileBinary("Lists", docpages::OrderEntry(*m_shown), order.data(), static_cast<UINT>(order.size()));
    for (int n = m_lcRighe->GetColumnCount() - 1; n >= 0; --n)
        profile.WriteProfileInt("Lists", docpages::WidthEntry(*m_shown, n),
                                std::max(m_lcRighe->GetColumnWidth(n), docpages::kMinColumnWidth));
}

void CThirdMov::SaveLayoutOnScreen()
{
    if (m_lcRighe)
        SaveColumns();
    // With no layout marked as shown, a later SaveColumns writes nothing until RebuildColumns has
    // run again.
    m_shown.reset();
}

// Proposes a price for the current article when no readable row is selected. The variant's price
// is used when there is a variant, otherwise the article's.
void CThirdMov::ShowPrices()
{
    // The row the load selected is in the edit area already, its own price included, when it
    // could be read.
    const int selected = m_lcRighe->GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) {
        const LONG key = static_cast<LONG>(m_lcRighe->GetItemData(selected));
        // Read by the selection's handler in this activation already, when it was.
        const auto& retrieved = m_pActivation ? m_pActivation->retrieved : std::nullopt;
        Row row;
        // If this activation already read the selected row, its outcome is reused; otherwise the
        // row is read now. Only success matters here, as the row's contents are dropped.
        if (retrieved && retrieved->first == key ? retrieved->second : ReadRow(key, row))
            return;
    }
    long idValuta = 0;
    const docpages::PartyCurrency currency = RowCurrency();
    idValuta = currency.id;
    COleCurrency price = FindBestPrice(m_lIDVarArt > 0 ? m_lIDVarArt : m_lIDArticolo, m_lIDVarArt > 0);
    const MOVIMENTI::DocumentColumns* record = Record();
    // FindBestPrice answers in the system currency. A stored Valuta of 0 means the document is in
    // the party's currency, so only then is the price converted; 1, or no value, leaves it as it
    // is.
    if (record && record->m_ValutaStatus == DBSTATUS_S_OK && record->m_Valuta == 0)
        price = ConvertValuta(price, idValuta, 0, m_session);
    CHandlersOff off(m_bNotify);
    SetText(IDC_EDIT_PREZZO, FormatCurrency(price, currency.symbol));
}

// Empties and disables what belongs to prices on a document that is not invoiced. LoadRows shows
// totals only for an invoiced one, so without the zeros written here the former totals would stay
// on screen.
void CThirdMov::ClearPrices()
{
    CHandlersOff off(m_bNotify);
    EnableTool(ID_GEST_IVA, false);
    SetText(IDC_EDIT_PREZZO, wxString());
    SetText(IDC_EDIT_CODIVA, wxString());
    m_cbIva->SetSelection(0);
    m_chkValSis->SetValue(true);
    m_chkValSis->Enable(false);
    if (m_pBolla) {
        // Keeps the record in step with the box ticked above. The status is set too, since a value
        // counts as present only with DBSTATUS_S_OK.
        m_pBolla->m_Valuta = 1;
        m_pBolla->m_ValutaStatus = DBSTATUS_S_OK;
    }
    for (int id : {IDC_EDIT_IMPONIBILE, IDC_EDIT_IMPOSTA, IDC_EDIT_TOTALE})
        SetText(id, FormatCurrency(COleCurrency(), wxString()));
    for (int id : {IDC_EDIT_SCONTO1, IDC_EDIT_SCONTO2, IDC_EDIT_SCONTO3, IDC_EDIT_PROVVIGIONE, IDC_EDIT_DESCRIZIONE})
        SetText(id, wxString());
}

// Enables and arranges the controls for the layout. It runs at each full activation and measures
// from the controls as they stand, so whatever one layout moves or resizes must be put back by the
// others, or the change would carry over.
void CThirdMov::PlaceByLayout()
{
    for (int id : {IDC_STATIC_PREZZO, IDC_EDIT_PREZZO, IDC_STATIC_SCONTO2, IDC_STATIC_SCONTO3, IDC_EDIT_SCONTO1,
                   IDC_EDIT_SCONTO2, IDC_EDIT_SCONTO3, IDC_STATIC_IVA, IDC_EDIT_CODIVA, IDC_COMBO_IVA})
        Enable(id, m_bFatturare);
    EnableTool(ID_GEST_IVA, m_bFatturare);
    // In the vehicle layout this label names the counter field, so it stays enabled there even
    // without prices.
    Enable(IDC_STATIC_SCONTO1, m_bAutomezzi || m_bFatturare);
    const MOVIMENTI::DocumentColumns* record = Record();
    const bool agente = m_bFatturare && record && record->m_IDAgenteStatus == DBSTATUS_S_OK && record->m_IDAgente > 0;
    Enable(IDC_STATIC_PROVVIGIONE, agente);
    Enable(IDC_EDIT_PROVVIGIONE, agente);
    // Both commands start off and are turned on below only for the kinds that allow them.
    EnableTool(ID_IMPORT_ROW, false);
    EnableTool(ID_REORD_MAG, false);

    const wxRect sc1 = Ctrl(IDC_STATIC_SCONTO1)->GetRect();
    const wxRect sc2 = Ctrl(IDC_STATIC_SCONTO2)->GetRect();
    const wxRect ed1 = Ctrl(IDC_EDIT_SCONTO1)->GetRect();
    const wxRect ed3 = Ctrl(IDC_EDIT_SCONTO3)->GetRect();
    const wxRect desc = Ctrl(IDC_EDIT_DESCRIZIONE)->GetRect();
    const wxRect code = Ctrl(IDC_EDIT_CODART)->GetRect();
    const wxRect art = m_cbArticolo->GetRect();
    if (m_bAutomezzi) {
        // Stretches the label over the first discount's field. GetRight is the last pixel inside,
        // hence the + 1: a label at x = 100 and a field ending at 169 give a width of 70.
        Ctrl(IDC_STATIC_SCONTO1)->SetSize(sc1.x, sc1.y, ed1.GetRight() - sc1.x + 1, sc1.height);
        Label(IDC_STATIC_SCONTO1)->SetLabel("Contac&hi./Ore:");
        for (int id : {IDC_STATIC_SCONTO2, IDC_STATIC_SCONTO3, IDC_EDIT_SCONTO1, IDC_EDIT_SCONTO2, IDC_EDIT_SCONTO3,
                       IDC_STATIC_PROVVIGIONE, IDC_EDIT_PROVVIGIONE, IDC_EDIT_DESCRIZIONE, IDC_EDIT_CODCANT})
            Show(id, false);
        m_cbCantiere->Hide();
        m_hTbCantiere->Hide();
        Label(IDC_STATIC_DESCRIZIONE)->SetLabel("Autome&zzo:");
        // The counter field covers the space from the second discount's label to the end of the
        // third discount's field, which were hidden above.
        Ctrl(IDC_EDIT_CONTA)->SetSize(sc2.x, ed3.y, ed3.GetRight() - sc2.x + 1, ed3.height);
        Show(IDC_EDIT_CONTA, true);
        Ctrl(IDC_EDIT_CODAUTO)->SetSize(desc.x, desc.y, code.width, code.height);
        Show(IDC_EDIT_CODAUTO, true);
        // Takes the article combo's left edge and width on the description's line, so the two
        // combos line up.
        m_cbAutomezzo->SetSize(art.x, desc.y, art.width, art.height);
        m_cbAutomezzo->Show();
        PlaceToolBar(m_hTbAutomezzo, m_cbAutomezzo->GetRect(), 2);
        m_hTbAutomezzo->Show();
        if (m_nTipoDa == 3)
            EnableTool(ID_REORD_MAG, true);
    } else {
        // The second discount's label is never resized here, so its size restores the one the
        // vehicle layout stretched.
        Ctrl(IDC_STATIC_SCONTO1)->SetSize(sc1.x, sc1.y, sc2.width, sc2.height);
        Label(IDC_STATIC_SCONTO1)->SetLabel("Sc.&1:");
        for (int id : {IDC_STATIC_SCONTO2, IDC_STATIC_SCONTO3, IDC_EDIT_SCONTO1, IDC_EDIT_SCONTO2, IDC_EDIT_SCONTO3,
                       IDC_STATIC_PROVVIGIONE, IDC_EDIT_PROVVIGIONE, IDC_EDIT_DESCRIZIONE})
            Show(id, true);
        Label(IDC_STATIC_DESCRIZIONE)->SetLabel("&Descrizione:");
        for (int id : {IDC_EDIT_CONTA, IDC_EDIT_CODAUTO})
            Show(id, false);
        m_cbAutomezzo->Hide();
        m_hTbAutomezzo->Hide();
        if (m_bContoLav) {
            Ctrl(IDC_EDIT_CODCANT)->SetSize(desc.x, desc.y, code.width, code.height);
            m_cbCantiere->SetSize(art.x, desc.y, art.width, art.height);
            PlaceToolBar(m_hTbCantiere, m_cbCantiere->GetRect(), 3);
        }
        if (m_nTipoDa == 3 || m_nTipoA == 2)
            EnableTool(ID_REORD_MAG, true);
        // Rows can be imported only from origin kinds 3 and 4 towards destination kinds 0, 1 and
        // 4.
        if ((m_nTipoDa == 3 || m_nTipoDa == 4) && (m_nTipoA == 0 || m_nTipoA == 1 || m_nTipoA == 4))
            EnableTool(ID_IMPORT_ROW, true);
        // Relies on LoadRows having run: the selected row, or the empty list's generic
        // description, has set the current article.
        ShowDescriptionLine(m_lIDArticolo > 0);
    }
}

void CThirdMov::ShowDescriptionLine(bool article)
{
    static const wchar_t* const kCodes[] = {L"Co&d.Cant.:", L"Co&d.Verb.:", L"Co&d.Contr.:"};
    Enable(IDC_STATIC_DESCRIZIONE, true);
    if (m_bContoLav) {
        if (!article)
            return;
        // The kind indexes kCodes, so it must be 0 to 2; kind 1 gives the second label. With -1
        // the label stays as it is.
        if (m_nTipoDest >= 0 && m_nTipoDest <= 2)
            Label(IDC_STATIC_DESCRIZIONE)->SetLabel(kCodes[m_nTipoDest]);
        Show(IDC_EDIT_DESCRIZIONE, false);
        m_cbCantiere->Show();
        m_hTbCantiere->Show();
        Show(IDC_EDIT_CODCANT, true);
        Show(IDC_STATIC_PROVVIGIONE, false);
        Show(IDC_EDIT_PROVVIGIONE, false);
        return;
    }
    Label(IDC_STATIC_DESCRIZIONE)->SetLabel("&Descrizione:");
    Show(IDC_EDIT_DESCRIZIONE, true);
    m_cbCantiere->Hide();
    m_hTbCantiere->Hide();
    Show(IDC_EDIT_CODCANT, false);
    Show(IDC_STATIC_PROVVIGIONE, true);
    Show(IDC_EDIT_PROVVIGIONE, true);
}

void CThirdMov::FinishActivation()
{
    SortItems(0, TRUE);
    m_hdrRighe.SetAscending(0);
    // Delivery notes keep the article controls, because their m_nTipoFatt stays -1.
    const bool articles = m_nTipoFatt != 3;
    for (int id : {ID_NEW_ART, ID_FIND_ART})
        EnableTool(id, articles);
    Enable(IDC_EDIT_CODART, articles);
    m_cbArticolo->Enable(articles);
    // The calculated amount needs both a causal that takes generic descriptions and a document
    // with prices.
    const bool calcolato = m_bDescGen && m_bFatturare;
    m_cbCalcolato->Enable(calcolato);
    Enable(IDC_EDIT_CALCOLATO, calcolato);
    Edit(IDC_EDIT_LOTTO)->SetHint(m_bContoLav && !m_bAutomezzi && m_nTipoA == 2 ? " Numero Bolla"
                                                                                 : " Numero Lotto o Partita");
    // Next is offered only once the document has a row.
    PostWizardButtons(m_lcRighe->GetItemCount() > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    // Sent only at the end of a full load: the early returns in OnSetActive never get here. The 0
    // passed is the value OnSetActive takes as unchanged.
    QuerySiblings(QUERYSIB_SETINTESTAZIONE, 0);
    QuerySiblings(QUERYSIB_SETCAUSALE, 0);
}

void CThirdMov::ShowRowsAgain()
{
    if (m_bPrimaAttivazione || !m_lcRighe)
        return;
    // Only the items go; the columns stay. Called outside an activation there are no shared reads,
    // so the parties' currencies and rates are read afresh.
    m_lcRighe->DeleteAllItems();
    LoadRows();
}

// Totals come first, from the figures of the stored rows the load has just kept, before explosion
// and grouping change what the list shows. Kits are exploded before grouping, so that grouping
// works on the components.
void CThirdMov::LoadRows()
{
    ShowDocumentRows(false);
    if (m_bFatturare)
        ShowTotals(&m_loadedFigures);
    // The figures are good for this one use. Kept longer, they would go stale as soon as a row is
    // added, saved or deleted.
    m_loadedFigures.clear();
    if (m_bEsplose)
        ExplodeRows();
    if (m_bRaggruppate)
        GroupRows();
    if (m_lcRighe->GetItemCount() > 0) {
        // Selecting the first row fires the list's change handler, which loads that row into the
        // edit area. An empty list has no such event, so the edit area is set to the generic
        // description directly.
        m_lcRighe->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else {
        SelectArt(0, 0, 0);
    }
    // Chooses the first vehicle only when neither the rows nor an earlier choice has set one. The
    // handler is called by hand because SetSelection raises no event.
    if (m_bAutomezzi && m_cbAutomezzo->GetCount() > 0 && m_cbAutomezzo->GetSelection() < 0) {
        m_cbAutomezzo->SetSelection(0);
        wxCommandEvent selected;
        OnCbnSelendokComboboxexAuto(selected);
    }
}
