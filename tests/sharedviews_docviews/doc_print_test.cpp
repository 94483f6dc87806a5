// Printing the selected documents on both engines: the page plans of document and list
// templates, an order through a document template to PDF (header on every page, rows over the
// pages in their slots, the page field, the company), the party and shipment fields, a list
// template's numbered slots and counts, and what every way a job ends leaves behind.
#include "DocViewsTest.h"

#include "Gui.h"
#include "ListViewTest.h"
#include "PdfText.h"
#include "PrintTemplates.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include "ModelliDoc.h"
#include "ModelliView.h"
#include "ViewProtocol.h"
#include "docviews/BolleView.h"
#include "docviews/FattureView.h"
#include "docviews/OrdiniView.h"

#include "print/PrintJob.h"
#include "utl/Format.h"
#include "utl/ListObject.h"
#include "win/currency.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Ids = std::vector<long>;
// A message the frame got: its number, wParam and lParam.
using Message = std::tuple<UINT, long, long>;

// An A4 template without margins (1169 high, its top at 585): the designer's header and footer
// fractions 0.2 and 0.8 put the body band from 351 down to -350. The row pitch is the band's top
// less the data row's top, so a row at 281 gives a pitch of 70 and ten row slots, slot k at the
// top 281 - (k - 1) × 70.
constexpr LONG kRowTop = 281;
// The tenth slot's top is 281 - 9 × 70 = -349, just inside the band that ends at -350. An eleventh
// would start at -419, so moving kRowTop or the pitch changes the slot and page counts that every
// test expects.
constexpr LONG kPitch = 70;
// Third value of the order row fields in the templates below. The delivery-note templates give 27
// in the same place and the invoice template 32.
constexpr LONG kOrderRows = 46;

// Data row fields share one top, so in every slot they land on the same text line. The y axis
// points up, so the bottom is the top less 20.
RECT Row(LONG left, LONG right)
{
    return RECT{left, kRowTop, right, kRowTop - 20};
}
// Fields for the header and footer: tops of 450 and more lie above the body band, -400 and -450
// below it, so they are drawn once a page instead of once a slot.
RECT Line(LONG top, LONG left, LONG right)
{
    return RECT{left, top, right, top - 20};
}

// Fixture for the print tests. A test inserts its records, saves a template for the entity, shows
// the view, then either prints to a PDF with Print and reads the words back, or sends a menu
// command with Command and looks at the recorded frame messages. ExpectIdle checks the view after
// a job.
class DocPrintTest : public docviewstest::DocViewsTest {
protected:
    DocPrintTest() : DocViewsTest("DocPrintTest") {}

    void SetUp() override
    {
        DocViewsTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The id returned is not kept: later inserts write the company as the literal 1, so they
        // count on this row having that id.
        Insert(L"Ditte", L"IDDitta", L"RagSoc, PerSoc", L"'TermoDitta', 0");
        // Recording starts before a view exists. Tests that compare messages therefore call
        // Messages() once beforehand to drop what showing and selecting has sent.
        frame->RecordMessages(WM_UPDATENUMBER);
        frame->RecordMessages(docviews::WM_SHOWPANE);
        article = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione", L"1, 'ART1', 'Caldaia'");
    }

    // An order of company 1 with its summary row and `rows` rows of quantities 1, 2, ...
    long Order(const std::wstring& numero, const std::wstring& party, int rows = 0)
    {
        // `party` is spliced in as three SQL values, CliFor, IDCliFor and TipoSped: a customer is
        // "1, id, 0", a supplier "0, id, 0", no party "NULL, NULL, 0".
        const long id = Insert(L"Ordini", L"IDOrdine", L"IDDitta, Numero, Data, Descrizione, CliFor, IDCliFor, TipoSped",
                               L"1, '" + numero + L"', '2024-05-06 00:00:00', 'Descr', " + party);
        // The summary's party is the dummy 'x', unlike the real one. A printed "Rossi" or
        // "Bianchi" therefore shows that the name was read through the order's own party, and an
        // order without one must not print 'x'.
        Insert(L"AppOrd", L"IDOrdine", L"IDOrdine, CliFor, RagSoc, Evasione, TipoSped",
               std::to_wstring(id) + L", 'C', 'x', 'no', 'no'");
        // The quantity equals the row's position, so a printed quantity tells which row landed in
        // a slot: "11 Caldaia" belongs in the first slot of page two.
        for (int r = 1; r <= rows; ++r)
            Insert(L"SottoOrdini", L"IDSottoOrdine", L"IDOrdine, IDArticolo, Qt",
                   std::to_wstring(id) + L", " + std::to_wstring(article) + L", " + std::to_wstring(r));
        return id;
    }

