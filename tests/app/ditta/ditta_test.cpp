/*
 * Drives the company data dialog and its self-completing fields without a user, by sending made-up
 * events straight to the controls' handlers. The fixture gives each test a fresh profile, a small
 * SQLite database and a main frame; Open then builds the dialog from the profile and hands it the
 * session that the town and name lookups query. Values travel from profile to members to controls,
 * and back to the profile only through the Chiudi button, so tests write the profile before Open
 * and read it after a click. Message boxes and modal dialogs pass through the hook, which keeps a
 * test from waiting for an answer.
 */
#include "core/ComboText.h"
#include "core/DittaDlg.h"
#include "core/EditComune.h"
#include "plants/MainMessages.h"
#include "core/schema/Schema.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cwchar>

namespace {

// Parameters of one inserted row; the statement has no columns to read.
struct _CInsertAccessor {
    // Room for 60 characters and the terminator. The zero fill matters, because Copy relies on the
    // last element being zero already.
    wchar_t m_a[61]{};
    wchar_t m_b[61]{};
    wchar_t m_c[61]{};
    void BindColumns(db::ColumnMap&) {}
    void BindParameters(db::ParamMap& map)
    {
        // The order of the calls ties each buffer to its question mark. The one-column inserts use
        // the same accessor, with the second and third texts empty.
        map.Param(m_a);
        map.Param(m_b);
        map.Param(m_c);
    }
};

// Cuts the text at 60 characters. wcsncpy writes no terminator when it cuts, so the target must be
// a freshly zeroed array, whose element 60 is never written.
void Copy(wchar_t (&out)[61], const wchar_t* text)
{
    std::wcsncpy(out, text, 60);
}

// A database of the program's layout holding a few towns and names. The towns are inserted
// out of alphabetical order, so that only the query's ordering puts Roma first.
class DittaTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A new profile for each test: values stored by one test would otherwise appear in the
        // next, and the checks for absent entries would fail.
        SetAppProfile(std::make_unique<CProfile>());
        const std::string file = (m_dir / "Brivolta.mdb").string();
        // An empty file is a valid empty SQLite database, which the schema statements below then
        // fill.
        testenv::WriteFile(file, "");
        ASSERT_EQ(m_dataSource.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()),
                  S_OK);
        ASSERT_EQ(m_session.Open(m_dataSource), S_OK);
        for (const std::string& sql : schema::CreateSchemaSql(db::Engine::SQLite))
            ASSERT_EQ(m_session.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;

        // The rows overlap on purpose. "Rom" fits two towns and "La" fits two, while L'Aquila must
        // not count for "La"; the postcodes 20100 and 20084 share "20" but sort the opposite way
        // to an insertion-order pick, and only Roma's starts with "0".
        const wchar_t* towns[][3] = {
            {L"Romagnano Sesia", L"NO", L"28078"}, {L"Roma", L"RM", L"00100"},
            {L"Milano", L"MI", L"20100"},          {L"L'Aquila", L"AQ", L"67100"},
            {L"Lacchiarella", L"MI", L"20084"},    {L"Laives", L"BZ", L"39055"},
        };
        for (const auto& t : towns)
            Insert(L"INSERT INTO Comuni (Comune, Provincia, CAP) VALUES (?, ?, ?)", t[0], t[1], t[2]);
        Insert(L"INSERT INTO Nomi (Nome) VALUES (?)", L"Marco");
        Insert(L"INSERT INTO Cognomi (Cognome) VALUES (?)", L"D'Angelo");

        m_frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");
        m_frame->Show();
    }

    // The dialog goes before the frame that is its parent. wxWidgets only queues the deletion of
    // top-level windows, so the events are pumped to carry it out. The pointer is not cleared by a
    // test that destroys the dialog itself, so such a test must call Open again before it ends, or
    // the dialog would be destroyed twice.
    void TearDown() override
    {
        if (m_dlg)
            m_dlg->Destroy();
        m_frame->Destroy();
        testenv::PumpEvents();
    }

    // A failed assertion here returns from this helper only; SetUp goes on with the test already
    // marked as failed.
    void Insert(const wchar_t* sql, const wchar_t* a, const wchar_t* b = L"", const wchar_t* c = L"")
    {
        db::CCommand<db::CAccessor<_CInsertAccessor>> insert;
        Copy(insert.m_a, a);
        Copy(insert.m_b, b);
        Copy(insert.m_c, c);
        ASSERT_EQ(insert.Open(m_session, sql), S_OK);
    }

    // The dialog as the program opens it: values from the profile, the session, shown.
    CDittaDlg& Open()
    {
        // Allocated on the heap because Destroy deletes it later. The previous pointer is simply
        // overwritten, so a test that opens a second dialog destroys the first one beforehand.
        m_dlg = new CDittaDlg(m_frame);
        m_dlg->LoadFromProfile();
        m_dlg->m_pSession = &m_session;
        m_dlg->Show();
        testenv::PumpEvents();
        return *m_dlg;
    }

    // Text controls and combo boxes share wxTextEntry as a base, so one cast serves both. The
    // result is null for an id that is missing or not a text field, and Value and Selection do not
    // check for that.
    wxTextEntry* Entry(int id) { return dynamic_cast<wxTextEntry*>(m_dlg->FindWindow(id)); }
    wxString Value(int id) { return Entry(id)->GetValue(); }
    // Equal ends mean a bare caret with nothing selected.
    std::pair<long, long> Selection(int id)
    {
        long from = 0, to = 0;
        Entry(id)->GetSelection(&from, &to);
        return {from, to};
    }

    // What typing leaves in a control: the text, the caret at its end, the change notification.
    // No events are dispatched after it: a selection is cleared when another program on the
    // display (a test running beside this one) takes the X primary selection.
    static void Type(wxWindow* window, const wxString& text)
    {
        auto* entry = dynamic_cast<wxTextEntry*>(window);
        // ChangeValue sends no event of its own, so the handler runs exactly once, through the
        // event built below. ProcessEvent is synchronous: any completion is finished when Type
        // returns.
        entry->ChangeValue(text);
        entry->SetInsertionPointEnd();
        wxCommandEvent changed(wxEVT_TEXT, window->GetId());
        changed.SetEventObject(window);
        changed.SetString(text);
        window->GetEventHandler()->ProcessEvent(changed);
    }
    void Type(int id, const wxString& text) { Type(m_dlg->FindWindow(id), text); }

    // Reaches only the event handlers, not the native control, so a key sent this way changes no
    // text. Tests follow it with Type to supply the text the key would have left.
    static void Key(wxWindow* window, wxEventType type, int code)
    {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(key);
    }

    void Click(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(m_dlg->FindWindow(id));
        m_dlg->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
        testenv::PumpEvents();
    }

    // The default tells an entry never written from one stored as an empty text.
    static wxString Stored(const char* key) { return GetAppProfile().GetProfileString("Settings", key, "<none>"); }

    // Members are destroyed in reverse order: the session closes before its data source, and both
    // before the folder holding the database file is removed.
    testenv::TempDir m_dir{"ditta"};
    db::CDataSource m_dataSource;
    db::CSession m_session;
    wxFrame* m_frame = nullptr;
    CDittaDlg* m_dlg = nullptr;
    testenv::MessageBoxHook hook;
};

