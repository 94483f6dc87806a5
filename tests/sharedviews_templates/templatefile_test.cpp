// The template file: exact bytes of every kind of object, reading back and writing again, the
// long list count, and damaged files refused without a change to the document.
#include "TemplateBytes.h"

#include "DrawObj.h"
#include "ModelliDoc.h"

#include "win/archive.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using tmpltest::Bytes;

// One font for every object, so a difference found after a read comes from the archive code and
// not from the test data.
LOGFONTW TestFont()
{
    LOGFONTW lf;
    lf.lfHeight = -12;
    lf.lfWeight = 700;
    SetFaceName(lf, "Liberation Sans");
    return lf;
}

// Sets the fields that both drawing classes store, with values that must agree with what
// tmpltest::CommonFields writes, or the golden comparison fails. It is a template returning T* so
// that a CDrawPoly can still be given its points afterwards. The pen number is used for both
// coordinates of the width.
template <class T>
T* Prepare(T* obj, LONG pen, const wxString& text, LONG id = 0, LONG cat = 0)
{
    obj->m_bPen = TRUE;
    obj->m_logpen = LOGPEN{PS_INSIDEFRAME, POINT{pen, pen}, RGB(255, 0, 0)};
    obj->m_bBrush = FALSE;
    obj->m_logbrush = LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0};
    obj->m_clrText = RGB(0, 128, 0);
    obj->m_logfont = TestFont();
    obj->m_strText = text;
    obj->m_nIDStampa = id;
    obj->m_nCategoria = cat;
    return obj;
}

void SetUpDocument(CModelliDoc& doc)
{
    // The fields a new customers' list gets, set by hand (no chooser here).
    doc.m_rectMargins = RECT{2500, 2000, 2000, 2000};
    doc.m_nTemplateKind = 0x20001;
    doc.m_fHeader = 0.2f;
    doc.m_fFooter = 0.8f;
}

// Lets a test set the page and paper directly. It adds no data of its own, so it is stored exactly
// as a CModelliDoc.
struct SizedDoc : CModelliDoc {
    void SetPage(SIZE s) { m_size = s; }
    void SetPaper(COLORREF c) { m_paperColor = c; }
};

