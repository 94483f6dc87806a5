// The fulfilment dialog under Xvfb on both engines, over the documents' fixture: the open rows
// it lists, the clicks and typed quantities of its list, what OK writes into each kind of
// document (and, on a failure, does not), two workstations carrying the same order row, and
// the column widths kept per mode.
#include "DocSheetGui.h"
#include "FulfilmentData.h"

#include "docpages/FulfilmentDialog.h"
#include "docviews/EvOrdDlg.h"
#include "docviews/EvOrdRows.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"
#include "win/profile.h"

#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using std::to_wstring;

// A test makes its source rows with `data`, opens the receiving document with Target, lets Run
// show the dialog over it, and reads back with Written what was stored. Target leaves `saved`
// pointing at the note or the invoice, and Run, TargetId and Written compare against it to tell
// which kind is open, so Target has to come first.
class EvOrdDlgTest : public docpagestest::WithFulfilmentData<docpagestest::DocSheetGuiTest> {
protected:
    void SetUp() override
    {
        WithFulfilmentData::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked again here. Leaving now keeps `product` empty, which is what TearDown looks at
        // before it removes the profile file.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The process id and an engine letter keep test processes running side by side, and the
        // two engines, off each other's column widths: process 4711 on SQLite uses "evord4711s".
        product = wxString::Format("evord%lu%c", static_cast<unsigned long>(wxGetProcessId()),
                                   GetParam() == db::Engine::SQLite ? 's' : 'p');
        SetAppProfile(CProfile::OpenUser("Velmora", product));
        c1 = fx.clienti.at("C1");
    }
    void TearDown() override
    {
        WithFulfilmentData::TearDown();
        if (!product.empty() && wxFileExists(CProfile::UserFile("Velmora", product)))
            wxRemoveFile(CProfile::UserFile("Velmora", product));
    }
    static std::wstring N(long v) { return to_wstring(v); }
    // The ASSERT leaves only Exec when the statement fails; the calling test records the failure
    // and goes on with its next line.
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql); }

    // A document of the causal for the customer C1 (0: none) on the session, open as the sheet
    // holds it.
    MOVIMENTI::DocumentColumns& Target(bool invoice, long causal, long customer)
    {
        const long id = invoice ? Insert(L"Fatture", L"IDFattura", L"Data, IDCausale, IDA, IDDitta, Numero, Valuta",
                                         L"'2026-03-12 00:00:00', " + N(causal) + L", " + data->Or(customer ? N(customer) : L"") +
                                             L", " + N(fx.ditta) + L", '77', 1")
                                : data->Bolla(causal, 0, customer, L"77", L"2026-03-12");
        // Both sets are replaced on each call, although only one is opened. That ends the life of
        // the earlier record, so a reference returned by a previous Target must not be used
        // afterwards, and exactly one of the two new pointers equals `saved`.
        bolla = std::make_unique<MOVIMENTI::CBolleSet>();
        fattura = std::make_unique<MOVIMENTI::CFattureSet>();
        if (invoice) {
            // The key goes in before Open so that the rowset selects this one invoice; MoveFirst
            // then loads its columns, among them the m_IDFattura that TargetId returns.
            fattura->m_IDFatturaParam = id;
            EXPECT_EQ(fattura->Open(m_session), S_OK);
            EXPECT_EQ(fattura->MoveFirst(), S_OK);
            saved = fattura.get();
        } else {
            bolla->m_IDBollaParam = id;
            EXPECT_EQ(bolla->Open(m_session), S_OK);
            EXPECT_EQ(bolla->MoveFirst(), S_OK);
            saved = bolla.get();
        }
        return *saved;
    }
    long TargetId() const { return saved == bolla.get() ? bolla->m_IDBolla : fattura->m_IDFattura; }

    // Runs the dialog over the document opened last, on `session` (the fixture's by default);
    // `drive` gets it once shown. Its answer.
    int Run(long source, bool fromNote, const std::function<void(CEvOrdDlg&)>& drive, db::CSession* session = nullptr)
    {
        CEvOrdDlg dialog;
        dialog.m_session = session ? *session : m_session;
        dialog.m_lIDDitta = fx.ditta;
        // Exactly one of the two document pointers is set, and that tells the dialog which kind of
        // document it fills.
        dialog.m_pBolla = saved == bolla.get() ? bolla.get() : nullptr;
        dialog.m_pFattura = saved == fattura.get() ? fattura.get() : nullptr;
        dialog.m_lIDOrdine = source;
        dialog.m_bBolle = fromNote;
        // The driver is installed before DoModal because that call returns only once the dialog
        // has closed; `drive` runs inside it. A `drive` that leaves the dialog open ends in
        // wxID_CANCEL, as the listing test expects.
        testenv::DriveNextModal<CEvOrdDlg>(hook, [drive](CEvOrdDlg& d) {
            testenv::PumpEvents();
            drive(d);
        });
        const int result = dialog.DoModal();
        // Cleared so that a dialog shown later by the same test is not driven by this call's
        // `drive`.
        hook.onDialog = nullptr;
        // Copied out while the dialog still exists, since it is a local of Run and tests look at
        // the flag afterwards.
        full = dialog.m_bEvasoTotale;
        return result;
    }
    // The five texts of a row are article, unit, open quantity, the "V" or "F" of the full tick,
    // and the quantity to take.
    static std::vector<std::vector<wxString>> Cells(CEvOrdDlg& d)
    {
        std::vector<std::vector<wxString>> rows;
        CListEvOrd& list = d.GetList();
        for (int r = 0; r < list.GetItemCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < 5; ++c)
                rows.back().push_back(list.GetItemText(r, c));
        }
        return rows;
    }
    // A left click at the centre of a cell, as the mouse gives it.
    static void Click(CEvOrdDlg& d, int row, int column)
    {
        ASSERT_TRUE(testenv::ClickListCell(&d.GetList(), row, column));
        testenv::PumpEvents();
    }
    // Leaves the text pending in the list's edit: ChangeValue sends no text event, and the cell
    // changes only when a later click, OK or EndEdit closes the edit. The row must not be ticked,
    // or the edit does not open and the assertion stops here.
    static void Type(CEvOrdDlg& d, int row, const wchar_t* text)
    {
        Click(d, row, CListEvOrd::kParziale);
        wxTextCtrl* edit = d.GetList().GetEditor();
        ASSERT_TRUE(edit->IsShown());
        edit->ChangeValue(text);
    }
    static void PressOK(CEvOrdDlg& d)
    {
        testenv::ClickButton(&d, wxID_OK);
        testenv::PumpEvents();
    }
    // The document's rows as "qt prezzo sc1/sc2/sc3 iva prov | link TipoDa TipoA Qt from source"
    // (NULLs "-"), with the number of links each has.
    std::vector<std::string> Written()
    {
        const bool invoice = saved == fattura.get();
        const std::wstring table = invoice ? L"SottoFatture" : L"SottoBolle", key = invoice ? L"IDSottoFattura" : L"IDSottoBolla";
        const std::wstring kind = invoice ? L"2" : L"1";
        shvw::CBoundQuery q;
        // The LEFT JOIN keeps a document row that has no link, and a row with two links would come
        // back twice, each time with the count 2. Values are read by position from 1: quantity,
        // price, three discounts, VAT key, commission, link count, then TipoDa, TipoA, quantity
        // and IDDa of the link.
        EXPECT_EQ(shvw::OpenBound(q, m_session,
                                  (L"SELECT R.Qt, R.Prezzo, R.Sconto1, R.Sconto2, R.Sconto3, R.IDIva, R.Provvigione, "
                                   L"(SELECT COUNT(*) FROM AssMov WHERE AssMov.TipoA = " + kind + L" AND AssMov.IDA = R." + key +
                                   L"), A.TipoDa, A.TipoA, A.Qt, A.IDDa FROM " + table + L" AS R LEFT JOIN AssMov AS A ON A.TipoA = " +
                                   kind + L" AND A.IDA = R." + key + L" WHERE R." + (invoice ? L"IDFattura" : L"IDBolla") + L" = ? ORDER BY R." + key)
                                      .c_str(),
                                  {LONG(TargetId())}),
                  S_OK);
        std::vector<std::string> out;
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            auto num = [&](DBORDINAL c) {
                // The status decides between "-" and a number, so a NULL discount does not look
                // like a discount of 0.
                double v = 0;
                return q.GetValue(c, v) == DBSTATUS_S_OK ? wxString::Format("%g", v).utf8_string() : std::string("-");
            };
            CURRENCY prezzo{};
            std::string row = num(1) + " " +
                              (q.GetValue(2, prezzo) == DBSTATUS_S_OK ? FormatCurrency(COleCurrency(prezzo), wxString()).utf8_string()
                                                                      : std::string("-"));
            row += " " + num(3) + "/" + num(4) + "/" + num(5);
            LONG iva = 0;
            // Keys differ from run to run, so the fixture's VAT rate is written as the word "iva"
            // and another rate as its key.
            row += " " + (q.GetValue(6, iva) == DBSTATUS_S_OK ? (iva == fx.iva ? std::string("iva") : std::to_string(iva))
                                                             : std::string("-"));
            std::int64_t links = 0;
            q.GetValue(8, links);
            LONG tipoDa = 0, tipoA = 0, from = 0;
            q.GetValue(9, tipoDa);
            q.GetValue(10, tipoA);
            q.GetValue(12, from);
            // The link's source is named by its position in `sources`. A key that is not there
            // gives the size of the list, so with two sources a link from a foreign row reads "s2"
            // and the comparison fails. Tests that compare the text must fill `sources` first.
            const auto source = std::find(sources.begin(), sources.end(), from);
            row += " " + num(7) + " | " + std::to_string(links) + " link " + std::to_string(tipoDa) + " " +
                   std::to_string(tipoA) + " " + num(11) + " s" + std::to_string(source - sources.begin());
            out.push_back(row);
        }
        return out;
    }

    wxString product;
    long c1 = 0;
    bool full = false;
    std::vector<long> sources; // the source rows, in the order Written names them
};

