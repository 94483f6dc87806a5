// The rows page's edit area under Xvfb on both engines: rows added, saved and deleted on the
// page's session with their placements and links, a row loaded back into the fields, the
// quantity, unit, price and VAT fields, the article's ways of choosing and the pickers.
#include "ThirdMovTest.h"

#include "OtherWorkstation.h"
#include "OwnServer.h"
#include "SaveRetry.h"
#include "ViewProtocol.h"
#include "db/LockWait.h"
#include "data/ConvertValuta.h"
#include "devices/TestDispDialog.h"
#include "docpages/FindDlg.h"
#include "docpages/RMagDlg.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>

#include <map>
#include <set>

namespace {

using docpagestest::ThirdMovTest;
using T = CThirdMov;

// Drives the rows page as a user would, then checks the stored rows. The input helpers send
// synthetic events that the page handles before they return, so a test can look at the fields, the
// list or the database on its next line. The row helpers all take a flag or a key that decides
// between SottoBolle, for delivery notes, and SottoFatture, for invoices. The two tables have keys
// of their own, so the same number can stand for a row in each.
class ThirdMovEditTest : public ThirdMovTest {
protected:
    static wxTextCtrl* E(T& page, int id) { return static_cast<wxTextCtrl*>(page.FindWindow(id)); }
    // The command goes straight to the page's handlers, without passing through a toolbar button.
    // It therefore runs whatever state the tool shows; tests that care about that state ask
    // GetToolState separately.
    static void Command(T& page, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&page);
        page.ProcessWindowEvent(event);
    }
    // Typing: the text changes and the edit's handler runs.
    static void Type(T& page, int id, const wxString& text) { E(page, id)->SetValue(text); }
    // wxChoice::SetSelection raises no event, so the choice event is built by hand. Without it the
    // combo would show the new entry while the page went on with the old one.
    static void Choose(wxChoice* choice, int item)
    {
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(item);
        event.SetEventObject(choice);
        choice->ProcessWindowEvent(event);
    }
    // Only the event is delivered; the keyboard focus does not have to move. That makes the focus
    // handlers independent of the window manager under Xvfb.
    static void Focus(T& page, int id)
    {
        wxFocusEvent event(wxEVT_SET_FOCUS, id);
        event.SetEventObject(E(page, id));
        E(page, id)->ProcessWindowEvent(event);
    }
    // The last argument is the mask of the state bits to change, so the row is both selected and
    // focused in one call. The item usually comes from ItemOf, which gives -1 for a row that is
    // not listed; the row must therefore be in the list.
    static void Select(T& page, int item) { page.Rows()->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
    // A combo with nothing chosen reports a negative selection. It is turned into an empty text
    // here, before the cast to unsigned could make a huge index of it.
    static wxString Picked(CComboBoxExExt* combo)
    {
        return combo->GetSelection() < 0 ? wxString() : combo->GetString(static_cast<unsigned>(combo->GetSelection()));
    }
    // Looks a row up by its database key, which the list keeps as item data, because the position
    // depends on the order of the list. Returns -1 when the key is absent, which the deletion
    // tests use as proof that the row has left the list.
    static int ItemOf(T& page, long row)
    {
        for (int n = 0; n < page.Rows()->GetItemCount(); ++n)
            if (static_cast<long>(page.Rows()->GetItemData(n)) == row)
                return n;
        return -1;
    }
    long long RowsOf(bool invoice, long document)
    {
        return Scalar((std::wstring(invoice ? L"SELECT COUNT(*) FROM SottoFatture WHERE IDFattura = "
                                            : L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = ") +
                       N(document))
                          .c_str());
    }
    long long RowValue(const wchar_t* column, long row, bool invoice = false)
    {
        return Scalar((std::wstring(L"SELECT ") + column + (invoice ? L" FROM SottoFatture WHERE IDSottoFattura = " : L" FROM SottoBolle WHERE IDSottoBolla = ") + N(row)).c_str());
    }
    // The row meets the condition (figures compared by the engine, whatever their column type).
    bool RowHas(const std::wstring& condition, long row, bool invoice = false)
    {
        // Counts the rows having both this key and the condition, so a missing row gives false
        // just as a failing condition does. The condition is appended after AND without brackets:
        // join further terms with AND, since an OR would let other rows in.
        return Scalar((std::wstring(invoice ? L"SELECT COUNT(*) FROM SottoFatture WHERE IDSottoFattura = "
                                            : L"SELECT COUNT(*) FROM SottoBolle WHERE IDSottoBolla = ") +
                       N(row) + L" AND " + condition)
                          .c_str()) == 1;
    }
    // Takes the highest key for the row just written. This holds as long as the caller has made
    // sure that a row was added and nothing else has inserted since; otherwise it names an older
    // row.
    long LastRow(bool invoice)
    {
        return static_cast<long>(Scalar(invoice ? L"SELECT MAX(IDSottoFattura) FROM SottoFatture" : L"SELECT MAX(IDSottoBolla) FROM SottoBolle"));
    }
    // Runs the insert and then reads its key back with the second statement, which must be the MAX
    // of the key of the same table.
    long Insert(const std::wstring& sql, const wchar_t* maxSql)
    {
        Exec(sql);
        return static_cast<long>(Scalar(maxSql));
    }
    // Unit conversions: the article weighs 2.5 kg a piece.
    void WeighArticle() { Exec(L"UPDATE Articoli SET PesoSpec = 2.5 WHERE IDArticolo = " + N(fx.articolo)); }
};

// ---- add ---------------------------------------------------------------------------------------

struct AddCase {
    const char* name;
    const char* causal; // an invoice causal: the fixture's invoice; else the rows' delivery note
    // Decides three things together: the kind of document the page opens, the document used, and
    // the table in which the result is checked.
    bool invoice;
    bool article;
    // An empty text is typed as such, which clears whatever the page had put in the field.
    const wchar_t *description, *qt, *provvigione;
    const wchar_t* message; // nullptr: the row is written
};

// Each case opens the page afresh, fills the edit area and adds. A refused case must leave both
// the list and the table as they were and give its message; an accepted one must add exactly one
// row to each and say nothing.
TEST_P(ThirdMovEditTest, AddRefusesWhatCannotBeARowAndWritesTheRest)
{
    // The first case and the last share the causal and differ in the article: without one the row
    // is refused, with one it is written even though its description is typed empty. The quantity
    // cases show that zero and blank are refused while -2 is accepted on an invoice, so the rule
    // on adding is "not zero" and not "positive".
    const AddCase cases[] = {
        {"no article, generic rows not allowed", "completa", false, false, L"Riga", L"1", L"0", L"Impossibile inserire la riga!"},
        {"empty description", "ddtClienti", true, false, L"", L"1", L"0", L"Impossibile inserire la riga!"},
        {"quantity 0", "ddtClienti", true, false, L"Riga", L"0", L"0", L"Inserire una quantità valida!"},
        {"blank quantity", "ddtClienti", true, true, L"", L"", L"0", L"Inserire una quantità valida!"},
        {"commission without agent", "ddtClienti", true, false, L"Riga", L"1", L"5",
         L"Selezionare un agente nell'intestazione d.d.t. per poter inserire la provvigione!"},
        {"negative quantity", "ddtClienti", true, false, L"Reso", L"-2", L"0", nullptr},
        {"article row", "completa", false, true, L"", L"3", L"0", nullptr},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        const long document = c.invoice ? fx.fattura : rows.bollaRighe;
        const long long before = RowsOf(c.invoice, document);
        const size_t messages = hook.messages().size();
        RunPage(c.invoice, C(c.causal), [&](T& page) {
            // With an article key of 0 the row is generic: it has only its typed description to
            // stand on, which is why an empty description is refused there.
            if (c.article)
                page.SelectArt(fx.articolo, 0, fx.umPezzi);
            else
                page.SelectArt(0, 0, 0);
            Type(page, T::IDC_EDIT_DESCRIZIONE, c.description);
            Type(page, T::IDC_EDIT_QT, c.qt);
            Type(page, T::IDC_EDIT_PROVVIGIONE, c.provvigione);
            const int items = page.Rows()->GetItemCount();
            Command(page, T::ID_ADD_ROW);
            // Checked while the page is still open, as the list goes with it. The table is checked
            // after the run.
            EXPECT_EQ(page.Rows()->GetItemCount(), items + (c.message ? 0 : 1));
        }, nullptr, document);
        if (c.message) {
            ASSERT_GT(hook.messages().size(), messages);
            EXPECT_EQ(hook.last(), c.message);
            EXPECT_EQ(RowsOf(c.invoice, document), before);
            // The checks below read the newest row of the table, which after a refusal would be
            // one written earlier.
            continue;
        }
        EXPECT_EQ(hook.messages().size(), messages);
        ASSERT_EQ(RowsOf(c.invoice, document), before + 1);
        const long row = LastRow(c.invoice);
        // Only two cases get this far, the return with -2 and the article row with 3, so one
        // comparison tells them apart.
        EXPECT_TRUE(RowHas(wxString(c.qt) == "-2" ? L"Qt = -2" : L"Qt = 3", row, c.invoice));
        EXPECT_EQ(RowValue(L"IDArticolo", row, c.invoice), c.article ? fx.articolo : 0);
        EXPECT_EQ(RowValue(L"IDVariante", row, c.invoice), 0);
        // The only accepted case without an article is the invoice's, so the description is looked
        // for in SottoFatture alone.
        if (!c.article) {
            EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoFatture WHERE Descrizione = 'Reso' AND IDSottoFattura = " + N(row)).c_str()), 1);
        }
    }
}

// A quantity keeps every digit typed: stored as the typed text reads, and priced in full.
TEST_P(ThirdMovEditTest, ATypedQuantityIsStoredAsTypedAndPricedInFull)
{
    // The point groups thousands and the comma starts the decimals. 4321.987 at 1.00 shows as
    // 4.321,99, so only the stored figure proves the third decimal. 123.45 x 12345.67 =
    // 1524072.9615, shown as 1.524.072,96; with the quantity held in single precision, about
    // 123.449997, the product would end in ,92 instead.
    const struct {
        const char* qt;
        const char* price;
        const char* amount;
    } cases[] = {
        {"4.321,987", "1,00", "4.321,99"},
        {"123,45", "12.345,67", "1.524.072,96"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qt);
        wxString amount;
        RunPage(true, C("ddtClienti"), [&](T& page) {
            page.SelectArt(fx.articolo, 0, fx.umPezzi);
            Type(page, T::IDC_EDIT_QT, c.qt);
            Type(page, T::IDC_EDIT_PREZZO, c.price);
            Type(page, T::IDC_EDIT_PROVVIGIONE, "0");
            Command(page, T::ID_ADD_ROW);
            // The new row is found by its key and not taken from the end of the list, so the check
            // does not depend on where the page puts it.
            const int item = ItemOf(page, LastRow(true));
            ASSERT_GE(item, 0);
            amount = page.Rows()->GetItemText(item, 6);
        }, nullptr, fx.fattura);
        // Only the end of the text is compared, so a currency mark may stand before the figure.
        EXPECT_TRUE(amount.EndsWith(c.amount)) << amount;
        shvw::CBoundQuery stored;
        ASSERT_EQ(shvw::OpenBound(stored, m_session, L"SELECT Qt FROM SottoFatture WHERE IDSottoFattura = ?",
                                  {LONG(LastRow(true))}),
                  S_OK);
        ASSERT_EQ(stored.MoveFirst(), S_OK);
        double qt = 0;
        ASSERT_EQ(stored.GetValue(1, qt), DBSTATUS_S_OK);
        // Compared without a tolerance: the stored value must be the very double that the page's
        // own parser makes of the typed text, so a narrower type or a rounding on the way would
        // show.
        EXPECT_EQ(qt, ParseNumber(c.qt, 0, 1));
    }
}

TEST_P(ThirdMovEditTest, ACalculatedRowTakesItsShareOfTheTotalAndResetsTheCombo)
{
    // This row gives the invoice a total of 100 x 1 = 100, the base from which the calculated row
    // takes its share.
    Exec(L"INSERT INTO SottoFatture (Descrizione, IDArticolo, IDFattura, Prezzo, Qt) VALUES ('Lavori', 0, " + N(fx.fattura) + L", 100, 1)");
    RunPage(true, C("ddtClienti"), [&](T& page) {
        wxChoice* calcolato = static_cast<wxChoice*>(page.FindWindow(T::IDC_COMBO_CALCOLATO));
        // Choosing the entry puts the base, 100, in the price field. The share typed next is 0.1,
        // and the add stores 100 x 0.1 = 10 as the price, which the query after the run looks for.
        Choose(calcolato, 1); // "Imponibile"
        EXPECT_EQ(ParseCurrency(E(page, T::IDC_EDIT_PREZZO)->GetValue(), 0), COleCurrency(100, 0));
        Type(page, T::IDC_EDIT_CALCOLATO, FormatNumber(0.1, 1));
        Type(page, T::IDC_EDIT_DESCRIZIONE, "Spese generali");
        Type(page, T::IDC_EDIT_QT, "1");
        Command(page, T::ID_ADD_ROW);
        // The add puts the combo back on its first entry and the share back to 0, so that the next
        // row is not calculated by mistake.
        EXPECT_EQ(calcolato->GetSelection(), 0);
        EXPECT_EQ(E(page, T::IDC_EDIT_CALCOLATO)->GetValue(), FormatNumber(0, 1));
    }, nullptr, fx.fattura);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoFatture WHERE Descrizione = 'Spese generali' AND Prezzo = 10"), 1);
}

TEST_P(ThirdMovEditTest, TheFirstRowLetsTheWizardGoOnAndDeletingTheLastStopsIt)
{
    // Starts at -1, neither enabled nor disabled, so the check after the run also fails if the
    // page never got as far as reading the button.
    int next = -1;
    auto nextEnabled = [](CPropSheetEx& sheet) { return sheet.FindWindow(ID_WIZNEXT)->IsEnabled(); };
    RunPageAlone<T>(true, C("ddtClienti"), true, [&](CPropSheetEx& sheet, T& page) {
        // Pending events are run before each look at Next, so that the button is read after the
        // page and the sheet have settled.
        testenv::PumpEvents();
        EXPECT_FALSE(nextEnabled(sheet));
        page.SelectArt(0, 0, 0);
        Type(page, T::IDC_EDIT_DESCRIZIONE, "Prima riga");
        Type(page, T::IDC_EDIT_QT, "1");
        Command(page, T::ID_ADD_ROW);
        testenv::PumpEvents();
        next = nextEnabled(sheet);
        // The page started without rows, so item 0 is the row just added, and deleting it empties
        // the document again.
        Select(page, 0);
        Command(page, T::ID_DELETE_ROW);
        testenv::PumpEvents();
        EXPECT_FALSE(nextEnabled(sheet));
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(next, 1);
    EXPECT_EQ(RowsOf(true, fx.fattura), 0);
}

// ---- the bar-code reader after an add ------------------------------------------------------

// What the page handed the reader's dialog.
struct ReaderOpened {
    // The reader callback fills these members by position, so their order and the order of the
    // values there must change together.
    wxString port;
    long baud = 0;
    short data = 0, stop = 0, parity = 0;
    // The flags start at -1 so that an unset one matches neither 0 nor 1.
    int tastiera = -1, manuale = -1, chiudi = -1, titolo = -1;
    long ditta = 0;
};

// One run of the page under a given application name: which settings group exists, how the dialog
// is answered, and the serial settings that the page must have handed over.
struct ReaderCase {
    const char* name;
    const char* host;   // the application's name while the page runs
    bool caspiloGroup;  // Caspilo's reader group exists (Zorbenta's always does)
    int answer;         // the dialog's answer
    const char* port;   // the port it gets; "" with the keyboard
    long baud;
    short data, stop, parity;
};

// The dialog callback notes what the page set before the dialog ran, then plays the user's part by
// filling in an article and giving the case's answer. The page's reaction to that answer is read
// while the page is still alive.
TEST_P(ThirdMovEditTest, AnAddOpensTheReaderWithTheHostsSerialSettingsWhenTheCausalAsks)
{
    // The application name belongs to the whole process, so it is kept here and put back after
    // each run; otherwise later tests would run under the name of the last case.
    const wxString appName = wxTheApp->GetAppName();
    const wxString caspiloFile = CProfile::UserFile("Velmora", "Caspilo");
    auto writeGroup = [](const wxString& product, const wchar_t* port, int baud, int data, int stop, int parity) {
        auto profile = CProfile::OpenUser("Velmora", product);
        profile->WriteProfileString("Hardware\\LetCodBarre", "Port", port);
        profile->WriteProfileInt("Hardware\\LetCodBarre", "Baud", baud);
        profile->WriteProfileInt("Hardware\\LetCodBarre", "Data", data);
        profile->WriteProfileInt("Hardware\\LetCodBarre", "Stop", stop);
        profile->WriteProfileInt("Hardware\\LetCodBarre", "Parity", parity);
    };
    writeGroup("Zorbenta", L"/nessuna/porta-zorbenta", 9600, 8, 1, 0x400); // a flag beyond a byte stays whole
    // The host's own group is used only on an exact match of the name: "caspilo" in small letters
    // falls back to the common group although the other one exists. For the matching host there is
    // no such fallback; without its group it gets an empty port, zero settings and the keyboard.
    const ReaderCase cases[] = {
        {"another host reads Zorbenta's group", "Brivolta", false, wxID_OK, "/nessuna/porta-zorbenta", 9600, 8, 1, 0x400},
        {"the name must match exactly", "caspilo", true, wxID_OK, "/nessuna/porta-zorbenta", 9600, 8, 1, 0x400},
        {"Caspilo reads its own group", "Caspilo", true, wxID_OK, "/nessuna/porta-caspilo", 19200, 7, 2, 1},
        {"no group: the keyboard", "Caspilo", false, wxID_OK, "", 0, 0, 0, 0},
        {"cancelled: the article stays", "Brivolta", false, wxID_CANCEL, "/nessuna/porta-zorbenta", 9600, 8, 1, 0x400},
    };
    // Lettore on the warehouse causal is what makes an add open the reader. The last part of the
    // test sets it back to 0 and expects no dialog.
    Exec(L"UPDATE CauMag SET Lettore = 1 WHERE IDCausale = " + N(C("completa")));
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the host's own group, since an earlier one may have written it.
        // The "no group" case comes right after one that did, and would otherwise read its port.
        if (wxFileExists(caspiloFile))
            wxRemoveFile(caspiloFile);
        if (c.caspiloGroup)
            writeGroup("Caspilo", L"/nessuna/porta-caspilo", 19200, 7, 2, 1);
        wxTheApp->SetAppName(c.host);
        std::vector<ReaderOpened> opened;
        auto reader = [&](wxDialog* dialog) -> int {
            // Any other dialog is cancelled and not recorded, so the count of openings concerns
            // the reader alone.
            auto* d = dynamic_cast<CTestDispDialog*>(dialog);
            if (!d)
                return wxID_CANCEL;
            opened.push_back({d->m_strPorta, d->m_nBaud, d->m_nDati, d->m_nStop, d->m_nParita, d->m_bTastiera,
                              d->m_bManuale, d->m_bChiudi, d->m_bTitolo, d->m_nIDDitta});
            // The article and variant are filled in whatever the answer is. In the cancelled case
            // this proves that the page drops them: it must keep the kit although the dialog holds
            // another article.
            d->m_nIDArticolo = fx.articolo;
            d->m_nIDVarArt = fx.variante;
            return c.answer;
        };
        long article = -1, variant = -1;
        wxString qt;
        long from = 0, to = 0;
        RunPage(false, C("completa"), [&](T& page) {
            page.SelectArt(fx.kit, 0, fx.umPezzi);
            Type(page, T::IDC_EDIT_QT, "3");
            Command(page, T::ID_ADD_ROW);
            article = page.ArticoloCorrente();
            variant = page.VarianteCorrente();
            qt = E(page, T::IDC_EDIT_QT)->GetValue();
            E(page, T::IDC_EDIT_QT)->GetSelection(&from, &to);
        }, nullptr, rows.bollaRighe, reader);
        wxTheApp->SetAppName(appName);
        // Exactly one opening for one add. It is an ASSERT because the next line takes the first
        // record, which an empty vector does not have.
        ASSERT_EQ(opened.size(), 1u);
        const ReaderOpened& o = opened.front();
        EXPECT_EQ(o.port, c.port);
        // The keyboard flag goes with an empty port: 1 when there is no port, 0 when there is one.
        EXPECT_EQ(o.tastiera, *c.port ? 0 : 1);
        EXPECT_EQ(std::make_tuple(o.baud, o.data, o.stop, o.parity), std::make_tuple(c.baud, c.data, c.stop, c.parity));
        // A title, reading by the reader, and the dialog closes itself on the first article found.
        EXPECT_EQ(std::make_tuple(o.titolo, o.manuale, o.chiudi, o.ditta), std::make_tuple(1, 0, 1, fx.ditta));
        if (c.answer == wxID_OK) {
            // After OK the page holds the article that was read and a quantity of 1,00. The
            // selection covers 4 characters, the whole of that text, so the next digit typed
            // replaces it.
            EXPECT_EQ(std::make_pair(article, variant), std::make_pair(fx.articolo, fx.variante));
            EXPECT_EQ(qt, "1,00");
            EXPECT_EQ(to - from, 4);
        } else {
            EXPECT_EQ(article, fx.kit);
            EXPECT_EQ(qt, "3");
        }
    }
    if (wxFileExists(caspiloFile))
        wxRemoveFile(caspiloFile);

    // A causal that does not ask for the reader opens nothing after an add.
    Exec(L"UPDATE CauMag SET Lettore = 0 WHERE IDCausale = " + N(C("completa")));
    // Counts dialogs of every kind, so 0 means that the add was not interrupted at all. The page
    // also keeps the article it had.
    int dialogs = 0;
    RunPage(false, C("completa"), [&](T& page) {
        page.SelectArt(fx.kit, 0, fx.umPezzi);
        Type(page, T::IDC_EDIT_QT, "3");
        const int items = page.Rows()->GetItemCount();
        Command(page, T::ID_ADD_ROW);
        EXPECT_EQ(page.Rows()->GetItemCount(), items + 1);
        EXPECT_EQ(page.ArticoloCorrente(), fx.kit);
    }, nullptr, rows.bollaRighe, [&](wxDialog*) { ++dialogs; return static_cast<int>(wxID_CANCEL); });
    EXPECT_EQ(dialogs, 0);
}

// ---- discounts and amounts out of range ------------------------------------------------------

struct RangeCase {
    const char* name;
    const wchar_t *sconto1, *sconto2, *sconto3, *prezzo, *qt;
    bool vat;               // the 22 % VAT code chosen, else none
    const wchar_t* message; // nullptr: the row is written
    // Must be one of the three discounts or the price, since the check of the kept text looks it
    // up among those four.
    int field;              // the field that shows what was typed
};

// Each case goes through both ways of writing, a new row and a save over an existing one, because
// both must apply the same limits. A refusal gives one message, leaves the stored data alone and
// keeps the typed text.
TEST_P(ThirdMovEditTest, DiscountsPastTheWholeAndAmountsPastTheCurrencyAreRefusedOnAddAndSave)
{
    const wchar_t* discount = L"Inserire uno sconto valido, non oltre il 100%!";
    const wchar_t* amount = L"L'importo della riga è troppo grande: ridurre il prezzo o la quantità!";
    // A currency is a 64-bit integer of ten-thousandths, so it ends near 922,337,203,685,477. 900
    // thousand million x 2000 = 1.8 x 10^15 is past it. 9 x 10^14 fits alone, but with 22 % tax
    // becomes 1.098 x 10^15 and does not; halved by a 50 % discount it is 4.5 x 10^14, or 5.49 x
    // 10^14 with tax, and fits again. A discount of exactly 100 % is allowed, 100,01 is not.
    const RangeCase cases[] = {
        {"first discount 150 %", L"150", L"", L"", L"10,00", L"1", false, discount, T::IDC_EDIT_SCONTO1},
        {"second discount just past 100 %", L"", L"100,01", L"", L"10,00", L"1", false, discount, T::IDC_EDIT_SCONTO2},
        {"third discount 250 %", L"10", L"10", L"250", L"10,00", L"1", true, discount, T::IDC_EDIT_SCONTO3},
        {"the whole amount off", L"100", L"", L"", L"10,00", L"1", true, nullptr, T::IDC_EDIT_SCONTO1},
        {"price times quantity past the range", L"", L"", L"", L"900.000.000.000,00", L"2000", false, amount,
         T::IDC_EDIT_PREZZO},
        {"the tax takes the total past the range", L"", L"", L"", L"900.000.000.000.000,00", L"1", true, amount,
         T::IDC_EDIT_PREZZO},
        {"the same amount without tax", L"", L"", L"", L"900.000.000.000.000,00", L"1", false, nullptr,
         T::IDC_EDIT_PREZZO},
        {"a discount brings it back in range", L"50", L"", L"", L"900.000.000.000.000,00", L"1", true, nullptr,
         T::IDC_EDIT_PREZZO},
        {"a large amount that fits", L"", L"", L"", L"1.000.000,00", L"1000", true, nullptr, T::IDC_EDIT_PREZZO},
    };
    // What the boiler's row holds, as one text.
    auto stored = [&] {
        shvw::CBoundQuery q;
        EXPECT_EQ(shvw::OpenBound(q, m_session,
                                  L"SELECT Prezzo, Qt, Sconto1, Sconto2, Sconto3 FROM SottoBolle WHERE IDSottoBolla = ?",
                                  {LONG(rows.rigaArticolo)}),
                  S_OK);
        EXPECT_EQ(q.MoveFirst(), S_OK);
        // The price is read as its scaled integer, so two texts are equal only when the prices are
        // equal to the last ten-thousandth. A column without a value becomes "-", which keeps it
        // apart from a stored 0.
        CURRENCY prezzo{};
        wxString text = q.GetValue(1, prezzo) == DBSTATUS_S_OK ? wxString::Format("%lld", (long long)prezzo.int64) : "-";
        for (int column = 2; column <= 5; ++column) {
            float v = 0;
            text += q.GetValue(column, v) == DBSTATUS_S_OK ? wxString::Format(" %g", v) : wxString(" -");
        }
        return text;
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto fill = [&](T& page) {
            Type(page, T::IDC_EDIT_QT, c.qt);
            Type(page, T::IDC_EDIT_PREZZO, c.prezzo);
            Type(page, T::IDC_EDIT_SCONTO1, c.sconto1);
            Type(page, T::IDC_EDIT_SCONTO2, c.sconto2);
            Type(page, T::IDC_EDIT_SCONTO3, c.sconto3);
            Type(page, T::IDC_EDIT_PROVVIGIONE, "0"); // the document has no agent
            wxChoice* vat = page.VatCombo();
            int item = 0;
            // The case's flag is part of the loop condition: without tax the loop does not start
            // and entry 0, no code, stays chosen. Otherwise the code is found by the key in the
            // item data, not by its text.
            for (unsigned n = 0; c.vat && n < vat->GetCount(); ++n)
                if (GetComboItemData(vat, n) == fx.iva)
                    item = static_cast<int>(n);
            Choose(vat, item);
        };
        // The edit area keeps what was typed.
        auto kept = [&](T& page) {
            // Tells the refused text from a reformatted or cleared one: the field must hold the
            // characters exactly as typed, so that the user can correct them.
            const std::map<int, const wchar_t*> typed = {{T::IDC_EDIT_SCONTO1, c.sconto1},
                                                         {T::IDC_EDIT_SCONTO2, c.sconto2},
                                                         {T::IDC_EDIT_SCONTO3, c.sconto3},
                                                         {T::IDC_EDIT_PREZZO, c.prezzo}};
            EXPECT_EQ(E(page, c.field)->GetValue(), typed.at(c.field));
        };
        const size_t expected = c.message ? 1 : 0;

        // Added as a new row.
        const long long before = RowsOf(false, rows.bollaRighe);
        // Counted again before each of the two passes, so that a message from the add cannot stand
        // in for one missing from the save.
        size_t messages = hook.messages().size();
        RunDocument(rows.bollaRighe, [&](T& page) {
            page.SelectArt(fx.articolo, 0, fx.umPezzi);
            fill(page);
            const int items = page.Rows()->GetItemCount();
            Command(page, T::ID_ADD_ROW);
            EXPECT_EQ(page.Rows()->GetItemCount(), items + (c.message ? 0 : 1));
            if (c.message)
                kept(page);
        });
        EXPECT_EQ(hook.messages().size() - messages, expected) << hook.last();
        if (c.message) {
            EXPECT_EQ(hook.last(), c.message);
        }
        // An ASSERT, because the delete that follows removes the newest row: if nothing had been
        // added, that would be a row belonging to the document.
        ASSERT_EQ(RowsOf(false, rows.bollaRighe), before + (c.message ? 0 : 1));
        if (!c.message) // one large row at a time: the document's sums stay in range
            Exec(L"DELETE FROM SottoBolle WHERE IDSottoBolla = " + N(LastRow(false)));

        // Saved over the boiler's row.
        const wxString held = stored();
        messages = hook.messages().size();
        RunDocument(rows.bollaRighe, [&](T& page) {
            // Selecting the row loads its article and unit, so only the figures are typed over.
            // The same row is saved in every accepted case, each time over what the previous one
            // left.
            Select(page, ItemOf(page, rows.rigaArticolo));
            fill(page);
            Command(page, T::ID_SAVE_ROW);
            if (c.message)
                kept(page);
        });
        EXPECT_EQ(hook.messages().size() - messages, expected) << hook.last();
        if (c.message) {
            EXPECT_EQ(hook.last(), c.message);
            EXPECT_EQ(stored(), held);
        } else {
            // The accepted cases differ from one another in price, quantity or discounts, so an
            // unchanged text means that the save did not happen.
            EXPECT_NE(stored(), held);
        }
    }
    // The last case is an accepted one, so its figures are what remains in the row.
    EXPECT_TRUE(RowHas(L"Prezzo = 1000000 AND Qt = 1000", rows.rigaArticolo));
}

// ---- save --------------------------------------------------------------------------------------

TEST_P(ThirdMovEditTest, SavingRefusesANegativeQuantityAndKeepsWhatAnOrderGave)
{
    // The row is put in by SQL with its quantity already negative. Selecting it loads -2 into the
    // field, and saving it untouched must be refused: the save is stricter than the add, which
    // takes a negative quantity on an invoice.
    const long negative = Insert(L"INSERT INTO SottoBolle (IDArticolo, IDBolla, IDUM, Qt) VALUES (" + N(fx.articolo) + L", " +
                                     N(rows.bollaRighe) + L", " + N(fx.umPezzi) + L", -2)",
                                 L"SELECT MAX(IDSottoBolla) FROM SottoBolle");
    // A link that ends in this row marks it as the fulfilment of an order. The save must then
    // leave article, unit and quantity alone and still write the other fields.
    Exec(L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (" + N(rows.rigaArticolo) + L", 1, 1, 1, 1)");
    RunDocument(rows.bollaRighe, [&](T& page) {
        Select(page, ItemOf(page, negative));
        Command(page, T::ID_SAVE_ROW);
        EXPECT_EQ(hook.last(), "Inserire una quantità valida!");

        Select(page, ItemOf(page, rows.rigaArticolo));
        // Changes protected and free fields in one save. The message tells the user what was left
        // out, and the checks after the run show both halves: quantity 1 and the old article and
        // unit kept, price 1100 and lot L2 stored.
        page.SelectArt(fx.kit, 0, 0);
        Type(page, T::IDC_EDIT_QT, "9");
        Type(page, T::IDC_EDIT_PREZZO, "1.100,00");
        Type(page, T::IDC_EDIT_LOTTO, "L2");
        Type(page, T::IDC_EDIT_PROVVIGIONE, "0"); // the document has no agent
        Command(page, T::ID_SAVE_ROW);
        EXPECT_EQ(hook.last(), "Attenzione: l'articolo, l'unità di misura e la quantità non sono state modificate, in "
                               "quanto la riga è l'evasione di un ordine!");
    });
    EXPECT_TRUE(RowHas(L"Qt = -2", negative));
    EXPECT_EQ(RowValue(L"IDArticolo", rows.rigaArticolo), fx.articolo);
    EXPECT_TRUE(RowHas(L"Qt = 1", rows.rigaArticolo));
    EXPECT_EQ(RowValue(L"IDUM", rows.rigaArticolo), fx.umPezzi);
    EXPECT_TRUE(RowHas(L"Prezzo = 1100", rows.rigaArticolo));
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE NumLotto = 'L2' AND IDSottoBolla = " + N(rows.rigaArticolo)).c_str()), 1);
}

TEST_P(ThirdMovEditTest, AForeignPriceIsStoredInTheSystemCurrencyAndShowsAgainAsTyped)
{
    // From a customer in euro to a supplier in francs: the list shows francs (the last party
    // that applies), and the typed price goes back with that currency.
    const long causal = Insert(L"INSERT INTO Causali (Codice, Descrizione, IDDitta, Numerazione, Tipo) VALUES ('MFC', "
                               L"'Da cliente a fornitore', " + N(fx.ditta) + L", 0, 1)",
                               L"SELECT MAX(IDCausale) FROM Causali");
    Exec(L"INSERT INTO CauMag (ContoLav, DatiBolla, DescGen, Fatturare, IDCausale, ImmArt, TipoA, TipoDa, TipoDest, Lettore) "
         L"VALUES (0, 1, 1, 1, " + N(causal) + L", 0, 1, 1, 0, 0)");
    // The document goes from a customer to a supplier, so two parties with different currencies
    // apply to it and the page has to decide which one the list shows.
    Exec(L"UPDATE Bolle SET IDCausale = " + N(causal) + L", IDDa = " + N(fx.clienti.at("C1")) + L", IDA = " +
         N(fx.fornitori.at("F2")) + L", Valuta = 0 WHERE IDBolla = " + N(rows.bollaEstera));
    long row = 0;
    RunDocument(rows.bollaEstera, [&](T& page) {
        // The test works on position 1, so at least two rows are needed; the other one serves for
        // moving away and back.
        ASSERT_GT(page.Rows()->GetItemCount(), 1);
        Select(page, 1);
        row = static_cast<long>(page.Rows()->GetItemData(1));
        EXPECT_TRUE(page.Rows()->GetItemText(1, 5).Contains("CHF")) << page.Rows()->GetItemText(1, 5);
        Type(page, T::IDC_EDIT_PREZZO, "500,00");
        Type(page, T::IDC_EDIT_PROVVIGIONE, "0");
        Command(page, T::ID_SAVE_ROW);
        // Moving to another row and back fills the field again from the stored row. Read without
        // that, it would only show the typed text.
        Select(page, 0);
        Select(page, 1);
        EXPECT_EQ(ParseCurrency(E(page, T::IDC_EDIT_PREZZO)->GetValue(), 0), COleCurrency(500, 0));
    });
    // The expected figure comes from the same conversion that the program uses, so the test does
    // not repeat the rate. The comparison allows less than 0.0001, one step of a currency, because
    // the amount passes through a double and a decimal text.
    const COleCurrency stored = ConvertValuta(COleCurrency(500, 0), 0, fx.valuta, m_session);
    EXPECT_TRUE(RowHas(L"ABS(Prezzo - " + std::to_wstring(stored.ToDouble()) + L") < 0.0001", row));
}

// ---- placements and links ------------------------------------------------------------------------

TEST_P(ThirdMovEditTest, DeletingARowTakesItsPlacementsAndItsFulfilmentLinksAndNothingElse)
{
    // The same key is used below for a delivery-note row and for an invoice row. In ReordMag,
    // BollaFattura tells them apart, 1 against 0; in AssMov, TipoA does, 1 against 2. A delete by
    // key alone would take the invoice row's data too.
    const long row = rows.rigaArticolo;
    Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (1, " + N(row) + L", 1)");
    Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (0, " + N(row) + L", 4)"); // an invoice row's
    Exec(L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (" + N(row) + L", 77, 1, 1, 1)");   // fulfils an order
    Exec(L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (" + N(row) + L", 78, 1, 2, 1)");   // an invoice row's link
    RunDocument(rows.bollaRighe, [&](T& page) {
        Select(page, ItemOf(page, row));
        const int items = page.Rows()->GetItemCount();
        Command(page, T::ID_DELETE_ROW);
        EXPECT_EQ(page.Rows()->GetItemCount(), items - 1);
        EXPECT_EQ(ItemOf(page, row), -1);
    });
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDSottoBolla = " + N(row)).c_str()), 0);
    // Of each pair inserted above, the delivery note's record must be gone and the invoice's must
    // still be there, in the placements and in the links alike.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = " + N(row) + L" AND BollaFattura = 1").c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = " + N(row) + L" AND BollaFattura = 0").c_str()), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE IDA = " + N(row) + L" AND TipoA = 1").c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE IDA = " + N(row) + L" AND TipoA = 2").c_str()), 1);
}

// A row that links carry into a later document stays, with its placements and links, and the page
// says why: a delivery-note row invoiced, an invoice row carried on.
TEST_P(ThirdMovEditTest, ARowCarriedIntoALaterDocumentIsNotDeleted)
{
    const long invoiceRow =
        Insert(L"INSERT INTO SottoFatture (Descrizione, IDArticolo, IDFattura, Qt) VALUES ('Tubo', 0, " + N(fx.fattura) +
                   L", 1)",
               L"SELECT MAX(IDSottoFattura) FROM SottoFatture");
    struct Case {
        bool invoice;
        long row;
        // The kind differs with the table. For a delivery-note row they are 1 for placements, 1
        // for a link into the row and 2 for a link out of it; for an invoice row 0, 2 and 3.
        int placed, linkTo, linkFrom; // its placements' and links' kinds
        const char* refusal;
    };
    const Case cases[] = {
        {false, rows.rigaArticolo, 1, 1, 2, "La riga del D.D.T. è stata fatturata: impossibile eliminarla!"},
        {true, invoiceRow, 0, 2, 3, "La riga della fattura è stata scaricata: impossibile eliminarla!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        const std::wstring row = N(c.row);
        Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (" + N(c.placed) + L", " + row + L", 1)");
        const std::wstring link = L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (";
        Exec(link + row + L", 77, 1, " + N(c.linkTo) + L", 1)");
        // The link that matters for the refusal is this one, with the row as its source in IDDa.
        // The one before it, with the row as its target in IDA, does not prevent a deletion: the
        // test above deletes a row that has one.
        Exec(link + L"99, " + row + L", 1, 2, " + N(c.linkFrom) + L")");
        const auto drive = [&](T& page) {
            Select(page, ItemOf(page, c.row));
            const int items = page.Rows()->GetItemCount();
            Command(page, T::ID_DELETE_ROW);
            EXPECT_EQ(page.Rows()->GetItemCount(), items);
            EXPECT_NE(ItemOf(page, c.row), -1);
        };
        if (c.invoice)
            RunPage(true, C("ddtClienti"), drive, nullptr, fx.fattura);
        else
            RunDocument(rows.bollaRighe, drive);
        EXPECT_EQ(hook.last(), c.refusal);
        // One of the two conditions holds for any quantity that is not null, so this asks only
        // whether the row is still there and leaves its figure open.
        EXPECT_TRUE(RowHas(L"Qt = 1", c.row, c.invoice) || RowHas(L"Qt <> 1", c.row, c.invoice));
        // One placement and two links, one at each end of the row, as inserted: a refused deletion
        // must not have removed part of them before stopping.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = " + row).c_str()), 1);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE IDA = " + row + L" OR IDDa = " + row).c_str()), 2);
        // The two cases use rows of different tables, whose keys may be equal. Records left from
        // the first could then be counted in the second.
        Exec(L"DELETE FROM ReordMag WHERE IDSottoMov = " + row);
        Exec(L"DELETE FROM AssMov WHERE IDA = " + row + L" OR IDDa = " + row);
    }
}

TEST_P(ThirdMovEditTest, SavingADeliveryNoteRowKeepsTheInvoiceRowsPlacementsOfTheSameKey)
{
    const long row = rows.rigaArticolo;
    Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (1, " + N(row) + L", 1)");
    Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (0, " + N(row) + L", 4)");
    // A sale from the warehouse: saving places the row again. Its department has sub-departments,
    // so the placement dialog opens; closed with OK it keeps the row (cancelled, the row would go).
    int placements = 0;
    // The page runs under the causal of a sale in place of the document's own, since only a causal
    // that takes goods from the warehouse makes the save place the row again.
    RunPage(false, C("vendita"), [&](T& page) {
        Select(page, ItemOf(page, row));
        Type(page, T::IDC_EDIT_QT, "2");
        Type(page, T::IDC_EDIT_PROVVIGIONE, "0");
        Command(page, T::ID_SAVE_ROW);
    }, nullptr, rows.bollaRighe, [&](wxDialog* dialog) {
        // Only the placement dialog is counted and closed with OK; anything else is cancelled.
        if (!dynamic_cast<CRMagDlg*>(dialog))
            return int(wxID_CANCEL);
        ++placements;
        return int(wxID_OK);
    });
    EXPECT_EQ(placements, 1);
    EXPECT_TRUE(RowHas(L"Qt = 2", row));
    // The save removes the row's old placement before asking for the new one, and the dialog,
    // closed without choosing a place, writes none. The invoice row's placement under the same key
    // stays.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = " + N(row) + L" AND BollaFattura = 1").c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE IDSottoMov = " + N(row) + L" AND BollaFattura = 0").c_str()), 1);
}

// ---- selection -----------------------------------------------------------------------------------

TEST_P(ThirdMovEditTest, SelectingARowLoadsItIntoTheFields)
{
    RunDocument(rows.bollaRighe, [&](T& page) {
        Select(page, ItemOf(page, rows.rigaGenerica));
        // A generic row sets the article to 0, its description goes to the field and the
        // information box shows its fallback text.
        EXPECT_EQ(page.ArticoloCorrente(), 0);
        EXPECT_EQ(E(page, T::IDC_EDIT_DESCRIZIONE)->GetValue(), "Trasporto in cantiere");
        EXPECT_EQ(E(page, T::IDC_EDIT_INFO)->GetValue(), "Nessuna Informazione Disponibile.");
        EXPECT_EQ(page.GetToolState(T::ID_SAVE_ROW), kToolStateEnabled);
        EXPECT_EQ(page.GetToolState(T::ID_DELETE_ROW), kToolStateEnabled);

        Select(page, ItemOf(page, rows.rigaArticolo));
        EXPECT_EQ(page.ArticoloCorrente(), fx.articolo);
        // The article's list is not loaded yet: the combo still shows the row's article.
        CComboBoxExExt* combo = page.ArticleCombo();
        ASSERT_GE(combo->GetSelection(), 0);
        EXPECT_FALSE(combo->GetValue().empty());
        // The text shown and the chosen entry must agree, so that the combo does not display one
        // article while its selection stands for another.
        EXPECT_EQ(combo->GetValue(), combo->GetString(static_cast<unsigned>(combo->GetSelection())));
        EXPECT_EQ(E(page, T::IDC_EDIT_QT)->GetValue(), FormatNumber(1));
        EXPECT_EQ(E(page, T::IDC_EDIT_LOTTO)->GetValue(), "L1");
        EXPECT_EQ(E(page, T::IDC_EDIT_SCONTO1)->GetValue(), FormatNumber(0.1, 1));
        EXPECT_EQ(E(page, T::IDC_EDIT_PROVVIGIONE)->GetValue(), FormatNumber(0.05, 1));
        EXPECT_EQ(E(page, T::IDC_EDIT_CODIVA)->GetValue(), "22");
        EXPECT_EQ(ParseCurrency(E(page, T::IDC_EDIT_PREZZO)->GetValue(), 0), COleCurrency(1000, 0));

        Select(page, ItemOf(page, rows.rigaKit));
        EXPECT_EQ(page.VarianteCorrente(), rows.varianteKit);
    });
}

TEST_P(ThirdMovEditTest, TheInformationBoxNamesTheOrderOrDeliveryNoteTheRowComesFrom)
{
    const long orderRow = Insert(L"INSERT INTO SottoOrdini (IDOrdine, Qt) VALUES (" + N(fx.ordineCliente) + L", 1)",
                                 L"SELECT MAX(IDSottoOrdine) FROM SottoOrdini");
    // The page follows this link from the row to the order's row, and from there to the order
    // whose number and date it shows. A source kind of 1 in TipoDa stands for an order row.
    Exec(L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (" + N(rows.rigaArticolo) + L", " + N(orderRow) + L", 1, 1, 1)");
    RunDocument(rows.bollaRighe, [&](T& page) {
        Select(page, ItemOf(page, rows.rigaArticolo));
        EXPECT_EQ(E(page, T::IDC_EDIT_INFO)->GetValue(), "Evasa dall'Ordine\r\nN.1 Del 10/02/2026");
    });
    const long noteRow = Insert(L"INSERT INTO SottoBolle (Descrizione, IDArticolo, IDBolla, Qt) VALUES ('Tubo', 0, " + N(fx.bolla) + L", 1)",
                                L"SELECT MAX(IDSottoBolla) FROM SottoBolle");
    const long invoiceRow = Insert(L"INSERT INTO SottoFatture (Descrizione, IDArticolo, IDFattura, Qt) VALUES ('Tubo', 0, " + N(fx.fattura) + L", 1)",
                                   L"SELECT MAX(IDSottoFattura) FROM SottoFatture");
    // Here both kinds are 2: the target is an invoice row and the source a delivery-note row, so
    // the box has another wording and takes number and date from the delivery note.
    Exec(L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (" + N(invoiceRow) + L", " + N(noteRow) + L", 1, 2, 2)");
    RunPage(true, C("ddtClienti"), [&](T& page) {
        Select(page, ItemOf(page, invoiceRow));
        EXPECT_EQ(E(page, T::IDC_EDIT_INFO)->GetValue(), "Fatturata dal d.d.t.\r\nN.1 Del 10/03/2026");
    }, nullptr, fx.fattura);
}

TEST_P(ThirdMovEditTest, SiteAndVehicleRowsLoadTheirPickers)
{
    // The site picker leaves out a site without a start date, as its own test further down shows,
    // so the fixture's site gets one to be found there.
    Exec(L"UPDATE Cantieri SET DataInit = '2026-01-15 00:00:00' WHERE IDCantiere = " + N(fx.cantiere));
    const long siteRow = Insert(L"INSERT INTO SottoBolle (IDArticolo, IDAutoCant, IDBolla, Qt) VALUES (" + N(fx.articolo) + L", " +
                                    N(fx.cantiere) + L", " + N(rows.bolle.at("contoLavoro")) + L", 1)",
                                L"SELECT MAX(IDSottoBolla) FROM SottoBolle");
    // A row without a site in the same document. Selecting it after the site's row shows that the
    // label and the commission field come back, and that the page does not stay in its site
    // layout.
    const long plainRow = Insert(L"INSERT INTO SottoBolle (Descrizione, IDArticolo, IDBolla, Qt) VALUES ('Sopralluogo', 0, " +
                                     N(rows.bolle.at("contoLavoro")) + L", 1)",
                                 L"SELECT MAX(IDSottoBolla) FROM SottoBolle");
    RunPage(false, rows.contoLavoro, [&](T& page) {
        Select(page, ItemOf(page, siteRow));
        EXPECT_EQ(page.FindWindow(T::IDC_STATIC_DESCRIZIONE)->GetLabel(), "Co&d.Cant.:");
        EXPECT_EQ(E(page, T::IDC_EDIT_CODCANT)->GetValue(), "K1");
        EXPECT_TRUE(E(page, T::IDC_EDIT_CODCANT)->IsShown());
        EXPECT_FALSE(E(page, T::IDC_EDIT_PROVVIGIONE)->IsShown());
        Select(page, ItemOf(page, plainRow));
        EXPECT_EQ(page.FindWindow(T::IDC_STATIC_DESCRIZIONE)->GetLabel(), "&Descrizione");
        EXPECT_EQ(E(page, T::IDC_EDIT_DESCRIZIONE)->GetValue(), "Sopralluogo");
        EXPECT_TRUE(E(page, T::IDC_EDIT_PROVVIGIONE)->IsShown());
    }, nullptr, rows.bolle.at("contoLavoro"));

    // A vehicle row uses the Sconto1 column for the figure shown in IDC_EDIT_CONTA. It is loaded
    // as the plain number 12345, not as a percentage.
    const long vehicleRow = Insert(L"INSERT INTO SottoBolle (IDArticolo, IDAutoCant, IDBolla, Qt, Sconto1) VALUES (" + N(fx.articolo) +
                                       L", " + N(fx.automezzo) + L", " + N(rows.bolle.at("autoFornitore")) + L", 1, 12345)",
                                   L"SELECT MAX(IDSottoBolla) FROM SottoBolle");
    RunPage(false, C("autoFornitore"), [&](T& page) {
        Select(page, ItemOf(page, vehicleRow));
        EXPECT_EQ(E(page, T::IDC_EDIT_CODAUTO)->GetValue(), "A1");
        EXPECT_EQ(E(page, T::IDC_EDIT_CONTA)->GetValue(), FormatNumber(12345));
    }, nullptr, rows.bolle.at("autoFornitore"));
}

// ---- fields ----------------------------------------------------------------------------------------

TEST_P(ThirdMovEditTest, UnitChangesConvertTheQuantityAndAPriceNeverEdited)
{
    WeighArticle();
    // What one choice in the unit combo must leave in the quantity and price fields.
    struct Step {
        int unit;
        double qt;
        COleCurrency price;
    };
    // Pieces are entry 0, kilograms entry 1; the article costs 1200 a piece.
    const Step steps[] = {{1, 10, COleCurrency(480, 0)}, {0, 4, COleCurrency(1200, 0)}, {1, 10, COleCurrency(480, 0)},
                          {1, 25, COleCurrency(480, 0)}};
    RunPage(false, C("vendita"), [&](T& page) {
        page.SelectArt(fx.articolo, 0, fx.umPezzi);
        Type(page, T::IDC_EDIT_QT, FormatNumber(4));
        // With 2.5 kg a piece, 4 pieces become 4 x 2.5 = 10 kg and the price 1200 / 2.5 = 480;
        // back in pieces they are 10 / 2.5 = 4 and 1200. The last step chooses kilograms while
        // they are already chosen: the quantity is converted once more, 10 x 2.5 = 25, but the
        // price stays 480.
        for (const Step& s : steps) {
            Choose(page.UnitCombo(), s.unit);
            EXPECT_EQ(ParseNumber(E(page, T::IDC_EDIT_QT)->GetValue(), 0, 1), s.qt);
            EXPECT_EQ(ParseCurrency(E(page, T::IDC_EDIT_PREZZO)->GetValue(), 0), s.price);
        }
        // A quantity of 0 stays 0.
        Type(page, T::IDC_EDIT_QT, "0");
        Choose(page.UnitCombo(), 0);
        EXPECT_EQ(ParseNumber(E(page, T::IDC_EDIT_QT)->GetValue(), 0, 1), 0);
        // A quantity of 0 cannot be added, so the tool is off as well as the command refusing it.
        EXPECT_EQ(page.GetToolState(T::ID_ADD_ROW), kToolStateNone);
    }, nullptr, rows.bollaRighe);
}

TEST_P(ThirdMovEditTest, TheInformationBoxShowsTheStockAndEachLastPriceOnce)
{
    // The article sold at 1000 in pieces and at 1000 in kilograms, and at 900.
    Exec(L"INSERT INTO SottoFatture (IDArticolo, IDFattura, IDUM, Prezzo, Qt) VALUES (" + N(fx.articolo) + L", " + N(fx.fattura) +
         L", " + N(fx.umKg) + L", 1000, 1)");
    // A price different from the others, so that the list has a second entry and the merging of
    // equal prices can be told from showing a single one.
    Exec(L"INSERT INTO SottoFatture (IDArticolo, IDFattura, IDUM, Prezzo, Qt) VALUES (" + N(fx.articolo) + L", " + N(fx.fattura) +
         L", " + N(fx.umKg) + L", 900, 1)");
    RunDocument(rows.bollaRighe, [&](T& page) {
        page.SelectArt(fx.articolo, 0, 0);
        // The box follows the field that has the focus: the price field brings up the last prices,
        // the quantity field the stock.
        Focus(page, T::IDC_EDIT_PREZZO);
        const wxString prices = E(page, T::IDC_EDIT_INFO)->GetValue();
        EXPECT_TRUE(prices.StartsWith("Articolo: Caldaia murale\r\nUltimi prezzi utilizzati:")) << prices;
        // Three line breaks make four lines: the article, the heading and two prices. The two
        // sales at 1000 share one entry, shown with the pieces' unit, so a third price would add a
        // break.
        EXPECT_EQ(prices.Freq('\n'), 3) << prices;
        EXPECT_NE(prices.Find(wxString("1)   ") + FormatCurrency(COleCurrency(1000, 0), "") + "   per PZ"), wxNOT_FOUND) << prices;
        EXPECT_NE(prices.Find(wxString("2)   ") + FormatCurrency(COleCurrency(900, 0), "") + "   per KG"), wxNOT_FOUND) << prices;

        Focus(page, T::IDC_EDIT_QT);
        const wxString stock = E(page, T::IDC_EDIT_INFO)->GetValue();
        EXPECT_TRUE(stock.StartsWith("Articolo: Caldaia murale\r\nGiacenza = ")) << stock;
        EXPECT_TRUE(stock.EndsWith("Le Giacenze sono riferite alla data finale del filtro dati.")) << stock;
    });
}

TEST_P(ThirdMovEditTest, TheVatCodeCompletesAndTheSystemCurrencySwitchesThereAndBack)
{
    // A second code with another first digit, so that typing one digit is enough to choose between
    // them.
    Exec(L"INSERT INTO Iva (Codice, Descrizione, IDDitta, Valore) VALUES ('4', 'Aliquota 4%', " + N(fx.ditta) + L", 0.04)");
    RunDocument(rows.bollaEstera, [&](T& page) {
        // One digit is completed to the full code and chooses its entry in the combo; the 4 typed
        // next must replace that choice.
        Type(page, T::IDC_EDIT_CODIVA, "2");
        EXPECT_EQ(E(page, T::IDC_EDIT_CODIVA)->GetValue(), "22");
        EXPECT_EQ(page.VatCombo()->GetStringSelection(), "Aliquota 22% (22,00%)");
        Type(page, T::IDC_EDIT_CODIVA, "4");
        EXPECT_EQ(page.VatCombo()->GetStringSelection(), "Aliquota 4% (4,00%)");

        wxCheckBox* sistema = static_cast<wxCheckBox*>(page.FindWindow(T::IDC_CHECK_VALSIS));
        // Both texts are kept before the switch and compared after it. The second click must bring
        // back the same texts, so the return may not convert figures that were already converted
        // and rounded.
        const wxString price = page.Rows()->GetItemText(1, 5), total = E(page, T::IDC_EDIT_TOTALE)->GetValue();
        ASSERT_TRUE(price.Contains("CHF")) << price;
        for (bool ticked : {true, false}) {
            sistema->SetValue(ticked);
            // Setting the box by code raises no event, so the click is built by hand with the new
            // state in it, and the page reacts as to the user's own.
            wxCommandEvent click(wxEVT_CHECKBOX, T::IDC_CHECK_VALSIS);
            click.SetEventObject(sistema);
            click.SetInt(ticked);
            sistema->ProcessWindowEvent(click);
            EXPECT_EQ(page.Rows()->GetItemText(1, 5).Contains("CHF"), !ticked);
        }
        EXPECT_EQ(page.Rows()->GetItemText(1, 5), price);
        EXPECT_EQ(E(page, T::IDC_EDIT_TOTALE)->GetValue(), total);
    });
}

// ---- the article ---------------------------------------------------------------------------------

TEST_P(ThirdMovEditTest, TheCodeFindsArticlesThenVariantsAndQuotesFindOnlyTheirCodes)
{
    Exec(L"INSERT INTO Articoli (Codice, Descrizione, IDDitta, IDUMBase, Prezzo, Tipo) VALUES ('T''1;', 'Tubo speciale', " + N(fx.ditta) +
         L", " + N(fx.umPezzi) + L", 5, 0)");
    const long special = static_cast<long>(Scalar(L"SELECT MAX(IDArticolo) FROM Articoli"));
    struct Case {
        const wchar_t* typed;
        long article, variant;
    };
    // The star stands for any characters, and the start of a code is enough, as T' shows. V2 is a
    // variant's code, so it gives the article together with the variant. The quote and the
    // semicolon are matched as plain characters: the last text finds nothing and leaves the query
    // whole.
    const Case cases[] = {{L"C*1", fx.articolo, 0}, {L"V2", fx.articolo, fx.variante}, {L"T'1;", special, 0},
                          {L"T'", special, 0}, {L"'; DROP", 0, 0}};
    RunPage(true, C("ddtClienti"), [&](T& page) {
        for (const Case& c : cases) {
            SCOPED_TRACE(db::ToUtf8(c.typed));
            // The article is cleared before each text, so that a match from the previous case
            // cannot pass for a new one. The last case, which expects none, depends on it.
            page.SelectArt(0, 0, 0);
            Type(page, T::IDC_EDIT_CODART, c.typed);
            EXPECT_EQ(page.ArticoloCorrente(), c.article);
            EXPECT_EQ(page.VarianteCorrente(), c.variant);
        }
    }, nullptr, fx.fattura);
    // A text that finds nothing brings no question under this causal.
    EXPECT_TRUE(hook.messages().empty());
}

TEST_P(ThirdMovEditTest, AnUnknownCodeAsksOnlyWhenTheCausalLetsArticlesBeAdded)
{
    for (int immArt : {0, 1}) {
        SCOPED_TRACE(immArt);
        // The flag is set on the causal "completa" although the page runs under "accompagnatoria":
        // an accompanying invoice takes its article rules from its warehouse causal.
        Exec(L"UPDATE CauMag SET ImmArt = " + N(immArt) + L" WHERE IDCausale = " + N(C("completa")));
        // The question is answered with No, so the test ends there and no new article's card is
        // asked for.
        hook.Answer(wxID_NO);
        const size_t before = hook.messages().size();
        RunPage(true, C("accompagnatoria"), [&](T& page) { Type(page, T::IDC_EDIT_CODART, "NESSUNO"); }, nullptr, fx.fattura);
        // The flag serves as the number of messages expected: none with 0, one with 1. The code is
        // set in one go, so a single change reaches the page.
        EXPECT_EQ(hook.messages().size(), before + immArt);
        if (immArt) {
            EXPECT_EQ(hook.last(), "Articolo non trovato nell'archivio scelto nella causale di movimento, su desidera "
                                   "inserirne uno nuovo?");
        }
    }
}

TEST_P(ThirdMovEditTest, NewAndOpenArticlesGoThroughTheHostAndTheCausalsFamilies)
{
    // The accompanying invoice's warehouse causal takes plain articles of the first family only.
    Exec(L"INSERT INTO FamArt (Descrizione, IDDitta) VALUES ('Caldaie', " + N(fx.ditta) + L")");
    const long caldaie = static_cast<long>(Scalar(L"SELECT MAX(IDFamArt) FROM FamArt"));
    Exec(L"INSERT INTO FamArt (Descrizione, IDDitta) VALUES ('Kit', " + N(fx.ditta) + L")");
    const long kits = static_cast<long>(Scalar(L"SELECT MAX(IDFamArt) FROM FamArt"));
    Exec(L"UPDATE Articoli SET IDFamArt = " + N(caldaie) + L" WHERE IDArticolo = " + N(fx.articolo));
    Exec(L"UPDATE Articoli SET IDFamArt = " + N(kits) + L" WHERE IDArticolo = " + N(fx.kit));
    Exec(L"INSERT INTO TypeInMov (IDCausale, Tipo) VALUES (" + N(C("completa")) + L", 0)");
    Exec(L"INSERT INTO TypeInMov (IDCausale, Tipo) VALUES (" + N(C("completa")) + L", 5)");
    // Only the first family is listed for the causal. The kit was put in the second above, so it
    // falls outside the rule even if its type is admitted.
    Exec(L"INSERT INTO CatInMov (IDCausale, IDFamArt) VALUES (" + N(C("completa")) + L", " + N(caldaie) + L")");
    long answer = 0;
    // Stands in for the host's article card: it returns the key held in the variable at the moment
    // of the call. The test changes that variable between commands to decide which article the
    // host hands back.
    frame->SetCardOpener(VIEW_KIND_ARTICOLI, [&](UINT, LPARAM) { return static_cast<LRESULT>(answer); });
    RunPage(true, C("accompagnatoria"), [&](T& page) {
        const long before = page.ArticoloCorrente();
        answer = fx.kit; // refused: the row keeps what it had
        Command(page, T::ID_NEW_ART);
        EXPECT_EQ(page.ArticoloCorrente(), before);
        answer = fx.articolo;
        Command(page, T::ID_NEW_ART);
        EXPECT_EQ(page.ArticoloCorrente(), fx.articolo);
        // Its family changed to one the causal refuses: opening clears the row's article.
        Exec(L"UPDATE Articoli SET IDFamArt = " + N(kits) + L" WHERE IDArticolo = " + N(fx.articolo));
        // The opener still returns the same article, but the page checks it again once the card is
        // closed. The article no longer belongs to the causal's family, so the row may not keep
        // it.
        Command(page, T::ID_OPEN_ART);
        EXPECT_EQ(page.ArticoloCorrente(), 0);
    }, nullptr, fx.fattura);
    EXPECT_TRUE(FrameGot(WM_RECORDNEW, VIEW_KIND_ARTICOLI));
    EXPECT_TRUE(FrameGot(WM_RECORDOPEN, VIEW_KIND_ARTICOLI));
    EXPECT_TRUE(hook.messages().empty());
}

TEST_P(ThirdMovEditTest, LotCodesHaveTenCharactersWithADotInSixthPlace)
{
    RunDocument(rows.bollaRighe, [&](T& page) {
        Command(page, T::ID_GEST_LOTTO);
        const wxString lot = E(page, T::IDC_EDIT_LOTTO)->GetValue();
        // An ASSERT, since the checks below index up to the tenth character.
        ASSERT_EQ(lot.length(), 10u) << lot;
        EXPECT_EQ(lot[5], '.');
        for (size_t n = 0; n < 10; ++n)
            if (n != 5) {
                EXPECT_TRUE(lot[n] >= 'A' && lot[n] <= 'Z') << lot;
            }
    });
}

// ---- vehicles and sites ----------------------------------------------------------------------------

TEST_P(ThirdMovEditTest, VehiclePickerListsRoadVehiclesAndCompletesOnlyThoseInService)
{
    const std::wstring d = N(fx.ditta);
    Exec(L"INSERT INTO Automezzi (Codice, Nome, Tipo, IDDitta, Dismesso) VALUES ('AB7', 'Escavatore', 7, " + d + L", 0)");
    Exec(L"INSERT INTO Automezzi (Codice, Nome, Tipo, IDDitta, Dismesso) VALUES ('AB9', 'Rimorchio', 9, " + d + L", 0)");
    Exec(L"INSERT INTO Automezzi (Codice, Nome, Tipo, IDDitta, Dismesso) VALUES ('AB0', 'Ape dismessa', 2, " + d + L", 1)");
    Exec(L"INSERT INTO Automezzi (Codice, Nome, Tipo, IDDitta, Dismesso) VALUES ('AB8', 'Autocarro', 8, " + d + L", 0)");
    RunPage(false, C("autoFornitore"), [&](T& page) {
        CComboBoxExExt* vehicles = static_cast<CComboBoxExExt*>(page.FindWindow(T::IDC_COMBOBOXEX_AUTO));
        std::set<wxString> listed;
        for (unsigned n = 0; n < vehicles->GetCount(); ++n)
            listed.insert(vehicles->GetString(n));
        // Types 7 and 9 are left out of the list, while 8 and 2 are in it. The dismissed vehicle
        // is listed too, so that rows which already name it can still show it.
        EXPECT_EQ(listed, (std::set<wxString>{"Ape dismessa", "Autocarro", "Furgone (AB123CD)"}));
        // The dismissed AB0 comes first by name but is never completed.
        Type(page, T::IDC_EDIT_CODAUTO, "AB");
        // Four codes in the table start with AB. AB7 and AB9 are not of a listed type and AB0 is
        // dismissed, so AB8 is the only one left to complete.
        EXPECT_EQ(E(page, T::IDC_EDIT_CODAUTO)->GetValue(), "AB8");
        EXPECT_EQ(Picked(vehicles), "Autocarro");
    }, nullptr, rows.bolle.at("autoFornitore"));
}

TEST_P(ThirdMovEditTest, SitePickerOffersTheSitesOfThePeriodAndFindsByCodeDescriptionOrAddress)
{
    const std::wstring d = N(fx.ditta);
    Exec(L"UPDATE Cantieri SET DataInit = '2026-01-15 00:00:00' WHERE IDCantiere = " + N(fx.cantiere));
    Exec(L"INSERT INTO Cantieri (Codice, Descrizione, Indirizzo, DataInit, IDDitta) VALUES ('AB1', 'Scuola', 'Via Verdi 3', '2026-05-01 00:00:00', " + d + L")");
    Exec(L"INSERT INTO Cantieri (Codice, Descrizione, DataInit, IDDitta) VALUES ('AB2', 'Ospedale', '2025-05-01 00:00:00', " + d + L")");
    Exec(L"INSERT INTO Cantieri (Codice, Descrizione, IDDitta) VALUES ('AB3', 'Senza inizio', " + d + L")");
    RunPageAlone<T>(false, rows.contoLavoro, false, [&](CPropSheetEx& sheet, T& page) {
        CComboBoxExExt* sites = static_cast<CComboBoxExExt*>(page.FindWindow(T::IDC_COMBOBOXEX_CONTOLAV));
        std::set<wxString> listed;
        for (unsigned n = 0; n < sites->GetCount(); ++n)
            listed.insert(sites->GetString(n));
        // Of the four sites, AB2 started in 2025, before the period, and AB3 has no start date, so
        // neither is offered.
        EXPECT_EQ(listed, (std::set<wxString>{"Cantiere via Roma", "Scuola"}));
        Type(page, T::IDC_EDIT_CODCANT, "K");
        EXPECT_EQ(Picked(sites), "Cantiere via Roma");
        // The star works here as in the article's code: A, anything, then 1 finds AB1.
        Type(page, T::IDC_EDIT_CODCANT, "A*1");
        EXPECT_EQ(E(page, T::IDC_EDIT_CODCANT)->GetValue(), "AB1");
        EXPECT_EQ(Picked(sites), "Scuola");
        // Found by its address alone, at the third query.
        Type(page, T::IDC_EDIT_CODCANT, "K");
        // The K typed just before moves the picker back to the other site. Without that, Scuola
        // would already be chosen and the search would prove nothing.
        hook.onDialog = [](wxDialog* dialog) {
            if (auto* find = dynamic_cast<CFindDlg*>(dialog)) {
                find->m_strFind = "Via Verdi";
                return static_cast<int>(wxID_OK);
            }
            return static_cast<int>(wxID_CANCEL);
        };
        Command(page, T::ID_FIND_CANT);
        EXPECT_EQ(Picked(sites), "Scuola");
        EXPECT_EQ(E(page, T::IDC_EDIT_CODCANT)->GetValue(), "AB1");
        testenv::ClickButton(&sheet, wxID_CANCEL);
    }, [&](MOVIMENTI::DocumentColumns&) {}, nullptr, [&](T& page) {
        // The fourth figure is the day; the third is the day of the week, which is left at 0. The
        // period runs from 1 January to 31 December 2026 and is set before the page fills its
        // picker.
        page.m_stInizio = {2026, 1, 0, 1, 0, 0, 0, 0};
        page.m_stFine = {2026, 12, 0, 31, 0, 0, 0, 0};
    });
}

} // namespace

SHVW_ENGINES(ThirdMovEditTest);

namespace {

// On a server of the test's own, the rows page working in the view's transaction, as a stored
// movement's sheet works.
class ThirdMovRestartTest : public ThirdMovEditTest {
protected:
    // The server is started here because its database has to exist before a session can open on
    // it. If it does not run, an empty name is returned, and the test's first check stops it.
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("righe") : std::wstring();
    }
    // The base closes down first, while the server is still there to answer it; only then is the
    // server stopped.
    void TearDown() override
    {
        ThirdMovEditTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

// A row's save that waits past the bound for another workstation's lock on the row offers Riprova
// with the edit area kept, and stores once the other lets go. After the server restarts, a row
// added: the connection keeps the sheet's work, the page's first read meets the loss and the row's
// save runs the sheet's work again on the connection opened again, the row added after it and
// nothing to tell.
TEST_P(ThirdMovRestartTest, ARowWaitingForAnotherWorkstationOffersRiprovaAndARestartTellsTheSheetsWorkKeptOrLost)
{
    // Everything below, the second session included, needs the server, so the test ends here if it
    // did not start.
    ASSERT_TRUE(server && server->IsRunning());
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    // Writing the quantity over itself changes nothing but takes the lock on the row, which this
    // session holds until its transaction ends.
    ASSERT_EQ(other.Execute((L"UPDATE SottoBolle SET Qt = Qt WHERE IDSottoBolla = " + N(rows.rigaArticolo)).c_str()),
              S_OK);
    // Shortens the wait to 300 ms for the length of the test, so the busy message comes quickly.
    // The next line sets the same bound on the server for the page's session.
    testenv::LockWaitForTest wait(300);
    ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
    // The lock is let go from inside the message, before it is answered, so the retry that follows
    // finds the row free. Other messages do not release it.
    hook.onMessage = [&](const wxString& message) {
        if (message == saveretry::BusyMessage()) {
            EXPECT_EQ(other.Abort(), S_OK);
        }
    };
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK); // the view's
    bool saved = false;
    const std::wstring added = L"SELECT COUNT(*) FROM SottoBolle WHERE Qt = 2 AND IDBolla = " + N(rows.bollaRighe);
    // Counted before the page runs, so rows that already have a quantity of 2 do not matter. The
    // row saved first goes to 7 and stays out of this count.
    const long long before = Scalar(added.c_str());
    RunDocument(rows.bollaRighe, [&](T& page) {
        Select(page, ItemOf(page, rows.rigaArticolo));
        Type(page, T::IDC_EDIT_QT, "7");
        Type(page, T::IDC_EDIT_PROVVIGIONE, "0"); // the document has no agent
        Command(page, T::ID_SAVE_ROW);
        EXPECT_EQ(E(page, T::IDC_EDIT_QT)->GetValue(), "7");
        // Read before the restart, so a failure can be told apart: here the retry went wrong,
        // later the work was lost with the connection.
        saved = RowHas(L"Qt = 7", rows.rigaArticolo);
        ASSERT_TRUE(server->Restart());
        Type(page, T::IDC_EDIT_QT, "2");
        Command(page, T::ID_ADD_ROW);
    });
    // The handler refers to local variables of this test, while the hook belongs to the fixture
    // and lives longer.
    hook.onMessage = nullptr;
    // Both servers' connections keep the window's work across a restart.
    const bool kept = true;
    if (kept) {
        EXPECT_TRUE(RowHas(L"Qt = 7", rows.rigaArticolo)) << "the sheet's earlier work kept";
        EXPECT_EQ(Scalar(added.c_str()), before + 1) << "the row added";
    }
    // The sheet's work sits in a transaction that is not committed here, so the checks on the rows
    // have to come before this line.
    m_session.Abort();
    EXPECT_TRUE(saved);
    const std::vector<wxString> told =
        kept ? std::vector<wxString>{saveretry::BusyMessage()}
             : std::vector<wxString>{saveretry::BusyMessage(), saveretry::LostWorkMessage()};
    // The whole list is compared, not just the last message: the lock is reported once, and the
    // restart adds nothing to it.
    EXPECT_EQ(hook.messages(), told);
}

} // namespace

SHVW_SERVERS(ThirdMovRestartTest);
