// Stock placement under Xvfb on both engines: the placement dialog over a warehouse tree (title,
// images, indents, stock, typing, the closing check and what closing writes), and page 3's
// placement and import commands with what they write or take away.
#include "DocSheetGui.h"

#include "HeldElsewhere.h"
#include "OtherWorkstation.h"
#include "db/LockWait.h"
#include "docpages/RMagDlg.h"
#include "docpages/ScaricaDlg.h"
#include "docpages/ThirdMov.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
#include "framework/BoundQuery.h"
#include "win/notify.h"

#include <string>
#include <vector>

using docpagestest::DocSheetGuiTest;

namespace {

class PlaceGuiTest : public DocSheetGuiTest {
protected:
    static std::wstring N(long v) { return std::to_wstring(v); }

    void SetUp() override
    {
        DocSheetGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::wstring d = N(fx.ditta);
        scaffaleB = Insert(L"Reparti", L"IDReparto", L"Descrizione, IDMagazzino, IDParent",
                           L"'Scaffale B', " + N(fx.magazzino) + L", 0");
        // A department without a name, with a shelf under it: the dialog has no row to show.
        senzaNome = Insert(L"Reparti", L"IDReparto", L"IDMagazzino, IDParent", N(fx.magazzino) + L", 0");
        Insert(L"Reparti", L"IDReparto", L"Descrizione, IDMagazzino, IDParent",
               L"'Ripiano X', " + N(fx.magazzino) + L", " + N(senzaNome));
        spoglio = Insert(L"Magazzini", L"IDMagazzino", L"Codice, Descrizione, IDDitta", L"'M2', 'Deposito', " + d);
        // Stock already there: 4 on shelf A1, 6 on department B, 2 taken from B.
        Load(801, fx.sottoReparto, 1, 4, L"2026-03-01 00:00:00");
        Load(802, scaffaleB, 1, 6, L"2026-03-05 00:00:00");
        Load(803, scaffaleB, 0, 2, L"2026-03-06 00:00:00");
    }

    void Load(long row, long reparto, int entrata, double qt, const wchar_t* data = L"2026-03-01 00:00:00")
    {
        Insert(L"ReordMag", L"IDSottoMov",
               L"BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, IDSottoMov, IDUM, IDVariante, Qt",
               L"1, '" + std::wstring(data) + L"', " + N(entrata) + L", " + N(fx.articolo) + L", " +
                   N(fx.magazzino) + L", " + N(reparto) + L", " + N(row) + L", " +
                   N(fx.umPezzi) + L", 0, " + std::to_wstring(qt));
    }

    // The fixture's delivery note made a sale from a warehouse (and department), with one row.
    long SaleRow(long magazzino, long reparto, long articolo, double qt = 10)
    {
        const std::wstring other = reparto ? N(reparto) : std::wstring(L"NULL");
        EXPECT_EQ(m_session.Execute((L"UPDATE Bolle SET IDCausale = " + N(C("vendita")) + L", IDDa = " + N(magazzino) +
                                     L", IDDaOther = " + other + L", IDA = " + N(fx.clienti.at("C1")) +
                                     L" WHERE IDBolla = " + N(fx.bolla))
                                        .c_str()),
                  S_OK);
        return Insert(L"SottoBolle", L"IDSottoBolla", L"IDArticolo, IDBolla, IDUM, Qt",
                      N(articolo) + L", " + N(fx.bolla) + L", " + N(fx.umPezzi) + L", " + std::to_wstring(qt));
    }

    // Runs the dialog for a row; `drive` gets it once shown.
    int RunDialog(long row, bool uscita, const std::function<void(CRMagDlg&)>& drive)
    {
        CRMagDlg dlg;
        dlg.m_session = m_session;
        dlg.m_lIDDitta = fx.ditta;
        dlg.m_lIDSottoMov = row;
        dlg.m_bUscita = uscita;
        dlg.m_bBolla = true;
        testenv::DriveNextModal<CRMagDlg>(hook, [drive](CRMagDlg& d) {
            testenv::PumpEvents();
            drive(d);
        });
        const int result = dlg.DoModal();
        hook.onDialog = nullptr;
        return result;
    }

    static std::vector<std::string> Rows(CListCtrl* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            LVITEM item;
            item.mask = LVIF_IMAGE | LVIF_INDENT;
            item.iItem = i;
            list->GetItem(item);
            std::string line = std::to_string(item.iIndent) + ":" + std::to_string(item.iImage) + " ";
            for (int col = 0; col < 5; ++col)
                line += (col ? "|" : "") + list->GetItemText(i, col).utf8_string();
            out.push_back(line);
        }
        return out;
    }