    // `entity` is 12 for orders, 6 for delivery notes and 7 for invoices. The file name is fixed,
    // so a second call in one test would write to the same path.
    void SaveTemplate(int entity, WORD form, const std::vector<testenv::TemplateField>& fields)
    {
        // A failed assertion leaves only this helper. The test itself carries on, and its later
        // expectations then fail too.
        ASSERT_TRUE(testenv::SaveListedTemplate((dir / "modello.tram").string(), entity, form, fields));
    }

    // Runs one whole job for `ids`, checks that the view is idle again and returns the words of
    // each page. The checks are EXPECTs because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    std::vector<testenv::PdfPage> Print(const Ids& ids)
    {
        view->ReselectIds(ids);
        const wxString pdf = (dir / "documenti.pdf").string();
        // Jobs of one test share this path. Without the removal, a print that wrote nothing would
        // be judged by the pages of the job before it.
        if (wxFileExists(pdf))
            wxRemoveFile(pdf);
        EXPECT_TRUE(view->PreparePrintDoc());
        EXPECT_TRUE(view->DoPrint(PrintTarget::Pdf, pdf));
        ExpectIdle();
        return testenv::ReadPdfWords(pdf);
    }
    // Between jobs: the document holds no template, the job's arrays are empty.
    void ExpectIdle()
    {
        // Holds only when the user had no template open before the job; with one open, its objects
        // must still be there, as the end of EveryEndOfAJobPutsTheTemplateBack checks.
        EXPECT_TRUE(view->GetDocument()->GetObjects().empty());
        EXPECT_FALSE(view->GetDocument()->m_bTemplateOpen);
        EXPECT_EQ(view->m_nNumInRep, 0);
        EXPECT_TRUE(view->m_arrPrintIds.empty());
        EXPECT_TRUE(view->m_arrPrintRows.empty());
        // Loading and dropping the job's template must not count as an edit of the document.
        EXPECT_FALSE(view->GetDocument()->IsModified());
    }
    // A print command as the menu sends it, the printer answering `printed`; a preview is
    // closed at once.
    void Command(int command, bool printed)
    {
        // The hook stands in for the printer and its dialog: false plays a cancelled dialog, true
        // a finished print.
        CPrintJob::SetPrinterHook([printed](CPrintJob&, bool) { return printed; });
        wxCommandEvent event(wxEVT_MENU, command);
        view->ProcessEvent(event);
        // The hook is static and would otherwise stay in force for later jobs and tests.
        // ProcessEvent handles the command before it returns, so it can be cleared here.
        CPrintJob::SetPrinterHook({});
        // Only a preview leaves a window behind. Its destruction may wait for the event loop, so
        // events are pumped before the caller looks at the state the job left.
        if (wxWindow* preview = view->GetPreviewFrame()) {
            preview->Close(true);
            testenv::PumpEvents();
        }
    }
    // Returns the messages recorded since the last call and forgets them. Called for its effect
    // alone, it sets the starting point for a later comparison.
    std::vector<Message> Messages()
    {
        std::vector<Message> out;
        for (const testenv::CTestFrame::Message& m : frame->GetMessages())
            out.emplace_back(m.message, static_cast<long>(m.wParam), static_cast<long>(m.lParam));
        frame->ClearMessages();
        return out;
    }

    // Id of the article 'Caldaia' from SetUp. All document rows refer to it, which is why that
    // word is expected on each printed row.
    long article = 0;
    testenv::TempDir dir{"docprint"};
};

