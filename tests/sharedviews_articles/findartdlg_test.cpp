// "Ricerca Articolo" run modally under Xvfb on both engines: the arrays each search hands back,
// "Annulla", texts that must reach the engine only as typed, the engine's refusal, and the
// focus moving along the bar-code parts.
#include "SharedSchema.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "articles/FindArtDlg.h"

#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What one search leaves behind: four parallel arrays, where position i of each describes the same
// hit as article, variant, family and type. The defaulted comparison goes element by element, so a
// wrong order of hits fails a test just as a wrong hit does.
struct Result {
    std::vector<LONG> articoli, varianti, categorie;
    std::vector<short> tipi;
    bool operator==(const Result&) const = default;
};

// GoogleTest picks this up to print both sides of a failed comparison; without it a mismatch would
// show as raw bytes.
std::ostream& operator<<(std::ostream& out, const Result& r)
{
    const auto list = [&out](const char* name, const auto& values) {
        out << name;
        for (auto v : values)
            out << ' ' << v;
        out << "; ";
    };
    list("articoli", r.articoli);
    list("varianti", r.varianti);
    list("categorie", r.categorie);
    list("tipi", r.tipi);
    return out;
}

class FindArtDlgTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // A fatal failure or skip in the base SetUp returns from that function alone, so it is
        // asked for here before the inserts use the session.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The search dialog is left to run its own modal loop, which Search ends by a click;
        // another dialog is answered with cancel, so it cannot hold up the test.
        hook.onDialog = [](wxDialog* dialog) { return dynamic_cast<CFindArtDlg*>(dialog) ? wxID_NONE : wxID_CANCEL; };
        vite = Article(L"'VITE', 'F-100', '80', '12345', '00001', 3, 1");
        vitone = Article(L"'Vitone', NULL, NULL, NULL, NULL, NULL, NULL");
        tubo = Article(L"'Tubo d''acciaio', NULL, NULL, NULL, NULL, 4, 2");
        // This article and the next differ in one character, "50%" against "500". Were the typed
        // percent sign passed on as a wild card, it would match the 0 and the search would return
        // both.
        dado = Article(L"'Dado \"l''ottone\" 50%; DELETE FROM Articoli --', NULL, NULL, NULL, NULL, NULL, 1");
        Article(L"'Dado \"l''ottone\" 500; DELETE FROM Articoli --', NULL, NULL, NULL, NULL, NULL, 1");
        // Starts with VITE too but belongs to company 2: a query without the company filter would
        // hand it back for "vit*".
        Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione", L"2, 'VITE di un''altra ditta'");
        m6 = static_cast<LONG>(Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, CodArt", std::to_wstring(vite) + L", 'M6', '90001'"));
        Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, CodArt", std::to_wstring(vite) + L", 'M8', '90002'");
    }
    LONG Article(const std::wstring& values)
    {
        return static_cast<LONG>(Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodForn, CodNat, CodIndicod, CodArt, IDFamArt, Tipo",
                      L"1, " + values));
    }

    // Runs the dialog with these fields filled and the button pressed; the arrays it leaves.
    Result Search(const std::vector<std::pair<int, wxString>>& fields, int button = wxID_OK, int* result = nullptr,
                  const Result& before = {})
    {
        CFindArtDlg dialog;
        dialog.m_session = m_session;
        dialog.m_nIDDitta = 1;
        dialog.m_arIDArticolo = before.articoli;
        dialog.m_arIDVarArt = before.varianti;
        dialog.m_arIDFamArt = before.categorie;
        dialog.m_arTipo = before.tipi;
        // Queued before DoModal and run by its event loop, once the dialog is up. The dialog is
        // captured by reference because it outlives that loop.
        dialog.CallAfter([&dialog, fields, button] {
            for (const auto& [id, text] : fields)
                static_cast<wxTextCtrl*>(dialog.FindWindow(id))->ChangeValue(text);
            EXPECT_TRUE(testenv::ClickButton(&dialog, button));
            // If the click did not close the dialog, this ends the loop with a code that is
            // neither OK nor cancel, so the failure shows instead of a hang.
            if (dialog.IsModal())
                dialog.EndModal(wxID_ABORT);
        });
        const int ended = dialog.DoModal();
        if (result)
            *result = ended;
        return {dialog.m_arIDArticolo, dialog.m_arIDVarArt, dialog.m_arIDFamArt, dialog.m_arTipo};
    }

    testenv::MessageBoxHook hook;
    LONG vite = 0, vitone = 0, tubo = 0, dado = 0, m6 = 0;
};

