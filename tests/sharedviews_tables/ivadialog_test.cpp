// "Gestione I.V.A." run modally under Xvfb on both engines: the two account choosers and the
// non-deductible controls, the NULL rules of insert and save, the code typed and completed, the
// seven use checks, the account card asked of the frame, a stored account the chooser no longer
// offers, and the transaction with its notices to the frame.
#include "TableDialogFixture.h"

#include "ComboBoxExExt.h"
#include "CommitFailure.h"
#include "Gui.h"
#include "OtherWorkstation.h"
#include "TestFrame.h"
#include "PostingScript.h"
#include "ViewProtocol.h"
#include "docviews/FatturaPosting.h"
#include "tables/AccountChooser.h"
#include "tables/IvaDialog.h"
#include "ui/ListCtrl.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

using tablestest::TableDialogTest;
using D = CIvaDialog;

// The company that owns the fixture's accounts and codes. The account cards of three tests write
// the same 1 as a literal in their SQL, so a change here has to be made there too, or the new
// accounts belong to another company.
constexpr long kDitta = 1;

// Runs every test once per database engine, on a small chart of accounts and two VAT codes.
// Expected chooser contents such as {0, 20, 21} and fixed entry numbers are derived from the rows
// inserted in SetUp, so adding an account there shifts them across the tests.
class IvaDialogTest : public TableDialogTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp ends only that function, so it is asked for again below
        // before the first insert.
        TableDialogTest::SetUp();
        if (IsSkipped())
            return;
        // 10 "1000 Attivo" (no register) > 12 "01 Cassa"; 20 "2000 Erario" (register) > 21 "01 IVA
        // vendite" (register), 22 "02 Altro" (no register).
        Account(10, 0, 0, 1, L"1000", L"Attivo");
        // Account 12 has no register, so only the non-deductible chooser offers it. Its full code
        // is built from the master's: 10 is "1000" and 12 is "01", which gives "1000.01".
        Account(12, 10, 0, 1, L"01", L"Cassa");
        Account(20, 0, 3, 2, L"2000", L"Erario");
        Account(21, 20, 3, 2, L"01", L"IVA vendite");
        Account(22, 20, 0, 2, L"02", L"Altro");
        // Has neither a percentage nor a non-deductible account, so that half of the dialog starts
        // disabled for it. Though inserted first, it is row 1 of the list, because "10" sorts
        // before "22".
        iva22 = Code(L"22", L"Ordinaria", L"0.22", L"NULL", L"21", L"NULL");
        // Inserted last of the two, so its key is the one that a code made later in the dialog is
        // compared with in the Annulla test.
        iva10 = Code(L"10", L"Ridotta", L"0.1", L"0.5", L"21", L"12");
    }

    // Takes the key from the caller, unlike Code, so tests can name accounts by constant. Tipo
    // packs two numbers, associa in the high 16 bits and nature in the low ones: 3 and 2 give 3 *
    // 65536 + 2 = 196610, the value the cards further down write directly.
    void Account(long id, long parent, int associa, int nature, const wchar_t* code, const wchar_t* name)
    {
        const std::wstring sql = L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, IDDitta, Type) VALUES (" +
                                 std::to_wstring(id) + L", " + std::to_wstring(parent) + L", " +
                                 std::to_wstring((static_cast<long>(associa) << 16) | nature) + L", '" + code +
                                 L"', '" + name + L"', " + std::to_wstring(kDitta) + L", 0)";
        ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK);
    }

    // The rate, the percentage and the two accounts go into the SQL unquoted, so L"NULL" stores a
    // real NULL and L"0.22" a number, while code and description are quoted as text. Rates are
    // fractions: 0.22 is what the list shows as 22,00%.
    long Code(const wchar_t* code, const wchar_t* description, const wchar_t* valore, const wchar_t* indetraibile,
              const wchar_t* conto, const wchar_t* contoInd)
    {
        return Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore, Indetraibile, IDConto, IDContoInd, "
                                        L"Ventilazione",
                      std::to_wstring(kDitta) + L", '" + code + L"', '" + description + L"', " + valore + L", " +
                          indetraibile + L", " + conto + L", " + contoInd + L", 0");
    }

    // Hands the dialog its inputs, and has to run before Run shows it. The dialog works on the
    // fixture's own session, which is why accounts that a test's card inserts through m_session
    // turn up in its choosers.
    void Open(D& dialog, long id = 0)
    {
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        dialog.m_nIDIva = id;
    }

    // Reads the account keys in the order the chooser lists them; "<Nessuno>" carries key 0.
    // Throughout these helpers ind is true for the non-deductible account and false for the
    // position account.
    static std::vector<long> Ids(D& d, bool ind)
    {
        std::vector<long> ids;
        for (unsigned i = 0; i < d.GetChooser(ind)->GetCount(); ++i)
            ids.push_back(static_cast<long>(d.GetChooser(ind)->GetItemData(i)));
        return ids;
    }
    // Tells two empty cases apart: 0 means "<Nessuno>" is selected, -1 that no entry is selected
    // at all.
    static long Chosen(D& d, bool ind)
    {
        const int entry = d.GetChooser(ind)->GetSelection();
        return entry >= 0 ? static_cast<long>(d.GetChooser(ind)->GetItemData(entry)) : -1;
    }
    // Takes a position in the chooser, not an account key. Setting a selection from code sends no
    // event in wxWidgets, so the event a user's choice would cause is built and sent here; without
    // it the code field and the tools would not follow.
    static void Choose(D& d, bool ind, int entry)
    {
        CComboBoxExExt* chooser = d.GetChooser(ind);
        chooser->SetSelection(entry);
        wxCommandEvent event(wxEVT_COMBOBOX, chooser->GetId());
        event.SetEventObject(chooser);
        event.SetInt(entry);
        chooser->ProcessWindowEvent(event);
    }
    // SetValue sends a text event, as typing does, and the dialog's reactions to the percentage
    // and to the account code depend on it. ChangeValue would alter the text silently and leave
    // those reactions untested.
    static void Type(D& d, int id, const wxString& text) { static_cast<wxTextCtrl*>(d.FindWindow(id))->SetValue(text); }
    // The dialog as shown, for a person to look at.
    static void Picture(wxWindow& window, const std::string& name) { testenv::SaveWindowPicture(window, name); }
    static bool Enabled(D& d, bool ind, int tool) { return d.GetAccountToolBar(ind)->GetToolEnabled(tool); }

    // Keys given by the engine, so tests compare with these members and not with literals.
    long iva22 = 0, iva10 = 0;
};

