// The rows page's quantity, unit, price and VAT fields: the stock and the last prices shown
// in the information box, the two units' conversion, the VAT code's type-ahead and table, the
// switch of every shown amount between the system's and the party's currency, and the rows
// priced as a share of a document figure.
#include "docpages/ThirdMov.h"

#include "ComboBoxExExt.h"
#include "Lookups.h"
#include "data/ConvertValuta.h"
#include "data/Giacenza.h"
#include "db/Dialect.h"
#include "db/Utf8.h"
#include "docpages/ArticleLookup.h"
#include "framework/BoundQuery.h"
#include "tables/IvaDialog.h"
#include "tables/TableDialog.h"
#include "ui/ListCtrl.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

// Shown by both focus handlers when there is no article to describe.
constexpr const wchar_t* kNoInfo = L"Nessuna Informazione Disponibile.";

// What the information box names of an article: its description (with the variant's) and its
// base unit, stock threshold and conversion factor.
struct ArticleFacts {
    wxString descrizione, sigla;
    // The factor says how many of the second unit make one base unit: with 2.5, 10 base units are
    // 25 of the second. Quantities are therefore divided by it on the way to the base unit and
    // multiplied on the way back.
    double qtMin = 0, pesoSpec = 1;
    LONG idUMBase = 0;
    // Tells a stored factor from the neutral 1 set in its absence. The unit change converts
    // nothing when this is false.
    bool hasPesoSpec = false;
};

// Reads the article first, then appends the variant's description. A failed or empty article query
// leaves the defaults, so callers get a usable result without an error to check.
ArticleFacts ReadFacts(db::CSession& session, LONG idDitta, LONG idArticolo, LONG idVariante,
                       const std::map<long, wxString>& units)
{
    ArticleFacts facts;
    shvw::CBoundQuery article;
    if (shvw::OpenBound(article, session,
                        L"SELECT Descrizione, QtMin, PesoSpec, IDUMBase FROM Articoli WHERE IDDitta = ? AND IDArticolo = ?",
                        {idDitta, idArticolo}) == S_OK &&
        article.MoveFirst() == S_OK) {
        std::wstring text;
        // Column ordinals start at 1 and follow the order of the SELECT list, so a change to the
        // list must be carried over to these calls.
        if (article.GetValue(1, text) == DBSTATUS_S_OK)
            facts.descrizione = text;
        if (article.GetValue(2, facts.qtMin) != DBSTATUS_S_OK)
            facts.qtMin = 0;
        facts.hasPesoSpec = article.GetValue(3, facts.pesoSpec) == DBSTATUS_S_OK;
        if (!facts.hasPesoSpec)
            facts.pesoSpec = 1;
        if (article.GetValue(4, facts.idUMBase) != DBSTATUS_S_OK)
            facts.idUMBase = 0;
    }
    // An idVariante of 0 or less means the article as a whole, and its description stays alone.
    if (idVariante > 0) {
        wxString variant;
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, session,
                            L"SELECT Codice, CodArt, Descrizione, Foto, IDArticolo, IDVarArt, Notes, Prezzo FROM VarArt "
                            L"WHERE IDVarArt = ?",
                            {idVariante}) == S_OK &&
            query.MoveFirst() == S_OK) {
            std::wstring text;
            if (query.GetValue(3, text) == DBSTATUS_S_OK)
                variant = text;
            // An article "Maglia" with the variant "Rossa" gives "Maglia --> Rossa". If the
            // article has no description, the variant's stands alone, without the arrow.
            if (!variant.empty())
                facts.descrizione = facts.descrizione.empty() ? variant : facts.descrizione + " --> " + variant;
        } else {
            // When the variant's row can't be read, the article's description is dropped too. The
            // threshold, factor and unit already read are kept.
            facts.descrizione.clear();
        }
    }
    // A base unit that is not in the map leaves the symbol empty, and the figures are then shown
    // without one.
    if (auto found = units.find(facts.idUMBase); found != units.end())
        facts.sigla = found->second;
    return facts;
}