// The archive is closed before the return because it writes into the local vector and would
// otherwise be destroyed only after the result is made.
std::vector<BYTE> Store(CModelliDoc& doc)
{
    std::vector<BYTE> bytes;
    CArchive ar(bytes, CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    return bytes;
}

// Without a mode argument the archive reads. Exceptions pass through to the caller, which the
// tests on damaged files depend on.
void Load(CModelliDoc& doc, const std::vector<BYTE>& bytes)
{
    CArchive ar(bytes);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
}

// These lengths stand on the two sides of a limit in MFC's string format: 254 characters still
// have a one-byte length, while 255 needs the byte 0xFF followed by a WORD.
const std::u16string k254(254, u'a');
const std::u16string k255(255, u'b');

// One object of each kind: the golden file.
void FillOneOfEach(SizedDoc& doc)
{
    doc.SetPage(SIZE{827, 1169});
    doc.SetPaper(RGB(255, 255, 255));
    SetUpDocument(doc);
    struct Row {
        SHAPE_KIND kind;
        const char* text;
    };
    // The order matters: the golden file expects the object at index i to store i as its shape, so
    // SHAPE_RECTANGLE must be 0 and SHAPE_FIELD 5.
    const SHAPE_KIND kinds[] = {SHAPE_RECTANGLE, SHAPE_ROUNDRECT, SHAPE_ELLIPSE, SHAPE_LINE, SHAPE_TEXT, SHAPE_FIELD};
    for (int i = 0; i < 6; ++i) {
        // The left edge and the roundness change with i, so objects read in the wrong order would
        // show. For i = 3 they are -300 and 19.
        auto* obj = new CDrawRect(RECT{-100 * i, 50, 100, -50});
        obj->m_nShape = kinds[i];
        obj->m_roundness = POINT{16 + i, 16};
        wxString text;
        if (kinds[i] == SHAPE_TEXT)
            text = wxString(254, 'a');
        if (kinds[i] == SHAPE_FIELD)
            text = wxString(255, 'b');
        Prepare(obj, i + 1, text, kinds[i] == SHAPE_FIELD ? 12 : 0, kinds[i] == SHAPE_FIELD ? 27 : 0);
        doc.Add(obj);
    }
    // Starts from an empty rectangle and lets AddPoint widen it: the three points give 0, 0, 100,
    // 80, which is the position the golden file expects.
    auto* poly = Prepare(new CDrawPoly(RECT{}), 2, wxString());
    for (POINT p : {POINT{0, 0}, POINT{100, 0}, POINT{50, 80}})
        poly->AddPoint(p);
    doc.Add(poly);
}

// Builds the expected file by hand, without the document's own code, so a mistake made alike in
// storing and loading is still caught.
Bytes GoldenOneOfEach()
{
    Bytes g = tmpltest::Header();
    g.w(7);
    for (int i = 0; i < 6; ++i) {
        if (i == 0)
            g.newClass("CDrawRect");
        else
            g.w(0x8001); // the class again: index 1
        const std::u16string text = i == 4 ? k254 : i == 5 ? k255 : std::u16string();
        tmpltest::CommonFields(g, -100 * i, 50, 100, -50, i + 1, text, i == 5 ? 12 : 0, i == 5 ? 27 : 0);
        // After the common fields a CDrawRect stores its shape as a WORD and its roundness as two
        // LONGs.
        g.w(WORD(i)).l(16 + i).l(16);
    }
    g.newClass("CDrawPoly");
    tmpltest::CommonFields(g, 0, 0, 100, 80, 2, std::u16string(), 0, 0);
    // Three points in an array of ten places: both counts are stored, but only the coordinates of
    // the points in use follow.
    g.w(3).w(10).l(0).l(0).l(100).l(0).l(50).l(80);
    return g;
}

TEST(TemplateFile, GoldenBytesOfEveryKindReadBackAndWriteAgain)
{
    SizedDoc doc;
    FillOneOfEach(doc);
    const std::vector<BYTE> bytes = Store(doc);
    const Bytes golden = GoldenOneOfEach();
    // The sizes must agree first, or the loop below could index past the end of the golden bytes.
    ASSERT_EQ(bytes.size(), golden.v.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], golden.v[i]) << "byte " << i;

    SizedDoc copy;
    Load(copy, bytes);
    EXPECT_EQ(copy.GetSize(), (SIZE{827, 1169}));
    EXPECT_EQ(copy.m_rectMargins, (RECT{2500, 2000, 2000, 2000}));
    EXPECT_EQ(copy.m_nTemplateKind, 0x20001);
    EXPECT_FLOAT_EQ(copy.m_fHeader, 0.2f);
    EXPECT_FLOAT_EQ(copy.m_fFooter, 0.8f);
    ASSERT_EQ(copy.GetObjects().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const CDrawObj* a = doc.GetObjects()[i];
        const CDrawObj* b = copy.GetObjects()[i];
        EXPECT_EQ(b->GetRuntimeClass(), a->GetRuntimeClass());
        EXPECT_EQ(b->m_position, a->m_position);
        EXPECT_EQ(b->m_logpen, a->m_logpen);
        EXPECT_EQ(b->m_logfont, a->m_logfont);
        EXPECT_EQ(b->m_strText, a->m_strText);
        EXPECT_EQ(b->m_nShape, a->m_nShape);
        // The objects must point to the document that read them, not to the one that stored them.
        EXPECT_EQ(b->m_pDocument, &copy);
        EXPECT_FALSE(b->m_bNew);
    }
    EXPECT_EQ(static_cast<const CDrawRect*>(copy.GetObjects()[5])->m_nIDStampa, 12);
    EXPECT_EQ(static_cast<const CDrawRect*>(copy.GetObjects()[5])->m_nCategoria, 27);
    const auto* poly = static_cast<const CDrawPoly*>(copy.GetObjects()[6]);
    EXPECT_EQ(poly->GetPointCount(), 3);
    EXPECT_EQ(poly->GetAllocatedCount(), 10);
    EXPECT_EQ(poly->GetPoints()[2], (POINT{50, 80}));
    // Storing the copy again also covers the fields not compared above, such as the brush and the
    // roundness.
    EXPECT_EQ(Store(copy), bytes);
}

