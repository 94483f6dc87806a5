#include "ModelliDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CModelliDoc, wxDocument);

bool CModelliDoc::OnNewDocument()
{
    if (!DeleteContents())
        return false;
    Modify(false);
    SetDocumentSaved(false);
    SetFilename(wxString(), false);
    return true;
}
