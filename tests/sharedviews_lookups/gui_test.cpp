// What shows a message or fills a window, under Xvfb on both engines: the error report, the
// uniqueness test of a broken query, the fiscal code, and the article combo boxes.
#include "SharedSchema.h"

#include "ComboBoxExExt.h"
#include "Gui.h"
#include "Lookups.h"
#include "MessageBoxHook.h"
#include "db/ErrorInfo.h"

#include <wx/frame.h>

namespace {

using shvwtest::SharedDbTest;

// ---- Error report, uniqueness, fiscal code ------------------------------------------------

class Messages : public SharedDbTest {
protected:
    // gtest builds a new fixture for each test, so the numbers of messages checked below start
    // from zero every time.
    testenv::MessageBoxHook hook;
};

TEST_P(Messages, GetOleErrorShowsTheLastRecordOrTheUnknownText)
{
    GetOleError(S_OK);
    EXPECT_TRUE(hook.messages().empty());

    // Empties the list first, so that the unknown text is not hidden by a record left from earlier
    // work.
    db::ClearLastErrorRecords();
    GetOleError(E_FAIL);
    EXPECT_EQ(hook.last(), L"Errore OleDB sconosciuto!");

    db::SetLastErrorRecords({{"primo", 1, "HY000"}, {"secondo", 2, "HY000"}});
    GetOleError(E_FAIL);
    EXPECT_EQ(hook.last(), L"secondo");
    // A record with an empty text still counts as a record: the box is shown empty rather than
    // with the unknown text.
    db::SetLastErrorRecords({{"", 0, ""}});
    GetOleError(E_FAIL);
    EXPECT_EQ(hook.last(), L"");
    // A transaction the server undid whole, beyond what the program could run again: in Italian.
    db::SetLastErrorRecords({{"the server ended the transaction", 0, "40000"}});
    GetOleError(E_FAIL);
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Il server ha annullato il lavoro non ancora salvato di questa finestra "
                                              "per sbloccare un'altra postazione, e non è stato possibile ripeterlo: "
                                              "annullare e inserire di nuovo i dati."));

    // A failed statement: the engine's own message, as the engine gives it.
    db::CCommand<db::CDynamicAccessor> q;
    const HRESULT hr = q.Open(m_session, L"SELECT * FROM TabellaInesistente");
    ASSERT_NE(hr, S_OK);
    ASSERT_FALSE(db::GetLastErrorRecords().empty());
    // Copied before the report, so the comparison does not depend on what the report does with the
    // records.
    const std::string engine = db::GetLastErrorRecords().back().message;
    GetOleError(hr);
    EXPECT_EQ(hook.last(), wxString::FromUTF8(engine));
    // Compared in lower case because PostgreSQL folds unquoted names to lower case, while SQLite
    // repeats the name as the statement wrote it.
    EXPECT_TRUE(hook.last().Lower().Contains("tabellainesistente")) << hook.last();
    // Four reports of E_FAIL and one of the failed query; the call with S_OK added none.
    EXPECT_EQ(hook.messages().size(), 5u);
}

TEST_P(Messages, IsUniqueOnABrokenQueryAnswersOneAndShowsWhy)
{
    // The misspelt keyword makes the statement fail on any engine. The answer is then the same 1
    // as for a value not yet in use, so only the message tells the two apart.
    EXPECT_EQ(IsUnique(&m_session, L"SELEC IDUM FROM UnMis"), 1);
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_FALSE(hook.last().empty());
    EXPECT_NE(hook.last(), L"Errore OleDB sconosciuto!");

    // No unit has been inserted, so "kg" is free and the answer is 1 again, this time without a
    // message.
    EXPECT_EQ(IsUnique(&m_session, L"SELECT IDUM FROM UnMis WHERE Sigla = ?", {std::wstring(L"kg")}), 1);
    EXPECT_EQ(hook.messages().size(), 1u); // a query that runs shows nothing
}

// The check letter by the published tables, written apart from the library's.
wxChar CheckLetter(const wxString& first15)
{
    // Indexed by a letter's place from A = 0 or by a digit's own value, so '0' and 'A' share the
    // entry 1. The input has to be capital letters and digits, or the index leaves the table.
    static const int kOdd[] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (size_t i = 0; i < first15.size(); ++i) {
        const wxChar c = first15[i];
        const int v = wxIsdigit(c) ? c - '0' : c - 'A';
        sum += i % 2 == 0 ? kOdd[v] : v; // positions 1, 3, 5 ... counted from one are odd
    }
    // For RSSMRA85T10A562 the odd positions add up to 80 and the even ones to 42; 122 % 26 is 18,
    // the letter S.
    return static_cast<wxChar>('A' + sum % 26);
}

