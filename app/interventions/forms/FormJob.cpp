/*
 * Runs a form's print job on A4 without touching the program's printer settings until the job is
 * over. The constructor reads the orientation and paper, ApplyTo puts altered copies into the job
 * before it prints, and Restore afterwards writes the job's settings back with the saved values in
 * place.
 */
#include "interventions/forms/FormJob.h"

namespace forms {

namespace {

constexpr double kFormUnitsPerInch = 254; // tenths of a millimetre

} // namespace

CFormJobSettings::CFormJobSettings(wxPrintData& printer, bool forcePortrait)
    : m_printer(printer), m_forcePortrait(forcePortrait), m_savedOrientation(printer.GetOrientation()),
      m_savedPaperId(printer.GetPaperId()), m_savedPaperSize(printer.GetPaperSize())
{
}

CPrintPageSetup CFormJobSettings::PageSetup() const
{
    CPrintPageSetup setup;
    setup.paperId = wxPAPER_A4;
    setup.orientation = m_forcePortrait ? wxPORTRAIT : m_savedOrientation;
    return setup;
}

wxPrintData CFormJobSettings::JobPrintData() const
{
    wxPrintData data(m_printer);
    data.SetPaperId(wxPAPER_A4);
    data.SetOrientation(PageSetup().orientation);
    return data;
}

void CFormJobSettings::ApplyTo(CPrintJob& job) const
{
    job.SetPrintData(JobPrintData());
    job.SetPageSetup(PageSetup());
}

void CFormJobSettings::Restore(const CPrintJob& job)
{
    wxPrintData data(job.GetPrintData());
    data.SetOrientation(m_savedOrientation);
    data.SetPaperId(m_savedPaperId);
    // wxPAPER_NONE means a sheet described only by its size; for any other id the line above is
    // enough.
    if (m_savedPaperId == wxPAPER_NONE)
        data.SetPaperSize(m_savedPaperSize);
    m_printer = data;
}

void SetFormMapping(const CPrintPageInfo& info)
{
    info.SetLogicalUnitsPerInch(kFormUnitsPerInch, CPrintPageInfo::Origin::Device);
}

} // namespace forms
