// Printing a list through a page template: the records-per-page layout of a list template,
// the company's fields, the single-column lookups of the shared database, and a whole print
// of fixture customers to PDF through the test view.
#include "TestViewEx.h"

#include "DrawObj.h"
#include "SharedSchema.h"

#include "Gui.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include "data/DitteSet.h"
#include "utl/Format.h"
#include "win/oledate.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cstring>

using listviewtest::CTestViewEx;
using listviewtest::kFieldRagSoc;

namespace {

// A template document whose page size a test sets.
class CPageDoc : public CModelliDoc {
public:
    // Writes the base's own size field, in hundredths of an inch: 827 by 1169 is A4.
    void SetPage(SIZE size) { m_size = size; }
};

// Adds a finished shape: its members are set before Add, so the document does not receive a
// half-described one. The pointer returned is for later changes and checks; the tests do not
// delete it. The field argument is the print number that filling goes by, and 0 is a shape without
// one.
CDrawRect* AddShape(CModelliDoc& doc, SHAPE_KIND kind, RECT position, LONG field = 0, LONG category = 0)
{
    auto* obj = new CDrawRect(position);
    obj->m_nShape = kind;
    obj->m_nIDStampa = field;
    obj->m_nCategoria = category;
    obj->m_bNew = false;
    doc.Add(obj);
    return obj;
}

// A view over a page document, without a window; the document goes with the view.
struct ViewOnDoc {
    ViewOnDoc()
    {
        doc = new CPageDoc();
        view = std::make_unique<CTestViewEx>();
        view->SetDocument(doc);
    }
    // The modified mark is taken off first, so that the document has no unsaved changes when the
    // view goes. After the reset, doc no longer points at a live object.
    ~ViewOnDoc()
    {
        doc->Modify(false);
        view.reset();
    }
    CPageDoc* doc;
    std::unique_ptr<CTestViewEx> view;
};

TEST(GetNumInRep, RecordsPerPageAndTheRowCopies)
{
    struct Case {
        const char* name;
        SIZE page;
        RECT margins; // hundredths of a millimetre
        RECT field;   // the data row's first field
        LONG drop;    // the second field of the row lies this much lower
        unsigned perPage;
    };
    // Positions are measured from the page centre with y growing upwards. The band that repeats
    // leaves a fifth of the height between the margins free at each end: 1000 gives 500 - 200 =
    // 300 down to -300. The pitch is the band's top less the lowest upper edge in the row, 300 -
    // 250 = 50, and 600 / 50 = 12 records. In the second case the other field lies 10 lower, so
    // 300 - 240 = 60 and 10 records. A margin of 2540 is one inch, or 100 units.
    const Case cases[] = {
        // Page 1000 high: band from 300 down to -300 (600 units); pitch 50.
        {"band 600, pitch 50", {800, 1000}, {0, 0, 0, 0}, {-200, 250, 0, 220}, 0, 12},
        // The pitch reaches the lowest upper edge of the row: 60.
        {"lowest upper edge", {800, 1000}, {0, 0, 0, 0}, {-200, 250, 0, 220}, 10, 10},
        // A4 in hundredths of an inch: band 351 .. -350 (truncated), pitch 50.
        {"A4, pitch 50", {827, 1169}, {0, 0, 0, 0}, {-300, 301, 100, 271}, 0, 14},
        // A top margin of one inch: top 400, h 900, band 220 .. -320; pitch 20.
        {"top margin", {1000, 1000}, {0, 2540, 0, 0}, {-100, 200, 100, 190}, 0, 27},
        // The field crosses the band's top edge: not in the row.
        {"field across the band", {800, 1000}, {0, 0, 0, 0}, {-200, 320, 0, 280}, 0, 0},
        // A field at the band's top edge: no pitch.
        {"no pitch", {800, 1000}, {0, 0, 0, 0}, {-200, 300, 0, 280}, 0, 0},
        // Beyond the right margin (right edge at 300): not in the row.
        {"beyond the margin", {800, 1000}, {0, 0, 2540, 0}, {150, 250, 390, 220}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewOnDoc v;
        v.doc->SetPage(c.page);
        v.doc->m_rectMargins = c.margins;
        CDrawRect* title = AddShape(*v.doc, SHAPE_FIELD, {-200, 480, 0, 450}, 1);         // header band
        CDrawRect* first = AddShape(*v.doc, SHAPE_FIELD, c.field, kFieldRagSoc, 7);
        RECT second = c.field;
        second.left += 210;
        second.right += 210;
        second.top -= c.drop;
        second.bottom -= c.drop;
        CDrawRect* other = AddShape(*v.doc, SHAPE_FIELD, second, kFieldRagSoc + 1, 9);
        // Sits where the data field is, but as fixed text it neither counts for the row nor gets
        // copied.
        CDrawRect* label = AddShape(*v.doc, SHAPE_TEXT, c.field);                           // not a field
        CDrawRect* footer = AddShape(*v.doc, SHAPE_FIELD, {-200, -460, 0, -480}, 38);      // footer band

        EXPECT_EQ(v.view->GetNumInRep(), c.perPage);
        EXPECT_EQ(v.view->m_nNumInRep, int(c.perPage));
        const auto& objects = v.doc->GetObjects();
        EXPECT_EQ(title->GetRow(), 0u);
        EXPECT_EQ(footer->GetRow(), 0u);
        EXPECT_EQ(label->GetRow(), 0u);
        // No copies were made, so the five shapes are all there is, and the checks below, which
        // read element 3 onwards as copies, would look at the wrong ones.
        if (c.perPage < 2) {
            EXPECT_EQ(objects.size(), 5u);
            continue;
        }
        // Two fields for each row after the first: 12 records give 5 + 2 * 11 = 27 objects.
        ASSERT_EQ(objects.size(), 5u + 2 * (c.perPage - 1));
        EXPECT_EQ(first->GetRow(), 1u);
        EXPECT_EQ(other->GetRow(), 1u);
        // The copies follow the data row in order, row after row, each one pitch lower.
        ASSERT_EQ(objects[1], first);
        ASSERT_EQ(objects[2], other);
        // Takes the pitch from the first copy instead of the table. Element 3 is the first field's
        // copy for row 2, after title, first and other.
        const LONG d = objects[3]->GetPosition().top == first->GetPosition().top
                           ? 0
                           : first->GetPosition().top - objects[3]->GetPosition().top;
        EXPECT_GT(d, 0);
        for (unsigned n = 2; n <= c.perPage; ++n) {
            // Row n's pair starts at 3 + 2 * (n - 2): row 2 is at 3 and 4, row 12 at 23 and 24.
            const CDrawObj* a = objects[3 + 2 * (n - 2)];
            const CDrawObj* b = objects[4 + 2 * (n - 2)];
            EXPECT_EQ(a->GetRow(), n);
            EXPECT_EQ(b->GetRow(), n);
            EXPECT_EQ(a->m_nIDStampa, kFieldRagSoc);
            EXPECT_EQ(a->m_nCategoria, 7);
            EXPECT_EQ(b->m_nCategoria, 9);
            EXPECT_EQ(a->GetDocument(), v.doc);
            const LONG shift = LONG(n - 1) * d;
            EXPECT_EQ(a->GetPosition().top, first->GetPosition().top - shift);
            EXPECT_EQ(a->GetPosition().bottom, first->GetPosition().bottom - shift);
            EXPECT_EQ(a->GetPosition().left, first->GetPosition().left);
            EXPECT_EQ(b->GetPosition().top, other->GetPosition().top - shift);
        }
        // The copies go in front of the shapes that followed the data row, so with 12 records the
        // label moves from 3 to 25.
        EXPECT_EQ(objects[3 + 2 * (c.perPage - 1)], label);
    }
}

TEST(GetNumInRep, ABandWithoutDataFieldLeavesTheTemplateAlone)
{
    ViewOnDoc v;
    v.doc->SetPage({800, 1000});
    // The text lies in the band but is no field, and the field lies above the band in the header,
    // so there is no row to repeat.
    AddShape(*v.doc, SHAPE_TEXT, {-200, 250, 0, 220});
    AddShape(*v.doc, SHAPE_FIELD, {-200, 480, 0, 450}, 1);
    EXPECT_EQ(v.view->GetNumInRep(), 0u);
    EXPECT_EQ(v.doc->GetObjects().size(), 2u);
    for (const CDrawObj* obj : v.doc->GetObjects())
        EXPECT_EQ(obj->GetRow(), 0u);
}

// ---- the shared database ----------------------------------------------------------------------

class CompanyFieldsTest : public shvwtest::SharedDbTest {
protected:
    // A company with every column of the company fields, its towns, bank and ISTAT code.
    long MakeCompany()
    {
        // The rows that the company refers to come first, because their keys go into its own row.
        // Doubled quotes are SQL for one apostrophe.
        town = Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione", L"'Sant''Angelo', '85010', 'PZ', 'Basilicata'");
        billTown = Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione", L"'Milano', '20100', 'MI', 'Lombardia'");
        // The bank holds its town by name and not by key; the CAP, province and region expected
        // for it come from the Comuni row of that name.
        bank = Insert(L"Banche", L"IDBanca", L"Banca, ABI, CAB, Cin, Agenzia, Comune",
                      L"'Banca Uno', '01234', '56789', 'X', 'Agenzia 3', 'Sant''Angelo'");
        istat = Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'43.22', 'Installazione impianti'");
        return Insert(L"Ditte", L"IDDitta",
                      L"RagSoc, Nome, Indirizzo, IDComune, TelUff, TelCel, Fax, EMail, Web, PartIva, CodFisc, CapSoc, "
                      L"REA, Trib, CamCom, IDISTAT, IndirFatt, IDComFatt, ContoBanca, MesiIva, IDBanca, PerSoc",
                      L"'Termo Rossi', 'Mario', 'Via Roma 1', " + std::to_wstring(town) +
                          L", '0971 1', '333 2', '0971 3', 'info@rossi.it', 'rossi.it', '01234567890', "
                          L"'RSSMRA70A01H501U', 10000, 'PZ-1', 'Potenza', 'CCIAA PZ', " +
                          std::to_wstring(istat) + L", 'Via Po 2', " + std::to_wstring(billTown) +
                          L", 'IT60X', 3, " + std::to_wstring(bank) + L", 1");
    }

    // Stores a picture as the company's logo: the top half red, the bottom half blue.
    void StoreLogo(long idDitta)
    {
        // PNG keeps pixel values exactly, and two halves of different colour show whether the
        // picture comes back upside down.
        wxImage image(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.SetRGB(x, y, y < 4 ? 255 : 0, 0, y < 4 ? 0 : 255);
        wxMemoryOutputStream out;
        ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
        ANAGRAFICHE::CDitteSet set;
        set.m_IDDittaParam = idDitta;
        ASSERT_EQ(set.OpenRowset(m_session), S_OK);
        ASSERT_EQ(set.MoveFirst(), S_OK);
        const size_t bytes = out.GetSize();
        // The PNG is copied into a buffer of fixed size in the row, so it has to be smaller.
        ASSERT_LT(bytes, sizeof(set.m_Logo));
        out.CopyTo(set.m_Logo, bytes);
        // Length and status go with the bytes: the status says there is a value and not a null,
        // and both must stand before SetData writes the row.
        set.m_LogoLength = bytes;
        set.m_LogoStatus = DBSTATUS_S_OK;
        ASSERT_EQ(set.SetData(1), S_OK);
    }

    long town = 0, billTown = 0, bank = 0, istat = 0;
};

TEST_P(CompanyFieldsTest, FillsEveryCompanyField)
{
    const long company = MakeCompany();
    StoreLogo(company);
    ViewOnDoc v;
    v.doc->SetPage({827, 1169});
    std::map<LONG, CDrawRect*> fields;
    // They share one place on the page, because filling goes by print number and not by position.
    for (LONG id = 1; id <= 47; ++id)
        fields[id] = AddShape(*v.doc, SHAPE_FIELD, {-100, 100, 100, 80}, id);
    fields[1]->m_strText = "vecchio";
    // Two shapes that filling must pass over: fixed text, even with a valid number, and a field
    // whose number is 0.
    CDrawRect* notAField = AddShape(*v.doc, SHAPE_TEXT, {-100, 100, 100, 80}, 1);
    notAField->m_strText = "testo fisso";
    CDrawRect* noId = AddShape(*v.doc, SHAPE_FIELD, {-100, 100, 100, 80}, 0);
    noId->m_strText = "campo libero";

    const COleDateTime before = COleDateTime::GetCurrentTime();
    v.view->FillDittaValues(m_session, company);

    // Maps print number to text. Fields 4 to 7 come from the company's town, 22 to 25 from the
    // billing town and 34 to 37 from the bank's. 26 is the logo, which has an image and no text,
    // and 46 follows PerSoc: 1 gives Persona. Fields 38 to 40 are checked apart below.
    const std::map<LONG, wxString> expected = {
        {1, "Termo Rossi"}, {2, "Mario"}, {3, "Via Roma 1"}, {4, "Sant'Angelo"}, {5, "85010"}, {6, "PZ"},
        {7, "Basilicata"}, {8, "0971 1"}, {9, "333 2"}, {10, "0971 3"}, {11, "info@rossi.it"}, {12, "rossi.it"},
        {13, "01234567890"}, {14, "RSSMRA70A01H501U"}, {15, FormatCurrency(COleCurrency(10000, 0), wxString())},
        {16, "PZ-1"}, {17, "Potenza"}, {18, "CCIAA PZ"}, {19, "43.22"}, {20, "Installazione impianti"},
        {21, "Via Po 2"}, {22, "Milano"}, {23, "20100"}, {24, "MI"}, {25, "Lombardia"}, {26, ""},
        {27, "IT60X"}, {28, "3"}, {29, "Banca Uno"}, {30, "01234"}, {31, "56789"}, {32, "X"}, {33, "Agenzia 3"},
        {34, "Sant'Angelo"}, {35, "85010"}, {36, "PZ"}, {37, "Basilicata"}, {41, ""}, {45, ""}, {46, "Persona"},
        {47, ""},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(fields[id]->m_strText, text) << "field " << id;
    const wxString today = FormatDate(before);
    EXPECT_EQ(fields[38]->m_strText, today);
    EXPECT_EQ(fields[39]->m_strText, before.Format("%d/%m/%Y"));
    // Only the form is compared, three pairs of characters with dots between; each question mark
    // matches one character.
    EXPECT_TRUE(fields[40]->m_strText.Matches("??.??.??")) << fields[40]->m_strText;
    EXPECT_EQ(notAField->m_strText, "testo fisso");
    EXPECT_EQ(noId->m_strText, "campo libero");

    // The logo, upright: red on top, blue below.
    const wxImage* logo = fields[26]->GetImage();
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(logo->IsOk());
    // Row 0 is the top of a wxImage. Turned over, (0, 0) would be blue and (0, 7) red.
    EXPECT_EQ(logo->GetRed(0, 0), 255);
    EXPECT_EQ(logo->GetBlue(0, 7), 255);
    EXPECT_EQ(logo->GetRed(0, 7), 0);
}

TEST_P(CompanyFieldsTest, NullColumnsAndMissingCompany)
{
    // Only the name and PerSoc get a value; the columns behind the other fields stay null.
    const long company = Insert(L"Ditte", L"IDDitta", L"RagSoc, PerSoc", L"'Solo Nome', 0");
    ViewOnDoc v;
    v.doc->SetPage({827, 1169});
    std::map<LONG, CDrawRect*> fields;
    for (LONG id : {1, 2, 4, 15, 19, 22, 26, 28, 29, 34, 46}) {
        fields[id] = AddShape(*v.doc, SHAPE_FIELD, {-100, 100, 100, 80}, id);
        fields[id]->m_strText = "prima";
    }
    fields[26]->SetImage(std::make_unique<wxImage>(4, 4));

    // Run before the real fill, while the old text is still there: a key without a row must leave
    // it, where the null columns of a found company empty it.
    v.view->FillDittaValues(m_session, company + 100);
    EXPECT_EQ(fields[1]->m_strText, "prima"); // no such company: nothing changes

    v.view->FillDittaValues(m_session, company);
    EXPECT_EQ(fields[1]->m_strText, "Solo Nome");
    for (LONG id : {2, 4, 15, 19, 22, 28, 29, 34})
        EXPECT_EQ(fields[id]->m_strText, "") << "field " << id;
    EXPECT_EQ(fields[46]->m_strText, wxString::FromUTF8("Società"));
    EXPECT_EQ(fields[26]->GetImage(), nullptr);
}

TEST_P(CompanyFieldsTest, LookupsGiveTheirColumns)
{
    MakeCompany();
    // The company number written into the lookup rows below. MakeCompany is called for the town,
    // bank and ISTAT code it leaves in the members; the key it returns is not needed.
    const long ditta = 5;
    const long conto = Insert(L"Conti", L"IDConto", L"Codice, Descrizione, IDDitta, Type", L"'C01', 'Cassa', 5, 0");
    // Same company but Type 1, which GetContoField must not find.
    const long contoOther = Insert(L"Conti", L"IDConto", L"Codice, Descrizione, IDDitta, Type", L"'C02', 'Centro', 5, 1");
    const long pag = Insert(L"Pagamenti", L"IDPagamento", L"Codice, Descrizione, IDDitta", L"'RD', 'Rimessa diretta', 5");
    const long iva = Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta, Valore", L"'22', 'Aliquota 22', 5, 22");
    const long val = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Valore", L"'Euro', 'EUR', 1.5");
    const long dip = Insert(L"Dipendenti", L"IDDipendente", L"Cognome, Nome, Cellulare, EMail, Codice, IDDitta",
                            L"'Bianchi', 'Luca', '333', 'l@b.it', 'D1', 5");
    const long um = Insert(L"UnMis", L"IDUM", L"Sigla, Descrizione", L"'kg', 'Chilogrammi'");
    const long autom = Insert(L"Automezzi", L"IDAutomezzo", L"Codice, Nome, Targa, IDDitta", L"'A1', 'Furgone', 'AB123CD', 5");
    const long cant = Insert(L"Cantieri", L"IDCantiere", L"Codice, Descrizione", L"'K1', 'Cantiere Nord'");
    const long nullBank = Insert(L"Banche", L"IDBanca", L"Banca", L"'Senza Comune'");

    db::CSession& s = m_session;
    struct Case {
        const char* name;
        wxString got;
        wxString expected;
    };
    // The lookups run while this list is built, so the rows must already be there. The last number
    // picks the column; one out of range gives an empty string, as do a key without a row and
    // another company's number. Columns 3 and 4 of GetIvaField are the same 22, with a different
    // second argument to FormatNumber.
    std::vector<Case> cases = {
        {"com 1", CListViewEx::GetComField(s, town, 1), "Sant'Angelo"},
        {"com 2", CListViewEx::GetComField(s, town, 2), "85010"},
        {"com 3", CListViewEx::GetComField(s, town, 3), "PZ"},
        {"com 4", CListViewEx::GetComField(s, town, 4), "Basilicata"},
        {"com 5", CListViewEx::GetComField(s, town, 5), ""},
        {"com missing", CListViewEx::GetComField(s, town + 100, 1), ""},
        {"conto 1", CListViewEx::GetContoField(s, conto, ditta, 1), "C01"},
        {"conto 2", CListViewEx::GetContoField(s, conto, ditta, 2), "Cassa"},
        {"conto other type", CListViewEx::GetContoField(s, contoOther, ditta, 1), ""},
        {"conto other company", CListViewEx::GetContoField(s, conto, ditta + 1, 1), ""},
        {"pag 1", CListViewEx::GetPagField(s, pag, ditta, 1), "RD"},
        {"pag 2", CListViewEx::GetPagField(s, pag, ditta, 2), "Rimessa diretta"},
        {"pag 3", CListViewEx::GetPagField(s, pag, ditta, 3), ""},
        {"iva 1", CListViewEx::GetIvaField(s, iva, ditta, 1), "22"},
        {"iva 2", CListViewEx::GetIvaField(s, iva, ditta, 2), "Aliquota 22"},
        {"iva 3", CListViewEx::GetIvaField(s, iva, ditta, 3), FormatNumber(22, 1)},
        {"iva 4", CListViewEx::GetIvaField(s, iva, ditta, 4), FormatNumber(22, 0)},
        {"iva other company", CListViewEx::GetIvaField(s, iva, 9, 1), ""},
        {"val 1", CListViewEx::GetValField(s, val, 1), "EUR"},
        {"val 2", CListViewEx::GetValField(s, val, 2), FormatNumber(1.5, 0)},
        {"val 3", CListViewEx::GetValField(s, val, 3), "Euro"},
        {"val 4", CListViewEx::GetValField(s, val, 4), ""},
        {"dip 1", CListViewEx::GetDipField(s, dip, ditta, 1), "Bianchi"},
        {"dip 2", CListViewEx::GetDipField(s, dip, ditta, 2), "Luca"},
        {"dip 3", CListViewEx::GetDipField(s, dip, ditta, 3), "333"},
        {"dip 4", CListViewEx::GetDipField(s, dip, ditta, 4), "l@b.it"},
        {"dip 5", CListViewEx::GetDipField(s, dip, ditta, 5), "D1"},
        {"dip 0", CListViewEx::GetDipField(s, dip, ditta, 0), ""},
        {"ban 1", CListViewEx::GetBanField(s, bank, 1), "Banca Uno"},
        {"ban 2", CListViewEx::GetBanField(s, bank, 2), "01234"},
        {"ban 3", CListViewEx::GetBanField(s, bank, 3), "56789"},
        {"ban 4", CListViewEx::GetBanField(s, bank, 4), "X"},
        {"ban 5", CListViewEx::GetBanField(s, bank, 5), "Agenzia 3"},
        {"ban 6", CListViewEx::GetBanField(s, bank, 6), "Sant'Angelo"},
        {"ban 7", CListViewEx::GetBanField(s, bank, 7), "85010"},
        {"ban 8", CListViewEx::GetBanField(s, bank, 8), "PZ"},
        {"ban 9", CListViewEx::GetBanField(s, bank, 9), "Basilicata"},
        {"ban 10", CListViewEx::GetBanField(s, bank, 10), ""},
        {"ban null town", CListViewEx::GetBanField(s, nullBank, 7), ""},
        {"um 1", CListViewEx::GetUMField(s, um, 1), "kg"},
        {"um 2", CListViewEx::GetUMField(s, um, 2), "Chilogrammi"},
        {"auto 1", CListViewEx::GetAutoField(s, autom, ditta, 1), "A1"},
        {"auto 2", CListViewEx::GetAutoField(s, autom, ditta, 2), "Furgone"},
        {"auto 3", CListViewEx::GetAutoField(s, autom, ditta, 3), "AB123CD"},
        {"istat 1", CListViewEx::GetISTATField(s, istat, 1), "43.22"},
        {"istat 2", CListViewEx::GetISTATField(s, istat, 2), "Installazione impianti"},
        {"istat 3", CListViewEx::GetISTATField(s, istat, 3), ""},
        {"istat missing", CListViewEx::GetISTATField(s, istat + 100, 1), ""},
        {"cant 1", CListViewEx::GetCantField(s, cant, 1), "K1"},
        {"cant 2", CListViewEx::GetCantField(s, cant, 2), "Cantiere Nord"},
        {"cant missing", CListViewEx::GetCantField(s, cant + 100, 1), ""},
    };
    // Values longer than the buffers they pass through; only the file engine stores them, the
    // server keeps to the declared lengths.
    if (GetParam() == db::Engine::SQLite) {
        // 300 characters come back cut to the first 100 from GetISTATField and to the first 255
        // from GetCantField. The cut must show as shortened text, not as an empty string or an
        // error.
        const std::wstring longText(300, L'x');
        const long longIstat = Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'L', '" + longText + L"'");
        const long longCant = Insert(L"Cantieri", L"IDCantiere", L"Codice, Descrizione", L"'L', '" + longText + L"'");
        cases.push_back({"istat long", CListViewEx::GetISTATField(s, longIstat, 2), wxString(longText.substr(0, 100))});
        cases.push_back({"cant long", CListViewEx::GetCantField(s, longCant, 2), wxString(longText.substr(0, 255))});
    }
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

SHVW_ENGINES(CompanyFieldsTest);

// ---- a whole print ------------------------------------------------------------------------------

class ListPrintTest : public shvwtest::SharedDbTest {};

TEST_P(ListPrintTest, ThirtyCustomersPageAfterPageThroughTheListTemplate)
{
    testenv::TempDir dir("listprint");
    const long company = Insert(L"Ditte", L"IDDitta", L"RagSoc, PerSoc", L"'TermoDitta', 0");
    // Inserted in number order, because FillCustomers sorts by key and the pages are read back in
    // that order. Two digits keep the names equally long, so none is the beginning of another.
    for (int i = 1; i <= 30; ++i)
        Insert(L"Clienti", L"IDCliente", L"RagSoc, IDDitta",
               wxString::Format("'Cliente%02d', %ld", i, company).ToStdWstring());

    // A customers' list template, saved and so recorded as the entity's only template.
    const wxString templatePath = (dir / "clienti.tram").string();
    {
        CPageDoc design;
        design.SetPage({827, 1169});
        design.m_rectMargins = RECT{0, 0, 0, 0};
        // The low word 1 is the same number that OnPreparePrinting passes to TemplateEntity, which
        // is how the view comes to this file; the high word makes it a list form.
        design.m_nTemplateKind = MAKELONG(1, TEMPLATE_FORM_LIST);
        AddShape(design, SHAPE_FIELD, {-300, 500, 100, 470}, 1);              // the company, in the header
        // One field is enough, as GetNumInRep copies it down the page: the pitch is 351 - 301 =
        // 50, and 701 / 50 gives 14 rows.
        AddShape(design, SHAPE_FIELD, {-300, 301, 100, 271}, kFieldRagSoc);   // the data row
        for (CDrawObj* obj : design.GetObjects())
            obj->m_logfont.lfHeight = -20;
        ASSERT_TRUE(design.OnSaveDocument(templatePath));
        design.Modify(false);
    }

    auto* frame = new testenv::CTestFrame();
    auto* doc = new CModelliDoc();
    // The title has to be the same after printing, although the template is opened in this very
    // document.
    doc->SetTitle("Nessun Modello Aperto");
    auto* view = new CTestViewEx();
    frame->ShowView(std::unique_ptr<CListView>(view), doc);
    view->FillCustomers(m_session, company);
    ASSERT_EQ(view->GetListCtrl().GetItemCount(), 30);

    const wxString pdf = (dir / "clienti.pdf").string();
    // DoPrint goes through OnPreparePrinting, OnPrint for each page and OnEndPrinting, which sets
    // m_bEnded and leaves the document without shapes.
    ASSERT_TRUE(view->DoPrint(PrintTarget::Pdf, pdf));
    EXPECT_TRUE(view->m_bEnded);
    EXPECT_EQ(doc->GetTitle(), "Nessun Modello Aperto");
    EXPECT_TRUE(doc->GetObjects().empty());
    EXPECT_EQ(view->m_nNumInRep, 0);

    // Band 351 .. -350 with a pitch of 50: 14 customers a page, 36 points apart.
    const auto pages = testenv::ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 3u);
    // Runs on across the pages: 1 to 14, 15 to 28, then 29 and 30.
    int number = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        // Hundredths of an inch times 0.72 are PDF points, 72 to the inch: 827 gives 595.4.
        EXPECT_NEAR(pages[p].width, 827 * 0.72, 1.0);
        EXPECT_NEAR(pages[p].height, 1169 * 0.72, 1.0);
        ASSERT_NE(pages[p].Find("TermoDitta"), nullptr);
        const testenv::PdfWord* first = nullptr;
        for (int row = 0; row < 14 && number <= 30; ++row, ++number) {
            const testenv::PdfWord* word = pages[p].Find(wxString::Format("Cliente%02d", number));
            ASSERT_NE(word, nullptr) << number;
            if (!first)
                first = word;
            EXPECT_NEAR(word->xMin, first->xMin, 0.5);
            // Measured from the first name on the page, so the offset of the letters within their
            // field cancels out: the third name is expected 2 * 36 = 72 points lower.
            EXPECT_NEAR(word->yMin - first->yMin, row * 36.0, 0.8) << number;
        }
        // The data row's own place: 301 units above the centre of an 11.69-inch page.
        EXPECT_NEAR(first->yMin, (584.5 - 301) * 0.72, 4.0);
        // Measured from the page's upper left corner: y is (584.5 - 301) * 0.72 = 204.1 and x is
        // 113.5 * 0.72 = 81.7 points. The 4 points allow for the space between the field's edge
        // and its letters.
        EXPECT_NEAR(first->xMin, (413.5 - 300) * 0.72, 4.0);
    }
    // One past the last customer, so none was left out.
    EXPECT_EQ(number, 31);

    frame->Destroy();
    testenv::PumpEvents();
}

SHVW_ENGINES(ListPrintTest);

} // namespace