TEST_P(Messages, MakeCodFiscFromTheTownsCadastralCode)
{
    const long sanGiuliano = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia, Regione",
                                    L"'San Giuliano Terme', 'A562', '56017', 'PI', 'Toscana'");
    const long roma = Insert(L"Comuni", L"IDComune", L"Comune, CF, Provincia", L"'Roma', 'H501', 'RM'");
    const long senzaCF = Insert(L"Comuni", L"IDComune", L"Comune, Provincia", L"'Frazione', 'PI'");

    // A published example of the code.
    EXPECT_EQ(MakeCodFisc(L"Rossi", L"Mario", sanGiuliano, COleDateTime(1985, 12, 10, 0, 0, 0), &m_session, true),
              L"RSSMRA85T10A562S");
    // The expected code breaks down as BNC from the consonants of Bianchi, LRA from the two
    // consonants of Laura and a vowel, 80 for the year, A for January, 41 for the day and H501 for
    // Roma.
    const wxString laura = MakeCodFisc(L"Bianchi", L"Laura", roma, COleDateTime(1980, 1, 1, 0, 0, 0), &m_session, false);
    // Fatal on a wrong length, since the check letter is read at index 15 below.
    ASSERT_EQ(laura.size(), 16u);
    EXPECT_EQ(laura.Left(15), L"BNCLRA80A41H501"); // a woman's day plus 40
    EXPECT_EQ(laura[15], CheckLetter(laura.Left(15)));
    EXPECT_TRUE(hook.messages().empty());

    // A town without a code and, below, a key with no town behind it both give an empty result and
    // one message each.
    EXPECT_EQ(MakeCodFisc(L"Rossi", L"Mario", senzaCF, COleDateTime(1985, 12, 10, 0, 0, 0), &m_session, true), L"");
    EXPECT_EQ(hook.last(), L"Comune non in archivio per il CF!");
    EXPECT_EQ(MakeCodFisc(L"Rossi", L"Mario", 9999, COleDateTime(1985, 12, 10, 0, 0, 0), &m_session, true), L"");
    EXPECT_EQ(hook.messages().size(), 2u);

    // With the table gone the lookup itself fails, which must be reported as the engine's error
    // and not as a missing town. The database is this test's own, so no other test misses the
    // table.
    ASSERT_EQ(m_session.Execute(L"DROP TABLE Comuni"), S_OK);
    EXPECT_EQ(MakeCodFisc(L"Rossi", L"Mario", roma, COleDateTime(1985, 12, 10, 0, 0, 0), &m_session, true), L"");
    ASSERT_EQ(hook.messages().size(), 3u);
    EXPECT_TRUE(hook.last().Lower().Contains("comuni")) << hook.last(); // the engine's message
}

SHVW_ENGINES(Messages);

// ---- Article combo boxes -----------------------------------------------------------------