TEST_F(DittaTest, EmptyProfileShowsBorgoAndChiudiStoresTwentyValues)
{
    CDittaDlg& dlg = Open();
    EXPECT_EQ(dlg.GetId(), CDittaDlg::IDD);
    EXPECT_EQ(dlg.GetTitle(), "Dati Aziendali");
    for (const CDittaDlg::Field& field : CDittaDlg::kFields) {
        ASSERT_NE(Entry(field.id), nullptr) << field.key;
        // The kind of street is the one field that is not empty on an empty profile; its default
        // is checked below.
        if (field.id != CDittaDlg::IDC_VIA) {
            EXPECT_EQ(Value(field.id), "") << field.key;
        }
    }
    auto* via = dynamic_cast<CComboText*>(dlg.FindWindow(CDittaDlg::IDC_VIA));
    ASSERT_NE(via, nullptr);
    EXPECT_EQ(via->GetValue(), "Borgo");
    ASSERT_EQ(via->GetCount(), 9u);
    EXPECT_EQ(via->GetString(5), "Vicolo");
    EXPECT_EQ(via->GetString(4), wxString::FromUTF8("Località"));
    EXPECT_NE(dynamic_cast<CEditComune*>(dlg.FindWindow(CDittaDlg::IDC_COMUNE)), nullptr);
    EXPECT_NE(dynamic_cast<CEditComune*>(dlg.FindWindow(CDittaDlg::IDC_CAP)), nullptr);
    EXPECT_NE(dlg.FindWindowByLabel("( Solo imprese non installatrici )"), nullptr);
    EXPECT_EQ(dlg.FindWindow(CDittaDlg::IDC_CHIUDI)->GetLabel(), "&Chiudi");
    EXPECT_EQ(dlg.FindWindow(CDittaDlg::IDC_AIUTO)->GetLabel(), "&Aiuto");

    Click(CDittaDlg::IDC_CHIUDI);
    EXPECT_FALSE(dlg.IsShown());
    for (const CDittaDlg::Field& field : CDittaDlg::kFields) {
        // Empty fields are written too, so the presence of the entry is checked apart from its
        // value.
        EXPECT_TRUE(GetAppProfile().HasEntry("Settings", field.key)) << field.key;
        EXPECT_EQ(Stored(field.key), field.id == CDittaDlg::IDC_VIA ? "Borgo" : "") << field.key;
    }
    EXPECT_TRUE(hook.messages().empty());
}

