// The template document in a running program: the start-up New, the kind chooser, closing
// with the save question, opening damaged files, saving into the template list, and the
// summary sheet.
#include "TemplateBytes.h"

#include "DrawObj.h"
#include "ModDoc.h"
#include "ModelliDoc.h"
#include "ModelliFrame.h"
#include "ModelliView.h"
#include "PropSheetEx.h"
#include "SingleDocTemplateEx.h"
#include "SummInfo.h"
#include "framework/PropTesto.h"
#include "framework/RectDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include "utl/Link.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <tuple>

namespace {

// Runs the template document inside a real frame, view and document manager, with a recording main
// frame beside them. Tests act through OpenDocumentFile, menu events or the document's own
// methods, then check the document's fields and the messages the main frame received. Dialogs and
// message boxes block the call that opens them, so DriveNextModal or hook.Answer must come before
// that call. One document object serves the whole test: New, open and close change its content,
// and doc stays valid until TearDown.
class TemplateDocTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fresh profile for each test, so the template counts that saving writes start from
        // nothing.
        SetAppProfile(std::make_unique<CProfile>()); // in memory
        frame = new testenv::CTestFrame;
        // Recording starts before the start-up New, so a message sent by it would be counted too.
        frame->RecordMessages(WM_MODELLOLOADED);
        frame->RecordMessages(WM_MODELLOCHANGED);
        manager = new CDocManagerEx(4);
        single = new CSingleDocTemplateEx(manager, 128, "Brivolta", CLASSINFO(CModelliDoc), CLASSINFO(CModelliFrame),
                                          CLASSINFO(CModelliView));
        doc = dynamic_cast<CModelliDoc*>(single->OpenDocumentFile(wxString(), true));
        ASSERT_NE(doc, nullptr);
        // CreateTempFileName reserves the name by creating a file, which has to go before a folder
        // can take that name.
        folder = wxFileName::CreateTempFileName("tmpl");
        wxRemoveFile(folder);
        wxFileName::Mkdir(folder, 0700);
    }
    void TearDown() override
    {
        // The frame is reached through single, so this comes before the manager is deleted.
        // Destroy only schedules the deletion of a top-level window; pumping events carries it out
        // while the manager still exists.
        if (CModelliFrame* f = single->GetFrame())
            f->Destroy();
        testenv::PumpEvents();
        delete manager;
        frame->Destroy();
        testenv::PumpEvents();
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }

    // A New through the chooser that picks the kind at `index`.
    void NewTemplate(int index)
    {
        testenv::DriveNextModal<CModDoc>(hook, [index](CModDoc& dlg) {
            auto* list = dynamic_cast<wxListCtrl*>(dlg.FindWindow(CModDoc::IDC_LIST_MODELLI));
            // Every row is set, not just the wanted one, so a row the chooser had already selected
            // cannot remain selected beside it.
            for (long i = 0; i < list->GetItemCount(); ++i)
                list->SetItemState(i, i == index ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
            testenv::ClickButton(&dlg, wxID_OK);
        });
        // Returning doc itself shows that the document is reused. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(single->OpenDocumentFile(wxString(), true), doc);
    }

    wxString Path(const char* name) const { return folder + "/" + name; }

    void WriteFile(const wxString& path, const std::vector<BYTE>& bytes)
    {
        // Binary mode keeps the bytes as given, and the file is closed when f goes out of scope,
        // before a test opens it.
        wxFFile f(path, "wb");
        ASSERT_TRUE(f.IsOpened());
        f.Write(bytes.data(), bytes.size());
    }

    // Members are built before SetUp runs, so the hook already listens during the start-up New and
    // can show that it asked nothing.
    testenv::MessageBoxHook hook;
    testenv::CTestFrame* frame = nullptr;
    CDocManagerEx* manager = nullptr;
    CSingleDocTemplateEx* single = nullptr;
    CModelliDoc* doc = nullptr;
    wxString folder;
};

