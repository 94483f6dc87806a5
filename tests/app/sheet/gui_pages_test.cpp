// The pages' own rules: payment and time refusals, the flue-gas test, the spare parts' type-ahead,
// the maintainer page, the regional extra data and a failed save.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "interventions/CaldLomb.h"
#include "interventions/ManFifth.h"
#include "interventions/ManFirst.h"
#include "interventions/ManOther.h"
#include "interventions/ManSixth.h"
#include "interventions/ScarichiDlg.h"
#include "ui/ListCtrl.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

// Works the pages of the intervention sheet through their real controls and checks what they
// refuse, propose and store. Each test adds a plant, hands Open a callback that runs while the
// sheet is up, and then compares values copied out of the callback, the messages kept by hook and
// the database rows. The callbacks end by pressing Cancel, OK or Finish, and a stored visit gives
// Open a key above 0. WalkAndFinish builds the callback for a whole walk: the page hook runs
// first, FillRequired second, then Next, until "Manutentore" is reached and Finish is pressed.
std::function<void(CPropSheetEx&)> WalkAndFinish(std::function<void(CPropSheetEx&)> onPage = nullptr)
{
    return [onPage](CPropSheetEx& sheet) {
        for (int i = 0; i < 12 && Page(sheet); ++i) {
            if (onPage)
                onPage(sheet);
            FillRequired(sheet);
            if (Page(sheet)->GetCaption() == "Manutentore")
                break;
            Press(sheet, ID_WIZNEXT);
        }
        Press(sheet, ID_WIZFINISH);
    };
}

// ImpVersamento holds the amount for a postal payment but a word for the other two kinds, so the
// reload part checks that "25,50", "Bollino" and "Gratuito" each bring back their own kind and
// enabled fields.
TEST_F(SheetTest, PaymentRefusalsKeepThePageAndTheThreeKindsStoreAndReload)
{
    const long plant = AddPlant(0, 0, 20.0);
    // No kind, then a postal payment without amount: the page stays with the Part's message.
    Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        Ctrl<wxChoice>(sheet, CManFirst::IDC_VERSAMENTO)->SetSelection(wxNOT_FOUND);
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(Page(sheet)->GetCaption(), "Dati Intervento");
        EXPECT_EQ(hook.last(), "Occorre scegliere il tipo di versamento!");
        SetChoice(sheet, CManFirst::IDC_VERSAMENTO, CManFirst::kPostale);
        SetText(sheet, CManFirst::IDC_IMPORTO, "");
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(Page(sheet)->GetCaption(), "Dati Intervento");
        EXPECT_EQ(hook.last(), "Occorre inserire l'importo!");
        Press(sheet, wxID_CANCEL);
    });

    struct Case {
        int kind;
        const wchar_t* amount;
        const wchar_t* stored;
        // The state expected after reopening: a postal payment has all three fields on, a Bollino
        // has just the number, a free visit has none.
        bool amountOn, numberOn, dateOn;
    };
    const Case cases[] = {
        {CManFirst::kPostale, L"25,50", L"25,50", true, true, true},
        {CManFirst::kBollino, L"", L"Bollino", false, true, false},
        {CManFirst::kGratuito, L"", L"Gratuito", false, false, false},
    };
    for (const Case& c : cases) {
        // The hook runs on every page, but these controls are looked up by id on the current one,
        // so it leaves the other pages alone. FillRequired follows it and must not replace the
        // kind chosen here.
        const long id = Open(true, plant, 0, 0, WalkAndFinish([&](CPropSheetEx& sheet) {
            if (Page(sheet)->GetCaption() != "Dati Intervento")
                return;
            SetChoice(sheet, CManFirst::IDC_VERSAMENTO, c.kind);
            SetText(sheet, CManFirst::IDC_IMPORTO, c.amount);
        }));
        ASSERT_GT(id, 0) << hook.last();
        EXPECT_EQ(One(L"SELECT ImpVersamento FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), c.stored);
        // Neither an item index nor wxNOT_FOUND (-1), so the comparison fails if the callback
        // never gets to read the control.
        int kind = -2;
        bool amountOn = false, numberOn = false, dateOn = false;
        // The controls can be read while the sheet is open, so their state is copied into locals
        // and compared after Open returns.
        Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
            kind = Ctrl<wxChoice>(sheet, CManFirst::IDC_VERSAMENTO)->GetSelection();
            amountOn = Ctrl<wxWindow>(sheet, CManFirst::IDC_IMPORTO)->IsEnabled();
            numberOn = Ctrl<wxWindow>(sheet, CManFirst::IDC_NUMVERS)->IsEnabled();
            dateOn = Ctrl<wxWindow>(sheet, CManFirst::IDC_DATAVERS)->IsEnabled();
            Press(sheet, wxID_CANCEL);
        });
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(amountOn, c.amountOn) << c.kind;
        EXPECT_EQ(numberOn, c.numberOn) << c.kind;
        EXPECT_EQ(dateOn, c.dateOn) << c.kind;
    }
}