TEST_F(DittaTest, StoredValuesAreShownAndSurviveChiudi)
{
    CProfile& profile = GetAppProfile();
    profile.WriteProfileString("Settings", "Via", "Piazza");
    profile.WriteProfileString("Settings", "Indirizzo", "Garibaldi");
    profile.WriteProfileString("Settings", "RagSoc", "Termo Servizi S.r.l.");
    profile.WriteProfileString("Settings", "NumAlbo", "A-12");

    Open();
    EXPECT_EQ(Value(CDittaDlg::IDC_VIA), "Piazza");
    EXPECT_EQ(Value(CDittaDlg::IDC_INDIRIZZO), "Garibaldi");
    EXPECT_EQ(Value(CDittaDlg::IDC_RAGSOC), "Termo Servizi S.r.l.");
    EXPECT_EQ(Value(CDittaDlg::IDC_NUMALBO), "A-12");
    Click(CDittaDlg::IDC_CHIUDI);
    EXPECT_EQ(Stored("Via"), "Piazza");
    EXPECT_EQ(Stored("RagSoc"), "Termo Servizi S.r.l.");
    // Chiudi only hides the modeless dialog; it has to be destroyed before Open replaces the
    // pointer.
    m_dlg->Destroy();

    // A kind of street of the user's own stays as it was written.
    profile.WriteProfileString("Settings", "Via", "Viale");
    Open();
    EXPECT_EQ(Value(CDittaDlg::IDC_VIA), "Viale");
    Click(CDittaDlg::IDC_CHIUDI);
    EXPECT_EQ(Stored("Via"), "Viale");
}

// The first run: names proposed in the members, shown modally, read back after "Chiudi".
TEST_F(DittaTest, ModalChiudiEndsWithOkAndEscapeOrCloseBoxDiscard)
{
    // The hook runs before the modal loop starts, so the click is queued with CallAfter and
    // arrives once the loop is running. Returning wxID_NONE lets the dialog really be shown
    // instead of being answered by the hook.
    hook.onDialog = [](wxDialog* dialog) {
        dialog->CallAfter([dialog] {
            wxCommandEvent click(wxEVT_BUTTON, CDittaDlg::IDC_CHIUDI);
            click.SetEventObject(dialog->FindWindow(CDittaDlg::IDC_CHIUDI));
            dialog->FindWindow(CDittaDlg::IDC_CHIUDI)->GetEventHandler()->ProcessEvent(click);
        });
        return static_cast<int>(wxID_NONE);
    };
    {
        // LoadFromProfile is left out here, so the names set in the members are what the dialog
        // shows. The street kind is not set, and still comes back as "Borgo".
        CDittaDlg dlg;
        dlg.m_pSession = &m_session;
        dlg.m_strNome = "Mario";
        dlg.m_strCognome = "De Rossi";
        dlg.m_strRagSoc = "Calore Sud";
        ASSERT_EQ(dlg.ShowModal(), wxID_OK);
        EXPECT_EQ(dlg.m_strNome, "Mario");
        EXPECT_EQ(dlg.m_strVia, "Borgo");
    }
    EXPECT_EQ(Stored("Nome"), "Mario");
    EXPECT_EQ(Stored("Cognome"), "De Rossi");
    EXPECT_EQ(Stored("RagSoc"), "Calore Sud");

    // Escape, and the close box, end without writing anything.
    for (bool escape : {true, false}) {
        // The field is altered before leaving, so a dialog that saved on cancel would show up as
        // "Altro" in the profile or in the member.
        hook.onDialog = [escape](wxDialog* dialog) {
            dialog->CallAfter([dialog, escape] {
                dynamic_cast<wxTextEntry*>(dialog->FindWindow(CDittaDlg::IDC_RAGSOC))->ChangeValue("Altro");
                if (escape)
                    Key(dialog, wxEVT_CHAR_HOOK, WXK_ESCAPE);
                else
                    dialog->Close();
            });
            return static_cast<int>(wxID_NONE);
        };
        CDittaDlg dlg;
        dlg.LoadFromProfile();
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL) << escape;
        EXPECT_EQ(Stored("RagSoc"), "Calore Sud") << escape;
        EXPECT_EQ(dlg.m_strRagSoc, "Calore Sud") << escape;
    }
}

