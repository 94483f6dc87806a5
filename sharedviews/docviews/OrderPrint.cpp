/*
 * Turns an order and its rows into functions that answer a print field number with a text.
 * ReadOrderFields opens the order, adds the columns of its customer or supplier and returns a
 * closure over both; ReadOrderRowFields returns one closure per row. The queries run before a
 * closure is handed back, so asking for a field later only picks from values already held. A
 * number that belongs to neither group yields a value not marked as known.
 */
#include "docviews/OrderPrint.h"

#include "ListViewEx.h"
#include "Lookups.h"
#include "data/OrdiniSet.h"
#include "data/SottoOrdiniSet.h"
#include "registers/RegisterList.h"

#include "utl/Format.h"

#include <array>
#include <memory>

namespace docviews {

namespace {

using registers::PrintFieldValue;

// Marks the value as answered even when the text is empty, which keeps an empty column apart from
// a field number that is not handled here and returns {}.
PrintFieldValue Known(const wxString& text)
{
    PrintFieldValue value;
    value.known = true;
    value.text = text;
    return value;
}

// The party's fields 1404 to 1416, each bounded to its column's size.
constexpr LONG kFirstParty = 1404;
// Entry i bounds column i of ReadParty's SELECT and belongs to field 1404 + i, so the three must
// change together: entry 2 cuts Nome to 50 characters for field 1406.
constexpr std::array<size_t, 13> kPartyLengths{10, 100, 50, 150, 60, 5, 2, 50, 15, 15, 15, 40, 100};
using PartyTexts = std::array<wxString, kPartyLengths.size()>;

// The customer's (customer true) or supplier's columns with its municipality's, the key bound.
PartyTexts ReadParty(db::CSession& session, bool customer, long idParty)
{
    const std::string table = customer ? "Clienti" : "Fornitori";
    const std::string key = customer ? "IDCliente" : "IDFornitore";
    const std::string t = table + ".";
    // The LEFT JOIN keeps a party that has no municipality; its four Comuni columns are then null
    // and stay empty. Table and column names cannot be bound, so they come from the fixed literals
    // above.
    const std::string sql = "SELECT " + t + "Codice, " + t + "RagSoc, " + t + "Nome, " + t +
                            "Indirizzo, Comuni.Comune, Comuni.CAP, Comuni.Provincia, Comuni.Regione, " + t +
                            "TelUff, " + t + "TelCel, " + t + "Fax, " + t + "EMail, " + t + "Web FROM " + table +
                            " LEFT JOIN Comuni ON " + t + "IDComune = Comuni.IDComune WHERE " + t + key + " = ?";
    PartyTexts texts;
    const std::unique_ptr<db::Statement> st = registers::RunBound(session, sql, {registers::IntParam(idParty)});
    if (!st || st->MoveNext() != S_OK)
        return texts; // a party that cannot be read prints empty, without a message
    for (size_t i = 0; i < texts.size(); ++i)
        if (!st->IsNull(static_cast<int>(i)))
            texts[i] = registers::ColumnText(*st, static_cast<int>(i)).Left(kPartyLengths[i]);
    return texts;
}

// A null code, or one other than 1 and 2, gives an empty text, which still prints as a known
// field.
wxString ShipmentText(const MOVIMENTI::COrdiniSet& set)
{
    if (set.m_TipoSpedStatus != DBSTATUS_S_OK)
        return wxString();
    switch (set.m_TipoSped) {
    case 1: return "Fax";
    case 2: return "Posta Elettronica";
    default: return wxString();
    }
}

// The party's range ends at 1404 + 13 - 1 = 1416, just below the order's own 1417 and 1418. Field
// 1410, for example, takes entry 6, the Provincia column.
PrintFieldValue OrderFieldValue(const MOVIMENTI::COrdiniSet& set, const PartyTexts& party, LONG field)
{
    switch (field) {
    case 1400: return Known(registers::PrintText(set.m_Numero, set.m_NumeroStatus));
    case 1401: return Known(registers::PrintDayMonthYear(set.m_Data, set.m_DataStatus));
    case 1402: return Known(registers::PrintDate(set.m_Data, set.m_DataStatus));
    case 1403: return Known(registers::PrintText(set.m_Descrizione, set.m_DescrizioneStatus));
    case 1417: return Known(ShipmentText(set));
    case 1418: return Known(registers::PrintText(set.m_Notes, set.m_NotesStatus));
    default: break;
    }
    if (field >= kFirstParty && field < kFirstParty + static_cast<LONG>(party.size()))
        return Known(party[static_cast<size_t>(field - kFirstParty)]);
    return {};
}

struct RowTexts {
    wxString article, unit, quantity;
};

// Each text is filled on its own: a null article, unit or quantity leaves that one empty and the
// others as read. A null variant is passed on as 0.
RowTexts ReadRowTexts(db::CSession& session, const MOVIMENTI::CSottoOrdiniSet& set)
{
    RowTexts row;
    if (set.m_IDArticoloStatus == DBSTATUS_S_OK) {
        const long variant = set.m_IDVarianteStatus == DBSTATUS_S_OK ? set.m_IDVariante : 0;
        wxString code, supplierCode;
        long unit1 = 0, unit2 = 0;
        float weight = 0;
        GetArtInfo(&session, set.m_IDArticolo, variant, code, supplierCode, row.article, unit1, unit2, weight);
    }
    if (set.m_IDUMStatus == DBSTATUS_S_OK)
        row.unit = CListViewEx::GetUMField(session, set.m_IDUM, 1);
    if (set.m_QtStatus == DBSTATUS_S_OK)
        row.quantity = FormatNumber(set.m_Qt, 0);
    return row;
}

PrintFieldValue RowFieldValue(const RowTexts& row, LONG field)
{
    switch (field) {
    case 1419: return Known(row.article);
    case 1420: return Known(row.unit);
    case 1421: return Known(row.quantity);
    default: return {};
    }
}

} // namespace

PrintFieldReader ReadOrderFields(db::CSession& session, long id)
{
    // Shared because std::function copies its closure: the copies then point to one record, which
    // lives as long as the last of them.
    auto set = std::make_shared<MOVIMENTI::COrdiniSet>(); // notes: a large record
    set->m_IDOrdineParam = id;
    // The empty function returned here tests false; callers must test it, since calling it would
    // throw.
    if (set->OpenRowset(session) != S_OK || set->MoveFirst() != S_OK)
        return {};
    PartyTexts party;
    // The party is read only when the order names both its kind and its key.
    if (set->m_CliForStatus == DBSTATUS_S_OK && set->m_IDCliForStatus == DBSTATUS_S_OK)
        party = ReadParty(session, set->m_CliFor != 0, set->m_IDCliFor);
    return [set, party](LONG field) { return OrderFieldValue(*set, party, field); };
}

std::optional<std::vector<PrintFieldReader>> ReadOrderRowFields(db::CSession& session, long id)
{
    MOVIMENTI::CSottoOrdiniSet set;
    set.m_IDOrdineParam = id;
    if (set.OpenRowset(session) != S_OK)
        return std::nullopt;
    std::vector<PrintFieldReader> rows;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        // Taken as texts now, because the next MoveNext puts another row into the same set.
        const RowTexts texts = ReadRowTexts(session, set);
        rows.push_back([texts](LONG field) { return RowFieldValue(texts, field); });
    }
    return rows;
}

} // namespace docviews
