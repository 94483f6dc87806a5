// The record exchanges on a real page under Xvfb, in both directions.
#include "DdxTestPage.h"

#include "AvvisoDlg.h"
#include "ComboBoxExExt.h"
#include "DdxRecord.h"
#include "FotoWnd.h"
#include "Gui.h"
#include "HyperEdit.h"
#include "MessageBoxHook.h"
#include "utl/FiscalCode.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A text column as the exchanges bind it: buffer, length and status side by side. N counts the
// terminator, so TextCol<3> holds two characters. A new one is null and empty.
template <std::size_t N>
struct TextCol {
    wchar_t value[N]{};
    DBLENGTH length = 0;
    DBSTATUS status = DBSTATUS_S_ISNULL;

    void Set(const wchar_t* text)
    {
        // Copies at most N - 1 characters, so a longer text is cut and the last element stays free
        // for the terminator. wcsncpy fills the rest of that range with zeros, so nothing of a
        // longer earlier text remains behind a shorter one.
        std::wcsncpy(value, text, N - 1);
        // The length is in bytes at two per character, whatever the size of wchar_t here: "No"
        // gives 4. Multiplying by sizeof(wchar_t) would give 8 on Linux.
        length = std::wcslen(value) * 2;
        status = DBSTATUS_S_OK;
    }
    std::wstring Text() const { return value; }
};

// Each test gets a new profile object and a newly shown page. Load and Save differ only in the
// direction flag: false moves the column to the control, true the control to the column. Both
// return whether the exchange went through, and the hook keeps the messages shown on the way.
class Ddx : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppProfile(std::make_unique<CProfile>());
        page = new CDdxTestPage;
        page->Show();
        // Lets the pending show and layout events run, so the tests work on a page that is already
        // up.
        testenv::PumpEvents();
    }
    void TearDown() override
    {
        // Destroying a frame only queues it for deletion, so events are pumped afterwards to let
        // it go before the profile is replaced by null.
        page->Destroy();
        testenv::PumpEvents();
        SetAppProfile(nullptr);
    }
    bool Load(const std::function<void(CDataExchange*)>& f) { return RunDataExchange(page, false, f); }
    bool Save(const std::function<void(CDataExchange*)>& f) { return RunDataExchange(page, true, f); }

    testenv::MessageBoxHook hook;
    CDdxTestPage* page = nullptr;
};

// ---- Photo --------------------------------------------------------------------------------

std::vector<std::uint8_t> SomeJpeg()
{
    // A gradient rather than one flat colour. The largest values are 63 * 4 = 252 and 47 * 5 =
    // 235, so neither cast wraps.
    wxImage image(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 5), 90);
    return EncodeFotoJpeg(image);
}

TEST_F(Ddx, FotoRoundTripsByteForByteAndNullEmptiesTheBox)
{
    const std::vector<std::uint8_t> jpeg = SomeJpeg();
    ASSERT_FALSE(jpeg.empty());
    // Separate input and output buffers: the comparison with the JPEG bytes below then can't pass
    // on what was merely loaded.
    struct {
        BYTE value[150001]{};
        DBLENGTH length = 0;
        DBSTATUS status = DBSTATUS_S_OK;
    } in, out;
    std::memcpy(in.value, jpeg.data(), jpeg.size());
    in.length = jpeg.size();

    ASSERT_TRUE(Load([&](CDataExchange* pDX) { DDX_OleDBFoto(pDX, CDdxTestPage::IDC_FOTO, in.value, in.length, in.status); }));
    EXPECT_TRUE(page->foto->HasPhoto());
    // Starts as null so that the OK status expected below must have been written by the save.
    out.status = DBSTATUS_S_ISNULL;
    ASSERT_TRUE(Save([&](CDataExchange* pDX) { DDX_OleDBFoto(pDX, CDdxTestPage::IDC_FOTO, out.value, out.length, out.status); }));
    EXPECT_EQ(out.status, DBSTATUS_S_OK);
    ASSERT_EQ(out.length, jpeg.size());
    EXPECT_EQ(std::memcmp(out.value, jpeg.data(), jpeg.size()), 0);

    // A second store of the same photo keeps it (never null unless the user deleted it).
    ASSERT_TRUE(Save([&](CDataExchange* pDX) { DDX_OleDBFoto(pDX, CDdxTestPage::IDC_FOTO, out.value, out.length, out.status); }));
    EXPECT_EQ(out.status, DBSTATUS_S_OK);
    EXPECT_EQ(out.length, jpeg.size());

    // Null (and a zero length) empties the box, and an empty box stores null.
    for (DBSTATUS s : {DBSTATUS_S_ISNULL, DBSTATUS_S_OK}) {
        // Each round loads the photo again first, so the empty box at its end is the work of the
        // second load and not left from the round before.
        ASSERT_TRUE(Load([&](CDataExchange* pDX) { DDX_OleDBFoto(pDX, CDdxTestPage::IDC_FOTO, in.value, in.length, in.status); }));
        ASSERT_TRUE(page->foto->HasPhoto());
        in.status = s;
        // Tests the two conditions apart: the first round has a null status with the real length,
        // the second an OK status with length 0. Either one alone must empty the box.
        DBLENGTH len = s == DBSTATUS_S_OK ? 0 : in.length;
        ASSERT_TRUE(Load([&](CDataExchange* pDX) { DDX_OleDBFoto(pDX, CDdxTestPage::IDC_FOTO, in.value, len, in.status); }));
        EXPECT_FALSE(page->foto->HasPhoto());
        // The next round's first load needs an OK status again, or it would find no photo to show.
        in.status = DBSTATUS_S_OK;
    }
    // The output still has an OK status and the photo's length from the earlier saves, so null and
    // 0 have to come from this one.
    ASSERT_TRUE(Save([&](CDataExchange* pDX) { DDX_OleDBFoto(pDX, CDdxTestPage::IDC_FOTO, out.value, out.length, out.status); }));
    EXPECT_EQ(out.status, DBSTATUS_S_ISNULL);
    EXPECT_EQ(out.length, 0u);
}