// The vehicle's stock of the article: loads into it less unloads from it, in base units.
double VehicleStock(db::CSession& session, LONG idAutomezzo, const SYSTEMTIME& fine, LONG idBolla, LONG idArticolo,
                    LONG idVariante, const ArticleFacts& facts)
{
    COleDateTime date(fine);
    // Adds up one total per unit, bringing each to the base unit first. The ordinals are
    // parameters because the two queries place the unit and the total in different columns.
    auto sum = [&](shvw::CBoundQuery& query, DBORDINAL umColumn, DBORDINAL totColumn) {
        double total = 0;
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            double tot = 0;
            LONG um = 0;
            if (query.GetValue(totColumn, tot) != DBSTATUS_S_OK)
                tot = 0;
            const bool hasUM = query.GetValue(umColumn, um) == DBSTATUS_S_OK;
            // A row without a unit is treated like one in the second unit. With a factor of 2.5,
            // totals of 10 in the base unit and 25 in the other add up to 10 + 25 / 2.5 = 20. A
            // factor of 0 skips the division and takes the total as it is.
            if ((!hasUM || um != facts.idUMBase) && facts.pesoSpec != 0)
                tot /= facts.pesoSpec;
            total += tot;
        }
        return total;
    };
    // A query that can't be opened leaves its side at 0, so the difference is still shown.
    double loads = 0, unloads = 0;
    // In double precision also where a server database made before keeps single precision.
    const std::wstring qt = db::FromUtf8(db::RealSumSql(session.GetEngine(), "SottoBolle.Qt"));
    shvw::CBoundQuery in;
    // The unit and the total are columns 3 and 4 here, as the sum below expects. The current
    // document is left out by its id, and documents dated on the end date itself count.
    std::wstring inSql =
        L"SELECT SottoBolle.IDArticolo, SottoBolle.IDVariante, SottoBolle.IDUM, " + qt +
        L" AS Tot FROM (Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = SottoBolle.IDBolla) LEFT JOIN CauMag ON "
        L"Bolle.IDCausale = CauMag.IDCausale WHERE CauMag.TipoA = 3 AND Bolle.IDA = ? AND Bolle.Data <= ? AND "
        L"Bolle.IDBolla <> ? GROUP BY SottoBolle.IDArticolo, SottoBolle.IDVariante, SottoBolle.IDUM HAVING "
        L"SottoBolle.IDArticolo = ?";
    // Without a variant the article's rows of every variant count; the last marker is then
    // bound to the article again.
    inSql += idVariante > 0 ? L" AND SottoBolle.IDVariante = ?" : L" AND SottoBolle.IDArticolo = ?";
    // The values follow the order of the markers: vehicle, date, document to leave out, article,
    // then the variant or the article once more. There are five in both cases.
    if (shvw::OpenBound(in, session, inSql.c_str(),
                        {idAutomezzo, date, idBolla, idArticolo, idVariante > 0 ? idVariante : idArticolo}) == S_OK)
        loads = sum(in, 3, 4);
    shvw::CBoundQuery out;
    // Here the unit and the total are columns 1 and 2, and the vehicle is matched as the origin of
    // the document instead of its destination.
    const std::wstring outSql =
        L"SELECT SottoBolle.IDUM, " + qt +
        L" AS Tot FROM (Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = SottoBolle.IDBolla) LEFT JOIN CauMag ON "
        L"Bolle.IDCausale = CauMag.IDCausale WHERE CauMag.TipoDa = 4 AND Bolle.IDDa = ? AND Bolle.Data <= ? AND "
        L"Bolle.IDBolla <> ? AND SottoBolle.IDArticolo = ? AND SottoBolle.IDVariante = ? GROUP BY SottoBolle.IDUM";
    if (shvw::OpenBound(out, session, outSql.c_str(), {idAutomezzo, date, idBolla, idArticolo, idVariante}) == S_OK)
        unloads = sum(out, 1, 2);
    return loads - unloads;
}

} // namespace

