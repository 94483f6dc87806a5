/*
 * Lets the user pick the kind of a new template in a modal dialog. The constructor fills an icon
 * list from a fixed table and stores each row's number as item data; OK or a double click copies
 * the selected number into m_nKind and closes the dialog. The caller reads m_nKind only after
 * wxID_OK, since cancelling does not set it.
 */
#include "ModDoc.h"

#include "HelpVideo.h"
#include "PropertyPage.h"

#include "win/msgbox.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <iterator>

// Rows appear in the list in this order. The constructor's loop follows the array's size, so a new
// row needs only the count raised, here and in the class.
const CModDoc::Kind CModDoc::kKinds[14] = {
    {"Scheda Cliente", 0x10001},    {"Lista Clienti", 0x20001},   {"Scheda Fornitore", 0x10002},
    {"Lista Fornitori", 0x20002},   {"Scheda Articolo", 0x10003}, {"Lista Articoli", 0x20003},
    {"Scheda Dipendente", 0x10004}, {"Lista Dipendenti", 0x20004}, {"D.D.T.", 0x30006},
    {"Lista D.D.T.", 0x20006},      {"Fattura", 0x30007},         {"Lista Fatture", 0x20007},
    {"Ordine", 0x3000C},            {"Lista Ordini", 0x2000C},
};

namespace {

// The icon of a template: a page with ruled lines.
wxBitmap TemplateIcon()
{
    wxBitmap bitmap(32, 32, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(6, 2, 20, 28);
    dc.SetPen(wxPen(wxColour(0, 0, 128)));
    for (int y = 8; y <= 24; y += 4)
        dc.DrawLine(9, y, 23, y);
    // The bitmap has to leave the device context before the mask is set and the bitmap is
    // returned; until then the context still holds it.
    dc.SelectObject(wxNullBitmap);
    // The grey background becomes transparent. The bitmap owns the mask.
    bitmap.SetMask(new wxMask(bitmap, wxColour(192, 192, 192)));
    return bitmap;
}

} // namespace

CModDoc::CModDoc(wxWindow* pParent) : wxDialog(pParent, IDD, "Tipo Modello")
{
    m_list = new wxListCtrl(this, IDC_LIST_MODELLI, wxDefaultPosition, wxSize(460, 300), wxLC_ICON | wxBORDER_SUNKEN);
    auto* images = new wxImageList(32, 32, true, 1);
    images->Add(TemplateIcon());
    // AssignImageList hands the images to the control, which deletes them; with SetImageList they
    // would remain ours to free.
    m_list->AssignImageList(images, wxIMAGE_LIST_NORMAL);
    for (long i = 0; i < static_cast<long>(std::size(kKinds)); ++i) {
        const long item = m_list->InsertItem(i, wxString::FromUTF8(kKinds[i].text), 0);
        m_list->SetItemData(item, kKinds[i].kind);
    }
    m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"), 0)->GetWindow()->Enable(HasHelpVideos());
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(m_list, 1, wxEXPAND | wxALL, 10);
    main->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);
    CentreOnScreen();

    Bind(wxEVT_BUTTON, &CModDoc::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CModDoc::OnHelp, this, IDC_AIUTO);
    Bind(wxEVT_MENU, &CModDoc::OnHelp, this, ID_HELP);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CModDoc::OnItemActivated, this, IDC_LIST_MODELLI);
    m_list->SetFocus();
}

void CModDoc::OnOK(wxCommandEvent&)
{
    const long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // A click on the empty part of the list can clear the selection, so the dialog stays open and
    // asks.
    if (item < 0) {
        AfxMessageBox("Selezionare un modello!", MB_ICONINFORMATION, this);
        m_list->SetFocus();
        return;
    }
    m_nKind = static_cast<TEMPLATE_KIND>(m_list->GetItemData(item));
    EndModal(wxID_OK);
}

void CModDoc::OnItemActivated(wxListEvent&)
{
    // OnOK ignores its event, so a bare one is enough.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    OnOK(ok);
}

void CModDoc::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(5);
}