TEST_F(DittaTest, LongestTextsAreCheckedOnChiudi)
{
    Open();
    Type(CDittaDlg::IDC_RAGSOC, "Impianti Termici");
    // One character over the limit of 16.
    Entry(CDittaDlg::IDC_PARTIVA)->ChangeValue(wxString('1', 17));
    Click(CDittaDlg::IDC_CHIUDI);
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Immettere non più di 16 caratteri."));
    EXPECT_TRUE(m_dlg->IsShown());
    EXPECT_EQ(Value(CDittaDlg::IDC_PARTIVA), wxString('1', 17)); // nothing of it lost
    // The check covers all fields before anything is stored: the valid company name typed above
    // reaches neither the profile nor the member while another field is too long.
    EXPECT_FALSE(GetAppProfile().HasEntry("Settings", "RagSoc"));
    EXPECT_EQ(m_dlg->m_strRagSoc, "");

    Entry(CDittaDlg::IDC_PARTIVA)->ChangeValue(wxString('1', 16));
    Click(CDittaDlg::IDC_CHIUDI);
    EXPECT_FALSE(m_dlg->IsShown());
    EXPECT_EQ(Stored("PartIva"), wxString('1', 16));
    EXPECT_EQ(Stored("RagSoc"), "Impianti Termici");
    // Still the one message from the first attempt; exactly 16 characters pass silently.
    EXPECT_EQ(hook.messages().size(), 1u);

    // Every field has its own limit; the first too long one is reported.
    struct Case {
        int id;
        int maxChars;
    };
    // Each limit is tried from both sides: a postcode of 6 characters is refused and keeps the
    // dialog open, one of 5 closes it.
    for (const Case c : {Case{CDittaDlg::IDC_CAP, 5}, Case{CDittaDlg::IDC_PROVINCIA, 10},
                         Case{CDittaDlg::IDC_VIA, 20}, Case{CDittaDlg::IDC_EMAIL, 100}}) {
        // The reopened dialog shows what earlier rounds stored, all within their limits, so the
        // field under test is the only one that can be reported.
        m_dlg->Destroy();
        Open();
        Entry(c.id)->ChangeValue(wxString('x', c.maxChars + 1));
        Click(CDittaDlg::IDC_CHIUDI);
        EXPECT_TRUE(m_dlg->IsShown()) << c.id;
        EXPECT_EQ(hook.last(), wxString::Format(wxString::FromUTF8("Immettere non più di %d caratteri."), c.maxChars));
        Entry(c.id)->ChangeValue(wxString('x', c.maxChars));
        Click(CDittaDlg::IDC_CHIUDI);
        EXPECT_FALSE(m_dlg->IsShown()) << c.id;
    }
}

