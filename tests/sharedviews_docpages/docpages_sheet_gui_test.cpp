// The document sheet under Xvfb on both engines: the causal page of a new document, the sheet's
// modes with their pages and results, what Finish and OK store, cancelling, the sibling queries
// between the pages, and the find dialog.
#include "DocSheetGui.h"

#include "docpages/FindDlg.h"

#include <wx/textctrl.h>

#include <cmath>
#include <memory>

using docpagestest::DocSheetGuiTest;
using testenv::DocSheetKind;
using testenv::DocSheetMode;

namespace {

class DocSheetTest : public DocSheetGuiTest {
protected:
    // The fixture's delivery note, read.
    std::unique_ptr<MOVIMENTI::CBolleSet> OpenBolla()
    {
        auto record = std::make_unique<MOVIMENTI::CBolleSet>();
        record->m_IDBollaParam = fx.bolla;
        EXPECT_EQ(record->Open(m_session), S_OK);
        EXPECT_EQ(record->MoveFirst(), S_OK);
        return record;
    }
    // The pages over the record, added in order.
    void AddPages(CPropSheetEx& sheet, MOVIMENTI::CBolleSet* record, std::initializer_list<CDocPage*> pages)
    {
        for (CDocPage* page : pages) {
            page->m_pBolla = record;
            page->m_lIDDitta = fx.ditta;
            page->m_session = m_session;
            sheet.AddPage(page);
        }
    }
    // The stored delivery note's date: it has a value at midnight of its day.
    void ExpectMidnight(bool invoice, long id)
    {
        double data = 0.5;
        DBSTATUS status = DBSTATUS_S_ISNULL;
        if (invoice) {
            auto set = std::make_unique<MOVIMENTI::CFattureSet>();
            set->m_IDFatturaParam = id;
            ASSERT_EQ(set->Open(m_session), S_OK);
            ASSERT_EQ(set->MoveFirst(), S_OK);
            data = set->m_Data;
            status = set->m_DataStatus;
        } else {
            auto set = std::make_unique<MOVIMENTI::CBolleSet>();
            set->m_IDBollaParam = id;
            ASSERT_EQ(set->Open(m_session), S_OK);
            ASSERT_EQ(set->MoveFirst(), S_OK);
            data = set->m_Data;
            status = set->m_DataStatus;
        }
        EXPECT_EQ(status, DBSTATUS_S_OK);
        EXPECT_EQ(data, std::floor(data));
    }
};

TEST_P(DocSheetTest, TheCausalPageOffersTheGroupsAndMovesOnOnlyFromACausal)
{
    const auto run = Run(DocSheetKind::Bolla, DocSheetMode::New, 0, [&](CPropSheetEx& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Gestione D.D.T.");
        CFirstMov* first = First(sheet);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetCaption(), "Causali");
        CTreeCtrlEx& tree = first->GetTree();
        std::vector<wxString> headings;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId g = tree.GetFirstChild(tree.GetRootItem(), cookie); g.IsOk();
             g = tree.GetNextChild(tree.GetRootItem(), cookie)) {
            headings.push_back(tree.GetItemText(g));
            EXPECT_TRUE(tree.IsBold(g)) << tree.GetItemText(g);
            EXPECT_TRUE(tree.IsExpanded(g)) << tree.GetItemText(g);
        }
        EXPECT_EQ(headings, (std::vector<wxString>{"Movimenti Semplici", "Movimenti con Bolla", "Movimenti con Fatturazione",
                                                   "Movimenti Completi", "Rifornimento Automezzi da Fornitore",
                                                   "Rifornimento Automezzi da Magazzino"}));
        // Nothing chosen: no Next.
        EXPECT_FALSE(Shown(sheet, ID_WIZNEXT));
        // A heading: still no Next, and its exchange refuses with the message.
        const wxTreeItemId heading = tree.GetFirstChild(tree.GetRootItem(), cookie);
        tree.SelectItem(heading);
        testenv::PumpEvents();
        EXPECT_FALSE(Shown(sheet, ID_WIZNEXT));
        EXPECT_FALSE(first->OnKillActive());
        EXPECT_EQ(hook.last(), "Causale non valida, selezionare una causale valida!");
        // A double click on a heading only closes and opens it.
        wxTreeEvent heads(wxEVT_TREE_ITEM_ACTIVATED, &tree, heading);
        tree.ProcessWindowEvent(heads);
        EXPECT_FALSE(tree.IsExpanded(heading));
        EXPECT_EQ(tree.GetItemImage(heading), docpages::IMG_GROUP_CLOSED);
        tree.ProcessWindowEvent(heads);
        EXPECT_TRUE(tree.IsExpanded(heading));
        EXPECT_EQ(tree.GetItemImage(heading), docpages::IMG_GROUP_OPEN);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // A causal: Next, and a double click on it moves on.
        const wxTreeItemId causal = ItemOf(tree, C("bolla"));
        tree.SelectItem(causal);
        testenv::PumpEvents();
        EXPECT_TRUE(Shown(sheet, ID_WIZNEXT));
        wxTreeEvent pick(wxEVT_TREE_ITEM_ACTIVATED, &tree, causal);
        tree.ProcessWindowEvent(pick);
        testenv::PumpEvents();
        EXPECT_EQ(sheet.GetActivePage(), Second(sheet));
        EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_CANCEL));
    });
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.pages, (std::vector<int>{1, 2, 3, 4, 5}));
    // Cancelled: the header inserted for the sheet went with the transaction.
    EXPECT_EQ(Value(L"Bolle", L"IDBolla", run.document, L"COUNT(*)"), 0);
    EXPECT_EQ(Count(L"Bolle"), 1); // the fixture's own
    EXPECT_TRUE(FrameGot(WM_ENDTRANSACTION, 0));
}

