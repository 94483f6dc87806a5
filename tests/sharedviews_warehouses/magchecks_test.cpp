// The checks before a warehouse or a department is deleted, and the deletes that follow them, on
// both engines.
#include "WarehouseFixture.h"

#include "warehouses/MagChecks.h"

#include <functional>

namespace {

using namespace magtest;

// Each test starts from one free warehouse with three departments, one inside the other, so a
// check that stops at the first level misses the lowest. The using declarations make the row
// helpers public, because the case table's lambdas call them from outside the class.
class MagChecksTest : public WarehouseRows<shvwtest::SharedDbTest> {
public:
    void SetUp() override
    {
        WarehouseRows::SetUp();
        mag = Magazzino(L"MAG001", L"Centrale");
        // The second argument is the parent department, 0 at the top level: reparto holds
        // scaffale, which holds ripiano.
        reparto = Reparto(mag, 0, L"Reparto A");
        scaffale = Reparto(mag, reparto, L"Scaffale 1");
        ripiano = Reparto(mag, scaffale, L"Ripiano 1");
    }
    // The name passed here opens the refusals, which is why the expected texts begin with
    // Centrale.
    magazzini::Uso Check(wxString& message)
    {
        return magazzini::VerificaMagazzino(m_session, kDitta, mag, L"Centrale", message);
    }

    using WarehouseRows::Bolla;
    using WarehouseRows::CausaleAuto;
    using WarehouseRows::CausaleFatt;
    using WarehouseRows::CausaleMag;
    using WarehouseRows::Fattura;
    using WarehouseRows::Insert;
    using WarehouseRows::Reparto;

