// "Gestione Pagamenti" run modally under Xvfb on both engines: the instalments proposed and
// checked, the NULL rules of a term without duration, the code proposal with its pattern bound,
// the sort by days keeping the loaded term, the use checks, help and the transaction.
#include "TableDialogFixture.h"

#include "CommitFailure.h"
#include "Gui.h"
#include "OwnServer.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "tables/PagamentiDialog.h"
#include "ui/ListCtrl.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <memory>

namespace {

using tablestest::TableDialogTest;
using D = CPagamentiDialog;

// Company given to each dialog. Rows inserted for company 2 show that the lists and checks leave
// other companies out.
constexpr long kDitta = 1;
// In combo order, so that index i matches months[i] in the refusal cases.
constexpr int kMonthIds[3] = {D::IDC_ESCMESE1, D::IDC_ESCMESE2, D::IDC_ESCMESE3};

// Terms go into the table before the dialog runs. The static helpers look controls up by id, so
// they need a dialog that is already running.
class PagamentiDialogTest : public TableDialogTest {
protected:
    // code, description, Durata, TipoDurata, Rate, TipoRate ("NULL" where not given).
    long Term(const wchar_t* code, const wchar_t* description, const wchar_t* durata = L"NULL",
              const wchar_t* tipoDurata = L"NULL", const wchar_t* rate = L"NULL", const wchar_t* tipoRate = L"NULL",
              long ditta = kDitta)
    {
        // Values are pasted into the SQL text. The numeric ones go unquoted, so that NULL arrives
        // as a real NULL, while code and description stand between quotes and so must hold no
        // apostrophe. The key handed back is what the tests pass to Open.
        return Insert(L"Pagamenti", L"IDPagamento",
                      L"IDDitta, Codice, Descrizione, Durata, TipoDurata, Rate, TipoRate, GiornoPag, AggScad, Riba",
                      std::to_wstring(ditta) + L", '" + code + L"', '" + description + L"', " + durata + L", " +
                          tipoDurata + L", " + rate + L", " + tipoRate + L", 1, 0, 0");
    }

    // Must come before Run, since the dialog takes its session, company and starting term from
    // these members. An id of 0 starts without a given term.
    void Open(D& dialog, long id = 0)
    {
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        dialog.m_nIDPagamento = id;
    }