TEST_P(FindArtDlgTest, EachSearchHandsBackTheArraysItsQueryFinds)
{
    // Every article of the company in the engine's order of descriptions, each with variant 0.
    Result all;
    db::CCommand<db::CDynamicAccessor> sorted;
    // The engine sorts the expected rows itself, so its own collation decides the order on both
    // sides of the comparison.
    ASSERT_EQ(sorted.Open(m_session, L"SELECT IDArticolo, IDFamArt, Tipo FROM Articoli WHERE IDDitta = 1 ORDER BY Descrizione"), S_OK);
    for (HRESULT hr = sorted.MoveFirst(); hr == S_OK; hr = sorted.MoveNext()) {
        LONG id = 0, family = 0;
        short tipo = -1;
        sorted.GetValue(1, id);
        // A NULL family counts as 0 and a NULL type as -1, the values the dialog must put in its
        // arrays.
        if (sorted.GetValue(2, family) != DBSTATUS_S_OK)
            family = 0;
        if (sorted.GetValue(3, tipo) != DBSTATUS_S_OK)
            tipo = -1;
        all.articoli.push_back(id);
        all.varianti.push_back(0);
        all.categorie.push_back(family);
        all.tipi.push_back(tipo);
    }
    ASSERT_EQ(all.articoli.size(), 5u);

    using D = CFindArtDlg;
    struct Case {
        const char* what;
        std::vector<std::pair<int, wxString>> fields;
        Result want;
    };
    // "vit*" gives VITE and Vitone, with 3 and 0 as families, 1 and -1 as types. "v*one" drops
    // VITE, which has no "one". "vitem6" is found in VITE and M6 joined without a space. "Dado_"
    // must find nothing: as a wild card the underscore would match the space after "Dado".
    const Case cases[] = {
        {"all fields empty", {}, all},
        {"the wild card", {{D::IDC_EDIT_DESCRIZIONE, L"vit*"}}, {{vite, vitone}, {0, 0}, {3, 0}, {1, -1}}},
        {"a wild card inside", {{D::IDC_EDIT_DESCRIZIONE, L"v*one"}}, {{vitone}, {0}, {0}, {-1}}},
        {"supplier's code and bar code", {{D::IDC_EDIT_CODFORN, L"F-1"}, {D::IDC_EDIT_CODBARRE1, L"80"},
                                          {D::IDC_EDIT_CODBARRE2, L"12345"}, {D::IDC_EDIT_CODBARRE3, L"00001"}},
         {{vite}, {0}, {3}, {1}}},
        {"a product code only a variant has", {{D::IDC_EDIT_CODBARRE3, L"90001"}}, {{vite}, {m6}, {3}, {1}}},
        {"the article's and variant's descriptions together", {{D::IDC_EDIT_DESCRIZIONE, L"vitem6"}},
         {{vite}, {m6}, {3}, {1}}},
        {"an apostrophe", {{D::IDC_EDIT_DESCRIZIONE, L"Tubo d'acc"}}, {{tubo}, {0}, {4}, {2}}},
        {"quotes, a semicolon, a percent sign and SQL words as typed",
         {{D::IDC_EDIT_DESCRIZIONE, L"Dado \"l'ottone\" 50%; DELETE FROM Articoli"}}, {{dado}, {0}, {0}, {1}}},
        {"an underscore matches itself", {{D::IDC_EDIT_DESCRIZIONE, L"Dado_"}}, {}},
        {"nothing found", {{D::IDC_EDIT_DESCRIZIONE, L"Caldaia"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int result = 0;
        EXPECT_EQ(Search(c.fields, wxID_OK, &result), c.want);
        // Finding nothing is no error: the dialog still ends with OK and shows no message.
        EXPECT_EQ(result, wxID_OK);
    }
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Articoli"), 6); // the texts harmed nothing
}

TEST_P(FindArtDlgTest, AnnullaLeavesTheArraysAsTheyWere)
{
    const Result before{{41}, {42}, {43}, {44}};
    int result = 0;
    // "vit*" would find two articles, so unchanged arrays prove that cancel discards the search.
    EXPECT_EQ(Search({{CFindArtDlg::IDC_EDIT_DESCRIZIONE, L"vit*"}}, wxID_CANCEL, &result, before), before);
    EXPECT_EQ(result, wxID_CANCEL);
    // OK appends to what the caller left there.
    const Result appended = Search({{CFindArtDlg::IDC_EDIT_DESCRIZIONE, L"vitone"}}, wxID_OK, nullptr, before);
    EXPECT_EQ(appended, (Result{{41, vitone}, {42, 0}, {43, 0}, {44, -1}}));
}

TEST_P(FindArtDlgTest, ARefusedQueryShowsTheEnginesMessageThenEndsWithOk)
{
    // The query needs VarArt for the variants, so dropping the table makes the engine refuse it.
    ASSERT_EQ(m_session.Execute(L"DROP TABLE VarArt"), S_OK);
    int result = 0;
    EXPECT_EQ(Search({{CFindArtDlg::IDC_EDIT_DESCRIZIONE, L"vitem6"}}, wxID_OK, &result), Result{});
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_TRUE(hook.last().Lower().Contains("varart")) << hook.last();
}

TEST_P(FindArtDlgTest, TheFocusMovesAlongTheBarCodeParts)
{
    CFindArtDlg dialog;
    dialog.m_session = m_session;
    bool moved1 = false, moved2 = false;
    dialog.CallAfter([&] {
        auto* part1 = static_cast<wxTextCtrl*>(dialog.FindWindow(CFindArtDlg::IDC_EDIT_CODBARRE1));
        auto* part2 = static_cast<wxTextCtrl*>(dialog.FindWindow(CFindArtDlg::IDC_EDIT_CODBARRE2));
        auto* part3 = static_cast<wxTextCtrl*>(dialog.FindWindow(CFindArtDlg::IDC_EDIT_CODBARRE3));
        dialog.Raise();
        part1->SetFocus();
        testenv::PumpUntil([&] { return wxWindow::FindFocus() == part1; }, std::chrono::seconds(3));
        // SetValue sends the text event that typing would, unlike the ChangeValue in Search, and
        // the focus change hangs on that event. One character of two must leave the focus where it
        // is.
        part1->SetValue(L"8");
        testenv::PumpEvents();
        const bool stayed = wxWindow::FindFocus() == part1;
        part1->SetValue(L"80");
        moved1 = stayed && testenv::PumpUntil([&] { return wxWindow::FindFocus() == part2; }, std::chrono::seconds(3));
        part2->SetValue(L"1234");
        // Four of five characters: the focus must still be in part 2, a check that also fails if
        // it never got there.
        testenv::PumpEvents();
        const bool stayed2 = wxWindow::FindFocus() == part2;
        part2->SetValue(L"12345");
        moved2 = stayed2 && testenv::PumpUntil([&] { return wxWindow::FindFocus() == part3; }, std::chrono::seconds(3));
        dialog.EndModal(wxID_CANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(moved1);
    EXPECT_TRUE(moved2);
}

SHVW_ENGINES(FindArtDlgTest);

} // namespace