    static void Type(CRMagDlg& dlg, int row, const wxString& qt)
    {
        dlg.List()->SetItemText(row, 4, qt);
        SendNotify(dlg.List(), LEN_SETEDITVALUE);
    }

    // The row's placements as "department:in/out:qt", by department.
    std::vector<std::string> Placements(long row)
    {
        std::vector<std::string> out;
        db::CCommand<db::CDynamicAccessor> q;
        EXPECT_EQ(q.Open(m_session, (L"SELECT IDReparto, Entrata, Qt FROM ReordMag WHERE BollaFattura = 1 AND IDSottoMov = " +
                                     N(row) + L" ORDER BY IDReparto")
                                        .c_str()),
                  S_OK);
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            LONG rep = 0;
            short in = 0;
            float qt = 0;
            q.GetValue(1, rep);
            q.GetValue(2, in);
            q.GetValue(3, qt);
            out.push_back(std::to_string(rep) + (in ? ":in:" : ":out:") + FormatNumber(qt, 0).utf8_string());
        }
        return out;
    }

    long scaffaleB = 0, senzaNome = 0, spoglio = 0;
};

TEST_P(PlaceGuiTest, DialogShowsTheTreeAndWritesOnePlacementPerLocation)
{
    const long row = SaleRow(fx.magazzino, 0, fx.articolo);
    std::vector<std::string> shown;
    wxString title;
    ASSERT_EQ(RunDialog(row, true, [&](CRMagDlg& d) {
                  title = d.GetTitle();
                  shown = Rows(d.List());
                  // A lower row typed: the top row takes the rest.
                  Type(d, 2, "3");
                  EXPECT_EQ(d.List()->GetItemText(0, 4), "7");
                  EXPECT_EQ(d.List()->GetItemText(2, 3), "1");
                  testenv::ClickButton(&d, wxID_OK);
              }),
              IDOK);
    EXPECT_EQ(title, "Riordino Magazzino (Uscita)");
    // Indent:image, then the five columns; the stock of a department counts what lies below it.
    EXPECT_EQ(shown, (std::vector<std::string>{"0:0 Magazzino centrale|PZ|8|-2|10", "1:1 Scaffale A|PZ|4|4|0",
                                               "2:2 Ripiano A1|PZ|4|4|0", "1:1 Scaffale B|PZ|4|4|0"}));
    const std::string a1 = std::to_string(fx.sottoReparto);
    EXPECT_EQ(Placements(row), (std::vector<std::string>{"0:out:7", a1 + ":out:3"}));

    // Reopened: the stored quantities, the stock without the row's own placements. Moving the
    // whole quantity to B updates the warehouse's placement and removes A1's.
    ASSERT_EQ(RunDialog(row, true, [&](CRMagDlg& d) {
                  shown = Rows(d.List());
                  Type(d, 2, "0");
                  Type(d, 3, "10");
                  testenv::ClickButton(&d, wxID_OK);
              }),
              IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"0:0 Magazzino centrale|PZ|8|-2|7", "1:1 Scaffale A|PZ|4|1|0",
                                               "2:2 Ripiano A1|PZ|4|1|3", "1:1 Scaffale B|PZ|4|4|0"}));
    EXPECT_EQ(Placements(row), (std::vector<std::string>{std::to_string(scaffaleB) + ":out:10"}));
    // Incoming: the title says so and the whole quantity of a new row goes on the top row.
    ASSERT_EQ(m_session.Execute((L"UPDATE Bolle SET IDA = " + N(fx.magazzino) + L" WHERE IDBolla = " + N(fx.bolla)).c_str()),
              S_OK);
    const long incoming = Insert(L"SottoBolle", L"IDSottoBolla", L"IDArticolo, IDBolla, IDUM, Qt",
                                 N(fx.articolo) + L", " + N(fx.bolla) + L", " + N(fx.umPezzi) + L", 10");
    ASSERT_EQ(RunDialog(incoming, false, [&](CRMagDlg& d) {
                  title = d.GetTitle();
                  shown = Rows(d.List());
                  testenv::ClickButton(&d, wxID_OK);
              }),
              IDOK);
    EXPECT_EQ(title, "Riordino Magazzino (Entrata)");
    EXPECT_EQ(shown.front(), "0:0 Magazzino centrale|PZ|-2|8|10");
    EXPECT_EQ(Placements(incoming), (std::vector<std::string>{"0:in:10"}));
}

