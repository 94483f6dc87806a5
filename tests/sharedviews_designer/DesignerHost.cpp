/*
 * Builds the template designer in a real window and lets tests drive it without a user. SetUp
 * prepares the profile and scanner configuration, then has the document template create document,
 * frame and view; TearDown takes them apart in reverse. Input is sent as synthesized events
 * straight to the canvas or view, and the results are read from the recorded messages and menus or
 * from pixels of a painted bitmap. The frame and view subclasses record or answer what would
 * otherwise need a user.
 */
#include "DesignerHost.h"

#include "Gui.h"
#include "TestEnv.h"

#include "win/profile.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>
#include <wx/scrolwin.h>

#include <cstdlib>
#include <filesystem>

namespace designer {

// The document template creates both classes from their CLASSINFO, which needs this run-time class
// information and a default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CDesignerFrame, CModelliFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CDesignerView, CModelliView);

CDesignerFrame::CDesignerFrame()
{
    // The event is not skipped, so handling ends with this record.
    Bind(wxEVT_VMR_MESSAGE, [this](VmrMessageEvent& e) {
        messages.push_back({e.GetMessage(), e.GetWParam(), e.GetLParam()});
    });
}

std::vector<std::pair<WPARAM, LPARAM>> CDesignerFrame::Got(UINT message) const
{
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const Message& m : messages)
        if (m.message == message)
            out.emplace_back(m.wParam, m.lParam);
    return out;
}

void CDesignerView::TrackContextMenu(wxMenu& menu, const wxPoint&)
{
    std::vector<wxString> labels;
    std::vector<int> ids;
    // Labels and ids are pushed together, so the same index in menus and menuIds means the same
    // item. GetItemLabelText drops mnemonics and accelerators.
    for (wxMenuItem* item : menu.GetMenuItems()) {
        labels.push_back(item->GetItemLabelText());
        ids.push_back(item->GetId());
    }
    menus.push_back(labels);
    menuIds.push_back(ids);
}

bool CDesignerView::RunPageSetup(wxPageSetupDialogData& data)
{
    return pageSetup ? pageSetup(data) : false;
}

void DesignerTest::SetUp()
{
    SetAppProfile(std::make_unique<CProfile>()); // in memory
    // No scanner unless a case names one: the view counts devices as soon as it exists.
    SaneBackends("# nothing\n");
    // Comes after the defaults, so an override can replace the profile or the scanner list before
    // the view reads them.
    BeforeCreate();
    manager = new CDocManagerEx(4);
    single = new CSingleDocTemplateEx(manager, 128, "Prova", CLASSINFO(CModelliDoc), CLASSINFO(CDesignerFrame),
                                      CLASSINFO(CDesignerView));
    doc = dynamic_cast<CModelliDoc*>(single->OpenDocumentFile(wxString(), true));
    // A failed assertion leaves SetUp with later pointers still null, and TearDown runs all the
    // same, hence its null checks.
    ASSERT_NE(doc, nullptr);
    frame = dynamic_cast<CDesignerFrame*>(single->GetFrame());
    ASSERT_NE(frame, nullptr);
    view = dynamic_cast<CDesignerView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetCanvas(), nullptr);
    frame->GetAuiManager().AddPane(view->GetCanvas(), wxAuiPaneInfo().CenterPane());
    frame->GetAuiManager().Update();
    frame->SetClientSize(900, 1200);
    frame->Show();
    wxTheApp->SetTopWindow(frame);
    testenv::PumpEvents();
    ASSERT_TRUE(view->IsActive());
}

void DesignerTest::SaneBackends(const std::string& backends)
{
    const std::filesystem::path dir = testenv::SaneFolder();
    testenv::WriteFile(dir / "dll.conf", backends);
    testenv::WriteFile(dir / "test.conf", std::string());
    // The variable belongs to the whole process and stays set after the test; each SetUp writes it
    // anew.
    setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
}

void DesignerTest::TearDown()
{
    if (view)
        view->CancelEdit();
    // Asks the template rather than the frame member, which is null if the cast in SetUp failed.
    if (CModelliFrame* f = single ? single->GetFrame() : nullptr)
        f->Destroy();
    // Lets the scheduled deletion of the frame finish while the manager still exists.
    testenv::PumpEvents();
    delete manager;
    testenv::PumpEvents();
}

