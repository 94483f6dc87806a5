// The two-workstation cases over the accounts' windows the list of writing windows names, on
// every engine: A works in the account card or the register links while B (a process of its own
// on the SQLite file, a session of its own on a server) changes, deletes or links A's rows. A row
// changed elsewhere is asked about, naming it, before it is written over; a row deleted elsewhere
// is told and never written again; a link to an account deleted meanwhile is refused with the
// window kept; OK with nothing typed writes nothing.
#include "ContiViewFixture.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "StatementElsewhere.h"
#include "ViewProtocol.h"
#include "accounting/AssContiDlg.h"
#include "accounting/ContiDialog.h"
#include "accounting/PNPosting.h"
#include "data/PNSet.h"
#include "win/oledate.h"

#include <wx/checklst.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using std::to_wstring;

const wchar_t* const kDeleted = L"Il dato è stato eliminato in un'altra postazione!";

class AccountsElsewhereTest : public contitest::ContiViewFixture {
protected:
    void SetUp() override
    {
        ContiViewFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Seed();
        mastro = Conto(L"9100", L"CLIENTI ALTRI", 0, 0, 1, PackContoTipo(CONTO_ASSOCIA_CLIENTI, 1));
        conto = Conto(L"01", L"ROSSI", mastro, 0, 1, PackContoTipo(CONTO_ASSOCIA_CLIENTI, 1));
        altro = Conto(L"02", L"VERDI", mastro, 0, 1, PackContoTipo(CONTO_ASSOCIA_CLIENTI, 1));
    }
    // B's statement: a process of its own on the SQLite file, a session of its own on a server.
    void Other(const std::wstring& sql)
    {
        ASSERT_TRUE(testenv::RunElsewhere(GetParam(), SqliteFile(), m_dataSource, sql));
    }
    long long Count(const std::wstring& sql) { return Scalar(sql.c_str()); }
    long Customer(const std::wstring& code, const std::wstring& name, long idConto)
    {
        return Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, PerSoc, Sesso, Nazione, IDConto",
                      L"1, '" + code + L"', '" + name + L"', 0, 0, 'IT', " +
                          (idConto ? to_wstring(idConto) : std::wstring(L"NULL")));
    }

    testenv::MessageBoxHook hook;
    long mastro = 0, conto = 0, altro = 0;
};

// ---- the account card (CContiDialog, written by the view when the card closes) ----

// What A does in the card, what B does while it is up, and what must follow.
struct CardCase {
    const char* name;
    const wchar_t* typed;     // A's name for the account; null: nothing typed
    const wchar_t* otherSql;  // B's statement, the account's key appended
    int answer;               // to the question, when one is expected (0: none expected)
    bool saved;               // the view reports the card saved
    const wchar_t* told;      // the message A is told instead of a question (null: none)
    const wchar_t* stored;    // the account's row afterwards (a WHERE over it; null: gone)
};

