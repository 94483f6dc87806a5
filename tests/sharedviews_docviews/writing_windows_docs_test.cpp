// The two-workstation cases over the document sheets and their pages, the library's own dialogs
// and the documents' and accounts' views, as the list of writing windows names them: every entry
// of these families is driven here or named with the suite that drives it; here, what a sheet's
// header chooses on its pages (the payment terms, the destination's town, the bank) deleted on
// another workstation (a process of its own on the SQLite file, a session of its own on a server)
// before Finish refuses the Finish, naming it, with the sheet kept as typed on that page and
// nothing stored.
#include "DocViewGui.h"

#include "ChooseAnother.h"
#include "EditSel.h"
#include "OtherWorkstation.h"
#include "StatementElsewhere.h"
#include "WritingWindows.h"
#include "docpages/FifthMov.h"
#include "docpages/SecondMov.h"
#include "docpages/ForthMov.h"
#include "docviews/BolleView.h"
#include "utl/DdxOleDB.h"

#include <wx/choice.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>

using docviewstest::DocViewGuiTest;

namespace {

using std::to_wstring;

// A header choice of the sheet: the page that makes it and how it is made there and read back,
// the table and key of the row chosen, how a row of it is added, and how the refusal names it.
struct HeaderChoice {
    const char* column; // as the list names it (Bolle.<column>)
    int page;           // 2, 4 or 5
    std::function<void(wxWindow& page, long id)> choose;
    std::function<long(wxWindow& page)> shown;
    const wchar_t* table;
    const wchar_t* key;
    const wchar_t* columns; // of a new row
    const wchar_t* values;
    const wchar_t* named;
};

// A choice made in a found-code field, as the page's chooser leaves it.
HeaderChoice InField(const char* column, int page, int field, const wchar_t* table, const wchar_t* key,
                     const wchar_t* columns, const wchar_t* values, const wchar_t* named)
{
    return {column,
            page,
            [field](wxWindow& p, long id) { dynamic_cast<CEditSel&>(*p.FindWindow(field)).SetFound(id, L"Scelto"); },
            [field](wxWindow& p) {
                auto* edit = dynamic_cast<CEditSel*>(p.FindWindow(field));
                return edit ? static_cast<long>(edit->m_nID) : 0L;
            },
            table,
            key,
            columns,
            values,
            named};
}

const std::vector<HeaderChoice>& HeaderChoices()
{
    static const std::vector<HeaderChoice> choices{
        {"IDPagamento", 2,
         [](wxWindow& p, long id) {
             auto* choice = static_cast<wxChoice*>(p.FindWindow(CSecondMov::IDC_COMBO_PAG));
             for (unsigned i = 0; i < choice->GetCount(); ++i)
                 if (GetComboItemData(choice, i) == id)
                     choice->SetSelection(static_cast<int>(i));
         },
         [](wxWindow& p) {
             auto* choice = static_cast<wxChoice*>(p.FindWindow(CSecondMov::IDC_COMBO_PAG));
             const int selected = choice->GetSelection();
             return selected == wxNOT_FOUND ? 0L : GetComboItemData(choice, static_cast<unsigned>(selected));
         },
         L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione, Riba", L"1, 'PW9', 'A vista', 0",
         L"il pagamento"},
        InField("IDComDest", 4, CForthMov::IDC_EDIT_COMUNE, L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione",
                L"'Borgo Scelto', '00100', 'XX', 'Regione'", L"il comune"),
        InField("IDBancaApp", 5, CFifthMov::IDC_EDIT_BANCA, L"Banche", L"IDBanca", L"Banca, Agenzia, Comune",
                L"'Banca Scelta', 'Sede', 'Roma'", L"la banca"),
    };
    return choices;
}

// The page of the sheet a case's number names.
bool IsPage(wxWindow* page, int number)
{
    switch (number) {
    case 2: return dynamic_cast<CSecondMov*>(page) != nullptr;
    case 4: return dynamic_cast<CForthMov*>(page) != nullptr;
    case 5: return dynamic_cast<CFifthMov*>(page) != nullptr;
    default: return false;
    }
}

// The pages whose choices the cases here drive, by the list's class names.
const std::map<std::string, std::string> kDrivenHere{
    {"CSecondMov", "the payment terms deleted before Finish"},
    {"CForthMov", "the destination's town deleted before Finish"},
    {"CFifthMov", "the payment's bank deleted before Finish"},
};

// Listed windows of these families whose two-workstation cases run in the suites named.
const std::map<std::string, const char*> kDrivenElsewhere{
    // The parties' and rows' choices deleted before Finish (doc_references_gui_test.cpp); the
    // document changed elsewhere meanwhile (bolle_view_gui_test.cpp).
    {"CSecondMov", "tests/sharedviews_docviews/doc_references_gui_test.cpp"},
    {"CThirdMov", "tests/sharedviews_docviews/doc_references_gui_test.cpp"},
    {"CFirstOrd", "tests/sharedviews_docviews/docviews_orders_gui_test.cpp"},
    {"CSecondOrd", "tests/sharedviews_docviews/docviews_orders_gui_test.cpp"},
    {"COrdiniView", "tests/sharedviews_docviews/docviews_orders_gui_test.cpp"},
    {"CBolleView", "tests/sharedviews_docviews/doc_deletion_gui_test.cpp"},
    {"CFattureView", "tests/sharedviews_docviews/fatture_edit_gui_test.cpp"},
    // The accounts: the card, the register links, the view's deletes, the first-note entry.
    // The view's deletes, checked again with what was saved while its question was shown.
    {"CContiView", "tests/sharedviews_accounting/conti_commands_test.cpp"},
    {"CContiDialog", "tests/sharedviews_accounting/writing_windows_accounting_test.cpp"},
    {"CAssContiDlg", "tests/sharedviews_accounting/writing_windows_accounting_test.cpp"},
    {"CPNDlg", "tests/sharedviews_accounting/writing_windows_accounting_test.cpp"},
    // The entry changed or deleted elsewhere while its dialog was open.
    {"CPNView", "tests/sharedviews_journal"},
    // Opened from the causals' dialog, inside its work: its landing is theirs; a chosen
    // department or line code deleted meanwhile refuses the editor's OK.
    {"CCauAutoDlg", "tests/sharedviews_causals/cauautodlg_test.cpp"},
    {"CCauMagDlg", "tests/sharedviews_causals"},
    {"CCauFattDlg", "tests/sharedviews_causals/caufattdlg_test.cpp"},
};

bool OfTheseFamilies(const shvw::WritingWindow& window)
{
    using F = shvw::WindowFamily;
    if (window.family == F::DocumentSheet || window.family == F::LibraryDialog)
        return true;
    // The documents' and accounts' views.
    static const char* const kViews[] = {"CBolleView", "CFattureView", "COrdiniView", "CContiView", "CPNView"};
    return window.family == F::View && std::find(std::begin(kViews), std::end(kViews), window.Name()) != std::end(kViews);
}

TEST(WritingWindowsList, EveryListedDocumentSheetAndLibraryDialogIsDriven)
{
    for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
        if (OfTheseFamilies(window)) {
            EXPECT_TRUE(kDrivenHere.count(window.Name()) || kDrivenElsewhere.count(window.Name()))
                << window.Name() << " writes shared rows and no two-workstation case drives it";
        }
    }
    // Every choice of the pages driven here has its case.
    for (const char* page : {"CForthMov", "CFifthMov"}) { // CSecondMov's parties are driven elsewhere
        const auto listed = std::find_if(shvw::WritingWindows().begin(), shvw::WritingWindows().end(),
                                         [&](const shvw::WritingWindow& w) { return w.Name() == page; });
        ASSERT_NE(listed, shvw::WritingWindows().end()) << page;
        for (const shvw::ChosenRow& chosen : listed->chooses)
            EXPECT_TRUE(std::any_of(HeaderChoices().begin(), HeaderChoices().end(),
                                    [&](const HeaderChoice& c) { return chosen.column == c.column; }))
                << page << " chooses " << chosen.table << "." << chosen.column << " and no case drives it";
    }
}