TEST_F(DittaTest, TownAndPostcodeComplete)
{
    Open();
    struct Case {
        int id;
        const char* typed;
        const char* comune;
        const char* cap;
        const char* provincia;
    };
    const Case cases[] = {
        {CDittaDlg::IDC_COMUNE, "rom", "Roma", "00100", "RM"},    // the first in alphabetical order
        {CDittaDlg::IDC_COMUNE, "L'a", "L'Aquila", "67100", "AQ"}, // the apostrophe is just a character
        {CDittaDlg::IDC_COMUNE, "La", "Lacchiarella", "20084", "MI"},
        {CDittaDlg::IDC_CAP, "20", "Lacchiarella", "20084", "MI"}, // in town order, not postcode order
        {CDittaDlg::IDC_CAP, "0", "Roma", "00100", "RM"},
    };
    for (const Case& c : cases) {
        // Emptied without events, so the values checked afterwards can only come from this case's
        // completion.
        for (int id : {CDittaDlg::IDC_COMUNE, CDittaDlg::IDC_CAP, CDittaDlg::IDC_PROVINCIA})
            Entry(id)->ChangeValue("");
        Type(c.id, c.typed);
        EXPECT_EQ(Value(CDittaDlg::IDC_COMUNE), wxString::FromUTF8(c.comune)) << c.typed;
        EXPECT_EQ(Value(CDittaDlg::IDC_CAP), c.cap) << c.typed;
        EXPECT_EQ(Value(CDittaDlg::IDC_PROVINCIA), c.provincia) << c.typed;
        const long end = static_cast<long>(Value(c.id).length());
        // The completed part is selected, so the next key replaces it: "rom" becomes "Roma" with 3
        // to 4 selected. The spelling is the table's, not the typed one. strlen counts bytes,
        // which equals characters here because the typed texts are plain ASCII.
        EXPECT_EQ(Selection(c.id), std::make_pair(static_cast<long>(strlen(c.typed)), end)) << c.typed;
    }

    // Typing inside the text keeps the caret where it is.
    Entry(CDittaDlg::IDC_COMUNE)->ChangeValue("Rom");
    // Type would move the caret to the end, so the event is sent by hand. With the caret at 2 in
    // "Rom" the text still becomes "Roma", but nothing is selected.
    Entry(CDittaDlg::IDC_COMUNE)->SetInsertionPoint(2);
    wxCommandEvent changed(wxEVT_TEXT, CDittaDlg::IDC_COMUNE);
    m_dlg->FindWindow(CDittaDlg::IDC_COMUNE)->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(Value(CDittaDlg::IDC_COMUNE), "Roma");
    EXPECT_EQ(Selection(CDittaDlg::IDC_COMUNE), std::make_pair(2L, 2L));

    // No such town: nothing changes anywhere.
    Type(CDittaDlg::IDC_COMUNE, "Romx");
    EXPECT_EQ(Value(CDittaDlg::IDC_COMUNE), "Romx");
    // Left over from the completion to Roma just before.
    EXPECT_EQ(Value(CDittaDlg::IDC_CAP), "00100");
    EXPECT_EQ(Value(CDittaDlg::IDC_PROVINCIA), "RM");

    // Backspace removes the completed part without completing again, until another key.
    wxWindow* town = m_dlg->FindWindow(CDittaDlg::IDC_COMUNE);
    Key(town, wxEVT_KEY_DOWN, WXK_BACK);
    Type(town, "Rom");
    EXPECT_EQ(Value(CDittaDlg::IDC_COMUNE), "Rom");
    // For the town, releasing Backspace does not end the pause: "Ro" stays as typed, and only the
    // next key pressed, M, allows completion again. The name fields differ, as their test shows.
    Key(town, wxEVT_KEY_UP, WXK_BACK);
    Type(town, "Ro");
    EXPECT_EQ(Value(CDittaDlg::IDC_COMUNE), "Ro");
    Key(town, wxEVT_KEY_DOWN, 'M');
    Type(town, "Rom");
    EXPECT_EQ(Value(CDittaDlg::IDC_COMUNE), "Roma");

    // Stored values are shown as they are, completing nothing.
    m_dlg->Destroy();
    // "Ro" would complete to Roma if filling the controls counted as typing; the empty postcode
    // shows that no lookup took place.
    GetAppProfile().WriteProfileString("Settings", "Comune", "Ro");
    Open();
    EXPECT_EQ(Value(CDittaDlg::IDC_COMUNE), "Ro");
    EXPECT_EQ(Value(CDittaDlg::IDC_CAP), "");
}

