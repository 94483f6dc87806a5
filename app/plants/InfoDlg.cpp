#include "plants/InfoDlg.h"

bool CInfoDlg::Create(int id, wxWindow* parent)
{
    return wxDialog::Create(parent, id, "Brivolta", wxDefaultPosition, wxSize(320, 160),
                            wxCAPTION | wxCLOSE_BOX | wxFRAME_FLOAT_ON_PARENT);
}
