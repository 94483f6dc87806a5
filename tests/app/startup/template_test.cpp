// The single-document template of the main window: the first New or Open makes the frame,
// the document and the view; every later one reuses them in place.
#include "ModelliDoc.h"
#include "ModelliFrame.h"
#include "ModelliView.h"
#include "SingleDocTemplateEx.h"

#include "Gui.h"
#include "MessageBoxHook.h"

#include <gtest/gtest.h>
#include <wx/filehistory.h>

namespace {

// A document whose open succeeds unless the path holds "bad", counting its renewals. Every
// renewal is the plain one (no kind chooser): the template's behaviour is under test here.
class CProbeDoc : public CModelliDoc {
public:
    bool OnOpenDocument(const wxString& path) override { return !path.Contains("bad"); }
    bool OnNewDocument() override
    {
        ++newCount;
        return !failNew && BaseNewDocument();
    }
    int newCount = 0;
    bool failNew = false;

    wxDECLARE_DYNAMIC_CLASS(CProbeDoc);
};
wxIMPLEMENT_DYNAMIC_CLASS(CProbeDoc, CModelliDoc);

// Template frames still on screen.
int LiveFrames()
{
    int n = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<CModelliFrame*>(window) && !window->IsBeingDeleted())
            ++n;
    return n;
}

class SingleDocTemplate : public testing::Test {
protected:
    void SetUp() override
    {
        manager = new CDocManagerEx(4);
        single = new CSingleDocTemplateEx(manager, 128, "Brivolta", CLASSINFO(CProbeDoc), CLASSINFO(CModelliFrame),
                                          CLASSINFO(CModelliView));
    }
    void TearDown() override
    {
        if (CModelliFrame* frame = single->GetFrame())
            frame->Destroy();
        testenv::PumpEvents();
        delete manager;
    }

    CProbeDoc* First()
    {
        auto* doc = dynamic_cast<CProbeDoc*>(single->OpenDocumentFile(wxString(), true));
        if (doc && single->GetFrame())
            single->GetFrame()->SetTitle("Brivolta");
        return doc;
    }

    testenv::MessageBoxHook hook;
    CDocManagerEx* manager = nullptr;
    CSingleDocTemplateEx* single = nullptr;
};

TEST_F(SingleDocTemplate, FirstNewMakesTheFrameTheDocumentAndTheViewWithoutShowing)
{
    CProbeDoc* doc = First();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(single->GetFrame(), nullptr);
    EXPECT_FALSE(single->GetFrame()->IsShown()); // the host shows it
    EXPECT_EQ(single->GetDocument(), doc);
    ASSERT_NE(doc->GetFirstView(), nullptr);
    EXPECT_EQ(doc->GetFirstView()->GetFrame(), single->GetFrame());
    EXPECT_EQ(manager->GetCurrentView(), doc->GetFirstView());
    EXPECT_EQ(doc->GetTitle(), "Senza nome");
    EXPECT_EQ(doc->newCount, 1);
}

TEST_F(SingleDocTemplate, LaterNewAndOpenReuseTheDocumentInPlace)
{
    CProbeDoc* doc = First();
    ASSERT_NE(doc, nullptr);
    CModelliFrame* frame = single->GetFrame();
    wxView* view = doc->GetFirstView();

    // New: the same objects, renewed; no name counted up and the frame keeps its title.
    EXPECT_EQ(single->OpenDocumentFile(wxString(), true), doc);
    EXPECT_EQ(doc->newCount, 2);
    EXPECT_EQ(doc->GetTitle(), "Senza nome");
    EXPECT_EQ(single->GetFrame(), frame);
    EXPECT_EQ(doc->GetFirstView(), view);
    EXPECT_EQ(frame->GetTitle(), "Brivolta");

    // Open: the same objects, with the path, its name as the title, first in the recent files.
    EXPECT_EQ(single->OpenDocumentFile("/data/caldaia.tpl", true), doc);
    EXPECT_EQ(doc->GetFilename(), "/data/caldaia.tpl");
    EXPECT_EQ(doc->GetTitle(), "caldaia.tpl");
    EXPECT_EQ(doc->GetFirstView(), view);
    EXPECT_EQ(frame->GetTitle(), "Brivolta");
    ASSERT_GE(manager->GetFileHistory()->GetCount(), 1u);
    EXPECT_EQ(manager->GetFileHistory()->GetHistoryFile(0), "/data/caldaia.tpl");
    EXPECT_EQ(manager->GetFileHistory()->GetMaxFiles(), 4u);
    EXPECT_EQ(manager->GetDocumentsVector().size(), 1u);
}

TEST_F(SingleDocTemplate, FailedOpenLeavesTheDocumentUnmodifiedAndRegistered)
{
    CProbeDoc* doc = First();
    ASSERT_NE(doc, nullptr);
    doc->Modify(true);
    hook.Answer(wxID_NO); // do not save the changes
    EXPECT_EQ(single->OpenDocumentFile("/data/bad.tpl", true), nullptr);
    EXPECT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(single->GetDocument(), doc);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(single->GetFrame(), nullptr);
}

TEST_F(SingleDocTemplate, RefusedSaveQuestionChangesNothing)
{
    CProbeDoc* doc = First();
    ASSERT_NE(doc, nullptr);
    doc->Modify(true);
    hook.Answer(wxID_CANCEL);
    EXPECT_EQ(single->OpenDocumentFile(wxString(), true), nullptr);
    EXPECT_EQ(doc->newCount, 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(single->GetDocument(), doc);
}

TEST_F(SingleDocTemplate, FailedRenewalReturnsNothing)
{
    CProbeDoc* doc = First();
    ASSERT_NE(doc, nullptr);
    doc->failNew = true;
    EXPECT_EQ(single->OpenDocumentFile(wxString(), false), nullptr);
    EXPECT_EQ(single->GetDocument(), doc);
}

TEST_F(SingleDocTemplate, FailedFirstOpenTakesItsFrameAlong)
{
    const int frames = LiveFrames();
    EXPECT_EQ(single->OpenDocumentFile("/data/bad.tpl", true), nullptr);
    EXPECT_EQ(single->GetFrame(), nullptr);
    EXPECT_EQ(single->GetDocument(), nullptr);
    testenv::PumpEvents();
    EXPECT_EQ(LiveFrames(), frames);
    // A later New starts afresh.
    EXPECT_NE(First(), nullptr);
    EXPECT_NE(single->GetFrame(), nullptr);
}

TEST_F(SingleDocTemplate, DestroyedFrameTakesTheDocumentAlong)
{
    CProbeDoc* doc = First();
    ASSERT_NE(doc, nullptr);
    doc->Modify(true);
    single->GetFrame()->Destroy();
    testenv::PumpEvents();
    EXPECT_EQ(single->GetFrame(), nullptr);
    EXPECT_EQ(single->GetDocument(), nullptr);
    EXPECT_TRUE(hook.messages().empty()); // no question about a document whose window is gone
}

TEST_F(SingleDocTemplate, StandardNewAndOpenReachTheTemplate)
{
    CProbeDoc* doc = First();
    ASSERT_NE(doc, nullptr);
    wxCommandEvent command(wxEVT_MENU, wxID_NEW);
    manager->OnFileNew(command);
    EXPECT_EQ(doc->newCount, 2);
    EXPECT_EQ(manager->CreateDocument("/data/impianto.tpl", wxDOC_SILENT), doc);
    EXPECT_EQ(doc->GetFilename(), "/data/impianto.tpl");
    EXPECT_EQ(manager->GetDocumentsVector().size(), 1u);
}

} // namespace