TEST_P(IvaDialogTest, TheChoosersAndTheNonDeductibleControlsFollowTheCodeAndThePercentage)
{
    D dialog;
    Open(dialog, iva10);
    Run<D>(dialog, [&](D& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione I.V.A.");
        // Key order: 10 "10" before 22 "22" by Codice.
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{L"10", L"22"}));
        EXPECT_EQ(Column(d, 2), (std::vector<wxString>{L"10,00%", L"22,00%"}));
        // The position chooser offers only accounts with a register, 20 and 21, after the
        // "<Nessuno>" entry with key 0.
        EXPECT_EQ(Ids(d, false), (std::vector<long>{0, 20, 21}));
        // The non-deductible chooser offers every account of the company, register or not. The
        // position in this list is what Choose takes, so entry 5 is account 22.
        EXPECT_EQ(Ids(d, true), (std::vector<long>{0, 10, 12, 20, 21, 22}));
        // The lists above are checked before this call; the fields of the selected code are read
        // only after it.
        d.FlushRefresh();
        EXPECT_EQ(Edit(d, D::IDC_VALORE), L"10,00%");
        EXPECT_EQ(Edit(d, D::IDC_PERCIND), L"50,00%");
        EXPECT_EQ(Chosen(d, false), 21);
        EXPECT_EQ(Edit(d, D::IDC_CODCONTO), L"2000.01");
        EXPECT_EQ(Chosen(d, true), 12);
        EXPECT_EQ(Edit(d, D::IDC_CODCONTOIND), L"1000.01");
        EXPECT_TRUE(d.GetChooser(true)->IsEnabled());
        EXPECT_TRUE(Enabled(d, true, D::ID_OPENCONTOIND));
        // The picture's name does not carry the engine, so only one engine's run writes it.
        if (GetParam() == db::Engine::SQLite)
            Picture(d, "iva-dialog");

        // 0 empties and disables; a positive value enables again with "<Nessuno>".
        Type(d, D::IDC_PERCIND, L"0");
        // Account 12 was chosen until now; typing 0 drops it at once, without a save.
        EXPECT_EQ(Chosen(d, true), 0);
        EXPECT_EQ(Edit(d, D::IDC_CODCONTOIND), L"");
        EXPECT_FALSE(d.GetChooser(true)->IsEnabled());
        EXPECT_FALSE(d.FindWindow(D::IDC_CODCONTOIND)->IsEnabled());
        EXPECT_FALSE(Enabled(d, true, D::ID_NEWCONTOIND));
        Type(d, D::IDC_PERCIND, L"-3");
        EXPECT_FALSE(d.GetChooser(true)->IsEnabled());
        // Account 12 does not come back with the positive value. With "<Nessuno>" selected a new
        // account can be asked for, but there is none to open, so the two tools differ.
        Type(d, D::IDC_PERCIND, L"40");
        EXPECT_TRUE(d.GetChooser(true)->IsEnabled());
        EXPECT_TRUE(Enabled(d, true, D::ID_NEWCONTOIND));
        EXPECT_FALSE(Enabled(d, true, D::ID_OPENCONTOIND));
        EXPECT_EQ(Chosen(d, true), 0);

        // The code without a percentage: the non-deductible controls are off.
        Select(d, 1);
        // A NULL percentage is shown as 0,00% and treated like a typed 0.
        EXPECT_EQ(Edit(d, D::IDC_PERCIND), L"0,00%");
        EXPECT_FALSE(d.GetChooser(true)->IsEnabled());
        EXPECT_EQ(Chosen(d, true), 0);
        EXPECT_EQ(Chosen(d, false), 21);

        // Choosing "<Nessuno>" in the position chooser keeps its code; the other one's empties.
        Choose(d, false, 0);
        EXPECT_EQ(Edit(d, D::IDC_CODCONTO), L"2000.01");
        EXPECT_FALSE(Enabled(d, false, D::ID_OPENCONTO));
        // Entry 1 is account 20, a top-level one, so its full code is "2000" with no dot.
        Choose(d, false, 1);
        EXPECT_EQ(Edit(d, D::IDC_CODCONTO), L"2000");
        EXPECT_TRUE(Enabled(d, false, D::ID_OPENCONTO));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(IvaDialogTest, InsertAndSaveStoreNullsForANegativeRateAndANonPositivePercentage)
{
    D dialog;
    Open(dialog, iva22);
    Run<D>(dialog, [&](D& d) {
        d.FlushRefresh();
        // One row per insert: the texts typed, the text expected in the rate column, and the SQL
        // condition the stored row must meet. Rates and percentages are compared within a narrow
        // range, since 4 is stored as the fraction 0.04 and an exact comparison of floating values
        // could miss it. Zero is a valid rate and is stored as 0; only a negative one becomes
        // NULL.
        const struct {
            const wchar_t* code;
            const wchar_t* valore;
            const wchar_t* percentuale;
            const wchar_t* cell;
            const wchar_t* where;
        } cases[] = {
            {L"N1", L"-4", L"0", L"", L"Valore IS NULL AND Indetraibile IS NULL AND IDContoInd IS NULL"},
            {L"N2", L"4", L"-1", L"4,00%", L"Valore > 0.039 AND Valore < 0.041 AND Indetraibile IS NULL"},
            {L"N3", L"0", L"40", L"0,00%", L"Valore = 0 AND Indetraibile > 0.39 AND Indetraibile < 0.41 AND IDContoInd = 22"},
        };
        for (const auto& c : cases) {
            SetEdit(d, D::IDC_CODICE, c.code);
            SetEdit(d, D::IDC_DESCRIZIONE, L"Caso");
            SetEdit(d, D::IDC_VALORE, c.valore);
            // Goes through Type because the percentage must switch the chooser on or off before
            // the next line looks at it. Only N3, with 40, leaves it enabled; for 0 and -1 there
            // is no account to choose.
            Type(d, D::IDC_PERCIND, c.percentuale);
            if (d.GetChooser(true)->IsEnabled())
                Choose(d, true, 5); // 22
            Tool(d, CTableDialog::ID_INSERISCI);
            // The codes N1 to N3 sort after "10" and "22", so the new row is the last one, whose
            // rate cell is empty for the negative rate.
            EXPECT_EQ(Column(d, 2).back(), c.cell) << c.code;
            EXPECT_EQ(Scalar((std::wstring(L"SELECT COUNT(*) FROM Iva WHERE Codice = '") + c.code + L"' AND " + c.where)
                                 .c_str()),
                      1)
                << c.code;
            // The row just inserted becomes the selected one, which later tests rely on when they
            // delete straight after an insert.
            EXPECT_EQ(Selected(d), d.GetList()->GetItemCount() - 1);
        }
        // Saving a rate made negative stores NULL and leaves the cell's former text.
        Select(d, 0); // 10
        // The stored rate and the list part here: the database gets NULL while the cell goes on
        // showing 10,00%. The description is changed in the same save to prove that the row itself
        // was refreshed.
        SetEdit(d, D::IDC_VALORE, L"-1");
        SetEdit(d, D::IDC_DESCRIZIONE, L"Ridotta bis");
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(Column(d, 2)[0], L"10,00%");
        EXPECT_EQ(Column(d, 1)[0], L"Ridotta bis");
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Iva WHERE Valore IS NULL AND IDIva = " + std::to_wstring(iva10)).c_str()),
                  1);
        // Required fields and a save without a row.
        SetEdit(d, D::IDC_DESCRIZIONE, L"");
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(hook.last(), L"Il campo non può avere valore nullo!");
        SetEdit(d, D::IDC_DESCRIZIONE, L"X");
        // -1 clears the selection, leaving valid fields but no row to save them to.
        d.GetList()->SelectItem(-1);
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(hook.last(), L"Impossibile salvare i dati dell'i.v.a.!");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(IvaDialogTest, TypingACodeCompletesItUnlessBackspaceIsHeld)
{
    D dialog;
    Open(dialog, iva22);
    Run<D>(dialog, [&](D& d) {
        d.FlushRefresh();
        auto* code = static_cast<wxTextCtrl*>(d.FindWindow(D::IDC_CODCONTOIND));
        // The code 22 has no percentage, so a positive one is typed first to enable the
        // non-deductible account's controls.
        Type(d, D::IDC_PERCIND, L"50");
        // Both 20 and 21 have codes that begin with "2"; the completion takes "2000", the first in
        // order.
        code->SetValue(L"2");
        EXPECT_EQ(code->GetValue(), L"2000");
        EXPECT_EQ(Chosen(d, true), 20);
        long from = 0, to = 0;
        // The completed part, characters 1 to 4, is left selected, so that the next key typed
        // replaces it instead of being added after "2000".
        code->GetSelection(&from, &to);
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 4);
        EXPECT_TRUE(Enabled(d, true, D::ID_OPENCONTOIND));
        // Completion works on the full code with its master: "1000.0" leads to account 12, whose
        // own code is only "01".
        code->SetValue(L"1000.0");
        EXPECT_EQ(code->GetValue(), L"1000.01");
        EXPECT_EQ(Chosen(d, true), 12);
        // Backspace held: what is left stays as typed.
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_BACK;
        code->ProcessWindowEvent(down);
        code->SetValue(L"100");
        EXPECT_EQ(code->GetValue(), L"100");
        // The release turns completion on again. Otherwise the check with "9" below would pass
        // merely because completion was still off.
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = WXK_BACK;
        code->ProcessWindowEvent(up);
        // A code no account has leaves the chooser as it was.
        code->SetValue(L"9");
        EXPECT_EQ(code->GetValue(), L"9");
        EXPECT_EQ(Chosen(d, true), 12);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(IvaDialogTest, EachOfTheSevenUsesRefusesTheDeleteAndTheFirstInOrderDecides)
{
    const std::wstring ditta = std::to_wstring(kDitta), key = std::to_wstring(iva22);
    // Journal, invoice and delivery lines are given no company of their own here, so parent rows
    // of this company are made first. CauConti needs two steps, through CauFatt to Causali.
    const long prima = Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta", ditta);
    const long fattura = Insert(L"Fatture", L"IDFattura", L"IDDitta", ditta);
    const long bolla = Insert(L"Bolle", L"IDBolla", L"IDDitta", ditta);
    const long causale = Insert(L"Causali", L"IDCausale", L"IDDitta", ditta);
    const long cauFatt = Insert(L"CauFatt", L"IDCauFatt", L"IDCausale", std::to_wstring(causale));
    // Another company's uses count for nothing.
    Insert(L"Articoli", L"IDArticolo", L"IDDitta, IDIva", L"2, " + std::to_wstring(iva10));
    // Listed from the last use checked to the first. The rows stay in place as the loop goes on,
    // so each new use has to win over all those before it: with SottoPrimaNota and SottoFatture
    // both filled, the message is the one for invoices. Reordering these entries breaks the test.
    const struct {
        const wchar_t* table;
        const wchar_t* key;
        std::wstring columns, values;
        const wchar_t* message;
    } uses[] = {
        {L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDIva", std::to_wstring(prima) + L", " + key,
         L"Ordinaria utilizzata nelle registrazioni di prima nota, impossibile continuare!"},
        {L"SottoFatture", L"IDSottoFattura", L"IDFattura, IDIva", std::to_wstring(fattura) + L", " + key,
         L"Ordinaria utilizzata nelle fatture, impossibile continuare!"},
        {L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDIva", std::to_wstring(bolla) + L", " + key,
         L"Ordinaria utilizzata nei d.d.t., impossibile continuare!"},
        {L"Fornitori", L"IDFornitore", L"IDDitta, IDIva", ditta + L", " + key,
         L"Ordinaria utilizzata nei fornitori, impossibile continuare!"},
        {L"Clienti", L"IDCliente", L"IDDitta, IDIva", ditta + L", " + key,
         L"Ordinaria utilizzata nei clienti, impossibile continuare!"},
        {L"CauConti", L"IDCauConti", L"IDCauFatt, IDIva", std::to_wstring(cauFatt) + L", " + key,
         L"Ordinaria utilizzata nelle causali contabili, impossibile continuare!"},
        {L"Articoli", L"IDArticolo", L"IDDitta, IDIva", ditta + L", " + key,
         L"Ordinaria utilizzata negli articoli, impossibile continuare!"},
    };
    D dialog;
    Open(dialog, iva22);
    Run<D>(dialog, [&](D& d) {
        for (const auto& use : uses) {
            Insert(use.table, use.key, use.columns, use.values);
            // Row 1 is the code 22, whose description "Ordinaria" opens each message.
            Select(d, 1);
            Tool(d, CTableDialog::ID_ELIMINA);
            EXPECT_EQ(hook.last(), use.message);
        }
        EXPECT_EQ(d.GetList()->GetItemCount(), 2);
        // The other one, used only by another company: asked and deleted, the next row loaded.
        Select(d, 0);
        // The answer has to be set before the tool is pressed, since the question is asked while
        // the tool's command runs.
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(hook.last(), L"Eliminare definitivamente l'I.V.A.: Ridotta?");
        // With row 0 gone, the remaining code is both loaded into the fields and made the dialog's
        // current key.
        EXPECT_EQ(d.m_nIDIva, iva22);
        EXPECT_EQ(Edit(d, D::IDC_CODICE), L"22");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    // Read after the dialog has ended with OK, so it shows that the deletion was committed.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Iva"), 1);
}

// The posting of an invoice names the code of its VAT lines where the check looks: with the
// invoice's own rows gone, the journal still keeps the code from being deleted.
TEST_P(IvaDialogTest, ACodeOnAPostedVatLineCannotBeDeleted)
{
    const std::wstring ditta = std::to_wstring(kDitta);
    const long causale = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Numerazione, Tipo", ditta + L", 'FV', 0, 2");
    const long cauFatt =
        Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag, IDCauMag", std::to_wstring(causale) + L", 3, 0, 2");
    // Each fragment supplies IDConto and DarAve, and the two zeros added below fill Arrotondamento
    // and TipoTot. So ", 10, 1" becomes account 10 with DarAve 1.
    for (const wchar_t* row : {L", 12, 0", L", 21, 0", L", 10, 1"})
        Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot",
               std::to_wstring(cauFatt) + row + L", 0, 0");
    const long fattura = Insert(L"Fatture", L"IDFattura", L"IDDitta, Numero, Data, IDCausale",
                                ditta + L", '1', '2026-02-02 00:00:00', " + std::to_wstring(causale));
    Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, Prezzo, Qt, IDIva",
           std::to_wstring(fattura) + L", 100, 1, " + std::to_wstring(iva22));
    testenv::PostingScript script;
    // The posting runs in a transaction opened here, which has to be committed before the dialog
    // starts its own work on the same session.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    docviews::CFatturaPosting posting(m_session, kDitta, script);
    LONG entry = 0;
    ASSERT_EQ(posting.Post(fattura, entry), S_OK);
    ASSERT_EQ(m_session.Commit(), S_OK);
    // The check meets invoice lines before journal lines, so these must go first; otherwise the
    // invoice message would appear and the journal's use would stay unproved.
    ASSERT_EQ(m_session.Execute(L"DELETE FROM SottoFatture"), S_OK);

    D dialog;
    Open(dialog, iva22);
    Run<D>(dialog, [&](D& d) {
        Select(d, 1);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(hook.last(), L"Ordinaria utilizzata nelle registrazioni di prima nota, impossibile continuare!");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Iva"), 2);
}

TEST_P(IvaDialogTest, NewAndOpenAccountAskTheFrameAndOkHandsBackTheCode)
{
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    // Records each request with its account key, to prove both the order and the number of calls
    // at the end.
    std::vector<std::pair<UINT, LPARAM>> asked;
    long made = 0; // the key the card's account got on the session
    // Plays the account card. The value returned is the key of the account the dialog should
    // select afterwards: the one passed in for an open, the new one for a new account.
    frame->SetCardOpener(D::kViewKindConto, [&](UINT message, LPARAM context) -> LRESULT {
        asked.emplace_back(message, context);
        if (message == WM_RECORDOPEN)
            return context;
        // The card makes a sub-account of the register under 2000 on the same session, numbered
        // by it as the card's insert is.
        EXPECT_EQ(m_session.Execute(L"INSERT INTO Conti (IDMastro, Tipo, Codice, Nome, IDDitta, Type) "
                                    L"VALUES (20, 196610, '03', 'IVA acquisti', 1, 0)"),
                  S_OK);
        // The engine chooses the key, so it is looked up by the name just inserted.
        made = static_cast<long>(Scalar(L"SELECT IDConto FROM Conti WHERE Nome = 'IVA acquisti'"));
        return made;
    });
    D dialog(frame);
    Open(dialog, iva22);
    const int result = Run<D>(dialog, [&](D& d) {
        d.FlushRefresh();
        // Account 21 is chosen at this moment, so 21 is the context sent with the request, as
        // checked after the dialog closes.
        Tool(d, D::ID_NEWCONTO);
        // Listed in key order, and the engine numbers the new account as it will.
        std::vector<long> expected{0, 20, 21, made};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Ids(d, false), expected);
        EXPECT_EQ(Chosen(d, false), made);
        EXPECT_EQ(Edit(d, D::IDC_CODCONTO), L"2000.03");
        Tool(d, D::ID_OPENCONTO);
        const int entry = d.GetChooser(false)->GetSelection();
        // An ordinary entry shows the account's own code with the name in brackets. The full code
        // "2000.03" appears only in the field beside it.
        EXPECT_EQ(d.GetChooser(false)->GetString(entry), L"03 (IVA acquisti)");
        // With no answer nothing changes.
        Choose(d, false, 0);
        // With "<Nessuno>" chosen there is no account to open and the frame is not asked at all:
        // the recorded requests stay at two. The save that follows stores that choice as a NULL
        // account.
        Tool(d, D::ID_OPENCONTO);
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_nIDIva, iva22);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (std::pair<UINT, LPARAM>{WM_RECORDNEW, 21}));
    EXPECT_EQ(asked[1], (std::pair<UINT, LPARAM>{WM_RECORDOPEN, made}));
    ASSERT_FALSE(frame->GetMessages().empty());
    EXPECT_EQ(frame->GetMessages().back().message, WM_ENDTRANSACTION);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Conti WHERE Nome = 'IVA acquisti' AND IDMastro = 20 AND IDConto < 1000"), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Iva WHERE IDConto IS NULL AND IDIva = " + std::to_wstring(iva22)).c_str()),
              1);
    // The frame is on the heap and wxWidgets deletes it through Destroy; it has to outlive the
    // dialog, which has it as parent.
    frame->Destroy();
}

// Accounts made from the dialog, one under the other, and a code placed on the deeper one land at
// OK with stored keys, while another workstation saved meanwhile (on SQLite the open dialog holds
// no lock of the file); a code added and deleted again leaves nothing.
TEST_P(IvaDialogTest, NestedAccountsAndCodesMadeMeanwhileLandAtOkWithStoredKeys)
{
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    // Numbers both name and code: the first account is "Nuovo 1" with code "01", the second "Nuovo
    // 2" with "02". "Nuovo 1" then shares the code 2000.01 with account 21, so later lookups go by
    // name.
    int made = 0;
    // The card makes an account of the VAT register under the chosen one, on the same session.
    frame->SetCardOpener(D::kViewKindConto, [&](UINT, LPARAM parent) -> LRESULT {
        const std::wstring name = L"Nuovo " + std::to_wstring(++made);
        EXPECT_EQ(m_session.Execute((L"INSERT INTO Conti (IDMastro, Tipo, Codice, Nome, IDDitta, Type) VALUES (" +
                                     std::to_wstring(parent) + L", 196610, '0" + std::to_wstring(made) + L"', '" +
                                     name + L"', 1, 0)")
                                        .c_str()),
                  S_OK);
        return static_cast<LRESULT>(Scalar((L"SELECT IDConto FROM Conti WHERE Nome = '" + name + L"'").c_str()));
    });
    testenv::LockWaitForTest wait{1500};
    D dialog(frame);
    Open(dialog, iva22);
    long inner = 0;
    const int result = Run<D>(dialog, [&](D& d) {
        d.FlushRefresh();
        // Choose wants a position, so the entry is looked up from the account key 20.
        Choose(d, false, FindAccountEntry(*d.GetChooser(false), 20));
        // The new account is selected as soon as it is made, so the second press sends its key as
        // the parent. That is how the full code grows to 2000, then 01, then 02.
        Tool(d, D::ID_NEWCONTO);
        Tool(d, D::ID_NEWCONTO); // under the one just made
        // The key as the dialog sees it before OK, kept to compare with the one finally stored.
        inner = Chosen(d, false);
        EXPECT_EQ(Edit(d, D::IDC_CODCONTO), L"2000.01.02");
        SetEdit(d, D::IDC_CODICE, L"5");
        SetEdit(d, D::IDC_DESCRIZIONE, L"Speciale");
        Tool(d, CTableDialog::ID_INSERISCI);
        SetEdit(d, D::IDC_CODICE, L"6");
        SetEdit(d, D::IDC_DESCRIZIONE, L"Provvisoria");
        Tool(d, CTableDialog::ID_INSERISCI);
        // The code "6" is still selected from its insert, so the delete applies to it and needs no
        // Select.
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        // Selects "5" again, the last row now that "6" is gone, so that it is the code handed back
        // at OK.
        Select(d, static_cast<int>(d.GetList()->GetItemCount()) - 1);
        d.FlushRefresh();
        EXPECT_EQ(Edit(d, D::IDC_DESCRIZIONE), L"Speciale");
        // Another workstation saves while the dialog is open.
        db::CSession other;
        // A second connection to the same data, used while the dialog has accounts and a code not
        // yet committed. Its save has to succeed now and still be there after OK.
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        EXPECT_EQ(other.Execute(L"INSERT INTO Conti (IDMastro, Codice, Nome, IDDitta, Type) VALUES (0, '9000', 'Altrove', 1, 0)"),
                  S_OK);
        other.Close();
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(m_session.IsTransactionActive());
    const long outer = static_cast<long>(Scalar(L"SELECT IDConto FROM Conti WHERE Nome = 'Nuovo 1'"));
    const long stored = static_cast<long>(Scalar(L"SELECT IDConto FROM Conti WHERE Nome = 'Nuovo 2'"));
    EXPECT_EQ(Scalar(L"SELECT IDMastro FROM Conti WHERE Nome = 'Nuovo 1'"), 20);
    EXPECT_EQ(Scalar(L"SELECT IDMastro FROM Conti WHERE Nome = 'Nuovo 2'"), outer);
    EXPECT_LT(stored, 1000);
    // On SQLite the key used while the dialog was open must differ from the stored one. The other
    // engine may keep the same key, so nothing is asked of it.
    EXPECT_TRUE(GetParam() != db::Engine::SQLite || inner != stored) << "a draft's own key";
    // Every reference has to follow the change of key: the inner account's IDMastro, this code's
    // IDConto, and the key the dialog returns.
    EXPECT_EQ(Scalar(L"SELECT IDConto FROM Iva WHERE Codice = '5'"), stored);
    EXPECT_EQ(dialog.m_nIDIva, Scalar(L"SELECT IDIva FROM Iva WHERE Codice = '5'"));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Iva WHERE Codice = '6'"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Conti WHERE Nome = 'Altrove'"), 1);
    frame->Destroy();
}

TEST_P(IvaDialogTest, AnnullaReturnsNothingAndUndoesTheAccountsAndCodesMadeMeanwhile)
{
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    frame->SetCardOpener(D::kViewKindConto, [&](UINT, LPARAM) -> LRESULT {
        m_session.Execute(L"INSERT INTO Conti (IDMastro, Tipo, Codice, Nome, IDDitta, Type) "
                          L"VALUES (0, 196609, '3000', 'Nuovo', 1, 0)");
        return static_cast<LRESULT>(Scalar(L"SELECT IDConto FROM Conti WHERE Codice = '3000'"));
    });
    D dialog(frame);
    Open(dialog, iva22);
    const int result = Run<D>(dialog, [&](D& d) {
        d.FlushRefresh();
        Tool(d, D::ID_NEWCONTO);
        SetEdit(d, D::IDC_CODICE, L"4");
        SetEdit(d, D::IDC_DESCRIZIONE, L"Minima");
        Tool(d, CTableDialog::ID_INSERISCI);
        // The dialog already holds the new code's key here, so the 0 found after Annulla proves
        // that it was cleared and not merely never set.
        EXPECT_GT(d.m_nIDIva, iva10);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.m_nIDIva, 0);
    // The account was inserted by the test through the shared session, yet it goes as well,
    // because it was made inside the dialog's transaction.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Conti WHERE Codice = '3000'"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Iva"), 2);
    EXPECT_EQ(frame->GetMessages().back().message, WM_ENDTRANSACTION);
    frame->Destroy();
}

TEST_P(IvaDialogTest, AStoredAccountNoLongerOfferedIsKeptByASave)
{
    // 22 leaves the register's accounts; a code still stores it as its position.
    const long stale = Code(L"5", L"Vecchia", L"0.05", L"NULL", L"22", L"NULL");
    D dialog;
    Open(dialog, stale);
    Run<D>(dialog, [&](D& d) {
        d.FlushRefresh();
        EXPECT_EQ(Chosen(d, false), 22);
        // The entry added for a stored account reads differently from an ordinary one: full code
        // and name, "2000.02 Altro", with no brackets.
        EXPECT_EQ(d.GetChooser(false)->GetString(d.GetChooser(false)->GetSelection()), L"2000.02 Altro");
        EXPECT_EQ(Edit(d, D::IDC_CODCONTO), L"2000.02");
        SetEdit(d, D::IDC_DESCRIZIONE, L"Vecchia aliquota");
        // Only the description changed, so the save must write account 22 back as it was and not
        // replace it with NULL.
        Tool(d, CTableDialog::ID_SALVA);
        // Another code: the extra entry goes.
        Select(d, 1);
        EXPECT_EQ(Ids(d, false), (std::vector<long>{0, 20, 21}));
        EXPECT_EQ(Chosen(d, false), 21);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Iva WHERE IDConto = 22 AND Descrizione = 'Vecchia aliquota' AND IDIva = " +
                      std::to_wstring(stale))
                         .c_str()),
              1);
}

// A commit forced to fail ends the dialog with Annulla, no code and no transaction left.
TEST_P(IvaDialogTest, AFailedCommitEndsWithoutATransactionAndTellsTheFrame)
{
    // Armed before the dialog opens, so that the setup is not part of the transaction that is
    // going to fail.
    ASSERT_TRUE(tablestest::ArmCommitFailure(m_session));
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    D dialog(frame);
    Open(dialog, iva22);
    const int result = Run<D>(dialog, [&](D& d) {
        // A draft writes back only what changed: a row saved.
        d.FlushRefresh();
        // Gives the commit something to write; with no change there would be nothing for the
        // failure to strike.
        Tool(d, CTableDialog::ID_SALVA);
        // HasDraft tells the helper which of the two ways of saving is in use, since the failure
        // has to strike where the rows are really written.
        ASSERT_TRUE(tablestest::BreakLanding(m_session, L"Iva", d.HasDraft()));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    // OK was pressed, but the caller sees Cancel and key 0, the same outcome as Annulla, so it
    // cannot take a code that was never stored.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.m_nIDIva, 0);
    EXPECT_EQ(hook.messages().size(), 1u);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Probe"), 0);
    // Exactly one notice: the frame hears of the end of the transaction even when the commit
    // fails, and is not told twice.
    ASSERT_EQ(frame->GetMessages().size(), 1u);
    EXPECT_EQ(frame->GetMessages()[0].message, WM_ENDTRANSACTION);
    tablestest::DisarmCommitFailure(m_session);
    frame->Destroy();
}

// Supplies the engines as the test parameter that GetParam returns; parameterized tests do not run
// until they are instantiated.
SHVW_ENGINES(IvaDialogTest);

} // namespace
