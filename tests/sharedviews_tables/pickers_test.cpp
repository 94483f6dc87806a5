// The two causal pickers run modally under Xvfb: the link picker over both engines (its list, the
// link preselected, the choice read back, a failed query shown and ended as cancelled) and the
// causal choice's flags by position.
#include "TableDialogFixture.h"

#include "Gui.h"
#include "tables/CollCauDlg.h"
#include "tables/SceltaCausali.h"

#include <wx/checklst.h>
#include <wx/listbox.h>

namespace {

using tablestest::TableDialogTest;

constexpr long kDitta = 1;

// Of the five causals set up, only M1 and M2 belong in the list. The others each differ in one
// respect: F1 in its TipoFatt, W1 in its Tipo and in having no CauFatt row, M3 in its company.
class CollCauDlgTest : public TableDialogTest {
protected:
    void SetUp() override
    {
        TableDialogTest::SetUp();
        // A skip in the base SetUp does not stop this one, so it has to return by itself before
        // touching the database.
        if (IsSkipped())
            return;
        // With wxID_NONE the picker really opens; any other dialog is ended at once as cancelled
        // and cannot block the run.
        hook.onDialog = [](wxDialog* dialog) { return dynamic_cast<CCollCauDlg*>(dialog) ? wxID_NONE : wxID_CANCEL; };
        movimento = Causal(L"M1", L"Movimento d'ordine", 2, 2);
        rettifica = Causal(L"M2", L"Giroconto", 2, 2);
        Causal(L"F1", L"Fattura", 2, 3);
        Causal(L"W1", L"Carico", 1, -1);
        Causal(L"M3", L"Altra ditta", 2, 2, 2);
    }

    long Causal(const std::wstring& codice, const std::wstring& descrizione, short tipo, short tipoFatt,
                long ditta = kDitta)
    {
        std::wstring quoted;
        // Doubles each apostrophe for the SQL literal: d'ordine is written as d''ordine.
        for (wchar_t c : descrizione)
            quoted += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
        const long id = Insert(L"Causali", L"IDCausale", L"IDDitta, Tipo, Codice, Descrizione",
                               std::to_wstring(ditta) + L", " + std::to_wstring(tipo) + L", '" + codice + L"', '" +
                                   quoted + L"'");
        // A negative tipoFatt means a causal without any CauFatt row.
        if (tipoFatt >= 0)
            Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt",
                   std::to_wstring(id) + L", " + std::to_wstring(tipoFatt));
        return id;
    }

    // Runs the picker on `current`, choosing row `choose` (-1 leaves the preselection), and
    // returns the list's texts and selection as shown.
    int Pick(long& current, int choose, std::vector<wxString>& texts, int& shown)
    {
        // Takes the link in current and writes the dialog's answer back to it. The texts are
        // appended, so the caller passes an empty vector.
        CCollCauDlg dialog;
        dialog.m_session = m_session;
        dialog.m_nIDCausale = current;
        dialog.m_nIDDitta = kDitta;
        // Queued before ShowModal, which blocks; the call runs inside the modal loop, once the
        // list is filled, and its click on OK ends that loop.
        dialog.CallAfter([&] {
            wxListBox* list = dialog.GetList();
            for (unsigned i = 0; i < list->GetCount(); ++i)
                texts.push_back(list->GetString(i));
            shown = list->GetSelection();
            if (choose >= 0)
                list->SetSelection(choose);
            testenv::ClickButton(&dialog, wxID_OK);
        });
        const int result = dialog.ShowModal();
        current = dialog.m_nIDCausale;
        return result;
    }

    long movimento = 0, rettifica = 0;
};

