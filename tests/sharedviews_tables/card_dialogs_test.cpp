// Table dialogs opened from an open customer card, on both engines: what a dialog stores is part of
// the card's work (the card's transaction on the server, the card's draft on an SQLite file), so
// that OK of the card stores it with the card, Annulla of the card leaves none of it, and Annulla
// of the dialog leaves what it stored to the card; on one SQLite file, meanwhile, another
// workstation saves without waiting.
#include "ElsewhereFixture.h"

#include "Gui.h"
#include "data/ClientiSet.h"
#include "db/DraftTables.h"
#include "registers/CardDraft.h"
#include "registers/ContactLists.h"
#include "tables/BancheDialog.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"
#include "tables/UniMisDialog.h"

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr long kDitta = 1;

class CardDialogsTest : public tablestest::ElsewhereTest {
protected:
    // The card's work begun as a customer card begins it: a draft of the customer and its lists on
    // a file (nothing written, no lock held, until OK), a transaction on the server.
    void BeginCard(long id)
    {
        if (db::CDraftTables::Supported(m_session)) {
            m_card = std::make_unique<db::CDraftTables>(m_session);
            ASSERT_EQ(m_card->Open(registers::CardDraftSetup<ANAGRAFICHE::CClientiSet>("Clienti", id, ANA_CLIENTI)),
                      S_OK);
        } else {
            ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        }
    }
    // OK (the draft written back in a short transaction) or Annulla of the card. A refused
    // landing: S_FALSE, as the card tells it in `refusal`, the card's draft as the user left it
    // less what the refusal withdrew.
    HRESULT EndCard(bool ok, wxString* refusal = nullptr)
    {
        if (!m_card)
            return ok ? m_session.Commit() : m_session.Abort();
        if (!ok)
            return m_card->Discard();
        HRESULT hr = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
        db::DraftOutcome outcome;
        if (hr == S_OK)
            hr = m_card->WriteBack(outcome);
        if (hr == S_OK)
            return m_session.Commit();
        m_session.Abort();
        if (hr == S_FALSE && !outcome.refusal.empty() && refusal) {
            *refusal = LandingRefusal(outcome);
            return db::CDraftTables::Withdraw(m_session) == S_OK ? S_FALSE : E_FAIL;
        }
        return FAILED(hr) ? hr : E_FAIL;
    }

    std::unique_ptr<db::CDraftTables> m_card;
};

