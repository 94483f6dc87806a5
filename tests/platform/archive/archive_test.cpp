// Numbers, strings, counts and streams of the class library's archive format, checked
// against the bytes the class library writes.
#include "win/archive.h"
#include "win/currency.h"
#include "win/oledate.h"

#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <cstring>
#include <filesystem>
#include <limits>

namespace {

using Bytes = std::vector<BYTE>;

Bytes B(std::initializer_list<int> v)
{
    Bytes out;
    for (int x : v)
        out.push_back(static_cast<BYTE>(x));
    return out;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs fn on a storing archive over a fresh vector and returns the bytes. Close comes before the
// return because ar is still alive when out is handed over, so bytes left to the destructor could
// miss the result.
template <class Fn> Bytes Store(Fn fn)
{
    Bytes out;
    CArchive ar(out, CArchive::store);
    fn(ar);
    ar.Close();
    return out;
}

// Loads data and reports how it ended: m_cause of the archive exception, or none when fn ran to
// its end. Other exception types pass through and fail the calling test. The constructor is inside
// the try, so a throw there counts too.
int CauseOf(const Bytes& data, const std::function<void(CArchive&)>& fn)
{
    try {
        CArchive ar(data);
        fn(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

TEST(Archive, NumbersAreLittleEndianInTheLibrarySizes)
{
    // The sizes to keep apart are bool with one byte and BOOL with four, and the wide character,
    // which takes two bytes (AC 20) whatever size wchar_t has. 1.5f is 0x3FC00000, so it comes out
    // as 00 00 C0 3F.
    const Bytes got = Store([](CArchive& ar) {
        ar << static_cast<BYTE>(0x7F) << static_cast<WORD>(0x1234) << static_cast<short>(-2)
           << static_cast<LONG>(-3) << static_cast<DWORD>(0xA1B2C3D4u) << static_cast<LONGLONG>(-4)
           << true << static_cast<BOOL>(TRUE) << 1.5f << 2.25 << 'A' << L'\u20AC';
    });
    const Bytes want = B({0x7F, 0x34, 0x12, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0xFC,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x40, 0x41, 0xAC, 0x20});
    EXPECT_EQ(got, want);
}

TEST(Archive, NumbersRoundTrip)
{
    // 0.0f and -0.0f compare equal as numbers and differ just in the sign bit, so the reading side
    // has to compare the four bytes with memcmp to notice a lost sign.
    const float floats[] = {0.0f, -0.0f, 1.0e-30f, 3.4028235e38f, -123.456f, std::numeric_limits<float>::infinity()};
    const double doubles[] = {0.0, -1.0 / 3.0, 1.0e308, 4.9e-324, 46368.770833333336};
    const std::int64_t int64s[] = {0, -1, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    const LONG longs[] = {0, -1, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()};
    const Bytes data = Store([&](CArchive& ar) {
        for (float f : floats)
            ar << f;
        for (double d : doubles)
            ar << d;
        for (auto v : int64s)
            ar.WriteInt64(v);
        for (LONG v : longs)
            ar << v;
        ar << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFFu) << false;
        ar.WriteUInt64(0xFFFFFFFFFFFFFFFFull);
    });
    CArchive ar(data);
    for (float f : floats) {
        float g;
        ar >> g;
        EXPECT_EQ(std::memcmp(&f, &g, 4), 0) << f;
    }
    for (double d : doubles) {
        double g;
        ar >> g;
        EXPECT_EQ(d, g);
    }
    for (auto v : int64s)
        EXPECT_EQ(ar.ReadInt64(), v);
    for (LONG v : longs) {
        LONG g;
        ar >> g;
        EXPECT_EQ(g, v);
    }
    WORD w;
    DWORD dw;
    bool b = true;
    ar >> w >> dw >> b;
    EXPECT_EQ(w, 0xFFFF);
    EXPECT_EQ(dw, 0xFFFFFFFFu);
    EXPECT_FALSE(b);
    EXPECT_EQ(ar.ReadUInt64(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(CauseOf(Bytes{}, [](CArchive& a) { a.ReadByte(); }), CArchiveException::endOfFile);
}

// One text length with the bytes expected before the text in each form. The test text is a to z
// repeated, so a character takes one byte in the narrow form and two in the wide one.
struct StringCase {
    std::size_t length;
    Bytes narrowPrefix;
    Bytes widePrefix;
};

TEST(Archive, StringLengthPrefixesOfBothForms)
{
    // The length takes one byte up to 254, then FF and a WORD up to 0xFFFD, then FF FF FF and a
    // DWORD. The wide form puts the marker FF FE FF in front and uses the same steps. So 300,
    // which is 0x012C, gives FF 2C 01, and 70000, which is 0x11170, gives FF FF FF 70 11 01 00.
    const StringCase cases[] = {
        {0, B({0x00}), B({0xFF, 0xFE, 0xFF, 0x00})},
        {1, B({0x01}), B({0xFF, 0xFE, 0xFF, 0x01})},
        {254, B({0xFE}), B({0xFF, 0xFE, 0xFF, 0xFE})},
        {255, B({0xFF, 0xFF, 0x00}), B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00})},
        {300, B({0xFF, 0x2C, 0x01}), B({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01})},
        {0xFFFD, B({0xFF, 0xFD, 0xFF}), B({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF})},
        // 0xFFFE would read as the wide marker: the length goes to a DWORD.
        {0xFFFE, B({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}),
         B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, B({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}),
         B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        wxString text;
        for (std::size_t i = 0; i < c.length; ++i)
            text += wxUniChar(static_cast<wchar_t>('a' + i % 26));

        const Bytes narrow = Store([&](CArchive& ar) { ar.WriteStringNarrow(text); });
        ASSERT_EQ(narrow.size(), c.narrowPrefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(narrow.begin(), narrow.begin() + c.narrowPrefix.size()), c.narrowPrefix) << c.length;
        EXPECT_EQ(std::memcmp(narrow.data() + c.narrowPrefix.size(), text.ToStdString().data(), c.length), 0);

        const Bytes wide = Store([&](CArchive& ar) { ar << text; });
        ASSERT_EQ(wide.size(), c.widePrefix.size() + 2 * c.length) << c.length;
        EXPECT_EQ(Bytes(wide.begin(), wide.begin() + c.widePrefix.size()), c.widePrefix) << c.length;
        for (std::size_t i = 0; i < c.length; ++i) {
            ASSERT_EQ(wide[c.widePrefix.size() + 2 * i], 'a' + i % 26);
            ASSERT_EQ(wide[c.widePrefix.size() + 2 * i + 1], 0);
        }

        // Either form reads back whatever the reader expected.
        for (const Bytes* data : {&narrow, &wide}) {
            CArchive ar(*data);
            wxString back;
            ar >> back;
            EXPECT_EQ(back, text) << c.length;
            EXPECT_EQ(ar.Read(&back, 1), 0u); // nothing left over
        }
        // And the same through a stream, whose reads are buffered.
        wxMemoryInputStream in(wide.data(), wide.size());
        // The buffer holds 64 bytes while the 254-letter text alone is 4 + 508 bytes, so the
        // longer cases have to be pieced together from several blocks.
        CArchive ar(in, 64);
        EXPECT_EQ(ar.ReadStringAny(), text);
    }
}

TEST(Archive, EightByteStringLengthIsRead)
{
    // Each step of the length is filled with its escape value: FF, then FF FF, then FF FF FF FF,
    // after which eight bytes give the real length, here 3.
    Bytes data = B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c'});
    CArchive ar(data);
    EXPECT_EQ(ar.ReadStringAny(), "abc");
    // 0x100000000 does not fit in a DWORD, so the eight-byte step must be taken. Writing the
    // length by itself shows this without a 4 GB string, and with false no wide marker comes
    // first.
    Bytes out = Store([](CArchive& a) { a.WriteStringLength(0x100000000ull, false); });
    EXPECT_EQ(out, B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(Archive, NarrowTextIsWindows1252)
{
    const wxString text = wxString::FromUTF8("Perché € “città” — Œ");
    const Bytes narrow = Store([&](CArchive& ar) {
        ar.SetStringForm(CArchive::StringForm::Narrow);
        ar << text;
    });
    const Bytes want = Concat(B({20}), B({'P', 'e', 'r', 'c', 'h', 0xE9, ' ', 0x80, ' ', 0x93, 'c', 'i', 't', 't',
                                          0xE0, 0x94, ' ', 0x97, ' ', 0x8C}));
    EXPECT_EQ(narrow, want);
    CArchive ar(narrow);
    EXPECT_EQ(ar.ReadStringAny(), text);

    // Every byte reads as some character and writes back to the same byte.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const Bytes raw = Store([&](CArchive& a) { a.WriteStringBytes(all); });
    CArchive r1(raw);
    const wxString decoded = r1.ReadStringAny();
    EXPECT_EQ(decoded.length(), 255u);
    // The whole record is compared, prefix included. A byte value that Windows-1252 leaves
    // undefined, such as 0x81, must therefore decode to a character that the writer maps back to
    // 0x81.
    const Bytes again = Store([&](CArchive& a) { a.WriteStringNarrow(decoded); });
    EXPECT_EQ(again, raw);

    // What the code page cannot hold becomes '?'.
    const Bytes lossy = Store([](CArchive& a) { a.WriteStringNarrow(wxString::FromUTF8("x\xE2\x88\x9Ey")); });
    EXPECT_EQ(lossy, B({3, 'x', '?', 'y'}));
}

TEST(Archive, WideTextKeepsCharactersBeyondTheBasicPlane)
{
    const wxString text = wxString::FromUTF8("a\xF0\x9F\x98\x80" "b");
    const Bytes wide = Store([&](CArchive& ar) { ar << text; });
    // The length counts UTF-16 units, not characters: U+1F600 becomes the pair D83D DE00, so three
    // characters give 4. A reader taking 3 units would stop in front of the b.
    EXPECT_EQ(wide, B({0xFF, 0xFE, 0xFF, 4, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0}));
    CArchive ar(wide);
    EXPECT_EQ(ar.ReadStringAny(), text);

    // A lone surrogate is replaced, not passed on.
    const Bytes bad = B({0xFF, 0xFE, 0xFF, 2, 0x00, 0xD8, 'z', 0});
    CArchive ar2(bad);
    EXPECT_EQ(ar2.ReadStringAny(), wxString::FromUTF8("\xEF\xBF\xBDz"));
}

TEST(Archive, StringLiteralsAreWrittenAsStrings)
{
    // A char pointer converts to bool more readily than to wxString, so without overloads of their
    // own the literals would be stored as the single byte 01.
    const Bytes a = Store([](CArchive& ar) { ar << "ab"; });
    const Bytes b = Store([](CArchive& ar) { ar << L"ab"; });
    EXPECT_EQ(a, B({0xFF, 0xFE, 0xFF, 2, 'a', 0, 'b', 0}));
    EXPECT_EQ(b, a);
}

TEST(Archive, CountsUseWordThenDword)
{
    const Bytes got = Store([](CArchive& ar) {
        ar.WriteCount(0);
        // 0xFFFE is the largest count that fits in the WORD. 0xFFFF is the escape itself, so that
        // count is written as FF FF followed by the DWORD FF FF 00 00.
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
        ar.WriteCount(70000);
    });
    EXPECT_EQ(got, B({0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0x70, 0x11, 1, 0}));
    CArchive ar(got);
    EXPECT_EQ(ar.ReadCount(), 0u);
    EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
    EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
    EXPECT_EQ(ar.ReadCount(), 70000u);
}

TEST(Archive, StringArrayIsCountThenStrings)
{
    CStringArray a;
    a.Add("uno");
    a.Add("");
    a.Add(wxString::FromUTF8("più"));
    const Bytes got = Store([&](CArchive& ar) { a.Serialize(ar); });
    const Bytes want = B({3, 0, 0xFF, 0xFE, 0xFF, 3, 'u', 0, 'n', 0, 'o', 0, 0xFF, 0xFE, 0xFF, 0, 0xFF, 0xFE, 0xFF,
                          3, 'p', 0, 'i', 0, 0xF9, 0});
    EXPECT_EQ(got, want);
    CStringArray b;
    // Loading has to replace what the array held: were it to append, the size below would be 4.
    b.Add("stale");
    CArchive ar(got);
    b.Serialize(ar);
    ASSERT_EQ(b.GetSize(), 3);
    EXPECT_EQ(b[0], "uno");
    EXPECT_EQ(b[1], "");
    EXPECT_EQ(b[2], a[2]);
}

TEST(Archive, DatesAndAmountsAsTheLibraryWritesThem)
{
    COleDateTime d(2024, 3, 1, 12, 0, 0);
    COleCurrency c = COleCurrency::FromScaled(-15000); // -1.5
    const Bytes got = Store([&](CArchive& ar) { ar << d << c; });
    // Both records open with four zero bytes before the eight-byte value. The amount is a 64-bit
    // integer in ten-thousandths: -15000 is 0xFFFFFFFFFFFFC568, stored from 68 C5 upwards.
    Bytes want = B({0, 0, 0, 0});
    double dt = d.m_dt;
    BYTE raw[8];
    std::memcpy(raw, &dt, 8);
    want.insert(want.end(), raw, raw + 8);
    want = Concat(want, B({0, 0, 0, 0, 0x68, 0xC5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(got, want);
    CArchive ar(got);
    COleDateTime d2;
    COleCurrency c2;
    ar >> d2 >> c2;
    EXPECT_EQ(d2, d);
    EXPECT_EQ(c2, c);
}

TEST(Archive, TruncatedInputThrowsEndOfFile)
{
    // The record is 4 + 14 + 8 + 303 = 329 bytes and mixes a number, a wide string, a double and a
    // narrow string, so the cuts fall inside values, inside length prefixes and on the borders
    // between them.
    const Bytes full = Store([](CArchive& ar) {
        ar << static_cast<DWORD>(7) << wxString("testo") << 3.0;
        ar.WriteStringNarrow(wxString('x', 300));
    });
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        const Bytes part(full.begin(), full.begin() + cut);
        const int cause = CauseOf(part, [](CArchive& ar) {
            DWORD n;
            wxString s, t;
            double d;
            ar >> n >> s >> d >> t;
        });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << cut;
    }
}

TEST(Archive, HugeLengthsNeverAllocateAhead)
{
    // A 2 GB string announced in a few bytes: both sources stop at the end of the data.
    const Bytes data = B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'});
    EXPECT_EQ(CauseOf(data, [](CArchive& ar) { ar.ReadStringAny(); }), CArchiveException::endOfFile);
    wxMemoryInputStream in(data.data(), data.size());
    try {
        CArchive ar(in);
        ar.ReadStringAny();
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    // Beyond what the library would ever write: refused outright.
    const Bytes tooLong = B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                             1, 2, 3, 4, 5, 6, 7, 8});
    // After the marker and seven FF bytes, the eight-byte length is 0x07060504030201FF. It is
    // rejected as a value, hence badIndex, before the missing text could lead to endOfFile.
    EXPECT_EQ(CauseOf(tooLong, [](CArchive& ar) { ar.ReadStringAny(); }), CArchiveException::badIndex);
    // A garbage count does not size an array ahead either.
    const Bytes count = B({0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0});
    CStringArray a;
    // The count is 0xFFFFFFFE. The two zero bytes load as two empty strings, and the third read
    // finds no data.
    EXPECT_EQ(CauseOf(count, [&](CArchive& ar) { a.Serialize(ar); }), CArchiveException::endOfFile);
}

TEST(Archive, DirectionIsChecked)
{
    Bytes out;
    CArchive st(out, CArchive::store);
    EXPECT_TRUE(st.IsStoring());
    try {
        st.ReadByte();
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    const Bytes in = B({1});
    CArchive ld(in);
    EXPECT_TRUE(ld.IsLoading());
    try {
        ld << static_cast<BYTE>(1);
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

TEST(Archive, StreamsAreBufferedAndGivenBackOnClose)
{
    wxMemoryOutputStream out;
    {
        CArchive ar(out, 64);
        for (int i = 0; i < 1000; ++i)
            ar << static_cast<DWORD>(i);
        ar << wxString('z', 500);
        // The destructor writes the last block.
    }
    out.Write("TAIL", 4);
    const std::size_t size = out.GetSize();
    Bytes data(size);
    out.CopyTo(data.data(), size);
    // 1000 DWORDs make 4000 bytes, the prefix FF FE FF FF F4 01 is 6, 500 letters take 1000, and
    // TAIL adds 4.
    EXPECT_EQ(size, 4000u + 6u + 1000u + 4u);

    wxMemoryInputStream in(data.data(), data.size());
    {
        CArchive ar(in, 64);
        for (int i = 0; i < 1000; ++i) {
            DWORD v;
            ar >> v;
            ASSERT_EQ(v, static_cast<DWORD>(i));
        }
        EXPECT_EQ(ar.ReadStringAny(), wxString('z', 500));
        // Blocks of 64 bytes end at 4992 and 5056, while the archive's data ends at 5006, so the
        // buffer may already hold TAIL. Close has to hand those unread bytes back, or the stream
        // read below would find nothing.
        ar.Close();
    }
    char tail[5] = {};
    in.Read(tail, 4);
    EXPECT_EQ(in.LastRead(), 4u);
    EXPECT_STREQ(tail, "TAIL");
}

TEST(Archive, WholeFileStoreReplacesOnlyOnSuccess)
{
    testenv::TempDir dir;
    const wxString path = (dir / "Settings.dat").string();
    wxString err;
    ASSERT_TRUE(ArchiveStoreFile(path, [](CArchive& ar) { ar << wxString("prima"); }, &err)) << err;
    // A failure half-way leaves the previous file as it was and no temporary behind.
    EXPECT_FALSE(ArchiveStoreFile(
        path,
        [](CArchive& ar) {
            ar << wxString('y', 10000);
            throw CArchiveException(CArchiveException::genericException);
        },
        &err));
    EXPECT_FALSE(err.empty());
    // One entry means that Settings.dat is still there and nothing lies beside it. The load below
    // then shows that its content is the old one.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
    wxString back;
    ASSERT_TRUE(ArchiveLoadFile(path, [&](CArchive& ar) { ar >> back; }, &err)) << err;
    EXPECT_EQ(back, "prima");
    // A layout shared with the group stays shared when it is written again.
    std::filesystem::permissions(path.ToStdString(), std::filesystem::perms(0660));
    ASSERT_TRUE(ArchiveStoreFile(path, [](CArchive& ar) { ar << wxString("dopo"); }, &err)) << err;
    EXPECT_EQ(std::filesystem::status(path.ToStdString()).permissions(), std::filesystem::perms(0660));
    ASSERT_TRUE(ArchiveLoadFile(path, [&](CArchive& ar) { ar >> back; }, &err)) << err;
    EXPECT_EQ(back, "dopo");

    EXPECT_FALSE(ArchiveLoadFile((dir / "missing.dat").string(), [](CArchive&) {}, &err));
    // The single byte announces five narrow characters and none follow. ArchiveLoadFile has to
    // turn the exception into false and a message instead of letting it out.
    testenv::WriteFile(dir / "short.dat", "\x05");
    EXPECT_FALSE(ArchiveLoadFile((dir / "short.dat").string(), [&](CArchive& ar) { ar >> back; }, &err));
    EXPECT_NE(err.find("end of the archive"), wxString::npos) << err;
}

} // namespace
