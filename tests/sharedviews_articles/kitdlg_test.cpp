// "Gestione Kit" run modally under Xvfb on both engines: the preset of an empty kit, rows
// written at once and kept after "Annulla", the read-only kit, the unit conversion, the code
// look-up with its typed wild cards, the search and the article card asked of the frame.
#include "TableDialogFixture.h"

#include "ComboBoxExExt.h"
#include "Gui.h"
#include "OwnServer.h"
#include "SaveRetry.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "articles/FindArtDlg.h"
#include "articles/KitDlg.h"
#include "framework/BoundQuery.h"
#include "ui/ListCtrl.h"
#include "win/profile.h"

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using tablestest::TableDialogTest;
using D = CKitDlg;

// Opens the kit dialog on a small stock of articles and checks it from two sides: what its
// controls show and what ArtInKit holds. SetUp inserts units, articles and one variant and keeps
// their keys; a test adds rows with Component, calls Open to give the dialog its session, company
// and kit, and then drives it in the callback handed to Run. Rows reads the table afresh with its
// own query, so it sees what was written and not what the list displays. Open must come before
// Run, since the dialog loads the kit while it opens.
class KitDlgTest : public TableDialogTest {
protected:
    void SetUp() override
    {
        TableDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pz = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla", L"1, 'PZ'");
        kg = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla", L"1, 'KG'");
        // The kit sorts first by description: it is still no component of its own.
        kit = Article(L"KIT1", L"Accessori kit", 5, pz, 0, L"1");
        // Weight 0 is the case where converting between PZ and KG is impossible; Bruciatore's 0.5
        // is the one where it works.
        anello = Article(L"AN01", L"Anello", 0, pz, kg, L"0");
        bruciatore = Article(L"BR01", L"Bruciatore", 0, pz, kg, L"0.5");
        // The underscore in the code is there to be searched for: typed as "AN_" it must find AN_X
        // and pass over AN01.
        tappo = Article(L"AN_X", L"Tappo", 0, kg, 0, L"1");
        // Has the same type as the kit yet is offered as a component, so it is the kit's own key
        // that is kept out.
        valvola = Article(L"VA01", L"Valvola", 5, kg, 0, L"1");
        rossa = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione",
                       std::to_wstring(valvola) + L", 'VA01-R', 'Rossa'");
        Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione", L"2, 'AN02', 'Altra ditta'");
        hook.onDialog = [](wxDialog* dialog) { return dynamic_cast<D*>(dialog) ? wxID_NONE : wxID_CANCEL; };
    }

    long Article(const wchar_t* codice, const wchar_t* descrizione, int tipo, long base, long second,
                 const wchar_t* peso)
    {
        // The texts go between quotes as they are, so they must hold no apostrophe. A second unit
        // of 0 becomes NULL, which leaves the article with its base unit alone.
        return Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione, Tipo, IDUMBase, IDUMSecondo, PesoSpec",
                      std::wstring(L"1, '") + codice + L"', '" + descrizione + L"', " + std::to_wstring(tipo) + L", " +
                          std::to_wstring(base) + L", " + (second ? std::to_wstring(second) : L"NULL") + L", " + peso);
    }

    long Component(long article, long variant, const wchar_t* qt, long um)
    {
        // Writes past the dialog, for rows that must exist before it opens. The quantity is SQL
        // text, so its decimals take a point, not the comma the dialog uses.
        return Insert(L"ArtInKit", L"IDArtInKit", L"IDArticolo, IDKit, IDVariante, Qt, IDUM",
                      std::to_wstring(article) + L", " + std::to_wstring(kit) + L", " + std::to_wstring(variant) +
                          L", " + qt + L", " + std::to_wstring(um));
    }

    void Open(D& dialog)
    {
        dialog.m_session = m_session;
        dialog.m_nIDDitta = 1;
        dialog.m_nIDKit = kit;
    }

    // The kit's rows as "article/variant/quantity/unit", in key order.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> rows;
        shvw::CBoundQuery query;
        // A failed query returns a text no Row can equal, so it cannot pass for an empty kit.
        if (shvw::OpenBound(query, m_session,
                            L"SELECT IDArticolo, IDVariante, Qt, IDUM FROM ArtInKit WHERE IDKit = ? ORDER BY IDArtInKit",
                            {LONG(kit)}) != S_OK)
            return {L"query failed"};
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG art = 0, var = 0, um = 0;
            double qt = 0;
            query.GetValue(1, art);
            query.GetValue(2, var);
            query.GetValue(3, qt);
            query.GetValue(4, um);
            // Hundredths as a whole number spare the comparison from the printing of doubles: 2.5
            // becomes 250.
            rows.push_back(Row(art, var, std::lround(qt * 100), um));
        }
        return rows;
    }
    // A row as Rows() gives it, the quantity in hundredths.
    static std::wstring Row(long art, long var, long hundredths, long um)
    {
        return std::to_wstring(art) + L"/" + std::to_wstring(var) + L"/" + std::to_wstring(hundredths) + L"/" +
               std::to_wstring(um);
    }

    static wxTextCtrl* Text(D& d, int id) { return static_cast<wxTextCtrl*>(d.FindWindow(id)); }
    static wxString Unit(D& d) { return d.GetUnita()->GetStringSelection(); }
    static wxString Shown(D& d)
    {
        // The selection is negative when nothing is chosen, and no entry may be read then.
        const int entry = d.GetArticoli()->GetSelection();
        return entry < 0 ? wxString() : d.GetArticoli()->GetString(entry);
    }
    static void ChooseUnit(D& d, int entry)
    {
        // SetSelection sends no event, so the choice event is built and handed over by hand; the
        // dialog has handled it when this returns.
        d.GetUnita()->SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, D::IDC_COMBO_UM);
        event.SetInt(entry);
        event.SetEventObject(d.GetUnita());
        d.GetUnita()->ProcessWindowEvent(event);
    }
    static bool Enabled(D& d, int id)
    {
        // The two tool bars split by command number: ids from ID_VIEWART up are looked for on the
        // article bar, lower ones on the other bar. A new command must respect that order to be
        // found here.
        return id >= D::ID_VIEWART ? d.GetArtToolBar()->GetToolEnabled(id) : d.GetToolBar()->GetToolEnabled(id);
    }
    static std::vector<wxString> ListRow(D& d, int row)
    {
        return {d.GetList()->GetItemText(row, 0), d.GetList()->GetItemText(row, 1), d.GetList()->GetItemText(row, 2)};
    }

    long pz = 0, kg = 0, kit = 0, anello = 0, bruciatore = 0, tappo = 0, valvola = 0, rossa = 0;
};