TEST_F(Ddx, FotoLargerThanTheColumnIsRefusedAndTheColumnKept)
{
    const std::vector<std::uint8_t> jpeg = SomeJpeg();
    // Puts the photo straight into the control, past the exchange, so that only the save is under
    // test.
    ASSERT_TRUE(page->foto->LoadJpeg(jpeg.data(), jpeg.size()));
    BYTE small[100];
    // The fill byte, the length 7 and the OK status are markers: a refused save must leave all
    // three as they are. The refusal itself rests on the JPEG being larger than the 100 bytes of
    // the buffer.
    std::memset(small, 0xAB, sizeof small);
    DBLENGTH length = 7;
    DBSTATUS status = DBSTATUS_S_OK;
    EXPECT_FALSE(Save([&](CDataExchange* pDX) { DDX_OleDBFoto(pDX, CDdxTestPage::IDC_FOTO, small, length, status); }));
    EXPECT_EQ(hook.last(), FotoSizeMessage(jpeg.size()));
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(status, DBSTATUS_S_OK);
    for (BYTE b : small)
        ASSERT_EQ(b, 0xAB);
}

// ---- Option groups ------------------------------------------------------------------------

TEST_F(Ddx, OptionsLoadAndStoreTheirTexts)
{
    // Two characters and the terminator, which agrees with the 2 passed as the maximum below.
    TextCol<3> col;
    auto load = [&] {
        return Load([&](CDataExchange* pDX) {
            DDX_OleDBOptions(pDX, CDdxTestPage::IDC_OPT_SI, CDdxTestPage::IDC_OPT_NO, CDdxTestPage::IDC_OPT_NC, col.value,
                             col.length, col.status, "Si", "No", "Nc", 2);
        });
    };
    auto save = [&] {
        return Save([&](CDataExchange* pDX) {
            DDX_OleDBOptions(pDX, CDdxTestPage::IDC_OPT_SI, CDdxTestPage::IDC_OPT_NO, CDdxTestPage::IDC_OPT_NC, col.value,
                             col.length, col.status, "Si", "No", "Nc", 2);
        });
    };
    struct Case {
        const wchar_t* stored; // null: a null column
        int checked;           // radio checked after loading
        const wchar_t* saved;  // stored again untouched (null: null)
    };
    // Matching ignores case and the store writes the option's own spelling, so "nc" checks the
    // third radio and comes back as "Nc". A null column checks the first radio and therefore comes
    // back as "Si". "Xx" matches nothing: -1 skips the look at the radios, and the untouched group
    // stores null.
    const Case cases[] = {
        {nullptr, 0, L"Si"}, {L"No", 1, L"No"}, {L"nc", 2, L"Nc"}, {L"SI", 0, L"Si"}, {L"Xx", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : L"(null)");
        // Checks the third radio beforehand, so a row that expects the first or second passes only
        // if the load moved the check.
        page->opt[2]->SetValue(true);
        // Back to null, zero length and empty text, so a row without a stored text really loads a
        // null column.
        col = {};
        if (c.stored)
            col.Set(c.stored);
        ASSERT_TRUE(load());
        if (c.checked >= 0) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(page->opt[i]->GetValue(), i == c.checked) << i;
        }
        ASSERT_TRUE(save());
        if (c.saved) {
            EXPECT_EQ(col.status, DBSTATUS_S_OK);
            EXPECT_EQ(col.Text(), c.saved);
            // Every saved text in the table has two characters, hence 2 * 2 = 4 bytes.
            EXPECT_EQ(col.length, 4u);
        } else {
            EXPECT_EQ(col.status, DBSTATUS_S_ISNULL);
        }
    }
    // The user's choice is stored.
    page->opt[1]->SetValue(true);
    // The last row left the column null, so the text compared next can only come from this save.
    ASSERT_TRUE(save());
    EXPECT_EQ(col.Text(), L"No");
}

