// The balance print from the accounts view, in a real window on both engines: the selection
// dialog as the user finds and fills it, the pages written to PDF and read back, the printer
// cancelled and asked again, and the preview's messages to the frame.
#include "ContiViewFixture.h"
#include "Gui.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include "ModelliView.h"
#include "ViewProtocol.h"
#include "accounting/ContiView.h"
#include "accounting/PrintContiDlg.h"
#include "print/PrintJob.h"
#include "ui/LongDatePicker.h"
#include "utl/Format.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <functional>

namespace {

// Drives the accounts view's print command through its real selection dialog and checks what
// reaches the PDF, the printer hook or the preview frame. SetUp stores a small chart with one
// entry before the period and one inside it. OpenChart then opens the view on that period, and
// Answer plants the user's choices, which PrintBalance plays once the dialog is up. Answer works
// on m_view, so OpenChart has to come first. The account ids stay in members so that a test can
// hang more accounts under them.
class BalancePrint : public contitest::ContiViewFixture {
protected:
    void SetUp() override
    {
        // The base class has to run first: the inserts below need its open session.
        contitest::ContiViewFixture::SetUp();
        // The insert names no id, yet the accounts and the view use company 1, so this row has to
        // get that key for the title to show its two names.
        Insert(L"Ditte", L"IDDitta", L"RagSoc, Nome", L"'Idraulica Rossi', 'di Mario'");
        // Each code is only the account's own part; the print joins the parts along the path, so
        // CASSA SEDE comes out as 1.01.001.
        attivo = Conto(L"1", L"Attivita", 0, 0, 1, 1);
        cassa = Conto(L"01", L"CASSA E BANCHE", attivo, 0, 1, 1);
        sede = Conto(L"001", L"CASSA SEDE", cassa, 0, 1, 1 | (1 << 16)); // linked to a register
        lungo = Conto(L"002", kLongName, cassa, 0, 1, 1);
        crediti = Conto(L"02", L"CREDITI", attivo, 0, 1, 1);
        passivo = Conto(L"2", L"Passivita", 0, 0, 1, 2);
        debiti = Conto(L"01", L"DEBITI", passivo, 0, 1, 2 | (2 << 16));
        // Within the period Attivita holds 250.50 in Dare and 30 in Avere, a balance of 220.50;
        // the 100 counts only when the opening balance is asked for.
        const long before = Entry(L"2011-02-10 09:00:00"), during = Entry(L"2011-04-10 09:00:00");
        Line(before, sede, L"100", true);
        Line(during, sede, L"30", false);
        Line(during, crediti, L"250.5", true);
        Line(during, debiti, L"1000", false);
    }
    long Entry(const wchar_t* data)
    {
        return Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data", std::wstring(L"1, '") + data + L"'");
    }
    void Line(long entry, long conto, const wchar_t* importo, bool debit)
    {
        // The amount goes into the SQL unquoted, so it needs a decimal point and not a comma. A
        // true debit is stored as DarAve 1, the Dare side.
        Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve",
               std::to_wstring(entry) + L", " + std::to_wstring(conto) + L", " + importo + L", 0, " +
                   (debit ? L"1" : L"0"));
    }

    CContiView& OpenChart()
    {
        CContiView& view = Open();
        // The period is set on the view itself, since the dialog takes its two dates from there;
        // it has to be in place before PrintBalance.
        view.m_stFrom = DBTIMESTAMP{2011, 3, 1, 0, 0, 0, 0};
        view.m_stTo = DBTIMESTAMP{2011, 6, 30, 0, 0, 0, 0};
        return view;
    }

