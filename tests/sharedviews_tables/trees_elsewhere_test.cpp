// The categories and variants trees while another workstation works on the same database (a
// process of its own on an SQLite file, a session of its own on a server): a category deleted in
// the dialog and given to an article elsewhere before OK is refused at OK and kept, and a category
// or variant chosen and deleted elsewhere is never handed back.
#include "TreeDialogFixture.h"

#include "Gui.h"
#include "TreeCtrlEx.h"
#include "data/ClientiSet.h"
#include "db/DraftTables.h"
#include "registers/CardDraft.h"
#include "tables/CategorieDlg.h"
#include "tables/VariantiDlg.h"

#include <string>

namespace {

using tablestest::TreeDialogTest;

constexpr long kDitta = 1;

class TreesElsewhereTest : public TreeDialogTest {
protected:
    long Row(const wchar_t* table, const wchar_t* key, const std::wstring& descrizione, long parent = 0)
    {
        return Insert(table, key, L"IDDitta, IDParent, Descrizione",
                      std::to_wstring(kDitta) + L", " + std::to_wstring(parent) + L", '" + descrizione + L"'");
    }
    long long Count(const std::wstring& sql) { return Scalar(sql.c_str()); }

    // A plain OK of a dialog whose chosen row (`id`, shown as `name`) another workstation deleted:
    // refused by name, the row gone from the tree; the next OK hands back no key of it.
    template <class D>
    void ChosenAndDeletedElsewhere(D& dialog, LONG D::*chosen, const wchar_t* table, const wchar_t* key, long id,
                                   const wxString& name)
    {
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        dialog.*chosen = id;
        const int result = Run<D>(dialog, [&](D& d) {
            ASSERT_EQ(SelectedText(d), name);
            ASSERT_TRUE(Elsewhere(std::wstring(L"DELETE FROM ") + table + L" WHERE " + key + L" = " +
                                  std::to_wstring(id)));
            const std::size_t told = hook.messages().size();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            EXPECT_TRUE(d.IsModal());
            ASSERT_EQ(hook.messages().size(), told + 1);
            EXPECT_TRUE(hook.last().Contains(L"«" + name + L"»")) << hook.last();
            EXPECT_TRUE(hook.last().Contains(L"è stato eliminato in un'altra postazione")) << hook.last();
            EXPECT_FALSE(Item(d, name).IsOk());
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_NE(dialog.*chosen, id);
        if (dialog.*chosen > 0) {
            EXPECT_EQ(Count(std::wstring(L"SELECT COUNT(*) FROM ") + table + L" WHERE " + key + L" = " +
                            std::to_wstring(dialog.*chosen)),
                      1);
        }
    }
};

// A deletes a category with its sub-tree, and a free one; before A's OK, B gives an article the
// category, a category below it, or one B adds below it. A's OK refuses the used one by name with
// the message of the click, the dialog stays with the category back in the tree, neither the table
// nor the article changes; the next OK lands the free delete alone.
TEST_P(TreesElsewhereTest, ACategoryGivenToAnArticleElsewhereBeforeOkIsNotDeleted)
{
    enum Given { kItself, kBelow, kAddedBelow };
    for (const Given given : {kItself, kBelow, kAddedBelow}) {
        SCOPED_TRACE(given == kItself ? "the category itself" : given == kBelow ? "one below it" : "one added below it");
        ASSERT_EQ(m_session.Execute(L"DELETE FROM Articoli"), S_OK);
        ASSERT_EQ(m_session.Execute(L"DELETE FROM FamArt"), S_OK);
        const long idraulica = Row(L"FamArt", L"IDFamArt", L"Idraulica");
        const long tubi = Row(L"FamArt", L"IDFamArt", L"Tubi", idraulica);
        const long rame = Row(L"FamArt", L"IDFamArt", L"Rame", tubi);
        const long libera = Row(L"FamArt", L"IDFamArt", L"Libera");
        const long articolo = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, IDFamArt", L"1, 'A1', 0");
        CCategorieDlg dialog;
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        long category = 0; // the one B gives the article
        const int result = Run<CCategorieDlg>(dialog, [&](CCategorieDlg& d) {
            for (const wchar_t* name : {L"Tubi", L"Libera"}) {
                SelectText(d, name);
                hook.Answer(wxID_YES);
                Tool(d, CCategorieDlg::ID_ELIMINA_NODO);
            }
            ASSERT_EQ(TreeText(d), L"Idraulica");
            category = given == kItself ? tubi : rame;
            if (given == kAddedBelow) {
                ASSERT_TRUE(Elsewhere(L"INSERT INTO FamArt (IDDitta, IDParent, Descrizione) VALUES (1, " +
                                      std::to_wstring(tubi) + L", 'Nuova')"));
                category = static_cast<long>(Count(L"SELECT IDFamArt FROM FamArt WHERE Descrizione = 'Nuova'"));
            }
            ASSERT_TRUE(Elsewhere(L"UPDATE Articoli SET IDFamArt = " + std::to_wstring(category) +
                                  L" WHERE IDArticolo = " + std::to_wstring(articolo)));
            const std::size_t told = hook.messages().size();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            ASSERT_TRUE(d.IsModal());
            ASSERT_EQ(hook.messages().size(), told + 1);
            EXPECT_EQ(hook.last(), L"Tubi: Impossibile eliminare la categoria in quanto usata negli articoli!\n\n"
                                   L"Le altre modifiche non sono ancora state salvate: premere OK per salvarle.");
            EXPECT_EQ(TreeText(d), given == kAddedBelow ? L"Idraulica[Tubi[Nuova,Rame]]" : L"Idraulica[Tubi[Rame]]");
            EXPECT_EQ(Count(L"SELECT COUNT(*) FROM FamArt WHERE IDFamArt IN (" + std::to_wstring(tubi) + L", " +
                            std::to_wstring(rame) + L", " + std::to_wstring(libera) + L")"),
                      3);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_EQ(Count(L"SELECT IDFamArt FROM Articoli WHERE IDArticolo = " + std::to_wstring(articolo)), category);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM FamArt WHERE IDFamArt = " + std::to_wstring(category)), 1);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM FamArt WHERE IDFamArt IN (" + std::to_wstring(idraulica) + L", " +
                        std::to_wstring(tubi) + L", " + std::to_wstring(rame) + L")"),
                  3);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM FamArt WHERE IDFamArt = " + std::to_wstring(libera)), 0);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

// A opens the tree on a category or a variant (a principal or a secondary one) and presses OK
// without touching it, after B deleted it: OK says so and the dialog stays.
TEST_P(TreesElsewhereTest, ARowChosenAndDeletedElsewhereIsNotHandedBack)
{
    const long idraulica = Row(L"FamArt", L"IDFamArt", L"Idraulica");
    const long tubi = Row(L"FamArt", L"IDFamArt", L"Tubi", idraulica);
    const long rame = Row(L"FamArt", L"IDFamArt", L"Rame", tubi);
    const long rosso = Row(L"Varianti", L"IDVariante", L"Rosso");
    const long chiaro = Row(L"Varianti", L"IDVariante", L"Chiaro", rosso);
    Row(L"Varianti", L"IDVariante", L"Scuro", rosso);
    const long blu = Row(L"Varianti", L"IDVariante", L"Blu");
    {
        SCOPED_TRACE("a category below another");
        CCategorieDlg dialog;
        ChosenAndDeletedElsewhere(dialog, &CCategorieDlg::m_nIDFamArt, L"FamArt", L"IDFamArt", rame, L"Rame");
    }
    {
        SCOPED_TRACE("a secondary variant");
        CVariantiDlg dialog;
        ChosenAndDeletedElsewhere(dialog, &CVariantiDlg::m_nIDVariante, L"Varianti", L"IDVariante", chiaro, L"Chiaro");
    }
    {
        SCOPED_TRACE("a principal variant");
        CVariantiDlg dialog;
        ChosenAndDeletedElsewhere(dialog, &CVariantiDlg::m_nIDVariante, L"Varianti", L"IDVariante", blu, L"Blu");
    }
}

// Opened from a card that keeps its work in a draft (an SQLite file), the dialog hands its delete
// to the card's draft; B gives an article the category, or one below it, before the card lands:
// the card's landing is refused naming the category, and once the delete is withdrawn the card
// lands with the category and its sub-tree in place.
class TreesInACardTest : public TreesElsewhereTest {};

TEST_P(TreesInACardTest, ACategoryDeletedInACardIsCheckedAgainWhenTheCardLands)
{
    const long customer = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc", L"1, 'C1', 'Cliente'");
    for (const bool below : {false, true}) {
        SCOPED_TRACE(below ? "one below it" : "the category itself");
        ASSERT_EQ(m_session.Execute(L"DELETE FROM Articoli"), S_OK);
        ASSERT_EQ(m_session.Execute(L"DELETE FROM FamArt"), S_OK);
        const long idraulica = Row(L"FamArt", L"IDFamArt", L"Idraulica");
        const long tubi = Row(L"FamArt", L"IDFamArt", L"Tubi", idraulica);
        const long rame = Row(L"FamArt", L"IDFamArt", L"Rame", tubi);
        const long articolo = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, IDFamArt", L"1, 'A1', 0");
        db::CDraftTables card(m_session);
        ASSERT_EQ(card.Open(registers::CardDraftSetup<ANAGRAFICHE::CClientiSet>("Clienti", customer)), S_OK);
        CCategorieDlg dialog;
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        EXPECT_EQ(Run<CCategorieDlg>(dialog,
                                     [&](CCategorieDlg& d) {
                                         SelectText(d, L"Tubi");
                                         hook.Answer(wxID_YES);
                                         Tool(d, CCategorieDlg::ID_ELIMINA_NODO);
                                         EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                     }),
                  wxID_OK)
            << hook.last();
        const long category = below ? rame : tubi;
        ASSERT_TRUE(Elsewhere(L"UPDATE Articoli SET IDFamArt = " + std::to_wstring(category)));
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        db::DraftOutcome outcome;
        EXPECT_EQ(card.WriteBack(outcome), S_FALSE);
        ASSERT_EQ(m_session.Abort(), S_OK);
        EXPECT_EQ(outcome.refusal, "Tubi: Impossibile eliminare la categoria in quanto usata negli articoli!");
        EXPECT_TRUE(outcome.withdrawn);
        ASSERT_EQ(db::CDraftTables::Withdraw(m_session), S_OK);
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        outcome = {};
        EXPECT_EQ(card.WriteBack(outcome), S_OK) << outcome.refusal;
        ASSERT_EQ(m_session.Commit(), S_OK);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM FamArt WHERE IDFamArt IN (" + std::to_wstring(idraulica) + L", " +
                        std::to_wstring(tubi) + L", " + std::to_wstring(rame) + L")"),
                  3);
        EXPECT_EQ(Count(L"SELECT IDFamArt FROM Articoli WHERE IDArticolo = " + std::to_wstring(articolo)), category);
    }
}

INSTANTIATE_TEST_SUITE_P(Draft, TreesInACardTest, ::testing::Values(db::Engine::SQLite), ::shvwtest::EngineName);

INSTANTIATE_TEST_SUITE_P(Engines, TreesElsewhereTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