TEST_P(DocPrintTest, PagePlansOfDocumentAndListTemplates)
{
    const long a = Order(L"A", L"NULL, NULL, 0", 25), b = Order(L"B", L"NULL, NULL, 0", 0),
               c = Order(L"C", L"NULL, NULL, 0", 3), d = Order(L"D", L"NULL, NULL, 0", 10),
               e = Order(L"E", L"NULL, NULL, 0", 11);
    const docviews::DocDef& def = COrdiniView::Definition();
    // The counter gives an optional, so value_or(-1) keeps "no answer" apart from a true count of
    // 0, which order B must give.
    const docviews::RowCounter count = [&](long id) { return docviews::CountDocumentRows(def, m_session, id); };
    EXPECT_EQ(count(a).value_or(-1), 25);
    EXPECT_EQ(count(b).value_or(-1), 0);
    // A plan has one entry per page: `ids` names the document on it and `firstRows` the zero-based
    // row it starts with.
    struct Case {
        Ids selected;
        int perPage;
        Ids ids;
        std::vector<long> firstRows;
    };
    // Pages follow the selection and a document always starts a new page. With 5 slots, E's 11
    // rows start at 0, 5 and 10, then C's 3 rows take a page of their own. A document without rows
    // gets no page.
    const Case cases[] = {
        {{a, b}, 10, {a, a, a}, {0, 10, 20}},
        {{b, c, d, e, 999}, 10, {c, d, e, e}, {0, 0, 0, 10}}, // 999: no such order
        {{e, c}, 5, {e, e, e, c}, {0, 5, 10, 0}},
        {{b}, 10, {}, {}},
        {{a}, 0, {}, {}}, // no row slot
    };
    for (const Case& k : cases) {
        const docviews::PrintPlan plan = docviews::PlanDocumentPages(k.selected, count, k.perPage);
        EXPECT_EQ(plan.ids, k.ids);
        EXPECT_EQ(plan.firstRows, k.firstRows);
        EXPECT_EQ(plan.pages, static_cast<int>(k.ids.size()));
    }
    // A list page shows one document per slot, so 23 entries over 10 slots make 3 pages. Repeating
    // one id also shows that duplicates are kept.
    const Ids many(23, a);
    for (const auto& [selected, perPage, pages] : std::vector<std::tuple<Ids, int, int>>{
             {many, 10, 3}, {Ids(20, a), 10, 2}, {Ids{a}, 10, 1}, {Ids{}, 10, 0}, {many, 0, 0}}) {
        const docviews::PrintPlan plan = docviews::PlanListPages(selected, perPage);
        EXPECT_EQ(plan.pages, pages) << selected.size() << " " << perPage;
        // The whole selection comes back even when no slot means no page, whereas a document plan
        // is then empty.
        EXPECT_EQ(plan.ids, selected);
    }
}