// The card opens the payment terms and the banks, adds one in each while another workstation
// saves, and chooses them; then the card's OK or Annulla decides for all of it. A dialog cancelled
// after adding its row leaves the row to the card, as the card's transaction keeps it.
TEST_P(CardDialogsTest, WhatTheCardsDialogsStoreLandsWithTheCardOrGoesWithIt)
{
    const struct {
        const char* what;
        bool dialogOk;
        bool cardOk;
    } cases[] = {
        {"both OK", true, true},
        {"the card cancelled", true, false},
        {"the dialogs cancelled, the card OK", false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring tag = std::to_wstring(++n);
        const long id = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc",
                               std::to_wstring(kDitta) + L", 'C" + tag + L"', 'Cliente " + tag + L"'");
        BeginCard(id);
        const int end = c.dialogOk ? wxID_OK : wxID_CANCEL;

        CPagamentiDialog pagamenti;
        pagamenti.m_session = m_session;
        pagamenti.m_nIDDitta = kDitta;
        EXPECT_EQ(Run<CTableDialog>(pagamenti,
                                    [&](CTableDialog& d) {
                                        SetEdit(d, CPagamentiDialog::IDC_CODICE, L"P" + tag);
                                        SetEdit(d, CPagamentiDialog::IDC_DESCRIZIONE, L"Termine " + tag);
                                        Tool(d, CTableDialog::ID_INSERISCI);
                                        d.FlushRefresh();
                                        EXPECT_EQ(Elsewhere(L"INSERT INTO Fornitori (IDDitta, Codice) VALUES (" +
                                                            std::to_wstring(kDitta) + L", 'FP" + tag + L"')"),
                                                  S_OK);
                                        EXPECT_TRUE(testenv::ClickButton(&d, end));
                                    }),
                  end);
        CBancheDialog banche;
        banche.m_session = m_session;
        EXPECT_EQ(Run<CTableDialog>(banche,
                                    [&](CTableDialog& d) {
                                        SetEdit(d, CBancheDialog::IDC_BANCA, L"Banca " + tag);
                                        Tool(d, CTableDialog::ID_INSERISCI);
                                        d.FlushRefresh();
                                        EXPECT_EQ(Elsewhere(L"INSERT INTO Fornitori (IDDitta, Codice) VALUES (" +
                                                            std::to_wstring(kDitta) + L", 'FB" + tag + L"')"),
                                                  S_OK);
                                        EXPECT_TRUE(testenv::ClickButton(&d, end));
                                    }),
                  end);
        if (c.dialogOk) {
            ASSERT_GT(pagamenti.m_nIDPagamento, 0);
            ASSERT_GT(banche.m_nIDBanca, 0);
            ASSERT_EQ(m_session.Execute((L"UPDATE Clienti SET IDPagamento = " +
                                         std::to_wstring(pagamenti.m_nIDPagamento) + L", IDBanca = " +
                                         std::to_wstring(banche.m_nIDBanca) + L" WHERE IDCliente = " +
                                         std::to_wstring(id))
                                            .c_str()),
                      S_OK);
        }
        // Nothing of the card's work is seen elsewhere before the card's OK.
        EXPECT_EQ(CountElsewhere(L"SELECT COUNT(*) FROM Pagamenti WHERE Codice = 'P" + tag + L"'"), 0);
        EXPECT_EQ(CountElsewhere(L"SELECT COUNT(*) FROM Banche WHERE Banca = 'Banca " + tag + L"'"), 0);

        ASSERT_EQ(EndCard(c.cardOk), S_OK);
        m_card.reset();
        const std::wstring code = L"Codice = 'P" + tag + L"'", bank = L"Banca = 'Banca " + tag + L"'";
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Pagamenti WHERE " + code).c_str()), c.cardOk ? 1 : 0);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Banche WHERE " + bank).c_str()), c.cardOk ? 1 : 0);
        // The card names the stored rows by their stored keys.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Clienti INNER JOIN Pagamenti ON Pagamenti.IDPagamento = "
                          L"Clienti.IDPagamento INNER JOIN Banche ON Banche.IDBanca = Clienti.IDBanca WHERE "
                          L"Clienti.IDCliente = " +
                          std::to_wstring(id) + L" AND Pagamenti." + code + L" AND Banche." + bank)
                             .c_str()),
                  c.dialogOk && c.cardOk ? 1 : 0);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Clienti WHERE IDCliente = " + std::to_wstring(id) +
                          L" AND (IDPagamento IS NOT NULL OR IDBanca IS NOT NULL)")
                             .c_str()),
                  c.dialogOk && c.cardOk ? 1 : 0);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Fornitori"), 2 * n);
    }
}

