// The type list of the appointment dialog: each entry drawn with a coloured swatch and the
// label of its type. The type of an entry is its item data (0 to 6), not its position.
#pragma once

#include "win/types.h"

#include <wx/odcombo.h>

class CComboApt : public wxOwnerDrawnComboBox {
public:
    enum { TYPE_COUNT = 7 };

    CComboApt(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

    // Adds an entry of this type; its index.
    int AddType(const wxString& label, int type);
    // The item data of entry n; -1 when there is no such entry.
    int GetItemType(int n) const;

    // The label and swatch colour of a type; the selected look of "Cambio Olio" starts from a
    // paler base. No label for a type outside 0..6.
    static wxString TypeLabel(int type);
    static COLORREF TypeColor(int type, bool selected);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
};