// 65535 is the smallest count that needs the long form: as a WORD it would be 0xFFFF, the very
// mark announcing that a DWORD count follows.
TEST(TemplateFile, SixtyFiveThousandObjectsUseTheLongCount)
{
    SizedDoc doc;
    SetUpDocument(doc);
    for (int i = 0; i < 65535; ++i)
        doc.Add(Prepare(new CDrawRect(RECT{i, 0, i + 1, -1}), 1, wxString()));
    const std::vector<BYTE> bytes = Store(doc);
    const std::size_t at = tmpltest::Header().v.size();
    // Two bytes of mark and four of count are read below, the last at offset at + 5.
    ASSERT_GT(bytes.size(), at + 6);
    EXPECT_EQ(bytes[at], 0xFF);
    EXPECT_EQ(bytes[at + 1], 0xFF);
    EXPECT_EQ(bytes[at + 2] | bytes[at + 3] << 8 | bytes[at + 4] << 16 | bytes[at + 5] << 24, 65535);
    SizedDoc copy;
    Load(copy, bytes);
    ASSERT_EQ(copy.GetObjects().size(), 65535u);
    EXPECT_EQ(copy.GetObjects()[65534]->m_position.left, 65534);
}

TEST(TemplateFile, EveryCutOfTheFileIsRefusedAndChangesNothing)
{
    SizedDoc doc;
    FillOneOfEach(doc);
    const std::vector<BYTE> bytes = Store(doc);
    // Runs from an empty file to one lacking only its last byte, so a failure in the final point
    // must leave the document as untouched as one in the header.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SizedDoc target;
        // Distinct values, so that a header copied into the document before the whole file was
        // read would be noticed.
        target.SetPage(SIZE{850, 1100});
        target.m_nTemplateKind = 0x10002;
        target.m_fHeader = 0.3f;
        const std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(Load(target, part), CArchiveException) << "cut at " << cut;
        EXPECT_EQ(target.GetSize(), (SIZE{850, 1100})) << cut;
        EXPECT_EQ(target.m_nTemplateKind, 0x10002) << cut;
        EXPECT_FLOAT_EQ(target.m_fHeader, 0.3f);
        EXPECT_TRUE(target.GetObjects().empty()) << cut;
    }
}

TEST(TemplateFile, DamagedAndForeignContentIsRefused)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool embedded;
    };
    std::vector<Case> cases;
    {
        Bytes b = tmpltest::Header(1); // an embedded item
        b.w(0);
        cases.push_back({"embedded item count", b, true});
    }
    {
        Bytes b = tmpltest::Header();
        b.w(1).newClass("CDrawOleObj");
        tmpltest::CommonFields(b, 0, 0, 1, 1, 1, u"", 0, 0);
        b.l(10).l(10).w(0);
        cases.push_back({"embedded object", b, true});
    }
    {
        Bytes b = tmpltest::Header();
        b.w(1).newClass("CDrawFoo");
        cases.push_back({"unknown class", b, false});
    }
    {
        Bytes b = tmpltest::Header();
        b.w(1).newClass("CDrawRect");
        // The common fields by hand, up to the text: position, pen flag and 16-byte pen, brush
        // flag and 12-byte brush, text colour, and the 92 bytes of a LOGFONTW.
        b.l(0).l(0).l(1).l(1).w(1).zeros(16).w(0).zeros(12).d(0).zeros(92);
        // In MFC's format 0xFF 0xFFFE announces UTF-16 text, and 0xFF 0xFFFF a length held in a
        // DWORD.
        b.b(0xFF).w(0xFFFE).b(0xFF).w(0xFFFF).d(0x7FFFFFF0); // an absurd string length
        cases.push_back({"absurd length", b, false});
    }
    {
        Bytes b = tmpltest::Header();
        b.w(1).newClass("CDrawPoly");
        tmpltest::CommonFields(b, 0, 0, 1, 1, 1, u"", 0, 0);
        // 65535 points would take 524280 bytes, and only 8 follow.
        b.w(0xFFFF).w(1).l(0).l(0); // far more points than the file holds
        cases.push_back({"absurd point count", b, false});
    }
    {
        Bytes b = tmpltest::Header();
        b.w(0xFFFF).d(0xFFFFFFFF); // four thousand million objects announced
        cases.push_back({"absurd object count", b, false});
    }
    {
        Bytes b = tmpltest::Header();
        b.w(2).newClass("CDrawRect");
        tmpltest::CommonFields(b, 0, 0, 1, 1, 1, u"", 0, 0);
        b.w(0).l(0).l(0);
        // MFC's archive numbers classes and objects in one sequence: CDrawRect is 1 and its first
        // object 2, so the tag 2 refers back to that object.
        b.w(2); // the same object again: a second owner
        cases.push_back({"object listed twice", b, false});
    }
    {
        Bytes b;
        // The header is written out here to change the page width; the list is empty, so nothing
        // after the header can cause the refusal.
        b.d(0).l(2000000000).l(1169).zeros(16).d(0).l(0x10001).f(0.2f).f(0.8f).w(0);
        cases.push_back({"page of twenty thousand kilometres", b, false});
    }
    for (const Case& c : cases) {
        SizedDoc target;
        target.SetPage(SIZE{850, 1100});
        // Embedded objects have an exception of their own, so a caller can tell them from a
        // damaged file.
        if (c.embedded)
            EXPECT_THROW(Load(target, c.bytes.v), CEmbeddedObjectException) << c.name;
        else
            EXPECT_THROW(Load(target, c.bytes.v), CArchiveException) << c.name;
        EXPECT_EQ(target.GetSize(), (SIZE{850, 1100})) << c.name;
        EXPECT_TRUE(target.GetObjects().empty()) << c.name;
    }
}