TEST_F(Ddx, OptionsWithAnEmptyFirstText)
{
    TextCol<3> col;
    auto run = [&](bool save) {
        auto f = [&](CDataExchange* pDX) {
            DDX_OleDBOptions(pDX, CDdxTestPage::IDC_OPT_SI, CDdxTestPage::IDC_OPT_NO, CDdxTestPage::IDC_OPT_NC, col.value,
                             col.length, col.status, "", "No", "Nc", 2);
        };
        return save ? Save(f) : Load(f);
    };
    // Null checks the first even when its option text is empty; it stores nothing.
    page->opt[2]->SetValue(true);
    // The third radio was checked just before and the column is still null, so the first one being
    // checked afterwards shows that the load did it.
    ASSERT_TRUE(run(false));
    EXPECT_TRUE(page->opt[0]->GetValue());
    ASSERT_TRUE(run(true));
    EXPECT_EQ(col.status, DBSTATUS_S_ISNULL);
    // A text matching nothing: the first radio (no text) is left as it was, and untouched the
    // group stores null.
    col.Set(L"Zz");
    ASSERT_TRUE(run(false));
    EXPECT_TRUE(page->opt[0]->GetValue());
    // The column has an OK status from Set, so the null expected next is written by this save,
    // although the first radio is checked.
    ASSERT_TRUE(run(true));
    EXPECT_EQ(col.status, DBSTATUS_S_ISNULL);
    // The user's pick is stored.
    col.Set(L"Zz");
    ASSERT_TRUE(run(false));
    page->opt[2]->SetValue(true);
    // SetValue sends no event, unlike a real click. The event is therefore built by hand, with the
    // radio as its source, and given to the radio's own handlers, so that whatever listens for a
    // pick hears of it.
    wxCommandEvent click(wxEVT_RADIOBUTTON, CDdxTestPage::IDC_OPT_NC);
    click.SetEventObject(page->opt[2]);
    page->opt[2]->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(run(true));
    EXPECT_EQ(col.Text(), L"Nc");
    EXPECT_EQ(col.status, DBSTATUS_S_OK);
}

// ---- Mail and web -------------------------------------------------------------------------

TEST_F(Ddx, MailAndWebCheckStoreAndLink)
{
    struct Case {
        bool web;
        const wchar_t* text;
        bool enabled;
        bool ok;
        DBSTATUS status;
    };
    // An enabled edit refuses a mail text without "@" or without a dot after it, and a web text
    // without a dot. An empty text is accepted and stores null. A disabled edit isn't checked at
    // all: the same kind of bad text passes and stores null. The status 0 in the refused rows is a
    // filler, since the loop leaves those rows before comparing it.
    const Case cases[] = {
        {false, L"mario@rossi.it", true, true, DBSTATUS_S_OK},
        {false, L"", true, true, DBSTATUS_S_ISNULL},
        {false, L"mario.rossi.it", true, false, 0},
        {false, L"mario@rossi", true, false, 0},
        {false, L"nonvalido", false, true, DBSTATUS_S_ISNULL},
        {true, L"www.rossi.it", true, true, DBSTATUS_S_OK},
        {true, L"rossi", true, false, 0},
        {true, L"", true, true, DBSTATUS_S_ISNULL},
        {true, L"rossi", false, true, DBSTATUS_S_ISNULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.web << " " << wxString(c.text).ToStdString() << " " << c.enabled);
        CHyperEdit* edit = c.web ? page->web : page->mail;
        const int id = c.web ? CDdxTestPage::IDC_WEB : CDdxTestPage::IDC_MAIL;
        TextCol<51> col;
        // Stands for the column's earlier content, which a refused save has to leave in place with
        // its OK status.
        col.Set(L"prima");
        edit->ChangeValue(c.text);
        edit->Enable(c.enabled);
        // The hook also holds the messages of earlier rows, so an accepted row is judged by the
        // count not growing.
        const size_t before = hook.messages().size();
        const bool ok = Save([&](CDataExchange* pDX) {
            c.web ? DDX_OleDBWeb(pDX, id, col.value, col.length, col.status, 50, TRUE)
                  : DDX_OleDBMail(pDX, id, col.value, col.length, col.status, 50, TRUE);
        });
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(hook.last(), c.web ? L"Indirizzo web errato!" : L"Indirizzo di posta elettronica errato!");
            EXPECT_EQ(col.Text(), L"prima");
            EXPECT_EQ(col.status, DBSTATUS_S_OK);
            continue;
        }
        EXPECT_EQ(hook.messages().size(), before);
        EXPECT_EQ(col.status, c.status);
        if (c.status == DBSTATUS_S_OK) {
            EXPECT_EQ(col.Text(), c.text);
            EXPECT_EQ(col.length, std::wcslen(c.text) * 2);
        }
        // The rows share two edits, so a disabled one is enabled again for the next row. Refused
        // rows skip this line, which does no harm as long as they are all enabled ones.
        edit->Enable();
    }

    TextCol<51> col;
    col.Set(L"info@rossi.it");
    // A leftover text that the load has to replace.
    page->mail->ChangeValue("x");
    ASSERT_TRUE(Load([&](CDataExchange* pDX) { DDX_OleDBMail(pDX, CDdxTestPage::IDC_MAIL, col.value, col.length, col.status, 50, TRUE); }));
    EXPECT_EQ(page->mail->GetValue(), "info@rossi.it");
    // The edit shows the bare address and only the link gets the scheme in front.
    EXPECT_EQ(page->mail->GetURL(), "mailto:info@rossi.it");
    col.Set(L"www.rossi.it");
    ASSERT_TRUE(Load([&](CDataExchange* pDX) { DDX_OleDBWeb(pDX, CDdxTestPage::IDC_WEB, col.value, col.length, col.status, 50, TRUE); }));
    EXPECT_EQ(page->web->GetURL(), "http:www.rossi.it");
    col.status = DBSTATUS_S_ISNULL;
    ASSERT_TRUE(Load([&](CDataExchange* pDX) { DDX_OleDBWeb(pDX, CDdxTestPage::IDC_WEB, col.value, col.length, col.status, 50, TRUE); }));
    EXPECT_EQ(page->web->GetValue(), "");
}

