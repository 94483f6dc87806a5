// The transport and notes page under Xvfb on both engines: what the causal enables and where
// the wizard ends, the hints that are never stored, the parcels, the carrier type-ahead and the
// carrier cards asked of the host, and the help video.
#include "DocSheetGui.h"
#include "InputLock.h"

#include "win/profile.h"
#include "utl/Link.h"

#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using docpagestest::DocSheetGuiTest;

namespace {

using F = CForthMov;

class ForthMovTest : public DocSheetGuiTest {
protected:
    // Page 4 alone over a document of this causal; `drive` gets the page once shown.
    int RunPage(bool invoice, long causal, const std::function<void(CPropSheetEx&, CForthMov&)>& drive,
                const std::function<void(MOVIMENTI::DocumentColumns&)>& fill = nullptr, bool wizard = true)
    {
        return RunPageAlone<CForthMov>(invoice, causal, wizard, drive, fill);
    }
    static wxTextCtrl* Text(wxWindow* page, int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id)); }
    static wxChoice* Choice(wxWindow* page, int id) { return static_cast<wxChoice*>(page->FindWindow(id)); }
    // Types into the carrier code as the user does, optionally with Backspace held down.
    static void TypeCode(CForthMov& page, const wxString& text, bool backspaceHeld = false)
    {
        wxTextCtrl* edit = Text(&page, F::IDC_EDIT_CODVETT);
        wxKeyEvent key(backspaceHeld ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
        key.m_keyCode = WXK_BACK;
        key.SetEventObject(edit);
        edit->ProcessWindowEvent(key);
        edit->SetValue(text);
    }
    // Puts the cursor in a field as the user does, with a click: the field gets the focus of
    // the display, not only the toolkit's pending focus.
    static void ClickInto(wxWindow* field)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(field->GetScreenPosition() + field->GetSize() / 2);
        testenv::PumpEvents();
        sim.MouseClick();
        testenv::PumpUntil([field] { return wxWindow::FindFocus() == field; });
        testenv::PumpEvents();
    }
    static wxString Carrier(CForthMov& page)
    {
        return Choice(&page, F::IDC_COMBO_VETTORE1)->GetStringSelection();
    }
};

