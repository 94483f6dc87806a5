/*
 * Gives the member behind a binding a value derived from its type and an index, then checks that a
 * second binding holds the same value after a round trip. Both functions switch on the binding's
 * type and reach the member through its untyped value pointer. Fill also sets the length and
 * status that go with the value. Same takes its sizes from the written binding, so that one must
 * be filled first.
 */
#include "RecordValues.h"

#include "win/oledate.h"

#include <cmath>
#include <cstring>

namespace shvwtest {

void Fill(const db::Binding& b, int i)
{
    switch (b.type) {
    case db::BindType::I4: *static_cast<std::int32_t*>(b.value) = 1000 + i; break;
    case db::BindType::I2: *static_cast<std::int16_t*>(b.value) = static_cast<std::int16_t>(i + 1); break;
    case db::BindType::R4: *static_cast<float*>(b.value) = 1.5f + i; break;
    case db::BindType::R8: *static_cast<double*>(b.value) = 2.25 + i; break;
    case db::BindType::CY: static_cast<CURRENCY*>(b.value)->int64 = 1234567 + i; break;
    case db::BindType::Date:
        *static_cast<DATE*>(b.value) = COleDateTime(2011, 3, 1 + i % 28, 10, 30, 15);
        break;
    case db::BindType::WStr: {
        auto* text = static_cast<wchar_t*>(b.value);
        // With capacity 5 and i = 0 the text is èBCD plus the terminator, and the length is 8
        // bytes, terminator excluded.
        const std::size_t n = b.capacity - 1; // the full length: nothing may be cut
        for (std::size_t k = 0; k < n; ++k)
            text[k] = k == 0 ? L'è' : static_cast<wchar_t>(L'A' + (i + k) % 26);
        text[n] = 0;
        b.SetLength(n * 2);
        break;
    }
    case db::BindType::Bytes: {
        auto* bytes = static_cast<BYTE*>(b.value);
        // The length varies with i too: i = 2 gives five bytes, 2, 9, 16, 23, 30, so the member
        // needs room for 3 + i.
        for (int k = 0; k < 3 + i; ++k)
            bytes[k] = static_cast<BYTE>(k * 7 + i);
        b.SetLength(static_cast<std::uint64_t>(3 + i));
        break;
    }
    default: ADD_FAILURE() << "unexpected binding type for " << b.name; return;
    }
    b.SetStatus(DBSTATUS_S_OK);
}

::testing::AssertionResult Same(const db::Binding& written, const db::Binding& read)
{
    // Texts are compared over their whole capacity, terminator included, which works because Fill
    // leaves no character unset.
    const std::size_t size = written.type == db::BindType::WStr ? written.capacity * sizeof(wchar_t)
                             : written.type == db::BindType::Bytes ? written.Length()
                                                                   : written.ValueBytes();
    if (read.Status() != DBSTATUS_S_OK)
        return ::testing::AssertionFailure() << written.name << ": status " << read.Status();
    if (written.type == db::BindType::Bytes && read.Length() != written.Length())
        return ::testing::AssertionFailure() << written.name << ": length " << read.Length();
    if (written.type == db::BindType::I2) {
        // A yes/no column keeps the truth of a value, not the value.
        const auto a = *static_cast<const std::int16_t*>(written.value), b = *static_cast<const std::int16_t*>(read.value);
        // A written 5 may come back as 5, 1 or -1; a written 0 only as 0.
        if (a == b || (a != 0 && (b == 1 || b == -1)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << written.name << ": " << b << " for " << a;
    }
    if (written.type == db::BindType::Date) {
        const double a = *static_cast<const DATE*>(written.value), b = *static_cast<const DATE*>(read.value);
        // Dates count in days, so the difference times 86400 is in seconds; up to half a second
        // passes as rounding.
        if (std::abs(a - b) * 86400.0 > 0.5)
            return ::testing::AssertionFailure() << written.name << ": date " << b << " for " << a;
        return ::testing::AssertionSuccess();
    }
    if (std::memcmp(written.value, read.value, size) != 0)
        return ::testing::AssertionFailure() << written.name << ": another value";
    return ::testing::AssertionSuccess();
}

} // namespace shvwtest
