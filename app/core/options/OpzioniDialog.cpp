/*
 * Builds the usability page and moves its values between integer members and controls. One table
 * ties a control id, a label and a member together, so building, showing and reading the boxes are
 * loops over the same rows. The caller fills the members before the sheet opens and reads them
 * after it closes.
 */
#include "core/options/OpzioniDialog.h"

#include "plants/MainMessages.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

struct CheckDef {
    int id;
    const char* label;
    int COpzioniDialog::*member;
};

// The row order is the order of the boxes on the page. The ids must differ, since FindWindow looks
// a box up by its id.
const CheckDef kChecks[] = {
    {IDC_CHECK_DOCTECNICA, "&Immissione obbligatoria documentazione tecnica", &COpzioniDialog::m_nDocTecnica},
    {IDC_CHECK_PRINTSECSEA, "&Stampa seconda stagione in allegati", &COpzioniDialog::m_nPrintSecSea},
    {IDC_CHECK_FUMOBIANCO, "Acc&ettare prova fumi anche in bianco", &COpzioniDialog::m_nFumoBianco},
    {IDC_CHECK_PULIZIA, "C&onsidera pulizia come manutenzione", &COpzioniDialog::m_nPulizia},
    {IDC_CHECK_INTERVENTO, "Considera cont&rollo come manutenzione", &COpzioniDialog::m_nIntervento},
    {IDC_CHECK_PRINTMAN, "S&tampa gli allegati impianto con i dati del manutentore", &COpzioniDialog::m_nPrintMan},
    {IDC_CHECK_DOPPIAMATRICOLA, "Non accettare matri&cole impianti ripetute", &COpzioniDialog::m_nDoppiaMatricola},
    {IDC_CHECK_DOPPIOCATASTO, "Non accettare co&dici catasto impianti ripetuti", &COpzioniDialog::m_nDoppioCatasto},
    {IDC_CHECK_STAMPADATA, "St&ampa della data della manutenzione successiva in allegato",
     &COpzioniDialog::m_nStampaData},
    {IDC_CHECK_STAMPAACQUA, "Stampa alle&gato senza dati trattamento acqua", &COpzioniDialog::m_nStampaAcqua},
    {IDC_CHECK_COMBDATA, "&Non proporre dati analisi combustione in manutenzione", &COpzioniDialog::m_nCombData},
};

} // namespace

void SendOptionsHelp(wxWindow* page)
{
    // The sheet's owner is the main frame.
    wxWindow* frame = wxGetTopLevelParent(page);
    // A top-level window's parent is its owner, so the path goes from page to sheet, from sheet to
    // owner, then up to the owner's own top level.
    frame = frame ? frame->GetParent() : nullptr;
    if (frame)
        frame = wxGetTopLevelParent(frame);
    // A sheet opened without an owner falls back to the application's top window; with neither, no
    // message is sent.
    if (!frame && wxTheApp)
        frame = wxTheApp->GetTopWindow();
    if (frame)
        SendMessage(frame, WM_ONLINEHELP, HELP_TOPIC_OPZIONI, 0);
}

COpzioniDialog::COpzioniDialog() : CPropertyPage(IDD, "Usabilità") {}

void COpzioniDialog::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* model = new wxBoxSizer(wxHORIZONTAL);
    model->Add(new wxStaticText(this, wxID_STATIC, "Modello allegato"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // The position in this list is the number stored as TypePrint: 0 asks when printing, 3 is the
    // Lombardia model. Reordering the entries would change the meaning of stored settings, and the
    // count passed to wxChoice must follow the list.
    const wxString models[] = {"Fammi scegliere in fase di stampa", "Allegato II ( Art. 2 )",
                               "Allegato II con logo aziendale ( Art. 2 )", "Allegato 3A Regione Lombardia"};
    model->Add(new wxChoice(this, IDC_COMBO_TYPEPRINT, wxDefaultPosition, wxDefaultSize, 4, models), 1);
    main->Add(model, 0, wxEXPAND | wxALL, 10);
    for (const CheckDef& check : kChecks)
        main->Add(new wxCheckBox(this, check.id, wxString::FromUTF8(check.label)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);

    Bind(wxEVT_MENU, &COpzioniDialog::OnHelp, this, ID_HELP);
}

bool COpzioniDialog::TransferDataToWindow()
{
    // A stored number outside the list, such as 7 with four entries, selects nothing instead of an
    // invalid row.
    if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(IDC_COMBO_TYPEPRINT)))
        combo->SetSelection(m_nTypePrint >= 0 && m_nTypePrint < static_cast<int>(combo->GetCount()) ? m_nTypePrint
                                                                                                     : wxNOT_FOUND);
    for (const CheckDef& check : kChecks)
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(check.id)))
            box->SetValue(this->*check.member == 1);
    return true;
}

bool COpzioniDialog::TransferDataFromWindow()
{
    if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(IDC_COMBO_TYPEPRINT)))
        m_nTypePrint = combo->GetSelection();
    // Reading brings the values to 0 or 1: a stored 2 shows as unticked and comes back as 0. A
    // control that is not found leaves its member alone.
    for (const CheckDef& check : kChecks)
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(check.id)))
            this->*check.member = box->GetValue() ? 1 : 0;
    return true;
}

void COpzioniDialog::OnHelp(wxCommandEvent&)
{
    SendOptionsHelp(this);
}