TEST_P(ForthMovTest, TheCausalEnablesTheTransportAndDecidesWhereTheWizardEnds)
{
    const struct {
        const char* causal;
        bool invoice, enabled, next;
    } cases[] = {
        {"semplice", false, false, false},      {"bolla", false, true, true},
        {"fatturazione", false, false, false},  {"autoFornitore", false, false, true},
        {"autoMagazzino", false, false, false}, {"ddtFornitori", true, false, false},
        {"fatturaClienti", true, false, true},  {"accompagnatoria", true, true, true},
        {"accompagnatoriaSemplice", true, false, false}, {"carburante", true, false, true},
    };
    for (const auto& c : cases) {
        RunPage(c.invoice, C(c.causal), [&](CPropSheetEx& sheet, CForthMov& page) {
            for (int id : {F::IDC_EDIT_RAGSOC, F::IDC_EDIT_COMUNE, F::IDC_COMBO_PORTO, F::IDC_COMBO_MEZZO,
                           F::IDC_EDIT_NUMCOLLI, F::IDC_DATA_TRASP})
                EXPECT_EQ(page.FindWindow(id)->IsEnabled(), c.enabled) << c.causal << " " << id;
            EXPECT_EQ(page.GetToolState(F::ID_GEST_COM) != kToolStateNone, c.enabled) << c.causal;
            EXPECT_TRUE(page.FindWindow(F::IDC_EDIT_NOTE)->IsEnabled()) << c.causal;
            EXPECT_EQ(Shown(sheet, ID_WIZNEXT), c.next) << c.causal;
            EXPECT_EQ(Shown(sheet, ID_WIZFINISH), !c.next) << c.causal;
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
    }
}

TEST_P(ForthMovTest, WithoutTransportOnlyTheNotesAreKeptAndTheFieldsAreStoredEmpty)
{
    const int result = RunPage(
        false, C("semplice"),
        [&](CPropSheetEx& sheet, CForthMov& page) {
            EXPECT_TRUE(Text(&page, F::IDC_EDIT_ASPETTO)->GetValue().empty());
            EXPECT_TRUE(Text(&page, F::IDC_EDIT_NUMCOLLI)->GetValue().empty());
            EXPECT_EQ(Choice(&page, F::IDC_COMBO_MEZZO)->GetSelection(), 0);
            EXPECT_EQ(Choice(&page, F::IDC_COMBO_VETTORE1)->GetSelection(), 0);
            EXPECT_EQ(Text(&page, F::IDC_EDIT_NOTE)->GetValue(), "Consegnare al mattino");
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
        },
        [](MOVIMENTI::DocumentColumns& r) {
            wcscpy(r.m_Notes, L"Consegnare al mattino");
            r.m_NotesLength = wcslen(r.m_Notes) * sizeof(wchar_t);
            r.m_NotesStatus = DBSTATUS_S_OK;
        });
    EXPECT_EQ(result, ID_WIZFINISH) << hook.last();
    EXPECT_EQ(std::wstring(saved->m_Notes), L"Consegnare al mattino");
    EXPECT_EQ(saved->m_AspettoStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(saved->m_NumColliStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(saved->m_IDVettore1Status, DBSTATUS_S_ISNULL);
    EXPECT_EQ(saved->m_MezzoStatus, DBSTATUS_S_OK);
    EXPECT_EQ(saved->m_Mezzo, 0);
}

TEST_P(ForthMovTest, HintsAreNeverStoredAndParcelsBelowOneAreRefused)
{
    // The sheet takes the display's focus wherever an earlier case left the pointer (with no
    // window manager the focus follows the pointer): which field has the cursor is this case's
    // choice, never the display's.
    testenv::DisplayInputLock inputLock;
    // An opened delivery note with transport: OK stores.
    const int result = RunPage(
        false, C("bolla"),
        [&](CPropSheetEx& sheet, CForthMov& page) {
            // The cursor in the address, a field without a hint: a field with the cursor shows none.
            wxTextCtrl* address = Text(&page, F::IDC_EDIT_INDIRIZZO);
            ASSERT_TRUE(testenv::WaitForInputFocus(address, address));
            testenv::PumpEvents();
            // Empty columns show their hints, greyed.
            EXPECT_EQ(Text(&page, F::IDC_EDIT_RAGSOC)->GetValue(), F::kHintDest);
            EXPECT_EQ(Text(&page, F::IDC_EDIT_NOME)->GetValue(), F::kHintDest);
            EXPECT_EQ(Text(&page, F::IDC_EDIT_CAUSALE)->GetValue(), F::kHintCausale);
            EXPECT_EQ(Text(&page, F::IDC_EDIT_NOTE)->GetValue(), F::kHintNote);
            EXPECT_FALSE(page.HasRagSoc());
            // The record's carrier, its code, and Porto's default.
            EXPECT_EQ(Text(&page, F::IDC_EDIT_CODVETT)->GetValue(), "VE01");
            EXPECT_EQ(static_cast<wxComboBox*>(page.FindWindow(F::IDC_COMBO_PORTO))->GetValue(), "Franco");
            EXPECT_EQ(static_cast<wxSpinButton*>(page.FindWindow(F::IDC_SPIN_NUMCOLLI))->GetValue(), 2);
            // Parcels 0: refused, the focus on the field, the column as it was.
            Text(&page, F::IDC_EDIT_NUMCOLLI)->SetValue("0");
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
            EXPECT_EQ(hook.last(), "Inserire un valore valido, (minimo = 1)!");
            EXPECT_EQ(wxWindow::FindFocus(), page.FindWindow(F::IDC_EDIT_NUMCOLLI));
            EXPECT_EQ(saved->m_NumColli, 2);
            EXPECT_TRUE(sheet.IsModal());
            // The page stays as it was: the empty fields show their hints again.
            EXPECT_EQ(Text(&page, F::IDC_EDIT_RAGSOC)->GetValue(), F::kHintDest);
            EXPECT_EQ(Text(&page, F::IDC_EDIT_NOTE)->GetValue(), F::kHintNote);
            EXPECT_FALSE(page.HasRagSoc());
            Text(&page, F::IDC_EDIT_NUMCOLLI)->SetValue("3");
            // The arrows go on from what was typed.
            EXPECT_EQ(static_cast<wxSpinButton*>(page.FindWindow(F::IDC_SPIN_NUMCOLLI))->GetValue(), 3);
            address->SetValue("Via Roma 1");
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
        },
        nullptr, false);
    EXPECT_EQ(result, IDOK) << hook.last();
    for (DBSTATUS status : {saved->m_RagSocDestStatus, saved->m_NomeDestStatus, saved->m_CauTraStatus, saved->m_NotesStatus})
        EXPECT_EQ(status, DBSTATUS_S_ISNULL);
    EXPECT_EQ(std::wstring(saved->m_IndirDest), L"Via Roma 1");
    EXPECT_EQ(saved->m_NumColli, 3);
    EXPECT_EQ(std::wstring(saved->m_Porto), L"Franco");
    EXPECT_EQ(saved->m_IDVettore1, fx.fornitori.at("VE01"));
}

TEST_P(ForthMovTest, AHintIsNeverStoredWhenTheSaveIsRefusedWhileItsFieldHasTheFocus)
{
    testenv::DisplayInputLock inputLock;
    // An opened delivery note without consignee: the cursor in a hint field, an OK refused for
    // the parcels, then the parcels mended and OK; the cursor back in the field or not.
    const struct {
        int id;
        const wchar_t* hint;
        DBSTATUS MOVIMENTI::DocumentColumns::*status;
    } fields[] = {
        {F::IDC_EDIT_RAGSOC, F::kHintDest, &MOVIMENTI::DocumentColumns::m_RagSocDestStatus},
        {F::IDC_EDIT_NOME, F::kHintDest, &MOVIMENTI::DocumentColumns::m_NomeDestStatus},
        {F::IDC_EDIT_CAUSALE, F::kHintCausale, &MOVIMENTI::DocumentColumns::m_CauTraStatus},
        {F::IDC_EDIT_NOTE, F::kHintNote, &MOVIMENTI::DocumentColumns::m_NotesStatus},
    };
    for (const auto& field : fields) {
        for (const bool backInTheField : {false, true}) {
            SCOPED_TRACE(testing::Message() << field.id << (backInTheField ? " back in the field" : ""));
            const int result = RunPage(
                false, C("bolla"),
                [&](CPropSheetEx& sheet, CForthMov& page) {
                    wxTextCtrl* edit = Text(&page, field.id);
                    wxTextCtrl* colli = Text(&page, F::IDC_EDIT_NUMCOLLI);
                    ClickInto(edit);
                    ASSERT_EQ(wxWindow::FindFocus(), edit);
                    EXPECT_EQ(edit->GetValue(), ""); // the hint leaves the field the cursor is in
                    colli->SetValue("0");
                    EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                    EXPECT_EQ(hook.last(), "Inserire un valore valido, (minimo = 1)!");
                    ASSERT_TRUE(testenv::PumpUntil([&] { return wxWindow::FindFocus() == colli; }));
                    testenv::PumpEvents();
                    // The field the cursor left shows its hint, greyed.
                    EXPECT_EQ(edit->GetValue(), field.hint);
                    EXPECT_EQ(edit->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
                    colli->SetValue("2");
                    if (backInTheField) {
                        ClickInto(edit);
                        ASSERT_EQ(wxWindow::FindFocus(), edit);
                        EXPECT_EQ(edit->GetValue(), "");
                    }
                    EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                },
                nullptr, false);
            EXPECT_EQ(result, IDOK) << hook.last();
            EXPECT_EQ(saved->*field.status, DBSTATUS_S_ISNULL);
            EXPECT_EQ(saved->m_NumColli, 2);
        }
    }
}

TEST_P(ForthMovTest, TextTypedInAHintFieldIsKeptThroughARefusedSave)
{
    testenv::DisplayInputLock inputLock;
    const int result = RunPage(
        false, C("bolla"),
        [&](CPropSheetEx& sheet, CForthMov& page) {
            wxTextCtrl* edit = Text(&page, F::IDC_EDIT_RAGSOC);
            ClickInto(edit);
            ASSERT_EQ(wxWindow::FindFocus(), edit);
            edit->SetValue("Rossi Mario");
            Text(&page, F::IDC_EDIT_NUMCOLLI)->SetValue("0");
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
            EXPECT_EQ(hook.last(), "Inserire un valore valido, (minimo = 1)!");
            testenv::PumpEvents();
            EXPECT_EQ(edit->GetValue(), "Rossi Mario");
            EXPECT_TRUE(page.HasRagSoc());
            Text(&page, F::IDC_EDIT_NUMCOLLI)->SetValue("1");
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
        },
        nullptr, false);
    EXPECT_EQ(result, IDOK) << hook.last();
    EXPECT_EQ(std::wstring(saved->m_RagSocDest), L"Rossi Mario");
    EXPECT_EQ(saved->m_NomeDestStatus, DBSTATUS_S_ISNULL);
}

TEST_P(ForthMovTest, TheCarrierCodeCompletesWhatIsTypedAndQuotesArePlainText)
{
    // Carriers whose codes hold the characters a pattern would read as wild cards.
    Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, IDDitta, Vettore",
           L"'VE_7', 'Trasporti Sette', " + std::to_wstring(fx.ditta) + L", 1");
    Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, IDDitta, Vettore",
           L"'VE%8', 'Trasporti Otto', " + std::to_wstring(fx.ditta) + L", 1");
    RunPage(false, C("bolla"), [&](CPropSheetEx& sheet, CForthMov& page) {
        wxTextCtrl* code = Text(&page, F::IDC_EDIT_CODVETT);
        const struct {
            const char* typed;
            const char* completed; // empty: nothing found, the text stays as typed
            const char* carrier;
        } cases[] = {
            {"VE0", "VE01", "VE01 (Trasporti Veloci)"},
            {"VE'", "VE'02", "VE'02 (Autotrasporti L'Aquila Mario)"},
            {"VE;", "VE;03", "VE;03 (Corrieri; Uniti)"},
            {"VX", "VX04", "VX04 (Zeta Logistica)"}, // a carrier stored as -1
            {"VE9", "", ""},                          // a supplier that is no carrier
            {"V*;", "VE;03", "VE;03 (Corrieri; Uniti)"},
            // "_" and "%" are themselves; "*" is the wild card.
            {"VE_", "VE_7", "VE_7 (Trasporti Sette)"},
            {"VE%", "VE%8", "VE%8 (Trasporti Otto)"},
            {"V*_", "VE_7", "VE_7 (Trasporti Sette)"},
            {"VE_0", "", ""},
        };
        for (const auto& c : cases) {
            const wxString before = Carrier(page);
            TypeCode(page, c.typed);
            if (*c.completed) {
                EXPECT_EQ(code->GetValue(), c.completed) << c.typed;
                long from = 0, to = 0;
                code->GetSelection(&from, &to);
                EXPECT_EQ(from, static_cast<long>(wxString(c.typed).length())) << c.typed;
                EXPECT_EQ(Carrier(page), wxString::FromUTF8(c.carrier)) << c.typed;
            } else {
                EXPECT_EQ(code->GetValue(), c.typed);
                EXPECT_EQ(Carrier(page), before) << c.typed;
            }
        }
        // Backspace held: nothing is completed.
        TypeCode(page, "VE0", true);
        EXPECT_EQ(code->GetValue(), "VE0");
        // Choosing in the list writes the code.
        auto* combo = Choice(&page, F::IDC_COMBO_VETTORE1);
        combo->SetSelection(1);
        wxCommandEvent chosen(wxEVT_CHOICE, F::IDC_COMBO_VETTORE1);
        chosen.SetEventObject(combo);
        chosen.SetInt(1);
        combo->ProcessWindowEvent(chosen);
        EXPECT_EQ(code->GetValue(), combo->GetString(1).BeforeFirst(' '));
        EXPECT_EQ(page.GetToolState(F::ID_OPEN_VETT), kToolStateEnabled);
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(ForthMovTest, NewAndShownCarriersGoThroughTheHostAndAreAnnounced)
{
    const long nuovo = Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, IDDitta, Vettore",
                              L"'VN 05', 'Nuovi Trasporti', " + std::to_wstring(fx.ditta) + L", 1");
    frame->ScriptAnswer(WM_RECORDNEW, VIEW_KIND_FORNITORI, nuovo);
    frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_FORNITORI, fx.fornitori.at("VE01"));
    RunPage(false, C("bolla"), [&](CPropSheetEx& sheet, CForthMov& page) {
        wxCommandEvent add(wxEVT_MENU, F::ID_NEW_VETT);
        page.ProcessWindowEvent(add);
        // A code with a blank is written whole.
        EXPECT_EQ(Carrier(page), "VN 05 (Nuovi Trasporti)");
        EXPECT_EQ(Text(&page, F::IDC_EDIT_CODVETT)->GetValue(), "VN 05");
        wxCommandEvent show(wxEVT_MENU, F::ID_OPEN_VETT);
        page.ProcessWindowEvent(show);
        EXPECT_EQ(Carrier(page), "VE01 (Trasporti Veloci)");
        testenv::PumpEvents();
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_TRUE(FrameGot(WM_RECORDNEW, VIEW_KIND_FORNITORI));
    EXPECT_TRUE(FrameGot(WM_RECORDOPEN, VIEW_KIND_FORNITORI));
    EXPECT_TRUE(FrameGot(WM_DATACHANGED, VIEW_KIND_FORNITORI));
}

TEST_P(ForthMovTest, HelpOpensTheTransportVideoOnTheSiteHostOnly)
{
    std::vector<wxString> opened;
    SetAddressLauncher([&opened](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    CProfile& profile = GetAppProfile();
    const wxString server = profile.GetProfileString("Update", "Server", wxString());
    for (const char* host : {"https://aiuto.example", ""}) {
        opened.clear();
        profile.WriteProfileString("Update", "Server", host);
        RunPage(false, C("bolla"), [&](CPropSheetEx& sheet, CForthMov& page) {
            EXPECT_TRUE(page.GetAcceleratorTable()->IsOk());
            wxCommandEvent help(wxEVT_MENU, ID_HELP);
            page.ProcessWindowEvent(help);
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
        if (*host)
            EXPECT_EQ(opened, (std::vector<wxString>{"https://aiuto.example/video/viewmovie.php?idmovie=3"}));
        else
            EXPECT_TRUE(opened.empty());
    }
    profile.WriteProfileString("Update", "Server", server);
    SetAddressLauncher(nullptr);
}

} // namespace

SHVW_ENGINES(ForthMovTest);
