#include "DrawObj.h"

// The designer's border-and-fill and text dialogs open here once they exist; until then the
// properties stay as they are, as after Cancel.
bool ShowDrawObjPropertiesDialog(CDrawObjProps&, bool, wxWindow*)
{
    return false;
}