// ---- Fiscal code and VAT number -----------------------------------------------------------

wxString ValidPiva()
{
    // Ten digits and their check character make the 11 characters that a VAT number field takes.
    return "0123456789" + GetPartIvaCheck("0123456789");
}

wxString ValidCodFisc()
{
    // Fifteen characters and the check character computed from them make 16, the length of a full
    // fiscal code.
    return "RSSMRA80A01H501" + GetCodFiscCheck("RSSMRA80A01H501");
}

wxString WrongLast(const wxString& valid)
{
    // Replaces the last character by another of the same kind: 0 becomes 1, A becomes B, any other
    // digit 0 and any other letter A. The result always differs from the valid code, yet keeps its
    // length and its mix of letters and digits, so only the check character is wrong.
    const wxString last = valid.Right(1) == "0" ? "1" : (valid.Right(1) == "A" ? "B" : (valid.Right(1).IsNumber() ? "0" : "A"));
    return valid.Left(valid.length() - 1) + last;
}

// Adds the question dialog to the fixture. A test calls Answer first and SaveCode after it, then
// reads the counter and the recorded texts; the counter runs on through the whole test.
class DdxCodice : public Ddx {
protected:
    // Answers the next question: Si or No, the check box ticked or not; records its text.
    void Answer(bool si, bool tick)
    {
        // Must be set up before the save, because the modal dialog holds the save until a button
        // is clicked. The handler runs after Answer has returned, so si and tick are captured by
        // value.
        testenv::DriveNextModal<CAvvisoDlg>(hook, [this, si, tick](CAvvisoDlg& dlg) {
            ++questions;
            auto* text = static_cast<wxStaticText*>(dlg.FindWindow(CAvvisoDlg::IDC_STATIC_TEXT));
            question = text ? text->GetLabelText() : wxString();
            auto* check = static_cast<wxCheckBox*>(dlg.FindWindow(CAvvisoDlg::IDC_CHECK_AVVISO));
            checkText = check ? check->GetLabel() : wxString();
            if (check)
                check->SetValue(tick);
            // The click comes last: it closes the dialog, so the texts must have been read and the
            // box set by then.
            testenv::ClickButton(&dlg, si ? wxID_OK : wxID_CANCEL);
        });
    }
    // One 17-element column serves both fields, while maxChars gives the field's own limit, 11 or
    // 16. The setting names the profile entry that can switch the question off.
    bool SaveCode(wxTextCtrl* edit, const wxString& text, int maxChars, TextCol<17>& col, const wxString& setting = "CheckCF")
    {
        edit->ChangeValue(text);
        const int id = edit == page->pIva ? CDdxTestPage::IDC_PIVA : CDdxTestPage::IDC_CODFISC;
        return Save([&](CDataExchange* pDX) {
            DDX_OleDBCodice(pDX, id, col.value, col.length, col.status, maxChars, TRUE, setting);
        });
    }

