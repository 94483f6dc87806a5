// The commands of the accounts view that change the trees, in a real window on both engines:
// new, open and delete with the account card, the register links, the stored totals after
// postings, the context menu and the cost-centre items with their shares, stored only at the
// card's OK, with Riprova after another workstation's lock.
#include "ContiViewFixture.h"
#include "Gui.h"
#include "HeldElsewhere.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "OwnServer.h"
#include "SaveRetry.h"

#include "ViewProtocol.h"
#include "accounting/AssContiDlg.h"
#include "accounting/CentriDlg.h"
#include "accounting/ContiDialog.h"
#include "data/ContoTexts.h"
#include "db/LockWait.h"
#include "utl/Format.h"

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The message-box hook that also lets a test act when a box comes up, before it is answered.
class ActingHook : public testenv::MessageBoxHook {
public:
    std::function<void(const wxString& message)> onMessage;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog); box && onMessage)
            onMessage(box->GetMessage());
        return MessageBoxHook::Enter(dialog);
    }
};

using contitest::Item;

wxTextCtrl* Edit(wxWindow& dialog, int id)
{
    return static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

// The dialog as shown, for a person to look at.
void Picture(wxWindow& dialog, const std::string& name)
{
    testenv::SaveScreenPicture(dialog, name);
}

wxChoice* Combo(wxWindow& dialog, int id)
{
    return static_cast<wxChoice*>(dialog.FindWindow(id));
}

// What the card is given: name, code, description, nature and association.
struct CardEntries {
    const char* nome;
    const char* codice;
    const char* descrizione;
    int natura = -1; // -1: left as shown
    int associa = -1;
};

void Fill(CContiDialog& d, const CardEntries& e)
{
    Edit(d, CContiDialog::IDC_EDIT_NOME)->ChangeValue(e.nome);
    Edit(d, CContiDialog::IDC_EDIT_CODICE)->ChangeValue(e.codice);
    Edit(d, CContiDialog::IDC_EDIT_DESCRIZIONE)->ChangeValue(e.descrizione);
    if (e.natura >= 0)
        Combo(d, CContiDialog::IDC_COMBO_TIPO)->SetSelection(e.natura);
    if (e.associa >= 0)
        Combo(d, CContiDialog::IDC_COMBO_ASSOCIA)->SetSelection(e.associa);
}

class ContiCommands : public contitest::ContiViewFixture {
protected:
    long Count(const std::wstring& sql) { return static_cast<long>(Scalar(sql.c_str())); }
    long Entry(const wchar_t* data = L"2020-03-01 00:00:00")
    {
        return Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data", std::wstring(L"1, '") + data + L"'");
    }
    void Line(long entry, long conto, const wchar_t* importo, int darAve = 1, int arrotondamento = 0)
    {
        Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve",
               std::to_wstring(entry) + L", " + std::to_wstring(conto) + L", " + importo + L", " +
                   std::to_wstring(arrotondamento) + L", " + std::to_wstring(darAve));
    }
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql); }
    // Deletes of this account fail, as a locked row would.
    void RefuseDeleteOf(long idConto)
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            Exec(L"CREATE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN IF OLD.IDConto = " +
                 std::to_wstring(idConto) + L" THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql");
            Exec(L"CREATE TRIGGER refuse BEFORE DELETE ON Conti FOR EACH ROW EXECUTE FUNCTION refuse_delete()");
        } else {
            Exec(L"CREATE TRIGGER refuse BEFORE DELETE ON Conti WHEN OLD.IDConto = " + std::to_wstring(idConto) +
                 L" BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
    }
    // Shares of the sales account cannot be written.
    void RefuseShares()
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            Exec(L"CREATE FUNCTION refuse_share() RETURNS trigger AS $$ BEGIN IF NEW.Valore = 0.5 AND NEW.IDConto > 1 THEN RAISE "
                 L"EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            Exec(L"CREATE TRIGGER refuse_share BEFORE INSERT ON Associazioni FOR EACH ROW EXECUTE FUNCTION refuse_share()");
        } else {
            Exec(L"CREATE TRIGGER refuse_share BEFORE INSERT ON Associazioni WHEN NEW.Valore = 0.5 AND NEW.IDConto > 1 BEGIN "
                 L"SELECT RAISE(ABORT, 'refused'); END");
        }
    }
    void AllowDeletes() { Exec(L"DROP TRIGGER refuse" + std::wstring(GetParam() == db::Engine::PostgreSQL ? L" ON Conti" : L"")); }
    // The stored totals of an account in ten-thousandths: Dare, Avere, Saldo (-1 for null).
    std::vector<long long> Stored(long id)
    {
        std::vector<long long> out;
        for (const wchar_t* column : {L"Dare", L"Avere", L"Saldo"})
            out.push_back(Scalar((L"SELECT CAST(ROUND(" + std::wstring(column) + L" * 10000) AS BIGINT) FROM Conti WHERE IDConto = " +
                                  std::to_wstring(id) + L" AND " + column + L" IS NOT NULL")
                                     .c_str()));
        return out;
    }
    LRESULT SendValue(UINT message, long lParam) { return SendMessage(m_view->GetWindow(), message, 0, lParam); }
    std::vector<std::pair<UINT, LPARAM>> FrameMessages() const
    {
        std::vector<std::pair<UINT, LPARAM>> out;
        for (const auto& m : m_frame->GetMessages())
            out.emplace_back(m.message, m.lParam);
        return out;
    }

    ActingHook m_hook;
};