class DocsWritingWindowsTest : public DocViewGuiTest {
protected:
    // B's statement: a process of its own on the SQLite file, a session of its own on a server.
    void Other(const std::wstring& sql)
    {
        ASSERT_TRUE(testenv::RunElsewhere(GetParam(), SqliteFile(), m_dataSource, sql));
    }
    long long Stored(const std::wstring& sql) { return Scalar(sql.c_str()); }
};

// A new delivery note to a customer: its destination's town or its payment's bank chosen on its
// page, and deleted by B before Finish. Finish refuses naming it, stores nothing, and keeps the
// sheet open on that page with the choice still shown.
TEST_P(DocsWritingWindowsTest, AHeaderChoiceDeletedElsewhereBeforeFinishRefusesItWithTheSheetKept)
{
    const long customer = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, PerSoc, Sesso, Nazione",
                                 to_wstring(fx.ditta) + L", 'W9', 'Bianchi', 0, 0, 'IT'");
    ASSERT_GT(customer, 0);
    ASSERT_EQ(fx.ditta, 1) << "the payment terms added are company 1's";
    CBolleView* view = Show<CBolleView>();
    for (const HeaderChoice& c : HeaderChoices()) {
        SCOPED_TRACE(c.column);
        const long chosen = Insert(c.table, c.key, c.columns, c.values);
        const long long notes = Stored(L"SELECT COUNT(*) FROM Bolle");
        bool kept = false;
        int shownPage = 0;
        LONG stillChosen = 0;
        const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
            CTreeCtrlEx& tree = First(sheet)->GetTree();
            tree.SelectItem(ItemOf(tree, C("vendita")));
            testenv::PumpEvents();
            ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
            testenv::PumpEvents();
            static_cast<wxTextCtrl*>(Second(sheet)->FindWindow(CSecondMov::IDC_EDIT_CODA))->SetValue(L"W9");
            testenv::PumpEvents();
            // A row, as the rows page writes it: the rows page lets the wizard on.
            ASSERT_EQ(m_session.Execute((L"INSERT INTO SottoBolle (IDBolla, IDArticolo, IDIva, IDUM, Descrizione, Qt, "
                                         L"Prezzo) VALUES (" +
                                         to_wstring(First(sheet)->m_pBolla->m_IDBolla) + L", " + to_wstring(fx.articolo) +
                                         L", " + to_wstring(fx.iva) + L", " + to_wstring(fx.umPezzi) +
                                         L", 'Caldaia', 1, 900)")
                                            .c_str()),
                      S_OK);
            bool chose = false;
            for (int n = 0; n < 6 && !chose; ++n) {
                if (wxWindow* page = sheet.GetActivePage(); IsPage(page, c.page)) {
                    c.choose(*page, chosen);
                    chose = c.shown(*page) == chosen;
                } else {
                    testenv::ClickButton(&sheet, ID_WIZNEXT);
                    testenv::PumpEvents();
                }
            }
            ASSERT_TRUE(chose);
            for (int n = 0; n < 6 && !Shown(sheet, ID_WIZFINISH); ++n) {
                testenv::ClickButton(&sheet, ID_WIZNEXT);
                testenv::PumpEvents();
            }
            Other(std::wstring(L"DELETE FROM ") + c.table + L" WHERE " + c.key + L" = " + to_wstring(chosen));
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
            testenv::PumpEvents();
            kept = sheet.IsModal();
            wxWindow* active = sheet.GetActivePage();
            for (int number : {2, 4, 5})
                if (IsPage(active, number))
                    shownPage = number;
            if (shownPage == c.page)
                stillChosen = c.shown(*active);
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(kept) << "stored naming a row deleted elsewhere";
        EXPECT_EQ(shownPage, c.page);
        EXPECT_EQ(stillChosen, chosen) << "the sheet not kept as typed";
        EXPECT_EQ(hook.last(), wxString::Format(L"Mentre il documento era aperto, un'altra postazione ha eliminato %s. "
                                                L"Il documento non è stato salvato: %s e salvare di nuovo.",
                                                c.named, testenv::ChooseAnother(c.named)));
        EXPECT_EQ(Stored(L"SELECT COUNT(*) FROM Bolle"), notes);
        EXPECT_EQ(Stored(std::wstring(L"SELECT COUNT(*) FROM Bolle WHERE ") +
                         wxString::FromUTF8(c.column).ToStdWstring() + L" = " + to_wstring(chosen)),
                  0);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocsWritingWindowsTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
