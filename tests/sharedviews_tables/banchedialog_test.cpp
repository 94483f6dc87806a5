// "Gestione Banche" run modally under Xvfb on both engines: the filters (bound, literal but for
// the asterisk, kept in the profile as typed), find-as-you-type, sorting with the selection
// kept, the five uses that refuse a delete, the row selected after one, and the transaction.
#include "ElsewhereFixture.h"

#include "CommitFailure.h"
#include "Gui.h"
#include "OwnServer.h"
#include "tables/BancheDialog.h"
#include "ui/ListCtrl.h"
#include "utl/Link.h"
#include "win/profile.h"

#include <wx/stattext.h>

#include <algorithm>
#include <memory>

namespace {

// Works on six banks whose texts hold characters that mean something to SQL or to LIKE: an
// apostrophe, a percent sign, an underscore and the word Order. Sorted by name they are Alba,
// Order, Popolare, Cassa, Credito and Intesa, and the row numbers in the tests count on that
// order.
class BancheDialogTest : public tablestest::ElsewhereTest {
protected:
    void SetUp() override
    {
        ElsewhereTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the session.
        if (IsSkipped())
            return;
        alba = Bank(L"'Banca Alba d''Italia', 'Filiale 2', 'Alba', '08530', '22500'");
        sondrio = Bank(L"'Banca Popolare di Sondrio', 'Ag. 3', 'Sondrio', '05696', '11000'");
        creval = Bank(L"'Credito Valtellinese', 'Sede', 'Sondrio', '05216', '11000'");
        trento = Bank(L"'Cassa Rurale di Trento', 'Centro', 'Trento', '08304', '01800'");
        // The percent sign and the underscore are LIKE wildcards, here as plain data; the null CAB
        // covers a bank without one.
        intesa = Bank(L"'Intesa 100%', 'Ag_1', 'Milano', '03069', NULL");
        order = Bank(L"'Banca Order', 'Sede', 'Bergamo', '03111', '11100'");
        // The dialog starts with the filters kept in the profile, so texts left by an earlier test
        // would narrow the list.
        for (int i = 0; i < kBancheColumns; ++i)
            GetAppProfile().WriteProfileString("Settings", wxString::Format("BanHead%d", i), wxString());
    }

    // The values are SQL literals in the order of the column list, quotes included; the result is
    // the new bank's key.
    long Bank(const std::wstring& values)
    {
        return Insert(L"Banche", L"IDBanca", L"Banca, Agenzia, Comune, ABI, CAB", values);
    }

    // Names in key order, so that the lists taken before and after a dialog can be compared whole.
    // A query that fails gives one odd entry instead of an empty list, which could pass for an
    // empty table.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> rows;
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, m_session, L"SELECT IDBanca, Banca FROM Banche ORDER BY IDBanca", {}) != S_OK)
            return {L"query failed"};
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            std::wstring name;
            query.GetValue(2, name);
            rows.push_back(name);
        }
        return rows;
    }

    // The dialog works on the test's own session. With the id 0 no bank is asked for and the first
    // row starts selected.
    void Open(CBancheDialog& dialog, long id = 0)
    {
        dialog.m_session = m_session;
        dialog.m_nIDBanca = id;
    }

    static wxString CountText(CBancheDialog& d)
    {
        return static_cast<wxStaticText*>(d.FindWindow(CBancheDialog::IDC_COUNT))->GetLabel();
    }
    // Writes the texts into the filter bar (empty clears a column) and presses its button.
    static void ApplyFilters(CBancheDialog& d, const std::vector<wxString>& texts)
    {
        CHeaderCtrl* header = d.GetList()->GetHeaderCtrl();
        for (int i = 0; i < kBancheColumns; ++i)
            header->SetFilterText(i, i < static_cast<int>(texts.size()) ? texts[i] : wxString());
        // The event carries the header's id but is handed to the dialog, so its handler runs at
        // once and the list can be checked on return.
        CHeaderEvent button(wxEVT_HDN_FILTERBTNCLICK, header->GetId());
        d.ProcessWindowEvent(button);
    }
    // Gives 0 when no row is selected, so that the row data is not asked for row -1.
    static LONG SelectedBank(CBancheDialog& d) { return Selected(d) < 0 ? 0 : d.GetRowData(Selected(d)); }

    long alba = 0, sondrio = 0, creval = 0, trento = 0, intesa = 0, order = 0;
};