TEST_P(DocPrintTest, AnOrderThroughADocumentTemplate)
{
    const long comune = Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione", L"'Bergamo', '24100', 'BG', 'Lombardia'");
    const long cliente = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, Indirizzo, IDComune",
                                L"1, 'C1', 'Rossi', 'ViaRoma', " + std::to_wstring(comune));
    const long order = Order(L"O25", L"1, " + std::to_wstring(cliente) + L", 0", 25);
    // Each field is its rectangle and number, row fields adding a third value. Fields with the
    // same top are read back as one line from left to right, so 1400 and 1405 give "O25 Rossi".
    SaveTemplate(12, TEMPLATE_FORM_DOCUMENT,
                 {{Line(550, -400, 0), 1},                        // the company
                  {Line(500, -400, -200), 1400}, {Line(500, -100, 300), 1405},
                  {Line(450, -400, 300), 1408},
                  {Row(-400, -200), 1421, kOrderRows}, {Row(-100, 200), 1419, kOrderRows},
                  {Row(250, 400), 1403},                          // not a row field: never drawn
                  {Line(-450, -400, 200), 47}});
    Show<COrdiniView>(COrdiniView::kColumns);
    Messages();
    const auto pages = Print({order});
    ASSERT_EQ(pages.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(testenv::TemplateLineAt(pages[p], 550), "TermoDitta");
        EXPECT_EQ(testenv::TemplateLineAt(pages[p], 500), "O25 Rossi");
        EXPECT_EQ(testenv::TemplateLineAt(pages[p], 450), "Bergamo");
        EXPECT_EQ(testenv::TemplateLineAt(pages[p], -450), wxString::Format("Pagina %d di 3", p + 1));
        // 'Descr' is the order's description, which field 1403 would bring. It sits at the row's
        // height but is no row field, so it must not appear on any page.
        EXPECT_EQ(pages[p].Find("Descr"), nullptr);
        for (int k = 1; k <= 10; ++k) {
            // On page three (p = 2) slot 5 holds row 25; slot 6 would be row 26 and stays empty.
            // Slot 3 is looked up at 281 - 2 × 70 = 141.
            const int row = p * 10 + k;
            const wxString line = testenv::TemplateLineAt(pages[p], kRowTop - (k - 1) * kPitch);
            EXPECT_EQ(line, row <= 25 ? wxString::Format("%d Caldaia", row) : wxString()) << k;
        }
    }
    // The 3 is the number of pages, as just one order was selected. The 0 that follows ends the
    // job.
    const std::vector<Message> expected{{WM_UPDATENUMBER, VIEW_KIND_ORDINI, 3}, {WM_UPDATENUMBER, VIEW_KIND_ORDINI, 0}};
    EXPECT_EQ(Messages(), expected);
}

TEST_P(DocPrintTest, AListTemplateNumbersItsSlotsAndCountsTheOrders)
{
    const long comune = Insert(L"Comuni", L"IDComune", L"Comune", L"'Lecco'");
    const long fornitore = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Indirizzo, IDComune",
                                  L"1, 'F1', 'Bianchi', 'ViaPo', " + std::to_wstring(comune));
    // Left without its third value, so that each order adds its own way of dispatch: 1 prints
    // "Fax", 2 "Posta Elettronica" and 0 nothing.
    const std::wstring supplier = L"0, " + std::to_wstring(fornitore);
    Ids ids;
    ids.push_back(Order(L"N1", supplier + L", 1"));     // a supplier's, by fax
    ids.push_back(Order(L"N2", L"NULL, NULL, 2"));      // no party, by e-mail
    for (int n = 3; n <= 23; ++n)
        ids.push_back(Order(L"N" + std::to_wstring(n), supplier + L", 0"));
    // Field 44 counts the orders on the page, 45 those of the whole job, and 43 numbers the slot.
    SaveTemplate(12, TEMPLATE_FORM_LIST,
                 {{Line(500, -400, -300), 44}, {Line(500, -200, -100), 45},
                  {Row(-400, -300), 43}, {Row(-300, -200), 1400}, {Row(-200, -50), 1405}, {Row(-50, 100), 1407},
                  {Row(100, 200), 1408}, {Row(200, 400), 1417}});
    Show<COrdiniView>(COrdiniView::kColumns);
    const auto pages = Print(ids);
    ASSERT_EQ(pages.size(), 3u);
    const char* counts[] = {"10 23", "10 23", "3 23"};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(testenv::TemplateLineAt(pages[p], 500), counts[p]);
        for (int k = 1; k <= 10; ++k) {
            const int n = p * 10 + k;
            const wxString line = testenv::TemplateLineAt(pages[p], kRowTop - (k - 1) * kPitch);
            // Stays empty for n above 23, the unused slots of the last page. The slot number
            // restarts on each page, so order 11 is expected as "1 N11 Bianchi ViaPo Lecco".
            wxString expected;
            if (n == 1)
                expected = "1 N1 Bianchi ViaPo Lecco Fax";
            else if (n == 2)
                expected = "2 N2 Posta Elettronica"; // no party: its fields empty
            else if (n <= 23)
                expected = wxString::Format("%d N%d Bianchi ViaPo Lecco", k, n);
            EXPECT_EQ(line, expected) << k;
        }
    }
}