TEST_F(TemplateDocTest, FirstNewHasNoTemplateAndTheNextShowsTheChooser)
{
    // The start-up New: no chooser, no template.
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_EQ(doc->GetTitle(), "Nessun Modello Aperto");
    EXPECT_EQ(doc->m_nTemplateKind, 0);
    EXPECT_FALSE(doc->m_bTemplateOpen);
    EXPECT_EQ(doc->GetSummInfo(), nullptr);

    // The next New shows the fourteen kinds; OK with none selected asks for one.
    int shown = 0;
    wxString title;
    std::vector<wxString> texts;
    testenv::DriveNextModal<CModDoc>(hook, [&](CModDoc& dlg) {
        ++shown;
        title = dlg.GetTitle();
        auto* list = dynamic_cast<wxListCtrl*>(dlg.FindWindow(CModDoc::IDC_LIST_MODELLI));
        ASSERT_NE(list, nullptr);
        for (long i = 0; i < list->GetItemCount(); ++i) {
            texts.push_back(list->GetItemText(i));
            // Clears any selection the chooser starts with, so that the first OK really has none.
            list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        }
        testenv::ClickButton(&dlg, wxID_OK);
        EXPECT_TRUE(dlg.IsModal()); // still open
        // Row 10 is the one that must give kind 0x30007 below.
        list->SetItemState(10, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        testenv::ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(single->OpenDocumentFile(wxString(), true), doc);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(title, "Tipo Modello");
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[0], "Scheda Cliente");
    EXPECT_EQ(texts[8], "D.D.T.");
    EXPECT_EQ(texts[13], "Lista Ordini");
    EXPECT_TRUE(hook.saw("Selezionare un modello!"));

    // The new template: the kind chosen, the margins and bands, an A4 page without a printer.
    EXPECT_EQ(doc->m_nTemplateKind, 0x30007);
    EXPECT_EQ(doc->m_rectMargins, (RECT{2500, 2000, 2000, 2000}));
    EXPECT_FLOAT_EQ(doc->m_fHeader, 0.2f);
    EXPECT_FLOAT_EQ(doc->m_fFooter, 0.8f);
    // Hundredths of an inch: A4 is 8.27 by 11.69 inches.
    EXPECT_EQ(doc->GetSize(), (SIZE{827, 1169}));
    EXPECT_TRUE(doc->m_bTemplateOpen);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_NE(doc->GetSummInfo(), nullptr);
    EXPECT_EQ(doc->GetSummInfo()->GetNumPages(), "1");
    EXPECT_NE(doc->GetSummInfo()->GetCreateDate(), "");
    // One message in all: the chosen template sent it, the start-up New sent none.
    EXPECT_EQ(frame->GetMessages().size(), 1u);
    EXPECT_EQ(frame->GetMessages()[0].message, WM_MODELLOLOADED);
}

TEST_F(TemplateDocTest, CancelledChooserKeepsTheTemplateAndHelpOpensTheVideo)
{
    NewTemplate(1);
    ASSERT_EQ(doc->m_nTemplateKind, 0x20001);
    std::vector<wxString> opened;
    // Collects the address in place of opening it. The function refers to the local vector, so it
    // is taken out again before the test ends.
    SetAddressLauncher([&opened](const wxString& a) {
        opened.push_back(a);
        return true;
    });
    testenv::DriveNextModal<CModDoc>(hook, [](CModDoc& dlg) {
        testenv::ClickButton(&dlg, CModDoc::IDC_AIUTO);
        // The help button leaves the chooser open, so it still has to be ended here.
        dlg.EndModal(wxID_CANCEL);
    });
    // A null result tells a cancelled New from a completed one, which returns doc.
    EXPECT_EQ(single->OpenDocumentFile(wxString(), true), nullptr);
    SetAddressLauncher(nullptr);
    EXPECT_EQ(doc->m_nTemplateKind, 0x20001);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://aggiornamenti.velmora.it/video/viewmovie.php?idmovie=5");
}

TEST_F(TemplateDocTest, CloseWithAnnullaKeepsTheTemplate)
{
    NewTemplate(0);
    doc->Add(new CDrawRect(RECT{0, 10, 10, 0}));
    ASSERT_TRUE(doc->IsModified());
    // Drops the message from NewTemplate, so the list below can be empty only if the cancelled
    // close sent nothing.
    frame->ClearMessages();

    hook.Answer(wxID_CANCEL);
    wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
    doc->ProcessEvent(close);
    EXPECT_EQ(doc->m_nTemplateKind, 0x10001);
    EXPECT_EQ(doc->GetObjects().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(frame->GetMessages().empty());

    // Answering No discards the changes and lets the close go through, with the same event sent
    // again.
    hook.Answer(wxID_NO);
    doc->ProcessEvent(close);
    EXPECT_EQ(doc->m_nTemplateKind, 0);
    EXPECT_TRUE(doc->GetObjects().empty());
    EXPECT_EQ(doc->GetSize(), (SIZE{0, 0}));
    EXPECT_EQ(doc->GetTitle(), "Nessun Modello Aperto");
    EXPECT_EQ(doc->GetSummInfo(), nullptr);
    EXPECT_FALSE(doc->IsModified());
    // Closing is announced with the same message as loading; the main window has to look at the
    // document to tell them apart.
    ASSERT_EQ(frame->GetMessages().size(), 1u);
    EXPECT_EQ(frame->GetMessages()[0].message, WM_MODELLOLOADED);

    // New in the no-template state asks nothing about saving.
    doc->Modify(true);
    // The document is marked modified just above, yet the number of messages must not grow:
    // without an open template the flag alone does not lead to the save question.
    const std::size_t before = hook.messages().size();
    testenv::DriveNextModal<CModDoc>(hook, [](CModDoc& dlg) { dlg.EndModal(wxID_CANCEL); });
    wxCommandEvent newCommand(wxEVT_MENU, wxID_NEW);
    doc->ProcessEvent(newCommand);
    EXPECT_EQ(hook.messages().size(), before);
}

TEST_F(TemplateDocTest, SavingRecordsTheTemplateOnceAndAFailedSaveNothing)
{
    NewTemplate(2); // Scheda Fornitore: entity 2
    doc->Add(new CDrawRect(RECT{0, 10, 10, 0}));
    CProfile& profile = GetAppProfile();

    const wxString first = Path("fornitore.tpl");
    ASSERT_TRUE(doc->OnSaveDocument(first));
    // t2 holds the number of templates for entity 2, and t2n1, t2n2 and so on hold their paths,
    // numbered from 1.
    EXPECT_EQ(profile.GetProfileInt("Modelli", "t2", 0), 1);
    EXPECT_EQ(profile.GetProfileString("Modelli", "t2n1"), first);
    EXPECT_EQ(doc->GetFilename(), first);
    EXPECT_EQ(doc->GetSummInfo()->GetRevNum(), "1");
    EXPECT_FALSE(doc->IsModified());

    // Saving to a path already listed adds no second entry.
    ASSERT_TRUE(doc->OnSaveDocument(first));
    EXPECT_EQ(profile.GetProfileInt("Modelli", "t2", 0), 1);

    // This names the same file, but paths are compared as spelt, so it counts as a new entry and
    // the number goes to 2.
    const wxString spelt = folder + "/./fornitore.tpl";
    ASSERT_TRUE(doc->OnSaveDocument(spelt));
    EXPECT_EQ(profile.GetProfileInt("Modelli", "t2", 0), 2);
    EXPECT_EQ(profile.GetProfileString("Modelli", "t2n2"), spelt);

    // The folder does not exist, so the file cannot be created. The count, the entries and the
    // document's file name must all stay as the last good save left them.
    const wxString nowhere = folder + "/missing/fornitore.tpl";
    hook.Answer(wxID_OK);
    EXPECT_FALSE(doc->OnSaveDocument(nowhere));
    EXPECT_TRUE(hook.saw("Impossibile salvare il modello."));
    EXPECT_EQ(profile.GetProfileInt("Modelli", "t2", 0), 2);
    EXPECT_FALSE(profile.HasEntry("Modelli", "t2n3"));
    EXPECT_EQ(doc->GetFilename(), spelt);

    // The saved file opens into the document.
    doc->NewDocumentWithoutTemplate();
    // The template was dropped just above, so the kind and the object found now can only come from
    // the file.
    ASSERT_EQ(single->OpenDocumentFile(first, true), doc);
    EXPECT_EQ(doc->m_nTemplateKind, 0x10002);
    EXPECT_EQ(doc->GetObjects().size(), 1u);
    EXPECT_TRUE(doc->m_bTemplateOpen);
}

TEST_F(TemplateDocTest, DamagedFilesAreRefusedWithAMessageKeepingThePage)
{
    NewTemplate(3);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    {
        tmpltest::Bytes b = tmpltest::Header();
        // Ten bytes end inside the header, before the page data is complete.
        cases.push_back({"cut", std::vector<BYTE>(b.v.begin(), b.v.begin() + 10),
                         "Il file non è un modello valido o è danneggiato: impossibile aprirlo."});
    }
    {
        tmpltest::Bytes b = tmpltest::Header(2);
        b.w(0);
        cases.push_back({"embedded", b.v, "Il modello contiene oggetti incorporati non gestiti: impossibile aprirlo."});
    }
    {
        tmpltest::Bytes b = tmpltest::Header();
        // Announces an object of a class the document does not know, so reading stops at the class
        // name.
        b.w(1).newClass("CDrawBlob");
        cases.push_back({"unknown", b.v, "Il modello contiene oggetti di tipo sconosciuto: impossibile aprirlo."});
    }
    // Pages no printer sheet can be: the 46 bytes of a two-million-kilometre page would keep
    // the designer painting for ever.
    for (const auto& [name, cx, cy] : {std::tuple{"huge page", 2000000000, 2000000000}, std::tuple{"wide page", 19686, 1169},
                                       std::tuple{"negative page", -827, 1169}}) {
        tmpltest::Bytes b;
        // Eleven four-byte fields and a two-byte one: 44 + 2 = 46 bytes. The wide page has an A4
        // height and the negative page an A4 width with its sign turned, so each of them has a
        // single bad side.
        b.d(0).l(cx).l(cy).l(2500).l(2000).l(2000).l(2000).d(0x00FFFFFF).l(0x20001).f(0.2f).f(0.8f).w(0);
        cases.push_back({name, b.v, "Il file non è un modello valido o è danneggiato: impossibile aprirlo."});
    }
    ASSERT_EQ(cases.back().bytes.size(), 46u);
    for (const Case& c : cases) {
        // A new object for each case, since the refused open must leave the list empty, though
        // kind, size and margins stay.
        doc->Add(new CDrawRect(RECT{0, 10, 10, 0}));
        // Add marks the document modified; left so, the open would ask about saving first and use
        // up the answer meant for the error message.
        doc->Modify(false);
        const wxString path = Path(c.name);
        WriteFile(path, c.bytes);
        hook.Answer(wxID_OK);
        EXPECT_EQ(single->OpenDocumentFile(path, true), nullptr) << c.name;
        // The expected texts are UTF-8 literals with accented letters, so they are converted
        // before comparing.
        EXPECT_EQ(hook.last(), wxString::FromUTF8(c.message)) << c.name;
        // The kind from NewTemplate(3), unchanged through all the refused files.
        EXPECT_EQ(doc->m_nTemplateKind, 0x20002) << c.name;
        EXPECT_EQ(doc->GetSize(), (SIZE{827, 1169})) << c.name;
        EXPECT_EQ(doc->m_rectMargins, (RECT{2500, 2000, 2000, 2000})) << c.name;
        EXPECT_TRUE(doc->GetObjects().empty()) << c.name;
    }
}

TEST_F(TemplateDocTest, SummarySheetEditsTheTextsAndTellsTheMainWindow)
{
    NewTemplate(0);
    doc->GetSummInfo()->SetTitle("Scheda");
    frame->ClearMessages();
    wxString shownTitle;
    wxString shownRevision;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& sheet) {
        auto* title = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(3105));
        auto* author = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(3119));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(author, nullptr);
        shownTitle = title->GetValue();
        // ChangeValue sends no text event, so OK has to read the controls themselves to pick up
        // the new texts.
        author->ChangeValue("Mario Rossi");
        title->ChangeValue("Scheda cliente");
        // The revision number is looked up with the second page active. If it is not found,
        // shownRevision stays empty and the check below fails.
        sheet.SetActivePage(1);
        if (auto* revision = dynamic_cast<wxStaticText*>(sheet.FindWindow(3109)))
            shownRevision = revision->GetLabel();
        testenv::ClickButton(&sheet, wxID_OK);
    });
    doc->ViewSummaryInfo();
    EXPECT_EQ(shownTitle, "Scheda");
    // The revision counts saves, and this template has not been saved yet.
    EXPECT_EQ(shownRevision, "0");
    EXPECT_EQ(doc->GetSummInfo()->GetAuthor(), "Mario Rossi");
    EXPECT_EQ(doc->GetSummInfo()->GetTitle(), "Scheda cliente");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(frame->GetMessages().size(), 1u);
    EXPECT_EQ(frame->GetMessages()[0].message, WM_MODELLOCHANGED);
}

} // namespace

