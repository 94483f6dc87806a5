// Documents saved while another workstation deletes what they refer to, on both engines: a
// customer or vehicle whose delete begins while a document naming it is being saved waits for the
// document and is then refused with the register's own message; a party, department or code
// deleted while the sheet was open refuses the sheet's Finish, naming it, with nothing written and
// the sheet kept.
#include "DocViewGui.h"

#include "ChooseAnother.h"
#include "OtherWorkstation.h"
#include "SaveRetry.h"
#include "WhenShown.h"
#include "data/BolleSet.h"
#include "docpages/DocReferences.h"
#include "docviews/BolleView.h"
#include "framework/BoundQuery.h"
#include "registers/AutomezziView.h"
#include "registers/ClientiView.h"

#include <functional>
#include <memory>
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
        variant = Insert(L"VarArt", L"IDVarArt", L"Codice, Descrizione, IDArticolo",
                         L"'V" + code + L"', 'Bianca', " + to_wstring(article));
        // A vehicle listed by its register (which shows those with a summary row), and a
        // department of the company's warehouse. The vehicle's key is far from the other
        // registers' keys: its delete looks for it among the notes' parties of any kind.
        vehicle = Insert(L"Automezzi", L"IDAutomezzo", L"IDAutomezzo, IDDitta, Codice, Nome, Targa, Tipo, Dismesso",
                         to_wstring(9000 + ++vehicles) + L", " + to_wstring(fx.ditta) + L", 'A" + code +
                             L"', 'Furgone', 'AB" + code + L"', 1, 0");
        Insert(L"AutoGiac", L"IDAutomezzo", L"IDAutomezzo", to_wstring(vehicle));
        department = Insert(L"Reparti", L"IDReparto", L"Descrizione, IDMagazzino, IDParent",
                            L"'Scaffale " + code + L"', " + to_wstring(fx.magazzino) + L", 0");
    }
    void TearDown() override
    {
        DocViewGuiTest::TearDown();
        for (auto& columns : columnSets)
            testenv::DeleteColumns(*columns);
    }

    // The note's row, written as the rows page writes it.
    std::wstring RowValues(long bolla) const
    {
        return to_wstring(bolla) + L", " + to_wstring(article) + L", " + to_wstring(vat) + L", " + to_wstring(unit) +
               L", 'Caldaia murale', 1, 900";
    }
    static constexpr const wchar_t* kRowColumns = L"IDBolla, IDArticolo, IDIva, IDUM, Descrizione, Qt, Prezzo";
    // The same row of the article's variant, as the rows page writes one.
    std::wstring VariantRowValues(long bolla) const { return RowValues(bolla) + L", " + to_wstring(variant); }

    // A register's list of the company on a session of its own, shown in the frame.
    template <class View>
    View* ShowRegister(db::CSession& session, const std::vector<wxString>& titles)
    {
        // The view shown before may still read its own columns until it is replaced.
        columnSets.push_back(std::make_unique<CObArray>());
        testenv::AddShownColumns(*columnSets.back(), titles, 80);
        auto* view = new View();
        view->m_pColumns = columnSets.back().get();
        view->m_session = session;
        view->m_nIDDitta = fx.ditta;
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
        return view;
    }

    long long Stored(const std::wstring& sql) { return Scalar(sql.c_str()); }

    std::vector<std::unique_ptr<CObArray>> columnSets;
    long verdi = 0, unit = 0, vat = 0, article = 0, variant = 0, vehicle = 0, department = 0;
    int vehicles = 0;
};

