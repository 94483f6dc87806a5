#include "map/ItalyFigures.h"

#include "db/Dialect.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <string>

namespace italymap {

namespace {

// The register of a kind: its table and key.
struct Register {
    const wchar_t* table;
    const wchar_t* key;
    const wchar_t* title;
};

const Register* RegisterOf(int kind)
{
    static const Register registers[] = {
        {L"Contatti", L"IDContatto", L"Contatti in Italia"},
        {L"Clienti", L"IDCliente", L"Clienti in Italia"},
        {L"Fornitori", L"IDFornitore", L"Fornitori in Italia"},
        {L"Dipendenti", L"IDDipendente", L"Dipendenti in Italia"},
        {L"Cantieri", L"IDCantiere", L"Cantieri in Italia"},
    };
    return kind >= KIND_CONTATTI && kind <= KIND_CANTIERI ? &registers[kind - 1] : nullptr;
}

// "SELECT <what> AS Tot FROM <table> INNER JOIN Comuni ON <table>.IDComune = Comuni.IDComune "
// and the tabs the statements have always had before their WHERE.
std::wstring FromRegister(const Register& reg, const std::wstring& what, int tabs)
{
    const std::wstring table = reg.table;
    return L"SELECT " + what + L" AS Tot FROM " + table + L" INNER JOIN Comuni ON " + table +
           L".IDComune = Comuni.IDComune " + std::wstring(tabs, L'\t');
}

std::wstring CountOf(const Register& reg)
{
    return L"COUNT(" + std::wstring(reg.table) + L"." + reg.key + L")";
}

// The register's company in a condition. The unary plus keeps SQLite, which has no
// statistics, from driving the join by the company's index (every record of the company, once
// per province); the towns of the province then lead, through the register's index on town
// and company. A no-op for the server.
std::wstring CompanyTerm(const Register& reg)
{
    return L"+" + std::wstring(reg.table) + L".IDDitta";
}

// The first column of the first row, as a whole number; 0 when the statement fails, returns
// no row or a null.
std::int64_t FirstNumber(db::CSession& session, const std::wstring& sql, const std::vector<SqlParam>& values)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql.c_str(), values) != S_OK || query.MoveFirst() != S_OK)
        return 0;
    std::int64_t value = 0;
    return query.GetValue(1, value) == DBSTATUS_S_OK ? value : 0;
}

long FirstCount(db::CSession& session, const std::wstring& sql, const std::vector<SqlParam>& values)
{
    return static_cast<long>(FirstNumber(session, sql, values));
}

// A text column cut to `width` characters; false for a null or a column that is no text.
bool ReadText(const shvw::CBoundQuery& query, DBORDINAL ordinal, size_t width, wxString& out)
{
    std::wstring text;
    if (query.GetValue(ordinal, text) != DBSTATUS_S_OK)
        return false;
    out = wxString(text.substr(0, width));
    return true;
}

short ReadShort(const shvw::CBoundQuery& query, DBORDINAL ordinal)
{
    short value = 0;
    return query.GetValue(ordinal, value) == DBSTATUS_S_OK ? value : 0;
}

// A frame's texts for a kind: the idle labels and values, and the labels of an area (its
// name in place of %s).
struct FrameTexts {
    const wchar_t* idleLabels;
    const wchar_t* idleValues;
    const wchar_t* labels;
};

const FrameTexts& FrameTextsOf(int kind)
{
    static const FrameTexts contacts = {L"Totali\nContattati\nAcquisiti\nRimanenti", L"-\n-\n-\n-",
                                        L"Totali in %s\nContattati\nAcquisiti\nRimanenti"};
    static const FrameTexts sites = {L"Totali\nValore", L"-\n-", L"Totali in %s\nValore"};
    static const FrameTexts others = {L"Totali", L"-", L"Totali in %s"};
    return kind == KIND_CONTATTI ? contacts : kind == KIND_CANTIERI ? sites : others;
}

} // namespace

wxString Title(int kind)
{
    const Register* reg = RegisterOf(kind);
    return reg ? wxString(reg->title) : wxString();
}

COLORREF MarkerColor(long count)
{
    if (count < 10)
        return 0xFFFFFF;
    if (count < 50)
        return 0x50E1E4; // RGB(228, 225, 80)
    return 0x8FBE92;     // RGB(146, 190, 143)
}

