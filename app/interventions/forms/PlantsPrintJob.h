// The print job of the plants view: what the print commands put together and the form
// drawing members read by page index. Three parallel page lists (always of the same
// length), the technician texts, the layout of the control reports and the mode flags.
#pragma once

#include <wx/string.h>

#include <vector>

namespace forms {

// Page kinds.
enum : int {
    kBurnerPage = 0, // one page per burner of a large plant
    kPlantPage = 1,  // the single page of a small plant
};

// The control-report layouts (print types).
enum : short {
    kPrintRappControllo = 1,     // type 1, plain
    kPrintRappControlloLogo = 2, // type 1 with the firm's logo
    kPrintRappControlloLomb = 3, // the regional report
};

struct CPlantsPrintJob {
    // Per page entry: the plant (plant and declaration modes) or the intervention
    // (intervention mode); its burner (0 for none); its kind.
    std::vector<long> m_arrPageIds;
    std::vector<long> m_arrPageBurners;
    std::vector<int> m_arrPageKinds;
    // The technician text of each page; filled only by the due-maintenance list.
    std::vector<wxString> m_arrTechnicians;
    short m_nPrintType = 0;
    bool m_bDirectPrint = false;
    // Neither set: plant mode.
    bool m_bInterventionMode = false;
    bool m_bDeclarationMode = false;

    void AddPage(long id, long burner, int kind);
    // Empties the page lists and the technician texts.
    void Clear();
    int GetEntryCount() const { return static_cast<int>(m_arrPageIds.size()); }
    // The pages the job prints: two per plant in the declaration mode (declaration, notes).
    int GetPageCount() const;

    // The modes, as the print commands set them.
    void SetInterventionMode();
    void SetPlantMode();
    void SetDeclarationMode();

    // The technician text of a page, empty when there is none.
    wxString TechnicianOf(int index) const;
};

} // namespace forms