TEST_P(PlaceGuiTest, QuantitiesThatDoNotMatchKeepTheDialogOpen)
{
    const long row = SaleRow(spoglio, 0, fx.articolo);
    bool stillOpen = false;
    ASSERT_EQ(RunDialog(row, true, [&](CRMagDlg& d) {
                  ASSERT_EQ(d.List()->GetItemCount(), 1);
                  Type(d, 0, "4");
                  testenv::ClickButton(&d, wxID_OK);
                  d.Close(); // Escape and the close box check the same
                  testenv::PumpEvents();
                  stillOpen = d.IsModal();
                  Type(d, 0, "10");
                  testenv::ClickButton(&d, wxID_OK);
              }),
              IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(hook.messages(), (std::vector<wxString>{"Quantità non corrispondenti al totale del movimento!",
                                                      "Quantità non corrispondenti al totale del movimento!"}));
    EXPECT_EQ(Placements(row), (std::vector<std::string>{"0:out:10"}));
    // No location to show: every way out ends with cancel and writes nothing.
    const long other = SaleRow(fx.magazzino, senzaNome, fx.articolo);
    EXPECT_EQ(RunDialog(other, true, [&](CRMagDlg& d) { testenv::ClickButton(&d, wxID_OK); }), IDCANCEL);
    EXPECT_EQ(RunDialog(other, true, [&](CRMagDlg& d) { d.Close(); }), IDCANCEL);
    EXPECT_TRUE(Placements(other).empty());
}

TEST_P(PlaceGuiTest, ProposalForAnOutgoingFifoArticle)
{
    ASSERT_EQ(m_session.Execute((L"UPDATE Articoli SET Gestione = 2 WHERE IDArticolo = " + N(fx.articolo)).c_str()), S_OK);
    Load(804, fx.sottoReparto, 1, 3, L"2026-03-09 00:00:00"); // A1 loaded again later: 7 in all
    const long row = SaleRow(fx.magazzino, 0, fx.articolo);
    std::vector<std::string> shown;
    ASSERT_EQ(RunDialog(row, true, [&](CRMagDlg& d) {
                  shown = Rows(d.List());
                  testenv::ClickButton(&d, wxID_OK);
              }),
              IDOK);
    // Oldest load first, each up to what is there: A1's 7, then 3 of B's 4; nothing on top.
    EXPECT_EQ(shown, (std::vector<std::string>{"0:0 Magazzino centrale|PZ|11|1|0", "1:1 Scaffale A|PZ|7|0|0",
                                               "2:2 Ripiano A1|PZ|7|0|7", "1:1 Scaffale B|PZ|4|1|3"}));
}

// Another workstation holds the row's placements (on one file, the file): OK waits through the
// bound, offers Riprova in Italian with the quantities kept, and stores them once after.
TEST_P(PlaceGuiTest, AnOkBehindAnotherWorkstationOffersRiprovaAndStoresOnce)
{
    const long row = SaleRow(fx.magazzino, 0, fx.articolo);
    ASSERT_EQ(RunDialog(row, true, [&](CRMagDlg& d) { testenv::ClickButton(&d, wxID_OK); }), IDOK);
    ASSERT_EQ(Placements(row), (std::vector<std::string>{"0:out:10"}));
    testenv::LockWaitForTest wait(300);
    if (GetParam() != db::Engine::SQLite) {
        ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
    }
    testenv::HeldElsewhere other(hook, m_dataSource);
    ASSERT_TRUE(other.Hold(L"UPDATE ReordMag SET Qt = Qt WHERE BollaFattura = 1 AND IDSottoMov = " + N(row)));
    const size_t before = hook.messages().size();
    EXPECT_EQ(RunDialog(row, true, [&](CRMagDlg& d) {
                  Type(d, 3, "10");
                  testenv::ClickButton(&d, wxID_OK);
              }),
              IDOK);
    EXPECT_EQ(other.Busy(), 1);
    EXPECT_EQ(hook.messages().size(), before + 1) << hook.last();
    EXPECT_EQ(Placements(row), (std::vector<std::string>{std::to_string(scaffaleB) + ":out:10"}));
}

SHVW_ENGINES(PlaceGuiTest);

// Page 3's commands, run as the user runs them: the row selected, the command given.
class PlaceCommandTest : public PlaceGuiTest {
protected:
    // Runs the page over the fixture's delivery note with this causal; selects the row and gives
    // the command; `others` answers the dialogs the page opens.
    void Command(long causal, long row, int command, std::function<int(wxDialog*)> others = nullptr)
    {
        RunPageAlone<CThirdMov>(
            false, causal, false,
            [&](CPropSheetEx& sheet, CThirdMov& page) {
                CListCtrl* rows = page.Rows();
                for (int i = 0; i < rows->GetItemCount(); ++i)
                    if (long(rows->GetItemData(i)) == row)
                        rows->SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                wxCommandEvent event(wxEVT_MENU, command);
                page.ProcessWindowEvent(event);
                testenv::PumpEvents();
                listed = rows->GetItemCount();
                testenv::ClickButton(&sheet, wxID_CANCEL);
            },
            nullptr, std::move(others));
    }
    long long RowCount(long row)
    {
        return Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDSottoBolla = " + N(row)).c_str());
    }
    int listed = 0;
};

TEST_P(PlaceCommandTest, PlacesDirectlyOrThroughTheDialogAndRemovesARowThatFailed)
{
    int dialogs = 0;
    auto cancelPlacement = [&](wxDialog* dialog) {
        if (dynamic_cast<CRMagDlg*>(dialog))
            ++dialogs;
        return int(wxID_CANCEL);
    };
    // A warehouse without departments: one placement at department 0, the same one again later.
    long row = SaleRow(spoglio, 0, fx.articolo);
    Command(C("vendita"), row, CThirdMov::ID_REORD_MAG, cancelPlacement);
    Command(C("vendita"), row, CThirdMov::ID_REORD_MAG, cancelPlacement);
    EXPECT_EQ(Placements(row), (std::vector<std::string>{"0:out:10"}));
    // A department without sub-departments: placed there directly.
    row = SaleRow(fx.magazzino, fx.sottoReparto, fx.articolo, 3);
    Command(C("vendita"), row, CThirdMov::ID_REORD_MAG, cancelPlacement);
    EXPECT_EQ(Placements(row), (std::vector<std::string>{std::to_string(fx.sottoReparto) + ":out:3"}));
    EXPECT_EQ(dialogs, 0);
    // A row without an article is never placed, nor taken away.
    row = SaleRow(fx.magazzino, fx.reparto, 0);
    Command(C("vendita"), row, CThirdMov::ID_REORD_MAG, cancelPlacement);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(RowCount(row), 1);
    // From a customer to a vehicle: no warehouse, nothing happens.
    row = SaleRow(fx.magazzino, fx.reparto, fx.articolo);
    Command(C("completa"), row, CThirdMov::ID_REORD_MAG, cancelPlacement);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(Placements(row).empty());
    // A department with sub-departments opens the dialog; cancelled, the row goes with the
    // placement and the link it had.
    Load(row, fx.reparto, 0, 1);
    Insert(L"AssMov", L"IDA", L"IDA, IDDa, Qt, TipoA, TipoDa", N(row) + L", 4242, 10, 1, 2");
    Command(C("vendita"), row, CThirdMov::ID_REORD_MAG, cancelPlacement);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(RowCount(row), 0);
    EXPECT_TRUE(Placements(row).empty());
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE TipoA = 1 AND IDA = " + N(row)).c_str()), 0);
    EXPECT_EQ(listed, static_cast<int>(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + N(fx.bolla)).c_str())));
}