void DesignerTest::OpenTemplate(TEMPLATE_KIND kind)
{
    doc->m_nTemplateKind = kind;
    doc->m_bTemplateOpen = true;
    doc->m_rectMargins = RECT{2500, 2000, 2000, 2000};
    doc->m_fHeader = 0.2f;
    doc->m_fFooter = 0.8f;
    // The print data is shared by the application, so it is reset before the page size is
    // computed; otherwise an earlier case's settings could carry over.
    CModelliDoc::AppPrintData() = wxPrintData();
    doc->ComputePageSize();
    doc->Modify(false);
    view->SetGrid(false);
    testenv::PumpEvents();
}

CDrawRect* DesignerTest::AddRect(LONG left, LONG top, LONG right, LONG bottom)
{
    auto* obj = new CDrawRect(RECT{left, top, right, bottom});
    obj->m_bBrush = TRUE;
    obj->m_logbrush.lbColor = RGB(200, 30, 30);
    doc->Add(obj);
    return obj;
}

void DesignerTest::Mouse(wxEventType type, wxPoint point, bool left, bool shift, bool ctrl)
{
    wxMouseEvent event(type);
    event.SetPosition(point);
    event.m_leftDown = left;
    event.m_shiftDown = shift;
    event.m_controlDown = ctrl;
    event.SetEventObject(view->GetCanvas());
    view->GetCanvas()->GetEventHandler()->ProcessEvent(event);
}

void DesignerTest::Click(wxPoint point, bool shift, bool ctrl)
{
    Mouse(wxEVT_MOTION, point, false, shift, ctrl);
    Mouse(wxEVT_LEFT_DOWN, point, true, shift, ctrl);
    Mouse(wxEVT_LEFT_UP, point, false, shift, ctrl);
}

void DesignerTest::Drag(wxPoint from, wxPoint to, bool shift, bool ctrl)
{
    Mouse(wxEVT_MOTION, from, false, shift, ctrl);
    Mouse(wxEVT_LEFT_DOWN, from, true, shift, ctrl);
    const int steps = 4;
    // Multiplying before dividing makes the last step land exactly on the end point: a distance of
    // 10 gives 2, 5, 7 and 10.
    for (int i = 1; i <= steps; ++i)
        Mouse(wxEVT_MOTION, from + (to - from) * i / steps, true, shift, ctrl);
    Mouse(wxEVT_LEFT_UP, to, false, shift, ctrl);
}

void DesignerTest::DoubleClick(wxPoint point, bool shift)
{
    Mouse(wxEVT_LEFT_DOWN, point, true, shift);
    Mouse(wxEVT_LEFT_UP, point, false, shift);
    // wxWidgets reports the second press as a double click instead of another button-down, so the
    // sequence has only one LEFT_DOWN.
    Mouse(wxEVT_LEFT_DCLICK, point, true, shift);
    Mouse(wxEVT_LEFT_UP, point, false, shift);
}

wxBitmap DesignerTest::Paint() const
{
    const wxSize size = view->GetCanvas()->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    view->DrawPage(dc, view->GetMapping(), wxRect(size), false);
    // Releases the bitmap from the DC before it is handed out and read.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxColour DesignerTest::Pixel(const wxBitmap& bitmap, wxPoint point)
{
    const wxImage image = bitmap.ConvertToImage();
    // A point outside the bitmap gives an invalid colour instead of reading beyond the image.
    if (point.x < 0 || point.y < 0 || point.x >= image.GetWidth() || point.y >= image.GetHeight())
        return wxNullColour;
    return wxColour(image.GetRed(point.x, point.y), image.GetGreen(point.x, point.y), image.GetBlue(point.x, point.y));
}

bool DesignerTest::IsEnabled(int id)
{
    wxUpdateUIEvent event(id);
    event.Enable(true); // a command nobody answers for keeps this
    event.SetEventObject(frame);
    // With no handler the command counts as enabled, the same answer as a handler that never calls
    // Enable.
    if (!view->ProcessEvent(event))
        return true;
    return event.GetEnabled();
}

void DesignerTest::Command(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    // The result is ignored, so a command that nobody handles passes silently.
    view->ProcessEvent(event);
}

} // namespace designer
