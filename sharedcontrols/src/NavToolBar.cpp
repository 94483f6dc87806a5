/*
 * A row of four flat buttons for first, back, forward and last. CNavToolBar prepares a normal and
 * a disabled image for each and gives both to a CNavButton, which draws itself and tracks the
 * mouse. A completed click becomes a wxEVT_BUTTON with the button's id, which travels up to the
 * parent windows.
 */
#include "NavToolBar.h"

#include "utl/Color.h"

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <climits>

namespace {

// The sixteen colours of a 4-bit display.
constexpr unsigned char kPalette16[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Replaces each pixel with the nearest palette colour by squared RGB distance. For (200, 200,
// 200), light grey is 3 * 8 * 8 = 192 away and white 3 * 55 * 55 = 9075, so light grey wins.
// wxImage copies share their pixels and GetData does not separate them, so the caller's image
// changes too.
wxImage ReduceTo16Colours(wxImage image)
{
    unsigned char* rgb = image.GetData();
    const int count = image.GetWidth() * image.GetHeight();
    for (int i = 0; i < count; ++i, rgb += 3) {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int c = 0; c < 16; ++c) {
            const int dr = rgb[0] - kPalette16[c][0], dg = rgb[1] - kPalette16[c][1], db = rgb[2] - kPalette16[c][2];
            const int distance = dr * dr + dg * dg + db * db;
            // On a tie the earlier entry stays: (64, 0, 0) is as far from black as from dark red
            // and becomes black.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = c;
            }
        }
        rgb[0] = kPalette16[best][0];
        rgb[1] = kPalette16[best][1];
        rgb[2] = kPalette16[best][2];
    }
    return image;
}

wxColour SysColour(wxSystemColour index)
{
    return wxSystemSettings::GetColour(index);
}

} // namespace

// One flat button: its colours follow the hover and pressed states, its image the enabled one.
class CNavButton : public wxWindow {
public:
    CNavButton(wxWindow* parent, int id, const wxBitmap& image, const wxBitmap& disabled)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(CNavToolBar::kButtonWidth, CNavToolBar::kButtonHeight),
                   wxBORDER_NONE),
          m_image(image), m_disabled(disabled)
    {
        // wxAutoBufferedPaintDC in OnPaint requires this style.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CNavButton::OnPaint, this);
        Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { SetHot(true); });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { SetHot(false); });
        Bind(wxEVT_LEFT_DOWN, &CNavButton::OnLeftDown, this);
        // The second press of a quick pair arrives as a double click; without this line that click
        // would be lost.
        Bind(wxEVT_LEFT_DCLICK, &CNavButton::OnLeftDown, this);
        Bind(wxEVT_LEFT_UP, &CNavButton::OnLeftUp, this);
    }

    bool Enable(bool enable = true) override
    {
        // Cleared here so that the button does not come back highlighted or pressed when it is
        // enabled again.
        if (!enable)
            m_bPressed = m_bHot = false;
        const bool changed = wxWindow::Enable(enable);
        Refresh();
        return changed;
    }

private:
    void SetHot(bool hot)
    {
        m_bHot = hot && IsThisEnabled();
        Refresh();
    }

    void OnLeftDown(wxMouseEvent&)
    {
        if (!IsThisEnabled())
            return;
        m_bPressed = true;
        Refresh();
    }

    void OnLeftUp(wxMouseEvent& event)
    {
        // A click needs a press that began here and a release inside the button. It is worked out
        // before m_bPressed is cleared, and the state is reset before the event is sent, as a
        // handler may change the button.
        const bool click = m_bPressed && IsThisEnabled() && wxRect(GetClientSize()).Contains(event.GetPosition());
        m_bPressed = false;
        Refresh();
        if (!click)
            return;
        wxCommandEvent command(wxEVT_BUTTON, GetId());
        command.SetEventObject(this);
        ProcessWindowEvent(command);
    }

    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        const wxRect rect(GetClientSize());
        const COLORREF highlight = ToColorRef(SysColour(wxSYS_COLOUR_HIGHLIGHT));
        wxColour back = SysColour(wxSYS_COLOUR_BTNFACE);
        wxColour border = back;
        // The pressed look needs the pointer over the button; dragged off it, a pressed button is
        // drawn flat.
        if (m_bHot && m_bPressed) {
            back = ToWxColour(AdjustColor(highlight, 30, 0));
            border = SysColour(wxSYS_COLOUR_BTNSHADOW);
        } else if (m_bHot) {
            back = ToWxColour(AdjustColor(highlight, 70, 0));
            border = SysColour(wxSYS_COLOUR_BTNSHADOW);
        }
        dc.SetBrush(wxBrush(back));
        dc.SetPen(wxPen(border));
        dc.DrawRectangle(rect);
        const wxBitmap& image = IsThisEnabled() ? m_image : m_disabled;
        if (image.IsOk())
            dc.DrawBitmap(image, rect.x + 2, rect.y + (rect.height - 16) / 2, true);
    }

    wxBitmap m_image;
    wxBitmap m_disabled;
    bool m_bHot = false;
    bool m_bPressed = false;
};

CNavToolBar::CNavToolBar(wxWindow* parent, int id, int firstId, const std::array<wxString, 4>& toolTips, int depth)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(4 * kButtonWidth, kButtonHeight), wxBORDER_NONE)
{
    std::array<wxBitmap, 4> images, disabled;
    LoadImages(depth, images, disabled);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int n = 0; n < 4; ++n) {
        // Ids run on from firstId: with 100, the buttons are 100 for first, 101 for back, 102 for
        // forward and 103 for last. The tool tips follow the same order.
        m_buttons[n] = new CNavButton(this, firstId + n, images[n], disabled[n]);
        m_buttons[n]->SetToolTip(toolTips[n]);
        row->Add(m_buttons[n]);
    }
    SetSizerAndFit(row);
}

void CNavToolBar::EnableButton(int id, bool enable)
{
    if (wxWindow* button = FindWindow(id))
        button->Enable(enable);
}

bool CNavToolBar::IsButtonEnabled(int id) const
{
    const wxWindow* button = FindWindow(id);
    // The button's own state, not affected by a disabled parent. An unknown id gives false.
    return button && button->IsThisEnabled();
}

void CNavToolBar::LoadImages(int depth, std::array<wxBitmap, 4>& images, std::array<wxBitmap, 4>& disabled)
{
    const wxArtID art[4] = {wxART_GOTO_FIRST, wxART_GO_BACK, wxART_GO_FORWARD, wxART_GOTO_LAST};
    for (int n = 0; n < 4; ++n) {
        wxBitmap bitmap = wxArtProvider::GetBitmap(art[n], wxART_TOOLBAR, wxSize(16, 16));
        // Without a picture the button still exists and works; OnPaint just draws no image.
        if (!bitmap.IsOk()) {
            images[n] = disabled[n] = wxBitmap();
            continue;
        }
        wxImage image = bitmap.ConvertToImage();
        if (image.GetWidth() != 16 || image.GetHeight() != 16)
            image.Rescale(16, 16, wxIMAGE_QUALITY_HIGH);
        // Made from the full colours, before any reduction changes the pixels of the normal image.
        wxImage grey = image.ConvertToDisabled();
        if (depth < 16) {
            image = ReduceTo16Colours(image);
            grey = ReduceTo16Colours(grey);
        }
        images[n] = wxBitmap(image);
        disabled[n] = wxBitmap(grey);
    }
}
