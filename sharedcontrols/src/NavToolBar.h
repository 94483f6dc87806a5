// The record sheet's navigation toolbar: four small flat buttons (first, previous, next, last
// record) painted by the sheet's own rules, since the toolkit's toolbar cannot be custom drawn.
// A click sends the button's command (wxEVT_BUTTON with its id) up to the sheet.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <array>

class CNavButton;

class CNavToolBar : public wxPanel {
public:
    static constexpr int kButtonWidth = 23;
    static constexpr int kButtonHeight = 22;

    // The four buttons with ids `firstId` to `firstId` + 3, their tooltips, and their images
    // for a display of `depth` bits per pixel.
    CNavToolBar(wxWindow* parent, int id, int firstId, const std::array<wxString, 4>& toolTips, int depth);

    void EnableButton(int id, bool enable);
    bool IsButtonEnabled(int id) const;

    // The button images, normal and disabled: 16 × 16 in full colour, or reduced to the
    // sixteen standard colours below 16 bits per pixel.
    static void LoadImages(int depth, std::array<wxBitmap, 4>& images, std::array<wxBitmap, 4>& disabled);

private:
    std::array<CNavButton*, 4> m_buttons{};
};