// Builds the text for the information box from the article's facts, its stock at the filter's end
// date and, for some documents, the stock on a vehicle. It only returns the text; the caller puts
// it in the box.
wxString CThirdMov::StockInfo()
{
    if (m_lIDArticolo < 0)
        return kNoInfo;
    const ArticleFacts facts = ReadFacts(m_session, m_lIDDitta, m_lIDArticolo, m_lIDVarArt, m_mapUM);
    const MovDoc kind = IsInvoice() ? MovDoc::Fattura : MovDoc::Bolla;
    const double stock = GetGiacenza(&m_session, m_lIDArticolo, m_lIDVarArt, m_stFine, DocumentKey(), kind);
    wxString text;
    if (m_lIDVarArt > 0) {
        // The same call with variant 0 gives the figure shown for the article, next to the
        // variant's own.
        const double whole = GetGiacenza(&m_session, m_lIDArticolo, 0, m_stFine, DocumentKey(), kind);
        text = wxString::Format("Articolo: %s\r\nGiacenza = %s %s\r\nGiacenza Variante = %s %s\r\nScorta: %s %s",
                                facts.descrizione, FormatNumber(whole), facts.sigla, FormatNumber(stock), facts.sigla,
                                FormatNumber(facts.qtMin), facts.sigla);
    } else {
        text = wxString::Format("Articolo: %s\r\nGiacenza = %s %s\r\nScorta: %s %s", facts.descrizione,
                                FormatNumber(stock), facts.sigla, FormatNumber(facts.qtMin), facts.sigla);
    }
    const MOVIMENTI::DocumentColumns* record = Record();
    // The vehicle's line needs a delivery note with a vehicle at one end. If both ends are
    // vehicles, only the source is shown.
    if (m_pBolla && record && (m_nTipoDa == 4 || m_nTipoA == 3)) {
        const bool source = m_nTipoDa == 4;
        // A null id becomes 0 before it is bound to the query.
        const LONG vehicle = source ? (record->m_IDDaStatus == DBSTATUS_S_OK ? record->m_IDDa : 0)
                                    : (record->m_IDAStatus == DBSTATUS_S_OK ? record->m_IDA : 0);
        const double onBoard =
            VehicleStock(m_session, vehicle, m_stFine, DocumentKey(), m_lIDArticolo, m_lIDVarArt, facts);
        text += wxString::Format(source ? "\r\nGiacenza automezzo sorgente: %s %s"
                                        : "\r\nGiacenza automezzo destinazione: %s %s",
                                 FormatNumber(onBoard), facts.sigla);
    }
    return text + "\r\n\r\nNB: Questo movimento non è compreso!\r\nLe Giacenze sono riferite alla data finale del filtro dati.";
}

void CThirdMov::OnEnSetfocusEditQt(wxFocusEvent& event)
{
    // wxWidgets needs focus events skipped, so that the native control still does its own focus
    // handling.
    event.Skip();
    SetText(IDC_EDIT_INFO, StockInfo());
}

void CThirdMov::OnEnChangeEditQt()
{
    // With grouped or exploded rows the add tool keeps the state it has, whatever is typed.
    if (m_bRaggruppate || m_bEsplose)
        return;
    EnableTool(ID_ADD_ROW, ParseNumber(Edit(IDC_EDIT_QT)->GetValue(), 0, 1) > 0);
}

void CThirdMov::OnEnSetfocusEditPrezzo(wxFocusEvent& event)
{
    event.Skip();
    long idArticolo = m_lIDArticolo, idVariante = m_lIDVarArt;
    // With the article list on, the article comes from the combo's selection and replaces the ids
    // held by the page.
    if (m_bListaArticoli) {
        const int sel = m_cbArticolo->GetSelection();
        // Position 0 stands for no article when m_bDescGen is set; otherwise it is an article like
        // the others.
        if (sel < 0 || (sel == 0 && m_bDescGen)) {
            SetText(IDC_EDIT_INFO, kNoInfo);
            return;
        }
        m_cbArticolo->GetItemDataEx(sel, idArticolo, idVariante);
    }
    const std::vector<docpages::UsedPrice> prices = docpages::LastPrices(m_session, idArticolo, idVariante);
    const ArticleFacts facts = ReadFacts(m_session, m_lIDDitta, idArticolo, idVariante, m_mapUM);
    wxString text = wxString::Format("Articolo: %s\r\nUltimi prezzi utilizzati:", facts.descrizione);
    int n = 0;
    for (const docpages::UsedPrice& used : prices) {
        // A price whose unit is unknown or has an empty symbol shows "-" in its place.
        wxString sigla = "-";
        if (auto found = m_mapUM.find(used.idUM); found != m_mapUM.end() && !found->second.empty())
            sigla = found->second;
        text += wxString::Format("\r\n%d)   %s   per %s", ++n, FormatCurrency(used.price, wxString()), sigla);
    }
    SetText(IDC_EDIT_INFO, text);
}