    int questions = 0;
    wxString question, checkText;
};

TEST_F(DdxCodice, ValidTextsPassUnasked)
{
    struct Case {
        wxTextCtrl* edit;
        wxString text;
        int maxChars;
        DBSTATUS status;
    };
    const Case cases[] = {
        {page->pIva, ValidPiva(), 11, DBSTATUS_S_OK},
        {page->codFisc, ValidCodFisc(), 16, DBSTATUS_S_OK},
        {page->codFisc, ValidPiva(), 16, DBSTATUS_S_OK}, // a fiscal-code field takes a VAT number
        {page->codFisc, "", 16, DBSTATUS_S_ISNULL},
    };
    // An answer of No is ready for the whole loop. If a valid text were questioned after all, the
    // save would fail and the counter would rise.
    Answer(false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.ToStdString());
        TextCol<17> col;
        ASSERT_TRUE(SaveCode(c.edit, c.text, c.maxChars, col));
        EXPECT_EQ(col.status, c.status);
        if (c.status == DBSTATUS_S_OK) {
            EXPECT_EQ(wxString(col.Text()), c.text);
        }
    }
    EXPECT_EQ(questions, 0);

    // Disabled: null, nothing asked.
    TextCol<17> col;
    col.Set(L"prima");
    // The text saved next is no valid code, so it gets through unasked only because the edit is
    // disabled.
    page->codFisc->Disable();
    ASSERT_TRUE(SaveCode(page->codFisc, "sbagliato", 16, col));
    EXPECT_EQ(col.status, DBSTATUS_S_ISNULL);
    EXPECT_EQ(questions, 0);

    // Loading shows the text.
    page->codFisc->Enable();
    // An incomplete code: loading shows it as it is and doesn't ask for validity.
    col.Set(L"RSSMRA");
    ASSERT_TRUE(Load([&](CDataExchange* pDX) { DDX_OleDBCodice(pDX, CDdxTestPage::IDC_CODFISC, col.value, col.length, col.status, 16, TRUE, "CheckCF"); }));
    EXPECT_EQ(page->codFisc->GetValue(), "RSSMRA");
}

TEST_F(DdxCodice, InvalidTextsAreQuestioned)
{
    TextCol<17> col;
    col.Set(L"prima");
    // No, even with the box ticked: nothing stored, the setting untouched.
    Answer(false, true);
    EXPECT_FALSE(SaveCode(page->codFisc, WrongLast(ValidCodFisc()), 16, col));
    EXPECT_EQ(questions, 1);
    // The maximum length selects the wording: 16 speaks of the fiscal code, 11 of the VAT number.
    EXPECT_EQ(CodiceQuestion(16), L"\nCodice Fiscale non valido!\nRitenete comunque che il valore da voi immesso sia giusto?");
    EXPECT_EQ(CodiceQuestion(11), L"\nPartita iva non valida!\nRitenete comunque che il valore da voi immesso sia giusto?");
    EXPECT_TRUE(question.Contains("Codice Fiscale non valido!")) << question;
    EXPECT_TRUE(question.Contains("Ritenete comunque che il valore da voi immesso sia giusto?")) << question;
    EXPECT_EQ(checkText, "&Ignora questo controllo in futuro");
    EXPECT_EQ(col.Text(), L"prima");
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "CheckCF", 1), 1);
    // The read above returns its default 1 for a missing entry too, so only this line shows that
    // nothing was written.
    EXPECT_FALSE(GetAppProfile().HasEntry("Settings", "CheckCF"));

    // A 12-character text is always questioned; Si without the box stores it and asks again.
    Answer(true, false);
    // Twelve characters fit the column but are neither an 11-character VAT number nor a
    // 16-character fiscal code.
    ASSERT_TRUE(SaveCode(page->codFisc, "ABCDEFGHIJKL", 16, col));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(col.Text(), L"ABCDEFGHIJKL");
    EXPECT_FALSE(GetAppProfile().HasEntry("Settings", "CheckCF"));

    // Si with the box ticked: stored, the setting written 0, the next invalid text unasked.
    Answer(true, true);
    ASSERT_TRUE(SaveCode(page->codFisc, "XYZ", 16, col));
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(col.Text(), L"XYZ");
    // The default passed is 1, so a result of 0 must come from the entry written by the ticked
    // box.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "CheckCF", 1), 0);
    // Prepared to say No: a question here would fail the save and raise the counter to 4.
    Answer(false, false);
    ASSERT_TRUE(SaveCode(page->codFisc, "QQQ", 16, col));
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(col.Text(), L"QQQ");

    // The VAT number's own question.
    Answer(false, false);
    // Uses its own setting, so the 0 stored under "CheckCF" doesn't silence this question.
    EXPECT_FALSE(SaveCode(page->pIva, WrongLast(ValidPiva()), 11, col, "CheckIva"));
    EXPECT_EQ(questions, 4);
    EXPECT_TRUE(question.Contains("Partita iva non valida!")) << question;
    EXPECT_EQ(col.Text(), L"QQQ");
    Answer(false, false);
    // 11 + 1 = 12 characters against a maximum of 11.
    EXPECT_FALSE(SaveCode(page->pIva, ValidPiva() + "9", 11, col, "CheckIva")); // too long to store: refused unasked
    EXPECT_EQ(questions, 4);
    EXPECT_EQ(col.Text(), L"QQQ");
}

