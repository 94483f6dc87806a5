/*
 * Changes the parallel page lists together, so that one index reads the same entry in all three,
 * and sets the two mode flags as a pair, so that no setter leaves both on.
 */
#include "interventions/forms/PlantsPrintJob.h"

namespace forms {

void CPlantsPrintJob::AddPage(long id, long burner, int kind)
{
    m_arrPageIds.push_back(id);
    m_arrPageBurners.push_back(burner);
    m_arrPageKinds.push_back(kind);
}

void CPlantsPrintJob::Clear()
{
    m_arrPageIds.clear();
    m_arrPageBurners.clear();
    m_arrPageKinds.clear();
    m_arrTechnicians.clear();
}

int CPlantsPrintJob::GetPageCount() const
{
    // Three entries make six pages in the declaration mode, three otherwise.
    return m_bDeclarationMode ? 2 * GetEntryCount() : GetEntryCount();
}

void CPlantsPrintJob::SetInterventionMode()
{
    m_bInterventionMode = true;
    m_bDeclarationMode = false;
}

void CPlantsPrintJob::SetPlantMode()
{
    m_bInterventionMode = false;
    m_bDeclarationMode = false;
}

void CPlantsPrintJob::SetDeclarationMode()
{
    m_bInterventionMode = false;
    m_bDeclarationMode = true;
}

wxString CPlantsPrintJob::TechnicianOf(int index) const
{
    // An index past the end is normal here: AddPage adds no technician.
    return index >= 0 && index < static_cast<int>(m_arrTechnicians.size()) ? m_arrTechnicians[index] : wxString();
}

} // namespace forms