// Cancelled print, closed preview, PDF and finished print are run in turn on one view, so that
// anything a job leaves behind shows up in the next.
TEST_P(DocPrintTest, EveryEndOfAJobPutsTheTemplateBack)
{
    const long one = Order(L"P1", L"NULL, NULL, 0", 2), two = Order(L"P2", L"NULL, NULL, 0", 2);
    SaveTemplate(12, TEMPLATE_FORM_DOCUMENT, {{Line(500, -400, 0), 1400}, {Row(-400, 0), 1421, kOrderRows}});
    Show<COrdiniView>(COrdiniView::kColumns);
    // Asks the view as the menu would before showing a command: the handler's answer is read back
    // from the event.
    const auto enabled = [this](int command) {
        wxUpdateUIEvent update(command);
        view->ProcessEvent(update);
        return update.GetEnabled();
    };
    view->ReselectIds({});
    for (int command : {CModelliView::ID_FILE_PRINT, CModelliView::ID_FILE_PRINT_DIRECT, CModelliView::ID_FILE_PRINT_PREVIEW})
        EXPECT_FALSE(enabled(command)) << command;
    view->ReselectIds({one});
    for (int command : {CModelliView::ID_FILE_PRINT, CModelliView::ID_FILE_PRINT_DIRECT, CModelliView::ID_FILE_PRINT_PREVIEW})
        EXPECT_TRUE(enabled(command)) << command;
    Messages();
    Command(CModelliView::ID_FILE_PRINT, false); // the print dialog cancelled
    ExpectIdle();
    Command(CModelliView::ID_FILE_PRINT_PREVIEW, true);
    ExpectIdle();
    // The cancelled print sends the page count 1 and then 0. The preview sends 1 and 0 too, and
    // one more 0 by the time it is closed.
    const std::vector<Message> orders{{WM_UPDATENUMBER, VIEW_KIND_ORDINI, 1}, {WM_UPDATENUMBER, VIEW_KIND_ORDINI, 0},
                                      {WM_UPDATENUMBER, VIEW_KIND_ORDINI, 1}, {WM_UPDATENUMBER, VIEW_KIND_ORDINI, 0},
                                      {WM_UPDATENUMBER, VIEW_KIND_ORDINI, 0}};
    EXPECT_EQ(Messages(), orders);
    // A second job prints its own documents only.
    const auto pages = Print({two});
    // Order P1 left over from the jobs before would add a page, since each document starts its
    // own.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(testenv::TemplateLineAt(pages[0], 500), "P2");

    // A template of the user's own is back after the job.
    const wxString own = (dir / "proprio.tram").string();
    // Saved under another file and for entity 99, so it does not take the place of the order
    // template the job needs.
    ASSERT_TRUE(testenv::SaveListedTemplate(own, 99, TEMPLATE_FORM_LIST, {{Line(0, 0, 100), 1}}));
    // These three calls put the document in the state of a template opened by the user: objects
    // loaded, file name set, flag raised.
    ASSERT_TRUE(view->GetDocument()->OnOpenDocument(own));
    view->GetDocument()->SetFilename(own, false);
    view->GetDocument()->m_bTemplateOpen = true;
    Command(CModelliView::ID_FILE_PRINT, true);
    EXPECT_EQ(view->GetDocument()->GetFilename(), own);
    // The order template has two fields and the user's own just one, so the count tells which of
    // them the document holds now.
    EXPECT_EQ(view->GetDocument()->GetObjects().size(), 1u);
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

TEST_P(DocPrintTest, TheInvoicesHideTheirPanesAroundAPreviewAndCountNothing)
{
    const long invoice = Insert(L"Fatture", L"IDFattura", L"IDDitta, Numero, Data, Descrizione", L"1, 'F1', '2024-06-01 00:00:00', 'A'");
    Insert(L"AppFatture", L"IDFattura", L"IDFattura, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione",
           std::to_wstring(invoice) + L", 'Ditta', 'Rossi', 'Vendita', 1, 0, 1, 1");
    SaveTemplate(7, TEMPLATE_FORM_LIST, {{Row(-400, 0), 43}});
    Show<CFattureView>(CFattureView::kColumns);
    view->ReselectIds({invoice});
    Messages();
    for (int command : {CModelliView::ID_FILE_PRINT_PREVIEW, CModelliView::ID_FILE_PRINT}) {
        Command(command, true);
        ExpectIdle();
    }
    // Two commands run but only four messages come: the preview hides panes 1 and 2 and shows them
    // again when closed, while printing leaves them alone. WM_UPDATENUMBER is recorded as well, so
    // its absence shows that invoices send no page count.
    const std::vector<Message> expected{{docviews::WM_SHOWPANE, 1, 0}, {docviews::WM_SHOWPANE, 2, 0},
                                        {docviews::WM_SHOWPANE, 1, 1}, {docviews::WM_SHOWPANE, 2, 1}};
    EXPECT_EQ(Messages(), expected);
}

// A delivery note of more rows than slots through a document template of its own: the header on
// every page, the rows in their slots, the slots past the last row not drawn.
TEST_P(DocPrintTest, ADeliveryNoteOfMoreRowsThanSlots)
{
    const long bolla = Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, Valuta", L"1, 'B12', '2024-05-06 00:00:00', 1");
    Insert(L"AppBolle", L"IDBolla", L"IDBolla, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione, Fatturare",
           std::to_wstring(bolla) + L", 'Magazzino', 'Rossi', 'Vendita', 0, 0, 0, 1, 0");
    // Twelve rows over ten slots give two pages, the second with rows 11 and 12 in its first two
    // slots.
    for (int r = 1; r <= 12; ++r)
        Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDArticolo, Qt",
               std::to_wstring(bolla) + L", " + std::to_wstring(article) + L", " + std::to_wstring(r));
    SaveTemplate(6, TEMPLATE_FORM_DOCUMENT,
                 {{Line(500, -400, 0), 600}, {Row(-400, -200), 653, 27}, {Row(-100, 200), 650, 27},
                  {Line(-450, -400, 200), 47}});
    Show<CBolleView>(CBolleView::kColumns);
    const auto notes = Print({bolla});
    ASSERT_EQ(notes.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(testenv::TemplateLineAt(notes[p], 500), "B12");
        EXPECT_EQ(testenv::TemplateLineAt(notes[p], -450), wxString::Format("Pagina %d di 2", p + 1));
        for (int k = 1; k <= 10; ++k) {
            const int row = p * 10 + k;
            EXPECT_EQ(testenv::TemplateLineAt(notes[p], kRowTop - (k - 1) * kPitch),
                      row <= 12 ? wxString::Format("%d Caldaia", row) : wxString())
                << k;
        }
    }
}

