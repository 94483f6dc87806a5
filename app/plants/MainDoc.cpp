#include "MainDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMainDoc, CModelliDoc);
