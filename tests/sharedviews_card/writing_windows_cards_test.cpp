// The two-workstation cases over the register cards and the register views the list of writing
// windows names, on every engine: A works in the real card its register's list opens (or deletes
// from the list) while B (a process of its own on the SQLite file, a session of its own on a
// server) changes or deletes A's record, deletes what A chose or starts using what A deletes.
// Whatever the card, a change elsewhere is asked about before it is written over and a plain OK
// keeps it unasked; a record deleted elsewhere is told and never recreated; a row chosen on any
// page and deleted elsewhere before OK refuses the card, kept as typed, and the record is never
// stored naming a missing row; a delete lands only while nothing the list names uses the record.
#include "SharedSchema.h"

#include "Gui.h"
#include "ListViewTest.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "ChoiceDeletedRound.h"
#include "StatementElsewhere.h"
#include "TestFrame.h"

#include "EditSel.h"
#include "ModelliDoc.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "WritingWindows.h"
#include "db/Utf8.h"
#include "articles/FirstArt.h"
#include "articles/ThirdArt.h"
#include "data/schema/SharedSchema.h"
#include "registers/ArticoliView.h"
#include "registers/AutomezziView.h"
#include "registers/CespitiView.h"
#include "registers/ClientiView.h"
#include "registers/ContattiView.h"
#include "registers/DipendentiView.h"
#include "registers/FirstAuto.h"
#include "registers/FirstCesp.h"
#include "registers/FirstCli.h"
#include "registers/FirstCont.h"
#include "registers/FirstDip.h"
#include "registers/FirstFor.h"
#include "registers/FornitoriView.h"
#include "registers/ForthCli.h"
#include "registers/SecondAuto.h"
#include "registers/SecondCli.h"
#include "registers/SecondCont.h"
#include "registers/SecondDip.h"
#include "registers/SecondFor.h"
#include "registers/ThirdCli.h"
#include "registers/ThirdFor.h"
#include "ComboBoxExExt.h"
#include "utl/DdxOleDB.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring W(const std::string& text)
{
    return wxString::FromUTF8(text).ToStdWstring();
}

// A register as the cases open its cards and delete its records: its view, a record it lists
// (`values` for `columns`, its text column holding the marker "{}" where the record's name goes),
// and the first page's text field the user types into, with the column it writes.
struct Register {
    const wchar_t* table;
    const wchar_t* key;
    std::function<CRegisterListView*()> make;
    const wchar_t* columns;
    const wchar_t* values;
    int field;
    const wchar_t* fieldColumn;
    // What the register's list needs beside the record to list it ({ID}: the record's key), or null.
    const wchar_t* listed = nullptr;
};

const Register kClienti{L"Clienti", L"IDCliente", [] { return new CClientiView(); },
                        L"IDDitta, Codice, RagSoc, Nome, PerSoc, Sesso, Nazione",
                        L"1, '{}', 'Rossi', 'Mario', 1, 0, 'IT'",
                        CFirstCli::IDC_EDIT_NOME, L"Nome"};
const Register kFornitori{L"Fornitori", L"IDFornitore", [] { return new CFornitoriView(); },
                          L"IDDitta, Codice, RagSoc, Nome, PerSoc, Sesso, Nazione, Vettore",
                          L"1, '{}', 'Bianchi', 'Luca', 1, 0, 'IT', 0", CFirstFor::IDC_EDIT_NOME, L"Nome"};
const Register kContatti{L"Contatti", L"IDContatto", [] { return new CContattiView(); },
                         L"IDDitta, RagSoc, Nome, PerSoc, Sesso", L"1, '{}', 'Anna', 1, 0", CFirstCont::IDC_EDIT_NOME,
                         L"Nome", L"DataLastCont"};
const Register kDipendenti{L"Dipendenti", L"IDDipendente", [] { return new CDipendentiView(); },
                           L"IDDitta, Codice, Cognome, Nome, Tipo", L"1, '{}', 'Verdi', 'Gino', 0",
                           CFirstDip::IDC_EDIT_NOME, L"Nome"};
const Register kAutomezzi{L"Automezzi", L"IDAutomezzo", [] { return new CAutomezziView(); },
                          L"IDDitta, Codice, Nome, Targa, Tipo, Dismesso", L"1, '{}', 'Furgone', 'AA000AA', 0, 0",
                          CFirstAuto::IDC_EDIT_NOME, L"Nome",
                          L"INSERT INTO AutoGiac (IDAutomezzo) VALUES ({ID})"};
