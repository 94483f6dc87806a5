// The template file: its exact bytes, what a reader makes of good, old, damaged and foreign
// files, where templates are found, which names may become files, and a save cut short.
#include "export/ExportTemplate.h"
#include "export/RowModel.h"

#include "TestEnv.h"
#include "win/archive.h"
#include "win/folders.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// Low byte first, with bits above the sixteenth masked off: 300 gives 2C 01. The braced list
// builds the string from exactly two chars, so a zero byte is kept instead of ending it.
Bytes Le16(unsigned v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

Bytes Le32(std::uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A string as the archive writes it: the wide tag, the length, UTF-16LE.
Bytes Wide(const std::u16string& s)
{
    // The length counts UTF-16 units, not bytes. It takes one byte up to 254; 255 can't, because
    // FF in that place announces a 16-bit length, so 300 units are written as FF 2C 01.
    Bytes out = "\xFF\xFE\xFF";
    if (s.size() < 0xFF)
        out += static_cast<char>(s.size());
    else
        out += "\xFF" + Le16(static_cast<unsigned>(s.size()));
    for (char16_t c : s)
        out += Le16(c);
    return out;
}

// The older narrow form: the length in bytes, then Windows-1252 bytes.
Bytes Narrow(const Bytes& cp1252)
{
    // The length has a single byte here, so this helper suits short texts only.
    return static_cast<char>(cp1252.size()) + cp1252;
}

// Opens the first object of a class: the FF FF marker, schema 0, the name length 9 and the name
// without a terminator. The damaged-file cases below vary these parts one at a time.
const Bytes kNewClassTag = "\xFF\xFF" + Le16(0) + Le16(9) + "CRowModel";
// Stands before a later row in place of the full tag: 0x8001 low byte first, the high bit marking
// a reference to class number 1 of the archive.
const Bytes kClassRef = "\x01\x80";

// One row in plain values. RowBytes and MakeRow both start from it, so the expected bytes and the
// row being stored can't drift apart.
struct RowText {
    std::int32_t id;
    std::u16string formato, originale, utente, note, tabOriginale, tabUtente;
    std::int32_t allegato;
};

// The order of the terms is the file format: the id, the six strings, then Allegato. A field added
// to CRowModel's storage has to be added here in the same place.
Bytes RowBytes(const RowText& r)
{
    return Le32(static_cast<std::uint32_t>(r.id)) + Wide(r.formato) + Wide(r.originale) + Wide(r.utente) +
        Wide(r.note) + Wide(r.tabOriginale) + Wide(r.tabUtente) + Le32(static_cast<std::uint32_t>(r.allegato));
}

// Turns each UTF-16 unit into one wchar_t, which is right only for characters that need no
// surrogate pair, as in the texts used here.
wxString W(const std::u16string& s)
{
    return wxString(std::wstring(s.begin(), s.end()));
}

std::unique_ptr<CRowModel> MakeRow(const RowText& r)
{
    auto row = std::make_unique<CRowModel>();
    row->IDCampo = r.id;
    row->Formato = W(r.formato);
    row->Originale = W(r.originale);
    row->Utente = W(r.utente);
    row->Note = W(r.note);
    row->TabOriginale = W(r.tabOriginale);
    row->TabUtente = W(r.tabUtente);
    row->Allegato = r.allegato;
    return row;
}

// Serializes into memory, without a file. The archive is closed and destroyed before the vector is
// read, so the result is the complete output.
Bytes Store(const CExportTemplate& tpl)
{
    std::vector<BYTE> out;
    {
        CArchive ar(out, CArchive::store);
        tpl.StoreTo(ar);
        ar.Close();
    }
    return Bytes(out.begin(), out.end());
}

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// The è in Note makes a wrong encoding show up: its unit must be stored as E8 00.
const RowText kRowA{12, u"100", u"CognomeTit", u"Cognome", u"nota è", u"Impianti", u"Proprietario", 1};
// The empty Note must still take four bytes, FF FE FF 00.
const RowText kRowB{1002, u"G - F", u"1002", u"Natura giuridica responsabile", u"", u"Speciale", u"Speciale", 2};

// Writes bytes as a template file and reads it back.
class TemplateFileTest : public testing::Test {
protected:
    // Each call rewrites the same file name, and the damaged-file test relies on that name when it
    // looks for the path in the message.
    bool LoadBytes(const Bytes& bytes, CExportTemplate& tpl, wxString& message)
    {
        const fs::path file = m_dir / "modello.tram";
        testenv::WriteFile(file, bytes);
        return tpl.Load(Wx(file), message);
    }
    testenv::TempDir m_dir{"tram"};
};

TEST_F(TemplateFileTest, EmptyTemplateIsTenBytes)
{
    CExportTemplate tpl;
    // Four bytes of separator, three of wide tag, one of length zero and two of row count make
    // ten. The size is passed explicitly because the literal starts with zero bytes, which would
    // otherwise end it at once.
    EXPECT_EQ(Store(tpl), Bytes("\x00\x00\x00\x00\xFF\xFE\xFF\x00\x00\x00", 10));
}

TEST_F(TemplateFileTest, TwoRowsCarryTheClassTagOnceThenAReference)
{
    CExportTemplate tpl;
    tpl.m_nSeparatore = 7;
    tpl.m_strEmail = "uffici@esempio.it";
    tpl.m_rows.push_back(MakeRow(kRowA));
    tpl.m_rows.push_back(MakeRow(kRowB));
    const Bytes expected =
        Le32(7) + Wide(u"uffici@esempio.it") + Le16(2) + kNewClassTag + RowBytes(kRowA) + kClassRef + RowBytes(kRowB);
    EXPECT_EQ(Store(tpl), expected);
}

TEST_F(TemplateFileTest, LongFormatUsesTheSixteenBitLength)
{
    CExportTemplate tpl;
    RowText r = kRowA;
    r.formato = std::u16string(300, u'9');
    tpl.m_rows.push_back(MakeRow(r));
    const Bytes bytes = Store(tpl);
    const Bytes prefix = Le32(0) + Wide(u"") + Le16(1) + kNewClassTag + Le32(12);
    // Has to be an ASSERT: the substr calls below need that many bytes to compare.
    ASSERT_GT(bytes.size(), prefix.size() + 6);
    EXPECT_EQ(bytes.substr(0, prefix.size()), prefix);
    EXPECT_EQ(bytes.substr(prefix.size(), 6), Bytes("\xFF\xFE\xFF\xFF\x2C\x01"));
    // The prefix already ends with the row's id, so the first four bytes of RowBytes are dropped
    // to avoid counting it twice.
    EXPECT_EQ(bytes, prefix + RowBytes(r).substr(4) + "");
}

TEST_F(TemplateFileTest, SpecialRowHasItsCodeAndTheSpecialCategory)
{
    CRowModel row;
    row.SetSpecial(1001);
    EXPECT_EQ(row.IDCampo, 1001);
    EXPECT_EQ(row.Originale, "1001");
    EXPECT_EQ(row.TabOriginale, "Speciale");
    EXPECT_EQ(row.TabUtente, "Speciale");
    EXPECT_EQ(row.Utente, "Natura giuridica occupante");
    EXPECT_EQ(CRowModel::SpecialColumn(1001), "RagSocOcc");
    // 999 and 1004 lie outside the codes used in these tests, 1001 to 1003, and must give an empty
    // name.
    EXPECT_TRUE(CRowModel::SpecialName(999).empty());
    EXPECT_TRUE(CRowModel::SpecialName(1004).empty());
}

TEST_F(TemplateFileTest, EveryFieldComesBackFromTheFile)
{
    CExportTemplate tpl;
    tpl.m_nSeparatore = 4;
    tpl.m_strEmail = wxString::FromUTF8("perè@esempio.it");
    tpl.m_rows.push_back(MakeRow(kRowA));
    auto special = std::make_unique<CRowModel>();
    special->SetSpecial(1003);
    special->Formato = "G - F";
    // 250 characters, still short enough for the one-byte length.
    special->Note = wxString('n', 250);
    special->Allegato = CRowModel::ALLEGATO_G;
    tpl.m_rows.push_back(std::move(special));
    const wxString file = Wx(m_dir / "pieno.tram");
    wxString message;
    ASSERT_TRUE(tpl.Store(file, message)) << message;

    CExportTemplate back;
    ASSERT_TRUE(back.Load(file, message)) << message;
    EXPECT_EQ(back.m_nSeparatore, 4);
    EXPECT_EQ(back.m_strEmail, tpl.m_strEmail);
    ASSERT_EQ(back.m_rows.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CRowModel& a = *tpl.m_rows[i];
        const CRowModel& b = *back.m_rows[i];
        EXPECT_EQ(b.IDCampo, a.IDCampo);
        EXPECT_EQ(b.Formato, a.Formato);
        EXPECT_EQ(b.Originale, a.Originale);
        EXPECT_EQ(b.Utente, a.Utente);
        EXPECT_EQ(b.Note, a.Note);
        EXPECT_EQ(b.TabOriginale, a.TabOriginale);
        EXPECT_EQ(b.TabUtente, a.TabUtente);
        EXPECT_EQ(b.Allegato, a.Allegato);
    }
    // The loop only proves that both sides agree; these literals also catch a value that was
    // already wrong before saving.
    EXPECT_EQ(back.m_rows[1]->TabUtente, "Speciale");
    EXPECT_EQ(back.m_rows[1]->Originale, "1003");
}

TEST_F(TemplateFileTest, NarrowStringsOfOlderFilesAreRead)
{
    // E0 is à in Windows-1252. A hex escape takes in every hex digit that follows, so it works
    // here because the next character is r or the end of the literal; a letter from a to f would
    // need a split literal.
    const Bytes row = Le32(7) + Narrow("30") + Narrow("ComuneTit") + Narrow("Citt\xE0") + Narrow("") +
        Narrow("Impianti") + Narrow("Propriet\xE0rio") + Le32(0);
    const Bytes file = Le32(2) + Narrow("a@b.it") + Le16(1) + kNewClassTag + row;
    CExportTemplate tpl;
    wxString message;
    ASSERT_TRUE(LoadBytes(file, tpl, message)) << message;
    EXPECT_EQ(tpl.m_nSeparatore, 2);
    EXPECT_EQ(tpl.m_strEmail, "a@b.it");
    ASSERT_EQ(tpl.m_rows.size(), 1u);
    EXPECT_EQ(tpl.m_rows[0]->IDCampo, 7);
    EXPECT_EQ(tpl.m_rows[0]->Formato, "30");
    EXPECT_EQ(tpl.m_rows[0]->Utente, wxString::FromUTF8("Città"));
    EXPECT_EQ(tpl.m_rows[0]->TabUtente, wxString::FromUTF8("Proprietàrio"));
}

TEST_F(TemplateFileTest, SeparatorOutsideTheListReadsAsSemicolon)
{
    // 8 is the first index past the list, whose last entry, 7, is the bar checked below;
    // 0xFFFFFFFF is -1 when read as signed. The load must succeed all the same, with the index
    // reset to 0.
    for (std::uint32_t index : {8u, 0xFFFFFFFFu, 1000u}) {
        CExportTemplate tpl;
        wxString message;
        ASSERT_TRUE(LoadBytes(Le32(index) + Wide(u"") + Le16(0), tpl, message)) << message;
        EXPECT_EQ(tpl.m_nSeparatore, 0) << index;
    }
    EXPECT_EQ(CExportTemplate::SeparatorChar(7), wxUniChar('|'));
    EXPECT_EQ(CExportTemplate::SeparatorChar(9), wxUniChar(';'));
}

// Every cut of a good file, and files that are something else: a message naming the file and
// nothing of the content.
TEST_F(TemplateFileTest, DamagedOrForeignFilesGiveAMessageAndNothingElse)
{
    const Bytes good = Le32(3) + Wide(u"x@y.it") + Le16(2) + kNewClassTag + RowBytes(kRowA) + kClassRef +
        RowBytes(kRowB);
    std::vector<std::pair<std::string, Bytes>> cases;
    // Runs from the empty file to one byte short of the whole. The cut at 161 falls right after
    // the first complete row (4 + 16 + 2 + 15 + 124), and even then no row may be handed back.
    for (std::size_t n = 0; n < good.size(); ++n)
        cases.emplace_back("cut at " + std::to_string(n), good.substr(0, n));
    const Bytes head = Le32(0) + Wide(u"") + Le16(1);
    cases.emplace_back("another class", head + "\xFF\xFF" + Le16(0) + Le16(12) + "CStringArray" + Le16(0));
    cases.emplace_back("an unknown class", head + "\xFF\xFF" + Le16(0) + Le16(9) + "CRowModeX" + RowBytes(kRowA));
    cases.emplace_back("another schema", head + "\xFF\xFF" + Le16(1) + Le16(9) + "CRowModel" + RowBytes(kRowA));
    // The reference points to class 1 before any class has been introduced.
    cases.emplace_back("a reference first", head + kClassRef + RowBytes(kRowA));
    // A zero tag is a null object, although the count promised one row.
    cases.emplace_back("a null row", head + Le16(0));
    // Read as a template, "Nome" is the separator and the semicolon, 0x3B, a narrow length of 59,
    // with only 22 bytes left.
    cases.emplace_back("a text file", "Nome;Cognome\r\nRossi;Mario\r\n");

    for (const auto& [what, bytes] : cases) {
        // A fresh template for each case, so that the emptiness checks can't be affected by an
        // earlier one.
        CExportTemplate tpl;
        wxString message;
        EXPECT_FALSE(LoadBytes(bytes, tpl, message)) << what;
        EXPECT_TRUE(message.Contains(Wx(m_dir / "modello.tram"))) << what << ": " << message;
        EXPECT_TRUE(tpl.m_rows.empty()) << what;
        EXPECT_TRUE(tpl.m_strEmail.empty()) << what;
        EXPECT_EQ(tpl.m_nSeparatore, 0) << what;
    }
}

// ---- where templates are --------------------------------------------------------------------

class TemplateLookupTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a new profile pointing at its own program folder; a test that changes the
        // setting doesn't affect the next.
        SetAppProfile(std::make_unique<CProfile>());
        GetAppProfile().WriteProfileString("Settings", "Directory", Wx(m_program.path()) + "/");
        fs::create_directories(m_program.path() / "Modelli");
        fs::create_directories(UserFolder());
    }
    static fs::path UserFolder() { return fs::path(CExportTemplate::UserFolder().utf8_string()); }
    // The separator serves as a mark to tell one stored template from another. A failed ASSERT
    // here leaves only Put, not the calling test.
    void Put(const fs::path& folder, const std::string& name, int separator)
    {
        CExportTemplate tpl;
        tpl.m_nSeparatore = separator;
        wxString message;
        ASSERT_TRUE(tpl.Store(Wx(folder / (name + ".tram")), message)) << message;
    }
    testenv::TempDir m_program{"program"};
};