    // The user's part in the selection dialog, played once it shows; then OK.
    using Choice = std::function<void(CPrintContiDlg&)>;
    void Answer(Choice choose, bool ok = true)
    {
        // The hook keeps its own copies of choose and ok, because it outlives this call. It stays
        // in the view until the next Answer, so several prints in a row get the same choices.
        m_view->m_runPrintDlg = [choose, ok](CPrintContiDlg& dlg) {
            // ShowModal does not return until the dialog ends, so the choices are queued
            // beforehand and run from the modal loop, with the dialog already on screen.
            dlg.CallAfter([&dlg, choose, ok] {
                // A fatal assertion inside choose returns from choose alone; the dialog is still
                // closed below, so a failed check cannot leave the test waiting.
                choose(dlg);
                if (ok) {
                    // The press goes through the dialog's own handling of OK, which a direct
                    // EndModal would skip.
                    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                    dlg.ProcessWindowEvent(press);
                } else {
                    dlg.EndModal(wxID_CANCEL);
                }
            });
            return dlg.ShowModal();
        };
    }
    // Searches depth first below parent, which is itself not compared, and returns the first item
    // with exactly this text, or an invalid id when there is none.
    static wxTreeItemId Item(wxTreeCtrl& tree, const wxTreeItemId& parent, const wxString& text)
    {
        // Each level of the recursion has its own cookie, so the search in a sub-tree does not
        // disturb the walk over its siblings.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
             child = tree.GetNextChild(parent, cookie)) {
            if (tree.GetItemText(child) == text)
                return child;
            if (wxTreeItemId found = Item(tree, child, text); found.IsOk())
                return found;
        }
        return {};
    }
    // A click on the item's check box.
    static void Check(CPrintContiDlg& dlg, const wxString& text)
    {
        const wxTreeItemId item = Item(*dlg.m_tcConti, dlg.m_tcConti->GetRootItem(), text);
        ASSERT_TRUE(item.IsOk()) << text;
        // The event is handed straight to the tree, with no mouse involved, and it toggles: a
        // second call with the same text clears the check again.
        wxTreeEvent click(wxEVT_TREE_STATE_IMAGE_CLICK, dlg.m_tcConti, item);
        dlg.m_tcConti->ProcessWindowEvent(click);
    }
    static void Kind(CPrintContiDlg& dlg, int kind)
    {
        // Every other row is deselected explicitly, so that the kind selected at opening does not
        // stay selected beside the new one.
        for (int i = 0; i < dlg.m_lcStampe->GetItemCount(); ++i)
            dlg.m_lcStampe->SetItemState(i, i == kind ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    static void Option(CPrintContiDlg& dlg, int id, bool on)
    {
        auto* box = dynamic_cast<wxCheckBox*>(dlg.FindWindow(id));
        ASSERT_NE(box, nullptr);
        // SetValue changes the box without sending a click event.
        box->SetValue(on);
    }
    std::vector<std::pair<WPARAM, LPARAM>> Sent(UINT message)
    {
        // The order of arrival is kept, as the preview test compares whole sequences.
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const auto& m : m_frame->GetMessages())
            if (m.message == message)
                out.emplace_back(m.wParam, m.lParam);
        return out;
    }

    // Too long for the name column in each of the four layouts, so its last words must be cut off.
    static inline const wchar_t* kLongName =
        L"BANCA DI CREDITO COOPERATIVO DELLA VALLE E DEI COMUNI LIMITROFI CONTO CORRENTE ORDINARIO NUMERO DUE";
    long attivo = 0, cassa = 0, sede = 0, lungo = 0, crediti = 0, passivo = 0, debiti = 0;
    testenv::TempDir m_dir{"balance"};
};