const Register kCespiti{L"Cespiti", L"IDCespite", [] { return new CCespitiView(); },
                        L"IDDitta, Codice, Descrizione, Categoria, Valore, QuotaAmm, DataAcq, DataUtil",
                        L"1, '{}', 'Trapano', 'Impianti', 1000, 0.2, '2024-03-01 00:00:00', '2024-03-10 00:00:00'", CFirstCesp::IDC_EDIT_CODICE, L"Codice"};
const Register kArticoli{L"Articoli", L"IDArticolo", [] { return new CArticoliView(); },
                         L"IDDitta, Codice, Descrizione, Tipo, Stato, PesoSpec, TrexDue, IDUMBase",
                         L"1, '{}', 'Caldaia', 0, 0, 1, 0, {UM}", CFirstArt::IDC_EDIT_DESCRIZIONE, L"Descrizione",
                         L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Descrizione) "
                         L"VALUES ({ID}, 1, 'A', 'Caldaia')"};

// How the user picks a row on a page: a town's or bank's search box takes the found row, a list
// the entry whose data is the row's key; a price list's state or variant is chosen for a price row
// the page adds (and, picked again, for the row it lists).
enum class Pick { Found, List, ComboEx, PriceState, PriceVariant };

struct Chooser {
    int control;
    Pick pick;
    // The chosen row's values where the page lists only some rows of its table ({}: its name).
    const wchar_t* values = nullptr;
};

// A ledger account of the association the page lists (the high word of Tipo): 1 customers,
// 2 suppliers, 4 employees, 5 vehicles; an asset's pages list the whole chart.
constexpr const wchar_t* kCustomerAccount = L"1, 0, {}, {}, 65537, 0";
constexpr const wchar_t* kSupplierAccount = L"1, 0, {}, {}, 131074, 0";
constexpr const wchar_t* kEmployeeAccount = L"1, 0, {}, {}, 262145, 0";
constexpr const wchar_t* kVehicleAccount = L"1, 0, {}, {}, 327681, 0";

// How the cases drive one listed card page: its register's card, the page's place in it, and the
// control the user chooses each of the page's chosen columns with.
struct Driver {
    const Register* reg;
    int page;
    std::map<std::string, Chooser> choosers;
};