// A list template of more delivery notes than slots: the counts on every page, each slot its
// note's number and origin label; a row field stays empty there.
TEST_P(DocPrintTest, AListTemplateOfDeliveryNotes)
{
    const long causale = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Tipo, Numerazione", L"1, 'MV', 'Vendita', 1, 0");
    Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA", std::to_wstring(causale) + L", 3, 0");
    Ids ids;
    for (int n = 1; n <= 12; ++n) {
        const long id = Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, IDCausale",
                               L"1, 'B" + std::to_wstring(n) + L"', '2024-05-06 00:00:00', " + std::to_wstring(causale));
        Insert(L"AppBolle", L"IDBolla", L"IDBolla, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione, Fatturare",
               std::to_wstring(id) + L", 'Magazzino', 'Rossi', 'Vendita', 0, 0, 0, 1, 0");
        // Each note has a row with the article, so field 650 would have 'Caldaia' to print. The
        // expected lines leave it out because a list slot stands for a whole note.
        Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDArticolo, Qt", std::to_wstring(id) + L", " + std::to_wstring(article) + L", 1");
        ids.push_back(id);
    }
    SaveTemplate(6, TEMPLATE_FORM_LIST,
                 {{Line(500, -400, -300), 44}, {Line(500, -200, -100), 45}, {Row(-400, -300), 43},
                  {Row(-300, -100), 600}, {Row(-100, 100), 605}, {Row(100, 300), 650, 27}});
    Show<CBolleView>(CBolleView::kColumns);
    const auto pages = Print(ids);
    ASSERT_EQ(pages.size(), 2u);
    const char* counts[] = {"10 12", "2 12"};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(testenv::TemplateLineAt(pages[p], 500), counts[p]);
        for (int k = 1; k <= 10; ++k) {
            // Note 12 is in slot 2 of the second page and reads "2 B12 Magazzino"; from slot 3 on
            // nothing is drawn.
            const int n = p * 10 + k;
            EXPECT_EQ(testenv::TemplateLineAt(pages[p], kRowTop - (k - 1) * kPitch),
                      n <= 12 ? wxString::Format("%d B%d Magazzino", k, n) : wxString())
                << k;
        }
    }
}