class ArticleCombos : public SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // A fatal failure or a skip in the base only ends the base's SetUp. Without this check the
        // inserts below would run on a session that was never opened.
        if (HasFatalFailure() || IsSkipped())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "articoli", wxPoint(200, 200), wxSize(400, 200));
        combo = new CComboBoxExExt(frame, 1001);
        frame->Show();
        anodo = Article(L"Anodo", 2, 10);
        bruciatore = Article(L"Bruciatore", 1, 10);
        caldaia = Article(L"Caldaia", 5, 20); // a kit
        valvola = Article(L"Valvola", -1, -1);
        // An article of company 2: the boxes are filled for company 1, so it appears in none of
        // the expected lists.
        Article(L"Altra ditta", 1, 10, 2);
        Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice", L"1, 'SENZA'"); // no description
        // Nero goes in before Bianco, so the expected order, Bianco first, cannot come from the
        // order of insertion.
        nero = Variant(bruciatore, L"Nero");
        bianco = Variant(bruciatore, L"Bianco");
        grande = Variant(caldaia, L"Grande");
    }
    void TearDown() override
    {
        // Still null when SetUp returned early. Destroy only schedules a frame's deletion, so the
        // events are pumped to carry it out, the combo box with it, before the base closes the
        // database.
        if (frame)
            frame->Destroy();
        testenv::PumpEvents();
        SharedDbTest::TearDown();
    }
    long Article(const wchar_t* name, int tipo, int famiglia, int ditta = 1)
    {
        // A negative kind or family is written as NULL, as for Valvola. The name is pasted between
        // quotes, so it must not contain an apostrophe.
        auto orNull = [](int v) { return v < 0 ? std::wstring(L"NULL") : std::to_wstring(v); };
        return Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, Tipo, IDFamArt",
                      std::to_wstring(ditta) + L", '" + name + L"', " + orNull(tipo) + L", " + orNull(famiglia));
    }
    long Variant(long art, const wchar_t* name)
    {
        return Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione", std::to_wstring(art) + L", '" + name + L"'");
    }
    // Every item as "text|image|indent|article|variant".
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < static_cast<int>(combo->GetCount()); ++i) {
            COMBOBOXEXITEM item;
            item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
            item.iItem = i;
            EXPECT_TRUE(combo->GetItem(item));
            EXPECT_EQ(item.iImage, item.iSelectedImage);
            // Start at -1, so a pair that was not filled in shows in the text; 0 would look like
            // an article without a variant.
            long a = -1, b = -1;
            combo->GetItemDataEx(i, a, b);
            out.push_back(item.pszText.ToStdString() + "|" + std::to_string(item.iImage) + "|" +
                          std::to_string(item.iIndent) + "|" + std::to_string(a) + "|" + std::to_string(b));
        }
        return out;
    }
    // Has to build the same form as Listed, because the tests compare the two as plain strings.
    std::string Item(const char* text, int image, int indent, long art, long var) const
    {
        return std::string(text) + "|" + std::to_string(image) + "|" + std::to_string(indent) + "|" + std::to_string(art) +
               "|" + std::to_string(var);
    }
    std::vector<std::string> All(int indent = 0) const
    {
        // The articles of company 1 by name, each followed by its variants one step further in.
        // Image 2 is an article and 3 its variant, 6 a kit and 7 a kit's variant; Valvola, with no
        // kind, takes 2.
        return {Item("Anodo", 2, indent, anodo, 0),
                Item("Bruciatore", 2, indent, bruciatore, 0),
                Item("Bruciatore --> Bianco", 3, indent + 1, bruciatore, bianco),
                Item("Bruciatore --> Nero", 3, indent + 1, bruciatore, nero),
                Item("Caldaia", 6, indent, caldaia, 0),
                Item("Caldaia --> Grande", 7, indent + 1, caldaia, grande),
                Item("Valvola", 2, indent, valvola, 0)};
    }
    std::string None() const { return Item("<Nessuno>", 4, 0, 0, 0); }

    wxFrame* frame = nullptr;
    CComboBoxExExt* combo = nullptr;
    long anodo = 0, bruciatore = 0, caldaia = 0, valvola = 0, nero = 0, bianco = 0, grande = 0;
};

using Items = std::vector<std::string>;

TEST_P(ArticleCombos, FillAllArtListsArticlesWithTheirVariantsAndSelectsTheOneAsked)
{
    int count = 0;
    // Indent 0, Bruciatore with its variant Nero to be selected, no article left out, and the none
    // entry asked for.
    FillAllArt(combo, &count, 1, &m_session, 0, bruciatore, nero, 0, true);
    Items expected{None()};
    for (const auto& i : All())
        expected.push_back(i);
    EXPECT_EQ(Listed(), expected);
    // The seven items of All and the none entry. Nero is at index 4, after the none entry, Anodo,
    // Bruciatore and Bianco.
    EXPECT_EQ(count, 8);
    EXPECT_EQ(combo->GetSelection(), 4); // Bruciatore --> Nero

    combo->ResetContentEx();
    count = 0;
    // Indent 2 with Bruciatore left out: its variants go with it, so four of the seven items
    // remain, the variant sits at indent 3 and the selected Caldaia is at index 1.
    FillAllArt(combo, &count, 1, &m_session, 2, caldaia, 0, bruciatore, false);
    EXPECT_EQ(Listed(), (Items{Item("Anodo", 2, 2, anodo, 0), Item("Caldaia", 6, 2, caldaia, 0),
                              Item("Caldaia --> Grande", 7, 3, caldaia, grande), Item("Valvola", 2, 2, valvola, 0)}));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(combo->GetSelection(), 1);
}