TEST_P(BalancePrint, TheDialogOpensWithThePeriodTheKindsAndTheChartUnchecked)
{
    CContiView& view = OpenChart();
    // Set inside the dialog's callback; without it the test would pass even if the dialog never
    // came up and none of the checks ran.
    bool shown = false;
    Answer(
        [&](CPrintContiDlg& dlg) {
            shown = dlg.IsShown();
            EXPECT_EQ(dlg.GetId(), CPrintContiDlg::IDD);
            EXPECT_EQ(dlg.GetTitle(), "Preparazione Stampa Conti");
            auto* start = dynamic_cast<CLongDatePicker*>(dlg.FindWindow(CPrintContiDlg::IDC_DATA_INIZIALE));
            auto* end = dynamic_cast<CLongDatePicker*>(dlg.FindWindow(CPrintContiDlg::IDC_DATA_FINALE));
            ASSERT_TRUE(start && end);
            EXPECT_EQ(start->GetValue().FormatISODate(), "2011-03-01");
            EXPECT_EQ(end->GetValue().FormatISODate(), "2011-06-30");
            ASSERT_EQ(dlg.m_lcStampe->GetItemCount(), 6);
            EXPECT_EQ(dlg.m_lcStampe->GetItemText(2), "Stampa Conti con Totali II° Livello");
            EXPECT_EQ(dlg.m_lcStampe->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
            wxTreeCtrl& tree = *dlg.m_tcConti;
            const wxTreeItemId top = Item(tree, tree.GetRootItem(), "Attivita");
            ASSERT_TRUE(top.IsOk());
            const wxTreeItemId cassaItem = Item(tree, top, "Cassa e banche");
            ASSERT_TRUE(cassaItem.IsOk());
            EXPECT_FALSE(tree.IsExpanded(top));
            // Counted through all levels: Cassa e banche with its two accounts, and Crediti.
            EXPECT_EQ(tree.GetChildrenCount(top, true), 4u);
            const wxTreeItemId sedeItem = Item(tree, top, "Cassa sede");
            ASSERT_TRUE(sedeItem.IsOk());
            EXPECT_FALSE(dlg.IsChecked(top));
            EXPECT_FALSE(dlg.IsChecked(sedeItem));
            // Each account's icon is its nature's, whether or not it is linked to a register.
            EXPECT_EQ(tree.GetItemImage(top), CContiView::SingleIcon(1));
            EXPECT_EQ(tree.GetItemImage(sedeItem), CContiView::SingleIcon(1));
            EXPECT_EQ(tree.GetItemImage(Item(tree, tree.GetRootItem(), "Debiti")), CContiView::SingleIcon(2));
            // Checking an account checks its whole sub-tree and leaves the other top-level account
            // alone.
            Check(dlg, "Attivita");
            EXPECT_TRUE(dlg.IsChecked(top));
            EXPECT_TRUE(dlg.IsChecked(cassaItem));
            EXPECT_TRUE(dlg.IsChecked(sedeItem));
            EXPECT_FALSE(dlg.IsChecked(Item(tree, tree.GetRootItem(), "Passivita")));
            Check(dlg, "Attivita");
            EXPECT_FALSE(dlg.IsChecked(top));
            EXPECT_FALSE(dlg.IsChecked(sedeItem));
            // The user's own click on the check box, left of the item's icon.
            wxRect rect;
            // With false the rectangle covers more than the label, so the scan below can start
            // left of the check box.
            ASSERT_TRUE(tree.GetBoundingRect(top, rect, false));
            wxPoint box(-1, rect.y + rect.height / 2);
            // Walks along the middle of the row, 120 pixels at most, to the first point the tree
            // reports as this item's check box, then aims 6 pixels further in, off its edge. A
            // box.x still at -1 means not found.
            for (int x = rect.x; x < rect.x + 120 && box.x < 0; ++x) {
                int flags = 0;
                if (tree.HitTest(wxPoint(x, box.y), flags) == top && (flags & wxTREE_HITTEST_ONITEMSTATEICON))
                    box.x = x + 6;
            }
            ASSERT_GE(box.x, 0);
            wxUIActionSimulator sim;
            sim.MouseMove(tree.ClientToScreen(box));
            sim.MouseClick();
            // A simulated click arrives later as an ordinary event, so events are pumped until the
            // check shows or two seconds pass.
            testenv::PumpUntil([&] { return dlg.IsChecked(top); }, std::chrono::seconds(2));
            EXPECT_TRUE(dlg.IsChecked(top));
            EXPECT_TRUE(dlg.IsChecked(sedeItem));
        },
        false);
    // The dialog was cancelled, so nothing is printed although accounts were checked.
    EXPECT_FALSE(view.PrintBalance(PrintTarget::Pdf, (m_dir / "none.pdf").string()));
    EXPECT_TRUE(shown);
    EXPECT_EQ(view.m_printRows.size(), 0u);
}

// Page units to PDF points on a page of the print: the sheet less twice the PDF's edge of
// 4.2 mm at the left, top and right and five times it at the bottom.
struct Points {
    double w, h;
    // 4.2 mm are about 11.9 points.
    static constexpr double kEdge = 4.2 * 72 / 25.4;
    // On a sheet 595 points wide, unit 0 falls at about 23.8 and unit 1000 at about 571.2, the
    // same distance from the right edge.
    double X(int x) const { return 2 * kEdge + x * (w - 4 * kEdge) / 1000; }
    double Y(int y) const { return 2 * kEdge + y * (h - 7 * kEdge) / 1000; }
};

TEST_P(BalancePrint, EachHeaderLayoutToPdf)
{
    CContiView& view = OpenChart();
    struct Case {
        bool saldoIniziale, soloSaldo;
        int kind;
        std::vector<std::pair<const char*, std::pair<int, int>>> titles;
        // Horizontal positions in page units. The last column starts at 850 and its text 20
        // further in, hence 870 in each case.
        int nameLeft, nameRight, lastLeft;
        const char* last; // CASSA sede's last column
    };
    // CASSA sede: 100 in Dare before the period, 30 in Avere during it.
    const Case cases[] = {
        {true, false, 1, {{"Iniziale", {400, 550}}, {"Dare", {550, 700}}, {"Finale", {850, 1000}}}, 220, 400, 870, "70,00"},
        {true, true, 2, {{"Iniziale", {750, 850}}, {"Finale", {850, 1000}}}, 370, 750, 870, "70,00"},
        {false, false, 0, {{"Dare", {550, 700}}, {"Avere", {700, 850}}, {"Saldo", {850, 1000}}}, 270, 550, 870, "-30,00"},
        {false, true, 5, {{"Conto", {400, 800}}, {"Saldo", {820, 1000}}}, 420, 800, 870, "-30,00"},
    };
    const wxString today = FormatDate(COleDateTime::GetCurrentTime());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Capturing c by reference is fine here: the print that plays this answer ends within the
        // same pass of the loop.
        Answer([&](CPrintContiDlg& dlg) {
            Option(dlg, CPrintContiDlg::IDC_SALDO_INIZIALE, c.saldoIniziale);
            Option(dlg, CPrintContiDlg::IDC_SOLO_SALDO, c.soloSaldo);
            Kind(dlg, c.kind);
            Check(dlg, "Attivita");
        });
        const wxString pdf = (m_dir / ("layout" + std::to_string(n++) + ".pdf")).string();
        ASSERT_TRUE(view.PrintBalance(PrintTarget::Pdf, pdf));
        EXPECT_EQ(view.m_printRows.size(), 0u); // emptied once printed
        const std::vector<testenv::PdfPage> pages = testenv::ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 1u);
        const testenv::PdfPage& page = pages[0];
        const Points p{page.width, page.height};
        // False for a word that was not found, so a missing title fails its check instead of
        // crashing.
        const auto centreIn = [&](const testenv::PdfWord* w, int left, int right) {
            return w && (w->xMin + w->xMax) / 2 > p.X(left) && (w->xMin + w->xMax) / 2 < p.X(right);
        };
        const testenv::PdfWord* title = page.Find("Bilancio");
        ASSERT_NE(title, nullptr);
        EXPECT_NE(page.Find("Rossi"), nullptr);
        EXPECT_NE(page.Find("Mario"), nullptr);
        EXPECT_GT(title->yMin, p.Y(20) - 2);
        EXPECT_LT(title->yMax, p.Y(40) + 2);
        EXPECT_NE(page.Find("01/03/2011"), nullptr);
        EXPECT_NE(page.Find("30/06/2011"), nullptr);
        for (const auto& [text, range] : c.titles) {
            const testenv::PdfWord* w = page.Find(text);
            EXPECT_TRUE(centreIn(w, range.first, range.second)) << text;
            if (w) {
                EXPECT_LT(w->yMax, p.Y(100)) << text;
            }
        }
        // The account rows follow the checked tree: Attivita, Cassa e banche, Cassa sede, ...
        const testenv::PdfWord* sedeCode = page.Find("1.01.001");
        ASSERT_NE(sedeCode, nullptr);
        EXPECT_NEAR(sedeCode->xMin, p.X(20), 3);
        // Rows are 20 units high and start at 100, so the third one, after Attivita and Cassa e
        // banche, lies between 140 and 160.
        EXPECT_GT(sedeCode->yMin, p.Y(140));
        EXPECT_LT(sedeCode->yMax, p.Y(160));
        const testenv::PdfWord* sedeName = page.Find("sede");
        ASSERT_NE(sedeName, nullptr);
        EXPECT_LT(sedeName->xMax, p.X(c.nameRight));
        // Cassa e banche's own row shows the same amount, as CASSA SEDE is the only account below
        // it with entries; the search is therefore limited to the third row's band.
        const testenv::PdfWord* last = nullptr;
        for (const auto& w : page.words)
            if (w.text == c.last && w.yMin > p.Y(140) && w.yMax < p.Y(160))
                last = &w;
        ASSERT_NE(last, nullptr) << c.last;
        EXPECT_NEAR(last->xMin, p.X(c.lastLeft), 3);
        // The long name ends with an ellipsis inside its column.
        const testenv::PdfWord* cut = nullptr;
        for (const auto& w : page.words)
            if (w.text.EndsWith("...") && w.yMin > p.Y(160) && w.yMax < p.Y(180))
                cut = &w;
        ASSERT_NE(cut, nullptr);
        EXPECT_LE(cut->xMax, p.X(c.nameRight) + 1);
        // The name's last words are beyond the cut.
        EXPECT_EQ(page.Find("numero"), nullptr);
        // Totals band and total rows for kinds 1 to 4 only.
        const bool totals = c.kind >= 1 && c.kind <= 4;
        // With the colon these words belong to the totals band; the footer's "Pagina" has none and
        // is on the page for every kind.
        EXPECT_EQ(page.Find("Pagina:") != nullptr, totals);
        EXPECT_EQ(page.Find("Documento:") != nullptr, totals);
        if (totals) {
            const testenv::PdfWord* totale = page.Find("Totale");
            ASSERT_NE(totale, nullptr);
            // The first total row of kind 2 is CASSA e banche's, of level 2: from x 40.
            EXPECT_NEAR(totale->xMin, p.X(c.kind == 2 ? 40 : 20), 3);
        }
        const testenv::PdfWord* pagina = page.Find("Pagina");
        ASSERT_NE(pagina, nullptr);
        EXPECT_GT(pagina->yMin, p.Y(980) - 1);
        EXPECT_NE(page.Find(today), nullptr);
    }
}