const std::map<std::string, Driver>& Drivers()
{
    static const std::map<std::string, Driver> drivers{
        {"CFirstCli",
         {&kClienti, 0,
          {{"IDComune", {CFirstCli::IDC_EDIT_COMUNE, Pick::Found}},
           {"IDComNasc", {CFirstCli::IDC_EDIT_COMNASC, Pick::Found}}}}},
        {"CSecondCli", {&kClienti, 1, {{"IDComDest", {CSecondCli::IDC_EDIT_COMUNE, Pick::Found}}}}},
        {"CThirdCli",
         {&kClienti, 2,
          {{"IDBanca", {CThirdCli::IDC_EDIT_BANCA, Pick::Found}},
           {"IDComFatt", {CThirdCli::IDC_EDIT_COMFATT, Pick::Found}}}}},
        {"CForthCli",
         {&kClienti, 3,
          {{"IDPagamento", {CForthCli::IDC_COMBO_PAGAMENTO, Pick::List}},
           {"IDIva", {CForthCli::IDC_COMBO_IVA, Pick::List}},
           {"IDValuta", {CForthCli::IDC_COMBO_VALUTA, Pick::List}},
           {"IDConto", {CForthCli::IDC_COMBOBOXEX_CONTO, Pick::ComboEx, kCustomerAccount}}}}},
        {"CFirstFor",
         {&kFornitori, 0,
          {{"IDComune", {CFirstFor::IDC_EDIT_COMUNE, Pick::Found}},
           {"IDComNasc", {CFirstFor::IDC_EDIT_COMNASC, Pick::Found}}}}},
        {"CSecondFor", {&kFornitori, 1, {{"IDBanca", {CSecondFor::IDC_EDIT_BANCA, Pick::Found}}}}},
        {"CThirdFor",
         {&kFornitori, 2,
          {{"IDPagamento", {CThirdFor::IDC_COMBO_PAGAMENTO, Pick::List}},
           {"IDIva", {CThirdFor::IDC_COMBO_IVA, Pick::List}},
           {"IDValuta", {CThirdFor::IDC_COMBO_VALUTA, Pick::List}},
           {"IDConto", {CThirdFor::IDC_COMBOBOXEX_CONTO, Pick::ComboEx, kSupplierAccount}}}}},
        {"CFirstCont",
         {&kContatti, 0,
          {{"IDComune", {CFirstCont::IDC_EDIT_COMUNE, Pick::Found}},
           {"IDComNasc", {CFirstCont::IDC_EDIT_COMNASC, Pick::Found}}}}},
        {"CSecondCont", {&kContatti, 1, {{"IDValuta", {CSecondCont::IDC_COMBO_VALUTA, Pick::List}}}}},
        {"CFirstDip",
         {&kDipendenti, 0,
          {{"IDComune", {CFirstDip::IDC_EDIT_COMUNE, Pick::Found}},
           {"IDComNasc", {CFirstDip::IDC_EDIT_COMNASC, Pick::Found}}}}},
        {"CSecondDip",
         {&kDipendenti, 1, {{"IDConto", {CSecondDip::IDC_COMBOBOXEX_CONTO, Pick::ComboEx, kEmployeeAccount}}}}},
        {"CFirstAuto", {&kAutomezzi, 0, {{"IDAssicuratore", {CFirstAuto::IDC_COMBO_ASSICURATORE, Pick::List}}}}},
        {"CSecondAuto",
         {&kAutomezzi, 1, {{"IDConto", {CSecondAuto::IDC_COMBOBOXEX_CONTO, Pick::ComboEx, kVehicleAccount}}}}},
        {"CFirstCesp",
         {&kCespiti, 0,
          {{"IDConto", {CFirstCesp::IDC_COMBOBOXEX_CONTO, Pick::ComboEx}},
           {"IDContoRes", {CFirstCesp::IDC_COMBOBOXEX_CONTO_RES, Pick::ComboEx}},
           {"IDContoMin", {CFirstCesp::IDC_COMBOBOXEX_CONTO_MIN, Pick::ComboEx}},
           {"IDContoPlus", {CFirstCesp::IDC_COMBOBOXEX_CONTO_PLUS, Pick::ComboEx}}}}},
        {"CSecondCesp", {&kCespiti, 1, {}}},
        {"CFirstArt",
         {&kArticoli, 0,
          {{"IDFamArt", {CFirstArt::IDC_COMBO_CAT, Pick::ComboEx}},
           {"IDIva", {CFirstArt::IDC_COMBO_IVA, Pick::List}},
           {"IDUMBase", {CFirstArt::IDC_COMBO_UM1, Pick::List}},
           {"IDUMSecondo", {CFirstArt::IDC_COMBO_UM2, Pick::List}},
           {"IDFornitore", {CFirstArt::IDC_COMBO_FORN, Pick::List}}}}},
        {"CSecondArt", {&kArticoli, 1, {}}},
        {"CThirdArt",
         {&kArticoli, 2,
          {{"IDStato", {CThirdArt::IDC_COMBO_ZONA, Pick::PriceState}},
           {"IDVariante", {CThirdArt::IDC_COMBO_VARIANTE, Pick::PriceVariant}}}}},
    };
    return drivers;
}

// The register views, by the register whose records they delete.
const std::map<std::string, const Register*>& Views()
{
    static const std::map<std::string, const Register*> views{
        {"CClientiView", &kClienti},       {"CFornitoriView", &kFornitori}, {"CContattiView", &kContatti},
        {"CDipendentiView", &kDipendenti}, {"CAutomezziView", &kAutomezzi}, {"CCespitiView", &kCespiti},
        {"CArticoliView", &kArticoli},
    };
    return views;
}

// Listed windows of these families whose cases run in a suite of their own: none.
const std::map<std::string, const char*> kDrivenElsewhere{};