TEST(TemplateFile, PagesUpToFiveMetresASideAreRead)
{
    // Pages are measured in hundredths of an inch: 19685 is 196.85 inches, just under five metres.
    // An empty page and a very narrow one are accepted too.
    for (const SIZE page : {SIZE{19685, 19685}, SIZE{0, 0}, SIZE{19685, 1}}) {
        Bytes b;
        b.d(0).l(page.cx).l(page.cy).zeros(16).d(0).l(0x10001).f(0.2f).f(0.8f).w(0);
        SizedDoc target;
        EXPECT_NO_THROW(Load(target, b.v)) << page.cx << "x" << page.cy;
        EXPECT_EQ(target.GetSize(), page);
    }
}

TEST(TemplateFile, PolygonWithMorePointsThanPlacesGrowsItsArray)
{
    Bytes b = tmpltest::Header();
    b.w(1).newClass("CDrawPoly");
    tmpltest::CommonFields(b, 0, 0, 20, 20, 1, u"", 0, 0);
    // Three points but only one place announced: the reader must make room for all three, and the
    // allocated count becomes 3 instead of the stored 1.
    b.w(3).w(1).l(0).l(0).l(20).l(0).l(10).l(20);
    SizedDoc doc;
    Load(doc, b.v);
    ASSERT_EQ(doc.GetObjects().size(), 1u);
    const auto* poly = static_cast<const CDrawPoly*>(doc.GetObjects()[0]);
    EXPECT_EQ(poly->GetPointCount(), 3);
    EXPECT_EQ(poly->GetAllocatedCount(), 3);
    EXPECT_EQ(poly->GetPoints()[2], (POINT{10, 20}));
    // A polygon's record holds no shape, so this value has to come from the class itself.
    EXPECT_EQ(poly->m_nShape, SHAPE_POLYGON);
}

TEST(TemplateFile, RowNumbersStayInMemory)
{
    SizedDoc doc;
    SetUpDocument(doc);
    auto* field = Prepare(new CDrawRect(RECT{0, 0, 10, -10}), 1, "Codice");
    field->m_nShape = SHAPE_FIELD;
    // The row is set before storing, yet the copy must start at 0: the number has no place in the
    // file format.
    field->SetRow(4);
    doc.Add(field);
    SizedDoc copy;
    Load(copy, Store(doc));
    EXPECT_EQ(copy.GetObjects()[0]->GetRow(), 0u);
}

} // namespace