// A code deleted in a dialog opened from the open card lands only with the card, and another
// workstation may use it until then: the card's landing checks it again. One used meanwhile
// refuses the landing with the dialog's message, nothing of the card written, and its delete is
// withdrawn, so that the next OK stores the rest of the card's work; one nobody used lands.
TEST_P(CardDialogsTest, ACodeDeletedFromTheCardsDialogIsCheckedAgainWhenTheCardLands)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server keeps the deleted row locked until the card's commit";
    const std::wstring ditta = std::to_wstring(kDitta);
    struct DialogCase {
        const char* what;
        std::function<std::unique_ptr<CTableDialog>(db::CSession&)> open;
        const wchar_t* table;
        const wchar_t* key;
        const wchar_t* columns;                                 // a row's columns
        std::function<std::wstring(const std::wstring&)> values; // their values for a name
        int column;             // the list column showing the name
        std::function<std::wstring(long)> use; // the other workstation's save using the key
        const wchar_t* message;
    };
    const DialogCase dialogs[] = {
        {"payment terms",
         [](db::CSession& s) {
             auto d = std::make_unique<CPagamentiDialog>();
             d->m_session = s;
             d->m_nIDDitta = kDitta;
             return d;
         },
         L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione",
         [](const std::wstring& name) { return L"1, '" + name.substr(0, 2) + L"', '" + name + L"'"; }, 1,
         [&](long key) {
             return L"INSERT INTO Clienti (IDDitta, Codice, IDPagamento) VALUES (" + ditta + L", 'ALTRO', " +
                    std::to_wstring(key) + L")";
         },
         L"Usato utilizzato nei clienti, impossibile continuare!"},
        {"banks",
         [](db::CSession& s) {
             auto d = std::make_unique<CBancheDialog>();
             d->m_session = s;
             return d;
         },
         L"Banche", L"IDBanca", L"Banca", [](const std::wstring& name) { return L"'" + name + L"'"; }, 0,
         [&](long key) {
             return L"INSERT INTO Fornitori (IDDitta, Codice, IDBanca) VALUES (" + ditta + L", 'ALTRO', " +
                    std::to_wstring(key) + L")";
         },
         L"Usato utilizzata nei fornitori, impossibile continuare!"},
    };
    int n = 0;
    for (const DialogCase& c : dialogs) {
        for (const bool usedMeanwhile : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (usedMeanwhile ? ", used meanwhile" : ", unused"));
            const std::wstring tag = std::to_wstring(++n);
            const std::wstring table = c.table, key = c.key;
            const auto add = [&](const wchar_t* name) {
                return Insert(c.table, c.key, c.columns, c.values(name));
            };
            const long used = add(L"Usato");
            const long free = add(L"Libero");
            add(L"Resta"); // a row that stays, for the selection OK saves
            const long card = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc",
                                     ditta + L", 'C" + tag + L"', 'Cliente " + tag + L"'");
            BeginCard(card);
            std::unique_ptr<CTableDialog> dialog = c.open(m_session);
            EXPECT_EQ(Run<CTableDialog>(*dialog,
                                        [&](CTableDialog& d) {
                                            d.FlushRefresh();
                                            Delete(d, c.column, L"Usato");
                                            Delete(d, c.column, L"Libero");
                                            Select(d, Row(d, c.column, L"Resta"));
                                            d.FlushRefresh();
                                            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                        }),
                      wxID_OK)
                << hook.last();
            ASSERT_EQ(m_session.Execute((L"UPDATE Clienti SET RagSoc = 'Cambiato " + tag + L"' WHERE IDCliente = " +
                                         std::to_wstring(card))
                                            .c_str()),
                      S_OK);
            const std::wstring count = L"SELECT COUNT(*) FROM " + table + L" WHERE " + key + L" = ";
            const std::wstring renamed = L"SELECT COUNT(*) FROM Clienti WHERE RagSoc = 'Cambiato " + tag + L"'";
            if (usedMeanwhile) {
                // Nothing deleted before the card's OK: the other workstation saves with the code.
                ASSERT_EQ(Elsewhere(c.use(used)), S_OK);
                wxString refusal;
                ASSERT_EQ(EndCard(true, &refusal), S_FALSE);
                EXPECT_EQ(refusal, wxString(c.message) + L"\n\nLe altre modifiche non sono ancora state salvate: "
                                                         L"premere OK per salvarle.");
                EXPECT_EQ(CountElsewhere(renamed), 0);
                EXPECT_EQ(CountElsewhere(count + std::to_wstring(free)), 1);
                // The withdrawn delete is out of the card's work; the other is still in it.
                EXPECT_EQ(Scalar((count + std::to_wstring(used)).c_str()), 1);
                EXPECT_EQ(Scalar((count + std::to_wstring(free)).c_str()), 0);
            }
            ASSERT_EQ(EndCard(true), S_OK);
            m_card.reset();
            EXPECT_EQ(Scalar(renamed.c_str()), 1);
            EXPECT_EQ(Scalar((count + std::to_wstring(free)).c_str()), 0);
            EXPECT_EQ(Scalar((count + std::to_wstring(used)).c_str()), usedMeanwhile ? 1 : 0);
            if (usedMeanwhile) {
                const std::wstring user = table == L"Pagamenti" ? L"Clienti" : L"Fornitori";
                EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM " + user + L" WHERE Codice = 'ALTRO' AND " + key + L" = " +
                                  std::to_wstring(used))
                                     .c_str()),
                          1);
                ASSERT_EQ(Elsewhere(L"DELETE FROM " + user + L" WHERE Codice = 'ALTRO'"), S_OK);
            }
            ASSERT_EQ(Elsewhere(L"DELETE FROM " + table), S_OK);
        }
    }
}

