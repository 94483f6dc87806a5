// The number exchanges: an edit showing a number or an amount in the Italian form, to a
// numeric column and back.
#include "utl/DdxOleDB.h"

#include "utl/DdxSupport.h"
#include "utl/Format.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Shared by every numeric column: load shows the formatted value (nothing for null); store
// reads the trimmed text, null for an empty one where allowed, else parse() gives the value
// or fails the exchange. The column is written only once the value is known to be good.
template <class T, class Format, class Parse>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, DBSTATUS& status, BOOL bAllowNull, Format format,
                    Parse parse)
{
    wxWindow* ctrl = pDX->PrepareEditCtrl(nIDC);
    if (!ctrl)
        return;
    if (!pDX->m_bSaveAndValidate) {
        ddx::ShowText(ctrl, ddx::IsNull(status) ? wxString() : format(value));
        return;
    }
    wxString text;
    if (!ddx::ReadText(ctrl, text))
        return;
    text.Trim(true).Trim(false);
    if (text.empty()) {
        if (!bAllowNull)
            pDX->Fail(ddx::MsgRequired());
        value = T{};
        status = DBSTATUS_S_ISNULL;
        return;
    }
    const T parsed = parse(text);
    value = parsed;
    status = DBSTATUS_S_OK;
}

// The number readers give 0 for text without a number; the amount reader, which reads
// numbers the same way, tells such text apart by its status.
bool HoldsNumber(const wxString& text, int flag)
{
    return ParseCurrency(text, flag).GetStatus() == COleCurrency::valid;
}

template <class T>
T ReadWhole(CDataExchange* pDX, const wxString& text, int flag)
{
    constexpr long long lo = std::numeric_limits<T>::min();
    constexpr long long hi = std::numeric_limits<T>::max();
    if (!HoldsNumber(text, flag))
        pDX->Fail(ddx::MsgNotNumber());
    const double v = ParseNumber(text, 0, flag);
    if (std::nearbyint(v) != v || v < static_cast<double>(lo) || v > static_cast<double>(hi))
        pDX->Fail(ddx::MsgNotWholeNumber(lo, hi));
    return static_cast<T>(v);
}

double ReadReal(CDataExchange* pDX, const wxString& text, int rate, double largest)
{
    if (!HoldsNumber(text, 1))
        pDX->Fail(ddx::MsgNotNumber());
    const double v = ParseNumber(text, rate, 1);
    if (!std::isfinite(v) || std::fabs(v) > largest)
        pDX->Fail(ddx::MsgNotNumber());
    return v;
}

} // namespace

void DDX_OleDBShort(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status, BOOL bAllowNull, int flag)
{
    ExchangeNumber(
        pDX, nIDC, value, status, bAllowNull, [](short v) { return FormatInteger(v); },
        [&](const wxString& text) { return ReadWhole<short>(pDX, text, flag); });
}

void DDX_OleDBLong(CDataExchange* pDX, int nIDC, LONG& value, DBSTATUS& status, BOOL bAllowNull, int flag)
{
    ExchangeNumber(
        pDX, nIDC, value, status, bAllowNull, [](LONG v) { return FormatInteger(v); },
        [&](const wxString& text) { return ReadWhole<LONG>(pDX, text, flag); });
}

void DDX_OleDBFloat(CDataExchange* pDX, int nIDC, float& value, DBSTATUS& status, int rate, BOOL bAllowNull)
{
    ExchangeNumber(
        pDX, nIDC, value, status, bAllowNull, [rate](float v) { return FormatNumber(v, rate); },
        [&](const wxString& text) { return static_cast<float>(ReadReal(pDX, text, rate, FLT_MAX)); });
}

void DDX_OleDBDouble(CDataExchange* pDX, int nIDC, double& value, DBSTATUS& status, int rate, BOOL bAllowNull)
{
    ExchangeNumber(
        pDX, nIDC, value, status, bAllowNull, [rate](double v) { return FormatNumber(v, rate); },
        [&](const wxString& text) { return ReadReal(pDX, text, rate, DBL_MAX); });
}

void DDX_OleDBCurrency(CDataExchange* pDX, int nIDC, CURRENCY& value, DBSTATUS& status, int flag)
{
    ExchangeNumber(
        pDX, nIDC, value, status, TRUE, [](const CURRENCY& v) { return FormatCurrency(COleCurrency(v)); },
        [&](const wxString& text) {
            const COleCurrency amount = ParseCurrency(text, flag);
            if (amount.GetStatus() != COleCurrency::valid)
                pDX->Fail(ddx::MsgNotAmount());
            return static_cast<CURRENCY>(amount);
        });
}