// One open sheet shows both sides of the rule: two set times in the wrong order keep the page, and
// clearing the arrival lets the same page go on.
TEST_F(SheetTest, ADepartureNotLaterThanTheArrivalIsRefused)
{
    const long plant = AddPlant(0, 0, 20.0);
    Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(GoTo(sheet, "Altri Dati"));
        FillRequired(sheet);
        // No time is typed after the boxes are ticked, so the refusal is for the values the page
        // itself holds. Both must be set, because the comparison is not made against a null
        // arrival.
        SetCheck(sheet, CManOther::IDC_ARRIVO_SET, true);
        SetCheck(sheet, CManOther::IDC_PARTENZA_SET, true);
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(Page(sheet)->GetCaption(), "Altri Dati");
        // The text has a non-ASCII letter, so it is converted explicitly as UTF-8 instead of with
        // the current locale.
        EXPECT_EQ(hook.last(), wxString::FromUTF8("L'orario di arrivo è maggiore o uguale a quello di partenza!"));
        // A null arrival is accepted.
        SetCheck(sheet, CManOther::IDC_ARRIVO_SET, false);
        Press(sheet, ID_WIZNEXT);
        EXPECT_EQ(Page(sheet)->GetCaption(), "Scarico Ricambi");
        Press(sheet, wxID_CANCEL);
    });
}

