#include "ModelliDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CModelliDoc, wxDocument);
