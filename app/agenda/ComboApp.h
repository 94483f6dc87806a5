// The kind list of the appointment dialog: each kind drawn with the swatch of the colour its
// agenda boxes have and its name. The kind of an entry is its item data (0, 1 or 2).
#pragma once

#include "win/types.h"

#include <wx/odcombo.h>

class CComboApp : public wxOwnerDrawnComboBox {
public:
    CComboApp(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

    // Adds an entry of this kind; its index.
    int AddKind(const wxString& name, int kind);
    // The item data of entry n; -1 when there is no such entry.
    int GetItemKind(int n) const;

    // The name of a kind; empty for any other value.
    static wxString KindName(int kind);
    // The swatch of a kind not selected (kind 2 has a paler one than its boxes).
    static COLORREF SwatchColor(int kind);
    // The colour of the kind's boxes in the agenda, blended under the highlight when selected.
    static COLORREF KindColor(int kind);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
};
