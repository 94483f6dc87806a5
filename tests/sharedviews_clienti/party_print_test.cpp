// Printing the selected customers and suppliers through a page template, in the test frame on
// both engines: a card template page by page to PDF, a list template over several row counts,
// the photo printed upright, and the user's template back in the document however the job ends.
#include "SharedSchema.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "PdfText.h"
#include "PrintTemplates.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include "DrawObj.h"
#include "ModelliDoc.h"
#include "ModelliView.h"
#include "PrintTemplate.h"
#include "TemplateList.h"
#include "ViewProtocol.h"
#include "registers/ClientiView.h"
#include "registers/FornitoriView.h"

#include "print/PrintJob.h"
#include "utl/ListObject.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using CPageDoc = testenv::CTestTemplateDoc;

// The template's coordinates start at the page centre, in hundredths of an inch with y growing
// upwards, which is why the tops passed by the tests are larger than the bottoms. The field code
// goes into m_nIDStampa and decides what is printed in the box.
void AddField(CModelliDoc& doc, RECT position, LONG field)
{
    auto* obj = new CDrawRect(position);
    obj->m_nShape = SHAPE_FIELD;
    obj->m_nIDStampa = field;
    obj->m_bNew = false;
    obj->m_logfont.lfHeight = -20;
    doc.Add(obj);
}

using testenv::TemplateLineAt;