TEST_P(KitDlgTest, AnEmptyKitPresetsItsFirstArticleAndRowsAreWrittenAtOnceAndSurviveAnnulla)
{
    D dialog;
    Open(dialog);
    const int result = Run<D>(dialog, [&](D& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Kit");
        // By description "Accessori kit" would come first, but it is the kit itself, so the preset
        // falls on the next one.
        EXPECT_EQ(Shown(d), L"Anello");
        EXPECT_EQ(Text(d, D::IDC_EDIT_ARTICOLO)->GetValue(), L"AN01");
        EXPECT_EQ(Unit(d), L"PZ");
        EXPECT_EQ(d.GetUnita()->GetCount(), 2u);
        EXPECT_EQ(Text(d, D::IDC_EDIT_QUANTITA)->GetValue(), L"");
        EXPECT_FALSE(Enabled(d, D::ID_ADDART));
        EXPECT_TRUE(Enabled(d, D::ID_VIEWART));

        // Only a quantity above 0 enables the insert; without one the command does nothing.
        for (const wchar_t* typed : {L"0", L"", L"abc", L"-1"}) {
            Text(d, D::IDC_EDIT_QUANTITA)->SetValue(typed);
            EXPECT_FALSE(Enabled(d, D::ID_ADDART)) << typed;
            // The command is sent although the button is disabled; no row may come of it, which
            // the check after the loop confirms.
            Tool(d, D::ID_ADDART);
        }
        EXPECT_TRUE(Rows().empty());
        Text(d, D::IDC_EDIT_QUANTITA)->SetValue(L"2,5");
        EXPECT_TRUE(Enabled(d, D::ID_ADDART));

        // The same component twice: two rows, the last one selected.
        Tool(d, D::ID_ADDART);
        Tool(d, D::ID_ADDART);
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{Row(anello, 0, 250, pz), Row(anello, 0, 250, pz)}));
        EXPECT_EQ(d.GetList()->GetItemCount(), 2);
        EXPECT_EQ(ListRow(d, 1), (std::vector<wxString>{L"Anello", L"PZ", L"2,5"}));
        EXPECT_EQ(Selected(d), 1);
        EXPECT_TRUE(hook.messages().empty());

        // Removing takes the selected row from the table at once.
        Select(d, 0);
        EXPECT_TRUE(Enabled(d, D::ID_DELART));
        Tool(d, D::ID_DELART);
        EXPECT_EQ(d.GetList()->GetItemCount(), 1);
        EXPECT_EQ(Rows().size(), 1u);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Row 0 was removed and its twin stayed; cancel took back neither the insert nor the removal.
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{Row(anello, 0, 250, pz)}));
}

