// A delivery note saved while another workstation deletes what it refers to, on both engines: a
// customer whose delete begins while a note of theirs is being saved waits for the note and is
// then refused with the register's own message; a party or code deleted while the sheet was open
// refuses the sheet's Finish, naming it, with nothing written and the sheet kept.
#include "DocViewGui.h"

#include "OtherWorkstation.h"
#include "SaveRetry.h"
#include "WhenShown.h"
#include "data/BolleSet.h"
#include "docpages/DocReferences.h"
#include "docviews/BolleView.h"
#include "framework/BoundQuery.h"
#include "registers/ClientiView.h"

#include <functional>
#include <string>
#include <vector>

using docviewstest::DocViewGuiTest;

namespace {

using std::to_wstring;

class DocReferencesTest : public DocViewGuiTest {
protected:
    void SetUp() override
    {
        DocViewGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Fresh(L"C7");
    }
    // What a note refers to, used by nothing else: a customer of this code, and an article with
    // its unit, VAT code and description.
    void Fresh(const std::wstring& code)
    {
        verdi = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, PerSoc, Sesso, Nazione",
                       to_wstring(fx.ditta) + L", '" + code + L"', 'Verdi', 0, 0, 'IT'");
        unit = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", to_wstring(fx.ditta) + L", 'CF', 'Confezioni'");
        vat = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore",
                     to_wstring(fx.ditta) + L", '4', 'Quattro per cento', 0.04");
        article = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione, IDUMBase",
                         to_wstring(fx.ditta) + L", 'CM7', 'Caldaia murale', " + to_wstring(unit));
    }
    void TearDown() override
    {
        DocViewGuiTest::TearDown();
        testenv::DeleteColumns(customerColumns);
    }

    // The note's row, written as the rows page writes it.
    std::wstring RowValues(long bolla) const
    {
        return to_wstring(bolla) + L", " + to_wstring(article) + L", " + to_wstring(vat) + L", " + to_wstring(unit) +
               L", 'Caldaia murale', 1, 900";
    }
    static constexpr const wchar_t* kRowColumns = L"IDBolla, IDArticolo, IDIva, IDUM, Descrizione, Qt, Prezzo";

    // The customers' list of the company on a session of its own, shown in the frame.
    CClientiView* ShowCustomers(db::CSession& session)
    {
        if (customerColumns.GetSize() == 0)
            testenv::AddShownColumns(customerColumns,
                                     {L"Codice", L"Ragione sociale", L"Nome", L"Indirizzo", L"Comune", L"Banca",
                                      L"Partita IVA", L"Codice fiscale", L"Telefono", L"Cellulare", L"Provincia",
                                      L"Regione", L"Dare", L"Avere", L"Saldo"},
                                     80);
        auto* view = new CClientiView();
        view->m_pColumns = &customerColumns;
        view->m_session = session;
        view->m_nIDDitta = fx.ditta;
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
        return view;
    }

    long long Stored(const std::wstring& sql) { return Scalar(sql.c_str()); }

    CObArray customerColumns;
    long verdi = 0, unit = 0, vat = 0, article = 0;
};