TEST_F(TemplateLookupTest, UserTemplateHidesTheShippedOneOfTheSameName)
{
    EXPECT_EQ(UserFolder(), fs::path(GetUserDataFolder("Velmora", "Brivolta").utf8_string()) / "Modelli");
    Put(m_program.path() / "Modelli", "Regione", 1);
    Put(UserFolder(), "Regione", 2);
    Put(m_program.path() / "Modelli", "Solo programma", 3);

    EXPECT_EQ(CExportTemplate::Locate("Regione"), Wx(UserFolder() / "Regione.tram"));
    EXPECT_EQ(CExportTemplate::Locate("Solo programma"), Wx(m_program.path() / "Modelli" / "Solo programma.tram"));
    EXPECT_TRUE(CExportTemplate::Locate("Mancante").empty());
    // Case matters on this system.
    EXPECT_TRUE(CExportTemplate::Locate("regione").empty());
}

TEST_F(TemplateLookupTest, WithoutAProgramFolderOnlyUserTemplatesAreFound)
{
    GetAppProfile().WriteProfileString("Settings", "Directory", wxString());
    Put(UserFolder(), "Mio", 0);
    EXPECT_FALSE(CExportTemplate::Locate("Mio").empty());
    // The file does exist on disk, so the empty answer below comes from the missing setting and
    // not from a missing file.
    Put(m_program.path() / "Modelli", "Spedito", 0);
    EXPECT_TRUE(CExportTemplate::Locate("Spedito").empty());
}