// ---- Host names and the two-column e-mail -------------------------------------------------

TEST_F(Ddx, HostNamesSplitAndJoin)
{
    struct HostLoad {
        const wchar_t* stored; // null: null
        const char *pre, *name, *suf;
    };
    // The text after the last dot goes to the suffix, and "www" in front goes to the prefix. Other
    // first parts stay in the name: "ab.rossi.it" gives "ab.rossi" and "it" and leaves the prefix
    // edit alone. Without a dot only the name changes. Null sets the prefix and suffix to their
    // defaults and leaves the name as it was.
    const HostLoad loads[] = {
        {L"www.rossi.bianchi.com", "www", "rossi.bianchi", "com"},
        {L"rossi", "pre", "rossi", "suf"},
        {L"ab.rossi.it", "pre", "ab.rossi", "it"},
        {nullptr, "www", "nome", "it"},
    };
    for (const HostLoad& l : loads) {
        SCOPED_TRACE(l.stored ? l.stored : L"(null)");
        // Three distinct fillers, none of them a default, so an edit that the load left alone can
        // be told from one it set.
        page->wwwPre->ChangeValue("pre");
        page->wwwName->ChangeValue("nome");
        page->wwwSuf->ChangeValue("suf");
        TextCol<61> col;
        if (l.stored)
            col.Set(l.stored);
        ASSERT_TRUE(RunDataExchange(page, false, [&](CDataExchange* pDX) {
            DDX_OleDBDominio(pDX, CDdxTestPage::IDC_WWW_PRE, CDdxTestPage::IDC_WWW_NAME, CDdxTestPage::IDC_WWW_SUF, col.value,
                             col.length, col.status, 60);
        }));
        EXPECT_EQ(page->wwwPre->GetValue(), l.pre);
        EXPECT_EQ(page->wwwName->GetValue(), l.name);
        EXPECT_EQ(page->wwwSuf->GetValue(), l.suf);
    }

    struct Store {
        const char *pre, *name, *suf;
        bool enabled;
        const wchar_t* text;
        DBSTATUS status;
    };
    const Store stores[] = {
        {"www", "rossi", "it", true, L"www.rossi.it", DBSTATUS_S_OK},
        {"www", "", "it", true, L"www..it", DBSTATUS_S_ISNULL},
        {"", "rossi", "", true, L"rossi", DBSTATUS_S_OK},
        {"www", "rossi", "it", false, L"prima", DBSTATUS_S_ISNULL},
    };
    for (const Store& s : stores) {
        SCOPED_TRACE(s.text);
        page->wwwPre->ChangeValue(s.pre);
        page->wwwName->ChangeValue(s.name);
        page->wwwSuf->ChangeValue(s.suf);
        page->wwwName->Enable(s.enabled);
        TextCol<61> col;
        col.Set(L"prima");
        ASSERT_TRUE(RunDataExchange(page, true, [&](CDataExchange* pDX) {
            DDX_OleDBFtp(pDX, CDdxTestPage::IDC_WWW_PRE, CDdxTestPage::IDC_WWW_NAME, CDdxTestPage::IDC_WWW_SUF, col.value,
                         col.length, col.status, 60);
        }));
        EXPECT_EQ(col.Text(), s.text);
        EXPECT_EQ(col.status, s.status);
        page->wwwName->Enable();
    }

    // Null loads the defaults of each kind; the name edit leaves room for prefix, suffix and dots.
    TextCol<21> col;
    // The column is new and therefore null, and the maximum of 20 is what limits the name edit
    // below.
    ASSERT_TRUE(RunDataExchange(page, false, [&](CDataExchange* pDX) {
        DDX_OleDBFtp(pDX, CDdxTestPage::IDC_WWW_PRE, CDdxTestPage::IDC_WWW_NAME, CDdxTestPage::IDC_WWW_SUF, col.value,
                     col.length, col.status, 20);
    }));
    EXPECT_EQ(page->wwwPre->GetValue(), "ftp");
    page->wwwName->ChangeValue("");
    page->wwwName->SetFocus();
    // WriteText obeys the edit's length limit as typing does. Ten characters fit and the eleventh
    // is dropped, which leaves room for "ftp", two dots and a suffix of five.
    page->wwwName->WriteText(wxString('n', 10));
    page->wwwName->WriteText("n");
    EXPECT_EQ(page->wwwName->GetValue().length(), 10u);
    page->wwwSuf->ChangeValue("abcde");
    ASSERT_TRUE(RunDataExchange(page, true, [&](CDataExchange* pDX) {
        DDX_OleDBFtp(pDX, CDdxTestPage::IDC_WWW_PRE, CDdxTestPage::IDC_WWW_NAME, CDdxTestPage::IDC_WWW_SUF, col.value,
                     col.length, col.status, 20);
    }));
    // 3 + 1 + 10 + 1 + 5 = 20, so the longest parts fill the column exactly.
    EXPECT_EQ(col.Text().size(), 20u);

    // A text that would still outgrow the column is refused, never written past it.
    page->wwwName->SetMaxLength(0);
    // With the limit lifted the name can have 12 characters, and the joined text would need 3 + 1
    // + 12 + 1 + 5 = 22 of the 20 available.
    page->wwwName->ChangeValue(wxString('n', 12));
    col.Set(L"prima");
    EXPECT_FALSE(RunDataExchange(page, true, [&](CDataExchange* pDX) {
        DDX_OleDBFtp(pDX, CDdxTestPage::IDC_WWW_PRE, CDdxTestPage::IDC_WWW_NAME, CDdxTestPage::IDC_WWW_SUF, col.value,
                     col.length, col.status, 20);
    }));
    EXPECT_EQ(col.Text(), L"prima");
}

