// Printing the selected vehicles on both engines: the vehicle's print fields (texts, both date
// forms, the kind by name and its ten marks, the insurer, the account, the photo), and whole
// prints to PDF through a card template (a page a vehicle) and a list template (rows a page,
// a last page drawing only its own rows).
#include "AutomezziFixture.h"

#include "DrawObj.h"
#include "PdfText.h"
#include "PrintTemplates.h"
#include "TestEnv.h"

#include "data/AutomezziSet.h"
#include "win/profile.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <memory>

namespace {

class AutomezziPrintTest : public automezzitest::AutomezziTest {
protected:
    std::unique_ptr<ANAGRAFICHE::CAutomezziSet> Read(long id)
    {
        auto set = std::make_unique<ANAGRAFICHE::CAutomezziSet>();
        set->m_IDDittaParam = 1;
        set->m_IDAutomezzoParam = id;
        EXPECT_EQ(set->OpenRowset(m_session), S_OK);
        EXPECT_EQ(set->MoveFirst(), S_OK);
        return set;
    }
};

TEST_P(AutomezziPrintTest, TheVehiclesFields)
{
    const long alfa = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Nome, Vettore",
                             L"1, 'AS1', 'Assicurazioni Alfa', 'S.p.A.', 0");
    const long beta = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Vettore", L"1, 'AS2', 'Beta', 0");
    const long conto = Insert(L"Conti", L"IDConto", L"IDDitta, IDMastro, Codice, Nome, Tipo, Type",
                              L"1, 0, '60', 'Automezzi', " + std::to_wstring((5 << 16) | 1) + L", 0");
    ASSERT_EQ(m_session.Execute((L"UPDATE Conti SET Descrizione = 'Automezzi aziendali' WHERE IDConto = " +
                                 std::to_wstring(conto))
                                    .c_str()),
              S_OK);
    ASSERT_EQ(m_session.Execute((L"UPDATE Automezzi SET IDAssicuratore = " + std::to_wstring(alfa) + L", IDConto = " +
                                 std::to_wstring(conto) + L", Notes = 'Gomme nuove' WHERE IDAutomezzo = " +
                                 std::to_wstring(ab1))
                                    .c_str()),
              S_OK);
    ASSERT_EQ(m_session.Execute((L"UPDATE Automezzi SET IDAssicuratore = " + std::to_wstring(beta) +
                                 L" WHERE IDAutomezzo = " + std::to_wstring(ab2))
                                    .c_str()),
              S_OK);
    const std::unique_ptr<ANAGRAFICHE::CAutomezziSet> a = Read(ab1);
    const wxString expected[] = {
        "AB1",                    // 500
        "Assicurazioni Alfa S.p.A.",
        "D'Angelo furgone",
        "AA111AA",
        "05/03/2024",             // 504, and as "%d/%m/%Y"
        "05/03/2024",
        "05/03/2024",
        "05/03/2024",
        "",                       // 508: the photo is a picture
        "Gomme nuove",
        "Automobile",             // 510
        "X", "", "", "", "", "", "", "", "", "", // 511 to 520: the mark of kind 0
        "60",                     // the account's code and description
        "Automezzi aziendali",
    };
    for (int field = 500; field <= 522; ++field)
        EXPECT_EQ(CAutomezziView::FieldText(m_session, 1, *a, field), expected[field - 500]) << field;
    EXPECT_EQ(CAutomezziView::FieldText(m_session, 1, *a, 499), "");
    // An insurer without a second name, a vehicle without dates, account or notes.
    const std::unique_ptr<ANAGRAFICHE::CAutomezziSet> b = Read(ab2);
    EXPECT_EQ(CAutomezziView::FieldText(m_session, 1, *b, 501), "Beta");
    for (int field : {506, 507, 509, 521, 522})
        EXPECT_EQ(CAutomezziView::FieldText(m_session, 1, *b, field), "") << field;
    // The kinds by the card's names, each with its one mark.
    const wxString names[] = {"Automobile", "Furgone", "Camioncino", "Autocarro", "Escavatrice con Gomma",
                              "Escavatrice a Cingoli", "Macchina per Lavoro in Cantiere", "Rimorchio",
                              "Altro con Motore", "Altro senza Motore"};
    for (short tipo = 0; tipo < 10; ++tipo) {
        b->m_Tipo = tipo;
        EXPECT_EQ(CAutomezziView::FieldText(m_session, 1, *b, 510), names[tipo]);
        for (int mark = 0; mark < 10; ++mark)
            EXPECT_EQ(CAutomezziView::FieldText(m_session, 1, *b, 511 + mark), mark == tipo ? "X" : "") << tipo << mark;
    }
    b->m_TipoStatus = DBSTATUS_S_ISNULL;
    EXPECT_EQ(CAutomezziView::FieldText(m_session, 1, *b, 510), "");
    EXPECT_EQ(CAutomezziView::FieldText(m_session, 1, *b, 511), "");

    // The photo: decoded from its bytes as stored; none without one or with bytes of no image.
    EXPECT_EQ(CAutomezziView::FieldPhoto(*b), nullptr);
    wxImage picture(4, 2);
    picture.SetRGB(0, 0, 255, 0, 0); // red at the top left
    wxMemoryOutputStream png;
    ASSERT_TRUE(picture.SaveFile(png, wxBITMAP_TYPE_PNG));
    b->m_FotoLength = png.CopyTo(b->m_Foto, sizeof(b->m_Foto));
    b->m_FotoStatus = DBSTATUS_S_OK;
    const std::unique_ptr<wxImage> photo = CAutomezziView::FieldPhoto(*b);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetWidth(), 4);
    EXPECT_EQ(photo->GetRed(0, 0), 255);
    b->m_FotoLength = 3;
    EXPECT_EQ(CAutomezziView::FieldPhoto(*b), nullptr);
}