TEST_F(TemplateLookupTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // A single dot inside a name is fine, while a leading dot, two dots in a row, either slash and
    // control characters are refused.
    const Case cases[] = {
        {"Regione Lombardia", true}, {"Modello (2)", true}, {"Città", true}, {"a.b", true},
        {"", false}, {"../fuori", false}, {"a/b", false}, {"a\\b", false}, {"..", false},
        {".nascosto", false}, {"a..b", false}, {"tab\there", false}, {"riga\nnuova", false},
    };
    for (const Case& c : cases) {
        const wxString name = wxString::FromUTF8(c.name);
        EXPECT_EQ(CExportTemplate::IsValidName(name), c.valid) << c.name;
        const wxString path = CExportTemplate::UserPath(name);
        EXPECT_EQ(!path.empty(), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(path, Wx(UserFolder() / (std::string(c.name) + ".tram")));
        }
        // Binds only the refused names, for which Locate must find nothing; a valid name passes
        // whether or not a file exists.
        EXPECT_TRUE(CExportTemplate::Locate(name).empty() || c.valid) << c.name;
    }
    // A file outside the folder is never reached through a name.
    Put(UserFolder().parent_path(), "fuori", 0);
    EXPECT_TRUE(CExportTemplate::Locate("../fuori").empty());
}