TEST_P(EvOrdDlgTest, ListsWhatIsStillOpenOfEachRowWithItsArticleAndUnit)
{
    const long ordine = data->Ordine(1, c1, L"5", L"2026-02-01");
    const long aperta = data->RigaOrdine(ordine, L"10");
    data->Link(data->RigaBolla(fx.bolla, L"4"), aperta, L"4", 1, 1);
    // Links from a delivery note and from an invoice both reduce the row: 10 - 4 - 3 leaves the 3
    // expected in the first line.
    data->Link(data->RigaFattura(fx.fattura, L"3"), aperta, L"3", 2, 1);
    const long chiusa = data->RigaOrdine(ordine, L"5");
    // Taken whole, 5 of 5, so the row must be missing from the list. Of the six rows of this order
    // three are listed; the one without its article and the one without a quantity are left out
    // too.
    data->Link(data->RigaBolla(fx.bolla, L"5"), chiusa, L"5", 1, 1);
    data->RigaOrdine(ordine, L"2", fx.articolo + fx.kit + 1000); // its article is gone
    data->RigaOrdine(ordine, L"2", 0, fx.variante, fx.umKg);
    data->RigaOrdine(ordine, L"");
    // A variant without a description: its row shows the article's description alone, with no
    // arrow after it.
    const long varianteVuota = Insert(L"VarArt", L"IDVarArt", L"Codice, Descrizione, IDArticolo", L"'V0', '', " + N(fx.articolo));
    data->RigaOrdine(ordine, L"1.5", 0, varianteVuota);
    Target(false, C("vendita"), c1);
    EXPECT_EQ(Run(ordine, false,
                  [&](CEvOrdDlg& d) {
                      EXPECT_EQ(d.GetTitle(), "Evasione Ordini");
                      EXPECT_EQ(Cells(d), (std::vector<std::vector<wxString>>{
                                              {"Caldaia murale", "PZ", "3", "F", "0"},
                                              {"Caldaia murale --> Caldaia murale 24 kW", "KG", "2", "F", "0"},
                                              {"Caldaia murale", "PZ", "1,5", "F", "0"}}));
                      // The item data carries the key of the source row, by which a line of the
                      // list is tied back to the order.
                      EXPECT_EQ(d.GetList().GetItemData(0), aperta);
                      // These clicks only set up the picture, one row ticked and one with its edit
                      // open. OK is not pressed, so nothing is written and the answer is cancel.
                      Click(d, 1, CListEvOrd::kTotale);
                      Click(d, 2, CListEvOrd::kParziale);
                      testenv::PumpEvents();
                      std::printf("picture: %s\n", testenv::SaveWindowPicture(d, "evord_dialog").c_str());
                  }),
              wxID_CANCEL);

    // A delivery note being invoiced: its own titles.
    const long nota = data->Bolla(C("vendita"), 0, c1, L"8", L"2026-03-01");
    data->RigaBolla(nota, L"6");
    Target(true, C("ddtClienti"), c1);
    Run(nota, true, [&](CEvOrdDlg& d) {
        EXPECT_EQ(d.GetTitle(), "Fatturazione D.D.T.");
        std::vector<wxString> titles;
        for (int c = 0; c < 5; ++c)
            titles.push_back(d.GetList().GetColumnText(c));
        EXPECT_EQ(titles, (std::vector<wxString>{"Articolo", "Unità di Misura", "Quantità da Fatturare", "Fatturazione Totale",
                                                  "Fatturazione Parziale (QT.)"}));
        EXPECT_EQ(Cells(d), (std::vector<std::vector<wxString>>{{"Caldaia murale", "PZ", "6", "F", "0"}}));
    });
}