// A template of the vehicles saved in the test's folder and made the entity's only one.
class AutomezziPdfTest : public AutomezziPrintTest {
protected:
    void SetUp() override
    {
        AutomezziPrintTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        product = wxString::Format("AutomezziPrint%lu%c", static_cast<unsigned long>(wxGetProcessId()),
                                   GetParam() == db::Engine::SQLite ? 's' : 'p');
        SetAppProfile(CProfile::OpenUser("Velmora", product));
        Insert(L"Ditte", L"IDDitta", L"RagSoc, PerSoc", L"'TermoDitta', 0");
    }
    void TearDown() override
    {
        AutomezziPrintTest::TearDown();
        wxRemoveFile(CProfile::UserFile("Velmora", product));
    }

    struct Field {
        LONG id;
        RECT position;
    };
    void SaveTemplate(WORD form, const std::vector<Field>& fields)
    {
        path = (dir / (form == TEMPLATE_FORM_CARD ? "scheda.tram" : "elenco.tram")).string();
        std::vector<testenv::TemplateField> placed;
        for (const Field& f : fields)
            placed.push_back({f.position, f.id});
        ASSERT_TRUE(testenv::SaveListedTemplate(path, VIEW_KIND_AUTOMEZZI, form, placed)); // A4
    }
    std::vector<testenv::PdfPage> Print(const std::vector<long>& ids)
    {
        frame->RecordMessages(WM_UPDATENUMBER);
        view->ReselectIds(ids);
        const wxString pdf = (dir / "automezzi.pdf").string();
        EXPECT_TRUE(view->PreparePrintDoc()); // the template, the entity's only one
        EXPECT_TRUE(view->DoPrint(PrintTarget::Pdf, pdf));
        // The end step ran: the template document is empty again.
        EXPECT_TRUE(view->GetDocument()->GetObjects().empty());
        EXPECT_EQ(view->m_nNumInRep, 0);
        return testenv::ReadPdfWords(pdf);
    }

    testenv::TempDir dir{"automezziprint"};
    wxString product, path;
};

TEST_P(AutomezziPdfTest, ACardTemplatePrintsAPageAVehicle)
{
    SaveTemplate(TEMPLATE_FORM_CARD, {{1, {-300, 500, 200, 470}},      // the company
                                      {500, {-300, 300, 0, 270}},      // code
                                      {503, {0, 300, 300, 270}},       // plate
                                      {513, {-300, 200, 0, 170}},      // the mark of kind 2
                                      {47, {-300, -400, 200, -430}}}); // "Pagina n di m"
    Show();
    const auto pages = Print({ab2, dz4, ab1});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_AUTOMEZZI, 3), 1);
    const char* codes[] = {"AB1", "AB2", "DZ4"}; // in list order
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_NE(pages[p].Find("TermoDitta"), nullptr);
        EXPECT_NE(pages[p].Find(codes[p]), nullptr);
        for (size_t other = 0; other < 3; ++other) {
            if (other != p) {
                EXPECT_EQ(pages[p].Find(codes[other]), nullptr) << codes[other];
            }
        }
        EXPECT_NE(pages[p].Find("Pagina"), nullptr);
        EXPECT_NE(pages[p].Find(wxString::Format("%zu", p + 1)), nullptr);
        EXPECT_EQ(pages[p].Find("X"), nullptr); // none is of kind 2
    }
    EXPECT_NE(pages[0].Find("AA111AA"), nullptr);
}

TEST_P(AutomezziPdfTest, AListTemplatePagesTheVehicles)
{
    // A data row 300 high in the body band: two vehicles a page.
    SaveTemplate(TEMPLATE_FORM_LIST, {{47, {-300, 500, 200, 470}},    // "Pagina n di m", in the header
                                      {500, {-300, 51, -100, 21}},    // the row: code, name, row number
                                      {502, {-100, 51, 250, 21}},
                                      {43, {250, 51, 350, 21}},
                                      {44, {-300, -420, -200, -450}}, // rows on this page, records
                                      {45, {0, -420, 100, -450}}});
    Show();
    const auto pages = Print({ab1, ab2, cx3});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_AUTOMEZZI, 2), 1);
    EXPECT_NE(pages[0].Find("AB1"), nullptr);
    EXPECT_NE(pages[0].Find("AB2"), nullptr);
    EXPECT_NE(pages[0].Find("Daily"), nullptr);
    EXPECT_EQ(pages[0].Find("CX3"), nullptr);
    // The last page: its one vehicle; the second row is not drawn.
    EXPECT_NE(pages[1].Find("CX3"), nullptr);
    EXPECT_NE(pages[1].Find("Carrello"), nullptr);
    for (const char* other : {"AB1", "AB2", "DZ4", "Daily"})
        EXPECT_EQ(pages[1].Find(other), nullptr) << other;
    // Page 2: "Pagina 2 di 2", one row (numbered 1) of three records.
    std::vector<wxString> words;
    for (const auto& w : pages[1].words)
        words.push_back(w.text);
    EXPECT_EQ(std::count(words.begin(), words.end(), "2"), 2);
    EXPECT_EQ(std::count(words.begin(), words.end(), "1"), 2);
    EXPECT_EQ(std::count(words.begin(), words.end(), "3"), 1);
}

SHVW_ENGINES(AutomezziPrintTest);
SHVW_ENGINES(AutomezziPdfTest);

} // namespace
