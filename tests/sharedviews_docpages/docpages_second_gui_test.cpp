// The header page under Xvfb on both engines: the party kinds each causal gives, the combos,
// the defaults of a new document, the keys and tooltips by kind, the type-ahead and searches,
// the consignee and bank, the rows a party change removes, and the number checked on leaving
// and confirmed at Finish.
#include "DocSheetGui.h"

#include "ComboBoxExExt.h"
#include "db/Utf8.h"
#include "docpages/FindDlg.h"
#include "docpages/SecondMov.h"
#include "framework/BoundQuery.h"
#include "utl/DdxOleDB.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using docpagestest::DocSheetGuiTest;

namespace {

using S = CSecondMov;

class SecondMovTest : public DocSheetGuiTest {
protected:
    // Page 2 alone in a wizard over the fixture's document of this kind, given this causal, as
    // a new document inside the view's transaction; `drive` gets the page once shown.
    int RunPage(bool invoice, long causal, const std::function<void(CPropSheetEx&, CSecondMov&)>& drive,
                const std::function<void(MOVIMENTI::DocumentColumns&)>& fill = nullptr)
    {
        if (!m_session.IsTransactionActive()) {
            EXPECT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        }
        MOVIMENTI::DocumentColumns& record = OpenDocument(invoice, causal);
        // A new document has no parties yet.
        record.m_IDDaStatus = record.m_IDAStatus = record.m_IDDaOtherStatus = record.m_IDAOtherStatus =
            DBSTATUS_S_ISNULL;
        if (fill) {
            fill(record);
        }
        CPropSheetEx sheet(invoice ? "Gestione Fattura" : "Gestione D.D.T.", nullptr, 0);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_WIZARD;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        CSecondMov page;
        HandTo(page);
        page.m_stInizio = {2026, 1, 0, 1, 0, 0, 0, 0};
        page.m_stFine = {2026, 12, 0, 31, 0, 0, 0, 0};
        sheet.AddPage(&page);
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
            testenv::PumpEvents();
            drive(s, page);
        });
        const int result = sheet.DoModal();
        hook.onDialog = nullptr;
        return result;
    }
    static wxTextCtrl* Text(wxWindow* page, int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id)); }
    static CComboBoxExExt* Combo(wxWindow* page, int id) { return static_cast<CComboBoxExExt*>(page->FindWindow(id)); }
    static wxChoice* Choice(wxWindow* page, int id) { return static_cast<wxChoice*>(page->FindWindow(id)); }
    static wxString LabelOf(wxWindow* page, int id) { return page->FindWindow(id)->GetLabel(); }
    // Types into a code field as the user does, optionally with Backspace held down.
    static void TypeCode(wxWindow* page, int id, const wxString& text, bool backspaceHeld = false)
    {
        wxTextCtrl* edit = Text(page, id);
        wxKeyEvent key(backspaceHeld ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
        key.m_keyCode = WXK_BACK;
        key.SetEventObject(edit);
        edit->ProcessWindowEvent(key);
        edit->SetValue(text);
    }
    // Types the number as the user does: the edit is marked modified.
    static void TypeNumber(wxWindow* page, const wxString& text)
    {
        wxTextCtrl* edit = Text(page, S::IDC_EDIT_NUMERO);
        edit->SetValue(text);
        edit->MarkDirty();
    }
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql); }
    std::wstring N(long v) { return std::to_wstring(v); }
};