// Each test inserts its parties, saves a template, shows a view and then sends a command. The
// records must be in place before Show, because the tests count the list rows as soon as it
// returns.
class PartyPrintTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // A skip or fatal failure in the base leaves frame null. TearDown still runs in that case,
        // so it tests the pointer before using it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Zeroes the t1 and t2 entries for the two entities whose templates the tests record,
        // since SaveTemplate adds to the same profile.
        for (int entity : {1, 2})
            GetAppProfile().WriteProfileInt("Modelli", wxString::Format("t%d", entity), 0);
        // The key returned here ties everything together: Party stamps it on each row and Show
        // gives it to the view.
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc, PerSoc", L"'TermoDitta', 0");
        auto* c = new CListObject(L"Codice");
        c->m_bVisible = true;
        c->m_nSort = 2;
        c->m_nWidth = 80;
        layout.Add(c);
        auto* r = new CListObject(L"Ragione sociale");
        r->m_bVisible = true;
        r->m_nSort = 2;
        r->m_nOrder = 1;
        r->m_nWidth = 120;
        layout.Add(r);
        frame = new testenv::CTestFrame();
        // Must be on before any print command, because Numbers reads only what the frame has
        // recorded.
        frame->RecordMessages(WM_UPDATENUMBER);
        // The chooser takes the template the test names; none named: cancelled.
        hook.onDialog = [this](wxDialog* dialog) {
            // A dialog of another type gives a null cast and is cancelled as well, so an
            // unexpected dialog cannot block the run.
            auto* chooser = dynamic_cast<CPrintTemplate*>(dialog);
            if (!chooser || chosen.empty())
                return static_cast<int>(wxID_CANCEL);
            chooser->m_strPath = chosen;
            return static_cast<int>(wxID_OK);
        };
    }
    void TearDown() override
    {
        // The hook is set on the class, not on a job, so it would otherwise stay in force for the
        // next test.
        CPrintJob::SetPrinterHook({});
        // The frame goes before the columns: the view inside it points at layout through
        // m_pColumns, and the events are pumped so that pending destruction is done by then.
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        // The array holds plain pointers made with new in SetUp, so each element is deleted here.
        for (INT_PTR i = 0; i < layout.GetSize(); ++i)
            delete layout[i];
        SharedDbTest::TearDown();
    }

    // Party 3 becomes 'K03' and 'Nome03'. The zero padding makes text order equal to numeric
    // order, so list row r holds party r + 1. Returns the new row's key.
    long Party(const wchar_t* table, const wchar_t* key, int n)
    {
        return Insert(table, key, L"IDDitta, Codice, RagSoc, PerSoc, Sesso",
                      wxString::Format("%ld, 'K%02d', 'Nome%02d', 0, 0", ditta, n, n).ToStdWstring());
    }

    // Columns, session and company are set before ShowView puts the view in the frame. The
    // unique_ptr hands the view over, while the fixture keeps plain pointers to it and to the
    // document for the checks.
    void Show(CRegisterListView* v)
    {
        view = v;
        view->m_pColumns = &layout;
        view->m_session = m_session;
        view->m_nIDDitta = ditta;
        doc = new CModelliDoc();
        frame->ShowView(std::unique_ptr<CListView>(view), doc);
    }
    void SelectAll()
    {
        CListCtrl& list = view->GetListCtrl();
        for (int r = 0; r < list.GetItemCount(); ++r)
            list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }

    // A template of the entity and form, saved and recorded as the entity's template.
    wxString SaveTemplate(const wxString& name, int entity, WORD form, const std::vector<std::pair<RECT, LONG>>& fields)
    {
        const wxString path = (dir / name.ToStdString()).string();
        CPageDoc design;
        // An A4 sheet in hundredths of an inch; with no margins its centre lies at 413.5 from the
        // left edge.
        design.SetPage({827, 1169});
        design.m_rectMargins = RECT{0, 0, 0, 0};
        // The entity is the low word and the form the high word.
        design.m_nTemplateKind = MAKELONG(entity, form);
        for (const auto& [rect, field] : fields)
            AddField(design, rect, field);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(design.OnSaveDocument(path));
        design.Modify(false);
        AddTemplateToList(entity, path, GetAppProfile());
        // The latest template saved becomes the chooser's answer. A test that wants a cancelled
        // chooser has to clear chosen after this call.
        chosen = path;
        return path;
    }

    // Sends a print command; the printer is a PDF file (or the print dialog is cancelled).
    void PrintCommand(int id, const wxString& pdf, bool cancel = false)
    {
        // The lambda copies its captures because it stays installed after this function returns.
        // On cancel the && stops before WritePdf, so no file is made.
        CPrintJob::SetPrinterHook([pdf, cancel](CPrintJob& job, bool) { return !cancel && job.WritePdf(pdf); });
        wxCommandEvent command(wxEVT_MENU, id);
        // ProcessEvent runs the handler before returning, so callers can check the PDF and the
        // messages at once.
        view->ProcessEvent(command);
    }

    std::vector<LPARAM> Numbers() const
    {
        std::vector<LPARAM> out;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_UPDATENUMBER)
                out.push_back(m.lParam);
        return out;
    }

    testenv::TempDir dir{"partyprint"};
    testenv::MessageBoxHook hook;
    wxString chosen; // what the chooser answers
    long ditta = 0;
    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    // Usable only after Show and until TearDown destroys the frame.
    CRegisterListView* view = nullptr;
    CModelliDoc* doc = nullptr;
};