// Each plant is offered its own latest test: never another plant's, nothing when it has none.
TEST_F(SheetTest, TheFlueGasTestProposesThePlantsLatestValuesAndBacharachOnlyForGasOil)
{
    // The fuel is spelled "gasolio" here and "Gasolio" for the new plant; Bacharach is expected on
    // for both, so the comparison must ignore case.
    const long gasolioPlant = AddPlant(0, 0, 20.0, L"Naturale", L"gasolio");
    const long metanoPlant = AddPlant(0, 0, 20.0, L"Naturale", L"Metano");
    const long newPlant = AddPlant(0, 0, 20.0, L"Naturale", L"Gasolio");
    // Stores a past visit. RendComb is -1 when the visit includes the test and 0 when it does not;
    // NOx is left NULL to see how a missing value is proposed.
    auto test = [&](long plant, const wchar_t* day, int rendComb, const wchar_t* tempFumi, const wchar_t* bacharach) {
        Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, RendComb, TempFumi, Bacharach, NOx) VALUES (" +
             std::to_wstring(plant) + L", '" + day + L"', " + std::to_wstring(rendComb) + L", '" + tempFumi + L"', '" +
             bacharach + L"', NULL)");
    };
    // Of this plant's three visits the one of 2025-07-01 is the latest but has RendComb 0, so it
    // is skipped and 2025-06-01 wins with 160 and 3. The other plant's row of 2026 would win if
    // the search were not limited to the plant.
    test(gasolioPlant, L"2025-05-05", -1, L"150", L"2");
    test(gasolioPlant, L"2025-06-01", -1, L"160", L"3");
    test(gasolioPlant, L"2025-07-01", 0, L"999", L"9"); // a visit without the test
    test(metanoPlant, L"2026-01-10", -1, L"210", L"5"); // the newest test of all

    struct Seen {
        bool bacharachOn = false;
        wxString tempFumi, bacharach, nox;
        bool emptiedOnUncheck = false;
    };
    // Opens a new visit, ticks the test box, reads what was proposed, unticks it and looks again.
    // The reading has to come between the two, since unticking empties the fields.
    auto visit = [&](long plant, Seen& seen) {
        Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
            ASSERT_TRUE(GoTo(sheet, "Prova Fumi"));
            // The values stay disabled until the box is ticked.
            EXPECT_FALSE(Ctrl<wxWindow>(sheet, CManFifth::IDC_TEMPFUMI)->IsEnabled());
            SetCheck(sheet, CManFifth::IDC_RENDCOMB, true);
            seen.bacharachOn = Ctrl<wxWindow>(sheet, CManFifth::IDC_BACHARACH)->IsEnabled();
            seen.tempFumi = Ctrl<wxTextCtrl>(sheet, CManFifth::IDC_TEMPFUMI)->GetValue();
            seen.bacharach = Ctrl<wxTextCtrl>(sheet, CManFifth::IDC_BACHARACH)->GetValue();
            seen.nox = Ctrl<wxTextCtrl>(sheet, CManFifth::IDC_NOX)->GetValue();
            SetCheck(sheet, CManFifth::IDC_RENDCOMB, false);
            seen.emptiedOnUncheck = Ctrl<wxTextCtrl>(sheet, CManFifth::IDC_TEMPFUMI)->GetValue().empty();
            Press(sheet, wxID_CANCEL);
        });
    };
    Seen gasolio, metano, none, off;
    visit(gasolioPlant, gasolio);
    EXPECT_TRUE(gasolio.bacharachOn);
    EXPECT_EQ(gasolio.tempFumi, "160");
    EXPECT_EQ(gasolio.bacharach, "3");
    // A NULL in the proposed test shows as "-". A plant with no test at all gets an empty field
    // instead, as the third visit checks.
    EXPECT_EQ(gasolio.nox, "-");
    EXPECT_TRUE(gasolio.emptiedOnUncheck);

    visit(metanoPlant, metano);
    // This plant's stored test has a Bacharach of 5, yet with Metano the field stays off and the
    // value is not copied; the flue temperature still is.
    EXPECT_FALSE(metano.bacharachOn);
    EXPECT_EQ(metano.tempFumi, "210");
    EXPECT_EQ(metano.bacharach, "");

    visit(newPlant, none);
    EXPECT_TRUE(none.bacharachOn);
    EXPECT_EQ(none.tempFumi, "");
    EXPECT_EQ(none.bacharach, "");
    EXPECT_EQ(none.nox, "");

    // With CombData at 1 nothing is proposed, even for the plant that gave 160 above. It is
    // written last because the visits before it need the proposal.
    GetAppProfile().WriteProfileInt("Settings", "CombData", 1);
    visit(gasolioPlant, off);
    EXPECT_EQ(off.tempFumi, "");
}

// The fourth argument of Open selects the kind: 1 changes the fifth page, while 2 is turned away
// before a sheet exists.
TEST_F(SheetTest, ARefrigerationPlantGetsTheTemperatureTestAndAKindAboveOneIsRefused)
{
    const long plant = AddPlant(1, 0, 20.0);
    wxString fifth;
    Open(true, plant, 0, 1, [&](CPropSheetEx& sheet) {
        // "Miglioramenti" follows the fifth page, so one step back lands on it without naming it
        // beforehand; a wrong page then shows up as a wrong caption.
        GoTo(sheet, "Miglioramenti");
        Press(sheet, ID_WIZBACK);
        fifth = Page(sheet)->GetCaption();
        Press(sheet, wxID_CANCEL);
    });
    EXPECT_EQ(fifth, "Prova Temperature");

    // Set inside the callback, so it stays false when no sheet is shown. The message and the
    // closed transaction complete the check of the early refusal.
    bool opened = false;
    Open(true, plant, 0, 2, [&](CPropSheetEx& sheet) {
        opened = true;
        Press(sheet, wxID_CANCEL);
    });
    EXPECT_FALSE(opened);
    EXPECT_EQ(hook.last(), "Modulo ancora in sviluppo, fra qualche giorno rilasceremo un aggiornamento!");
    EXPECT_FALSE(InTransaction());
}