// What is open is the row less its links to the last digit typed; a row its links took in
// parts (0,7 + 0,2 + 0,1 of 1, whose binary sum is not 1) is closed.
TEST_P(EvOrdDlgTest, OpenQuantitiesKeepTheirDigitsAndRowsTakenInPartsAreClosed)
{
    const long ordine = data->Ordine(1, c1, L"6", L"2026-02-01");
    const long resto = data->RigaOrdine(ordine, L"4321.987");
    // 4321.987 - 4000 is not exact in binary, so the result is compared within 1e-9 and then as
    // text, where it must read 321,987 with no stray digits.
    data->Link(data->RigaBolla(fx.bolla, L"4000"), resto, L"4000", 1, 1);
    const long parti = data->RigaOrdine(ordine, L"1");
    // Added as doubles the three parts give 0.9999999999999999, so a bare "greater than zero" test
    // on the difference would still list this row.
    for (const wchar_t* part : {L"0.7", L"0.2", L"0.1"})
        data->Link(data->RigaBolla(fx.bolla, part), parti, part, 1, 1);
    std::vector<docviews::OpenSourceRow> rows;
    ASSERT_EQ(docviews::ReadOpenSourceRows(m_session, fx.ditta, ordine, false, rows), S_OK);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, resto);
    EXPECT_NEAR(rows[0].open, 321.987, 1e-9);
    EXPECT_EQ(FormatNumber(rows[0].open, 0), "321,987");
}