TEST_P(BalancePrint, RowsBeyondAPageGoOnTheNextWithTheDocumentTotals)
{
    // 45 more accounts under Debiti: kind 0 puts Passivita, Debiti and 42 of them on page 1;
    // kind 1 puts Attivita's total first and 42 rows on a page.
    for (int i = 0; i < 45; ++i)
        Conto(wxString::Format("%03d", i).ToStdWstring(), L"FORNITORE", debiti, 0, 1, 2);
    CContiView& view = OpenChart();
    struct Case {
        int kind;
        const char* firstOnPage2;
    };
    // Kind 1 has 42 rows on page 1: Attivita's total, Passivita, Debiti and 39 accounts, 000 to
    // 038, so 039 opens page 2.
    for (const Case& c : {Case{0, "2.01.042"}, Case{1, "2.01.039"}}) {
        Answer([&](CPrintContiDlg& dlg) {
            Kind(dlg, c.kind);
            Check(dlg, "Passivita");
        });
        const wxString pdf = (m_dir / ("long" + std::to_string(c.kind) + ".pdf")).string();
        ASSERT_TRUE(view.PrintBalance(PrintTarget::Pdf, pdf));
        const std::vector<testenv::PdfPage> pages = testenv::ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 2u);
        const Points p{pages[1].width, pages[1].height};
        const testenv::PdfWord* first = pages[1].Find(c.firstOnPage2);
        ASSERT_NE(first, nullptr) << c.kind;
        EXPECT_LT(first->yMax, p.Y(120));
        EXPECT_NE(pages[1].Find("2"), nullptr);
        EXPECT_EQ(pages[0].Find(c.firstOnPage2), nullptr);
        if (c.kind == 1) {
            // The document's totals: Attivita's and Passivita's, the same on both pages; the
            // page's: Attivita's total on page 1, Passivita's on page 2.
            for (const auto& page : pages)
                EXPECT_NE(page.Find("-779,50"), nullptr);
            // 250,50 in Dare less 30 in Avere; the opening 100 is left out.
            EXPECT_NE(pages[0].Find("220,50"), nullptr);
            EXPECT_NE(pages[1].Find("-1.000,00"), nullptr);
        }
    }
}

