/*
 * Offers a company's linkable causals in a single-choice list and hands back the key of the chosen
 * one. FillList runs once at initialisation, storing each key as the client data of its entry and
 * selecting the one equal to m_nIDCausale. OnOK reads the key back from the selected entry, so
 * m_nIDCausale changes only on OK.
 */
#include "tables/CollCauDlg.h"

#include "framework/BoundQuery.h"
#include "HelpVideo.h"
#include "Lookups.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>

CCollCauDlg::CCollCauDlg(wxWindow* parent)
    : wxDialog(parent, IDD, L"Collegamento Causali", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListBox(this, IDC_LIST_CAUSALI, wxDefaultPosition, wxSize(320, 220), 0, nullptr,
                            wxLB_SINGLE | wxLB_NEEDED_SB);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    // Without the maker's site there is no page to open.
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto"))->GetWindow()->Enable(HasHelpVideos());
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 7);
    SetSizerAndFit(top);
    Bind(wxEVT_INIT_DIALOG, &CCollCauDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CCollCauDlg::OnOK, this, wxID_OK);
    for (int id : {int(IDC_AIUTO), int(wxID_HELP)})
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpVideo(kHelpMovie); }, id);
}

void CCollCauDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    // EndModal is deferred because this event arrives before the modal loop runs; the queued call
    // closes the dialog once it does.
    if (!FillList())
        CallAfter([this] { EndModal(wxID_CANCEL); });
}

bool CCollCauDlg::FillList()
{
    // Entry 0 carries key 0 and is the selection unless a row matches. With m_nIDCausale 12 and
    // causal 12 third in the query, the selection becomes 3; with 0 it stays on this entry.
    m_pList->Append(L"<Nessuna>", reinterpret_cast<void*>(static_cast<wxIntPtr>(0)));
    int selected = 0;
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(
        query, m_session,
        L"SELECT Causali.IDCausale, Causali.Descrizione FROM Causali INNER JOIN CauFatt ON Causali.IDCausale = "
        L"CauFatt.IDCausale WHERE Causali.Tipo = 2 AND CauFatt.TipoFatt = 2 AND Causali.IDDitta = ? ORDER BY "
        L"Descrizione",
        {m_nIDDitta});
    if (hr != S_OK) {
        GetOleError(hr);
        return false;
    }
    for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
        LONG id = 0;
        std::wstring text;
        query.GetValue(1, id);
        query.GetValue(2, text);
        // Only the shown text is cut to 150 characters; the key is untouched.
        if (text.size() > 150)
            text.resize(150);
        const int item = m_pList->Append(text, reinterpret_cast<void*>(static_cast<wxIntPtr>(id)));
        if (id == m_nIDCausale)
            selected = item;
    }
    m_pList->SetSelection(selected);
    return true;
}

void CCollCauDlg::OnOK(wxCommandEvent&)
{
    const int selected = m_pList->GetSelection();
    // No selection counts as no link, the same 0 that the first entry carries.
    m_nIDCausale = selected == wxNOT_FOUND
                       ? 0
                       : static_cast<LONG>(reinterpret_cast<wxIntPtr>(m_pList->GetClientData(static_cast<unsigned>(selected))));
    EndModal(wxID_OK);
}