TEST_P(EvOrdDlgTest, TicksCopyTheOpenQuantityAndTypedQuantitiesStayWithinIt)
{
    const long ordine = data->Ordine(1, c1, L"5", L"2026-02-01");
    data->RigaOrdine(ordine, L"10");
    data->RigaOrdine(ordine, L"4");
    Target(false, C("vendita"), c1);
    Run(ordine, false, [&](CEvOrdDlg& d) {
        CListEvOrd& list = d.GetList();
        // The list has one edit control that it shows and hides, so the pointer taken here stays
        // good for the whole test.
        wxTextCtrl* edit = list.GetEditor();
        Click(d, 0, CListEvOrd::kTotale);
        EXPECT_EQ(list.GetItemText(0, 3), "V");
        EXPECT_EQ(list.GetItemText(0, 4), "10");
        // A ticked row is not typed into.
        Click(d, 0, CListEvOrd::kParziale);
        EXPECT_FALSE(edit->IsShown());
        // Taking the tick away puts the quantity back to 0, not to something typed earlier.
        Click(d, 0, CListEvOrd::kTotale);
        EXPECT_EQ(list.GetItemText(0, 3), "F");
        EXPECT_EQ(list.GetItemText(0, 4), "0");

        // Above the open quantity: told, and the edit stays over its row, selected.
        Type(d, 1, L"5");
        // Clicking another row closes the edit and so checks its value. 5 is more than the 4 open,
        // so the cell keeps its 0 and the selection does not move to the clicked row.
        Click(d, 0, CListEvOrd::kArticolo);
        EXPECT_EQ(hook.last(), "Inserire un valore minore o uguale della quantità da evadere!");
        EXPECT_TRUE(edit->IsShown());
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
        EXPECT_EQ(list.GetItemText(1, 4), "0");
        // Equal: ticked; smaller: kept as typed.
        edit->ChangeValue(L"4");
        // The edit was still open over the second row, so the new text needed no new click there.
        // 4 equals the open 4 and becomes a full tick.
        Click(d, 0, CListEvOrd::kArticolo);
        EXPECT_FALSE(edit->IsShown());
        EXPECT_EQ(list.GetItemText(1, 3), "V");
        EXPECT_EQ(list.GetItemText(1, 4), "4");
        Type(d, 0, L"2,5");
        Click(d, 1, CListEvOrd::kArticolo);
        EXPECT_EQ(list.GetItemText(0, 3), "F");
        EXPECT_EQ(list.GetItemText(0, 4), "2,5");
        // A value too large still in the edit at OK is dropped without a word.
        const size_t told = hook.messages().size();
        Type(d, 0, L"11");
        // Closes the edit directly instead of through a click on another row: 11 exceeds the open
        // 10, no message comes, and the earlier 2,5 stays.
        list.EndEdit();
        EXPECT_EQ(hook.messages().size(), told);
        EXPECT_EQ(list.GetItemText(0, 4), "2,5");
    });
}