TEST_P(BalancePrint, ThePrinterCancelledAndAskedAgainGetsTheSameRows)
{
    CContiView& view = OpenChart();
    std::vector<std::size_t> printed;
    bool accept = false;
    // Stands in for the printer dialog: it notes how many rows are ready, and its result tells the
    // view whether the print went through. While accept is false no file is written.
    CPrintJob::SetPrinterHook([&](CPrintJob& job, bool) {
        printed.push_back(view.m_printRows.size());
        return accept && job.WritePdf((m_dir / "printed.pdf").string());
    });
    Answer([&](CPrintContiDlg& dlg) {
        Kind(dlg, 1);
        Check(dlg, "Attivita");
    });
    EXPECT_FALSE(view.PrintBalance(PrintTarget::Printer));
    EXPECT_EQ(view.m_printRows.size(), 0u);
    accept = true;
    // The cancelled print has emptied the rows, so they are collected afresh through the dialog,
    // which the same answer fills in again.
    EXPECT_TRUE(view.PrintBalance(PrintTarget::Printer));
    // The command from the menu, without the printer dialog.
    wxCommandEvent direct(wxEVT_MENU, CModelliView::ID_FILE_PRINT_DIRECT);
    view.ProcessEvent(direct);
    // Nothing checked, kind 0: a print without rows.
    Answer([&](CPrintContiDlg&) {});
    EXPECT_TRUE(view.PrintBalance(PrintTarget::Printer));
    // The hook is static and refers to this test's local variables, so it has to be removed before
    // they go out of scope.
    CPrintJob::SetPrinterHook({});
    // Seven rows: Attivita with its four descendants, then the totals of both top-level accounts,
    // which kind 1 adds whatever is checked.
    EXPECT_EQ(printed, (std::vector<std::size_t>{7, 7, 7, 0}));
    const std::vector<testenv::PdfPage> pages = testenv::ReadPdfWords((m_dir / "printed.pdf").string());
    // Each accepted print overwrites the file, so this is the one without rows: it still gives a
    // page with the title.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].Find("Bilancio"), nullptr);
}

