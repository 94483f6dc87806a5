// A list column's first width: the width it is given, widened where its title would be cut.
// Only a default goes through here: a width the user stored is used as stored.
#pragma once

class wxString;
class wxWindow;

int TitleFitWidth(wxWindow* list, const wxString& title, int width);