TEST_P(CollCauDlgTest, ListsNessunaThenTheMovementCausalsAndPreselectsTheLink)
{
    struct Case {
        long current;
        int choose;
        int shown;
        long chosen;
    };
    // Rows are sorted by description, so Giroconto is row 1 and Movimento d'ordine row 2, although
    // inserted in the other order. An unknown key such as 9999 falls back to row 0 and is handed
    // back as 0.
    for (const Case& c : {Case{0, -1, 0, 0}, Case{9999, -1, 0, 0}, Case{movimento, -1, 2, movimento},
                          Case{movimento, 0, 2, 0}, Case{0, 1, 0, rettifica}}) {
        long current = c.current;
        std::vector<wxString> texts;
        int shown = -1;
        EXPECT_EQ(Pick(current, c.choose, texts, shown), wxID_OK);
        EXPECT_EQ(texts, (std::vector<wxString>{L"<Nessuna>", L"Giroconto", L"Movimento d'ordine"}));
        EXPECT_EQ(shown, c.shown) << c.current;
        EXPECT_EQ(current, c.chosen) << c.current;
    }
    EXPECT_TRUE(hook.messages().empty());
}

TEST_P(CollCauDlgTest, AQueryThatFailsIsShownAndEndsAsCancelled)
{
    // The picker's query needs this table, so it fails when the dialog opens.
    ASSERT_EQ(m_session.Execute(L"DROP TABLE CauFatt"), S_OK);
    long current = movimento;
    CCollCauDlg dialog;
    dialog.m_session = m_session;
    dialog.m_nIDCausale = current;
    dialog.m_nIDDitta = kDitta;
    // Nothing is queued to press a button: the dialog has to end by itself.
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    // The link held before is untouched, so a caller does not lose it through the failure.
    EXPECT_EQ(dialog.m_nIDCausale, movimento);
    EXPECT_EQ(hook.messages().size(), 1u);
}

SHVW_ENGINES(CollCauDlgTest);

// The choice on arrays of three; `untick` cleared before `button`.
std::vector<int> Choose(std::vector<LONG>* ids, std::size_t texts, std::vector<int> flags, std::vector<int> untick,
                        int button, unsigned& rows, std::vector<bool>& ticks)
{
    // The flags are a copy that the dialog writes to through a pointer, and the copy is returned
    // after it closes. The ids come as a pointer because one case passes null.
    CSceltaCausali dialog;
    for (std::size_t i = 0; i < texts; ++i)
        dialog.m_arrDescrizioni.push_back(wxString::Format("Causale %zu", i));
    dialog.m_pArrIDCausali = ids;
    dialog.m_pArrScelte = &flags;
    dialog.CallAfter([&] {
        wxCheckListBox* list = dialog.GetList();
        // Rows and ticks are recorded before anything is unticked, so they show the opening state.
        rows = list->GetCount();
        for (unsigned i = 0; i < rows; ++i)
            ticks.push_back(list->IsChecked(i));
        for (int i : untick)
            list->Check(static_cast<unsigned>(i), false);
        testenv::ClickButton(&dialog, button);
    });
    dialog.ShowModal();
    return flags;
}

TEST(SceltaCausaliTest, OkFlagsTheTickedByPositionAndAnnullaOrMismatchedArraysChangeNothing)
{
    std::vector<LONG> ids{7, 3, 9};
    struct Case {
        std::vector<LONG>* ids;
        std::size_t texts;
        std::vector<int> untick;
        int button;
        unsigned rows;
        std::vector<int> flags;
    };
    // The 5 tells writing from keeping. With position 1 unticked the result is 1, 5, 1: ticked
    // positions are set to 1 and an unticked one keeps its old value instead of going to 0.
    const std::vector<int> start{0, 5, 0};
    for (const Case& c : {Case{&ids, 3, {1}, wxID_OK, 3, {1, 5, 1}}, Case{&ids, 3, {0, 1, 2}, wxID_OK, 3, start},
                          Case{&ids, 3, {}, wxID_CANCEL, 3, start}, Case{&ids, 2, {}, wxID_OK, 0, start},
                          Case{nullptr, 3, {}, wxID_OK, 0, start}}) {
        // A value no case expects, so an unfilled count would show.
        unsigned rows = 99;
        std::vector<bool> ticks;
        EXPECT_EQ(Choose(c.ids, c.texts, start, c.untick, c.button, rows, ticks), c.flags);
        EXPECT_EQ(rows, c.rows);
        // Every row starts ticked, whatever its flag held. With 2 texts for 3 ids, or no ids at
        // all, there are no rows and OK changes nothing.
        EXPECT_EQ(ticks, std::vector<bool>(c.rows, true));
    }
}

} // namespace
