// "Trova Intervento": the document number and the date the plants view's find command searches
// for. The date may be left out: the picker's "none".
#pragma once

#include "utl/DataExchange.h"

#include <wx/datetime.h>
#include <wx/dialog.h>

class CTrovaManDialog : public CDataExchangeWindow<wxDialog> {
public:
    enum { IDD = 337, IDC_NUMERO = 577, IDC_DATA = 579 };
    explicit CTrovaManDialog(wxWindow* parent = nullptr);

    wxString m_strNumero;  // at most 50 characters
    wxDateTime m_dtData;   // invalid: no date

    int DoModal() { return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