TEST_P(EvOrdDlgTest, OKWritesEachTakenRowWithOneLinkAndThePartysTerms)
{
    // The customer gets a discount and a VAT rate of its own, and the article below a different
    // rate. The expected rows then show whose terms were used: the customer's where there is one,
    // the article's in the case without party.
    Exec(L"UPDATE Clienti SET Sconto1 = 0.1, IDIva = " + N(fx.iva) + L" WHERE IDCliente = " + N(c1));
    // The second row of each order is in kilograms. Into a delivery note its price is the piece
    // price divided by this weight, 1.200,00 / 2.5 = 480,00; the invoice cases expect 1.200,00 for
    // the same row.
    Exec(L"UPDATE Articoli SET PesoSpec = 2.5 WHERE IDArticolo = " + N(fx.articolo));
    const long iva4 = Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta, Valore", L"'4', 'Aliquota 4%', " + N(fx.ditta) + L", 0.04");
    Exec(L"UPDATE Articoli SET IDIva = " + N(iva4) + L" WHERE IDArticolo = " + N(fx.articolo));
    const std::string art = std::to_string(iva4);
    struct Case {
        const char* what;
        bool invoice;
        const char* causal;
        bool customer;
        bool fromNote;
        std::vector<std::string> rows;
    };
    // The first expected row reads: 2 taken at 1.200,00, discount 0.1, the fixture's VAT rate,
    // commission 0.05, and one link from an order (1) to a delivery note (1) for 2 of the first
    // source row. As TipoDa a 2 means a delivery note, as TipoA an invoice.
    const Case cases[] = {
        {"order into a delivery note", false, "vendita", true, false,
         {"2 1.200,00 0.1/-/- iva 0.05 | 1 link 1 1 2 s0", "3 480,00 0.1/-/- iva 0.05 | 1 link 1 1 3 s1"}},
        {"order into an accompanying invoice", true, "vendita accompagnata", true, false,
         {"2 1.200,00 0.1/-/- iva 0.05 | 1 link 1 2 2 s0", "3 1.200,00 0.1/-/- iva 0.05 | 1 link 1 2 3 s1"}},
        // The direction rule: the customer in IDA, without commission.
        {"order into a customers' invoice", true, "fatturaClienti", true, false,
         {"2 1.200,00 0.1/-/- iva - | 1 link 1 2 2 s0", "3 1.200,00 0.1/-/- iva - | 1 link 1 2 3 s1"}},
        {"order into a delivery note without party", false, "vendita", false, false,
         {"2 1.200,00 -/-/- " + art + " - | 1 link 1 1 2 s0", "3 480,00 -/-/- " + art + " - | 1 link 1 1 3 s1"}},
        // The note's own prices and terms; a refuelling note's discounts are vehicle data.
        {"delivery note into an invoice", true, "ddtClienti", true, true,
         {"2 100,00 0.2/-/- iva - | 1 link 2 2 2 s0", "3 100,00 0.2/-/- iva - | 1 link 2 2 3 s1"}},
        {"refuelling note into an invoice", true, "ddtFornitori", false, true,
         {"2 100,00 -/-/- iva - | 1 link 2 2 2 s0", "3 100,00 -/-/- iva - | 1 link 2 2 3 s1"}},
    };
    // An accompanying invoice that sells to the customer as the "vendita" warehouse causal does.
    const long venditaAccompagnata =
        Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
               L"'FV', 'Fattura di vendita accompagnatoria', " + N(fx.ditta) + L", 0, 2");
    Insert(L"CauFatt", L"IDCauFatt", L"CauMag, IDCauMag, IDCausale, TipoFatt",
           L"1, " + N(C("vendita")) + L", " + N(venditaAccompagnata) + L", 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long source = 0;
        if (c.fromNote) {
            source = c.customer ? data->Bolla(C("vendita"), 0, c1, L"8", L"2026-03-01")
                                : data->Bolla(C("autoFornitore"), fx.fornitori.at("F1"), 0, L"9", L"2026-03-01");
            // A braced list is evaluated from left to right, so the row of 5 is inserted first and
            // is "s0". Both rows carry the discount 0.2, which the customer's note passes on and
            // the refuelling note does not.
            sources = {data->RigaBolla(source, L"5", L"100", L"0.2"), data->RigaBolla(source, L"3", L"100", L"0.2")};
        } else {
            // Each case gets a new source, so nothing taken by an earlier case reduces its open
            // quantities.
            source = data->Ordine(1, c1, L"5", L"2026-02-01");
            sources = {data->RigaOrdine(source, L"5"), data->RigaOrdine(source, L"3", 0, 0, fx.umKg)};
        }
        Target(c.invoice, std::string(c.causal) == "vendita accompagnata" ? venditaAccompagnata : C(c.causal),
               c.customer ? c1 : 0);
        ASSERT_EQ(Run(source, c.fromNote,
                      [&](CEvOrdDlg& d) {
                          Type(d, 0, L"2");
                          // This click does two things: it closes the edit holding 2 on the first
                          // row, then ticks the second row for its whole 3.
                          Click(d, 1, CListEvOrd::kTotale);
                          PressOK(d);
                      }),
                  wxID_OK);
        EXPECT_EQ(Written(), c.rows);
        // Only 2 of the first row's 5 were taken, so the source is not reported as fulfilled in
        // full.
        EXPECT_FALSE(full);
    }
}