// Converts the quantity, and the price when the row is to be invoiced, to the unit just chosen.
// The two go opposite ways: where the quantity is multiplied by the factor, the price for one unit
// gets smaller.
void CThirdMov::OnCbnSelendokComboUm()
{
    double qt = ParseNumber(Edit(IDC_EDIT_QT)->GetValue(), 0, 1);
    COleCurrency price;
    if (m_bFatturare) {
        price = ParseCurrency(Edit(IDC_EDIT_PREZZO)->GetValue(), 1);
        // A price that can't be read stops the whole change, before the quantity is touched, so
        // the two never end up in different units.
        if (price.GetStatus() != COleCurrency::valid)
            return;
    }
    const int unit = m_cbUM->GetSelection();
    if (m_lIDArticolo <= 0 || unit < 0)
        return;
    // Only the factor is used here and it belongs to the article, so no variant is passed.
    const ArticleFacts facts = ReadFacts(m_session, m_lIDDitta, m_lIDArticolo, 0, m_mapUM);
    if (!facts.hasPesoSpec)
        return;
    // The first entry of the combo is the base unit; other positions are taken as the second unit.
    const bool base = unit == 0;
    // A factor of 0 would leave no quantity: the quantity stays as typed.
    if (qt > 0 && facts.pesoSpec != 0) {
        // The quantity is taken to be in the unit not chosen. With a factor of 2.5, 10 becomes 25
        // on going to the second unit, and 25 becomes 10 on going back.
        qt = base ? qt / facts.pesoSpec : qt * facts.pesoSpec;
        CHandlersOff off(m_bNotify);
        SetText(IDC_EDIT_QT, FormatNumber(qt));
    }
    if (!m_bFatturare)
        return;
    // In the system's currency the default value serves, with no party to look up.
    const docpages::PartyCurrency currency = Sistema() ? docpages::PartyCurrency() : RowCurrency();
    wxTextCtrl* edit = Edit(IDC_EDIT_PREZZO);
    // A price the user has not typed is looked up afresh, for the variant if there is one. A typed
    // price is kept and only converted.
    if (!edit->IsModified()) {
        price = m_lIDVarArt > 0 ? FindBestPrice(m_lIDVarArt, true) : FindBestPrice(m_lIDArticolo, false);
        // ConvertValuta takes the target currency before the source, and 0 is the system's
        // currency.
        if (!Sistema())
            price = ConvertValuta(price, currency.id, 0, m_session);
    } else if (base && facts.pesoSpec != 0) {
        // A typed price for the second unit becomes one for the base unit: with a factor of 2.5, 4
        // becomes 10.
        price = MulCurrency(price, facts.pesoSpec);
    }
    // A price of zero leaves the field as it is.
    if (price > COleCurrency()) {
        // Both a looked-up price and a typed one are still per base unit at this point, so both
        // take this step.
        if (!base && facts.pesoSpec != 0)
            price = ConvertCurrency(price, facts.pesoSpec);
        // Writing the text can clear the field's modified mark. It is read before and set again
        // after, or the next change of unit would replace the typed price with a looked-up one.
        const bool modified = edit->IsModified();
        SetText(IDC_EDIT_PREZZO, FormatCurrency(price, currency.symbol));
        if (modified)
            edit->MarkDirty();
    }
}

