#include "ModelliFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CModelliFrame, wxDocParentFrame);