TEST_P(PlaceCommandTest, ImportCopiesTheTickedRowsWithLinksAndPlacesThem)
{
    const std::wstring d = N(fx.ditta);
    // The sale's articles: kind 0 of family 7. A load from supplier F1 into the bare warehouse.
    for (const std::wstring& sql :
         {L"INSERT INTO TypeInMov (IDCausale, Tipo) VALUES (" + N(C("vendita")) + L", 0)",
          L"UPDATE Articoli SET IDFamArt = 7 WHERE IDArticolo = " + N(fx.articolo)})
        ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK);
    const long carico = Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                               L"'MCA', 'Carico da fornitore', " + d + L", 0, 1");
    Insert(L"CauMag", L"IDCauMag", L"ContoLav, DatiBolla, DescGen, Fatturare, IDCausale, ImmArt, TipoA, TipoDa, TipoDest, Lettore",
           L"0, 0, 0, 1, " + N(carico) + L", 0, 2, 2, 0, 0");
    const long earlier = Insert(L"Bolle", L"IDBolla", L"Data, IDCausale, IDDa, IDA, IDDitta, Numero",
                                L"'2026-03-01 00:00:00', " + N(carico) + L", " + N(fx.fornitori.at("F1")) + L", " +
                                    N(spoglio) + L", " + d + L", 'C7'");
    const long source = Insert(L"SottoBolle", L"IDSottoBolla", L"IDArticolo, IDBolla, IDUM, Qt, Prezzo, IDIva",
                               N(fx.articolo) + L", " + N(earlier) + L", " + N(fx.umPezzi) + L", 6, 100, " + N(fx.iva));
    SaleRow(spoglio, 0, 0, 1); // the sale from the bare warehouse, with a generic row
    const long before = Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + N(fx.bolla)).c_str());

    std::vector<std::string> offered;
    auto tick = [&](wxDialog* dialog) -> int {
        auto* dlg = dynamic_cast<CScaricaDlg*>(dialog);
        if (!dlg)
            return wxID_CANCEL;
        dlg->CallAfter([&, dlg] {
            testenv::PumpEvents();
            CSuperGridCtrl* grid = dlg->Grid();
            for (int i = 0; i < grid->GetItemCount(); ++i)
                offered.push_back(grid->GetItemText(i, 0).utf8_string() + "|" + grid->GetItemText(i, 1).utf8_string());
            grid->SetCheck(0, true); // the document: its rows with it
            testenv::ClickButton(dlg, wxID_OK);
        });
        return wxID_NONE;
    };
    Command(C("vendita"), 0, CThirdMov::ID_IMPORT_ROW, tick);
    EXPECT_EQ(offered, (std::vector<std::string>{"D.D.T. N.C7|01/03/2026"}));
    EXPECT_EQ(listed, before + 1);
    std::vector<LONG> made;
    ASSERT_TRUE(shvw::ReadIds(m_session, L"SELECT IDA FROM AssMov WHERE TipoDa = 2 AND TipoA = 1 AND IDDa = ?",
                              {LONG(source)}, made));
    ASSERT_EQ(made.size(), 1u);
    // The sale's causal is to be invoiced: the price comes along.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDSottoBolla = " + N(made[0]) + L" AND Qt = 6 AND IDBolla = " +
                      N(fx.bolla) + L" AND Prezzo = 100")
                         .c_str()),
              1);
    // The origin is a warehouse: the new row is placed.
    EXPECT_EQ(Placements(made[0]), (std::vector<std::string>{"0:out:6"}));
    // Taken in full, the row is offered no more; OK with nothing ticked changes no row.
    offered.clear();
    Command(C("vendita"), 0, CThirdMov::ID_IMPORT_ROW, tick);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(listed, before + 1);
}