TEST_F(SheetTest, TheCodeTypeAheadCompletesAndTakesQuotesAndWildcardsAsText)
{
    // The doubled quote is SQL for a single one, so the stored code is AB'C%1. It holds both a
    // quote and a percent sign, which would upset a query built without escaping.
    Exec(L"INSERT INTO Articoli (Codice, Descrizione, IDUM) VALUES ('AB''C%1', 'Raccordo', 1)");
    Exec(L"INSERT INTO Articoli (Codice, Descrizione, IDUM) VALUES ('ABXC', 'Anello', 1)");
    const long plant = AddPlant(0, 0, 20.0);
    wxString completed, quoted, wildcard;
    Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(GoTo(sheet, "Scarico Ricambi"));
        auto* code = Ctrl<wxTextCtrl>(sheet, CScarichiDlg::IDC_CODICE);
        auto* article = Ctrl<wxChoice>(sheet, CScarichiDlg::IDC_ARTICOLO);
        // SetValue sends a text event as typing does, which ChangeValue would not, so the
        // completion runs at once and the field can be read on the next line.
        code->SetValue("UG");
        completed = code->GetValue() + "|" + article->GetStringSelection();
        // The quote must reach the query as text: unescaped it would end the SQL string, and
        // escaped it finds AB'C%1.
        code->SetValue("AB'");
        quoted = code->GetValue() + "|" + article->GetStringSelection();
        // Read as a LIKE pattern, "A_X" would match ABXC and select "Anello". That article exists
        // so that a missing escape shows.
        code->SetValue("A_X");
        wildcard = article->GetStringSelection();
        Press(sheet, wxID_CANCEL);
    });
    EXPECT_EQ(completed, "UG-10|Ugello 10");
    EXPECT_EQ(quoted, "AB'C%1|Raccordo");
    // "_" is no wildcard: "A_X" matches no code, the choice stays on the last article.
    EXPECT_EQ(wildcard, "Raccordo");
}

// An article without a description shows an empty description, not the row's before.
TEST_F(SheetTest, TheUnloadRowsShowEachArticlesOwnDescription)
{
    Exec(L"INSERT INTO Articoli (Codice, Descrizione, IDUM) VALUES ('NODESC', NULL, 1)");
    const long plant = AddPlant(0, 0, 20.0);
    Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento) VALUES (" + std::to_wstring(plant) + L", '2026-01-02')");
    const long visit = Number(L"SELECT MAX(IDIntervento) FROM Interventi");
    // The order matters: the article with a description goes in first, so that a text left over
    // from its row would appear in the NODESC row after it.
    for (const wchar_t* code : {L"UG-10", L"NODESC"})
        Exec(L"INSERT INTO Scarichi (IDIntervento, IDUM, IDArticolo, Qt) SELECT " + std::to_wstring(visit) +
             L", 1, IDArticolo, 1 FROM Articoli WHERE Codice = '" + code + L"'");
    std::vector<wxString> descriptions;
    Open(false, plant, visit, 0, [&](CPropSheetEx& sheet) {
        // A stored visit opens as tabs, not as the wizard.
        for (int page = 0; page < sheet.GetPageCount(); ++page)
            if (sheet.GetPage(page)->GetCaption() == "Scarico Ricambi")
                sheet.SetActivePage(page);
        ASSERT_EQ(Page(sheet)->GetCaption(), "Scarico Ricambi");
        auto* list = Ctrl<CListCtrl>(sheet, CScarichiDlg::IDC_LIST);
        // Column 1 is the description. A leftover value would give "Ugello 10" twice here instead
        // of "Ugello 10" and an empty string.
        for (int row = 0; row < list->GetItemCount(); ++row)
            descriptions.push_back(list->GetItemText(row, 1));
        Press(sheet, wxID_CANCEL);
    });
    EXPECT_EQ(descriptions, (std::vector<wxString>{"Ugello 10", ""}));
}