// A row of a table a card chooses from, named `name`.
std::pair<std::wstring, std::wstring> ChosenRow(const std::string& table, const std::wstring& name,
                                                const wchar_t* listed, long record)
{
    const std::wstring q = L"'" + name + L"'";
    static const std::map<std::string, std::pair<std::wstring, std::wstring>> rows{
        {"Comuni", {L"Comune, CAP, Provincia, Regione", L"{}, '00100', 'XX', 'Regione'"}},
        {"Pagamenti", {L"IDDitta, Codice, Descrizione, Riba", L"1, {}, 'Termine', 0"}},
        {"Iva", {L"IDDitta, Codice, Descrizione, Valore, Ventilazione", L"1, {}, 'Aliquota', 0.22, 0"}},
        {"Banche", {L"Banca, Agenzia, Comune", L"{}, 'Sede', 'Roma'"}},
        {"Cambi", {L"Stato, Simbolo, Valore, Aggiornabile, Descrizione", L"{}, 'S', 1.5, 1, 'Valuta'"}},
        {"Fornitori", {L"IDDitta, Codice, RagSoc, Nome, PerSoc, Vettore", L"1, {}, {}, 'Srl', 0, 0"}},
        {"FamArt", {L"IDDitta, IDParent, Descrizione", L"1, 0, {}"}},
        {"UnMis", {L"IDDitta, Sigla, Descrizione", L"1, {}, 'Unità'"}},
        {"Conti", {L"IDDitta, IDMastro, Codice, Nome, Tipo, Type", L"1, 0, {}, {}, 0, 0"}},
        // A variant of the record the card shows.
        {"VarArt", {L"IDArticolo, Codice, Descrizione", L"{REC}, {}, {}"}},
    };
    const auto found = rows.find(table);
    if (found == rows.end())
        return {};
    std::wstring values = listed ? listed : found->second.second;
    for (std::size_t at; (at = values.find(L"{}")) != std::wstring::npos;)
        values.replace(at, 2, q);
    if (const auto at = values.find(L"{REC}"); at != std::wstring::npos)
        values.replace(at, 5, std::to_wstring(record));
    return {found->second.first, values};
}

class CardsElsewhereTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        unit = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"1, 'PZ', 'Pezzi'");
        testenv::AddShownColumns(layout, {L"Codice", L"Descrizione", L"Nome"}, 80);
    }
    void TearDown() override
    {
        CloseView();
        testenv::DeleteColumns(layout);
        SharedDbTest::TearDown();
    }
    void CloseView()
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
            frame = nullptr;
            view = nullptr;
        }
    }
    // The register's view, shown in a host frame that serves it.
    void Show(const Register& reg)
    {
        CloseView();
        frame = new testenv::CTestFrame();
        frame->ServeViews();
        view = reg.make();
        view->m_pColumns = &layout;
        view->m_session = m_session;
        view->m_nIDDitta = 1;
        view->m_stFrom.wYear = 2024; // the period a contact's last contact falls in
        view->m_stFrom.wMonth = view->m_stFrom.wDay = 1;
        view->m_stTo.wYear = 2024;
        view->m_stTo.wMonth = 12;
        view->m_stTo.wDay = 31;
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
        testenv::PumpEvents();
    }
    long Record(const Register& reg, const std::wstring& name)
    {
        std::wstring values = reg.values;
        values.replace(values.find(L"{}"), 2, name);
        if (const auto at = values.find(L"{UM}"); at != std::wstring::npos)
            values.replace(at, 4, std::to_wstring(unit));
        const long id = Insert(reg.table, reg.key, reg.columns, values);
        if (reg.listed && std::wstring(reg.listed) == L"DataLastCont") {
            std::unique_ptr<db::Statement> st;
            EXPECT_EQ(m_session.GetConnection()->Prepare(
                          "UPDATE Contatti SET DataLastCont = ? WHERE IDContatto = " + std::to_string(id), st),
                      S_OK);
            DBTIMESTAMP last{};
            last.year = 2024;
            last.month = 3;
            last.day = 10;
            st->BindDate(1, last);
            EXPECT_EQ(st->Execute(), S_OK);
        } else if (reg.listed) {
            std::wstring sql = reg.listed;
            sql.replace(sql.find(L"{ID}"), 4, std::to_wstring(id));
            EXPECT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql);
        }
        return id;
    }
    // B's statement: a process of its own on the SQLite file, a session of its own on a server.
    void Other(const std::wstring& sql)
    {
        ASSERT_TRUE(testenv::RunElsewhere(GetParam(), SqliteFile(), m_dataSource, sql));
    }
    // A count as B reads it: what A's card keeps until OK is not there.
    long long Count(const std::wstring& sql)
    {
        db::CSession other;
        if (other.Open(m_dataSource) != S_OK)
            return -1;
        std::unique_ptr<db::Statement> st;
        if (FAILED(other.GetConnection()->Prepare(db::ToUtf8(sql), st)) || FAILED(st->Execute()) ||
            st->MoveNext() != S_OK)
            return -1;
        return st->GetInt(0);
    }

    static void Press(wxWindow* page, int command)
    {
        wxCommandEvent press(wxEVT_MENU, command);
        page->ProcessWindowEvent(press);
    }
    static void Select(wxControlWithItems* list, int entry, wxEventType type)
    {
        ASSERT_NE(entry, wxNOT_FOUND);
        list->SetSelection(entry);
        wxCommandEvent event(type, list->GetId());
        event.SetEventObject(list);
        event.SetInt(entry);
        list->ProcessWindowEvent(event);
    }
    // A price row of the article: the first time added, Italian for a variant's, foreign for a
    // state's; picked again, the row the page lists changed and saved.
    static void PriceRow(wxWindow* page, const Chooser& c, long id, const std::wstring& name, bool again)
    {
        auto* italia = dynamic_cast<wxCheckBox*>(page->FindWindow(CThirdArt::IDC_CHECK_ITALIA));
        auto* zona = dynamic_cast<wxComboBox*>(page->FindWindow(CThirdArt::IDC_COMBO_ZONA));
        auto* prezzo = dynamic_cast<wxTextCtrl*>(page->FindWindow(CThirdArt::IDC_EDIT_PREZZO));
        ASSERT_TRUE(italia && zona && prezzo);
        if (again) {
            auto* list = dynamic_cast<CListCtrl*>(page->FindWindow(CThirdArt::IDC_LIST_LISTINI));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetItemCount(), 1);
            list->SelectItem(0);
        }
        const bool state = c.pick == Pick::PriceState;
        italia->SetValue(!state);
        wxCommandEvent click(wxEVT_CHECKBOX, CThirdArt::IDC_CHECK_ITALIA);
        page->ProcessWindowEvent(click);
        if (state) {
            Select(zona, zona->FindString(name, true), wxEVT_COMBOBOX);
        } else {
            zona->SetValue("Veneto");
            auto* variant = dynamic_cast<wxChoice*>(page->FindWindow(CThirdArt::IDC_COMBO_VARIANTE));
            ASSERT_NE(variant, nullptr);
            int entry = wxNOT_FOUND;
            for (unsigned i = 0; i < variant->GetCount(); ++i)
                if (GetComboItemData(variant, i) == id)
                    entry = static_cast<int>(i);
            Select(variant, entry, wxEVT_CHOICE);
        }
        prezzo->SetValue("10");
        Press(page, again ? CThirdArt::ID_SAVE_ROW : CThirdArt::ID_ADD_ROW);
    }

    // The row `id` picked with the chooser on the sheet's current page (`again`: on the card shown
    // again after a refusal).
    static void Choose(CPropSheetEx& sheet, const Chooser& c, long id, const std::wstring& name, bool again = false)
    {
        wxWindow* control = wxWindow::FindWindowById(c.control, sheet.GetActivePage());
        ASSERT_NE(control, nullptr) << c.control;
        switch (c.pick) {
        case Pick::PriceState:
        case Pick::PriceVariant:
            PriceRow(sheet.GetActivePage(), c, id, name, again);
            break;
        case Pick::Found: {
            auto* edit = dynamic_cast<CEditSel*>(control);
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->IsEnabled());
            edit->SetFound(id, name);
            break;
        }
        case Pick::List:
            testenv::PickListItem(sheet, c.control, id);
            break;
        case Pick::ComboEx: {
            auto* combo = dynamic_cast<CComboBoxExExt*>(control);
            ASSERT_NE(combo, nullptr);
            for (unsigned i = 0; i < combo->GetCount(); ++i)
                if (combo->GetItemData(static_cast<int>(i)) == id) {
                    combo->SetSelection(static_cast<int>(i));
                    return;
                }
            FAIL() << id << " not listed";
        }
        }
    }

    testenv::MessageBoxHook hook;
    testenv::CTestFrame* frame = nullptr;
    CRegisterListView* view = nullptr;
    CObArray layout;
    long unit = 0;
};

bool OfTheseFamilies(const shvw::WritingWindow& window)
{
    return window.database == shvw::WindowDatabase::Shared &&
           (window.family == shvw::WindowFamily::Card ||
            (window.family == shvw::WindowFamily::View && Views().count(window.Name())));
}