TEST_P(PartyPrintTest, ACardTemplatePrintsEachSelectedCustomerOnItsPage)
{
    for (int n = 1; n <= 4; ++n)
        Party(L"Clienti", L"IDCliente", n);
    // The last two fields share the top 100 and are read back as a single line, such as "1 3" on
    // the first page.
    SaveTemplate("scheda.tram", 1, TEMPLATE_FORM_CARD,
                 {{{-300, 500, 300, 470}, 1}, {{-300, 400, 300, 370}, 102}, {{-300, 300, 300, 270}, 100},
                  {{-300, 200, 300, 170}, 47}, {{-300, 100, 300, 70}, 41}, {{0, 100, 300, 70}, 42}});
    Show(new CClientiView());
    CListCtrl& list = view->GetListCtrl();
    ASSERT_EQ(list.GetItemCount(), 4);
    // Leaving out the second row makes record and page numbers differ: page 2 must show Nome03, so
    // a mix-up of the two would be caught.
    for (int r : {0, 2, 3})
        list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);

    const wxString pdf = (dir / "schede.pdf").string();
    frame->ClearMessages();
    PrintCommand(CModelliView::ID_FILE_PRINT, pdf);

    const auto pages = testenv::ReadPdfWords(pdf);
    // Fatal on purpose: the loop below indexes rows, which has three entries, by page.
    ASSERT_EQ(pages.size(), 3u);
    const int rows[] = {1, 3, 4};
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const wxString name = wxString::Format("Nome%02d", rows[p]);
        const testenv::PdfWord* word = pages[p].Find(name);
        ASSERT_NE(word, nullptr);
        // The left edge is 413.5 - 300 = 113.5 hundredths of an inch, and at 0.72 points each that
        // is 81.72 points.
        EXPECT_NEAR(word->xMin, (413.5 - 300) * 0.72, 4.0);
        EXPECT_EQ(TemplateLineAt(pages[p], 500), "TermoDitta");
        EXPECT_EQ(TemplateLineAt(pages[p], 400), name);
        EXPECT_EQ(TemplateLineAt(pages[p], 300), wxString::Format("K%02d", rows[p]));
        EXPECT_EQ(TemplateLineAt(pages[p], 200), wxString::Format("Pagina %zu di 3", p + 1));
        EXPECT_EQ(TemplateLineAt(pages[p], 100), wxString::Format("%zu 3", p + 1));
    }
    // The number of pages is sent first, then a 0 once the job is over.
    EXPECT_EQ(Numbers(), (std::vector<LPARAM>{3, 0}));
    EXPECT_EQ(doc->GetTitle(), "Nessun Modello Aperto");
    EXPECT_TRUE(doc->GetObjects().empty());
    EXPECT_TRUE(view->m_arrPrintIds.empty());
}