TEST_P(ArticleCombos, FillComboArtOffersTheKindsAndFamiliesOfTheCausal)
{
    // Causal 5: kinds 1 and 5, family 10. Causal 6: kinds 2 and 5, any family. Causal 7: none.
    for (const wchar_t* row : {L"5, 1", L"5, 5", L"6, 2", L"6, 5"})
        Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", row);
    Insert(L"CatInMov", L"IDCatInMov", L"IDCausale, IDFamArt", L"5, 10");

    // Kind and family must both fit. Caldaia has kind 5 but family 20, Anodo has kind 2, and
    // Valvola has neither, so Bruciatore alone remains with its variants.
    FillComboArt(combo, &m_session, 1, 5, 0, 0, true);
    EXPECT_EQ(Listed(), (Items{None(), Item("Bruciatore", 2, 0, bruciatore, 0),
                              Item("Bruciatore --> Bianco", 3, 1, bruciatore, bianco),
                              Item("Bruciatore --> Nero", 3, 1, bruciatore, nero)}));

    combo->ResetContentEx();
    // Causal 6 has no row in CatInMov, so Caldaia's family 20 is no obstacle. Bruciatore drops out
    // by its kind 1 and Valvola for having none.
    FillComboArt(combo, &m_session, 1, 6, caldaia, grande, false);
    EXPECT_EQ(Listed(), (Items{Item("Anodo", 2, 0, anodo, 0), Item("Caldaia", 6, 0, caldaia, 0),
                              Item("Caldaia --> Grande", 7, 1, caldaia, grande)}));
    EXPECT_EQ(combo->GetSelection(), 2);

    combo->ResetContentEx();
    FillComboArt(combo, &m_session, 1, 7, 0, 0, true); // a causal without kinds offers nothing
    EXPECT_EQ(Listed(), Items{None()});

    // No causal, an empty box and no none entry asked: all articles, and the none entry all the same.
    combo->ResetContentEx();
    FillComboArt(combo, &m_session, 1, 0, 0, 0, false);
    Items expected{None()};
    for (const auto& i : All())
        expected.push_back(i);
    EXPECT_EQ(Listed(), expected);
}

TEST_P(ArticleCombos, NewAndEditedArticlesTakeTheirAlphabeticalPlaceAndEveryItemKeepsItsPair)
{
    int count = 0;
    FillAllArt(combo, &count, 1, &m_session, 0, 0, 0, 0, true);
    const int selected = combo->GetSelection();

    const long bollitore = Article(L"bollitore", 1, 10); // compared without regard to case
    const long inox = Variant(bollitore, L"Inox");
    // Only the keys are passed and the texts are read from the database, so the article and its
    // variant must be stored before the call.
    FillNewArt(combo, &m_session, bollitore, 0);
    Items expected{None(), Item("Anodo", 2, 0, anodo, 0), Item("bollitore", 2, 0, bollitore, 0),
                   Item("bollitore --> Inox", 3, 1, bollitore, inox)};
    const Items all = All();
    // Anodo is already in the list, ahead of bollitore, so the copy starts at the second item of
    // All.
    expected.insert(expected.end(), all.begin() + 1, all.end());
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(combo->GetSelection(), selected); // nothing selected by the insert

    // Bruciatore becomes Termostato: its three items leave the middle, the article comes back
    // before Valvola with its variants.
    ASSERT_EQ(m_session.Execute((L"UPDATE Articoli SET Descrizione = 'Termostato' WHERE IDArticolo = " +
                                 std::to_wstring(bruciatore)).c_str()),
              S_OK);
    // The box still shows the old name, so the items to remove are found by the article's key and
    // not by their text. The keys stay the same under the new name.
    ReplaceArt(combo, &m_session, bruciatore, 0);
    EXPECT_EQ(Listed(), (Items{None(), Item("Anodo", 2, 0, anodo, 0), Item("bollitore", 2, 0, bollitore, 0),
                              Item("bollitore --> Inox", 3, 1, bollitore, inox), Item("Caldaia", 6, 0, caldaia, 0),
                              Item("Caldaia --> Grande", 7, 1, caldaia, grande),
                              Item("Termostato", 2, 0, bruciatore, 0),
                              Item("Termostato --> Bianco", 3, 1, bruciatore, bianco),
                              Item("Termostato --> Nero", 3, 1, bruciatore, nero), Item("Valvola", 2, 0, valvola, 0)}));

    // An article not in the box is simply inserted; one that cannot be read changes nothing.
    const Items before = Listed();
    ReplaceArt(combo, &m_session, 99999, 0);
    FillNewArt(combo, &m_session, 99999, 0);
    EXPECT_EQ(Listed(), before);
}

SHVW_ENGINES(ArticleCombos);

} // namespace