TEST(WritingWindowsList, EveryListedCardPageAndRegisterViewIsDrivenByTheTwoWorkstationCases)
{
    for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
        if (window.family == shvw::WindowFamily::Card && window.database == shvw::WindowDatabase::Shared) {
            const auto driver = Drivers().find(window.Name());
            EXPECT_TRUE(driver != Drivers().end() || kDrivenElsewhere.count(window.Name()))
                << window.Name() << " writes shared rows and no two-workstation case drives it";
            if (driver == Drivers().end())
                continue;
            // Every chosen column has the control the user chooses it with, and none more.
            EXPECT_EQ(driver->second.choosers.size(), window.chooses.size()) << window.Name();
            for (const shvw::ChosenRow& chosen : window.chooses)
                EXPECT_TRUE(driver->second.choosers.count(chosen.column)) << window.Name() << " " << chosen.column;
        }
    }
    // Every listed view that deletes a card's record is driven, and every view driven is listed.
    std::set<std::string> cardTables;
    for (const shvw::WritingWindow& window : shvw::WritingWindows())
        if (window.family == shvw::WindowFamily::Card)
            for (const shvw::WrittenTable& written : window.writes)
                cardTables.insert(written.table);
    for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
        if (window.family == shvw::WindowFamily::View && window.database == shvw::WindowDatabase::Shared &&
            !window.deletes.empty() && cardTables.count(window.deletes.front().table)) {
            EXPECT_TRUE(Views().count(window.Name()) || kDrivenElsewhere.count(window.Name()))
                << window.Name() << " deletes a card's records and no two-workstation case drives it";
        }
    }
    for (const auto& [name, reg] : Views()) {
        const auto listed = std::find_if(shvw::WritingWindows().begin(), shvw::WritingWindows().end(),
                                         [&](const shvw::WritingWindow& w) { return w.Name() == name; });
        EXPECT_TRUE(listed != shvw::WritingWindows().end() && OfTheseFamilies(*listed)) << name;
    }
}

