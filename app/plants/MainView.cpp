#include "plants/MainView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMainView, CModelliView);