    // What the user does: typing raises the edit's change, choosing raises the combo's.
    static void Type(D& d, int id, const wxString& text) { static_cast<wxTextCtrl*>(d.FindWindow(id))->SetValue(text); }
    // SetSelection alone raises no event in wxWidgets, so the choice event is built and sent by
    // hand. It starts at the combo and propagates up to the dialog, as a user's choice would.
    static void Choose(D& d, int id, int entry)
    {
        auto* choice = static_cast<wxChoice*>(d.FindWindow(id));
        choice->SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        event.SetInt(entry);
        choice->ProcessWindowEvent(event);
    }
    static int Chosen(D& d, int id) { return static_cast<wxChoice*>(d.FindWindow(id))->GetSelection(); }
    // Focus may settle only after more events have been handled, so the loop is pumped until it
    // arrives, for three seconds at most.
    static bool Focused(D& d, int id)
    {
        return testenv::PumpUntil([&] { return wxWindow::FindFocus() == d.FindWindow(id); }, std::chrono::seconds(3));
    }
    // A new term's fields: code, description, duration and unit, instalments and kind.
    static void Fields(D& d, const wchar_t* code, const wchar_t* durata, int unit, const wchar_t* rate, int kind)
    {
        // The order matters: unit, kind and duration each overwrite the instalments with a
        // proposal, so IDC_RATE is typed last. With 3 months and monthly instalments the proposal
        // is 3, and a 2 typed afterwards stays there for the check to refuse.
        SetEdit(d, D::IDC_CODICE, code);
        SetEdit(d, D::IDC_DESCRIZIONE, wxString(L"Termine ") + code);
        Choose(d, D::IDC_TIPODURATA, unit);
        Choose(d, D::IDC_TIPORATE, kind);
        Type(d, D::IDC_DURATA, durata);
        Type(d, D::IDC_RATE, rate);
    }
};

// The proposal is the duration in days divided by the days of the instalment kind, with the
// remainder dropped.
TEST_P(PagamentiDialogTest, TheInstalmentsFollowDurationUnitAndKind)
{
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Pagamenti");
        // An empty table: the unit, kind and day combos show their first entries.
        EXPECT_EQ(Chosen(d, D::IDC_TIPODURATA), 0);
        EXPECT_EQ(Chosen(d, D::IDC_TIPORATE), 0);
        EXPECT_EQ(Chosen(d, D::IDC_GIORNOPAG), 0);
        // Months count 30 days and years 360. One year by quarters gives 360 / 90 = 4, 90 days by
        // fortnights 90 / 15 = 6, and 10 days by months 10 / 30 = 0. An empty duration counts as
        // 0.
        struct Case {
            const wchar_t* durata;
            int unit, kind;
            const wchar_t* rate;
        } cases[] = {
            {L"3", D::DURATA_MESI, D::RATE_MENSILI, L"3"},       {L"10", D::DURATA_GIORNI, D::RATE_MENSILI, L"0"},
            {L"1", D::DURATA_ANNI, D::RATE_TRIMESTRALI, L"4"},   {L"90", D::DURATA_GIORNI, D::RATE_QUINDICINALI, L"6"},
            {L"2", D::DURATA_ANNI, D::RATE_ANNUALI, L"2"},       {L"", D::DURATA_MESI, D::RATE_MENSILI, L"0"},
            {L"12", D::DURATA_MESI, D::RATE_SEMESTRALI, L"2"},   {L"6", D::DURATA_MESI, D::RATE_BIMESTRALI, L"3"},
        };
        for (const Case& c : cases) {
            // Each of the three changes proposes on its own: the last one decides.
            Type(d, D::IDC_DURATA, c.durata);
            Choose(d, D::IDC_TIPODURATA, c.unit);
            // No case expects 99, so the check below passes only if the change of kind has
            // rewritten the field.
            Type(d, D::IDC_RATE, L"99");
            Choose(d, D::IDC_TIPORATE, c.kind);
            EXPECT_EQ(Edit(d, D::IDC_RATE), c.rate) << c.durata << " " << c.unit << " " << c.kind;
        }
        // The spin button steps the duration, which proposes again.
        Type(d, D::IDC_DURATA, L"5");
        // Sent straight to the control, without a mouse click.
        wxSpinEvent up(wxEVT_SPIN_UP, D::IDC_SPIN_DURATA);
        d.FindWindow(D::IDC_SPIN_DURATA)->ProcessWindowEvent(up);
        EXPECT_EQ(Edit(d, D::IDC_DURATA), L"6");
        // Unit and kind are still those of the last case, months and two-monthly. 5 months give
        // 150 / 60 = 2 and 6 give 180 / 60 = 3, so a 3 proves that the step proposed again.
        EXPECT_EQ(Edit(d, D::IDC_RATE), L"3");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

// Each refusal must add exactly one message, move the focus to the field at fault and leave the
// table as it was, for inserting and saving alike.
TEST_P(PagamentiDialogTest, RefusalsShowTheirMessageAndFocusAndWriteNothing)
{
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        d.Raise();
        // Months are combo entries, where 0 is the empty one. Of two equal months the later combo
        // gets the focus: 8, 0, 8 points at the third. In the last case 3 months by monthly
        // instalments need 3, but 2 are typed.
        struct Case {
            int months[3];
            const wchar_t* durata;
            const wchar_t* rate;
            const wchar_t* message;
            int focus;
        } cases[] = {
            {{1, 1, 0}, L"3", L"3", L"Si è selezionato lo stesso mese!", D::IDC_ESCMESE2},
            {{0, 5, 5}, L"3", L"3", L"Si è selezionato lo stesso mese!", D::IDC_ESCMESE3},
            {{8, 0, 8}, L"3", L"3", L"Si è selezionato lo stesso mese!", D::IDC_ESCMESE3},
            {{0, 0, 0}, L"3", L"2", L"Numero di rate non corrispondente! Dovrebbero essere 3", D::IDC_RATE},
        };
        // Inserting goes first because its pass ends with one stored term, which the refused saves
        // of the second pass must then leave unchanged.
        for (int tool : {CTableDialog::ID_INSERISCI, CTableDialog::ID_SALVA}) {
            for (const Case& c : cases) {
                const std::size_t before = hook.messages().size();
                // Starting from the code field, which no case expects, means the focus has to move
                // for the check to pass.
                d.FindWindow(D::IDC_CODICE)->SetFocus();
                Fields(d, L"X1", c.durata, D::DURATA_MESI, c.rate, D::RATE_MENSILI);
                // Fields leaves the months alone, so all three are set each time, zeros included.
                // Otherwise a month from the previous case would linger.
                for (int i = 0; i < 3; ++i)
                    Choose(d, kMonthIds[i], c.months[i]);
                Tool(d, tool);
                EXPECT_EQ(hook.messages().size(), before + 1);
                EXPECT_EQ(hook.last(), c.message);
                EXPECT_TRUE(Focused(d, c.focus)) << c.message;
            }
            if (tool == CTableDialog::ID_INSERISCI) {
                // 10 days are less than one monthly instalment: refused with 0.
                Fields(d, L"X1", L"10", D::DURATA_GIORNI, L"0", D::RATE_MENSILI);
                Tool(d, tool);
                EXPECT_EQ(hook.last(), L"Numero di rate non corrispondente! Dovrebbero essere 0");
                // The empty entry may repeat; a term that adds up goes in.
                Fields(d, L"X1", L"3", D::DURATA_MESI, L"3", D::RATE_MENSILI);
                for (int id : kMonthIds)
                    Choose(d, id, 0);
                Tool(d, tool);
                // Exactly one row: the five refused inserts before it wrote nothing.
                EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Pagamenti"), 1);
            }
        }
        // The last refused save had 2 instalments in the field, so finding 3 in the row shows that
        // it was not written.
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Pagamenti WHERE Rate = 3 AND Durata = 3"), 1);
        // Saving without a row selected.
        d.GetList()->SelectItem(-1);
        d.FlushRefresh();
        SetEdit(d, D::IDC_CODICE, L"X2");
        SetEdit(d, D::IDC_DESCRIZIONE, L"Secondo");
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(hook.last(), L"Impossibile salvare i dati del pagamento!");
        SetEdit(d, D::IDC_DESCRIZIONE, L"");
        Tool(d, CTableDialog::ID_INSERISCI);
        EXPECT_EQ(hook.last(), L"Il campo non può avere valore nullo!");
        EXPECT_TRUE(Focused(d, D::IDC_DESCRIZIONE));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

// An empty duration and a typed 0 are the same thing to the table: both store NULL for the
// duration and for what depends on it.
TEST_P(PagamentiDialogTest, ATermWithoutDurationStoresNoInstalmentsAndReloadsEmpty)
{
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        for (const wchar_t* durata : {L"", L"0"}) {
            // The first character of an empty string is its terminator, so the empty duration gets
            // the code VUOTO and the typed 0 gets ZERO.
            Fields(d, durata[0] ? L"ZERO" : L"VUOTO", durata, D::DURATA_MESI, L"4", D::RATE_TRIMESTRALI);
            // Chosen only to be dropped: without a duration the excluded month is stored as NULL
            // too.
            Choose(d, D::IDC_ESCMESE1, 8);
            // Combo entries count from 0 and stored days from 1, so entry 4 is written as
            // GiornoPag 5 and comes back as entry 4.
            Choose(d, D::IDC_GIORNOPAG, 4);
            Type(d, D::IDC_FIRSTPAG, L"10");
            static_cast<wxCheckBox*>(d.FindWindow(D::IDC_RIBA))->SetValue(true);
            Tool(d, CTableDialog::ID_INSERISCI);
            // The 4 instalments typed without a duration raise no mismatch message; they are
            // dropped instead.
            EXPECT_TRUE(hook.messages().empty());
        }
        // The count of 2 requires both terms to meet every condition. The unit is kept, as are the
        // payment day, the first payment and the Riba flag.
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Pagamenti WHERE Durata IS NULL AND Rate IS NULL AND TipoRate IS NULL "
                         L"AND EscMese1 IS NULL AND EscMese2 IS NULL AND EscMese3 IS NULL AND GiornoPag = 5 "
                         L"AND FirstPag = 10 AND Riba = 1 AND AggScad = 0 AND TipoDurata = 1"),
                  2);
        EXPECT_EQ(Column(d, 2), (std::vector<wxString>{L"", L""}));
        // Loads the fields again, so the checks below see what the stored NULLs turn into and not
        // what was typed.
        d.RetriveData();
        EXPECT_EQ(Edit(d, D::IDC_DURATA), L"0");
        EXPECT_EQ(Edit(d, D::IDC_RATE), L"0");
        // The term was entered with quarterly instalments, so the monthly kind here is what a NULL
        // TipoRate loads as, not a leftover choice.
        EXPECT_EQ(Chosen(d, D::IDC_TIPORATE), D::RATE_MENSILI);
        EXPECT_EQ(Chosen(d, D::IDC_ESCMESE1), 0);
        EXPECT_EQ(Chosen(d, D::IDC_GIORNOPAG), 4);
        EXPECT_EQ(Edit(d, D::IDC_FIRSTPAG), L"10");
        EXPECT_TRUE(static_cast<wxCheckBox*>(d.FindWindow(D::IDC_RIBA))->GetValue());
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

// Typing the start of a code completes it from the codes already present. The pattern must treat
// the typed text literally, apart from the asterisk, and must stay within the company.
TEST_P(PagamentiDialogTest, TheCodeProposalBindsTheTypedBeginningAndTheCompany)
{
    Term(L"PAG001", L"Uno");
    Term(L"PAG002", L"Due");
    // Would be a third code beginning with P if the company were not part of the query.
    Term(L"PAG009", L"Altra ditta", L"NULL", L"NULL", L"NULL", L"NULL", 2);
    Term(L"A%B", L"Percento");
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        auto* code = static_cast<wxTextCtrl*>(d.FindWindow(D::IDC_CODICE));
        // The from column is where the selected tail begins, equal to the length typed, so that
        // further typing replaces the proposal. For P it is 1 and AG003 is selected. A value of -1
        // means that no proposal is expected, and the selection is then not checked.
        struct Case {
            const wchar_t* typed;
            const wchar_t* shown;
            long from;
        } cases[] = {
            {L"P", L"PAG003", 1},    // two codes of this company begin with P
            {L"*1", L"PAG002", 2},   // '*' is the wildcard: PAG001 alone
            {L"A%", L"A%2", 2},      // a typed '%' is itself
            {L"%", L"%", -1},        // ... so it matches no code here
            {L"_", L"_", -1},        // nor does '_'
            {L"1", L"1", -1},        // a digit from 1 to 9 proposes nothing
            {L"Q", L"Q", -1},        // no code begins so
            {L"P'", L"P'", -1},      // an apostrophe is only a character
            {L"PAG001", L"PAG001", -1}, // no shorter than the highest code
        };
        for (const Case& c : cases) {
            // ChangeValue raises no event, so clearing the field asks for no proposal. SetValue
            // does raise one, and the code under test runs from there.
            code->ChangeValue(wxString());
            code->SetValue(c.typed);
            EXPECT_EQ(code->GetValue(), c.shown) << c.typed;
            if (c.from >= 0) {
                long from = 0, to = 0;
                code->GetSelection(&from, &to);
                EXPECT_EQ(from, c.from) << c.typed;
                EXPECT_EQ(to, static_cast<long>(code->GetValue().length())) << c.typed;
            }
        }
        EXPECT_TRUE(hook.messages().empty());
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    // The asterisk becomes the SQL wildcard, while a typed percent sign, underscore or backslash
    // gets a backslash before it. The closing percent sign makes the pattern match beginnings.
    EXPECT_EQ(D::CodePattern(L"a*%_\\"), L"a%\\%\\_\\\\%");
}

// Durations and instalments sort by the days they stand for, not by their text, and the selection
// follows the term rather than the row number.
TEST_P(PagamentiDialogTest, SortingByDaysKeepsTheLoadedTermSelected)
{
    // The four durations are worth 45, 60, 360 and 1 days. Sorted as text, 2 Mesi would come
    // before 45 Giorni.
    const long days45 = Term(L"G45", L"45 giorni", L"45", L"0", L"3", L"0");
    const long months2 = Term(L"M2", L"Due mesi", L"2", L"1", L"2", L"1");
    const long year1 = Term(L"A1", L"Un anno", L"1", L"2", L"1", L"5");
    const long day1 = Term(L"G1", L"Un giorno", L"1", L"0", L"NULL", L"NULL");
    D dialog;
    Open(dialog, months2);
    Run<D>(dialog, [&](D& d) {
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{L"A1", L"G1", L"G45", L"M2"}));
        // A duration of 1 takes the singular unit, whereas the instalment kinds below keep one
        // form for any count.
        EXPECT_EQ(Column(d, 2), (std::vector<wxString>{L"1 Anno", L"1 Giorno", L"45 Giorni", L"2 Mesi"}));
        EXPECT_EQ(Column(d, 3), (std::vector<wxString>{L"1 Annuali", L"", L"3 Quindicinali", L"2 Mensili"}));
        d.FlushRefresh();
        EXPECT_EQ(Edit(d, D::IDC_CODICE), L"M2");
        // Item data holds the term's key, so the order is checked by identity and not by displayed
        // text.
        auto ids = [&] {
            std::vector<long> out;
            for (int row = 0; row < d.GetList()->GetItemCount(); ++row)
                out.push_back(static_cast<long>(d.GetList()->GetItemData(row)));
            return out;
        };
        ClickTitle(d, 2);
        EXPECT_EQ(ids(), (std::vector<long>{day1, days45, months2, year1}));
        // Term M2 opens on row 3, moves to row 2 in ascending order and to row 1 in descending
        // order. A selection kept by row number would land on another term.
        EXPECT_EQ(d.GetList()->GetItemData(Selected(d)), static_cast<LPARAM>(months2));
        ClickTitle(d, 2);
        EXPECT_EQ(ids(), (std::vector<long>{year1, months2, days45, day1}));
        EXPECT_EQ(d.GetList()->GetItemData(Selected(d)), static_cast<LPARAM>(months2));
        // Instalments by count times the kind's days: 0 (none), 45, 60, 360.
        ClickTitle(d, 3);
        EXPECT_EQ(ids(), (std::vector<long>{day1, days45, months2, year1}));
        // Runs any refresh the sort left pending, to show that it does not load a different term.
        d.FlushRefresh();
        EXPECT_EQ(d.m_nIDPagamento, months2);
        // Saving after the sort writes the term in the fields, on its own row.
        SetEdit(d, D::IDC_DESCRIZIONE, L"Bimestre");
        Tool(d, CTableDialog::ID_SALVA);
        // The list is still in instalment order after the save, so M2 is found on row 2.
        EXPECT_EQ(Column(d, 1)[2], L"Bimestre");
        // The key in the condition catches a save that lands on another term's row.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Pagamenti WHERE Descrizione = 'Bimestre' AND IDPagamento = " +
                          std::to_wstring(months2))
                             .c_str()),
                  1);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    // Reads the days back from the cell text, with the column telling how to take the unit: 2 x
    // 30, 3 x 360, and for the instalments column 4 x 90.
    EXPECT_EQ(D::CellDays(L"2 Mesi", 2), 60);
    EXPECT_EQ(D::CellDays(L"3 Anni", 2), 1080);
    EXPECT_EQ(D::CellDays(L"4 Trimestrali", 3), 360);
}