// For every row a listed card page chooses from another table: A opens the register's card on a
// record, types into its first page and picks a row on the page; B deletes that row; A's OK is
// refused naming what was deleted, the card is shown again as typed and nothing is stored; another
// row picked there is stored with the typed text at the next OK.
TEST_P(CardsElsewhereTest, AChosenRowDeletedElsewhereRefusesTheCardKeptAsTyped)
{
    int round = 0;
    for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
        const auto driver = Drivers().find(window.Name());
        if (window.family != shvw::WindowFamily::Card || driver == Drivers().end())
            continue;
        const Driver& d = driver->second;
        for (const shvw::ChosenRow& chosen : window.chooses) {
            SCOPED_TRACE(window.Name() + " " + chosen.column);
            const auto chooser = d.choosers.find(chosen.column);
            if (chooser == d.choosers.end())
                continue; // the list test names it
            ++round;
            const std::wstring goneName = L"G" + std::to_wstring(round), keptName = L"K" + std::to_wstring(round);
            const db::TableDef* from = shschema::FindTable(chosen.from);
            ASSERT_TRUE(from && from->Key());
            const std::wstring fromKey = W(from->Key()->name);
            const long record = Record(*d.reg, L"R" + std::to_wstring(round));
            const auto [goneColumns, goneValues] = ChosenRow(chosen.from, goneName, chooser->second.values, record);
            ASSERT_FALSE(goneColumns.empty()) << chosen.from << ": no row to choose";
            const long gone = Insert(W(chosen.from), fromKey, goneColumns, goneValues);
            const auto [keptColumns, keptValues] = ChosenRow(chosen.from, keptName, chooser->second.values, record);
            const long kept = Insert(W(chosen.from), fromKey, keptColumns, keptValues);
            Show(*d.reg); // lists the record, and the pages' lists the rows
            ASSERT_GE(view->GetDataRow(record), 0) << "not listed";
            const wxString typed = wxString::Format("Scritto%d", round); // within a code's ten characters
            const std::wstring typedWhere = std::wstring(L" WHERE ") + d.reg->fieldColumn + L" = '" +
                                            typed.ToStdWstring() + L"'";
            int shownAgain = 0;
            wxString refusal;
            const std::size_t told = hook.messages().size();
            testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
                auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(d.reg->field, s.GetPage(0)));
                ASSERT_NE(field, nullptr);
                field->ChangeValue(typed);
                ASSERT_TRUE(s.SetActivePage(d.page));
                Choose(s, chooser->second, gone, goneName);
                Other(L"DELETE FROM " + W(chosen.from) + L" WHERE " + fromKey + L" = " + std::to_wstring(gone));
                testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& again) {
                    ++shownAgain;
                    // The refusal (after the question a change elsewhere to the card's own rows asks).
                    for (std::size_t m = told; m < hook.messages().size(); ++m)
                        refusal = hook.messages()[m];
                    auto* shown = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(d.reg->field, again.GetPage(0)));
                    ASSERT_NE(shown, nullptr);
                    EXPECT_EQ(shown->GetValue(), typed);
                    EXPECT_EQ(Count(std::wstring(L"SELECT COUNT(*) FROM ") + d.reg->table + typedWhere), 0);
                    ASSERT_TRUE(again.SetActivePage(d.page));
                    Choose(again, chooser->second, kept, keptName, true);
                    EXPECT_TRUE(testenv::ClickButton(&again, wxID_OK));
                });
                EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
            });
            SendMessage(&view->GetListCtrl(), WM_RECORDOPEN, 0, record);
            EXPECT_EQ(shownAgain, 1) << "the card was stored naming a deleted row: "
                                     << (hook.messages().size() > told ? hook.messages()[told] : wxString());
            EXPECT_TRUE(refusal.Contains(L"un'altra postazione ha eliminato")) << refusal;
            // The chosen key is the record's, or that of a row the card wrote for it (a price list).
            const std::wstring column = W(chosen.column), chosenTable = W(chosen.table);
            const std::wstring ofRecord = chosenTable == d.reg->table
                                              ? std::wstring(typedWhere + L" AND ")
                                              : L" WHERE " + std::wstring(d.reg->key) + L" = " +
                                                    std::to_wstring(record) + L" AND ";
            EXPECT_EQ(Count(L"SELECT COUNT(*) FROM " + chosenTable + L" WHERE " + column + L" = " +
                            std::to_wstring(gone)),
                      0);
            EXPECT_EQ(Count(L"SELECT COUNT(*) FROM " + chosenTable + ofRecord + column + L" = " + std::to_wstring(kept)),
                      1)
                << hook.last();
            EXPECT_EQ(Count(std::wstring(L"SELECT COUNT(*) FROM ") + d.reg->table + typedWhere), 1);
        }
    }
}

// Each register's card, as its list opens it on a record another workstation changes or deletes
// meanwhile: what B did, what A types (nothing: a plain OK), and what must follow.
enum class Meanwhile { Changed, Deleted };
struct CardCase {
    const char* what;
    Meanwhile meanwhile;
    bool typed;
};
const CardCase kCardCases[] = {
    // Asked, naming the record, before B's change is written over; No keeps B's.
    {"changed elsewhere, typed over", Meanwhile::Changed, true},
    // Told, never recreated, no key handed back.
    {"deleted elsewhere, typed over", Meanwhile::Deleted, true},
    // No question, nothing written: B's change stays.
    {"changed elsewhere, plain OK", Meanwhile::Changed, false},
};

