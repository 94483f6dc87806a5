// The time picker of every dialog: the toolkit's own, with a best size that holds the whole
// time it shows. The toolkit's generic picker measures a shorter sample than the hours,
// minutes and seconds it writes, and cut them ("15:0").
#pragma once

#include <wx/timectrl.h>

class CTimePicker : public wxTimePickerCtrl {
public:
    CTimePicker(wxWindow* parent, wxWindowID id, const wxDateTime& value = wxDefaultDateTime,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = wxTP_DEFAULT);

protected:
    wxSize DoGetBestSize() const override;
};