TEST_F(Ddx, EMailPair)
{
    TextCol<41> user;
    TextCol<61> domain;
    auto run = [&](bool save) {
        return RunDataExchange(page, save, [&](CDataExchange* pDX) {
            DDX_OleDBEMail(pDX, CDdxTestPage::IDC_MAIL_USER, CDdxTestPage::IDC_MAIL_DOMAIN, CDdxTestPage::IDC_MAIL_SUF,
                           user.value, domain.value, user.length, domain.length, user.status, domain.status, 40, 60);
        });
    };
    user.Set(L"mario");
    domain.Set(L"rossi.bianchi.com");
    // The domain is split at its last dot, so "rossi.bianchi.com" keeps its first dot in the edit
    // and gives "com" to the suffix.
    ASSERT_TRUE(run(false));
    EXPECT_EQ(page->mailUser->GetValue(), "mario");
    EXPECT_EQ(page->mailDomain->GetValue(), "rossi.bianchi");
    EXPECT_EQ(page->mailSuf->GetValue(), "com");
    // Joins the edit and the suffix again, which must give back the very domain that was loaded.
    ASSERT_TRUE(run(true));
    EXPECT_EQ(user.Text(), L"mario");
    EXPECT_EQ(domain.Text(), L"rossi.bianchi.com");
    EXPECT_EQ(domain.status, DBSTATUS_S_OK);

    // Null domain: suffix "it", the domain edit untouched.
    domain.status = DBSTATUS_S_ISNULL;
    // A suffix other than the default, so the "it" expected next has to come from the load.
    page->mailSuf->ChangeValue("org");
    ASSERT_TRUE(run(false));
    EXPECT_EQ(page->mailSuf->GetValue(), "it");
    EXPECT_EQ(page->mailDomain->GetValue(), "rossi.bianchi");

    // An empty domain stores null for the domain while the user part is stored.
    page->mailDomain->ChangeValue("");
    page->mailUser->ChangeValue("luigi");
    ASSERT_TRUE(run(true));
    EXPECT_EQ(domain.status, DBSTATUS_S_ISNULL);
    EXPECT_EQ(user.status, DBSTATUS_S_OK);
    EXPECT_EQ(user.Text(), L"luigi");

    // Either edit disabled: both null.
    page->mailDomain->Disable();
    // Both start as OK, so both nulls are written by the save. Only the domain edit is disabled,
    // yet the user part becomes null as well.
    user.status = domain.status = DBSTATUS_S_OK;
    ASSERT_TRUE(run(true));
    EXPECT_EQ(user.status, DBSTATUS_S_ISNULL);
    EXPECT_EQ(domain.status, DBSTATUS_S_ISNULL);
}

// ---- Extended combo -----------------------------------------------------------------------