// Another workstation is storing a sale to the customer (its Finish has written the note and holds
// what it refers to) when the customer's delete begins here: the delete waits, says so, and on
// Riprova, once the note is committed, finds it and refuses with the register's message.
TEST_P(DocReferencesTest, ACustomerDeleteWaitsForTheNoteBeingStoredAndThenRefuses)
{
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    ASSERT_EQ(other.Execute((L"INSERT INTO Bolle (IDDitta, Numero, Data, IDCausale, Aspetto, IDDa, IDA) VALUES (" +
                             to_wstring(fx.ditta) + L", '70', '2026-03-20 00:00:00', " + to_wstring(C("vendita")) +
                             L", 'VISIBILE', " + to_wstring(fx.magazzino) + L", " + to_wstring(verdi) + L")")
                                .c_str()),
              S_OK);
    std::vector<LONG> last;
    ASSERT_TRUE(shvw::ReadIds(other, L"SELECT MAX(IDBolla) FROM Bolle", {}, last));
    const long note = last.at(0);
    ASSERT_EQ(other.Execute((std::wstring(L"INSERT INTO SottoBolle (") + kRowColumns + L") VALUES (" + RowValues(note) +
                             L")")
                                .c_str()),
              S_OK);
    {
        // What the sheet's Finish does before it stores the note.
        MOVIMENTI::CBolleSet header;
        header.m_IDBollaParam = note;
        ASSERT_EQ(header.Open(other), S_OK);
        ASSERT_EQ(header.MoveFirst(), S_OK);
        std::vector<docpages::DocReference> refs;
        ASSERT_EQ(docpages::DocumentReferences(other, header, false, note, refs), S_OK);
        wxString refusal;
        ASSERT_EQ(docpages::HoldReferences(other, refs, refusal), S_OK) << refusal;
    }

    testenv::LockWaitForTest shortWait(300);
    db::CSession mine; // opened under the shorter wait
    ASSERT_EQ(mine.Open(m_dataSource), S_OK);
    CClientiView* view = ShowCustomers(mine);
    int busy = 0;
    testenv::WhenShown when;
    when.On(saveretry::BusyMessage(), [&] {
        ++busy;
        ASSERT_EQ(other.Commit(), S_OK);
    });
    view->ReselectIds({verdi});
    EXPECT_EQ(SendMessage(&view->GetListCtrl(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(hook.last(),
              L"Trovato il cliente [C7] Verdi nei movimenti, eliminare tutte le registrazioni del cliente e riprovare!");
    EXPECT_EQ(Stored(L"SELECT COUNT(*) FROM Clienti WHERE IDCliente = " + to_wstring(verdi)), 1);
    EXPECT_EQ(Stored(L"SELECT COUNT(*) FROM Bolle WHERE IDBolla = " + to_wstring(note)), 1);
    EXPECT_FALSE(mine.IsTransactionActive());
    if (other.IsTransactionActive())
        other.Abort();
}

// While a new sale's sheet is open another workstation deletes what it refers to (nothing of the
// sale is stored yet, so that delete is allowed): Finish refuses naming it, writes nothing, keeps
// the sheet on the page to change, and Cancel leaves nothing.
TEST_P(DocReferencesTest, WhatAnotherWorkstationDeletedMeanwhileRefusesTheFinish)
{
    struct Case {
        const char* name;
        std::function<std::wstring(long warehouse)> remove; // the other workstation's statement
        const wchar_t* named;
        bool rowsPage;
    };
    // The warehouse last: the sale takes the company's one.
    const std::vector<Case> cases = {
        {"customer", [&](long) { return L"DELETE FROM Clienti WHERE IDCliente = " + to_wstring(verdi); }, L"il cliente",
         false},
        {"article", [&](long) { return L"DELETE FROM Articoli WHERE IDArticolo = " + to_wstring(article); },
         L"l'articolo della riga \"Caldaia murale\"", true},
        {"VAT code", [&](long) { return L"DELETE FROM Iva WHERE IDIva = " + to_wstring(vat); },
         L"l'aliquota I.V.A. della riga \"Caldaia murale\"", true},
        {"unit", [&](long) { return L"DELETE FROM UnMis WHERE IDUM = " + to_wstring(unit); },
         L"l'unità di misura della riga \"Caldaia murale\"", true},
        {"warehouse", [](long warehouse) { return L"DELETE FROM Magazzini WHERE IDMagazzino = " + to_wstring(warehouse); },
         L"il magazzino", false},
    };
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    CBolleView* view = Show<CBolleView>();
    const long long notes = Stored(L"SELECT COUNT(*) FROM Bolle"), rows = Stored(L"SELECT COUNT(*) FROM SottoBolle");
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring code = L"C8" + to_wstring(++round);
        Fresh(code);
        bool kept = false;
        bool onRowsPage = false;
        const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
            CTreeCtrlEx& tree = First(sheet)->GetTree();
            tree.SelectItem(ItemOf(tree, C("vendita")));
            testenv::PumpEvents();
            ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
            testenv::PumpEvents();
            static_cast<wxTextCtrl*>(Second(sheet)->FindWindow(CSecondMov::IDC_EDIT_CODA))->SetValue(code);
            testenv::PumpEvents();
            const long key = First(sheet)->m_pBolla->m_IDBolla;
            ASSERT_EQ(m_session.Execute((std::wstring(L"INSERT INTO SottoBolle (") + kRowColumns + L") VALUES (" +
                                         RowValues(key) + L")")
                                            .c_str()),
                      S_OK);
            for (int n = 0; n < 6 && !Shown(sheet, ID_WIZFINISH); ++n) {
                testenv::ClickButton(&sheet, ID_WIZNEXT);
                testenv::PumpEvents();
            }
            const MOVIMENTI::CBolleSet& note = *First(sheet)->m_pBolla;
            ASSERT_EQ(note.m_IDAStatus, DBSTATUS_S_OK);
            ASSERT_EQ(note.m_IDA, verdi);
            ASSERT_EQ(note.m_IDDaStatus, DBSTATUS_S_OK);
            ASSERT_EQ(other.Execute(c.remove(note.m_IDDa).c_str()), S_OK);
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
            testenv::PumpEvents();
            kept = sheet.IsModal();
            onRowsPage = dynamic_cast<CThirdMov*>(sheet.GetActivePage()) != nullptr;
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(kept);
        EXPECT_EQ(onRowsPage, c.rowsPage);
        EXPECT_EQ(hook.last(), wxString::Format(L"Mentre il documento era aperto, un'altra postazione ha eliminato %s. "
                                                L"Il documento non è stato salvato: sceglierne un altro e salvare di "
                                                L"nuovo.",
                                                c.named));
        EXPECT_EQ(Stored(L"SELECT COUNT(*) FROM Bolle"), notes);
        EXPECT_EQ(Stored(L"SELECT COUNT(*) FROM SottoBolle"), rows);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

SHVW_ENGINES(DocReferencesTest);

} // namespace