    long mag = 0, reparto = 0, scaffale = 0, ripiano = 0;
};

struct UseCase {
    const char* name;
    // Writes the rows that make up the use, through the fixture of the running test.
    std::function<void(MagChecksTest&)> use;
    const wchar_t* message; // null: free
};

// Each case adds one use to the free warehouse and compares the answer with the refusal due. The
// session that writes the rows also runs the check, so they are seen without a commit.
TEST_P(MagChecksTest, EachUseRefusesWithItsMessage)
{
    const wchar_t* const kRifornimento = L"Centrale utilizzato nel rifornimento automezzi, impossibile continuare!";
    const wchar_t* const kDdt = L"Centrale utilizzato nei d.d.t., impossibile continuare!";
    const wchar_t* const kFatture = L"Centrale utilizzato nelle fatture, impossibile continuare!";
    const wchar_t* const kReparti = L"Centrale ha dei reparti utilizzati, impossibile continuare!";
    // Near misses stand beside the real uses: another company's causal or a fuel flag of 0 must
    // leave the warehouse free. After the causal, Bolla and Fattura take origin warehouse,
    // destination warehouse, origin department and destination department. The C6 cases put 99 in
    // the warehouse column, so that only the department can bring the refusal.
    const UseCase cases[] = {
        {"C1 refuelling causal", [](MagChecksTest& t) { t.CausaleAuto(t.mag, 0, 1); }, kRifornimento},
        {"C1 refuelling causal, yes as -1", [](MagChecksTest& t) { t.CausaleAuto(t.mag, 0, -1); }, kRifornimento},
        {"C1 another company's causal", [](MagChecksTest& t) { t.CausaleAuto(t.mag, 0, 1, 2); }, nullptr},
        {"C1 fuel not from a warehouse", [](MagChecksTest& t) { t.CausaleAuto(t.mag, 0, 0); }, nullptr},
        {"C2 note from it", [](MagChecksTest& t) { t.Bolla(t.CausaleMag(kDaMagazzino, kNessuno), t.mag, 0); }, kDdt},
        {"C3 note to it", [](MagChecksTest& t) { t.Bolla(t.CausaleMag(kNessuno, kVersoMagazzino), 0, t.mag); }, kDdt},
        {"C2 another company's causal",
         [](MagChecksTest& t) { t.Bolla(t.CausaleMag(kDaMagazzino, kNessuno, 2), t.mag, 0); }, nullptr},
        {"C4 invoice from it",
         [](MagChecksTest& t) { t.Fattura(t.CausaleFatt(t.CausaleMag(kDaMagazzino, kNessuno), 1), t.mag, 0); },
         kFatture},
        {"C5 invoice to it, whatever the invoice kind",
         [](MagChecksTest& t) { t.Fattura(t.CausaleFatt(t.CausaleMag(kNessuno, kVersoMagazzino), 2), 0, t.mag); },
         kFatture},
        {"C6 a shelf two levels down named by a note",
         [](MagChecksTest& t) { t.Bolla(t.CausaleMag(kNessuno, kVersoMagazzino), 0, 99, 0, t.ripiano); }, kReparti},
        {"C6 a department a refuelling causal draws from",
         [](MagChecksTest& t) { t.CausaleAuto(99, t.reparto, 1); }, kReparti},
        {"C6 a shelf an invoice takes from",
         [](MagChecksTest& t) {
             // The origin is warehouse 99 with department scaffale, so the refusal must speak of
             // the departments and not of the invoices.
             t.Fattura(t.CausaleFatt(t.CausaleMag(kDaMagazzino, kNessuno), 1), 99, 0, t.scaffale);
         },
         kReparti},
        {"C7 a planning row",
         [](MagChecksTest& t) { t.Insert(L"SottoPiani", L"IDSottoPiano", L"IDCantiere, TipoCant", std::to_wstring(t.mag) + L", 2"); },
         L"Centrale è utilizzato nelle pianificazioni, impossibile continuare!"},
        {"C7 a planning row at a building site of that number",
         [](MagChecksTest& t) { t.Insert(L"SottoPiani", L"IDSottoPiano", L"IDCantiere, TipoCant", std::to_wstring(t.mag) + L", 1"); },
         nullptr},
    };
    for (const UseCase& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        test.use(*this);
        wxString message;
        const magazzini::Uso uso = Check(message);
        if (test.message) {
            EXPECT_EQ(uso, magazzini::Uso::Usato);
            // The answer Usato alone would not show which check refused; the text does.
            EXPECT_EQ(message, test.message);
        } else {
            EXPECT_EQ(uso, magazzini::Uso::Libero) << message;
        }
        // Without the rollback the first causal would stay, and the later cases that expect a free
        // warehouse would be refused.
        m_session.Abort();
    }
}

// A department counts as used when one below it is named. The note names ripiano, and reparto two
// levels up is refused as well, while its sibling altro stays free even though the note's
// warehouse is theirs.
TEST_P(MagChecksTest, DepartmentChecksLookAtTheWholeSubTree)
{
    const long altro = Reparto(mag, 0, L"Reparto B");
    Bolla(CausaleMag(kNessuno, kVersoMagazzino), 0, mag, 0, ripiano);
    EXPECT_FALSE(magazzini::VerifyReparto(m_session, kDitta, reparto));
    EXPECT_FALSE(magazzini::VerifyChildren(m_session, kDitta, reparto));
    EXPECT_FALSE(magazzini::VerifyReparto(m_session, kDitta, ripiano));
    EXPECT_TRUE(magazzini::VerifyReparto(m_session, kDitta, altro));
    // A failed query counts as used.
    ASSERT_EQ(m_session.Execute(L"DROP TABLE CauAuto"), S_OK);
    // altro was free just before the table was dropped, so only the failed query can explain the
    // change.
    EXPECT_FALSE(magazzini::VerifyReparto(m_session, kDitta, altro));
}

// A walk down the parent links that does not remember the rows it has visited would never end on a
// ring.
TEST_P(MagChecksTest, LoopingParentLinksDoNotStopTheChecks)
{
    const long primo = Reparto(mag, 0, L"Anello 1");
    const long secondo = Reparto(mag, primo, L"Anello 2");
    // primo now lies under secondo, which itself lies under primo.
    ASSERT_EQ(m_session.Execute((L"UPDATE Reparti SET IDParent = " + std::to_wstring(secondo) +
                                 L" WHERE IDReparto = " + std::to_wstring(primo)).c_str()),
              S_OK);
    // The chain from SetUp becomes a ring too: reparto, scaffale, ripiano and back to reparto. No
    // department of the warehouse has parent 0 any more, so a search from the top level down would
    // find none of them.
    ASSERT_EQ(m_session.Execute((L"UPDATE Reparti SET IDParent = " + std::to_wstring(ripiano) +
                                 L" WHERE IDReparto = " + std::to_wstring(reparto)).c_str()),
              S_OK);
    // With a warehouse causal present the document queries run; with none they would be skipped
    // and the check would prove less.
    CausaleMag(kNessuno, kVersoMagazzino);
    wxString message;
    EXPECT_EQ(Check(message), magazzini::Uso::Libero);
    EXPECT_TRUE(magazzini::VerifyReparto(m_session, kDitta, primo));
    // Both warehouse columns are 0, so the note reaches the warehouse only through secondo.
    Bolla(CausaleMag(kDaMagazzino, kNessuno), 0, 0, secondo);
    EXPECT_EQ(Check(message), magazzini::Uso::Usato);
    EXPECT_EQ(message, L"Centrale ha dei reparti utilizzati, impossibile continuare!");
    // The delete of a looping sub-tree ends too, with every row of the loop gone.
    EXPECT_EQ(magazzini::DeleteReparto(m_session, primo), S_OK);
    // secondo is the parent of primo and also its child, so deleting primo takes it along.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti WHERE Descrizione LIKE 'Anello%'"), 0);
}

TEST_P(MagChecksTest, NoCausalsNoDocumentQuery)
{
    // Without the company's warehouse and invoicing causals no document table is read.
    CausaleMag(kDaMagazzino, kVersoMagazzino, 2);
    // The only causal so far belongs to company 2. Dropping the tables turns a read of them into a
    // failure, so the answer Libero shows that no such read was made.
    ASSERT_EQ(m_session.Execute(L"DROP TABLE Bolle"), S_OK);
    ASSERT_EQ(m_session.Execute(L"DROP TABLE Fatture"), S_OK);
    wxString message;
    EXPECT_EQ(Check(message), magazzini::Uso::Libero);
    EXPECT_TRUE(magazzini::VerifyReparto(m_session, kDitta, reparto));
    // With a causal, the missing table is a failed query, not a free warehouse.
    CausaleMag(kDaMagazzino, kNessuno);
    // Fallito keeps a failed check apart from a real use. VerifyReparto has only true and false,
    // and gives false for both.
    EXPECT_EQ(Check(message), magazzini::Uso::Fallito);
}

TEST_P(MagChecksTest, FreeWarehouseIsDeletedWithItsDepartments)
{
    // A second warehouse with a department of its own shows that the delete keeps to the key it is
    // given.
    const long altro = Magazzino(L"MAG002", L"Altro");
    const long suo = Reparto(altro, 0, L"Suo reparto");
    wxString message;
    ASSERT_EQ(Check(message), magazzini::Uso::Libero);
    EXPECT_EQ(magazzini::DeleteMagazzino(m_session, mag), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Magazzini"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti"), 1);
    // The three nested departments of mag are gone, and the row left is the other warehouse's.
    EXPECT_EQ(Scalar(L"SELECT IDReparto FROM Reparti"), suo);
}