TEST_P(DocSheetTest, EnterOnACausalMovesOnOnceAndNeverFinishesTheWizard)
{
    const auto run = Run(DocSheetKind::Bolla, DocSheetMode::New, 0, [&](CPropSheetEx& sheet) {
        CTreeCtrlEx& tree = First(sheet)->GetTree();
        tree.SelectItem(ItemOf(tree, C("bolla")));
        testenv::PumpEvents();
        // The page takes the key itself: let through, the tree's activation and then the
        // sheet's default button would each press it.
        wxKeyEvent enter(wxEVT_KEY_DOWN);
        enter.m_keyCode = WXK_RETURN;
        enter.SetEventObject(&tree);
        EXPECT_TRUE(tree.ProcessWindowEvent(enter));
        testenv::PumpEvents();
        EXPECT_TRUE(sheet.IsModal());
        EXPECT_EQ(sheet.GetActivePage(), Second(sheet));
        if (sheet.IsModal()) {
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_CANCEL));
        }
    });
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_FALSE(run.stored);
}

TEST_P(DocSheetTest, AnInvoiceOffersItsGroupsAndAnOrdersPartyNarrowsThem)
{
    auto headings = [&](DocSheetKind kind, long order) {
        std::vector<wxString> shown;
        Run(kind, DocSheetMode::New, order, [&](CPropSheetEx& sheet) {
            CTreeCtrlEx& tree = First(sheet)->GetTree();
            wxTreeItemIdValue cookie;
            for (wxTreeItemId g = tree.GetFirstChild(tree.GetRootItem(), cookie); g.IsOk();
                 g = tree.GetNextChild(tree.GetRootItem(), cookie))
                shown.push_back(tree.GetItemText(g));
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
        return shown;
    };
    EXPECT_EQ(headings(DocSheetKind::Fattura, 0),
              (std::vector<wxString>{"Fatture da D.D.T.", "Fatture Accompagnatorie", "Fatture",
                                     "Fatture per Rifornimento Carburante"}));
    EXPECT_EQ(headings(DocSheetKind::Bolla, fx.ordineCliente),
              (std::vector<wxString>{"Movimenti Semplici", "Movimenti Completi"}));
    EXPECT_EQ(headings(DocSheetKind::Bolla, fx.ordineFornitore),
              (std::vector<wxString>{"Movimenti con Bolla", "Movimenti con Fatturazione"}));
    // An order without a party offers everything.
    EXPECT_EQ(headings(DocSheetKind::Bolla, fx.ordineSenzaParte).size(), 6u);
    EXPECT_EQ(Count(L"Bolle"), 1);
    EXPECT_EQ(Count(L"Fatture"), 1);
}

TEST_P(DocSheetTest, ACompanyWithoutCausalsEndsTheSheetCancelledAndLeavesNoRow)
{
    for (DocSheetKind kind : {DocSheetKind::Bolla, DocSheetKind::Fattura}) {
        frame->ClearMessages();
        bool shown = false;
        const auto run = Run(kind, DocSheetMode::New, 0, [&](CPropSheetEx&) { shown = true; }, fx.dittaVuota);
        EXPECT_TRUE(hook.saw("Nessuna causale definita!"));
        EXPECT_EQ(run.result, IDCANCEL);
        EXPECT_FALSE(run.stored);
        EXPECT_TRUE(FrameGot(WM_ENDTRANSACTION, 0));
    }
    EXPECT_EQ(Count(L"Bolle"), 1);
    EXPECT_EQ(Count(L"Fatture"), 1);
}

TEST_P(DocSheetTest, EachModeAddsItsPagesAndStoresOnItsOwnResult)
{
    // New: the causal chosen on page 1, Finish on page 4, the date at midnight.
    for (DocSheetKind kind : {DocSheetKind::Bolla, DocSheetKind::Fattura}) {
        const bool invoice = kind == DocSheetKind::Fattura;
        const long causal = C(invoice ? "ddtClienti" : "semplice");
        const auto run = Run(kind, DocSheetMode::New, 0, [&](CPropSheetEx& sheet) {
            EXPECT_TRUE(sheet.IsWizard());
            CTreeCtrlEx& tree = First(sheet)->GetTree();
            tree.SelectItem(ItemOf(tree, causal));
            testenv::PumpEvents();
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
            testenv::PumpEvents();
            PastRows(sheet); // past the header and rows pages
            EXPECT_TRUE(Shown(sheet, ID_WIZFINISH)); // these causals end on the transport page
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
        });
        EXPECT_EQ(run.result, ID_WIZFINISH) << hook.last();
        ASSERT_TRUE(run.stored);
        const wchar_t* table = invoice ? L"Fatture" : L"Bolle";
        const wchar_t* key = invoice ? L"IDFattura" : L"IDBolla";
        EXPECT_EQ(Value(table, key, run.document, L"IDCausale"), causal);
        EXPECT_EQ(Value(table, key, run.document, L"IDDitta"), fx.ditta);
        ExpectMidnight(invoice, run.document);
    }
    // New from an order: the order's party is the origin.
    const auto fromOrder = Run(DocSheetKind::Bolla, DocSheetMode::New, fx.ordineCliente, [&](CPropSheetEx& sheet) {
        CTreeCtrlEx& tree = First(sheet)->GetTree();
        tree.SelectItem(ItemOf(tree, C("completa")));
        testenv::PumpEvents();
        testenv::ClickButton(&sheet, ID_WIZNEXT);
        testenv::PumpEvents();
        EXPECT_TRUE(Shown(sheet, ID_WIZNEXT)); // a delivery note with transport goes on
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(fromOrder.result, IDCANCEL);

    // Open: tabs, no causal page; the pages the causal calls for; OK stores.
    const struct {
        DocSheetKind kind;
        long id;
        std::vector<int> pages;
    } opened[] = {{DocSheetKind::Bolla, fx.bolla, {2, 3, 4, 5}}, {DocSheetKind::Fattura, fx.fattura, {2, 3}}};
    for (const auto& o : opened) {
        const auto run = Run(o.kind, DocSheetMode::Open, o.id, [&](CPropSheetEx& sheet) {
            EXPECT_FALSE(sheet.IsWizard());
            EXPECT_EQ(First(sheet), nullptr);
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
        });
        EXPECT_EQ(run.pages, o.pages);
        EXPECT_EQ(run.result, IDOK);
        EXPECT_TRUE(run.stored);
        EXPECT_EQ(run.document, o.id);
    }
    // New from another: the existing row, the wizard with every page; Finish stores into it.
    const auto other = Run(DocSheetKind::Bolla, DocSheetMode::FromOther, fx.bolla, [&](CPropSheetEx& sheet) {
        EXPECT_TRUE(sheet.IsWizard());
        CFirstMov* first = First(sheet);
        first->GetTree().SelectItem(ItemOf(first->GetTree(), C("semplice")));
        testenv::PumpEvents();
        testenv::ClickButton(&sheet, ID_WIZNEXT);
        testenv::PumpEvents();
        EXPECT_TRUE(first->m_bCausaleCambiata); // another causal over the stored one
        PastRows(sheet); // past the header and rows pages
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
    });
    EXPECT_EQ(other.result, ID_WIZFINISH);
    EXPECT_EQ(other.document, fx.bolla);
    EXPECT_EQ(Value(L"Bolle", L"IDBolla", fx.bolla, L"IDCausale"), C("semplice"));
    EXPECT_EQ(Count(L"Bolle"), 2); // the fixture's, and the one stored new above
}

// A stand-in for the header page: it answers the header's sibling queries with its own flag.
class CStandInHeader : public CDocPage {
public:
    CStandInHeader() : CDocPage(IDD_SECONDMOV, "Intestazione") {}
    bool m_bIntestazioneCambiata = false;

protected:
    void BuildControls() override {}
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam) override
    {
        if (wParam == QUERYSIB_INTESTAZIONE) {
            *reinterpret_cast<int*>(lParam) = m_bIntestazioneCambiata ? 1 : 0;
            return 1;
        }
        if (wParam == QUERYSIB_SETINTESTAZIONE) {
            m_bIntestazioneCambiata = lParam != 0;
            return 1;
        }
        return 0;
    }
};

TEST_P(DocSheetTest, TheSiblingQueriesAreAnsweredByTheirPagesAndOthersLeaveOne)
{
    auto record = OpenBolla();
    CPropSheetEx sheet("Gestione D.D.T.", nullptr, 0);
    sheet.m_psh.dwFlags |= PSH_WIZARD;
    CFirstMov first;
    CStandInHeader header;
    CForthMov asker;
    AddPages(sheet, record.get(), {&first, &header, &asker});
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        testenv::PumpEvents();
        // Every page is shown once, so that each answers; page 1 leaves the stored causal.
        CTreeCtrlEx& tree = first.GetTree();
        tree.SelectItem(ItemOf(tree, C("completa")));
        ASSERT_TRUE(s.SetActivePage(1));
        ASSERT_TRUE(s.SetActivePage(2));
        EXPECT_FALSE(first.m_bCausaleCambiata); // the same causal as the stored one
        auto ask = [&](WPARAM code) {
            int answer = 1;
            const LRESULT known = asker.QuerySiblings(code, reinterpret_cast<LPARAM>(&answer));
            return std::make_pair(known, answer);
        };
        EXPECT_EQ(ask(QUERYSIB_CAUSALE), std::make_pair(LRESULT{1}, 0));
        EXPECT_EQ(asker.QuerySiblings(QUERYSIB_SETCAUSALE, 1), 1);
        EXPECT_EQ(ask(QUERYSIB_CAUSALE), std::make_pair(LRESULT{1}, 1));
        EXPECT_EQ(ask(QUERYSIB_INTESTAZIONE), std::make_pair(LRESULT{1}, 0));
        EXPECT_EQ(asker.QuerySiblings(QUERYSIB_SETINTESTAZIONE, 1), 1);
        EXPECT_TRUE(header.m_bIntestazioneCambiata);
        EXPECT_EQ(asker.QuerySiblings(QUERYSIB_SETINTESTAZIONE, 0), 1);
        EXPECT_EQ(asker.QuerySiblings(QUERYSIB_SETCAUSALE, 0), 1);
        EXPECT_FALSE(first.m_bCausaleCambiata);
        // A code nobody knows: no answer, and the asker's variable stays 1.
        EXPECT_EQ(ask(104), std::make_pair(LRESULT{0}, 1));

        // Another causal over the stored one sets the flag.
        tree.SelectItem(ItemOf(tree, C("semplice")));
        EXPECT_TRUE(first.OnKillActive());
        EXPECT_TRUE(first.m_bCausaleCambiata);
        // Over an empty causal the flag keeps its value.
        first.m_bCausaleCambiata = false;
        record->m_IDCausaleStatus = DBSTATUS_S_ISNULL;
        EXPECT_TRUE(first.OnKillActive());
        EXPECT_FALSE(first.m_bCausaleCambiata);
        EXPECT_EQ(record->m_IDCausale, C("semplice"));
        EXPECT_EQ(record->m_IDCausaleStatus, DBSTATUS_S_OK);
        testenv::ClickButton(&s, wxID_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    hook.onDialog = nullptr;
}

// A page that refuses the first OK and names the transport page, after every page has handed
// over its data.
class CRefusingPage : public CStandInHeader {
public:
    int refusals = 1;
    CPropertyPage* show = nullptr;
    std::wstring aspettoSeen;

    bool OnDocFinish(CPropertyPage*& pShow) override
    {
        aspettoSeen = m_pBolla->m_Aspetto;
        if (refusals-- <= 0)
            return true;
        pShow = show;
        return false;
    }
};

TEST_P(DocSheetTest, TheFinishHookRunsAfterTheExchangeAndMayKeepTheSheetOnAPage)
{
    auto record = OpenBolla();
    CPropSheetEx sheet("Gestione D.D.T.", nullptr, 0);
    CForthMov forth;
    CRefusingPage refusing;
    refusing.show = &forth;
    AddPages(sheet, record.get(), {&forth, &refusing});
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        testenv::PumpEvents();
        static_cast<wxTextCtrl*>(forth.FindWindow(CForthMov::IDC_EDIT_ASPETTO))->SetValue("SCATOLE");
        ASSERT_TRUE(s.SetActivePage(1));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        EXPECT_TRUE(s.IsModal());
        EXPECT_EQ(s.GetActivePage(), &forth);
        EXPECT_EQ(refusing.aspettoSeen, L"SCATOLE");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    hook.onDialog = nullptr;
}

TEST_P(DocSheetTest, TheFindDialogHandsBackItsTextOnOkOnly)
{
    auto find = [&](const wxString& before, const wxString& typed, int button) {
        CFindDlg dialog(frame);
        dialog.m_strFind = before;
        testenv::DriveNextModal<CFindDlg>(hook, [&](CFindDlg& d) {
            EXPECT_EQ(d.GetTitle(), "Ricerca");
            auto* edit = static_cast<wxTextCtrl*>(d.FindWindow(CFindDlg::IDC_EDIT_FIND));
            EXPECT_EQ(edit->GetValue(), before);
            edit->SetValue(typed);
            EXPECT_TRUE(testenv::ClickButton(&d, button));
        });
        const int result = dialog.DoModal();
        hook.onDialog = nullptr;
        return std::make_pair(result, dialog.m_strFind);
    };
    EXPECT_EQ(find("", "Ros*Mar", wxID_OK), std::make_pair(int(wxID_OK), wxString("Ros*Mar")));
    EXPECT_EQ(find("Bianchi", "", wxID_OK), std::make_pair(int(wxID_OK), wxString()));
    EXPECT_EQ(find("Bianchi", "Verdi", wxID_CANCEL), std::make_pair(int(wxID_CANCEL), wxString("Bianchi")));
}

} // namespace

SHVW_ENGINES(DocSheetTest);