namespace {

// The properties of a shape open the border-and-fill dialog, of a text the text dialog; a new
// shape starts from the document's defaults, and OK stores the values in both.
TEST_F(TemplateDocTest, ShapePropertiesOpenTheirDialogAndOkStoresThem)
{
    // Three different widths, 3 in the document, 1 in the shape and 5 entered in the dialog, so
    // each check shows which one was used.
    doc->m_logpen.lopnWidth = {3, 3};
    auto* rect = new CDrawRect(RECT{-100, 100, 100, -100});
    rect->m_logpen.lopnWidth = {1, 1};
    doc->Add(rect);

    int seenWidth = 0;
    testenv::DriveNextModal<CRectDlg>(hook, [&](CRectDlg& dlg) {
        seenWidth = dlg.m_logpen.lopnWidth.x;
        dlg.m_logpen.lopnWidth = {5, 5};
        dlg.m_bBrush = TRUE;
        dlg.EndModal(wxID_OK);
    });
    rect->OnEditProperties(nullptr);
    EXPECT_EQ(seenWidth, 3) << "a new shape starts from the document's defaults";
    EXPECT_EQ(rect->m_logpen.lopnWidth.x, 5);
    EXPECT_TRUE(rect->m_bBrush);
    // OK also updates the document's defaults, so the next new shape starts from width 5.
    EXPECT_EQ(doc->m_logpen.lopnWidth.x, 5);

    auto* text = new CDrawRect(RECT{-100, 100, 100, -100});
    text->m_nShape = SHAPE_TEXT;
    // Not new, so the dialog must start from the text's own values and not from the document's
    // defaults.
    text->m_bNew = false;
    text->m_strText = "Cliente";
    doc->Add(text);
    wxString seenText;
    testenv::DriveNextModal<CPropTesto>(hook, [&](CPropTesto& dlg) {
        seenText = dlg.m_strText;
        // Changed in the dialog before cancelling, so the unchanged text below shows that the edit
        // was thrown away.
        dlg.m_strText = "Fornitore";
        dlg.EndModal(wxID_CANCEL);
    });
    text->OnEditProperties(nullptr);
    EXPECT_EQ(seenText, "Cliente");
    EXPECT_EQ(text->m_strText, "Cliente") << "Annulla changes nothing";
}

} // namespace