// An invoice shows its number, date, customer, rows and the summary's amounts.
TEST_P(DocPrintTest, AnInvoiceThroughADocumentTemplate)
{
    const long cliente = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc", L"1, 'C1', 'Rossi'");
    const long causale = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Tipo, Numerazione", L"1, 'FV', 'Vendita', 2, 0");
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag, CauMag", std::to_wstring(causale) + L", 3, 2, 0");
    const long fattura = Insert(L"Fatture", L"IDFattura", L"IDDitta, Numero, Data, IDCausale, IDA, Valuta",
                                L"1, 'F9', '2024-06-01 00:00:00', " + std::to_wstring(causale) + L", " +
                                    std::to_wstring(cliente) + L", 1");
    Insert(L"AppFatture", L"IDFattura", L"IDFattura, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione",
           std::to_wstring(fattura) + L", 'TermoDitta', 'Rossi', 'Vendita', 25.65, 5.64, 31.29, 1");
    // The row's amount is not stored but worked out with the discounts one after the other: 3 × 10
    // = 30, less 10% is 27, less 5% is 25.65. Taking 15% off at once would give 25.50.
    Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, IDArticolo, Qt, Prezzo, Sconto1, Sconto2",
           std::to_wstring(fattura) + L", " + std::to_wstring(article) + L", 3, 10, 0.1, 0.05");
    SaveTemplate(7, TEMPLATE_FORM_DOCUMENT,
                 {{Line(550, -400, -200), 800}, {Line(550, -100, 300), 801}, {Line(500, -400, 0), 807},
                  {Line(500, 100, 400), 806}, {Row(-400, -100), 850, 32}, {Row(0, 400), 870, 32},
                  {Line(-400, -400, -200), 880}, {Line(-400, -100, 100), 881}, {Line(-400, 200, 400), 882}});
    Show<CFattureView>(CFattureView::kColumns);
    const auto invoices = Print({fattura});
    ASSERT_EQ(invoices.size(), 1u);
    // Expected amounts go through FormatCurrency instead of being written out, so the test does
    // not depend on how the currency is set to be shown.
    const auto money = [](double v) { return FormatCurrency(COleCurrency::FromDouble(v), wxString()); };
    EXPECT_EQ(testenv::TemplateLineAt(invoices[0], 550), "F9 01/06/2024");
    // Field 807, on the left, gives the label "Cliente" and 806 the customer's name.
    EXPECT_EQ(testenv::TemplateLineAt(invoices[0], 500), "Cliente Rossi");
    EXPECT_EQ(testenv::TemplateLineAt(invoices[0], kRowTop), "Caldaia " + money(25.65));
    // The invoice has a single row, so the second slot must stay empty.
    EXPECT_EQ(testenv::TemplateLineAt(invoices[0], kRowTop - kPitch), "");
    EXPECT_EQ(testenv::TemplateLineAt(invoices[0], -400), money(25.65) + " " + money(5.64) + " " + money(31.29));
}

// TEST_P bodies run only once their suite is instantiated with parameters; this line does it for
// the whole fixture, so new tests above need no entry of their own.
SHVW_ENGINES(DocPrintTest);

} // namespace