TEST_P(KitDlgTest, AKitWithRowsShowsRowZeroAndKeepsTheColumnWidthsAsTheyAre)
{
    GetAppProfile().WriteProfileInt("Lists", "ColKit1", 60);
    Component(bruciatore, 0, L"3", kg);
    Component(valvola, rossa, L"1", kg);
    // A row without its article is not listed.
    Component(0, 0, L"1", pz);
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        EXPECT_EQ(d.GetList()->GetColumnWidth(0), 250);
        EXPECT_EQ(d.GetList()->GetColumnWidth(1), 60);
        ASSERT_EQ(d.GetList()->GetItemCount(), 2);
        EXPECT_EQ(ListRow(d, 0), (std::vector<wxString>{L"Bruciatore", L"KG", L"3"}));
        EXPECT_EQ(ListRow(d, 1), (std::vector<wxString>{L"Valvola --> Rossa", L"KG", L"1"}));
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = 1;
        d.GetList()->GetItem(item);
        EXPECT_EQ(item.iImage, 7); // a variant of a kit

        // Row 0 is filled in and selected on opening while the remove button stays disabled; the
        // button follows a later selection, as the step to row 1 shows.
        EXPECT_EQ(Selected(d), 0);
        EXPECT_EQ(Text(d, D::IDC_EDIT_ARTICOLO)->GetValue(), L"BR01");
        EXPECT_EQ(Unit(d), L"KG");
        EXPECT_EQ(Text(d, D::IDC_EDIT_QUANTITA)->GetValue(), L"3");
        EXPECT_FALSE(Enabled(d, D::ID_DELART));

        Select(d, 1);
        EXPECT_EQ(Shown(d), L"Valvola --> Rossa");
        EXPECT_EQ(Text(d, D::IDC_EDIT_ARTICOLO)->GetValue(), L"VA01-R");
        EXPECT_EQ(d.m_nIDVariante, rossa);
        EXPECT_TRUE(Enabled(d, D::ID_DELART));
        // Set as if dragged by the user; the profile must hold it once the dialog has closed.
        d.GetList()->SetColumnWidth(2, 12);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColKit2", 0), 12);
}