TEST_P(EvOrdDlgTest, NothingTakenWritesNothingAndEverythingTakenTicksTheSource)
{
    const long ordine = data->Ordine(1, c1, L"5", L"2026-02-01");
    data->RigaOrdine(ordine, L"5");
    data->RigaOrdine(ordine, L"3");
    Target(false, C("vendita"), c1);
    // OK with no quantity entered is accepted and closes the dialog. It differs from cancel only
    // in its answer, since no row is stored.
    EXPECT_EQ(Run(ordine, false, [&](CEvOrdDlg& d) { PressOK(d); }), wxID_OK);
    EXPECT_TRUE(Written().empty());
    EXPECT_FALSE(full);

    // Through the header page's seam: every row in full.
    docviews::InstallEvOrdDlg();
    docpages::FulfilmentRequest request;
    request.session = &m_session;
    request.idDitta = fx.ditta;
    request.bolla = bolla.get();
    request.idSource = ordine;
    // Run is not used because here the dialog is created behind GetFulfilmentDialog, from the
    // request alone. The driver therefore has to be installed by hand before the call and cleared
    // after it.
    testenv::DriveNextModal<CEvOrdDlg>(hook, [](CEvOrdDlg& d) {
        testenv::PumpEvents();
        for (int row = 0; row < 2; ++row)
            Click(d, row, CListEvOrd::kTotale);
        PressOK(d);
    });
    const docpages::FulfilmentAnswer answer = docpages::GetFulfilmentDialog()(request, nullptr);
    hook.onDialog = nullptr;
    EXPECT_EQ(answer.result, IDOK);
    EXPECT_TRUE(answer.full);
    EXPECT_EQ(Written().size(), 2u);
    // Nothing left to carry: an empty list, reported as taken in full.
    EXPECT_EQ(Run(ordine, false,
                  [&](CEvOrdDlg& d) {
                      EXPECT_EQ(d.GetList().GetItemCount(), 0);
                      PressOK(d);
                  }),
              wxID_OK);
    // With every row already linked none is left open, and an empty list counts as everything
    // taken.
    EXPECT_TRUE(full);
}

