#include "agenda/AppuntamentiView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAppuntamentiView, wxView);