void CThirdMov::OnCbnSelendokComboIva(wxCommandEvent&)
{
    const int sel = m_cbIva->GetSelection();
    // Position 0 is the entry without a VAT code and empties the code field below.
    if (sel > 0) {
        shvw::CBoundQuery iva;
        std::wstring codice;
        if (shvw::OpenBound(iva, m_session, L"SELECT Codice FROM Iva WHERE IDDitta = ? AND IDIva = ?",
                            {LONG(m_lIDDitta), static_cast<LONG>(GetComboItemData(m_cbIva, static_cast<unsigned>(sel)))}) == S_OK &&
            iva.MoveFirst() == S_OK && iva.GetValue(1, codice) == DBSTATUS_S_OK) {
            // Notifications are off while the code is written, so that it isn't taken for typing
            // and completed again.
            m_bNotify = false;
            SetText(IDC_EDIT_CODIVA, codice);
            m_bNotify = true;
        }
        return;
    }
    CHandlersOff off(m_bNotify);
    SetText(IDC_EDIT_CODIVA, wxString());
}

void CThirdMov::OnEnChangeEditCodIva()
{
    const LONG id =
        CompleteCode(IDC_EDIT_CODIVA, L"SELECT IDIva, Codice FROM Iva WHERE Codice LIKE ? AND IDDitta = ? ORDER BY Descrizione");
    // No code matches what was typed, so the selection stays where it was.
    if (id == 0)
        return;
    for (unsigned n = 0; n < m_cbIva->GetCount(); ++n)
        if (GetComboItemData(m_cbIva, n) == id) {
            m_cbIva->SetSelection(static_cast<int>(n));
            break;
        }
}

// Refills the list and selects the given id again. If the id is no longer there, the selection
// FillIva left is kept, or the first entry is taken when there is none.
void CThirdMov::ReloadIva(long keep)
{
    FillIva();
    for (unsigned n = 0; n < m_cbIva->GetCount(); ++n)
        if (GetComboItemData(m_cbIva, n) == keep) {
            m_cbIva->SetSelection(static_cast<int>(n));
            break;
        }
    if (m_cbIva->GetSelection() < 0)
        m_cbIva->SetSelection(0);
    wxCommandEvent selected;
    // Selecting from code sends no event in wxWidgets, so the handler is called directly to bring
    // the code field into line with the list.
    OnCbnSelendokComboIva(selected);
}

void CThirdMov::OnGestIva()
{
    const int sel = m_cbIva->GetSelection();
    CIvaDialog dialog(this);
    dialog.m_session = m_session;
    dialog.m_nIDIva = sel < 0 ? 0 : static_cast<LONG>(GetComboItemData(m_cbIva, static_cast<unsigned>(sel)));
    dialog.m_nIDDitta = m_lIDDitta;
    // The dialog hands back the id to select in m_nIDIva. On any other answer the list is not
    // reloaded.
    if (dialog.ShowModal() == wxID_OK)
        ReloadIva(dialog.m_nIDIva);
}