TEST_F(Ddx, ComboExtPairs)
{
    CComboBoxExExt* combo = page->comboExt;
    // The value 9 occurs in no item, so it marks numbers that the exchange hasn't written.
    LONG a = 9, b = 9;
    DBSTATUS sa = DBSTATUS_S_OK, sb = DBSTATUS_S_OK;
    auto run = [&](bool save, bool bNull, bool check) {
        return RunDataExchange(page, save, [&](CDataExchange* pDX) {
            DDX_OleDBComboExt(pDX, CDdxTestPage::IDC_COMBO_EXT, a, b, sa, sb, bNull, check);
        });
    };
    // No items: nothing happens.
    ASSERT_TRUE(run(true, false, true));
    // The save succeeds although null isn't allowed in this call: an empty combo is passed over
    // and the columns stay as they were.
    EXPECT_EQ(a, 9);
    EXPECT_EQ(sa, DBSTATUS_S_OK);

    const long pairs[][2] = {{0, 0}, {5, 0}, {5, 2}, {7, 3}};
    // Gives the items the indexes 0 to 3, which the selections in both tables below refer to.
    for (const auto& p : pairs)
        combo->SetItemDataEx(combo->Append("voce"), p[0], p[1]);

    struct ComboLoad {
        LONG a, b;
        DBSTATUS sa, sb;
        int selected;
    };
    // The order of the rows matters, since each starts from the selection left by the one before.
    // 5 with a null second value selects the first item with 5, index 1. 7 with 0 selects the item
    // (7, 3), so a zero second value needn't match. In the last row the null first value keeps
    // index 3, although an item (5, 2) exists.
    const ComboLoad loads[] = {
        {5, 2, DBSTATUS_S_OK, DBSTATUS_S_OK, 2}, {5, 2, DBSTATUS_S_OK, DBSTATUS_S_ISNULL, 1},
        {7, 0, DBSTATUS_S_OK, DBSTATUS_S_OK, 3}, {8, 1, DBSTATUS_S_OK, DBSTATUS_S_OK, 3}, // no match: kept
        {5, 2, DBSTATUS_S_ISNULL, DBSTATUS_S_OK, 3},
    };
    for (const ComboLoad& l : loads) {
        SCOPED_TRACE(testing::Message() << l.a << "," << l.b);
        a = l.a, b = l.b, sa = l.sa, sb = l.sb;
        ASSERT_TRUE(run(false, true, true));
        EXPECT_EQ(combo->GetSelection(), l.selected);
    }

    struct Store {
        int sel;
        bool bNull, enabled, ok;
        LONG a, b;
        DBSTATUS sa, sb;
    };
    // A zero second value is stored with a null status. The item (0, 0) passes only if null is
    // allowed; otherwise it is refused with both numbers kept but both statuses turned null. No
    // selection is refused in the same way but leaves the statuses alone. A disabled combo stores
    // zeros and nulls without a message, even where null isn't allowed.
    const Store stores[] = {
        {2, false, true, true, 5, 2, DBSTATUS_S_OK, DBSTATUS_S_OK},
        {1, false, true, true, 5, 0, DBSTATUS_S_OK, DBSTATUS_S_ISNULL},
        {0, true, true, true, 0, 0, DBSTATUS_S_OK, DBSTATUS_S_ISNULL},
        {0, false, true, false, 9, 9, DBSTATUS_S_ISNULL, DBSTATUS_S_ISNULL},
        {-1, true, true, true, 0, 0, DBSTATUS_S_ISNULL, DBSTATUS_S_ISNULL},
        {-1, false, true, false, 9, 9, DBSTATUS_S_OK, DBSTATUS_S_OK},
        {3, false, false, true, 0, 0, DBSTATUS_S_ISNULL, DBSTATUS_S_ISNULL},
    };
    for (const Store& s : stores) {
        SCOPED_TRACE(testing::Message() << s.sel << " null " << s.bNull << " enabled " << s.enabled);
        combo->SetSelection(s.sel);
        combo->Enable(s.enabled);
        // Resets the markers for each row, so whatever differs from 9 and OK afterwards was
        // written by that row's save.
        a = b = 9;
        sa = sb = DBSTATUS_S_OK;
        const size_t before = hook.messages().size();
        EXPECT_EQ(run(true, s.bNull, true), s.ok);
        EXPECT_EQ(a, s.a);
        EXPECT_EQ(b, s.b);
        EXPECT_EQ(sa, s.sa);
        EXPECT_EQ(sb, s.sb);
        if (!s.ok) {
            EXPECT_EQ(hook.last(), L"La casella combinata non può avere il valore nullo, inserire un dato valido "
                                   L"all'interno del controllo!");
        } else {
            EXPECT_EQ(hook.messages().size(), before);
        }
        combo->Enable();
    }
    // Without the enabled check a disabled combo stores its selection.
    combo->SetSelection(3);
    combo->Disable();
    // The last row above had the same selection in a disabled combo and stored 0 and 0. Here only
    // the check argument differs, and the pair (7, 3) is stored.
    ASSERT_TRUE(run(true, false, false));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 3);
}

} // namespace