TEST_P(AccountsElsewhereTest, TheAccountCardNeverWritesOverAnotherWorkstationInSilence)
{
    const std::vector<CardCase> cases{
        {"changed, No keeps B's and goes back to the card", L"ROSSI MARIO",
         L"UPDATE Conti SET Descrizione = 'di B' WHERE IDConto = ", wxID_NO, false, nullptr,
         L"Nome = 'ROSSI' AND Descrizione = 'di B'"},
        {"changed, Yes writes A's", L"ROSSI MARIO", L"UPDATE Conti SET Descrizione = 'di B' WHERE IDConto = ", wxID_YES,
         true, nullptr, L"Nome = 'ROSSI MARIO'"},
        {"deleted: told, nothing written again", L"ROSSI MARIO", L"DELETE FROM Conti WHERE IDConto = ", 0, false,
         kDeleted, nullptr},
        {"a plain OK asks nothing and writes nothing", nullptr, L"UPDATE Conti SET Descrizione = 'di B' WHERE IDConto = ",
         0, true, nullptr, L"Nome = 'ROSSI' AND Descrizione = 'di B'"},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        Other(L"DELETE FROM Conti WHERE IDConto = " + to_wstring(conto));
        conto = Conto(L"01", L"ROSSI", mastro, 0, 1, PackContoTipo(CONTO_ASSOCIA_CLIENTI, 1));
        CContiView& view = Open();
        int shown = 0;
        testenv::DriveNextModal<CContiDialog>(hook, [&](CContiDialog& d) {
            if (++shown > 1) {
                // Back after No: what A typed is there still.
                EXPECT_EQ(static_cast<wxTextCtrl*>(d.FindWindow(CContiDialog::IDC_EDIT_NOME))->GetValue(), c.typed);
                testenv::ClickButton(&d, wxID_CANCEL);
                return;
            }
            Other(c.otherSql + to_wstring(conto));
            if (c.typed)
                static_cast<wxTextCtrl*>(d.FindWindow(CContiDialog::IDC_EDIT_NOME))->ChangeValue(c.typed);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        if (c.answer)
            hook.Answer(c.answer);
        const std::size_t before = hook.messages().size();
        const LRESULT saved = SendMessage(view.GetWindow(), WM_RECORDOPEN, 0, conto);
        hook.onDialog = nullptr;
        EXPECT_EQ(saved != 0, c.saved);
        if (c.answer) {
            EXPECT_EQ(hook.messages().size(), before + 1) << "written over unasked";
            EXPECT_TRUE(hook.last().Contains(L"«ROSSI»") && hook.last().Contains(L"in un'altra postazione"))
                << hook.last();
            EXPECT_EQ(shown, c.answer == wxID_NO ? 2 : 1);
        } else if (c.told) {
            EXPECT_EQ(hook.messages().size(), before + 1);
            EXPECT_EQ(hook.last(), c.told);
        } else {
            EXPECT_EQ(hook.messages().size(), before) << hook.last();
        }
        if (c.stored)
            EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE IDConto = " + to_wstring(conto) + L" AND " + c.stored), 1);
        else
            EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Conti WHERE IDConto = " + to_wstring(conto)), 0);
    }
}

// ---- the register links (CAssContiDlg) ----

struct LinksCase {
    const char* name;
    bool check;              // A checks the free customer
    std::function<std::wstring(long customer, long spare, long conto, long altro)> other; // B's statement
    int answer;              // to the question (0: none expected)
    const wchar_t* told;     // told instead (null: nothing)
    bool stays;              // the dialog stays open after OK
    // Each customer's account afterwards (0: none).
    std::function<std::pair<long, long>(long conto, long altro)> links;
};

TEST_P(AccountsElsewhereTest, TheRegisterLinksCompareWithTheListAsShown)
{
    const std::vector<LinksCase> cases{
        {"linked elsewhere, No keeps B's link", true,
         [](long customer, long, long, long altro) {
             return L"UPDATE Clienti SET IDConto = " + to_wstring(altro) + L" WHERE IDCliente = " + to_wstring(customer);
         },
         wxID_NO, nullptr, true, [](long, long altro) { return std::make_pair(altro, 0L); }},
        {"linked elsewhere, Yes links it here", true,
         [](long customer, long, long, long altro) {
             return L"UPDATE Clienti SET IDConto = " + to_wstring(altro) + L" WHERE IDCliente = " + to_wstring(customer);
         },
         wxID_YES, nullptr, false, [](long conto, long) { return std::make_pair(conto, 0L); }},
        {"the account deleted: refused, the dialog kept", true,
         [](long, long, long conto, long) { return L"DELETE FROM Conti WHERE IDConto = " + to_wstring(conto); }, 0,
         kDeleted, true, [](long, long) { return std::make_pair(0L, 0L); }},
        {"the customer deleted: told, not linked", true,
         [](long customer, long, long, long) { return L"DELETE FROM Clienti WHERE IDCliente = " + to_wstring(customer); },
         0, kDeleted, true, [](long, long) { return std::make_pair(-1L, 0L); }},
        {"a plain OK keeps a link made elsewhere", false,
         [](long, long spare, long, long altro) {
             return L"UPDATE Clienti SET IDConto = " + to_wstring(altro) + L" WHERE IDCliente = " + to_wstring(spare);
         },
         0, nullptr, false, [](long, long altro) { return std::make_pair(0L, altro); }},
    };
    int round = 0;
    for (const LinksCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring n = to_wstring(++round);
        if (Count(L"SELECT COUNT(*) FROM Conti WHERE IDConto = " + to_wstring(conto)) == 0)
            conto = Conto(L"03", L"ROSSI " + n, mastro, 0, 1, PackContoTipo(CONTO_ASSOCIA_CLIENTI, 1));
        Other(L"UPDATE Clienti SET IDConto = NULL");
        const long customer = Customer(L"A" + n, L"Aldo " + n, 0);
        const long spare = Customer(L"B" + n, L"Bruno " + n, 0);
        Open();
        CAssContiDlg dialog(m_frame);
        dialog.m_session = &m_session;
        dialog.m_lIDDitta = 1;
        dialog.m_lIDConto = conto;
        dialog.m_nAssocia = CONTO_ASSOCIA_CLIENTI;
        bool stays = false;
        std::size_t before = 0;
        testenv::DriveNextModal<CAssContiDlg>(hook, [&](CAssContiDlg& d) {
            const std::vector<long>& ids = d.GetRecordIds();
            const auto entry = std::find(ids.begin(), ids.end(), customer);
            ASSERT_NE(entry, ids.end());
            if (c.check)
                d.m_lbAnagrafiche->Check(static_cast<unsigned>(entry - ids.begin()), true);
            Other(c.other(customer, spare, conto, altro));
            if (c.answer)
                hook.Answer(c.answer);
            before = hook.messages().size();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            stays = d.IsModal();
        });
        dialog.ShowModal();
        hook.onDialog = nullptr;
        EXPECT_EQ(stays, c.stays);
        if (c.answer) {
            EXPECT_EQ(hook.messages().size(), before + 1) << "written over unasked";
            EXPECT_TRUE(hook.last().Contains(L"«[A" + n + L"] Aldo " + n + L"»") &&
                        hook.last().Contains(L"in un'altra postazione"))
                << hook.last();
        } else if (c.told) {
            EXPECT_EQ(hook.messages().size(), before + 1);
            EXPECT_EQ(hook.last(), c.told);
        } else {
            EXPECT_EQ(hook.messages().size(), before) << hook.last();
        }
        const auto [first, second] = c.links(conto, altro);
        const auto linked = [&](long id) {
            const long long found = Count(L"SELECT COALESCE(IDConto, 0) FROM Clienti WHERE IDCliente = " + to_wstring(id));
            return found;
        };
        EXPECT_EQ(linked(customer), first);
        EXPECT_EQ(linked(spare), second);
    }
}

// ---- the first-note entry (CPNDlg, saved by its view through pn::SaveEntry) ----

// A new entry's lines name two accounts; B deletes one of them before A's OK (nothing names it
// yet, so B's delete is allowed): the save is refused, nothing of the entry written. With both
// accounts there, the same save stores the entry.
TEST_P(AccountsElsewhereTest, AnEntryNamingAnAccountDeletedElsewhereIsRefused)
{
    const long ricavi = Conto(L"40", L"RICAVI", 0, 0, 1, 3);
    const auto save = [&](HRESULT expected) {
        auto values = std::make_unique<MOVIMENTI::CPNSet>();
        values->m_IDDitta = 1;
        values->m_Numerazione = 0;
        values->m_Data = COleDateTime(2026, 3, 10, 0, 0, 0).m_dt;
        values->m_IDDittaStatus = values->m_NumerazioneStatus = values->m_DataStatus = DBSTATUS_S_OK;
        values->m_IDPrimaNotaStatus = values->m_DescrizioneStatus = values->m_IDFatturaStatus =
            values->m_IDRegIvaStatus = values->m_NotesStatus = values->m_NumeroStatus = values->m_NumProtStatus =
                DBSTATUS_S_ISNULL;
        pn::EntryToSave entry;
        entry.values = values.get();
        entry.numero = entry.protocol = true;
        std::vector<pn::Line> lines{pn::Line{0, static_cast<LONG>(conto), true, false, 0, COleCurrency(10, 0)},
                                    pn::Line{0, static_cast<LONG>(ricavi), false, false, 0, COleCurrency(10, 0)}};
        entry.totals = pn::LinesTotals(lines);
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        auto stored = std::make_unique<MOVIMENTI::CPNSet>();
        std::vector<int> kinds;
        EXPECT_EQ(pn::SaveEntry(m_session, 1, entry, lines, *stored, kinds), expected);
        stored.reset();
        ASSERT_EQ(expected == S_OK ? m_session.Commit() : m_session.Abort(), S_OK);
    };
    const long long entries = Count(L"SELECT COUNT(*) FROM PrimaNota");
    save(S_OK);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM PrimaNota"), entries + 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDConto = " + to_wstring(ricavi)), 1);
    Other(L"DELETE FROM SottoPrimaNota");
    Other(L"DELETE FROM PrimaNota");
    Other(L"DELETE FROM Conti WHERE IDConto = " + to_wstring(ricavi));
    save(pn::kAccountDeleted);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM PrimaNota"), 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM SottoPrimaNota"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountsElsewhereTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