// A department written without a warehouse has a null IDMagazzino, and is later linked or deleted
// by its own key.
TEST_P(MagChecksTest, PendingDepartmentsAreLinkedOrDeleted)
{
    const LONG a = Reparto(0, 0, L"Nuovo A");
    const LONG b = Reparto(0, a, L"Nuovo B");
    const LONG c = Reparto(0, 0, L"Altrui");
    EXPECT_EQ(magazzini::LinkPending(m_session, mag, {a, b}), S_OK);
    // The five rows are the three from SetUp plus a and b; c was not in the list and stays
    // pending.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino = " + std::to_wstring(mag)).c_str()), 5);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino IS NULL"), 1);
    EXPECT_EQ(magazzini::DeletePending(m_session, {c}), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino IS NULL"), 0);
}

// The number proposed is one more than the count of matching codes, and it goes into the highest
// of them: M matches MAG001 and MAG002, so 3 goes into MAG002 and gives MAG003. MAG009 belongs to
// company 2 and must not count.
TEST_P(MagChecksTest, CodeProposal)
{
    Magazzino(L"MAG002", L"Due");
    Magazzino(L"MAG009", L"Altra ditta", 2);
    // Read as a LIKE pattern, X_ would match this code and bring a proposal where none is due.
    Magazzino(L"X%1", L"Percento");
    struct Case {
        const wchar_t* typed;
        const wchar_t* proposal; // null: none
    } cases[] = {
        {L"M", L"MAG003"},   // MAG001 and MAG002 of the company
        {L"MAG00", L"MAG003"},
        {L"1", nullptr},     // a leading digit from 1 to 9
        {L"", nullptr},
        {L"Z", nullptr},     // no code begins so
        {L"M*2", L"MAG002"}, // the wildcard: one code, the next number is 2
        {L"X%", L"X%2"},     // '%' is a character, not a wildcard
        {L"X_", nullptr},
        {L"'", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(wxString(test.typed).utf8_string());
        wxString proposal;
        const bool proposed = magazzini::ProponiCodice(m_session, kDitta, test.typed, proposal);
        EXPECT_EQ(proposed, test.proposal != nullptr);
        if (test.proposal) {
            EXPECT_EQ(proposal, test.proposal);
        }
    }
}

// The number replaces the first run of digits only, so R1-07 with 2 gives R2-07. MAG009 with 10
// gives up a zero and keeps its length, while MAG099 with 100 grows to MAG0100. A code without
// digits comes back unchanged.
TEST(MagCodice, NextCodeFromTheHighest)
{
    struct Case {
        const wchar_t* highest;
        long n;
        const wchar_t* expected;
    } cases[] = {
        {L"MAG009", 10, L"MAG010"}, {L"MAG002", 3, L"MAG003"}, {L"MAG099", 100, L"MAG0100"},
        {L"M9", 10, L"M10"},        {L"MAG", 4, L"MAG"},       {L"A5B", 6, L"A6B"},
        {L"A0012X", 20, L"A0020X"},  {L"R1-07", 2, L"R2-07"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(magazzini::CodiceSuccessivo(test.highest, test.n), test.expected) << test.highest;
}

// Runs the parameterised tests above; MagCodice is a plain TEST that needs no database.
SHVW_ENGINES(MagChecksTest);

} // namespace