// Covers three things at once: how names are put together in the list, who is selected for a new
// visit, and the two boxes that cannot both be ticked.
TEST_F(SheetTest, TheMaintainerPageListsProposesAndItsBoxesExcludeEachOther)
{
    // Anna has no company name, so she is listed by first name and surname alone; the other
    // maintainer checked below is listed with the company in front.
    Exec(L"INSERT INTO Manutentori (Nome, Cognome) VALUES ('Anna', 'Verdi')");
    const long anna = Number(L"SELECT IDManutentore FROM Manutentori WHERE Nome = 'Anna'");
    const long plant = AddPlant(0, 0, 20.0);
    // An earlier visit of this plant by Anna is what makes her the maintainer selected in the new
    // one.
    Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, IDManutentore) VALUES (" + std::to_wstring(plant) +
         L", '2026-01-02', " + std::to_wstring(anna) + L")");
    wxArrayString items;
    wxString selected;
    bool pulizia = true, controllo = true;
    Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(GoTo(sheet, "Manutentore"));
        auto* list = Ctrl<wxChoice>(sheet, CManSixth::IDC_MANUTENTORE);
        items = list->GetStrings();
        selected = list->GetStringSelection();
        // Controllo is ticked first so that ticking Pulizia has something to clear; the later tick
        // wins, leaving true and false.
        SetCheck(sheet, CManSixth::IDC_CONTROLLO, true);
        SetCheck(sheet, CManSixth::IDC_PULIZIA, true);
        pulizia = Ctrl<wxCheckBox>(sheet, CManSixth::IDC_PULIZIA)->GetValue();
        controllo = Ctrl<wxCheckBox>(sheet, CManSixth::IDC_CONTROLLO)->GetValue();
        Press(sheet, wxID_CANCEL);
    });
    EXPECT_NE(items.Index("Anna Verdi"), wxNOT_FOUND);
    EXPECT_NE(items.Index("Termica Srl - Luca Bianchi"), wxNOT_FOUND);
    EXPECT_EQ(selected, "Anna Verdi");
    EXPECT_TRUE(pulizia);
    EXPECT_FALSE(controllo);
}