TEST_P(CardsElsewhereTest, ACardNeverWritesOverOrRecreatesWhatAnotherWorkstationDid)
{
    int round = 0;
    for (const auto& [name, reg] : Views()) {
        for (const CardCase& c : kCardCases) {
            SCOPED_TRACE(name + ": " + c.what);
            const long record = Record(*reg, L"C" + std::to_wstring(++round));
            Show(*reg);
            ASSERT_GE(view->GetDataRow(record), 0) << "not listed";
            // The record as its card stores it: a plain OK fills what the pages default (a null
            // ISTAT code, acquisition date or second unit) and asks nothing.
            std::size_t told = hook.messages().size();
            testenv::DriveNextModal<CPropSheetEx>(
                hook, [](CPropSheetEx& s) { EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK)); });
            ASSERT_EQ(SendMessage(&view->GetListCtrl(), WM_RECORDOPEN, 0, record), record);
            ASSERT_EQ(hook.messages().size(), told) << hook.last();
            const std::wstring keyIs =
                std::wstring(L" WHERE ") + reg->key + L" = " + std::to_wstring(record);
            const std::wstring count = std::wstring(L"SELECT COUNT(*) FROM ") + reg->table + keyIs;
            told = hook.messages().size();
            int shown = 0;
            const std::function<void(CPropSheetEx&)> drive = [&](CPropSheetEx& s) {
                if (++shown > 1) { // shown again after a question or a notice: A gives up
                    EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
                    return;
                }
                if (c.meanwhile == Meanwhile::Changed)
                    Other(std::wstring(L"UPDATE ") + reg->table + L" SET " + reg->fieldColumn + L" = 'B1234'" + keyIs);
                else
                    Other(std::wstring(L"DELETE FROM ") + reg->table + keyIs);
                if (c.typed) {
                    auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(reg->field, s.GetPage(0)));
                    ASSERT_NE(field, nullptr);
                    field->ChangeValue("A1234");
                }
                hook.Answer(wxID_NO);
                testenv::DriveNextModal<CPropSheetEx>(hook, drive);
                EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
            };
            testenv::DriveNextModal<CPropSheetEx>(hook, drive);
            const LRESULT handedBack = SendMessage(&view->GetListCtrl(), WM_RECORDOPEN, 0, record);
            const std::vector<wxString> said(hook.messages().begin() + static_cast<long>(told), hook.messages().end());
            if (c.meanwhile == Meanwhile::Deleted) {
                EXPECT_EQ(Count(count), 0) << "recreated";
                EXPECT_NE(handedBack, record) << "the key of a deleted record handed back";
                ASSERT_FALSE(said.empty()) << "not told";
            } else if (c.typed) {
                ASSERT_EQ(said.size(), 1u) << "written over unasked";
                EXPECT_TRUE(said[0].Contains(L"modificato in un'altra postazione")) << said[0];
                EXPECT_EQ(Count(count + L" AND " + reg->fieldColumn + L" = 'B1234'"), 1) << "written over";
            } else {
                EXPECT_TRUE(said.empty()) << said.front();
                EXPECT_EQ(shown, 1);
                EXPECT_EQ(Count(count + L" AND " + reg->fieldColumn + L" = 'B1234'"), 1) << "written over";
            }
        }
    }
}

// For every use the list gives for a register view's delete: A selects a record nothing uses and
// asks to delete it; while the question is shown, B stores a row that names the record; A's Yes
// is refused where the delete lands and the record stays.
TEST_P(CardsElsewhereTest, ADeleteLandsOnlyWhileNothingUsesTheRecord)
{
    int round = 0;
    for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
        const auto reg = Views().find(window.Name());
        if (window.family != shvw::WindowFamily::View || reg == Views().end())
            continue;
        for (const shvw::DeletedTable& deleted : window.deletes) {
            if (W(deleted.table) != reg->second->table)
                continue;
            for (const shvw::UseOf& use : deleted.usedBy) {
                SCOPED_TRACE(window.Name() + " " + use.table + "." + use.column);
                const long record = Record(*reg->second, L"U" + std::to_wstring(++round));
                Show(*reg->second);
                ASSERT_GE(view->GetDataRow(record), 0) << "not listed";
                const db::TableDef* user = shschema::FindTable(use.table);
                const bool company = user && user->Column("IDDitta");
                const std::wstring insert = L"INSERT INTO " + W(use.table) + L" (" + (company ? L"IDDitta, " : L"") +
                                            W(use.column) + L") VALUES (" + (company ? L"1, " : L"") +
                                            std::to_wstring(record) + L")";
                view->ReselectIds({record});
                bool used = false;
                hook.onMessage = [&](const wxString& text) {
                    if (!used && text.StartsWith(L"Si desidera eliminare")) {
                        used = true;
                        Other(insert);
                    }
                };
                const std::size_t told = hook.messages().size();
                EXPECT_EQ(SendMessage(&view->GetListCtrl(), WM_RECORDDELETE, 0, 0), 0)
                    << "the delete landed though another row names the record";
                hook.onMessage = nullptr;
                EXPECT_TRUE(used) << hook.last();
                EXPECT_GT(hook.messages().size(), told + 1) << "refused without a word";
                EXPECT_EQ(Count(std::wstring(L"SELECT COUNT(*) FROM ") + reg->second->table + L" WHERE " +
                                reg->second->key + L" = " + std::to_wstring(record)),
                          1);
                Other(L"DELETE FROM " + W(use.table) + L" WHERE " + W(use.column) + L" = " + std::to_wstring(record));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CardsElsewhereTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