// The other workstation changes a row the user had seen; the user sees it again (chosen anew in
// the list, in the same dialog or in one opened again from the card) with that change, and deletes
// it: nothing is asked, neither at the dialog's OK nor at the card's. Units, banks, payment terms
// and VAT codes.
TEST_P(CardDialogsTest, ADeleteOfARowSeenAgainAfterItsChangeElsewhereAsksNothing)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server's card holds no draft to compare";
    const std::wstring ditta = std::to_wstring(kDitta);
    const struct {
        const wchar_t* table;
        const wchar_t* key;
        const wchar_t* column; // the field's
        int field;
        std::function<std::unique_ptr<CTableDialog>()> make;
        std::function<std::wstring(const std::wstring& name)> values; // a row's columns and values
    } dialogs[] = {
        {L"Banche", L"IDBanca", L"Agenzia", CBancheDialog::IDC_AGENZIA,
         [] { return std::unique_ptr<CTableDialog>(std::make_unique<CBancheDialog>()); },
         [](const std::wstring& name) { return L"(Banca, Agenzia) VALUES ('" + name + L"', 'Prima')"; }},
        {L"UnMis", L"IDUM", L"Descrizione", CUniMisDialog::IDC_DESCRIZIONE,
         [] {
             auto d = std::make_unique<CUniMisDialog>();
             d->m_nIDDitta = kDitta;
             return std::unique_ptr<CTableDialog>(std::move(d));
         },
         [&](const std::wstring& name) {
             return L"(IDDitta, Sigla, Descrizione) VALUES (" + ditta + L", '" + name.substr(0, 3) + L"', 'Prima')";
         }},
        {L"Pagamenti", L"IDPagamento", L"Descrizione", CPagamentiDialog::IDC_DESCRIZIONE,
         [] {
             auto d = std::make_unique<CPagamentiDialog>();
             d->m_nIDDitta = kDitta;
             return std::unique_ptr<CTableDialog>(std::move(d));
         },
         [&](const std::wstring& name) {
             return L"(IDDitta, Codice, Descrizione, Riba) VALUES (" + ditta + L", '" + name + L"', 'Prima', 0)";
         }},
        {L"Iva", L"IDIva", L"Descrizione", CIvaDialog::IDC_DESCRIZIONE,
         [] {
             auto d = std::make_unique<CIvaDialog>();
             d->m_nIDDitta = kDitta;
             return std::unique_ptr<CTableDialog>(std::move(d));
         },
         [&](const std::wstring& name) {
             return L"(IDDitta, Codice, Descrizione, Valore, Ventilazione) VALUES (" + ditta + L", '" + name +
                    L"', 'Prima', 0.22, 0)";
         }},
    };
    int n = 0;
    for (const auto& t : dialogs) {
        for (const bool reopened : {false, true}) {
            for (const bool inCard : {true, false}) {
                SCOPED_TRACE(wxString(t.table).utf8_string() + (reopened ? ", dialog opened again" : ", same dialog") +
                             (inCard ? ", in a card" : ""));
                const std::wstring tag = std::to_wstring(++n);
                const auto add = [&](const std::wstring& name) {
                    EXPECT_EQ(Elsewhere(L"INSERT INTO " + std::wstring(t.table) + L" " + t.values(name)), S_OK);
                    return static_cast<long>(CountElsewhere(L"SELECT MAX(" + std::wstring(t.key) + L") FROM " + t.table));
                };
                const long seen = add(L"V" + tag), other = add(L"W" + tag);
                const long id = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc",
                                       ditta + L", 'V" + tag + L"', 'Cliente'");
                if (inCard)
                    BeginCard(id);
                const std::size_t told = hook.messages().size();
                const auto select = [&](CTableDialog& d, long key) {
                    ASSERT_GE(d.GetDataRow(key), 0);
                    Select(d, d.GetDataRow(key));
                    d.FlushRefresh();
                };
                const auto change = [&] {
                    ASSERT_EQ(Elsewhere(L"UPDATE " + std::wstring(t.table) + L" SET " + t.column + L" = 'Dopo' WHERE " +
                                        t.key + L" = " + std::to_wstring(seen)),
                              S_OK);
                };
                const auto remove = [&](CTableDialog& d) {
                    select(d, seen);
                    EXPECT_EQ(Edit(d, t.field), L"Dopo");
                    hook.Answer(wxID_YES);
                    Tool(d, CTableDialog::ID_ELIMINA);
                    d.FlushRefresh();
                    EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                };
                const std::unique_ptr<CTableDialog> first = t.make();
                first->m_session = m_session;
                EXPECT_EQ(Run<CTableDialog>(*first,
                                            [&](CTableDialog& d) {
                                                select(d, seen);
                                                select(d, other);
                                                change();
                                                if (reopened)
                                                    EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                                else
                                                    remove(d);
                                            }),
                          wxID_OK)
                    << hook.last();
                if (reopened) {
                    const std::unique_ptr<CTableDialog> again = t.make();
                    again->m_session = m_session;
                    EXPECT_EQ(Run<CTableDialog>(*again, [&](CTableDialog& d) { remove(d); }), wxID_OK) << hook.last();
                }
                if (inCard) {
                    EXPECT_EQ(EndCard(true), S_OK);
                    m_card.reset();
                }
                EXPECT_EQ(hook.messages().size(), told + 1) << hook.last(); // the delete's own question
                EXPECT_EQ(CountElsewhere(L"SELECT COUNT(*) FROM " + std::wstring(t.table) + L" WHERE " + t.key + L" = " +
                                         std::to_wstring(seen)),
                          0);
            }
        }
    }
}

SHVW_ENGINES(CardDialogsTest);

} // namespace
