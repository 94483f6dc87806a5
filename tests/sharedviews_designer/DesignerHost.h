// The designer in a host as a program has it: a frame derived from the template frame, the
// template document and a view derived from the template view, made by the single-document
// template. The fixture opens templates of a kind, places objects, drives the view with
// synthesized mouse events and paints it into a bitmap to sample its colours.
#pragma once

#include "DrawObj.h"
#include "ModelliDoc.h"
#include "ModelliFrame.h"
#include "ModelliView.h"
#include "SingleDocTemplateEx.h"

#include "MessageBoxHook.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/menu.h>

#include <functional>
#include <string>
#include <vector>

namespace designer {

class CDesignerFrame : public CModelliFrame {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    CDesignerFrame();
    std::vector<Message> messages;
    // The messages of this number that the frame got, as (wParam, lParam) pairs.
    std::vector<std::pair<WPARAM, LPARAM>> Got(UINT message) const;

private:
    wxDECLARE_DYNAMIC_CLASS(CDesignerFrame);
};

class CDesignerView : public CModelliView {
public:
    // The context menus shown (their item labels), instead of tracking them.
    std::vector<std::vector<wxString>> menus;
    std::vector<std::vector<int>> menuIds;
    // Plays the user in the page-setup dialog; null: Cancel.
    std::function<bool(wxPageSetupDialogData&)> pageSetup;

protected:
    void TrackContextMenu(wxMenu& menu, const wxPoint& point) override;
    bool RunPageSetup(wxPageSetupDialogData& data) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CDesignerView);
};

// Template kinds: entity 1 as a card, a list, a document.
constexpr TEMPLATE_KIND kCard = (1 << 16) | 1;
constexpr TEMPLATE_KIND kList = (2 << 16) | 1;

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs before the host and its view are made (profile values, scanner configuration).
    virtual void BeforeCreate() {}
    // The scanner library reads only this configuration (dll.conf's backends).
    static void SaneBackends(const std::string& backends);

    // A template of the kind, as the chooser starts one: default margins, A4, bands at 20 and 80 %.
    void OpenTemplate(TEMPLATE_KIND kind);
    // A rectangle object at the document rectangle, added to the document.
    CDrawRect* AddRect(LONG left, LONG top, LONG right, LONG bottom);

    wxPoint Client(LONG x, LONG y) const { return view->DocToClient(POINT{x, y}); }
    // A mouse event on the view's window at the client point; flags as the tools read them.
    void Mouse(wxEventType type, wxPoint point, bool left = false, bool shift = false, bool ctrl = false);
    void Click(wxPoint point, bool shift = false, bool ctrl = false);
    void Drag(wxPoint from, wxPoint to, bool shift = false, bool ctrl = false);
    void DoubleClick(wxPoint point, bool shift = false);

    // The view as painted on screen, client size.
    wxBitmap Paint() const;
    static wxColour Pixel(const wxBitmap& bitmap, wxPoint point);

    bool IsEnabled(int id);
    void Command(int id);

    testenv::MessageBoxHook hook;
    CDocManagerEx* manager = nullptr;
    CSingleDocTemplateEx* single = nullptr;
    CModelliDoc* doc = nullptr;
    CDesignerFrame* frame = nullptr;
    CDesignerView* view = nullptr;
};

} // namespace designer