TEST_P(KitDlgTest, CtrlCancRemovesRowZeroAtOnceThoughTheButtonIsStillDisabled)
{
    Component(bruciatore, 0, L"3", kg);
    Component(anello, 0, L"1", pz);
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        EXPECT_FALSE(Enabled(d, D::ID_DELART));
        // The key acts on the row selected at opening and does not depend on the button. The
        // condition is waited for because the key arrives through the event loop.
        EXPECT_TRUE(CtrlKey(d, WXK_DELETE, [&] { return d.GetList()->GetItemCount() == 1; }));
        EXPECT_EQ(ListRow(d, 0)[0], L"Anello");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{Row(anello, 0, 100, pz)}));
}

TEST_P(KitDlgTest, AKitInUseIsReadOnlyWhileSearchAndViewStillWork)
{
    // Each of these tables alone must make the kit read-only, so a round fills one and empties it
    // again at its end.
    const struct {
        const wchar_t* table;
        const wchar_t* key;
    } uses[] = {{L"SottoBolle", L"IDSottoBolla"}, {L"SottoFatture", L"IDSottoFattura"}, {L"ArtOpe", L"IDArtOpe"}};
    Component(bruciatore, 0, L"3", kg);
    for (const auto& use : uses) {
        SCOPED_TRACE(use.table);
        Insert(use.table, use.key, L"IDArticolo", std::to_wstring(kit));
        auto* frame = new testenv::CTestFrame;
        frame->ServeViews();
        std::vector<LPARAM> opened;
        // Stands in for the article card: it notes the key it was asked for and answers with it.
        frame->SetCardOpener(VIEW_KIND_ARTICOLI, [&](UINT message, LPARAM id) -> LRESULT {
            EXPECT_EQ(message, WM_RECORDOPEN);
            opened.push_back(id);
            return id;
        });
        D dialog(frame);
        Open(dialog);
        Run<D>(dialog, [&](D& d) {
            EXPECT_EQ(d.GetTitle(), L"Gestione Kit (Sola Lettura)");
            // 4 would enable the insert in a writable kit, so the disabled button comes from the
            // read-only state.
            Text(d, D::IDC_EDIT_QUANTITA)->SetValue(L"4");
            EXPECT_FALSE(Enabled(d, D::ID_ADDART));
            Tool(d, D::ID_ADDART);
            Select(d, 0);
            EXPECT_FALSE(Enabled(d, D::ID_DELART));
            Tool(d, D::ID_DELART);
            // The keys come in order: once Ctrl+A has opened the card, the two before it are done.
            CtrlKey(d, WXK_INSERT, [] { return true; });
            CtrlKey(d, WXK_DELETE, [] { return true; });
            EXPECT_TRUE(CtrlKey(d, 'A', [&] { return opened.size() == 1; }));
            EXPECT_EQ(d.GetList()->GetItemCount(), 1);
            EXPECT_EQ(d.m_nIDArticolo, bruciatore);
            // Must be set up before the command: Tool does not return until the nested search
            // dialog has closed.
            testenv::DriveNextModal<CFindArtDlg>(hook, [](CFindArtDlg& find) {
                static_cast<wxTextCtrl*>(find.FindWindow(CFindArtDlg::IDC_EDIT_DESCRIZIONE))->ChangeValue(L"Anello");
                testenv::ClickButton(&find, wxID_OK);
            });
            Tool(d, D::ID_FINDART);
            EXPECT_EQ(d.m_nIDArticolo, anello);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
        // DriveNextModal works through the same hook, so the next round's kit dialog needs the
        // fixture's answers back.
        hook.onDialog = [](wxDialog* dialog) { return dynamic_cast<D*>(dialog) ? wxID_NONE : wxID_CANCEL; };
        EXPECT_EQ(opened, (std::vector<LPARAM>{bruciatore}));
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{Row(bruciatore, 0, 300, kg)}));
        frame->Destroy();
        ASSERT_EQ(m_session.Execute((L"DELETE FROM " + std::wstring(use.table)).c_str()), S_OK);
    }
}