// A save killed after the new content reached the temporary file leaves the old template.
TEST_F(TemplateLookupTest, InterruptedSaveLeavesThePreviousTemplate)
{
    Put(UserFolder(), "Regione", 5);
    const fs::path target = UserFolder() / "Regione.tram";
    const std::string before = testenv::ReadFile(target);

    CExportTemplate next;
    next.m_nSeparatore = 6;
    next.m_strEmail = "nuovo@esempio.it";
    next.m_rows.push_back(MakeRow(kRowA));
    // Taken before the fork, so the parent knows what the child should have written.
    const Bytes nextBytes = Store(next);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The same write as CExportTemplate::Store, cut off once the bytes are on disk.
        ArchiveStoreFile(Wx(target), [&](CArchive& ar) {
            next.StoreTo(ar);
            // Pushes the buffered bytes out first; SIGKILL can't be caught, so no destructor or
            // cleanup runs after it.
            ar.Flush();
            std::raise(SIGKILL);
        });
        // Reached only if the callback didn't kill the process. It skips the exit handlers
        // inherited from the test runner, and the parent then sees a normal exit and fails.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    EXPECT_EQ(testenv::ReadFile(target), before);
    bool sawTemporary = false;
    // Looks for the temporary file by content, so the test doesn't depend on how it is named.
    for (const auto& entry : fs::directory_iterator(UserFolder()))
        if (entry.path() != target && testenv::ReadFile(entry.path()) == nextBytes)
            sawTemporary = true;
    EXPECT_TRUE(sawTemporary) << "the new content never reached the disk: the case proves nothing";
    CExportTemplate back;
    wxString message;
    ASSERT_TRUE(back.Load(Wx(target), message)) << message;
    EXPECT_EQ(back.m_nSeparatore, 5);
}

} // namespace