// New top-level account, new sub-account and open: the row, the item, the parent, the
// selection and the report to the frame.
TEST_P(ContiCommands, NewTopLevelNewChildAndOpenWriteTheRowAndMirrorIt)
{
    const long top = Conto(L"1000", L"PATRIMONIALE", 0);
    const long passivo = Conto(L"01", L"PASSIVO", top, 0, 1, PackContoTipo(1, 2));
    const long leaf = Conto(L"003", L"CLIENTI ITALIA", passivo, 0, 1, PackContoTipo(1, 2));
    CContiView& view = Open();
    m_frame->ClearMessages();

    // A new top-level account: both combos free, no complete code yet.
    testenv::DriveNextModal<CContiDialog>(m_hook, [](CContiDialog& d) {
        EXPECT_TRUE(Combo(d, CContiDialog::IDC_COMBO_TIPO)->IsEnabled());
        EXPECT_TRUE(Combo(d, CContiDialog::IDC_COMBO_ASSOCIA)->IsEnabled());
        EXPECT_EQ(Edit(d, CContiDialog::IDC_EDIT_CODICE_COMPLETO)->GetValue(), "");
        Fill(d, {"ECONOMICO", "2000", "", 3, 0});
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    view.OnNewMaster();
    const long economico = Count(L"SELECT IDConto FROM Conti WHERE Nome = 'ECONOMICO'");
    ASSERT_GT(economico, 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE IDConto = " + std::to_wstring(economico) +
                    L" AND IDDitta = 1 AND IDMastro = 0 AND Type = 0 AND Tipo = 3 AND Codice = '2000' AND Descrizione IS "
                    L"NULL AND Dare IS NULL AND Avere IS NULL AND Saldo IS NULL"),
              1);
    Item* item = view.FindItem(economico);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetParent(), nullptr);
    EXPECT_EQ(item->GetText(1), "2000");
    for (int column : {3, 4, 5})
        EXPECT_EQ(item->GetText(column), L"€ 0,00");
    EXPECT_EQ(item->GetImage(), CContiView::SingleIcon(3));
    EXPECT_EQ(view.GetSelected(), item);
    EXPECT_EQ(FrameMessages(), (std::vector<std::pair<UINT, LPARAM>>{{WM_UPDATENUMBER, 0}}));
    EXPECT_EQ(m_frame->GetMessages().back().wParam, WPARAM(VIEW_KIND_CONTI));

    // A sub-account of a leaf of nature 2 and association 1: the combos are locked on them, and
    // the leaf becomes an expanded red folder.
    view.SelectItem(view.FindItem(leaf));
    testenv::DriveNextModal<CContiDialog>(m_hook, [](CContiDialog& d) {
        EXPECT_FALSE(Combo(d, CContiDialog::IDC_COMBO_TIPO)->IsEnabled());
        EXPECT_FALSE(Combo(d, CContiDialog::IDC_COMBO_ASSOCIA)->IsEnabled());
        EXPECT_EQ(Combo(d, CContiDialog::IDC_COMBO_TIPO)->GetSelection(), 2);
        EXPECT_EQ(Combo(d, CContiDialog::IDC_COMBO_ASSOCIA)->GetSelection(), 1);
        EXPECT_EQ(Edit(d, CContiDialog::IDC_EDIT_CODICE_COMPLETO)->GetValue(), "1000.01.003.");
        Fill(d, {"ROSSI", "01", "Clienti di Roma"});
        Picture(d, "conti-card");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    view.OnNew();
    const long rossi = Count(L"SELECT IDConto FROM Conti WHERE Nome = 'ROSSI'");
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE IDConto = " + std::to_wstring(rossi) + L" AND IDMastro = " +
                    std::to_wstring(leaf) + L" AND Tipo = 65538 AND Type = 0 AND Dare IS NULL"),
              1);
    Item* child = view.FindItem(rossi);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), view.FindItem(leaf));
    EXPECT_EQ(child->GetText(1), "1000.01.003.01");
    EXPECT_EQ(child->GetText(2), "Clienti di Roma");
    EXPECT_EQ(view.GetItemType(child), PackContoTipo(1, 2));
    EXPECT_TRUE(view.FindItem(leaf)->IsExpanded());
    EXPECT_EQ(view.FindItem(leaf)->GetImage(), CContiView::HierarchyIcon(2));
    EXPECT_EQ(view.GetSelected(), child);

    // Open: both combos locked on the stored values; name and code change; the texts follow.
    testenv::DriveNextModal<CContiDialog>(m_hook, [](CContiDialog& d) {
        EXPECT_FALSE(Combo(d, CContiDialog::IDC_COMBO_TIPO)->IsEnabled());
        EXPECT_FALSE(Combo(d, CContiDialog::IDC_COMBO_ASSOCIA)->IsEnabled());
        EXPECT_EQ(Combo(d, CContiDialog::IDC_COMBO_TIPO)->GetSelection(), 2);
        EXPECT_EQ(Edit(d, CContiDialog::IDC_EDIT_NOME)->GetValue(), "ROSSI");
        EXPECT_EQ(Edit(d, CContiDialog::IDC_EDIT_CODICE_COMPLETO)->GetValue(), "1000.01.003.01");
        Fill(d, {"ROSSI MARIO", "02", ""});
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    m_frame->ClearMessages();
    view.OnOpen();
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE IDConto = " + std::to_wstring(rossi) +
                    L" AND Nome = 'ROSSI MARIO' AND Codice = '02' AND Descrizione IS NULL AND Tipo = 65538"),
              1);
    EXPECT_EQ(child->GetText(0), "ROSSI MARIO");
    EXPECT_EQ(child->GetText(1), "1000.01.003.02");
    EXPECT_EQ(child->GetText(2), "");
    EXPECT_TRUE(m_frame->GetMessages().empty());

    // By message: the answer is the id when saved, 0 when cancelled or unknown.
    testenv::DriveNextModal<CContiDialog>(m_hook, [](CContiDialog& d) { EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK)); });
    EXPECT_EQ(SendValue(WM_RECORDOPEN, rossi), rossi);
    testenv::DriveNextModal<CContiDialog>(m_hook, [](CContiDialog& d) { EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL)); });
    EXPECT_EQ(SendValue(WM_RECORDOPEN, rossi), 0);
    EXPECT_EQ(SendValue(WM_RECORDOPEN, 999999), 0);
    // Cancelled cards write nothing, and new ones still report.
    const long rows = Count(L"SELECT COUNT(*) FROM Conti");
    testenv::DriveNextModal<CContiDialog>(m_hook, [](CContiDialog& d) {
        Fill(d, {"MAI", "7000", ""});
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    m_frame->ClearMessages();
    EXPECT_EQ(SendValue(WM_RECORDNEW, top), 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti"), rows);
    EXPECT_EQ(FrameMessages(), (std::vector<std::pair<UINT, LPARAM>>{{WM_UPDATENUMBER, 0}}));
    // By message under a parent, and under an id the tree does not hold (top level).
    testenv::DriveNextModal<CContiDialog>(m_hook, [](CContiDialog& d) {
        EXPECT_EQ(Edit(d, CContiDialog::IDC_EDIT_CODICE_COMPLETO)->GetValue(), "1000.");
        Fill(d, {"ATTIVO", "02", ""});
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    const LRESULT attivo = SendValue(WM_RECORDNEW, top);
    EXPECT_EQ(attivo, Count(L"SELECT IDConto FROM Conti WHERE Nome = 'ATTIVO' AND IDMastro = " + std::to_wstring(top)));
    testenv::DriveNextModal<CContiDialog>(m_hook, [](CContiDialog& d) {
        Fill(d, {"ORDINE", "9000", ""});
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    const LRESULT ordine = SendValue(WM_RECORDNEW, 999999);
    ASSERT_GT(ordine, 0);
    EXPECT_EQ(view.FindItem(static_cast<long>(ordine))->GetParent(), nullptr);
}

// The duplicate rules: a top-level code against every chart code of the company, a
// sub-account's code against its siblings only, an unchanged code accepted; a refusal keeps
// the card open with every entry.
TEST_P(ContiCommands, DuplicateCodesAreRefusedByTheirOwnRule)
{
    const long a = Conto(L"1000", L"A", 0);
    const long b = Conto(L"01", L"B", a);
    const long c = Conto(L"02", L"C", a);
    Conto(L"02", L"C2", b);
    const long d = Conto(L"2000", L"D", 0);
    const long e = Conto(L"03", L"E", d);
    Conto(L"5000", L"ALTRA DITTA", 0, 0, 2);
    Conto(L"6000", L"CENTRO", 0, 1);
    Open();
    struct Case {
        const char* what;
        long mastro;
        long existing; // 0 for a new account
        const char* codice;
        bool accepted;
    };
    const Case cases[] = {
        {"top level over a third-level code", 0, 0, "02", false},
        {"top level over a cost centre's code only", 0, 0, "6000", true},
        {"top level over a top-level code", 0, 0, "1000", false},
        {"top level over another company's code", 0, 0, "5000", true},
        {"child over a sibling's code", d, 0, "03", false},
        {"child over a code under another parent", d, 0, "01", true},
        {"unchanged code of an existing account", d, e, "03", true},
        {"existing child taking a sibling's code", a, c, "01", false},
        {"existing child taking a top-level code", a, b, "2000", true},
        {"existing top-level account taking a used code", 0, d, "1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ANAGRAFICHE::CContiSet set;
        if (c.existing) {
            set.m_IDDittaParam = 1;
            set.m_IDContoParam = c.existing;
            set.m_TypeParam = 0;
            ASSERT_EQ(set.OpenRowset(m_session), S_OK);
            ASSERT_EQ(set.MoveFirst(), S_OK);
        }
        CContiDialog dialog(m_frame);
        dialog.m_pConto = &set;
        dialog.m_session = &m_session;
        dialog.m_lIDDitta = 1;
        dialog.m_lIDMastro = c.mastro;
        dialog.SetLocks(0);
        dialog.InitDialog();
        Fill(dialog, {"NOME", c.codice, "Descrizione", 1, 0});
        const std::size_t before = m_hook.messages().size();
        EXPECT_EQ(dialog.TransferDataFromWindow(), c.accepted);
        EXPECT_EQ(m_hook.messages().size() - before, c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(m_hook.last(), "Impossibile salvare un conto con codice duplicato!");
            EXPECT_EQ(Edit(dialog, CContiDialog::IDC_EDIT_NOME)->GetValue(), "NOME");
            EXPECT_EQ(Edit(dialog, CContiDialog::IDC_EDIT_CODICE)->GetValue(), c.codice);
            EXPECT_EQ(Edit(dialog, CContiDialog::IDC_EDIT_DESCRIZIONE)->GetValue(), "Descrizione");
        }
    }
}

// Typing in the card: the proposal with its tail selected, a held Backspace proposing
// nothing, and the complete code following every change.
TEST_P(ContiCommands, TypingACodeProposesTheNextFreeOneUnlessDeleting)
{
    const long top = Conto(L"1000", L"PATRIMONIALE", 0);
    const long parent = Conto(L"01", L"CLIENTI", top);
    for (int i = 1; i <= 9; ++i)
        Conto(wxString::Format("%02d", i).ToStdWstring(), L"FIGLIO", parent);
    const long empty = Conto(L"02", L"VUOTO", top);
    Conto(L"05", L"ALTRO RAMO", empty + 1000); // codes under other parents are not looked at
    CContiView& view = Open();
    m_frame->Raise();
    testenv::PumpEvents();
    wxUIActionSimulator sim;
    const auto type = [&sim](wxTextCtrl* edit, std::function<void()> keys) {
        // The keys go to the edit only once the display has given it the focus: the focus coming
        // after the first key would select that key's text, for the next key to replace.
        edit->SetFocus();
        ASSERT_TRUE(testenv::WaitForInputFocus(edit, edit));
        keys();
        testenv::PumpEvents();
    };

    std::vector<std::string> seen;
    testenv::DriveNextModal<CContiDialog>(m_hook, [&](CContiDialog& d) {
        wxTextCtrl* code = Edit(d, CContiDialog::IDC_EDIT_CODICE);
        wxTextCtrl* complete = Edit(d, CContiDialog::IDC_EDIT_CODICE_COMPLETO);
        type(code, [&] { sim.Char('0'); });
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        seen.push_back((code->GetValue() + "|" + complete->GetValue()).ToStdString());
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 2);
        // Backspace held down: the selected tail goes, nothing is proposed.
        // (Read as soon as the text changes: a key held longer would repeat.)
        for (int i = 0; i < 2; ++i) {
            // The edit keeps the focus (focusing it again would select all its text).
            const wxString before = code->GetValue();
            sim.KeyDown(WXK_BACK);
            testenv::PumpUntil([&] { return code->GetValue() != before; });
            seen.push_back((code->GetValue() + "|" + complete->GetValue()).ToStdString());
            sim.KeyUp(WXK_BACK);
            testenv::PumpEvents();
        }
    });
    view.SelectItem(view.FindItem(parent));
    view.OnNew();
    EXPECT_EQ(seen, (std::vector<std::string>{"10|1000.01.10", "1|1000.01.1", "|1000.01."}));

    // No sibling begins with what is typed: the code stays as typed.
    seen.clear();
    testenv::DriveNextModal<CContiDialog>(m_hook, [&](CContiDialog& d) {
        wxTextCtrl* code = Edit(d, CContiDialog::IDC_EDIT_CODICE);
        type(code, [&] { sim.Text("003"); });
        seen.push_back((code->GetValue() + "|" + Edit(d, CContiDialog::IDC_EDIT_CODICE_COMPLETO)->GetValue()).ToStdString());
    });
    view.SelectItem(view.FindItem(empty));
    view.OnNew();
    EXPECT_EQ(seen, (std::vector<std::string>{"003|1000.02.003"}));
}

// Deleting: postings or register links anywhere in the sub-tree refuse it; "No" writes
// nothing; a failure half-way keeps every row; "Yes" removes the sub-tree.
TEST_P(ContiCommands, DeleteRefusesUsedSubTreesAndIsAllOrNothing)
{
    const long a = Conto(L"1000", L"A", 0);
    const long b = Conto(L"01", L"B", a);
    const long c = Conto(L"01", L"C", b);
    const long d = Conto(L"02", L"D", a);
    const long x = Conto(L"2000", L"X", 0);
    CContiView& view = Open();
    const auto rows = [this] { return Count(L"SELECT COUNT(*) FROM Conti"); };
    const long all = rows();
    view.SelectItem(view.FindItem(a));

    // Postings on the grandchild that sum to zero still refuse it, naming the account chosen.
    const long entry = Entry();
    Line(entry, c, L"5");
    Line(entry, c, L"-5");
    view.OnDelete();
    EXPECT_EQ(m_hook.last(), L"Il conto 1000 A è movimentato, eliminare tutte le registrazioni del conto e riprovare!");
    EXPECT_EQ(rows(), all);
    Exec(L"DELETE FROM SottoPrimaNota");

    // A link on a descendant names that descendant; each register in turn.
    struct Link {
        const wchar_t* table;
        const wchar_t* key;
        const wchar_t* column;
        const char* words;
    };
    const Link links[] = {
        {L"Clienti", L"IDCliente", L"IDConto", "ai clienti"},      {L"Fornitori", L"IDFornitore", L"IDConto", "ai fornitori"},
        {L"Dipendenti", L"IDDipendente", L"IDConto", "ai dipendenti"}, {L"Automezzi", L"IDAutomezzo", L"IDConto", "agli automezzi"},
        {L"Cantieri", L"IDCantiere", L"IDConto", "ai cantieri"},   {L"Iva", L"IDIva", L"IDContoInd", "all'I.V.A."},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.words);
        const long id = Insert(link.table, link.key, L"IDDitta, " + std::wstring(link.column), L"1, " + std::to_wstring(c));
        view.OnDelete();
        EXPECT_EQ(m_hook.last(), wxString::Format(L"Il conto [1000.01.01] C è associato %s, togliere tutte le associazioni al "
                                                  L"conto e riprovare!",
                                                  link.words));
        EXPECT_EQ(rows(), all);
        Exec(L"DELETE FROM " + std::wstring(link.table) + L" WHERE " + link.key + L" = " + std::to_wstring(id));
    }

    // "No" writes nothing.
    m_hook.Answer(wxID_NO);
    view.OnDelete();
    EXPECT_EQ(m_hook.last(), L"Si desidera eliminare [1000] A e tutti i suoi conti? Attenzione l'operazione non potrà "
                             L"essere annullata!");
    EXPECT_EQ(rows(), all);

    // A failure on the last row keeps every row and the tree, also inside a host transaction.
    RefuseDeleteOf(d);
    for (bool host : {false, true}) {
        SCOPED_TRACE(host);
        if (host) {
            ASSERT_EQ(m_session.StartTransaction(), S_OK);
        }
        m_hook.Answer(wxID_YES);
        view.OnDelete();
        EXPECT_EQ(rows(), all);
        EXPECT_NE(view.FindItem(c), nullptr);
        EXPECT_EQ(m_session.IsTransactionActive(), host);
        if (host) {
            ASSERT_EQ(m_session.Commit(), S_OK);
        }
    }
    AllowDeletes();

    m_frame->ClearMessages();
    m_hook.Answer(wxID_YES);
    view.OnDelete();
    EXPECT_EQ(rows(), all - 4);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE IDConto = " + std::to_wstring(x)), 1);
    for (long gone : {a, b, c, d})
        EXPECT_EQ(view.FindItem(gone), nullptr);
    EXPECT_EQ(view.GetSelected(), nullptr);
    EXPECT_EQ(Send(WM_UPDATENUMBER), 2);
    EXPECT_EQ(FrameMessages(), (std::vector<std::pair<UINT, LPARAM>>{{WM_UPDATENUMBER, 0}}));
}

// While the question is shown another workstation posts to the sub-tree, links a customer to it or
// adds an account under it: the checks run again inside the deleting transaction, once the
// accounts are held, and either keep the whole sub-tree or take the new account with it.
TEST_P(ContiCommands, WhatAnotherWorkstationSavedWhileTheQuestionWasShownCountsAtTheDelete)
{
    const long a = Conto(L"1000", L"A", 0);
    const long b = Conto(L"01", L"B", a);
    CContiView& view = Open();
    const auto rows = [this] { return Count(L"SELECT COUNT(*) FROM Conti"); };
    const long all = rows();
    const long entry = Entry();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    std::wstring meddling;
    m_hook.onMessage = [&](const wxString& message) {
        if (message.StartsWith(L"Si desidera eliminare") && !meddling.empty()) {
            EXPECT_EQ(other.Execute(meddling.c_str()), S_OK) << wxString(meddling);
        }
    };
    const std::wstring sb = std::to_wstring(b);
    const struct {
        const char* what;
        std::wstring sql;
        const wchar_t* refusal;
    } refused[] = {
        {"a posting", L"INSERT INTO SottoPrimaNota (IDPrimaNota, IDConto, Importo, Arrotondamento, DarAve) VALUES (" +
                          std::to_wstring(entry) + L", " + sb + L", 10, 0, 1)",
         L"Il conto 1000 A è movimentato, eliminare tutte le registrazioni del conto e riprovare!"},
        {"a customer linked", L"INSERT INTO Clienti (IDDitta, IDConto) VALUES (1, " + sb + L")",
         L"Il conto [1000.01] B è associato ai clienti, togliere tutte le associazioni al conto e riprovare!"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        view.SelectItem(view.FindItem(a));
        meddling = r.sql;
        m_hook.Answer(wxID_YES);
        view.OnDelete();
        EXPECT_EQ(m_hook.last(), r.refusal);
        EXPECT_EQ(rows(), all);
        EXPECT_NE(view.FindItem(b), nullptr);
        EXPECT_FALSE(m_session.IsTransactionActive());
        Exec(L"DELETE FROM SottoPrimaNota");
        Exec(L"DELETE FROM Clienti");
    }

    view.SelectItem(view.FindItem(a));
    meddling = L"INSERT INTO Conti (IDDitta, Codice, Nome, IDMastro, Type, Tipo) VALUES (1, '02', 'E', " + sb + L", 0, 0)";
    m_hook.Answer(wxID_YES);
    view.OnDelete();
    EXPECT_EQ(rows(), all - 2);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE IDMastro = " + sb), 0);
    EXPECT_EQ(view.FindItem(a), nullptr);
    m_hook.onMessage = nullptr;
}

// A cost centre goes with its sub-tree and their shares, without any test.
TEST_P(ContiCommands, DeletingACostCentreTakesItsSharesAlong)
{
    const long conto = Conto(L"1000", L"CONTO", 0);
    const long centre = Conto(L"1", L"CENTRO", 0, 1);
    const long sub = Conto(L"01", L"REPARTO", centre, 1);
    const long other = Conto(L"2", L"ALTRO", 0, 1);
    for (long holder : {centre, sub, other})
        Insert(L"Associazioni", L"IDCentro", L"IDCentro, IDConto, Valore", std::to_wstring(holder) + L", " + std::to_wstring(conto) + L", 0.5");
    Line(Entry(), conto, L"100");
    CContiView& view = Open(2);
    view.SelectItem(view.FindItem(centre));
    m_hook.Answer(wxID_YES);
    view.OnDelete();
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE Type = 1"), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Associazioni"), 1);
    EXPECT_EQ(Count(L"SELECT IDCentro FROM Associazioni"), other);
}

// After postings, the account and its ancestors store Dare, Avere and Saldo of their
// sub-trees, as a query by hand gives them; the tree texts follow.
TEST_P(ContiCommands, UpdateRegStoresTheTotalsOfTheAccountAndItsAncestors)
{
    const long l1 = Conto(L"1000", L"L1", 0);
    const long l2 = Conto(L"01", L"L2", l1);
    const long l3 = Conto(L"01", L"L3", l2);
    const long l4 = Conto(L"01", L"L4", l3);
    const long sibling = Conto(L"02", L"FRATELLO", l2);
    const long untouched = Conto(L"2000", L"ALTRO", 0);
    const long e1 = Entry(L"2020-01-10 00:00:00"), e2 = Entry(L"1850-06-01 00:00:00");
    Line(e1, l4, L"100.1234", 1);
    Line(e1, l4, L"40.0001", 0);
    Line(e2, sibling, L"7.5", 0);
    Line(e2, l2, L"12.3456", -1); // yes written as -1
    Line(e1, l1, L"0.1051", 1, 1); // a rounding line: 0.11
    CContiView& view = Open();
    EXPECT_EQ(SendValue(WM_UPDATEREG, 0), 0);
    EXPECT_EQ(SendValue(WM_UPDATEREG, l4), 1);

    const auto byHand = [this](long id, int side) {
        return Scalar((L"WITH RECURSIVE T(IDConto) AS (SELECT CAST(" + std::to_wstring(id) +
                       L" AS INTEGER) UNION SELECT Conti.IDConto FROM Conti INNER JOIN T ON Conti.IDMastro = T.IDConto) "
                       L"SELECT COALESCE(SUM(CASE WHEN s.Arrotondamento <> 0 THEN CAST(ROUND(s.Importo * 100) AS BIGINT) * 100 "
                       L"ELSE CAST(ROUND(s.Importo * 10000) AS BIGINT) END), 0) FROM SottoPrimaNota s WHERE s.IDConto IN (SELECT "
                       L"IDConto FROM T) AND " +
                       (side ? std::wstring(L"s.DarAve <> 0") : std::wstring(L"s.DarAve = 0")))
                          .c_str());
    };
    for (long id : {l4, l3, l2, l1}) {
        SCOPED_TRACE(id);
        const long long dare = byHand(id, 1), avere = byHand(id, 0);
        EXPECT_EQ(Stored(id), (std::vector<long long>{dare, avere, dare - avere}));
        Item* item = view.FindItem(id);
        EXPECT_EQ(item->GetText(3), FormatCurrency(COleCurrency::FromScaled(dare), wxString()));
        EXPECT_EQ(item->GetText(5), FormatCurrency(COleCurrency::FromScaled(dare - avere), wxString()));
    }
    EXPECT_EQ(Stored(l1), (std::vector<long long>{100 * 10000 + 1234 + 123456 + 1100, 400001 + 75000,
                                                   1001234 + 123456 + 1100 - 475001}));
    EXPECT_EQ(Stored(sibling), (std::vector<long long>{-1, -1, -1}));
    EXPECT_EQ(Stored(untouched), (std::vector<long long>{-1, -1, -1}));
    EXPECT_EQ(view.FindItem(sibling)->GetText(3), "0,00");
}

// A damaged chart where an account is its own ancestor: the walk up ends.
TEST_P(ContiCommands, UpdateRegEndsOnAChartThatLoops)
{
    const long a = Conto(L"1", L"A", 0);
    const long b = Conto(L"01", L"B", a);
    Exec(L"UPDATE Conti SET IDMastro = " + std::to_wstring(b) + L" WHERE IDConto = " + std::to_wstring(a));
    Line(Entry(), b, L"3");
    Open();
    EXPECT_EQ(SendValue(WM_UPDATEREG, b), 1);
    EXPECT_EQ(Stored(b)[0], 30000);
    EXPECT_EQ(Stored(a)[0], 30000);
}

// The registers association dialog for each register kind: the listed records, their text
// forms and checks; OK writes every listed link, unchecked ones as 0; "Annulla" writes nothing.
TEST_P(ContiCommands, TheAssociationDialogListsFreeAndLinkedRecordsAndWritesEveryLink)
{
    const long conto = Conto(L"1000", L"CONTO", 0, 0, 1, PackContoTipo(1, 1));
    const long other = Conto(L"2000", L"ALTRO", 0);
    struct Kind {
        short associa;
        const wchar_t* table;
        const wchar_t* key;
        const wchar_t* columns;               // after IDDitta and IDConto
        std::vector<std::wstring> rows;       // values of columns, one per record
        std::vector<const char*> texts;       // in the list's order: free, linked here
    };
    const Kind kinds[] = {
        {1, L"Clienti", L"IDCliente", L"Codice, RagSoc, Nome", {L"'C1', 'BIANCHI', ''", L"'C2', 'ALFA', 'SRL'", L"'C3', 'ZETA', NULL"},
         {"[C2] ALFA SRL", "[C1] BIANCHI"}},
        {2, L"Fornitori", L"IDFornitore", L"Codice, RagSoc, Nome", {L"'F1', 'ROSSI', 'ANNA'", L"'F2', 'VERDI', NULL", L"'F3', 'NERI', NULL"},
         {"[F1] ROSSI ANNA", "[F2] VERDI"}},
        {3, L"Iva", L"IDIva", L"Codice, Descrizione", {L"'IV1', ''", L"'IV2', 'Aliquota 22'", L"'IV3', 'X'"},
         {"IV1", "[IV2] Aliquota 22"}},
        {4, L"Dipendenti", L"IDDipendente", L"Codice, Cognome, Nome", {L"'D1', 'ROSSI', 'LUCA'", L"'D2', 'BRUNI', 'ADA'", L"'D3', 'A', 'B'"},
         {"[D2] BRUNI ADA", "[D1] ROSSI LUCA"}},
        {5, L"Automezzi", L"IDAutomezzo", L"Codice, Targa, Nome", {L"'A1', 'AB123CD', 'FURGONE'", L"'A2', 'EF456GH', 'AUTO'", L"'A3', 'X', 'Y'"},
         {"[A2] AUTO (EF456GH)", "[A1] FURGONE (AB123CD)"}},
        {6, L"Cantieri", L"IDCantiere", L"Codice, Descrizione", {L"'K1', 'SCUOLA'", L"'K2', 'OSPEDALE'", L"'K3', 'PONTE'"},
         {"[K2] OSPEDALE", "[K1] SCUOLA"}},
    };
    CContiView& view = Open();
    view.SelectItem(view.FindItem(conto));
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.associa);
        // The first record is free, the second linked here, the third linked elsewhere.
        std::vector<long> ids;
        const long links[] = {0, conto, other};
        for (std::size_t i = 0; i < kind.rows.size(); ++i)
            ids.push_back(Insert(kind.table, kind.key, L"IDDitta, IDConto, " + std::wstring(kind.columns),
                                 L"1, " + std::to_wstring(links[i]) + L", " + kind.rows[i]));
        Insert(kind.table, kind.key, L"IDDitta, IDConto, " + std::wstring(kind.columns), L"2, 0, " + kind.rows[0]);
        Exec(L"UPDATE Conti SET Tipo = " + std::to_wstring(PackContoTipo(kind.associa, 1)) + L" WHERE IDConto = " +
             std::to_wstring(conto));
        view.SetItemType(view.FindItem(conto), PackContoTipo(kind.associa, 1));
        const auto linkOf = [&](long id) {
            return Count(L"SELECT COALESCE(IDConto, -1) FROM " + std::wstring(kind.table) + L" WHERE " + kind.key + L" = " +
                         std::to_wstring(id));
        };

        // Shown: free and linked here, checked when linked; "Annulla" writes nothing.
        for (int button : {wxID_CANCEL, wxID_OK}) {
            testenv::DriveNextModal<CAssContiDlg>(m_hook, [&](CAssContiDlg& d) {
                std::vector<std::string> texts;
                for (unsigned i = 0; i < d.m_lbAnagrafiche->GetCount(); ++i) {
                    texts.push_back(d.m_lbAnagrafiche->GetString(i).ToStdString());
                    EXPECT_EQ(d.m_lbAnagrafiche->IsChecked(i), d.GetRecordIds()[i] == ids[1]) << texts.back();
                }
                EXPECT_EQ(texts, std::vector<std::string>(kind.texts.begin(), kind.texts.end()));
                if (kind.associa == 5 && button == wxID_OK)
                    Picture(d, "conti-associazioni");
                // The free one checked, the linked one unchecked.
                for (unsigned i = 0; i < d.m_lbAnagrafiche->GetCount(); ++i)
                    d.m_lbAnagrafiche->Check(i, !d.m_lbAnagrafiche->IsChecked(i));
                EXPECT_TRUE(testenv::ClickButton(&d, button));
            });
            view.OnAssociazioni();
            const bool written = button == wxID_OK;
            EXPECT_EQ(linkOf(ids[0]), written ? conto : 0);
            EXPECT_EQ(linkOf(ids[1]), written ? 0 : conto);
            EXPECT_EQ(linkOf(ids[2]), other);
            if (written)
                break;
        }
        Exec(L"DELETE FROM " + std::wstring(kind.table));
    }
    EXPECT_FALSE(m_session.IsTransactionActive());

    // Nothing to show: the message, no dialog.
    m_hook.onDialog = [](wxDialog*) -> int {
        ADD_FAILURE() << "a dialog was shown";
        return wxID_CANCEL;
    };
    view.OnAssociazioni();
    EXPECT_EQ(m_hook.last(), "Nessuna associazione da visualizzare!");
    // An account without association: no dialog, no message.
    const std::size_t messages = m_hook.messages().size();
    view.SetItemType(view.FindItem(conto), PackContoTipo(0, 1));
    view.OnAssociazioni();
    EXPECT_EQ(m_hook.messages().size(), messages);
}

// The context menu: where it appears and what it enables.
TEST_P(ContiCommands, TheContextMenuFollowsTheHitRules)
{
    const long a = Conto(L"1000", L"A", 0);
    Conto(L"01", L"B", a);
    CContiView& view = Open();
    const int h = view.GetRowHeight();
    std::vector<std::vector<bool>> menus;
    int chosen = wxID_NONE;
    view.m_trackMenu = [&](wxMenu& menu, const wxPoint&) {
        std::vector<bool> enabled;
        for (int id = CContiView::ID_CONTI_NEWMASTER; id <= CContiView::ID_CONTI_ASSOCIAZIONI; ++id)
            enabled.push_back(menu.IsEnabled(id));
        menus.push_back(enabled);
        EXPECT_EQ(menu.GetMenuItemCount(), 6u);
        return chosen;
    };
    struct Click {
        const char* what;
        wxPoint point;
        bool menu;
        const char* selected; // afterwards
    };
    const int indent = view.GetIndent();
    const Click clicks[] = {
        {"a row's text", {200, h + h / 2}, true, "A"},
        {"the header row", {200, h / 2}, false, "A"},
        {"a top row's icon", {30, h + h / 2}, false, "A"},
        {"a child's glyph", {indent + 20, 2 * h + h / 2}, false, "A"},
        {"a child's text", {indent + 31, 2 * h + h / 2}, true, "B"},
        {"empty space", {200, 10 * h}, true, ""},
        {"empty space near the left edge", {30, 10 * h}, false, ""},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.what);
        menus.clear();
        view.OnNMRclick(click.point);
        ASSERT_EQ(menus.size(), click.menu ? 1u : 0u);
        EXPECT_EQ(view.GetSelected() ? view.GetSelected()->GetText(0) : wxString(), click.selected);
        if (click.menu) {
            EXPECT_EQ(menus[0], *click.selected ? std::vector<bool>(5, true)
                                                : (std::vector<bool>{true, false, false, false, false}));
        }
    }
    // The command chosen reaches the view: here a new top-level account, cancelled.
    chosen = CContiView::ID_CONTI_NEWMASTER;
    bool shown = false;
    testenv::DriveNextModal<CContiDialog>(m_hook, [&](CContiDialog&) { shown = true; });
    view.OnNMRclick({200, 10 * h});
    EXPECT_TRUE(shown);
}

// The items of the cost-centre tree with their shares of chart accounts (the card here plays
// the user: it names the item and hands back the shares).
TEST_P(ContiCommands, CostCentreItemsWriteTheirSharesAllOrNothing)
{
    const long vendite = Conto(L"01", L"VENDITE", 0), acquisti = Conto(L"02", L"ACQUISTI", 0);
    const long entry = Entry();
    Line(entry, vendite, L"200", 1);
    Line(entry, acquisti, L"80", 0);
    const long top = Conto(L"1", L"PRODUZIONE", 0, 1);
    CContiView& view = Open(2);
    bool save = true;
    int cards = 0;
    std::vector<long> conti{vendite, acquisti};
    std::vector<double> valori{0.3333333333, 0.25};
    view.m_centroCard = [&](CContiView&, CContiView::CentroCard& card) {
        ++cards;
        if (card.nuovo) {
            wcscpy(card.record->m_Nome, L"REPARTO");
            card.record->m_NomeStatus = DBSTATUS_S_OK;
            wcscpy(card.record->m_Codice, L"05");
            card.record->m_CodiceStatus = DBSTATUS_S_OK;
            card.record->m_DescrizioneStatus = DBSTATUS_S_ISNULL;
        }
        card.conti = conti;
        card.valori = valori;
        return save;
    };
    const auto shares = [this](long centre) {
        return Count(L"SELECT COUNT(*) FROM Associazioni WHERE IDCentro = " + std::to_wstring(centre));
    };

    // New under a parent by message: the shares are written as numbers (as precise as the
    // column's single-precision real keeps them), and the totals come from the shares handed
    // back (200 × 0.3333333333, 80 × 0.25).
    m_frame->ClearMessages();
    const LRESULT reparto = SendValue(WM_RECORDNEW, top);
    ASSERT_GT(reparto, 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE IDConto = " + std::to_wstring(reparto) + L" AND Type = 1 AND Tipo = 0 AND "
                    L"IDMastro = " + std::to_wstring(top) + L" AND IDDitta = 1"),
              1);
    EXPECT_EQ(shares(reparto), 2);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Associazioni WHERE IDCentro = " + std::to_wstring(reparto) + L" AND IDConto = " +
                    std::to_wstring(vendite) + L" AND ABS(Valore - 0.3333333333) < 0.0000001"),
              1);
    EXPECT_EQ(Stored(reparto), (std::vector<long long>{666667, 200000, 466667}));
    Item* item = view.FindItem(static_cast<long>(reparto));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetText(1), "1.05");
    EXPECT_EQ(item->GetText(3), "66,67");
    EXPECT_TRUE(view.FindItem(top)->IsExpanded());
    EXPECT_EQ(FrameMessages(), (std::vector<std::pair<UINT, LPARAM>>{{WM_UPDATENUMBER, 0}}));

    // Open rewrites the shares; cancel writes nothing.
    view.SelectItem(item);
    conti = {acquisti};
    valori = {1};
    save = false;
    view.OnOpen();
    EXPECT_EQ(shares(reparto), 2);
    save = true;
    EXPECT_EQ(SendValue(WM_RECORDOPEN, reparto), reparto);
    EXPECT_EQ(shares(reparto), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());

    // Inside a transaction of the host: a cancelled card and a failed share leave nothing of
    // the command, and the host's own transaction goes on.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    const long rows = Count(L"SELECT COUNT(*) FROM Conti");
    save = false;
    EXPECT_EQ(SendValue(WM_RECORDNEW, top), 0);
    save = true;
    conti = {acquisti, vendite};
    valori = {0.5, 0.5};
    Exec(L"CREATE TABLE Bloccato (x INTEGER)"); // keeps the host's transaction visibly alive
    RefuseShares();
    EXPECT_EQ(SendValue(WM_RECORDNEW, top), 0);
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti"), rows);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Bloccato"), 0);
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(cards, 5);
}