// The import dialog alone: a ticked row ticks its document, the last one unticked unticks it,
// and OK hands back the ticked rows with their quantities.
TEST_P(PlaceCommandTest, TickingRowsTicksTheirDocument)
{
    const std::wstring d = N(fx.ditta);
    const long earlier = Insert(L"Bolle", L"IDBolla", L"Data, IDCausale, IDDa, IDA, IDDitta, Numero",
                                L"'2026-03-01 00:00:00', " + N(C("vendita")) + L", " + N(fx.magazzino) + L", " +
                                    N(fx.clienti.at("C1")) + L", " + d + L", 'V1'");
    long rowsIds[2];
    for (long& id : rowsIds)
        id = Insert(L"SottoBolle", L"IDSottoBolla", L"IDArticolo, IDBolla, IDUM, Qt",
                    N(fx.articolo) + L", " + N(earlier) + L", " + N(fx.umPezzi) + L", 2");
    OpenDocument(false, C("completa")); // a return from customer C1
    CScaricaDlg dlg;
    dlg.m_lIDDitta = fx.ditta;
    dlg.m_session = m_session;
    dlg.m_pBolla = bolla.get();
    dlg.m_listArticoli = {fx.articolo};
    std::vector<bool> states;
    testenv::DriveNextModal<CScaricaDlg>(hook, [&](CScaricaDlg& d) {
        testenv::PumpEvents();
        CSuperGridCtrl* grid = d.Grid();
        grid->Expand(grid->GetTreeItem(0), 0);
        testenv::PumpEvents();
        ASSERT_EQ(grid->GetItemCount(), 3);
        EXPECT_EQ(grid->GetItemText(1, 2), "2");
        grid->SetCheck(1, true);
        states.push_back(grid->GetCheck(0));
        grid->SetCheck(2, true);
        grid->SetCheck(1, false);
        states.push_back(grid->GetCheck(0));
        grid->SetCheck(2, false);
        states.push_back(grid->GetCheck(0));
        grid->SetCheck(2, true);
        testenv::ClickButton(&d, wxID_OK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetTitle(), "Scarica in D.D.T.");
    EXPECT_EQ(states, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(dlg.m_arrIDRiga, (std::vector<long>{rowsIds[1]}));
    EXPECT_EQ(dlg.m_arrQt, (std::vector<double>{2}));
    EXPECT_EQ(dlg.m_arrTipoRiga, (std::vector<BYTE>{1}));
}

SHVW_ENGINES(PlaceCommandTest);

} // namespace