// Deleting is refused while a row of the same company refers to the term, and the message names
// the first use found.
TEST_P(PagamentiDialogTest, ATermInUseIsNotDeletedAndTheFirstUseNamesIt)
{
    const long term = Term(L"RB30", L"Ricevuta 30");
    const long other = Term(L"RB60", L"Ricevuta 60");
    // Each use, after those before it in the order of the checks; another company's use counts for nothing.
    Insert(L"Fornitori", L"IDFornitore", L"IDDitta, IDPagamento", L"2, " + std::to_wstring(other));
    // Rows pile up through the loop, yet each message names the table filled last. So the list
    // runs from the last check to the first: d.d.t. are looked at before customers, then invoices,
    // then suppliers.
    const struct {
        const wchar_t* table;
        const wchar_t* key;
        const wchar_t* message;
    } uses[] = {
        {L"Fornitori", L"IDFornitore", L"Ricevuta 30 utilizzato nei fornitori, impossibile continuare!"},
        {L"Fatture", L"IDFattura", L"Ricevuta 30 utilizzato nelle fatture, impossibile continuare!"},
        {L"Clienti", L"IDCliente", L"Ricevuta 30 utilizzato nei clienti, impossibile continuare!"},
        {L"Bolle", L"IDBolla", L"Ricevuta 30 utilizzato nei d.d.t., impossibile continuare!"},
    };
    D dialog;
    Open(dialog, term);
    Run<D>(dialog, [&](D& d) {
        for (const auto& use : uses) {
            Insert(use.table, use.key, L"IDDitta, IDPagamento", std::to_wstring(kDitta) + L", " + std::to_wstring(term));
            Select(d, 0);
            Tool(d, CTableDialog::ID_ELIMINA);
            EXPECT_EQ(hook.last(), use.message);
        }
        // The unused one, from another company's supplier: asked, deleted, the row before current.
        Select(d, 1);
        // Set before the tool is pressed, because the question is asked and answered while Tool
        // runs.
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(hook.last(), L"Eliminare definitivamente il pagamento: Ricevuta 60?");
        EXPECT_EQ(Column(d, 0), std::vector<wxString>{L"RB30"});
        // With the last row gone, the one before it becomes current and its fields are loaded.
        EXPECT_EQ(d.m_nIDPagamento, term);
        EXPECT_EQ(Edit(d, D::IDC_CODICE), L"RB30");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Pagamenti"), 1);
}

// Both ways out close the transaction that the dialog opened, but only OK keeps the inserted term.
TEST_P(PagamentiDialogTest, OkCommitsAnnullaTakesBackAndBothHandBackTheLastTerm)
{
    const long first = Term(L"A", L"Primo");
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    for (bool ok : {false, true}) {
        D dialog(frame);
        Open(dialog, first);
        const int result = Run<D>(dialog, [&](D& d) {
            EXPECT_TRUE(d.OwnsTransaction());
            // One month with one monthly instalment adds up, so the insert is accepted in both
            // passes.
            Fields(d, ok ? L"OK" : L"NO", L"1", D::DURATA_MESI, L"1", D::RATE_MENSILI);
            Tool(d, CTableDialog::ID_INSERISCI);
            EXPECT_TRUE(testenv::ClickButton(&d, D::IDC_AIUTO));
            EXPECT_TRUE(testenv::ClickButton(&d, ok ? wxID_OK : wxID_CANCEL));
        });
        EXPECT_EQ(result, ok ? wxID_OK : wxID_CANCEL);
        EXPECT_FALSE(m_session.IsTransactionActive());
        // A key above the first one is that of the term just inserted. It is handed back after
        // Annulla as well, when the row itself has been rolled back.
        EXPECT_GT(dialog.m_nIDPagamento, first);
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Pagamenti WHERE Codice = 'NO'"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Pagamenti WHERE Codice = 'OK'"), 1);
    // One help request for each pass, sent to the parent frame with both parameters zero.
    ASSERT_EQ(frame->GetMessages().size(), 2u);
    for (const auto& message : frame->GetMessages()) {
        EXPECT_EQ(message.message, WM_ONLINEHELP);
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(message.lParam, 0);
    }
    // Top-level windows are released through Destroy and not with delete. Both dialogs, which had
    // the frame as parent, are already gone here.
    frame->Destroy();
}

// A commit forced to fail ends the dialog with Annulla and leaves no transaction behind.
TEST_P(PagamentiDialogTest, AFailedCommitEndsTheDialogWithoutATransactionLeft)
{
    ASSERT_TRUE(tablestest::ArmCommitFailure(m_session));
    const long first = Term(L"A", L"Primo");
    D dialog;
    Open(dialog, first);
    const int result = Run<D>(dialog, [&](D& d) {
        // A draft writes back only what changed: a row saved.
        d.FlushRefresh();
        Tool(d, CTableDialog::ID_SALVA);
        // Comes after the save and before OK, so that the save itself succeeds and the failure is
        // met at the commit.
        ASSERT_TRUE(tablestest::BreakLanding(m_session, L"Pagamenti", d.HasDraft()));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    // OK was pressed, but the caller must see a cancelled dialog since nothing was kept.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(hook.messages().size(), 1u);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Probe"), 0);
    EXPECT_EQ(dialog.m_nIDPagamento, first);
    tablestest::DisarmCommitFailure(m_session);
}

// A TEST_P suite runs only where it is instantiated, so the restart suite below needs a line of
// its own.
SHVW_ENGINES(PagamentiDialogTest);

// On a server of the test's own, restarted while the dialog is open with nothing written: a term
// the fields' checks refuse says only why (no failure, no Riprova), and the term put right goes in
// on the connection opened again, with no message; OK keeps it. Inserted and saved alike.
class PagamentiRestartTest : public PagamentiDialogTest {
protected:
    // Starts a server for the engine under test and creates the database on it. If the server does
    // not run, the result is empty, and each test asserts IsRunning before doing anything else.
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("pagamenti") : std::wstring();
    }
    // The base goes first, while the server its session is connected to still exists.
    void TearDown() override
    {
        PagamentiDialogTest::TearDown();
        server.reset();
    }

    // Stays null until OwnDatabase runs, which is why the tests check the pointer as well.
    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(PagamentiRestartTest, ARefusedTermSaysOnlyWhyAndTheTermPutRightGoesInAfterTheServerRestarts)
{
    ASSERT_TRUE(server && server->IsRunning());
    const long term = Term(L"30GG", L"Trenta giorni", L"1", L"1", L"1", L"1");
    // Inserting adds the term NUOVO, while saving rewrites 30GG in place, so two terms remain at
    // the end.
    for (int tool : {CTableDialog::ID_INSERISCI, CTableDialog::ID_SALVA}) {
        const wchar_t* code = tool == CTableDialog::ID_INSERISCI ? L"NUOVO" : L"30GG";
        D dialog;
        Open(dialog, term);
        const std::size_t before = hook.messages().size();
        const int result = Run<D>(dialog, [&](D& d) {
            // Loads the term while the connection is still up. After the restart only the typed
            // fields and the tool are at work.
            d.FlushRefresh();
            ASSERT_TRUE(server->Restart());
            Fields(d, code, L"3", D::DURATA_MESI, L"2", D::RATE_MENSILI);
            Tool(d, tool);
            // Exactly one message, the refusal: the lost connection must not add one of its own.
            ASSERT_EQ(hook.messages().size(), before + 1) << hook.last();
            EXPECT_EQ(hook.last(), L"Numero di rate non corrispondente! Dovrebbero essere 3");
            Type(d, D::IDC_RATE, L"3");
            Tool(d, tool);
            // The count has not moved, so the corrected term went in silently.
            EXPECT_EQ(hook.messages().size(), before + 1) << hook.last();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Pagamenti WHERE Codice = '" + std::wstring(code) +
                          L"' AND Durata = 3 AND Rate = 3")
                             .c_str()),
                  1)
            << code;
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Pagamenti"), 2);
}


// The use checks before a delete after the restart run again on the connection opened again: a
// term in use is refused with its use named, an unused one is asked and goes at OK.
TEST_P(PagamentiRestartTest, TheUseChecksOfADeleteRunOnTheConnectionOpenedAgain)
{
    ASSERT_TRUE(server && server->IsRunning());
    const long used = Term(L"RB30", L"Ricevuta 30");
    const long free = Term(L"RB60", L"Ricevuta 60");
    Insert(L"Clienti", L"IDCliente", L"IDDitta, IDPagamento", std::to_wstring(kDitta) + L", " + std::to_wstring(used));
    // The refused delete runs first and leaves both terms; the second removes the unused one and
    // leaves 1.
    const struct {
        long term;
        const wchar_t* message;
        long left; // terms left after OK
    } cases[] = {
        {used, L"Ricevuta 30 utilizzato nei clienti, impossibile continuare!", 2},
        {free, L"Eliminare definitivamente il pagamento: Ricevuta 60?", 1},
    };
    for (const auto& c : cases) {
        D dialog;
        Open(dialog, c.term);
        const std::size_t before = hook.messages().size();
        const int result = Run<D>(dialog, [&](D& d) {
            // The row is looked up by key, so the case does not depend on the list's order.
            Select(d, d.GetDataRow(c.term));
            ASSERT_TRUE(server->Restart());
            hook.Answer(wxID_YES);
            Tool(d, CTableDialog::ID_ELIMINA);
            // A single message, either the refusal or the question, with nothing said about the
            // connection.
            ASSERT_EQ(hook.messages().size(), before + 1) << hook.last();
            EXPECT_EQ(hook.last(), c.message);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Pagamenti"), c.left) << c.message;
    }
    // The term left over is the one in use.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Pagamenti WHERE IDPagamento = " + std::to_wstring(used)).c_str()), 1);
}

SHVW_SERVERS(PagamentiRestartTest);

} // namespace