// Without a stand-in, the items of the cost-centre tree open in the cost-centre card.
TEST_P(ContiCommands, CostCentreItemsOpenInTheCostCentreCard)
{
    const long top = Conto(L"7", L"PRODUZIONE", 0, 1);
    CContiView& view = Open(2);
    testenv::DriveNextModal<CCentriDlg>(m_hook, [](CCentriDlg& d) {
        EXPECT_EQ(static_cast<wxTextCtrl*>(d.FindWindow(CCentriDlg::IDC_EDIT_CODICECOMPLETO))->GetValue(), "7.");
        static_cast<wxTextCtrl*>(d.FindWindow(CCentriDlg::IDC_EDIT_NOME))->ChangeValue("REPARTO");
        static_cast<wxTextCtrl*>(d.FindWindow(CCentriDlg::IDC_EDIT_CODICE))->ChangeValue("01");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    const LRESULT id = SendValue(WM_RECORDNEW, top);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE Nome = 'REPARTO' AND Type = 1 AND IDMastro = " + std::to_wstring(top)), 1);
    EXPECT_EQ(view.FindItem(static_cast<long>(id))->GetText(1), "7.01");
    testenv::DriveNextModal<CCentriDlg>(m_hook, [](CCentriDlg& d) { EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL)); });
    EXPECT_EQ(SendValue(WM_RECORDOPEN, id), 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// The cost-centre card holds nothing while it is open: another workstation saves meanwhile. At OK
// the item is stored in one short transaction; a store that waited too long for another
// workstation's lock offers Riprova with the card still up, and Riprova stores what was typed.
TEST_P(ContiCommands, CostCentreCardHoldsNothingWhileOpenAndRiprovaStoresIt)
{
    const long top = Conto(L"1", L"PRODUZIONE", 0, 1);
    Open(2);
    testenv::LockWaitForTest wait(300);
    if (GetParam() == db::Engine::PostgreSQL)
        Exec(L"SET lock_timeout = 300");
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    int busy = 0;
    m_hook.onMessage = [&](const wxString& message) {
        if (message != saveretry::BusyMessage())
            return;
        ++busy;
        EXPECT_EQ(other.Abort(), S_OK);
    };
    m_hook.Answer(wxID_OK); // Riprova
    bool stillUp = true;
    testenv::DriveNextModal<CCentriDlg>(m_hook, [&](CCentriDlg& d) {
        ASSERT_EQ(other.StartTransaction(), S_OK);
        EXPECT_EQ(other.Execute((L"UPDATE Conti SET Descrizione = 'Scritto altrove' WHERE IDConto = " +
                                 std::to_wstring(top))
                                    .c_str()),
                  S_OK);
        EXPECT_EQ(other.Commit(), S_OK);
        static_cast<wxTextCtrl*>(d.FindWindow(CCentriDlg::IDC_EDIT_NOME))->ChangeValue(L"REPARTO");
        // Then the other holds what the store needs: on one file the file, on the server the table.
        ASSERT_EQ(other.StartTransaction(), S_OK);
        if (GetParam() == db::Engine::PostgreSQL) {
            ASSERT_EQ(other.Execute(L"LOCK TABLE Conti IN EXCLUSIVE MODE"), S_OK);
        }
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        stillUp = d.IsModal();
    });
    const LRESULT id = SendValue(WM_RECORDNEW, top);
    m_hook.onMessage = nullptr;
    if (other.IsTransactionActive()) {
        EXPECT_EQ(other.Abort(), S_OK);
    }
    EXPECT_EQ(busy, 1);
    EXPECT_FALSE(stillUp);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE Nome = 'REPARTO' AND IDConto = " + std::to_wstring(id)), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE Descrizione = 'Scritto altrove'"), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// The association dialog's OK while another workstation holds a listed record: the write waits
// through the program's bound, says so and offers Riprova; "Annulla" keeps the dialog as checked
// and writes nothing; OK once the other has let go writes the links.
TEST_P(ContiCommands, TheAssociationDialogsOkBehindAnotherWorkstationsRecordOffersRiprova)
{
    const long conto = Conto(L"1000", L"CONTO", 0, 0, 1, PackContoTipo(1, 1));
    const long cliente =
        Insert(L"Clienti", L"IDCliente", L"IDDitta, IDConto, Codice, RagSoc", L"1, 0, 'C1', 'BIANCHI'");
    CContiView& view = Open();
    view.SelectItem(view.FindItem(conto));
    testenv::LockWaitForTest wait(300);
    ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
    const auto linkOf = [&] {
        return Count(L"SELECT COALESCE(IDConto, -1) FROM Clienti WHERE IDCliente = " + std::to_wstring(cliente));
    };
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(), S_OK);
    ASSERT_EQ(other.Execute((L"UPDATE Clienti SET RagSoc = 'BIANCHI' WHERE IDCliente = " + std::to_wstring(cliente))
                                .c_str()),
              S_OK);
    bool stayed = false;
    testenv::DriveNextModal<CAssContiDlg>(m_hook, [&](CAssContiDlg& d) {
        ASSERT_EQ(d.m_lbAnagrafiche->GetCount(), 1u);
        d.m_lbAnagrafiche->Check(0, true);
        m_hook.Answer(wxID_CANCEL); // "Annulla"
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        stayed = d.IsModal() && d.m_lbAnagrafiche->IsChecked(0);
        EXPECT_EQ(m_hook.last(), saveretry::BusyMessage());
        EXPECT_EQ(linkOf(), 0);
        EXPECT_EQ(other.Abort(), S_OK);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    view.OnAssociazioni();
    if (other.IsTransactionActive()) {
        EXPECT_EQ(other.Abort(), S_OK);
    }
    EXPECT_TRUE(stayed);
    EXPECT_EQ(linkOf(), conto);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

SHVW_ENGINES(ContiCommands);

// On a server of the test's own, restarted while an account card is up.
class ContiSaveLoop : public ContiCommands {
protected:
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("conti") : std::wstring();
    }
    void TearDown() override
    {
        ContiCommands::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

// The account card's OK, written once the card has closed: behind another workstation's hold on
// the account it offers Riprova in Italian and stores once; after a restart, with nothing of the
// view's written before, a new account or a change goes in on the connection opened again, once,
// after at most an Italian word of the connection lost.
TEST_P(ContiSaveLoop, TheAccountCardsWriteWaitsWithRiprovaAndCarriesOnAfterARestart)
{
    ASSERT_TRUE(server && server->IsRunning());
    const long top = Conto(L"1000", L"ATTIVO", 0, 0, 1, PackContoTipo(1, 1));
    CContiView& view = Open();
    {
        testenv::LockWaitForTest wait(300);
        ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
        testenv::HeldElsewhere other(m_hook, m_dataSource);
        ASSERT_TRUE(other.Hold(L"UPDATE Conti SET Nome = Nome WHERE IDConto = " + std::to_wstring(top)));
        view.SelectItem(view.FindItem(top));
        testenv::DriveNextModal<CContiDialog>(m_hook, [](CContiDialog& d) {
            Fill(d, {"PATRIMONIO", "1000", ""});
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        view.OnOpen();
        EXPECT_EQ(other.Busy(), 1);
        EXPECT_EQ(m_hook.messages().size(), 1u) << m_hook.last();
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE Nome = 'PATRIMONIO' AND IDConto = " + std::to_wstring(top)), 1);
        ASSERT_EQ(db::SetServerLockWaitMs(m_session, db::LockWaitMs()), S_OK);
    }
    for (const bool isNew : {false, true}) {
        const size_t before = m_hook.messages().size();
        view.SelectItem(view.FindItem(top));
        testenv::DriveNextModal<CContiDialog>(m_hook, [&](CContiDialog& d) {
            ASSERT_TRUE(server->Restart());
            Fill(d, {isNew ? "CASSA" : "ATTIVITA", isNew ? "01" : "1000", ""});
            // The card's check of the code met the connection lost: told in Italian, the card
            // kept with what was typed; OK again stores.
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            if (d.IsModal()) {
                EXPECT_EQ(Edit(d, CContiDialog::IDC_EDIT_NOME)->GetValue(), isNew ? "CASSA" : "ATTIVITA");
                EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            }
        });
        if (isNew)
            view.OnNew();
        else
            view.OnOpen();
        ASSERT_LE(m_hook.messages().size(), before + 1) << isNew;
        for (size_t i = before; i < m_hook.messages().size(); ++i)
            EXPECT_TRUE(m_hook.messages()[i].StartsWith(wxString::FromUTF8("Il server del database non era raggiungibile")))
                << m_hook.messages()[i];
    }
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE Nome = 'ATTIVITA' AND IDConto = " + std::to_wstring(top)), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE Nome = 'CASSA' AND IDMastro = " + std::to_wstring(top)), 1);
    EXPECT_NE(view.FindItem(Find(L"CASSA", top)), nullptr);
}

SHVW_SERVERS(ContiSaveLoop);

} // namespace
