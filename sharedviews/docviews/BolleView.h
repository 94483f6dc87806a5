// The delivery notes and the other warehouse movements of a company (Bolle with their summary
// row AppBolle) for the host's period: number, date, description, origin and destination,
// causal, amounts, numbering series and, as the row's icon only, whether the movement is to be
// invoiced. The list of the document views in every other respect.
#pragma once

#include "docviews/DocListView.h"

class CBolleView : public CDocListView {
public:
    // The descriptors' fixed order.
    enum Column { kNumero, kData, kDescrizione, kDa, kA, kCausale, kImponibile, kImposta, kTotale, kNumerazione,
                  kFatturare, kColumns };

    CBolleView();

    static const docviews::DocDef& Definition();

    long m_nAux1 = 0;
    long m_nAux2 = 0;

    wxDECLARE_DYNAMIC_CLASS(CBolleView);
};