// Finds the party's currency, then rewrites the amounts in place from their shown text. They are
// not read again from the database.
void CThirdMov::OnBnClickedCheckValsis(wxCommandEvent&)
{
    const MOVIMENTI::DocumentColumns* record = Record();
    if (!record)
        return;
    const wchar_t* const kFornitore = L"SELECT IDValuta FROM Fornitori WHERE IDFornitore = ?";
    const wchar_t* const kCliente = L"SELECT IDValuta FROM Clienti WHERE IDCliente = ?";
    const wchar_t* sql = nullptr;
    LONG party = 0;
    auto id = [](LONG value, DBSTATUS status) { return status == DBSTATUS_S_OK ? value : LONG(0); };
    // The order of the tests decides whose currency is used when both ends would match: a supplier
    // at the origin comes first, then a customer at the destination, and so on down.
    if (m_nTipoDa == 2) {
        sql = kFornitore;
        party = id(record->m_IDDa, record->m_IDDaStatus);
    } else if (m_nTipoA == 0) {
        sql = kCliente;
        party = id(record->m_IDA, record->m_IDAStatus);
    } else if (m_nTipoDa == 1) {
        sql = kCliente;
        party = id(record->m_IDDa, record->m_IDDaStatus);
    } else if (m_nTipoA == 1) {
        sql = kFornitore;
        party = id(record->m_IDA, record->m_IDAStatus);
    }
    if (!sql)
        return;
    LONG valuta = 0;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, sql, {party}) == S_OK && query.MoveFirst() == S_OK &&
        query.GetValue(1, valuta) != DBSTATUS_S_OK)
        valuta = 0;
    // No row, a null or a 0 all mean that the party has no currency of its own, so there is
    // nothing to convert.
    if (valuta == 0)
        return;
    // The box has already changed when this runs, so its state is the currency to convert to, not
    // the one now shown.
    const bool sistema = Sistema();
    wxString symbol;
    if (!sistema) {
        shvw::CBoundQuery cambio;
        std::wstring simbolo;
        if (shvw::OpenBound(cambio, m_session, L"SELECT Simbolo FROM Cambi WHERE IDCambio = ?", {valuta}) == S_OK &&
            cambio.MoveFirst() == S_OK && cambio.GetValue(1, simbolo) == DBSTATUS_S_OK)
            symbol = wxString(simbolo).Left(5);
    }
    auto convert = [&](const wxString& text) {
        const COleCurrency amount = ParseCurrency(text, 0);
        const COleCurrency converted =
            sistema ? ConvertValuta(amount, 0, valuta, m_session) : ConvertValuta(amount, valuta, 0, m_session);
        return FormatCurrency(converted, symbol);
    };
    for (int column = 0; column < m_lcRighe->GetColumnCount(); ++column) {
        // A column data of 1 marks the columns that hold amounts; the others are left alone.
        if (m_lcRighe->GetColumnData(column) != 1)
            continue;
        for (int item = 0; item < m_lcRighe->GetItemCount(); ++item)
            m_lcRighe->SetItemText(item, column, convert(m_lcRighe->GetItemText(item, column)));
    }
    CHandlersOff off(m_bNotify);
    for (int id : {IDC_EDIT_PREZZO, IDC_EDIT_IMPONIBILE, IDC_EDIT_IMPOSTA, IDC_EDIT_TOTALE})
        SetText(id, convert(Edit(id)->GetValue()));
}

void CThirdMov::OnCbnSelendokComboCalcolato()
{
    const int sel = m_cbCalcolato->GetSelection();
    // Position 0 means that the row is not calculated, and the code after this block gives the
    // article fields back.
    if (sel > 0) {
        COleCurrency imponibile, imposta, provvigione, sconti;
        wxString simbolo;
        GetTotal(imponibile, imposta, provvigione, sconti, simbolo);
        // The order must match the combo's entries after the first: position 3 takes index 2, the
        // taxable amount plus the tax.
        const COleCurrency bases[] = {imponibile, imposta, imponibile + imposta, provvigione, sconti};
        {
            CHandlersOff off(m_bNotify);
            SetText(IDC_EDIT_PREZZO, FormatCurrency(bases[sel - 1], simbolo));
            SetText(IDC_EDIT_CALCOLATO, FormatNumber(0.2, 1));
        }
        Enable(IDC_EDIT_DESCRIZIONE, true);
        Enable(IDC_EDIT_CODART, false);
        {
            // The inner scope ends before the article's handler is called, so that it runs with
            // notifications on again.
            CHandlersOff off(m_bNotify);
            m_cbArticolo->SetSelection(0);
        }
        OnCbnDropdownComboboxexArticolo();
        m_cbArticolo->Enable(false);
        for (int id : {ID_NEW_ART, ID_OPEN_ART, ID_FIND_ART})
            EnableTool(id, false);
        return;
    }
    long a = 0, v = 0;
    const int article = m_cbArticolo->GetSelection();
    if (article >= 0)
        m_cbArticolo->GetItemDataEx(article, a, v);
    // With an article selected the description is locked again; at position 0 it stays open for
    // typing.
    if (article > 0)
        Enable(IDC_EDIT_DESCRIZIONE, false);
    Enable(IDC_EDIT_CODART, true);
    m_cbArticolo->Enable(true);
    SetText(IDC_EDIT_CALCOLATO, FormatNumber(0, 1));
    for (int id : {ID_NEW_ART, ID_OPEN_ART, ID_FIND_ART})
        EnableTool(id, true);
}