TEST_F(SheetTest, TheRegionalDataOpenAfterFinishWithTheirDefaultsAndEscapeWritesNothing)
{
    const long plant = AddPlant(0, 0, 20.0);
    // The box on the last page asks for the regional dialog. The hook runs before Finish is
    // pressed, so the tick is in place when the sheet is saved.
    auto tick = [](CPropSheetEx& sheet) {
        if (Page(sheet)->GetCaption() == "Manutentore")
            SetCheck(sheet, CManSixth::IDC_ALTRIDATI, true);
    };
    // Escape: no row.
    int shown = 0;
    long id = Open(true, plant, 0, 0, WalkAndFinish(tick), [&](wxDialog* dialog) {
        // Adds 1 for a regional dialog and 0 for any other, so a different dialog cannot make the
        // count look right. The returned id is taken as the dialog's answer.
        shown += dynamic_cast<CCaldLomb*>(dialog) != nullptr;
        return static_cast<int>(wxID_CANCEL);
    });
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiLomb"), 0);

    // "Chiudi": the defaults are stored with the intervention's key.
    bool defaults = false;
    id = Open(true, plant, 0, 0, WalkAndFinish(tick), [&](wxDialog* dialog) {
        auto* lomb = dynamic_cast<CCaldLomb*>(dialog);
        if (!lomb)
            return static_cast<int>(wxID_CANCEL);
        // Shown for real; worked once its loop runs.
        lomb->CallAfter([lomb, &defaults] {
            // The controls are found by their numeric ids in the running dialog, and the casts
            // rely on each id belonging to a control of that type.
            auto radio = [&](int id) { return static_cast<wxRadioButton*>(lomb->FindWindow(id))->GetValue(); };
            auto choice = [&](int id) { return static_cast<wxChoice*>(lomb->FindWindow(id))->GetSelection(); };
            // Read before anything is typed, so these are the dialog's own starting values.
            defaults = radio(720) && radio(722) && radio(724) && choice(716) == 0 && choice(717) == 0;
            static_cast<wxTextCtrl*>(lomb->FindWindow(718))->SetValue("1.234,5");
            wxCommandEvent none;
            // The handler is called directly with an empty event in place of a click, and stores
            // the row and closes the dialog.
            lomb->OnOK(none);
        });
        // Unlike wxID_CANCEL, this answer lets the dialog run its own loop. The work has to be
        // queued before returning, as the queued call is what ends that loop.
        return static_cast<int>(wxID_NONE);
    });
    EXPECT_TRUE(defaults);
    // Every check goes through the key of the second visit, so a row stored under another key
    // would not be counted.
    const std::wstring where = L" FROM InterventiLomb WHERE IDIntervento = " + std::to_wstring(id);
    EXPECT_EQ(Number(L"SELECT COUNT(*)" + where), 1);
    EXPECT_EQ(Number(L"SELECT RispettaBach" + where), 1);
    EXPECT_EQ(Number(L"SELECT Circuito1" + where), 0);
    // The figure is kept as it was typed, with its thousands point and decimal comma.
    EXPECT_EQ(One(L"SELECT COSecco" + where), L"1.234,5");

    // An edit of an intervention with a regional row opens it again after OK.
    shown = 0;
    // The box is not ticked this time: the stored row alone is enough to bring the dialog up.
    Open(false, plant, id, 0, [](CPropSheetEx& sheet) { Press(sheet, wxID_OK); }, [&](wxDialog* dialog) {
        shown += dynamic_cast<CCaldLomb*>(dialog) != nullptr;
        return static_cast<int>(wxID_CANCEL);
    });
    EXPECT_EQ(shown, 1);
}

// The regional data are asked before the short transaction that writes everything, so that no
// lock is held while they wait for the user; what cannot be stored is then undone whole.
TEST_F(SheetTest, AnInterventionThatCannotBeStoredUndoesEverything)
{
    const long plant = AddPlant(0, 0, 20.0);
    // RAISE(ABORT) undoes just the failing statement and leaves an SQLite transaction open, so the
    // rollback checked at the end has to come from the saving code.
    Exec(L"CREATE TRIGGER NoInterventi BEFORE INSERT ON Interventi BEGIN SELECT RAISE(ABORT, 'refused'); END");
    int regional = 0;
    Open(true, plant, 0, 0, WalkAndFinish([](CPropSheetEx& sheet) {
        if (Page(sheet)->GetCaption() == "Scarico Ricambi") {
            // An unload is entered so that the empty Scarichi table at the end means something:
            // without one it would be empty whatever the save did.
            SetText(sheet, CScarichiDlg::IDC_QT, "1");
            wxCommandEvent none;
            dynamic_cast<CScarichiDlg*>(Page(sheet))->OnInserisci(none);
        }
        if (Page(sheet)->GetCaption() == "Manutentore")
            SetCheck(sheet, CManSixth::IDC_ALTRIDATI, true);
    }),
         [&](wxDialog* dialog) {
             // Counted even though the save fails: one showing proves that the dialog came up
             // before the refused insert and was not repeated.
             regional += dynamic_cast<CCaldLomb*>(dialog) != nullptr;
             return static_cast<int>(wxID_CANCEL);
         });
    EXPECT_TRUE(hook.saw("Impossibile inserire la manutenzione!"));
    EXPECT_EQ(regional, 1);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiLomb"), 0);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 0);
    EXPECT_FALSE(InTransaction());
    // A failed save must not count as an update.
    EXPECT_EQ(m_nUpdates, 0);
}

} // namespace
