#include "DrawObj.h"
#include "framework/PropTesto.h"
#include "framework/RectDlg.h"

namespace {

template <class Dialog> void PutBlock(Dialog& dlg, const CDrawObjProps& values)
{
    dlg.m_bPen = values.bPen;
    dlg.m_logpen = values.logpen;
    dlg.m_bBrush = values.bBrush;
    dlg.m_logbrush = values.logbrush;
}

template <class Dialog> void TakeBlock(const Dialog& dlg, CDrawObjProps& values)
{
    values.bPen = dlg.m_bPen;
    values.logpen = dlg.m_logpen;
    values.bBrush = dlg.m_bBrush;
    values.logbrush = dlg.m_logbrush;
}

} // namespace

// Text shapes open the text dialog (which opens the border-and-fill one itself), the other
// shapes the border-and-fill dialog; the values change only on OK.
bool ShowDrawObjPropertiesDialog(CDrawObjProps& values, bool bTextDialog, wxWindow* pParent)
{
    if (bTextDialog) {
        CPropTesto dlg(pParent);
        PutBlock(dlg, values);
        dlg.m_strText = values.strText;
        dlg.m_logfont = values.logfont;
        dlg.m_clrText = values.clrText;
        if (dlg.ShowModal() != wxID_OK)
            return false;
        TakeBlock(dlg, values);
        values.strText = dlg.m_strText;
        values.logfont = dlg.m_logfont;
        values.clrText = dlg.m_clrText;
        return true;
    }
    CRectDlg dlg(pParent);
    PutBlock(dlg, values);
    if (dlg.ShowModal() != wxID_OK)
        return false;
    TakeBlock(dlg, values);
    return true;
}