TEST_P(BalancePrint, ThePreviewHidesTheBarsAndGivesTheTitleBack)
{
    CContiView& view = OpenChart();
    view.OnUpdateTitle();
    const wxString title = m_frame->GetTitle();
    m_frame->RecordMessages(WM_SHOWBAR);
    // A different title is set on purpose: the view's own can only be back at the end if closing
    // the preview restores it.
    m_frame->SetTitle("altro");
    Answer([&](CPrintContiDlg& dlg) { Check(dlg, "Attivita"); });
    wxCommandEvent preview(wxEVT_MENU, CModelliView::ID_FILE_PRINT_PREVIEW);
    view.ProcessEvent(preview);
    // One message for each of the two bars, with 0 in the second value to hide it; closing the
    // preview sends the same pair with 1.
    EXPECT_EQ(Sent(WM_SHOWBAR), (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}, {2, 0}}));
    ASSERT_NE(view.GetPreviewFrame(), nullptr);
    // Attivita and its four descendants; kind 0 adds no totals.
    EXPECT_EQ(view.m_printRows.size(), 5u); // kept while the preview shows
    view.GetPreviewFrame()->Close(true);
    // The frame is destroyed from the event loop, after Close has returned, so events must be
    // pumped before looking at what it leaves behind.
    testenv::PumpEvents();
    EXPECT_EQ(view.GetPreviewFrame(), nullptr);
    EXPECT_EQ(Sent(WM_SHOWBAR), (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}, {2, 0}, {1, 1}, {2, 1}}));
    EXPECT_EQ(m_frame->GetTitle(), title);
    EXPECT_EQ(view.m_printRows.size(), 0u);
}

SHVW_ENGINES(BalancePrint);

} // namespace