// Another workstation is storing a document (its Finish has written it and holds what it refers
// to) when the delete of a customer or vehicle it names begins here: the delete waits, says so,
// and on Riprova, once the document is committed, finds it and refuses with the register's
// message. A vehicle is found as a delivery note's party and as an invoice row's vehicle.
TEST_P(DocReferencesTest, ARegisterDeleteWaitsForTheDocumentBeingStoredAndThenRefuses)
{
    enum class Register { Customers, Vehicles };
    struct Case {
        const char* name;
        bool invoice;
        const char* causal;
        std::function<long()> idDa, idA, rowVehicle; // the document's parties and its row's vehicle
        Register deleter;
        std::function<long()> deleted;
        std::function<wxString(const wxString& code)> refusal;
    };
    const auto none = [] { return 0L; };
    const std::vector<Case> cases = {
        {"customer of a sale", false, "vendita", [&] { return fx.magazzino; }, [&] { return verdi; }, none,
         Register::Customers, [&] { return verdi; },
         [](const wxString& code) {
             return L"Trovato il cliente [" + code +
                    L"] Verdi nei movimenti, eliminare tutte le registrazioni del cliente e riprovare!";
         }},
        {"vehicle a note delivers to", false, "semplice", [&] { return verdi; }, [&] { return vehicle; }, none,
         Register::Vehicles, [&] { return vehicle; },
         [](const wxString& code) {
             return L"Trovato l'automezzo [A" + code + L"] Furgone [AB" + code +
                    L"] nei movimenti, eliminare tutte le attività dell'automezzo e riprovare!";
         }},
        {"vehicle of an invoice row", true, "fatturaClienti", none, [&] { return verdi; }, [&] { return vehicle; },
         Register::Vehicles, [&] { return vehicle; },
         [](const wxString& code) {
             return L"Trovato l'automezzo [A" + code + L"] Furgone [AB" + code +
                    L"] nei rifornimenti carburante, eliminare tutte le registrazioni dell'automezzo e riprovare!";
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring code = L"C7" + to_wstring(++round);
        Fresh(code);
        const wchar_t* table = c.invoice ? L"Fatture" : L"Bolle";
        const wchar_t* key = c.invoice ? L"IDFattura" : L"IDBolla";
        db::CSession other;
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        const auto party = [](long id) { return id ? to_wstring(id) : std::wstring(L"NULL"); };
        ASSERT_EQ(other.Execute((std::wstring(L"INSERT INTO ") + table +
                                 L" (IDDitta, Numero, Data, IDCausale, Aspetto, IDDa, IDA) VALUES (" +
                                 to_wstring(fx.ditta) + L", '7" + to_wstring(round) + L"', '2026-03-20 00:00:00', " +
                                 to_wstring(C(c.causal)) + L", 'VISIBILE', " + party(c.idDa()) + L", " +
                                 party(c.idA()) + L")")
                                    .c_str()),
                  S_OK);
        std::vector<LONG> last;
        ASSERT_TRUE(shvw::ReadIds(other, (std::wstring(L"SELECT MAX(") + key + L") FROM " + table).c_str(), {}, last));
        const long document = last.at(0);
        ASSERT_EQ(other.Execute((std::wstring(L"INSERT INTO ") + (c.invoice ? L"SottoFatture (IDFattura" : L"SottoBolle (IDBolla") +
                                 L", IDArticolo, IDIva, IDUM, Descrizione, Qt, Prezzo" +
                                 (c.invoice ? L", IDAutomezzo" : L"") + L") VALUES (" + RowValues(document) +
                                 (c.invoice ? L", " + party(c.rowVehicle()) : std::wstring()) + L")")
                                    .c_str()),
                  S_OK);
        {
            // What the sheet's Finish does before it stores the document.
            std::unique_ptr<MOVIMENTI::DocumentColumns> header;
            if (c.invoice) {
                auto invoice = std::make_unique<MOVIMENTI::CFattureSet>();
                invoice->m_IDFatturaParam = document;
                ASSERT_EQ(invoice->Open(other), S_OK);
                ASSERT_EQ(invoice->MoveFirst(), S_OK);
                header = std::move(invoice);
            } else {
                auto note = std::make_unique<MOVIMENTI::CBolleSet>();
                note->m_IDBollaParam = document;
                ASSERT_EQ(note->Open(other), S_OK);
                ASSERT_EQ(note->MoveFirst(), S_OK);
                header = std::move(note);
            }
            std::vector<docpages::DocReference> refs;
            ASSERT_EQ(docpages::DocumentReferences(other, *header, c.invoice, document, refs), S_OK);
            wxString refusal;
            ASSERT_EQ(docpages::HoldReferences(other, refs, refusal), S_OK) << refusal;
        }

        testenv::LockWaitForTest shortWait(300);
        db::CSession mine; // opened under the shorter wait
        ASSERT_EQ(mine.Open(m_dataSource), S_OK);
        CRegisterListView* view =
            c.deleter == Register::Customers
                ? static_cast<CRegisterListView*>(ShowRegister<CClientiView>(
                      mine, {L"Codice", L"Ragione sociale", L"Nome", L"Indirizzo", L"Comune", L"Banca", L"Partita IVA",
                             L"Codice fiscale", L"Telefono", L"Cellulare", L"Provincia", L"Regione", L"Dare", L"Avere",
                             L"Saldo"}))
                : ShowRegister<CAutomezziView>(mine, {L"Codice", L"Descrizione", L"Targa", L"Acquisto",
                                                      L"Immatricolazione", L"Bollo", L"Assicurazione", L"Olio",
                                                      L"Revisione", L"Km", L"Tipo"});
        int busy = 0;
        testenv::WhenShown when;
        when.On(saveretry::BusyMessage(), [&] {
            ++busy;
            ASSERT_EQ(other.Commit(), S_OK);
        });
        const long deleted = c.deleted();
        view->ReselectIds({deleted});
        EXPECT_EQ(SendMessage(&view->GetListCtrl(), WM_RECORDDELETE, 0, 0), 0);
        EXPECT_EQ(busy, 1);
        EXPECT_EQ(hook.last(), c.refusal(code)) << hook.last().utf8_string();
        const std::wstring registerTable = c.deleter == Register::Customers ? L"Clienti WHERE IDCliente = "
                                                                            : L"Automezzi WHERE IDAutomezzo = ";
        EXPECT_EQ(Stored(L"SELECT COUNT(*) FROM " + registerTable + to_wstring(deleted)), 1);
        EXPECT_EQ(Stored(std::wstring(L"SELECT COUNT(*) FROM ") + table + L" WHERE " + key + L" = " +
                         to_wstring(document)),
                  1);
        EXPECT_FALSE(mine.IsTransactionActive());
        if (other.IsTransactionActive())
            other.Abort();
    }
}

// While a new document's sheet is open another workstation deletes what it refers to (nothing of
// the document is stored yet, so that delete is allowed): Finish refuses naming it, writes
// nothing, keeps the sheet on the page to change, and Cancel leaves nothing (a row's article,
// VAT code, unit or variant included). A sale from a
// department of the company's warehouse to a customer, a note from a customer to a vehicle, or a
// refuelling from the department its causal names.
TEST_P(DocReferencesTest, WhatAnotherWorkstationDeletedMeanwhileRefusesTheFinish)
{
    enum class To { Customer, Vehicle, Rows }; // a refuelling names its vehicles row by row
    struct Case {
        const char* name;
        const char* causal;
        // Chooses the parties on the parties' page, and the destination they give. The other
        // workstation's statement for the note.
        std::function<void(CSecondMov&, const std::wstring& code)> choose;
        To to;
        std::function<std::wstring(const MOVIMENTI::CBolleSet&)> remove;
        const wchar_t* named;
        bool rowsPage;
        // Before the sheet opens: what the causal names.
        std::function<void()> prepare = [] {};
    };
    const auto toCustomer = [](CSecondMov& page, const std::wstring& code) {
        static_cast<wxTextCtrl*>(page.FindWindow(CSecondMov::IDC_EDIT_CODA))->SetValue(code);
    };
    const auto toVehicle = [](CSecondMov& page, const std::wstring& code) {
        static_cast<wxTextCtrl*>(page.FindWindow(CSecondMov::IDC_EDIT_CODDA))->SetValue(code);
        static_cast<wxTextCtrl*>(page.FindWindow(CSecondMov::IDC_EDIT_CODA))->SetValue(L"A" + code);
    };
    // The warehouse last: the sale takes the company's one.
    const std::vector<Case> cases = {
        {"customer", "vendita", toCustomer, To::Customer,
         [&](const MOVIMENTI::CBolleSet&) {
             return L"DELETE FROM Clienti WHERE IDCliente = " + to_wstring(verdi);
         },
         L"il cliente", false},
        {"article", "vendita", toCustomer, To::Customer,
         [&](const MOVIMENTI::CBolleSet&) { return L"DELETE FROM Articoli WHERE IDArticolo = " + to_wstring(article); },
         L"l'articolo della riga \"Caldaia murale\"", true},
        {"VAT code", "vendita", toCustomer, To::Customer,
         [&](const MOVIMENTI::CBolleSet&) { return L"DELETE FROM Iva WHERE IDIva = " + to_wstring(vat); },
         L"l'aliquota I.V.A. della riga \"Caldaia murale\"", true},
        {"unit", "vendita", toCustomer, To::Customer,
         [&](const MOVIMENTI::CBolleSet&) { return L"DELETE FROM UnMis WHERE IDUM = " + to_wstring(unit); },
         L"l'unità di misura della riga \"Caldaia murale\"", true},
        {"variant", "vendita", toCustomer, To::Customer,
         [&](const MOVIMENTI::CBolleSet&) { return L"DELETE FROM VarArt WHERE IDVarArt = " + to_wstring(variant); },
         L"la variante della riga \"Caldaia murale\"", true},
        {"vehicle", "semplice", toVehicle, To::Vehicle,
         [&](const MOVIMENTI::CBolleSet&) {
             return L"DELETE FROM Automezzi WHERE IDAutomezzo = " + to_wstring(vehicle);
         },
         L"l'automezzo", false},
        {"department", "vendita",
         [&](CSecondMov& page, const std::wstring& code) {
             toCustomer(page, code);
             page.FillComboMag(true, fx.magazzino, department);
         },
         To::Customer,
         [&](const MOVIMENTI::CBolleSet& note) {
             EXPECT_EQ(note.m_IDDaOtherStatus, DBSTATUS_S_OK);
             EXPECT_EQ(note.m_IDDaOther, department);
             return L"DELETE FROM Reparti WHERE IDReparto = " + to_wstring(department);
         },
         L"il reparto o scaffale", false},
        {"department of a refuelling causal", "autoMagazzino", [](CSecondMov&, const std::wstring&) {}, To::Rows,
         [&](const MOVIMENTI::CBolleSet& note) {
             EXPECT_EQ(note.m_IDDa, fx.magazzino);
             EXPECT_EQ(note.m_IDDaOtherStatus, DBSTATUS_S_OK);
             EXPECT_EQ(note.m_IDDaOther, department);
             return L"DELETE FROM Reparti WHERE IDReparto = " + to_wstring(department);
         },
         L"il reparto o scaffale", false,
         [&] {
             ASSERT_EQ(m_session.Execute((L"UPDATE CauAuto SET IDMagFor = " + to_wstring(fx.magazzino) +
                                          L", IDReparto = " + to_wstring(department) + L" WHERE IDCausale = " +
                                          to_wstring(C("autoMagazzino")))
                                             .c_str()),
                       S_OK);
         }},
        {"warehouse", "vendita", toCustomer, To::Customer,
         [](const MOVIMENTI::CBolleSet& note) { return L"DELETE FROM Magazzini WHERE IDMagazzino = " + to_wstring(note.m_IDDa); },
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
        c.prepare();
        bool kept = false;
        bool onRowsPage = false;
        const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
            CTreeCtrlEx& tree = First(sheet)->GetTree();
            tree.SelectItem(ItemOf(tree, C(c.causal)));
            testenv::PumpEvents();
            ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
            testenv::PumpEvents();
            c.choose(*Second(sheet), code);
            testenv::PumpEvents();
            const long key = First(sheet)->m_pBolla->m_IDBolla;
            ASSERT_EQ(m_session.Execute((std::wstring(L"INSERT INTO SottoBolle (") + kRowColumns + L", IDVariante) VALUES (" +
                                         VariantRowValues(key) + L")")
                                            .c_str()),
                      S_OK);
            for (int n = 0; n < 6 && !Shown(sheet, ID_WIZFINISH); ++n) {
                testenv::ClickButton(&sheet, ID_WIZNEXT);
                testenv::PumpEvents();
            }
            const MOVIMENTI::CBolleSet& note = *First(sheet)->m_pBolla;
            if (c.to != To::Rows) {
                ASSERT_EQ(note.m_IDAStatus, DBSTATUS_S_OK);
                ASSERT_EQ(note.m_IDA, c.to == To::Vehicle ? vehicle : verdi);
            }
            ASSERT_EQ(note.m_IDDaStatus, DBSTATUS_S_OK);
            ASSERT_EQ(other.Execute(c.remove(note).c_str()), S_OK);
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
                                                L"Il documento non è stato salvato: %s e salvare di nuovo.",
                                                c.named, testenv::ChooseAnother(c.named)));
        EXPECT_EQ(Stored(L"SELECT COUNT(*) FROM Bolle"), notes);
        EXPECT_EQ(Stored(L"SELECT COUNT(*) FROM SottoBolle"), rows);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocReferencesTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