TEST_P(EvOrdDlgTest, AFailedOKLeavesNothingAndTheNextWritesEachRowOnce)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    struct Case {
        const char* what;
        bool fromNote;
        const wchar_t* table; // where the failure strikes
        int after;            // rows of it written before
    };
    const Case cases[] = {
        {"second link of an order", false, L"AssMov", 1},
        {"invoice rows of a delivery note", true, L"SottoFatture", 0},
    };
    // The source and the target of both cases are written inside this transaction, so a failed OK
    // may take back its own rows but not the whole transaction. On PostgreSQL a failed statement
    // also blocks later ones until a rollback, so the queries made after the failure show that the
    // session was brought back into use.
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK); // the sheet's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long source = 0;
        if (c.fromNote) {
            source = data->Bolla(C("vendita"), 0, c1, L"8", L"2026-03-01");
            data->RigaBolla(source, L"5");
            data->RigaBolla(source, L"3");
        } else {
            source = data->Ordine(1, c1, L"5", L"2026-02-01");
            data->RigaOrdine(source, L"5");
            data->RigaOrdine(source, L"3");
        }
        Target(c.fromNote, C(c.fromNote ? "ddtClienti" : "vendita"), c1);
        const long long links = Scalar(L"SELECT COUNT(*) FROM AssMov");
        // The trigger fires once the table holds this many rows. With n links before and `after` 1
        // the limit is n + 1: the first insert sees n and passes, the second sees n + 1 and fails,
        // after a document row and a link have been written. With 0 the first insert fails.
        const std::wstring limit = N(Scalar((std::wstring(L"SELECT COUNT(*) FROM ") + c.table).c_str()) + c.after);
        if (pg) {
            // PostgreSQL needs a function for the trigger to call, while SQLite takes the body in
            // the trigger itself. RAISE(ABORT) there undoes the failing statement and leaves the
            // transaction open.
            Exec(L"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN IF (SELECT COUNT(*) FROM " + std::wstring(c.table) +
                 L") >= " + limit + L" THEN RAISE EXCEPTION 'guasto iniettato'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            Exec(L"CREATE TRIGGER guasto BEFORE INSERT ON " + std::wstring(c.table) + L" FOR EACH ROW EXECUTE FUNCTION guasto()");
        } else {
            Exec(L"CREATE TRIGGER guasto BEFORE INSERT ON " + std::wstring(c.table) + L" WHEN (SELECT COUNT(*) FROM " +
                 c.table + L") >= " + limit + L" BEGIN SELECT RAISE(ABORT, 'guasto iniettato'); END");
        }
        bool stayed = false;
        EXPECT_EQ(Run(source, c.fromNote,
                      [&](CEvOrdDlg& d) {
                          for (int row = 0; row < 2; ++row)
                              Click(d, row, CListEvOrd::kTotale);
                          const size_t told = hook.messages().size();
                          PressOK(d);
                          // Kept in a variable because the dialog is gone when Run returns: the
                          // failed OK must leave it open for the second attempt.
                          stayed = d.IsModal();
                          EXPECT_GT(hook.messages().size(), told); // the error shown
                          EXPECT_TRUE(Written().empty());
                          EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AssMov"), links);
                          // The cause removed, the same quantities go in once.
                          Exec(pg ? std::wstring(L"DROP TRIGGER guasto ON ") + c.table : std::wstring(L"DROP TRIGGER guasto"));
                          // The function goes after the trigger that depends on it, and both must
                          // go because the next case creates them again under the same name.
                          if (pg)
                              Exec(L"DROP FUNCTION guasto()");
                          // The ticks have survived the failure, so the second OK takes the same
                          // quantities without the user entering them again.
                          EXPECT_EQ(d.GetList().GetItemText(1, 3), "V");
                          PressOK(d);
                      }),
                  wxID_OK);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(Written().size(), 2u);
        // One link for each of the two rows: the link written before the failure was not kept and
        // is not counted twice.
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AssMov"), links + 2);
        EXPECT_TRUE(full);
        EXPECT_TRUE(m_session.IsTransactionActive());
    }
    // The sheet's transaction is whole and commits.
    EXPECT_EQ(m_session.Commit(), S_OK);
}

TEST_P(EvOrdDlgTest, TwoWorkstationsNeverCarryMoreThanTheRowHolds)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite serialises the writers of the whole file";
    const long ordine = data->Ordine(1, c1, L"5", L"2026-02-01");
    const long riga = data->RigaOrdine(ordine, L"10");
    // The order and the note are stored before either transaction starts, so the second connection
    // can see them.
    Target(false, C("vendita"), c1);
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    // Under read committed each statement sees what others have committed by then. That is why
    // this session's second attempt finds the other's link although its own transaction began
    // earlier.
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    auto takeAll = [](CEvOrdDlg& d) {
        ASSERT_EQ(d.GetList().GetItemCount(), 1);
        Click(d, 0, CListEvOrd::kTotale);
        PressOK(d);
    };
    // The other workstation's sheet takes the row and is still open.
    ASSERT_EQ(Run(ordine, false, takeAll, &other), wxID_OK);
    const struct {
        const char* when;
        const char* refusal;
    } steps[] = {
        {"while the other sheet is open", "Le righe sono in uso su un'altra postazione, riprovare più tardi."},
        {"after it was saved", "Inserire un valore minore o uguale della quantità da evadere!"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.when);
        // Both listed the open 10 before the other wrote.
        Run(ordine, false, [&](CEvOrdDlg& d) {
            // Once the other sheet has committed, nothing is open and the dialog lists no row. The
            // line is put back by hand, with the source key as item data, to stand for a list
            // filled before that commit.
            if (d.GetList().GetItemCount() == 0) {
                d.GetList().InsertItem(0, "Caldaia murale");
                d.GetList().SetItemData(0, riga);
            }
            // The texts are set directly, the open quantity too, so the list itself has nothing to
            // object to and the refusal comes from what OK finds in the database.
            d.GetList().SetItemText(0, 2, "10");
            d.GetList().SetItemText(0, 3, "V");
            d.GetList().SetItemText(0, 4, "10");
            PressOK(d);
            EXPECT_TRUE(d.IsModal());
            EXPECT_EQ(hook.last(), step.refusal);
        });
        // Committing between the two steps changes the reason for the refusal: first the row is
        // held by an open transaction, then it is free but 10 - 10 leaves nothing to take.
        if (std::string(step.when) == "while the other sheet is open") {
            ASSERT_EQ(other.Commit(), S_OK);
        }
    }
    // Both refused attempts left no link: the one that remains is the other workstation's, for the
    // whole 10.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov WHERE IDDa = " + N(riga)).c_str()), 1);
    EXPECT_EQ(Scalar((L"SELECT CAST(SUM(Qt) AS INTEGER) FROM AssMov WHERE IDDa = " + N(riga)).c_str()), 10);
    m_session.Abort();
}