TEST_P(SecondMovTest, EachCausalGivesItsPartyKindsLabelsAndCombos)
{
    const struct {
        const char* causal;
        bool invoice;
        const wchar_t *labelDa, *labelA;
        bool daEnabled, aEnabled;
        int itemsDa, itemsA;
    } cases[] = {
        // Origin customer, destination vehicle.
        {"completa", false, L"&Clienti:", L"Autome&zzi:", true, true, 2, 1},
        // A warehouse origin with its department and shelf, a customer destination.
        {"vendita", false, L"Ma&gazzini:", L"&Clienti:", true, true, 3, 2},
        // A refuelling note: fixed origin, vehicles chosen per row.
        {"autoMagazzino", false, L"Ma&gazzini:", L"Autome&zzi", false, false, 3, 0},
        // An invoice from delivery notes for a sale: the origin side empty.
        {"ddtClienti", true, L"Car.in.mag.:", L"&Clienti:", false, true, 0, 2},
        {"fatturaClienti", true, L"", L"&Clienti:", false, true, 0, 2},
        // A purchase invoice: suppliers on the origin, nothing on the destination.
        {"fatturaFornitori", true, L"F&ornitori:", L"", true, false, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.causal);
        RunPage(c.invoice, C(c.causal), [&](CPropSheetEx& sheet, CSecondMov& page) {
            EXPECT_EQ(LabelOf(&page, S::IDC_STATIC_DA), c.labelDa);
            EXPECT_EQ(LabelOf(&page, S::IDC_STATIC_A), c.labelA);
            EXPECT_EQ(page.FindWindow(S::IDC_COMBOBOXEX_DA)->IsEnabled(), c.daEnabled);
            EXPECT_EQ(page.FindWindow(S::IDC_EDIT_CODDA)->IsEnabled(), c.daEnabled);
            EXPECT_EQ(page.FindWindow(S::IDC_COMBOBOXEX_A)->IsEnabled(), c.aEnabled);
            EXPECT_EQ(static_cast<int>(Combo(&page, S::IDC_COMBOBOXEX_DA)->GetCount()), c.itemsDa);
            EXPECT_EQ(static_cast<int>(Combo(&page, S::IDC_COMBOBOXEX_A)->GetCount()), c.itemsA);
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
    }
    // The warehouse's departments are indented by their depth.
    RunPage(false, C("vendita"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        CComboBoxExExt* combo = Combo(&page, S::IDC_COMBOBOXEX_DA);
        for (int i = 0; i < 3; ++i) {
            COMBOBOXEXITEM item;
            item.mask = CBEIF_INDENT | CBEIF_TEXT;
            item.iItem = i;
            ASSERT_TRUE(combo->GetItem(item));
            EXPECT_EQ(item.iIndent, i) << item.pszText;
        }
        long first = 0, second = 0;
        combo->GetItemDataEx(2, first, second);
        EXPECT_EQ(first, fx.magazzino);
        EXPECT_EQ(second, fx.sottoReparto);
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(SecondMovTest, NewDocumentAppliesTheFirstPartyWithItsTermsAndAgent)
{
    const long agente = Insert(L"Dipendenti", L"IDDipendente", L"Codice, Cognome, Nome, IDDitta, Tipo",
                               L"'AG2', 'Bruni', 'Sara', " + N(fx.ditta) + L", 2");
    Exec(L"UPDATE Clienti SET IDAgente = " + N(agente) + L" WHERE IDCliente = " + N(fx.clienti["C2"]));
    RunPage(false, C("vendita"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        // "Dupont Chauffage" comes first by name.
        EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_A), fx.clienti["C2"]);
        EXPECT_EQ(Text(&page, S::IDC_EDIT_CODA)->GetValue(), "C2");
        EXPECT_EQ(Choice(&page, S::IDC_COMBO_PAG)->GetStringSelection(), "Rimessa diretta");
        EXPECT_EQ(Text(&page, S::IDC_EDIT_CODPAG)->GetValue(), "RD");
        EXPECT_EQ(Choice(&page, S::IDC_COMBO_AG)->GetStringSelection(), "Bruni Sara");
        EXPECT_EQ(Text(&page, S::IDC_EDIT_CODAG)->GetValue(), "AG2");
        EXPECT_NE(page.GetToolState(S::ID_OPEN_AGENTE), kToolStateNone);
        EXPECT_EQ(Text(&page, S::IDC_EDIT_DESCRIZIONE)->GetValue(), "Vendita");
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(SecondMovTest, ToolbarsKeysAndTooltipsFollowTheKinds)
{
    RunPage(false, C("vendita"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        // A warehouse origin: only "Visualizza Magazzini"; Ctrl+B and Ctrl+D do nothing.
        EXPECT_EQ(page.KeyCommand('A'), S::ID_NEW_DA);
        EXPECT_EQ(page.KeyCommand('B'), 0);
        EXPECT_EQ(page.KeyCommand('D'), 0);
        EXPECT_EQ(page.KeyCommand('O'), S::ID_EVAD_ORD);
        EXPECT_NE(page.GetToolState(S::ID_NEW_DA), kToolStateNone);
        EXPECT_EQ(page.GetToolState(S::ID_OPEN_DA), kToolStateNone);
        EXPECT_EQ(page.GetToolState(S::ID_FIND_DA), kToolStateNone);
        EXPECT_EQ(page.ToolTip(S::ID_NEW_DA), "Visualizza Magazzini (Ctrl+A)");
        EXPECT_EQ(page.ToolTip(S::ID_NEW_A), "Nuovo Cliente (Ctrl+E)");
        EXPECT_EQ(page.ToolTip(S::ID_FIND_A), "Cerca Cliente (Ctrl+G)");
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    RunPage(false, C("completa"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        EXPECT_EQ(page.KeyCommand('D'), S::ID_FIND_DA);
        EXPECT_NE(page.GetToolState(S::ID_FIND_DA), kToolStateNone);
        EXPECT_EQ(page.ToolTip(S::ID_FIND_DA), "Cerca Cliente (Ctrl+D)");
        EXPECT_EQ(page.ToolTip(S::ID_OPEN_A), "Visualizza Automezzo (Ctrl+F)");
        EXPECT_EQ(page.ToolTip(S::ID_GEST_PAG), "Visualizza Pagamenti (Ctrl+H)");
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    RunPage(false, C("autoMagazzino"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        // Refuelling: no searches, and no new origin.
        EXPECT_EQ(page.KeyCommand('D'), 0);
        EXPECT_EQ(page.KeyCommand('G'), 0);
        EXPECT_EQ(page.GetToolState(S::ID_NEW_DA), kToolStateNone);
        EXPECT_EQ(page.GetToolState(S::ID_FIND_A), kToolStateNone);
        EXPECT_EQ(page.GetToolState(S::ID_FIND_AGENTE), kToolStateNone);
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(SecondMovTest, CodesCompleteSearchesFindAndMissesAreTold)
{
    RunPage(false, C("completa"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        // "*" stands for any run of characters.
        TypeCode(&page, S::IDC_EDIT_CODDA, "*1");
        EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_DA), fx.clienti["C1"]);
        EXPECT_EQ(Text(&page, S::IDC_EDIT_CODDA)->GetValue(), "C1");
        // Backspace held: no completion.
        TypeCode(&page, S::IDC_EDIT_CODDA, "C2", true);
        EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_DA), fx.clienti["C1"]);
        // A search that finds nothing is told, and changes nothing.
        testenv::DriveNextModal<CFindDlg>(hook, [](CFindDlg& dialog) {
            static_cast<wxTextCtrl*>(dialog.FindWindow(CFindDlg::IDC_EDIT_FIND))->SetValue("Nessuno*");
            testenv::ClickButton(&dialog, wxID_OK);
        });
        hook.Answer(IDOK);
        wxCommandEvent find(wxEVT_MENU, S::ID_FIND_DA);
        page.ProcessWindowEvent(find);
        EXPECT_TRUE(hook.saw(S::kRicercaNegativa));
        EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_DA), fx.clienti["C1"]);
        // A site by code or by description, "*" included; a number matches no pattern.
        EXPECT_EQ(page.FindCantiere("K1"), fx.cantiere);
        EXPECT_EQ(page.FindCantiere("Cant*Roma"), fx.cantiere);
        EXPECT_EQ(page.FindCantiere("Zeta"), 0);
        EXPECT_EQ(page.FindCantiere(""), 0);
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(SecondMovTest, ACodeEqualToTheTypedTextWinsAndOnlyTheStarIsAWildcard)
{
    // Names in the opposite order of the codes: a longer code never wins by its name.
    std::map<std::string, long> id;
    for (const auto& [code, name] : std::vector<std::pair<const char*, const wchar_t*>>{
             {"A1", L"Zeta Impianti"}, {"A10", L"Alfa Caldaie"}, {"ABC1", L"Beta Termica"}, {"A_9", L"Gamma Gas"},
             {"A!Z", L"Delta Clima"}, {"A%Z", L"Epsilon Idraulica"}, {"A\\B", L"Eta Servizi"}})
        id[code] = Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, IDDitta",
                          L"'" + db::FromUtf8(code) + L"', '" + name + L"', " + N(fx.ditta));
    // Payment terms by code, the longer code first by name; inserted before the page lists them.
    std::map<std::string, long> pagamenti;
    for (const auto& [code, name] : std::vector<std::pair<const char*, const wchar_t*>>{
             {"P1", L"Zeta 30 giorni"}, {"P10", L"Alfa 60 giorni"}, {"P_9", L"Gamma 90 giorni"}, {"PX9", L"Beta"}})
        pagamenti[code] = Insert(L"Pagamenti", L"IDPagamento", L"Codice, Descrizione, IDDitta, Rate",
                                 L"'" + db::FromUtf8(code) + L"', '" + name + L"', " + N(fx.ditta) + L", 1");
    const struct {
        const char* typed;
        const char* found; // null: nothing is found, the choice stays
    } cases[] = {
        {"A1", "A1"},     {"A10", "A10"},   {"AB_1", nullptr}, {"A_", "A_9"},  {"A%", "A%Z"},
        {"A%Z", "A%Z"},   {"A\\", "A\\B"}, {"A*0", "A10"},    {"*Z", "A!Z"}, {"A*_", "A_9"},
    };
    RunPage(false, C("completa"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            ChooseParty(&page, S::IDC_COMBOBOXEX_DA, fx.clienti["C2"]);
            TypeCode(&page, S::IDC_EDIT_CODDA, c.typed);
            EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_DA), c.found ? id[c.found] : fx.clienti["C2"]);
            EXPECT_EQ(Text(&page, S::IDC_EDIT_CODDA)->GetValue(), c.found ? c.found : c.typed);
        }
        // The payment terms' codes follow the same rule.
        for (const auto& [typed, found] : std::vector<std::pair<const char*, const char*>>{
                 {"P1", "P1"}, {"P10", "P10"}, {"P_", "P_9"}, {"P*0", "P10"}}) {
            SCOPED_TRACE(typed);
            TypeCode(&page, S::IDC_EDIT_CODPAG, typed);
            const wxChoice* terms = Choice(&page, S::IDC_COMBO_PAG);
            ASSERT_GE(terms->GetSelection(), 0);
            EXPECT_EQ(GetComboItemData(terms, static_cast<unsigned>(terms->GetSelection())), pagamenti[found]);
        }
        // The search of a site by code: the code searched for before the longer ones.
        const long k = Insert(L"Cantieri", L"IDCantiere", L"Codice, Descrizione, IDDitta",
                              L"'K', 'Cantiere del magazzino', " + N(fx.ditta));
        EXPECT_EQ(page.FindCantiere("K"), k);
        EXPECT_EQ(page.FindCantiere("K1"), fx.cantiere);
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(SecondMovTest, NewAndOpenGoThroughTheHostAndCancelChangesNothing)
{
    const long nuovo = Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, IDDitta", L"'C9', 'Azzurri Srl', " + N(fx.ditta));
    RunPage(false, C("completa"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        ChooseParty(&page, S::IDC_COMBOBOXEX_DA, fx.clienti["C1"]);
        wxCommandEvent newDa(wxEVT_MENU, S::ID_NEW_DA), openDa(wxEVT_MENU, S::ID_OPEN_DA);
        // The customers' card answers as the host's would: cancelled, then a new customer.
        LRESULT answer = 0;
        frame->SetCardOpener(VIEW_KIND_CLIENTI, [&](UINT, LPARAM) { return answer; });
        page.ProcessWindowEvent(newDa);
        EXPECT_TRUE(FrameGot(WM_RECORDNEW, VIEW_KIND_CLIENTI));
        EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_DA), fx.clienti["C1"]) << "cancelled";
        answer = -1;
        page.ProcessWindowEvent(openDa);
        EXPECT_TRUE(FrameGot(WM_RECORDOPEN, VIEW_KIND_CLIENTI));
        EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_DA), fx.clienti["C1"]) << "cancelled";
        answer = nuovo;
        page.ProcessWindowEvent(newDa);
        EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_DA), nuovo);
        EXPECT_EQ(Text(&page, S::IDC_EDIT_CODDA)->GetValue(), "C9");
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(SecondMovTest, AnotherPartyRemovesExactlyTheRowsMadeFromOrders)
{
    const std::wstring b = N(fx.bolla);
    const long typed = Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, Qt", b + L", 1");
    const long fromOrder = Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, Qt", b + L", 2");
    const long fromOther = Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, Qt", b + L", 3");
    Exec(L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (" + N(fromOrder) + L", 1, 2, 1, 1)");
    Exec(L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (" + N(fromOther) + L", 1, 3, 1, 2)");
    Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (1, " + N(fromOrder) + L", 2)");
    Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (0, " + N(typed) + L", 1)");
    RunPage(false, C("completa"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        ChooseParty(&page, S::IDC_COMBOBOXEX_DA, fx.clienti["C1"]);
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + b).c_str()), 1);
    EXPECT_EQ(Scalar((L"SELECT IDSottoBolla FROM SottoBolle WHERE IDBolla = " + b).c_str()), typed);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AssMov"), 0);
    // An invoice's placement of the same row id is not the delivery note's.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM ReordMag"), 1);
}

TEST_P(SecondMovTest, ConsigneeAndBankComeFromTheParties)
{
    const long banca = 7, bancaForn = 8;
    Exec(L"UPDATE Ditte SET IDBanca = " + N(banca) + L", ContoBanca = 'IT00DITTA' WHERE IDDitta = " + N(fx.ditta));
    Exec(L"UPDATE Clienti SET Indirizzo = 'Via Verdi 3', IDComune = 11, IndirDest = NULL, IDComDest = NULL");
    Exec(L"UPDATE Fornitori SET Indirizzo = 'Via Po 1', IDComune = 12, IDBanca = " + N(bancaForn) +
         L", ContoBanca = 'IT00FORN'");
    const struct {
        const char* causal;
        const wchar_t* indirizzo; // null: left empty
        long comune, banca;
    } cases[] = {
        // Sale to a customer, DatiBolla and invoiced: the customer's address, the company's bank.
        {"vendita", L"Via Verdi 3", 11, banca},
        // No DatiBolla, not invoiced: only the cleared fields.
        {"semplice", nullptr, 0, 0},
        // From a supplier, invoiced: the supplier's bank.
        {"fatturazione", nullptr, 0, bancaForn},
        // From a supplier, DatiBolla but not invoiced: no bank.
        {"bolla", nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.causal);
        RunPage(false, C(c.causal), [&](CPropSheetEx& sheet, CSecondMov& page) {
            page.UpdateDaA();
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->m_IndirDestStatus == DBSTATUS_S_OK, c.indirizzo != nullptr);
        EXPECT_EQ(wxString(saved->m_IndirDest), c.indirizzo ? c.indirizzo : L"");
        EXPECT_EQ(saved->m_IDComDestStatus == DBSTATUS_S_OK ? saved->m_IDComDest : 0, c.comune);
        EXPECT_EQ(saved->m_IDBancaAppStatus == DBSTATUS_S_OK ? saved->m_IDBancaApp : 0, c.banca);
    }
}

TEST_P(SecondMovTest, NumberingOnLeavingThePage)
{
    // The fixture's note "1" is this very document: its number passes.
    Insert(L"Bolle", L"IDBolla", L"Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta",
           L"'VISIBILE', '2026-04-01 00:00:00', " + N(C("completa")) + L", " + N(fx.ditta) + L", 1, '7', 1");
    RunPage(false, C("completa"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        EXPECT_EQ(Text(&page, S::IDC_EDIT_NUMERO)->GetValue(), "8");
        EXPECT_EQ(page.NumeroProposto(), "8");
        // A typed duplicate is refused, with the number selected for retyping.
        TypeNumber(&page, "7");
        hook.Answer(IDOK);
        EXPECT_FALSE(page.OnKillActive());
        EXPECT_EQ(hook.last(), "Numero del D.D.T. duplicato!");
        EXPECT_EQ(wxWindow::FindFocus(), page.FindWindow(S::IDC_EDIT_NUMERO));
        // A missing party is told by its kind, with the focus on its combo.
        TypeNumber(&page, "9");
        Combo(&page, S::IDC_COMBOBOXEX_DA)->SetSelection(-1);
        hook.Answer(IDOK);
        EXPECT_FALSE(page.OnKillActive());
        EXPECT_EQ(hook.last(),
                  "Cliente di prelievo non selezionato, cliccare su 'Nuovo Cliente' per inserirne uno nuovo!");
        EXPECT_EQ(wxWindow::FindFocus(), page.FindWindow(S::IDC_COMBOBOXEX_DA));
        ChooseParty(&page, S::IDC_COMBOBOXEX_DA, fx.clienti["C2"]);
        EXPECT_TRUE(page.OnKillActive());
        // A typed number survives a new activation; the causal unchanged reloads nothing.
        page.OnSetActive();
        EXPECT_EQ(Text(&page, S::IDC_EDIT_NUMERO)->GetValue(), "9");
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(wxString(saved->m_Numero), "9");
}

TEST_P(SecondMovTest, LeavingThePageRefusesTheNumberInAnotherSpellingOrNoneAndStoresItCleaned)
{
    Insert(L"Bolle", L"IDBolla", L"Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta",
           L"'VISIBILE', '2026-04-01 00:00:00', " + N(C("completa")) + L", " + N(fx.ditta) + L", 1, '7', 1");
    const char* const duplicato = "Numero del D.D.T. duplicato!";
    const char* const mancante = "Numero del D.D.T. mancante!";
    const struct {
        const char* typed;
        const char* message; // null: the number passes
        const char* stored;  // what the record and the field then hold
    } cases[] = {
        {"07", duplicato, nullptr}, {"007", duplicato, nullptr}, {" 7", duplicato, nullptr},
        {"7 ", duplicato, nullptr}, {"7.", duplicato, nullptr},  {"", mancante, nullptr},
        {"   ", mancante, nullptr}, {" 9 ", nullptr, "9"},        {"9.", nullptr, "9"},
        {"09", nullptr, "09"},      {"9/B ", nullptr, "9/B"},
    };
    RunPage(false, C("completa"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("[") + c.typed + "]");
            TypeNumber(&page, c.typed);
            const size_t before = hook.messages().size();
            hook.Answer(IDOK);
            EXPECT_EQ(page.OnKillActive(), c.message == nullptr);
            if (c.message) {
                EXPECT_EQ(hook.messages().size(), before + 1);
                EXPECT_EQ(hook.last(), c.message);
                // The number stays as typed, focused for correcting.
                EXPECT_EQ(Text(&page, S::IDC_EDIT_NUMERO)->GetValue(), c.typed);
                EXPECT_EQ(wxWindow::FindFocus(), page.FindWindow(S::IDC_EDIT_NUMERO));
            } else {
                EXPECT_EQ(hook.messages().size(), before) << hook.last();
                EXPECT_EQ(Text(&page, S::IDC_EDIT_NUMERO)->GetValue(), c.stored);
                EXPECT_EQ(wxString(saved->m_Numero), c.stored);
            }
        }
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    // An invoice without a number is refused by its own name.
    RunPage(true, C("accompagnatoria"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        TypeNumber(&page, " ");
        hook.Answer(IDOK);
        EXPECT_FALSE(page.OnKillActive());
        EXPECT_EQ(hook.last(), "Numero della fattura mancante!");
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(SecondMovTest, BankFromThePartyWhenThePaymentHasInstalments)
{
    Exec(L"UPDATE Clienti SET IDBanca = 5, ContoBanca = 'IT00CLIENTE'");
    RunPage(false, C("vendita"), [&](CPropSheetEx& sheet, CSecondMov& page) {
        // The consignee step cleared the bank; on leaving, the customer's comes in.
        saved->m_IDBancaAppStatus = saved->m_ContoBancaStatus = DBSTATUS_S_ISNULL;
        EXPECT_TRUE(page.OnKillActive());
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(saved->m_IDBancaAppStatus, DBSTATUS_S_OK);
    EXPECT_EQ(saved->m_IDBancaApp, 5);
    EXPECT_EQ(wxString(saved->m_ContoBanca), "IT00CLIENTE");
}

SHVW_ENGINES(SecondMovTest);

} // namespace

namespace {

// Two workstations on the server database: the sheet runs as the views run it, its store
// included, while another session saves documents between the proposal and Finish.
class SecondMovServerTest : public SecondMovTest {};

TEST_P(SecondMovServerTest, FinishConfirmsTheNumberAgainstTheOtherWorkstation)
{
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    auto store = [&](const wchar_t* numero) {
        ASSERT_EQ(shvw::ExecuteBound(other,
                                     L"INSERT INTO Bolle (Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta) "
                                     L"VALUES ('VISIBILE', ?, ?, ?, 1, ?, 1)",
                                     {COleDateTime(2026, 5, 1, 0, 0, 0), LONG(C("completa")), LONG(fx.ditta),
                                      std::wstring(numero)}),
                  S_OK);
    };
    auto toHeader = [&](CPropSheetEx& sheet) {
        CTreeCtrlEx& tree = First(sheet)->GetTree();
        tree.SelectItem(ItemOf(tree, C("semplice")));
        testenv::PumpEvents();
        testenv::ClickButton(&sheet, ID_WIZNEXT);
        testenv::PumpEvents();
    };
    auto toTransport = [&](CPropSheetEx& sheet) {
        PastRows(sheet);
        EXPECT_EQ(sheet.GetActivePage(), Forth(sheet));
    };
    // The proposed number, saved meanwhile by the other workstation: the next one is stored.
    auto run = Run(testenv::DocSheetKind::Bolla, testenv::DocSheetMode::New, 0, [&](CPropSheetEx& sheet) {
        toHeader(sheet);
        EXPECT_EQ(Second(sheet)->NumeroProposto(), "2");
        toTransport(sheet);
        store(L"2");
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
    });
    ASSERT_TRUE(run.stored) << hook.last();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Bolle WHERE Numero = '3' AND IDBolla = " + N(run.document)).c_str()), 1);
    // The proposal typed over is the user's own number: saved meanwhile by the other, it is
    // refused rather than silently replaced.
    run = Run(testenv::DocSheetKind::Bolla, testenv::DocSheetMode::New, 0, [&](CPropSheetEx& sheet) {
        toHeader(sheet);
        EXPECT_EQ(Second(sheet)->NumeroProposto(), "4");
        TypeNumber(Second(sheet), "4");
        toTransport(sheet);
        store(L"4");
        hook.Answer(IDOK);
        testenv::ClickButton(&sheet, ID_WIZFINISH);
        testenv::PumpEvents();
        EXPECT_EQ(hook.last(), "Numero del D.D.T. duplicato!");
        EXPECT_EQ(sheet.GetActivePage(), Second(sheet));
        EXPECT_EQ(Text(Second(sheet), S::IDC_EDIT_NUMERO)->GetValue(), "4");
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_FALSE(run.stored);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Bolle WHERE Numero = '4'"), 1);
    // A number typed that the other saved meanwhile is refused: the header page shows it.
    run = Run(testenv::DocSheetKind::Bolla, testenv::DocSheetMode::New, 0, [&](CPropSheetEx& sheet) {
        toHeader(sheet);
        TypeNumber(Second(sheet), "9");
        toTransport(sheet);
        store(L"9");
        hook.Answer(IDOK);
        testenv::ClickButton(&sheet, ID_WIZFINISH);
        testenv::PumpEvents();
        EXPECT_EQ(hook.last(), "Numero del D.D.T. duplicato!");
        EXPECT_EQ(sheet.GetActivePage(), Second(sheet));
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_FALSE(run.stored);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Bolle WHERE Numero = '9'"), 1);
}

SHVW_SERVERS(SecondMovServerTest);

} // namespace
