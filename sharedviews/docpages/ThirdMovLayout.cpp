/*
 * Builds the column list of a rows layout and names the profile entries that hold its widths and
 * order. RowColumns puts five common columns first, then two for a vehicle or site, then the
 * prices if the layout is invoiceable, so a column's number depends on the whole layout.
 * WidthEntry takes that number, and DecodeOrder takes the column count to check a stored order
 * against it. Nothing is kept between calls.
 */
#include "docpages/ThirdMovLayout.h"

#include <cstdint>

namespace docpages {

namespace {

const wchar_t* const kSiteCodes[] = {L"Codice Cantiere", L"Codice Verbale", L"Codice Contratto"};
const wchar_t* const kSiteNames[] = {L"Cantiere", L"Verbale", L"Contratto"};
const wchar_t* const kStandardPrices[] = {L"Prezzo/Costo", L"Totale Riga", L"Sconto(1)",  L"Sconto(2)",
                                          L"Sconto(3)",    L"Totale Sconti", L"Imponibile", L"I.v.a.",
                                          L"Imposta",      L"Provvigione",   L"Totale"};
const wchar_t* const kOtherPrices[] = {L"Prezzo/Costo", L"Imponibile", L"I.v.a.", L"Imposta", L"Totale"};

// The VAT rate is the one text column among the prices.
bool Numeric(const wchar_t* caption)
{
    return wxString(caption) != L"I.v.a.";
}

} // namespace

std::vector<RowColumn> RowColumns(const RowLayout& layout)
{
    std::vector<RowColumn> columns{{L"Riga", 50}, {L"Articolo"}, {L"Unità di Misura"}, {L"Quantità"}, {L"Numero Lotto"}};
    const bool site = layout.kind == RowLayoutKind::Site;
    if (layout.kind == RowLayoutKind::Vehicle) {
        columns.push_back({L"Automezzo"});
        columns.push_back({L"Contachilometri / Ore"});
    } else if (site && layout.tipoDest >= 0 && layout.tipoDest <= 2) {
        // A site layout whose tipoDest lies outside 0 to 2 gets neither column, which also keeps
        // the index inside both arrays.
        columns.push_back({kSiteCodes[layout.tipoDest]});
        columns.push_back({kSiteNames[layout.tipoDest]});
    }
    if (!layout.fatturare)
        return columns;
    // Standard ends with 16 columns (5 + 11), a vehicle layout with 12 (5 + 2 + 5). ShowComponent
    // writes cells by these positions, so a caption added or moved here must be followed there.
    if (layout.kind == RowLayoutKind::Standard)
        for (const wchar_t* caption : kStandardPrices)
            columns.push_back({caption, 100, Numeric(caption)});
    else
        for (const wchar_t* caption : kOtherPrices)
            columns.push_back({caption, 100, Numeric(caption)});
    return columns;
}

wxString WidthEntry(const RowLayout& layout, int n)
{
    const bool own = n > 4 && (layout.kind == RowLayoutKind::Vehicle || (!layout.invoice && layout.kind == RowLayoutKind::Site));
    if (layout.invoice)
        return wxString::Format(own ? "ColMAFRow%d" : "ColMovFRow%d", n);
    return wxString::Format(own ? "ColMARow%d" : "ColMovRow%d", n);
}

wxString OrderEntry(const RowLayout& layout)
{
    // Standard and site layouts share the "Norm" entries. Their column counts differ when the site
    // columns are present, so DecodeOrder refuses an order saved by the other one.
    wxString entry = layout.kind == RowLayoutKind::Vehicle ? "Auto" : "Norm";
    entry += layout.fatturare ? "FA" : "NF";
    entry += layout.invoice ? "Fatt" : "Bolle";
    return entry;
}

std::optional<std::vector<int>> DecodeOrder(const std::vector<BYTE>& data, int columns)
{
    if (columns <= 0 || data.size() != static_cast<size_t>(columns) * 4)
        return std::nullopt;
    std::vector<int> order(columns);
    std::vector<bool> seen(columns, false);
    for (int i = 0; i < columns; ++i) {
        const BYTE* p = &data[static_cast<size_t>(i) * 4];
        // Each byte is widened to unsigned before its shift, as a promoted int shifted by 24 could
        // reach the sign bit. Bytes 5, 0, 0, 0 give 5.
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                                     (static_cast<std::uint32_t>(p[3]) << 24));
        // The range test must precede the use of value as an index. As many distinct values as
        // columns, all in range, make a permutation: 0, 2, 2 fails at the third.
        if (value < 0 || value >= columns || seen[value])
            return std::nullopt;
        seen[value] = true;
        order[i] = value;
    }
    return order;
}

std::vector<BYTE> EncodeOrder(const std::vector<int>& order)
{
    std::vector<BYTE> data;
    data.reserve(order.size() * 4);
    for (int value : order) {
        const auto u = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            data.push_back(static_cast<BYTE>((u >> shift) & 0xFF));
    }
    return data;
}

} // namespace docpages
