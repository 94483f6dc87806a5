// Copy, cut and paste of drawing objects through the clipboard's own format, what a paste of
// foreign bytes does, the disabled Insert Object, and drops (never taken).
#include "DesignerHost.h"

#include "Gui.h"

#include <wx/clipbrd.h>
#include <cstring>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/scrolwin.h>

namespace designer {
namespace {

// Each test starts from a card template with two rectangles that don't overlap, a on the left and
// b on the right, so the object counts in the tests begin at two.
class ClipboardTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        OpenTemplate(kCard);
        a = AddRect(-300, 300, -100, 100);
        b = AddRect(100, 300, 300, 100);
        a->m_strText = "uno";
        // Cleared last, after the setup's own changes, so that IsModified tells only what the test
        // did.
        doc->Modify(false);
    }
    CDrawRect* a = nullptr;
    CDrawRect* b = nullptr;
};

// False also when the clipboard can't be opened. It is closed again before returning, because the
// view's commands need to open it themselves.
bool ClipboardHoldsTemplateObjects()
{
    if (!wxTheClipboard->Open())
        return false;
    const bool has = wxTheClipboard->IsSupported(wxDataFormat(kTemplateClipboardFormat));
    wxTheClipboard->Close();
    return has;
}

TEST_F(ClipboardTest, CopyAndPasteAddCopiesAtTheSamePlacesSelectedAlone)
{
    view->Select(a);
    view->Select(b, true);
    Command(CModelliView::ID_EDIT_COPY);
    ASSERT_TRUE(ClipboardHoldsTemplateObjects());
    EXPECT_FALSE(doc->IsModified());

    // The clipboard reads back the archive of the two objects.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxCustomDataObject data{wxDataFormat(kTemplateClipboardFormat)};
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    // Built in the order given, a then b. The sizes are compared first, so memcmp doesn't read
    // past the shorter buffer.
    const std::vector<BYTE> expected = CModelliView::ArchiveObjects({a, b});
    ASSERT_EQ(data.GetSize(), expected.size());
    EXPECT_EQ(std::memcmp(data.GetData(), expected.data(), expected.size()), 0);

    ASSERT_TRUE(IsEnabled(CModelliView::ID_EDIT_PASTE));
    Command(CModelliView::ID_EDIT_PASTE);
    ASSERT_EQ(doc->GetObjects().size(), 4u);
    // Pasted objects go behind the originals, so the copies sit at 2 and 3 in their old order.
    CDrawObj* copyA = doc->GetObjects()[2];
    CDrawObj* copyB = doc->GetObjects()[3];
    EXPECT_EQ(view->GetSelection(), (std::vector<CDrawObj*>{copyA, copyB}));
    EXPECT_EQ(copyA->m_position, a->m_position);
    EXPECT_EQ(copyB->m_position, b->m_position);
    EXPECT_EQ(copyA->m_strText, "uno");
    EXPECT_EQ(copyA->GetDocument(), doc);
    EXPECT_TRUE(doc->IsModified());

    // Cut: copied, then gone.
    view->Select(b);
    // Four objects less b make three; the paste brings back one, which alone is selected.
    Command(CModelliView::ID_EDIT_CUT);
    EXPECT_EQ(doc->GetObjects().size(), 3u);
    Command(CModelliView::ID_EDIT_PASTE);
    EXPECT_EQ(doc->GetObjects().size(), 4u);
    EXPECT_EQ(view->GetSelection().size(), 1u);
}

TEST_F(ClipboardTest, ForeignBytesPasteNothingAndSaySo)
{
    // A zero byte follows the first three, so the length must come from sizeof; strlen would stop
    // at 3.
    const char junk[] = "\xff\xff\x05\x00not a template at all";
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the object handed to SetData, so the test must not delete
    // it.
    auto* data = new wxCustomDataObject(wxDataFormat(kTemplateClipboardFormat));
    data->SetData(sizeof junk, junk);
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();

    view->Select(a);
    Command(CModelliView::ID_EDIT_PASTE);
    EXPECT_EQ(doc->GetObjects().size(), 2u);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_TRUE(hook.messages()[0].Contains("Appunti"));
}

TEST_F(ClipboardTest, PasteNeedsTheOwnFormatAndInsertObjectStaysOff)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    // SetData replaces the former contents, so template objects left by an earlier test can't keep
    // Paste enabled.
    wxTheClipboard->SetData(new wxTextDataObject("testo qualsiasi"));
    wxTheClipboard->Close();
    EXPECT_FALSE(IsEnabled(CModelliView::ID_EDIT_PASTE));
    EXPECT_FALSE(IsEnabled(CModelliView::ID_OLE_INSERT_NEW));
    Command(CModelliView::ID_EDIT_PASTE);
    EXPECT_EQ(doc->GetObjects().size(), 2u);
}

TEST_F(ClipboardTest, DropsAreNeverTaken)
{
    wxDropTarget* target = view->GetCanvas()->GetDropTarget();
    ASSERT_NE(target, nullptr);
    const wxPoint at = Client(0, 0);
    // The handlers are called directly, without a real drag. OnData is tried too, although
    // wxWidgets skips it once OnDrop has refused.
    EXPECT_EQ(target->OnEnter(at.x, at.y, wxDragCopy), wxDragNone);
    EXPECT_EQ(target->OnDragOver(at.x, at.y, wxDragMove), wxDragNone);
    EXPECT_FALSE(target->OnDrop(at.x, at.y));
    EXPECT_EQ(target->OnData(at.x, at.y, wxDragCopy), wxDragNone);
    EXPECT_EQ(doc->GetObjects().size(), 2u);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
} // namespace designer