TEST_P(EvOrdDlgTest, ColumnWidthsAreKeptPerModeAndTheCampaignPriceRunsAtNow)
{
    const long ordine = data->Ordine(1, c1, L"5", L"2026-02-01");
    data->RigaOrdine(ordine, L"5");
    Target(false, C("vendita"), c1);
    Run(ordine, false, [](CEvOrdDlg& d) {
        EXPECT_EQ(d.GetList().GetColumnWidth(0), 150);
        EXPECT_EQ(d.GetList().GetColumnWidth(4), 150);
        d.GetList().SetColumnWidth(0, 222);
    });
    // Written when the dialog goes.
    EXPECT_EQ(GetAppProfile().GetProfileInt(L"Lists", L"ColEvOrd0", 0), 222);
    Run(ordine, false, [](CEvOrdDlg& d) { EXPECT_EQ(d.GetList().GetColumnWidth(0), 222); });
    // The same key is passed as a delivery note only to open the dialog in its other mode; this
    // test looks at nothing but the widths there. The 222 set for orders must not show up in it.
    Run(ordine, true, [](CEvOrdDlg& d) {
        EXPECT_EQ(d.GetList().GetColumnWidth(0), 150);
        EXPECT_EQ(d.GetList().GetColumnWidth(1), 50);
    });
    EXPECT_EQ(GetAppProfile().GetProfileInt(L"Lists", L"ColEvBolle0", 0), 150);
    EXPECT_EQ(GetAppProfile().GetProfileInt(L"Lists", L"ColEvOrd0", 0), 222);

    // The campaign against the current moment: CamAl with a time ends then, a bare date at
    // the start of its day.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTimeSpan day(1, 0, 0, 0), hour(0, 1, 0, 0);
    // Today without its time, as a bare date is stored. "Ending today" is therefore already past
    // at the current moment and gives 1.200,00, while "ending tomorrow" still gives the campaign's
    // 999,00.
    const COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    const struct {
        const char* what;
        COleDateTime dal;
        bool end;
        COleDateTime al;
        const char* price;
    } cases[] = {
        {"running without end", now - day, false, now, "999,00"},
        {"ending in an hour", now - day, true, now + hour, "999,00"},
        {"ended an hour ago", now - day, true, now - hour, "1.200,00"},
        {"ending today, a date alone", today - day, true, today, "1.200,00"},
        {"ending tomorrow, a date alone", today - day, true, today + day, "999,00"},
        {"starting tomorrow", today + day, false, now, "1.200,00"},
    };
    // Never shown: the price lookup is called directly, with only the session and the company set.
    CEvOrdDlg dialog;
    dialog.m_session = m_session;
    dialog.m_lIDDitta = fx.ditta;
    for (const auto& c : cases) {
        // Without an end the `al` of the case is ignored and NULL is stored, a campaign that does
        // not expire.
        const std::wstring al = c.end
                                    ? L"'" + std::wstring(c.al.Format("%Y-%m-%d %H:%M:%S").wc_str()) + L"'"
                                    : std::wstring(L"NULL");
        Exec(L"UPDATE Articoli SET PrezzoCam = 999, CamDal = '" + std::wstring(c.dal.Format("%Y-%m-%d %H:%M:%S").wc_str()) +
             L"', CamAl = " + al + L" WHERE IDArticolo = " + N(fx.articolo));
        EXPECT_EQ(FormatCurrency(dialog.FindBestPrice(fx.articolo, false), wxString()), c.price) << c.what;
    }
}

SHVW_ENGINES(EvOrdDlgTest);

} // namespace
