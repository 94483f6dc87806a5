// Table dialogs opened from an open customer card, on both engines: what a dialog stores is part of
// the card's work (the card's transaction on the server, the card's draft on an SQLite file), so
// that OK of the card stores it with the card, Annulla of the card leaves none of it, and Annulla
// of the dialog leaves what it stored to the card; on one SQLite file, meanwhile, another
// workstation saves without waiting.
#include "TableDialogFixture.h"

#include "Gui.h"
#include "OtherWorkstation.h"
#include "data/ClientiSet.h"
#include "db/DraftTables.h"
#include "db/Utf8.h"
#include "registers/CardDraft.h"
#include "registers/ContactLists.h"
#include "tables/BancheDialog.h"
#include "tables/PagamentiDialog.h"

#include <memory>
#include <string>

namespace {

using tablestest::TableDialogTest;

constexpr long kDitta = 1;

class CardDialogsTest : public TableDialogTest {
protected:
    // Another workstation's statement on a connection of its own, committed at once.
    HRESULT Elsewhere(const std::wstring& sql)
    {
        db::CSession other;
        if (other.Open(m_dataSource) != S_OK)
            return E_FAIL;
        return other.Execute(sql.c_str());
    }
    // A count as another workstation reads it.
    long long CountElsewhere(const std::wstring& sql)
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
    // OK (the draft written back in a short transaction) or Annulla of the card.
    HRESULT EndCard(bool ok)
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
        return FAILED(hr) ? hr : E_FAIL;
    }

    std::unique_ptr<db::CDraftTables> m_card;
    // A lock held by the card or its dialogs fails the other workstation soon rather than after
    // the normal wait.
    testenv::LockWaitForTest wait{1500};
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

SHVW_ENGINES(CardDialogsTest);

} // namespace