TEST_P(KitDlgTest, AChangeOfUnitConvertsByTheSpecificWeightAndAWeightOfZeroLeavesTheQuantity)
{
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        d.SetArticolo(bruciatore, 0, 0);
        EXPECT_EQ(Unit(d), L"PZ");
        Text(d, D::IDC_EDIT_QUANTITA)->SetValue(L"2");
        // Each confirmed choice converts, the unit shown included.
        const struct {
            int entry;
            const wchar_t* shown;
        } steps[] = {{1, L"1"}, {1, L"0,5"}, {0, L"1"}};
        // With a weight of 0.5, entry 1 (KG) multiplies and entry 0 (PZ) divides: 2 * 0.5 = 1,
        // again 1 * 0.5 = 0.5, then 0.5 / 0.5 = 1.
        for (const auto& step : steps) {
            ChooseUnit(d, step.entry);
            EXPECT_EQ(Text(d, D::IDC_EDIT_QUANTITA)->GetValue(), step.shown);
        }
        // Anello's specific weight is 0: the quantity stays.
        d.SetArticolo(anello, 0, 0);
        Text(d, D::IDC_EDIT_QUANTITA)->SetValue(L"3");
        // Multiplying by 0 would wipe the quantity and the way back would divide by 0, so the 3
        // stands in both directions.
        ChooseUnit(d, 1);
        EXPECT_EQ(Text(d, D::IDC_EDIT_QUANTITA)->GetValue(), L"3");
        ChooseUnit(d, 0);
        EXPECT_EQ(Text(d, D::IDC_EDIT_QUANTITA)->GetValue(), L"3");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(KitDlgTest, ATypedCodeSelectsItsFirstMatchAfterThePauseNeverTheKit)
{
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        // Typed: nothing before the pause, the match after it, the selection after the typed text.
        Text(d, D::IDC_EDIT_ARTICOLO)->SetValue(L"BR");
        // SetValue fired the text event, which starts the pause; until it ends the preset Anello
        // stays current.
        EXPECT_TRUE(d.IsLookupPending());
        EXPECT_EQ(d.m_nIDArticolo, anello);
        EXPECT_TRUE(testenv::PumpUntil([&] { return d.m_nIDArticolo == bruciatore; }, std::chrono::seconds(3)));
        EXPECT_EQ(Text(d, D::IDC_EDIT_ARTICOLO)->GetValue(), L"BR01");
        long from = 0, to = 0;
        Text(d, D::IDC_EDIT_ARTICOLO)->GetSelection(&from, &to);
        // "BR" is 2 characters and BR01 is 4, so 2 to 4 marks the completed part, and the next key
        // typed replaces it.
        EXPECT_EQ(from, 2);
        EXPECT_EQ(to, 4);

        // The fields are the typed text, then the article, variant and code that must be shown.
        // Keys of 0 and an empty code mean no match. "%" would match everything as a wild card; as
        // a plain character no code has it.
        const struct {
            const wchar_t* typed;
            long article, variant;
            const wchar_t* code;
        } cases[] = {
            {L"VA", valvola, rossa, L"VA01-R"}, // the article's variants are its rows
            {L"AN_", tappo, 0, L"AN_X"},         // "_" is a character, not a wild card
            {L"A*X", tappo, 0, L"AN_X"},         // "*" is the wild card
            {L"KIT", 0, 0, L""},                 // never the kit itself
            {L"AN02", 0, 0, L""},                // nor another company's article
            {L"%", 0, 0, L""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(wxString(c.typed));
            // A quantity is there beforehand so that a look-up without a match can be seen to
            // clear it.
            Text(d, D::IDC_EDIT_QUANTITA)->ChangeValue(L"1");
            // ChangeValue sends no event and so starts no pause; the look-up is then run directly.
            Text(d, D::IDC_EDIT_ARTICOLO)->ChangeValue(c.typed);
            d.RunCodeLookup();
            EXPECT_EQ(d.m_nIDArticolo, c.article);
            EXPECT_EQ(d.m_nIDVariante, c.variant);
            EXPECT_EQ(Text(d, D::IDC_EDIT_ARTICOLO)->GetValue(), c.code);
            // Without an article nothing of the last one may linger: no units, no quantity, no
            // card to open.
            if (c.article == 0) {
                EXPECT_EQ(d.GetUnita()->GetCount(), 0u);
                EXPECT_EQ(Text(d, D::IDC_EDIT_QUANTITA)->GetValue(), L"");
                EXPECT_FALSE(Enabled(d, D::ID_VIEWART));
            }
        }
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(KitDlgTest, TheSearchTakesTheFirstUsableResultOrSaysNoneWasFound)
{
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        // The rows build on one another: the first moves from Anello to Bruciatore, and the later
        // ones must leave Bruciatore in place and give the message.
        const struct {
            const wchar_t* description;
            long article;
            bool message;
        } searches[] = {
            {L"Bruciatore", bruciatore, false},
            {L"Bruciatore", bruciatore, true}, // only the component already shown
            {L"Accessori", bruciatore, true},  // only the kit
            {L"Nulla", bruciatore, true},
        };
        for (const auto& s : searches) {
            SCOPED_TRACE(wxString(s.description));
            // The hook keeps its messages from one search to the next, so a round counts from
            // where it began.
            const std::size_t before = hook.messages().size();
            testenv::DriveNextModal<CFindArtDlg>(hook, [&](CFindArtDlg& find) {
                static_cast<wxTextCtrl*>(find.FindWindow(CFindArtDlg::IDC_EDIT_DESCRIZIONE))->ChangeValue(s.description);
                testenv::ClickButton(&find, wxID_OK);
            });
            Tool(d, D::ID_FINDART);
            EXPECT_EQ(d.m_nIDArticolo, s.article);
            EXPECT_EQ(hook.messages().size(), before + (s.message ? 1 : 0));
            if (s.message) {
                EXPECT_EQ(hook.last(), L"Nessun articolo trovato in archivio con queste caratteristiche!");
            }
        }
        // "Annulla" of the search changes nothing and says nothing.
        const std::size_t before = hook.messages().size();
        testenv::DriveNextModal<CFindArtDlg>(hook, [](CFindArtDlg& find) { testenv::ClickButton(&find, wxID_CANCEL); });
        Tool(d, D::ID_FINDART);
        EXPECT_EQ(hook.messages().size(), before);
        EXPECT_EQ(d.m_nIDArticolo, bruciatore);
        hook.onDialog = [](wxDialog* dialog) { return dynamic_cast<D*>(dialog) ? wxID_NONE : wxID_CANCEL; };
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(KitDlgTest, TheArticleListFillsAtItsFirstDropDownWithoutTheKit)
{
    D dialog;
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        // Before the first drop-down the list holds just the article shown.
        EXPECT_EQ(d.GetArticoli()->GetCount(), 1u);
        wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, D::IDC_COMBOBOXEX_ARTICOLO);
        drop.SetEventObject(d.GetArticoli());
        d.GetArticoli()->ProcessWindowEvent(drop);
        ASSERT_TRUE(d.m_bArtFilled);
        std::vector<wxString> texts;
        for (unsigned i = 0; i < d.GetArticoli()->GetCount(); ++i)
            texts.push_back(d.GetArticoli()->GetString(i));
        // Sorted by description, with a variant after its article; neither "Accessori kit" nor
        // company 2's "Altra ditta" may appear.
        EXPECT_EQ(texts, (std::vector<wxString>{L"Anello", L"Bruciatore", L"Tappo", L"Valvola", L"Valvola --> Rossa"}));
        EXPECT_EQ(Shown(d), L"Anello");
        // Choosing an entry shows it, the first unit selected.
        d.GetArticoli()->SetSelection(4);
        // Entry 4, counted from 0, is "Valvola --> Rossa"; setting it sends no event, so the
        // choice is sent by hand.
        wxCommandEvent chosen(wxEVT_COMBOBOX, D::IDC_COMBOBOXEX_ARTICOLO);
        chosen.SetEventObject(d.GetArticoli());
        d.GetArticoli()->ProcessWindowEvent(chosen);
        EXPECT_EQ(d.m_nIDArticolo, valvola);
        EXPECT_EQ(d.m_nIDVariante, rossa);
        EXPECT_EQ(Text(d, D::IDC_EDIT_ARTICOLO)->GetValue(), L"VA01-R");
        EXPECT_EQ(Unit(d), L"KG");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

SHVW_ENGINES(KitDlgTest);

// On a server of the test's own. Outside any transaction a row written while the server is away
// offers Riprova with the typing kept and goes in once the server is back; inside the article
// card's transaction the connection kept what the card wrote across the restart, and the row goes
// in after it on the connection opened again, nothing to tell.
class KitRestartTest : public KitDlgTest {
protected:
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        // An empty name stands for a server that did not start; the test's first assertion then
        // stops it.
        return server->IsRunning() ? server->CreateDatabase("kit") : std::wstring();
    }
    void TearDown() override
    {
        // Order matters: the base class cleans up while the server object still exists.
        KitDlgTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(KitRestartTest, ARowWrittenWhileTheServerIsAwayGoesInOnRiprovaAndTheCardsWorkIsKeptOrToldLost)
{
    ASSERT_TRUE(server && server->IsRunning());
    // Both servers' connections keep the window's work across a restart.
    const bool kept = true;
    int lost = 0;
    // The first notice of the lost connection brings the server back, so the retry that follows
    // can succeed. Counting goes by this text alone, and 1 at the end means a single retry was
    // enough.
    hook.onMessage = [&](const wxString& message) {
        if (message == saveretry::LostMessage() && ++lost == 1) {
            EXPECT_TRUE(server->Resume());
        }
    };
    {
        D dialog;
        Open(dialog);
        Run<D>(dialog, [&](D& d) {
            Text(d, D::IDC_EDIT_QUANTITA)->SetValue(L"3");
            // Halted after the dialog has loaded its data, so the insert is what meets the missing
            // server.
            ASSERT_TRUE(server->Halt());
            Tool(d, D::ID_ADDART);
            EXPECT_EQ(Text(d, D::IDC_EDIT_QUANTITA)->GetValue(), L"3");
            EXPECT_EQ(d.GetList()->GetItemCount(), 1);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
    }
    // The callback captures the local counter by reference, so it must not stay in the hook beyond
    // this test.
    hook.onMessage = nullptr;
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{Row(anello, 0, 300, pz)}));

    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK); // the card's
    {
        D dialog;
        Open(dialog);
        Run<D>(dialog, [&](D& d) {
            // Restarted inside the open transaction, with the dialog already loaded, so the insert
            // must cope with the broken connection.
            ASSERT_TRUE(server->Restart());
            Text(d, D::IDC_EDIT_QUANTITA)->SetValue(L"2");
            Tool(d, D::ID_ADDART);
            // With the work kept nothing new is told, so the last message is still the one from
            // the first half.
            EXPECT_EQ(hook.last(), kept ? saveretry::LostMessage() : saveretry::LostWorkMessage());
            EXPECT_EQ(d.GetList()->GetItemCount(), kept ? 2 : 1);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
    }
    // Abort takes the second row with it, which shows it was written inside the card's transaction
    // and not committed on its own.
    EXPECT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{Row(anello, 0, 300, pz)}));
    const std::vector<wxString> told =
        kept ? std::vector<wxString>{saveretry::LostMessage()}
             : std::vector<wxString>{saveretry::LostMessage(), saveretry::LostWorkMessage()};
    EXPECT_EQ(hook.messages(), told);
}

SHVW_SERVERS(KitRestartTest);

} // namespace
