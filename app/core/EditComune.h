// An edit that completes an Italian town name or postcode while it is typed, from the
// municipalities table, and fills its partner edit (the postcode of a town, the town of a
// postcode) and the province.
#pragma once

#include "db/Session.h"

#include <wx/textctrl.h>

class CEditComune : public wxTextCtrl {
public:
    CEditComune(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

    enum { MODE_COMUNE = 0, MODE_CAP = 1 };

    CEditComune* m_pPartner = nullptr; // the postcode edit of a town edit, and the reverse
    wxWindow* m_pProvince = nullptr;   // receives the province
    db::CSession m_session;            // the lookup's session; none until the owner sets it
    bool m_bKeyAllows = true; // off after Backspace or Delete, on with any other key
    bool m_bEnabled = true;   // off while this edit or its partner writes a text itself
    int m_nMode = MODE_COMUNE;

    // Completes the current text (what each change of the text does). A text that begins no
    // town or postcode, or a lookup that fails, leaves every edit as it is.
    void Complete();

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnUpdate(wxCommandEvent& event);
    static void Write(wxWindow* window, const wxString& text);
};