std::vector<ProvinceMarker> LoadMarkers(db::CSession& session)
{
    std::vector<ProvinceMarker> markers;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, L"SELECT DISTINCT Provincia, rcx, rcy FROM Comuni WHERE Provincia <> 'EE'", {}) !=
        S_OK)
        return markers;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        if (query.GetStatus(1) == DBSTATUS_S_ISNULL)
            continue;
        ProvinceMarker marker;
        ReadText(query, 1, 4, marker.province); // a column of another type gives an empty code
        marker.position = wxPoint(ReadShort(query, 2), ReadShort(query, 3));
        markers.push_back(marker);
    }
    return markers;
}

long CountInProvince(db::CSession& session, int kind, const wxString& province, long company)
{
    const Register* reg = RegisterOf(kind);
    if (!reg)
        return 0;
    const std::wstring sql = FromRegister(*reg, CountOf(*reg), 4) + L"WHERE Comuni.Provincia = ? AND " +
                             CompanyTerm(*reg) + L" = ?";
    return FirstCount(session, sql, {province.ToStdWstring(), static_cast<LONG>(company)});
}

bool RegionOfProvince(db::CSession& session, const wxString& province, wxString& region)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, L"SELECT DISTINCT Regione FROM Comuni WHERE Provincia = ? AND Regione IS NOT NULL",
                        {province.ToStdWstring()}) != S_OK ||
        query.MoveFirst() != S_OK)
        return false;
    return ReadText(query, 1, 50, region) && !region.empty();
}

Figures AreaFigures(db::CSession& session, int kind, long company, Area area, const wxString& name)
{
    Figures figures;
    const Register* reg = RegisterOf(kind);
    if (!reg)
        return figures;
    // The province's statements have one tab fewer before WHERE than the region's.
    const int tabs = area == Area::Region ? 5 : 4;
    const std::wstring where = L"WHERE " + CompanyTerm(*reg) + L" = ? AND " +
                               (area == Area::Region ? L"Comuni.Regione = ?" : L"Comuni.Provincia = ?");
    const std::vector<SqlParam> values = {static_cast<LONG>(company), name.ToStdWstring()};

    figures.total = FirstCount(session, FromRegister(*reg, CountOf(*reg), tabs) + where, values);
    if (kind == KIND_CONTATTI) {
        figures.contacted = FirstCount(session, FromRegister(*reg, CountOf(*reg), tabs) + where +
                                                    L" AND Contatti.DescLastCont IS NOT NULL",
                                       values);
        // One form on both engines: a yes stored as -1 counts too.
        figures.acquired = FirstCount(session, FromRegister(*reg, CountOf(*reg), tabs + 1) + where +
                                                   L" AND Contatti.Clientato <> 0",
                                      values);
    } else if (kind == KIND_CANTIERI) {
        // The sum in ten-thousandths, exact on both engines.
        const std::wstring sum = db::FromUtf8(db::ExactSumSql(session.GetEngine(), "Cantieri.Valore"));
        figures.value = COleCurrency::FromScaled(FirstNumber(session, FromRegister(*reg, sum, tabs) + where, values));
    }
    return figures;
}

wxString IdleLabels(int kind)
{
    return FrameTextsOf(kind).idleLabels;
}

wxString IdleValues(int kind)
{
    return FrameTextsOf(kind).idleValues;
}

wxString ShownRegionName(const wxString& region)
{
    return region.length() > 30 ? region.Left(27) + L"..." : region;
}

wxString AreaLabels(int kind, const wxString& shownName)
{
    return wxString::Format(FrameTextsOf(kind).labels, shownName);
}

wxString AreaValues(int kind, const Figures& figures)
{
    if (kind == KIND_CONTATTI)
        return wxString::Format(L"%ld\n%ld\n%ld\n%ld", figures.total, figures.contacted, figures.acquired,
                                figures.total - figures.contacted);
    if (kind == KIND_CANTIERI)
        return wxString::Format(L"%ld\n%s", figures.total, FormatCurrency(figures.value));
    return wxString::Format(L"%ld", figures.total);
}

} // namespace italymap