// Follows the filter texts through one dialog and into a second one. Typing only moves the
// selection, the filter button narrows the list, and the texts used last are there again when the
// dialog is reopened.
TEST_P(BancheDialogTest, FiltersMatchLiterallyButTheAsteriskAndComeBackFromTheProfile)
{
    CBancheDialog dialog;
    Open(dialog);
    Run<CBancheDialog>(dialog, [&](CBancheDialog& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Banche");
        EXPECT_EQ(CountText(d), L"6 Banche");
        EXPECT_EQ(Column(d, 0).front(), L"Banca Alba d'Italia");
        EXPECT_EQ(SelectedBank(d), alba);

        // Typing finds the first match and keeps every bank listed.
        CHeaderCtrl* header = d.GetList()->GetHeaderCtrl();
        header->SetFilterText(0, L"Cred");
        CHeaderEvent change(wxEVT_HDN_FILTERCHANGE, header->GetId());
        d.ProcessWindowEvent(change);
        EXPECT_EQ(SelectedBank(d), creval);
        EXPECT_EQ(d.GetRowCount(), 6);
        header->SetFilterText(0, L"Nessuna");
        d.ProcessWindowEvent(change);
        EXPECT_EQ(SelectedBank(d), creval); // nothing found: the selection stays

        // The filters stand in column order: name, agency, town, ABI. A text matches from the
        // start, so "drio" finds nothing while "*drio" finds Sondrio. "Ag_" must not find "Ag. 3",
        // which it would if the underscore stood for any character. In the last case every ABI
        // starts with 0, so the name alone narrows the list.
        struct Case {
            std::vector<wxString> filters;
            std::vector<wxString> banks;
        } const cases[] = {
            {{L"", L"", L"Sondrio"}, {L"Banca Popolare di Sondrio", L"Credito Valtellinese"}},
            {{L"", L"", L"*drio"}, {L"Banca Popolare di Sondrio", L"Credito Valtellinese"}},
            {{L"", L"", L"drio"}, {}},
            {{L"Banca Alba d'"}, {L"Banca Alba d'Italia"}},
            {{L"Intesa 100%"}, {L"Intesa 100%"}},
            {{L"*0%"}, {L"Intesa 100%"}},
            {{L"", L"Ag_"}, {L"Intesa 100%"}},
            {{L"Banca Order"}, {L"Banca Order"}},
            {{L"x'; DROP TABLE Banche; --"}, {}},
            {{L"Banca", L"", L"", L"0*"}, {L"Banca Alba d'Italia", L"Banca Order", L"Banca Popolare di Sondrio"}},
        };
        // The filters replace one another from case to case, since ApplyFilters also clears the
        // columns that a case does not mention.
        for (const Case& c : cases) {
            ApplyFilters(d, c.filters);
            EXPECT_EQ(Column(d, 0), c.banks) << c.filters[0] << "|" << (c.filters.size() > 2 ? c.filters[2] : "");
            EXPECT_EQ(CountText(d), wxString::Format("%zu Banche", c.banks.size()));
        }
        EXPECT_TRUE(hook.messages().empty()) << hook.last();

        // This filter leaves one row, so row 0 is Alba. It is also the text that the profile must
        // hold after OK.
        ApplyFilters(d, {L"Banca Alba d'"});
        Select(d, 0);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(dialog.m_nIDBanca, alba);
    EXPECT_EQ(GetAppProfile().GetProfileString("Settings", "BanHead0"), L"Banca Alba d'");
    // The filter text with DROP TABLE was matched as a name, so the table and its six rows are
    // still there.
    EXPECT_EQ(Rows().size(), 6u);

    // Reopened: the texts come back; one that looks like SQL is matched as text.
    GetAppProfile().WriteProfileString("Settings", "BanHead2", L"' OR 1=1 --");
    // The two texts must both match. The name alone would list Alba, and no town equals the second
    // text, so the list is empty.
    CBancheDialog again;
    Open(again, alba);
    Run<CBancheDialog>(again, [&](CBancheDialog& d) {
        EXPECT_EQ(d.GetList()->GetHeaderCtrl()->GetFilterText(0), L"Banca Alba d'");
        EXPECT_EQ(d.GetRowCount(), 0);
        EXPECT_EQ(CountText(d), L"0 Banche");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    // Annulla sets the result to 0, although the dialog was opened on Alba.
    EXPECT_EQ(again.m_nIDBanca, 0);
}

// A bank is followed by its key while sorting moves it to other rows. After a delete it is the row
// position that counts.
TEST_P(BancheDialogTest, TitleClicksKeepTheBankAndADeleteSelectsTheRowTheListNames)
{
    CBancheDialog dialog;
    Open(dialog, creval);
    Run<CBancheDialog>(dialog, [&](CBancheDialog& d) {
        EXPECT_EQ(SelectedBank(d), creval);
        // A new column starts ascending and takes the sort away from the old one; further clicks
        // on it turn the direction each time.
        ClickTitle(d, 1);
        EXPECT_TRUE(d.GetHeader().IsNothing(0));
        EXPECT_TRUE(d.GetHeader().IsAscending(1));
        EXPECT_EQ(SelectedBank(d), creval);
        ClickTitle(d, 1);
        EXPECT_TRUE(d.GetHeader().IsDescending(1));
        EXPECT_EQ(SelectedBank(d), creval);
        ClickTitle(d, 1);
        EXPECT_TRUE(d.GetHeader().IsAscending(1));
        EXPECT_EQ(SelectedBank(d), creval);

        // Sorted by name: deleting the last row selects the new last one, another row the next.
        ClickTitle(d, 0);
        EXPECT_EQ(Column(d, 0).back(), L"Intesa 100%");
        // The last of six rows is row 5. Once Intesa is gone the last is row 4, Credito
        // Valtellinese, and the edit fields must follow the selection.
        Select(d, d.GetRowCount() - 1);
        // The answer has to be in place before the tool runs, because the question comes up inside
        // that call.
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(hook.last(), L"Eliminare definitivamente la banca: Intesa 100%? Attenzione le banche sono "
                               L"utilizzate da tutte le ditte! Continuare?");
        EXPECT_EQ(CountText(d), L"5 Banche");
        EXPECT_EQ(Selected(d), 4);
        EXPECT_EQ(SelectedBank(d), creval);
        EXPECT_EQ(Edit(d, CBancheDialog::IDC_BANCA), L"Credito Valtellinese");
        // Row 1 is Banca Order. When it goes, Banca Popolare di Sondrio moves up into row 1 and is
        // selected there.
        Select(d, 1);
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(Selected(d), 1);
        EXPECT_EQ(Edit(d, CBancheDialog::IDC_BANCA), L"Banca Popolare di Sondrio");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    // Both deletes were undone by Annulla, so all six banks are back.
    EXPECT_EQ(Rows().size(), 6u);
}

// First each table that can refer to a bank refuses the delete by itself, then a use that appears
// between the delete and OK does so.
TEST_P(BancheDialogTest, ABankInUseIsNotDeleted)
{
    struct Use {
        const wchar_t* table;
        const wchar_t* key;
        const wchar_t* column;
        const wchar_t* message;
    } const uses[] = {
        {L"Clienti", L"IDCliente", L"IDBanca", L"Banca Alba d'Italia utilizzata nei clienti, impossibile continuare!"},
        {L"Fornitori", L"IDFornitore", L"IDBanca", L"Banca Alba d'Italia utilizzata nei fornitori, impossibile continuare!"},
        {L"Ditte", L"IDDitta", L"IDBanca", L"Banca Alba d'Italia utilizzata nelle ditte, impossibile continuare!"},
        {L"Bolle", L"IDBolla", L"IDBancaApp", L"Banca Alba d'Italia utilizzata nei d.d.t., impossibile continuare!"},
        {L"Fatture", L"IDFattura", L"IDBancaApp",
         L"Banca Alba d'Italia utilizzata nelle fatture, impossibile continuare!"},
    };
    // One referring row exists at a time. It is removed at the end of the pass, so that the next
    // message can only come from the next table.
    for (const Use& use : uses) {
        const long row = Insert(use.table, use.key, use.column, std::to_wstring(alba));
        CBancheDialog dialog;
        Open(dialog, alba);
        Run<CBancheDialog>(dialog, [&](CBancheDialog& d) {
            Tool(d, CTableDialog::ID_ELIMINA);
            EXPECT_EQ(hook.last(), use.message);
            EXPECT_EQ(CountText(d), L"6 Banche");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
        ASSERT_EQ(m_session.Execute((std::wstring(L"DELETE FROM ") + use.table + L" WHERE " + use.key + L" = " +
                                     std::to_wstring(row))
                                        .c_str()),
                  S_OK);
    }
    // Free when deleted, used by another workstation before OK: on a file the delete waits in the
    // dialog's draft, and OK checks it again, refuses, and lists the bank again at once, the bank
    // being chosen still selected; the next OK chooses it.
    CBancheDialog dialog;
    Open(dialog, sondrio);
    bool drafted = false;
    const int result = Run<CBancheDialog>(dialog, [&](CBancheDialog& d) {
        // GetDataRow turns a key into its present row, the reverse of GetRowData.
        Select(d, d.GetDataRow(alba));
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(CountText(d), L"5 Banche");
        // Whether the dialog works on a draft decides how the rest of the script goes and which
        // result is expected at the end.
        drafted = d.HasDraft();
        if (!drafted) {
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
            return; // the server holds the deleted bank until the dialog ends
        }
        // The draft has not reached the file yet, so the other process can write, and its row is
        // committed before OK is pressed.
        ASSERT_EQ(Elsewhere(L"INSERT INTO Fornitori (IDDitta, Codice, IDBanca) VALUES (1, 'ALTRO', " +
                            std::to_wstring(alba) + L")"),
                  S_OK);
        // Selects a bank other than the deleted one, to show that the refusal keeps the choice.
        Select(d, d.GetDataRow(sondrio));
        d.FlushRefresh();
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        // The refused OK must leave the dialog open. A failed ASSERT here leaves only the script,
        // and Run then ends the dialog, so the test does not hang.
        ASSERT_TRUE(d.IsModal());
        EXPECT_EQ(hook.last(), L"Banca Alba d'Italia utilizzata nei fornitori, impossibile continuare!\n\nLe altre "
                               L"modifiche non sono ancora state salvate: premere OK per salvarle.");
        EXPECT_EQ(CountText(d), L"6 Banche");
        EXPECT_GE(d.GetDataRow(alba), 0);
        EXPECT_EQ(SelectedBank(d), sondrio);
        EXPECT_EQ(Edit(d, CBancheDialog::IDC_BANCA), L"Banca Popolare di Sondrio");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    // With a draft the second OK succeeds, otherwise the script pressed Annulla. Either way the
    // six banks must be there.
    EXPECT_EQ(result, drafted ? wxID_OK : wxID_CANCEL);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Banche"), 6);
}

// The first dialog shows that Annulla drops every insert, the second that OK stores the typed
// values and returns the new bank's key.
TEST_P(BancheDialogTest, AnnullaTakesTheInsertsBackAndOkCommitsTheChosenBank)
{
    const auto before = Rows();
    CBancheDialog cancelled;
    Open(cancelled, alba);
    int result = Run<CBancheDialog>(cancelled, [&](CBancheDialog& d) {
        // The session had no transaction when the dialog opened, so the dialog started one and has
        // to end it.
        EXPECT_TRUE(d.OwnsTransaction());
        // Each insert takes its name from the edit field and adds a bank: six and three make nine,
        // and the last one stays in the fields.
        for (const wchar_t* name : {L"Uno", L"Due", L"Tre"}) {
            SetEdit(d, CBancheDialog::IDC_BANCA, name);
            Tool(d, CTableDialog::ID_INSERISCI);
        }
        EXPECT_EQ(CountText(d), L"9 Banche");
        EXPECT_EQ(Edit(d, CBancheDialog::IDC_BANCA), L"Tre");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(cancelled.m_nIDBanca, 0);
    EXPECT_EQ(Rows(), before);
    EXPECT_FALSE(m_session.IsTransactionActive());

    CBancheDialog dialog;
    Open(dialog);
    result = Run<CBancheDialog>(dialog, [&](CBancheDialog& d) {
        // Row -1 leaves nothing selected, so OK has no bank to return; it shows a message and the
        // dialog stays open.
        Select(d, -1);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(hook.last(), L"Selezionare una banca!");
        SetEdit(d, CBancheDialog::IDC_BANCA, L"Banca Nuova");
        SetEdit(d, CBancheDialog::IDC_ABI, L"01234");
        Tool(d, CTableDialog::ID_INSERISCI);
        d.FlushRefresh();
        // The CAB is typed after the insert and no save tool is pressed. The query below finds it,
        // so OK itself stores pending edits.
        SetEdit(d, CBancheDialog::IDC_CAB, L"56789");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(m_session.IsTransactionActive());
    // The Cin was never typed and must be stored as null, not as an empty text.
    EXPECT_EQ(dialog.m_nIDBanca,
              Scalar(L"SELECT IDBanca FROM Banche WHERE Banca = 'Banca Nuova' AND ABI = '01234' AND CAB = '56789' "
                     L"AND Cin IS NULL"));
}

// The transaction is started before the dialog opens, so the dialog must neither commit nor roll
// it back. Even after Annulla the inserted row is visible inside it, and the test ends it with its
// own Abort.
TEST_P(BancheDialogTest, ACallersTransactionIsLeftRunning)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    CBancheDialog dialog;
    Open(dialog, alba);
    Run<CBancheDialog>(dialog, [&](CBancheDialog& d) {
        EXPECT_FALSE(d.OwnsTransaction());
        SetEdit(d, CBancheDialog::IDC_BANCA, L"Dentro");
        Tool(d, CTableDialog::ID_INSERISCI);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Banche WHERE Banca = 'Dentro'"), 1);
    ASSERT_EQ(m_session.Abort(), S_OK);
}

// A commit that fails (a deferred check) closes with Annulla and leaves no transaction behind.
TEST_P(BancheDialogTest, AFailedCommitLeavesNoTransaction)
{
    // The failure is prepared before the dialog opens and set off while it is open, so that it is
    // the commit at OK that meets it.
    ASSERT_TRUE(tablestest::ArmCommitFailure(m_session));
    CBancheDialog dialog;
    Open(dialog, alba);
    const int result = Run<CBancheDialog>(dialog, [&](CBancheDialog& d) {
        // A draft writes back only what changed: a row saved.
        d.FlushRefresh();
        Tool(d, CTableDialog::ID_SALVA);
        ASSERT_TRUE(tablestest::BreakLanding(m_session, L"Banche", d.HasDraft()));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.m_nIDBanca, 0);
    // The user is told once. The dialog then returns the result of Annulla with no bank chosen,
    // and the empty Probe table shows that nothing of the failed transaction stayed.
    EXPECT_EQ(hook.messages().size(), 1u);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Probe"), 0);
    tablestest::DisarmCommitFailure(m_session);
}

TEST_P(BancheDialogTest, WidthsKeepTheirMinimumAndHelpShowsVideoOne)
{
    std::vector<wxString> opened;
    // Stands in for the browser: the address is recorded, and true reports it as opened.
    SetAddressLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    CBancheDialog dialog;
    Open(dialog);
    Run<CBancheDialog>(dialog, [&](CBancheDialog& d) {
        // A width of 5 is below the minimum and is kept as 20, while 77 is kept as it is.
        d.GetList()->SetColumnWidth(3, 5);
        d.GetList()->SetColumnWidth(4, 77);
        EXPECT_TRUE(testenv::ClickButton(&d, CBancheDialog::IDC_AIUTO));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    // The launcher refers to a local vector, so it has to be taken out before the test returns.
    SetAddressLauncher({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].EndsWith(L"/video/viewmovie.php?idmovie=1")) << opened[0];
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColBan3", 0), 20);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColBan4", 0), 77);
}

// Rows read by position, window after window and back, agree with the keys in the list's
// order, ties in the sorted column included; a bank is found at its row.
// The names sort as the user sees them on both engines, case ignored; on the server by the name
// lowered once, the list's own order read from an index rather than sorted.
TEST_P(BancheDialogTest, TheNameOrderIgnoresCaseAndOnTheServerIsReadFromAnIndex)
{
    // Only the names below may be listed. A plain comparison of character codes would put "ALFA
    // due", "BRAVO uno" and "Charlie" before "alfa"; the expected order mixes the cases.
    ASSERT_EQ(m_session.Execute(L"DELETE FROM Banche"), S_OK);
    for (const wchar_t* name : {L"bravo", L"ALFA due", L"Charlie", L"alfa", L"BRAVO uno", L"delta"})
        Bank(std::wstring(L"'") + name + L"', 'Sede', 'Como', NULL, NULL");
    const wxString none[kBancheColumns];
    for (bool ascending : {true, false}) {
        CBancheList list;
        ASSERT_EQ(list.Open(m_session, BancheWhere(none), 0, ascending), S_OK);
        std::vector<std::wstring> names;
        for (long row = 0; row < list.GetCount(); ++row) {
            ASSERT_TRUE(list.MoveTo(row));
            names.emplace_back(list.Record().m_Banca);
        }
        std::vector<std::wstring> expected{L"alfa", L"ALFA due", L"bravo", L"BRAVO uno", L"Charlie", L"delta"};
        if (!ascending)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << (ascending ? "up" : "down");
    }
    if (GetParam() != db::Engine::PostgreSQL)
        return;
    // On a handful of rows the planner would rather scan and sort. Thousands of rows with fresh
    // statistics make the index worth using.
    for (int i = 0; i < 3000; ++i)
        Bank(L"'Banca " + std::to_wstring(i) + L"', 'Sede', 'Como', NULL, NULL");
    // PostgreSQL refuses VACUUM inside a transaction block, so none may be open on the session
    // here.
    ASSERT_EQ(m_session.Execute(L"VACUUM ANALYZE Banche"), S_OK);
    // The key after the name settles ties, and the limit asks for the first hundred rows, as when
    // a list is read piece by piece.
    const std::string plan = Plan((BancheListSql(BancheWhere(none), 0, true, db::Engine::PostgreSQL) +
                                   L", IDBanca LIMIT 100 OFFSET 0")
                                      .ToStdWstring(),
                                  {});
    EXPECT_NE(plan.find("banche_banca_testo"), std::string::npos) << plan;
    // The index could be used and its rows still be sorted, so the plan must also be free of any
    // Sort step.
    EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;
}

TEST_P(BancheDialogTest, TheListReadByWindowsKeepsOneOrder)
{
    // All 250 names are equal and the agencies run from "Ag 0" to "Ag 6", so about 36 banks tie on
    // each value. Without a further sort key, their order could differ from one query to the next.
    for (int i = 0; i < 250; ++i)
        Bank(L"'Banca Doppia', 'Ag " + std::to_wstring(i % 7) + L"', 'Como', NULL, NULL");
    const wxString filters[kBancheColumns] = {L"Banca D*"};
    CBancheList list;
    ASSERT_EQ(list.Open(m_session, BancheWhere(filters), 1, false), S_OK);
    ASSERT_EQ(list.GetCount(), 250);
    std::vector<LONG> keys;
    // Jumps back and forth before the pass from the first row to the last, so that what was read
    // earlier cannot disturb the order.
    for (long row : {0L, 120L, 249L, 60L, 199L, 130L})
        ASSERT_TRUE(list.MoveTo(row));
    for (long row = 0; row < list.GetCount(); ++row) {
        ASSERT_TRUE(list.MoveTo(row)) << row;
        keys.push_back(list.Record().m_IDBanca);
    }
    // The last row is 249; a move past it is refused.
    EXPECT_FALSE(list.MoveTo(250));
    std::vector<LONG> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    // A bank seen twice would mean that another was missed, because the number of rows is fixed.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()); // every bank once
    for (long row : {0L, 99L, 100L, 249L}) {
        EXPECT_EQ(list.Find(keys[row]), row);
        ASSERT_TRUE(list.MoveTo(row));
        EXPECT_EQ(list.Record().m_IDBanca, keys[row]);
    }
    // Alba is in the table, but the filter leaves it out of this list.
    EXPECT_EQ(list.Find(alba), -1);
    // Branches descending: "Ag 6" first.
    ASSERT_TRUE(list.MoveTo(0));
    EXPECT_STREQ(list.Record().m_Agenzia, L"Ag 6");
}

SHVW_ENGINES(BancheDialogTest);

// Needs no database: the texts and the statements are compared as strings. What the user types
// ends up in the bound values, and the SQL holds only column names and question marks.
TEST(BancheList, FilterTextsBecomeEscapedPrefixPatterns)
{
    // The asterisk becomes a percent sign and another is added at the end, while typed wildcards
    // and backslashes get a backslash in front. An apostrophe stays as it is, because the pattern
    // is bound.
    struct Case {
        const wchar_t* typed;
        const wchar_t* pattern;
    } const cases[] = {
        {L"Banca", L"Banca%"}, {L"*drio", L"%drio%"},  {L"100%", L"100\\%%"},
        {L"Ag_1", L"Ag\\_1%"}, {L"a\\b", L"a\\\\b%"}, {L"d'Alba", L"d'Alba%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BancheFilterPattern(c.typed), c.pattern) << c.typed;
    // A long text is cut to kBancheMaxFilter characters before the closing percent sign is added.
    EXPECT_EQ(BancheFilterPattern(wxString(200, 'x')), std::wstring(kBancheMaxFilter, L'x') + L'%');

    // The empty agency adds no condition, so two values remain, in the order of their question
    // marks.
    const wxString filters[kBancheColumns] = {L"ORDER BY", L"", L"Sondrio"};
    const BancheCondition condition = BancheWhere(filters);
    EXPECT_EQ(condition.where, L" WHERE Banca LIKE ? ESCAPE '\\' AND Comune LIKE ? ESCAPE '\\'");
    ASSERT_EQ(condition.values.size(), 2u);
    EXPECT_EQ(BancheCountSql(condition), L"SELECT COUNT(IDBanca) FROM Banche" + condition.where);
    // Sort column 3 is the ABI, and false asks for descending order.
    EXPECT_EQ(BancheListSql(condition, 3, false),
              L"SELECT IDBanca, Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin FROM Banche" + condition.where +
                  L" ORDER BY ABI DESC");
}

// On a server of the test's own, restarted while the dialog is open with nothing written: the
// bank typed goes in on the connection opened again, with no message, and OK keeps it.
class BancheRestartTest : public BancheDialogTest {
protected:
    // Gives an empty name when the server did not start; the test itself then checks that it is
    // running.
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("banche") : std::wstring();
    }
    void TearDown() override
    {
        // The base class finishes with its session first, while the server it is connected to
        // still exists.
        BancheDialogTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(BancheRestartTest, ABankTypedAfterTheServerRestartsGoesInAndOkKeepsIt)
{
    ASSERT_TRUE(server && server->IsRunning());
    CBancheDialog dialog;
    Open(dialog, alba);
    const int result = Run<CBancheDialog>(dialog, [&](CBancheDialog& d) {
        // The restart cuts the connection that the open dialog is using, so the insert below is
        // the first statement to notice.
        ASSERT_TRUE(server->Restart());
        SetEdit(d, CBancheDialog::IDC_BANCA, L"Banca Nuova");
        Tool(d, CTableDialog::ID_INSERISCI);
        EXPECT_TRUE(hook.messages().empty()) << hook.last();
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK) << hook.last();
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Banche WHERE Banca = 'Banca Nuova'"), 1);
    // The key returned must be that of the row stored after the reconnection.
    EXPECT_EQ(dialog.m_nIDBanca, Scalar(L"SELECT IDBanca FROM Banche WHERE Banca = 'Banca Nuova'"));
}

SHVW_SERVERS(BancheRestartTest);

} // namespace
