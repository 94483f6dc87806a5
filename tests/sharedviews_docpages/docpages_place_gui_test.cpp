// Stock placement under Xvfb on both engines: the placement dialog over a warehouse tree (title,
// images, indents, stock, typing, the closing check and what closing writes), and page 3's
// placement and import commands with what they write or take away.
#include "DocSheetGui.h"

#include "docpages/RMagDlg.h"
#include "docpages/ScaricaDlg.h"
#include "docpages/ThirdMov.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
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

SHVW_ENGINES(PlaceGuiTest);

} // namespace