TEST_P(PartyPrintTest, AListTemplatePrintsTheSuppliersRowAfterRow)
{
    // Body band 351 .. -350, the row's top at 251: a pitch of 100, seven rows a page.
    constexpr int perPage = 7;
    for (int n = 1; n <= 15; ++n)
        Party(L"Fornitori", L"IDFornitore", n);
    // The two fields with top 251 make up the repeated row. The others lie outside the body band
    // and print once a page, code 44 both above and below it.
    SaveTemplate("lista.tram", 2, TEMPLATE_FORM_LIST,
                 {{{-300, 500, 0, 470}, 44}, {{0, 500, 300, 470}, 45}, {{-300, 450, 300, 420}, 47},
                  {{-300, 251, -100, 221}, 43}, {{-100, 251, 300, 221}, 203}, {{-300, -400, 300, -430}, 44}});
    Show(new CFornitoriView());
    CListCtrl& list = view->GetListCtrl();
    ASSERT_EQ(list.GetItemCount(), 15);

    struct Case {
        int selected;
        int pages;
    };
    // Fewer records than rows, exactly a page, a multiple of the rows, and not.
    for (const Case& c : {Case{3, 1}, Case{7, 1}, Case{14, 2}, Case{15, 3}}) {
        SCOPED_TRACE(c.selected);
        // The view is reused by all cases, so rows past the count are cleared explicitly.
        for (int r = 0; r < list.GetItemCount(); ++r)
            list.SetItemState(r, r < c.selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
        frame->ClearMessages();
        const wxString pdf = (dir / wxString::Format("lista%d.pdf", c.selected).ToStdString()).string();
        PrintCommand(CModelliView::ID_FILE_PRINT, pdf);
        const auto pages = testenv::ReadPdfWords(pdf);
        ASSERT_EQ(static_cast<int>(pages.size()), c.pages);
        for (int p = 0; p < c.pages; ++p) {
            SCOPED_TRACE(p);
            // With 15 selected the pages hold 7, 7 and min(7, 15 - 14) = 1 rows.
            const int onPage = std::min(perPage, c.selected - p * perPage);
            for (int row = 1; row <= perPage; ++row) {
                // Row 3, for instance, is looked for at 251 - 200 = 51.
                const wxString line = TemplateLineAt(pages[p], 251 - (row - 1) * 100);
                // The row number starts again on each page while the records run on: the third
                // page of 15 opens with "1 Nome15".
                if (row <= onPage)
                    EXPECT_EQ(line, wxString::Format("%d Nome%02d", row, p * perPage + row)) << row;
                else
                    EXPECT_EQ(line, "") << row; // row copies past the last record stay undrawn
            }
            EXPECT_EQ(TemplateLineAt(pages[p], 500), wxString::Format("%d %d", onPage, c.selected));
            EXPECT_EQ(TemplateLineAt(pages[p], 450), wxString::Format("Pagina %d di %d", p + 1, c.pages));
            EXPECT_EQ(TemplateLineAt(pages[p], -400), wxString::Format("%d", onPage));
        }
        EXPECT_EQ(Numbers(), (std::vector<LPARAM>{c.pages, 0}));
        EXPECT_EQ(doc->GetTitle(), "Nessun Modello Aperto");
        EXPECT_TRUE(doc->GetObjects().empty());
    }
}

TEST_P(PartyPrintTest, ThePhotoPrintsUprightAndTheNextCustomerWithoutOneLeavesItEmpty)
{
    const long first = Party(L"Clienti", L"IDCliente", 1);
    Party(L"Clienti", L"IDCliente", 2);
    {
        // Black above and white below, so a picture printed upside down would swap the two shades
        // checked later.
        wxImage image(40, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const unsigned char v = y < 20 ? 0 : 255;
                image.SetRGB(x, y, v, v, v);
            }
        wxMemoryOutputStream out;
        ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
        // The rowset lives in this block only and is closed before the view is shown. A row must
        // be current before SetData can write to it.
        ANAGRAFICHE::CClientiSet set;
        set.m_IDDittaParam = ditta;
        set.m_IDClienteParam = first;
        ASSERT_EQ(set.OpenRowset(m_session), S_OK);
        ASSERT_EQ(set.MoveFirst(), S_OK);
        set.m_FotoLength = out.GetSize();
        out.CopyTo(set.m_Foto, out.GetSize());
        // Marks the column as holding a value instead of NULL.
        set.m_FotoStatus = DBSTATUS_S_OK;
        ASSERT_EQ(set.SetData(1), S_OK);
    }
    SaveTemplate("foto.tram", 1, TEMPLATE_FORM_CARD, {{{-200, 400, 200, 0}, 159}, {{-200, -100, 200, -130}, 102}});
    Show(new CClientiView());
    SelectAll();
    const wxString pdf = (dir / "foto.pdf").string();
    PrintCommand(CModelliView::ID_FILE_PRINT, pdf);
    ASSERT_EQ(testenv::ReadPdfWords(pdf).size(), 2u);

    // The pages as pictures: 10 pixels an inch; the photo's box runs from 4 inches above the
    // page centre down to it.
    const wxString prefix = (dir / "foto").string();
    // Needs pdftoppm on the path. The synchronous call waits for it and returns its exit code, so
    // the pictures exist when they are loaded.
    ASSERT_EQ(wxExecute(wxString::Format("pdftoppm -r 10 -png \"%s\" \"%s\"", pdf, prefix), wxEXEC_SYNC), 0);
    wxImage page1((prefix + "-1.png"), wxBITMAP_TYPE_PNG), page2((prefix + "-2.png"), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(page1.IsOk());
    ASSERT_TRUE(page2.IsOk());
    // At 10 pixels an inch, cy - 35 is 3.5 inches above the centre, in the upper half of the 4
    // inch box, and cy - 5 is half an inch above it, in the lower half.
    const int cx = page1.GetWidth() / 2, cy = page1.GetHeight() / 2;
    EXPECT_LT(page1.GetRed(cx, cy - 35), 100) << "the dark half on top";
    EXPECT_GT(page1.GetRed(cx, cy - 5), 155) << "the light half below";
    EXPECT_GT(page2.GetRed(cx, cy - 35), 155) << "no photo on the second page";
}

TEST_P(PartyPrintTest, TheUsersTemplateComesBackHoweverTheJobEnds)
{
    Party(L"Clienti", L"IDCliente", 1);
    const wxString card = SaveTemplate("scheda.tram", 1, TEMPLATE_FORM_CARD, {{{-300, 400, 300, 370}, 102}});
    // The user's own template open in the host's document (of another entity: not offered).
    const wxString mine = (dir / "mio.tram").string();
    {
        CPageDoc design;
        design.SetPage({827, 1169});
        design.m_nTemplateKind = MAKELONG(5, TEMPLATE_FORM_CARD);
        AddField(design, {-300, 400, 300, 370}, 1);
        ASSERT_TRUE(design.OnSaveDocument(mine));
        design.Modify(false);
    }
    Show(new CClientiView());
    ASSERT_TRUE(doc->OnOpenDocument(mine));
    doc->SetFilename(mine, false);
    // The card template also has one object, so it is the file name and the kind that tell the two
    // apart.
    auto holdsMine = [&] {
        EXPECT_EQ(doc->GetFilename(), mine);
        EXPECT_EQ(doc->m_nTemplateKind, MAKELONG(5, TEMPLATE_FORM_CARD));
        EXPECT_EQ(doc->GetObjects().size(), 1u);
    };

    // Without a selection the commands are off and do nothing.
    CListCtrl& list = view->GetListCtrl();
    for (int r = 0; r < list.GetItemCount(); ++r)
        list.SetItemState(r, 0, LVIS_SELECTED);
    wxUpdateUIEvent update(CModelliView::ID_FILE_PRINT);
    view->ProcessEvent(update);
    EXPECT_FALSE(update.GetEnabled());
    const wxString pdf = (dir / "fine.pdf").string();
    // Sent straight to the view, past the disabled state, to show that the handler itself does
    // nothing without a selection.
    PrintCommand(CModelliView::ID_FILE_PRINT, pdf);
    EXPECT_FALSE(wxFileExists(pdf));
    holdsMine();

    SelectAll();
    {
        SCOPED_TRACE("print dialog cancelled");
        PrintCommand(CModelliView::ID_FILE_PRINT, pdf + ".1", true);
        EXPECT_FALSE(wxFileExists(pdf + ".1"));
        holdsMine();
    }
    {
        SCOPED_TRACE("printed after a cancelled job");
        // Uses the direct command after the cancelled job, to show that the cancellation does not
        // prevent a later print.
        PrintCommand(CModelliView::ID_FILE_PRINT_DIRECT, pdf);
        EXPECT_TRUE(wxFileExists(pdf));
        holdsMine();
    }
    {
        SCOPED_TRACE("chooser cancelled");
        SaveTemplate("altra.tram", 1, TEMPLATE_FORM_CARD, {{{-300, 400, 300, 370}, 100}});
        chosen.clear();
        frame->ClearMessages();
        PrintCommand(CModelliView::ID_FILE_PRINT, pdf + ".2");
        EXPECT_FALSE(wxFileExists(pdf + ".2"));
        // Cancelling the chooser sends no count at all, not even the closing 0.
        EXPECT_TRUE(Numbers().empty());
        holdsMine();
    }
    {
        SCOPED_TRACE("preview closed");
        chosen = card;
        // Sent without PrintCommand, as a preview is expected to open a window and not to write a
        // PDF.
        wxCommandEvent command(wxEVT_MENU, CModelliView::ID_FILE_PRINT_PREVIEW);
        view->ProcessEvent(command);
        wxWindow* preview = view->GetPreviewFrame();
        ASSERT_NE(preview, nullptr);
        // While the preview is open the document holds the card; the user's template returns only
        // after it closes.
        EXPECT_EQ(doc->GetFilename(), card);
        // The forced close cannot be vetoed, and the events are pumped so that the closing work is
        // done before the document is checked.
        preview->Close(true);
        testenv::PumpEvents();
        holdsMine();
        EXPECT_EQ(Numbers().back(), 0);
    }
}

// TEST_P bodies run only when their suite is instantiated, here once for each engine.
SHVW_ENGINES(PartyPrintTest);

} // namespace