TEST_F(DittaTest, NamesCompleteUnlessBackspaceIsHeld)
{
    Open();
    Type(CDittaDlg::IDC_NOME, "mar");
    EXPECT_EQ(Value(CDittaDlg::IDC_NOME), "Marco");
    EXPECT_EQ(Selection(CDittaDlg::IDC_NOME), std::make_pair(3L, 5L));
    Type(CDittaDlg::IDC_COGNOME, "d'a");
    EXPECT_EQ(Value(CDittaDlg::IDC_COGNOME), "D'Angelo");
    EXPECT_EQ(Selection(CDittaDlg::IDC_COGNOME), std::make_pair(3L, 8L));
    // First names complete from Nomi, surnames from Cognomi.
    Type(CDittaDlg::IDC_COGNOME, "Mar");
    // Marco is in Nomi only, so a surname field looking there would have completed it.
    EXPECT_EQ(Value(CDittaDlg::IDC_COGNOME), "Mar");

    wxWindow* nome = m_dlg->FindWindow(CDittaDlg::IDC_NOME);
    Key(nome, wxEVT_KEY_DOWN, WXK_BACK);
    Type(nome, "Ma");
    Type(nome, "M");
    EXPECT_EQ(Value(CDittaDlg::IDC_NOME), "M");
    // Here the release itself ends the pause, so the next text completes with no other key pressed
    // in between.
    Key(nome, wxEVT_KEY_UP, WXK_BACK);
    Type(nome, "Ma");
    EXPECT_EQ(Value(CDittaDlg::IDC_NOME), "Marco");
    // Emptied by other means it stays empty.
    Type(nome, "");
    // An empty text is a prefix of every name, so completing it would make the field impossible to
    // clear.
    EXPECT_EQ(Value(CDittaDlg::IDC_NOME), "");
}

TEST_F(DittaTest, AiutoAsksTheFrameForTopic18)
{
    std::vector<std::pair<WPARAM, LPARAM>> asked;
    // The request travels as a message to the parent frame, with the topic number in the first
    // parameter and zero in the second.
    m_frame->Bind(
        wxEVT_VMR_MESSAGE, [&](VmrMessageEvent& e) { asked.emplace_back(e.GetWParam(), e.GetLParam()); },
        static_cast<int>(WM_ONLINEHELP));
    Open();
    Click(CDittaDlg::IDC_AIUTO);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(WPARAM(18), LPARAM(0)));
    EXPECT_TRUE(m_dlg->IsShown());
}

TEST_F(DittaTest, ComboCompletesInListOrderIgnoringCase)
{
    // "gas" fits the first two. Gasolio wins by its place in the list, although "Gas naturale"
    // would come first alphabetically.
    const wxString items[] = {"Gasolio", "Gas naturale", "GPL"};
    // A child of the frame, which deletes it; it needs no session, since it completes from its own
    // items.
    auto* combo = new CComboText(m_frame, 191, wxString(), wxDefaultPosition, wxDefaultSize, 3, items);
    Type(combo, "gas");
    EXPECT_EQ(combo->GetValue(), "Gasolio");
    EXPECT_EQ(combo->GetSelection(), 0);
    long from = 0, to = 0;
    combo->GetSelection(&from, &to);
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(3L, 7L));
    Type(combo, "gas n");
    EXPECT_EQ(combo->GetValue(), "Gas naturale");
    Type(combo, "Gx");
    EXPECT_EQ(combo->GetValue(), "Gx");
    // After Backspace the text stays as it is.
    Key(combo, wxEVT_KEY_DOWN, WXK_BACK);
    // "gp" would become GPL if the pause were not in force. It ends with the next other key
    // pressed, after which even the full "gpl" is rewritten in the list's spelling.
    Type(combo, "gp");
    EXPECT_EQ(combo->GetValue(), "gp");
    Key(combo, wxEVT_KEY_DOWN, 'L');
    Type(combo, "gpl");
    EXPECT_EQ(combo->GetValue(), "GPL");

    // The dialog's kind of street completes the same way.
    Open();
    Type(CDittaDlg::IDC_VIA, "pi");
    EXPECT_EQ(Value(CDittaDlg::IDC_VIA), "Piazza");
    Type(CDittaDlg::IDC_VIA, "lo");
    EXPECT_EQ(Value(CDittaDlg::IDC_VIA), wxString::FromUTF8("Località"));
}

} // namespace
