/*
 * Lets the user pick one of three report layouts and, if asked, remembers the pick in the
 * application profile. ChooseReportLayout is the way in: it reads the stored layout and opens the
 * dialog only when there is none and the report is not for declarations. Inside the dialog,
 * m_nTypePrint and m_bAlways are copied to the controls on opening and back on confirmation, and
 * each list line carries its layout number as item data.
 */
#include "interventions/SceltaStampaDlg.h"

#include "utl/Color.h"
#include "win/profile.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

struct Layout {
    const char* text;
    short type;
};

const Layout kLayouts[] = {
    {"Allegato II ( Art. 2 )", 1},
    {"Allegato II con logo aziendale ( Art. 2 )", 2},
    {"Allegato 3A Regione Lombardia", 3},
};

COLORREF Sys(wxSystemColour index)
{
    const wxColour c = wxSystemSettings::GetColour(index);
    return RGB(c.Red(), c.Green(), c.Blue());
}

} // namespace

CSceltaStampaDlg::CSceltaStampaDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Scelta Stampa", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListCtrl(this, IDC_LIST_STAMPE, wxDefaultPosition, wxSize(480, 260),
                             wxLC_LIST | wxLC_SINGLE_SEL | wxLC_NO_HEADER | wxBORDER_THEME);
    main->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_pAlways = new wxCheckBox(this, IDC_CHECK_SEMPRE, "&Utilizza sempre questo modello");
    bottom->Add(m_pAlways, 1, wxALIGN_CENTER_VERTICAL);
    auto* ok = new wxButton(this, wxID_OK, "Continua");
    ok->SetDefault();
    bottom->Add(ok, 0, wxLEFT, 10);
    main->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);
    CentreOnParent();

    m_pList->SetTextColour(ToWxColour(AdjustColor(Sys(wxSYS_COLOUR_BTNSHADOW), -40)));
    m_pList->SetBackgroundColour(ToWxColour(AdjustColor(Sys(wxSYS_COLOUR_BTNFACE), 80)));
    m_pImages = MakeIcons();
    // SetImageList leaves ownership with the dialog, unlike AssignImageList, so the destructor
    // deletes the images.
    m_pList->SetImageList(m_pImages, wxIMAGE_LIST_SMALL);
    for (int i = 0; i < 3; ++i) {
        const long item = m_pList->InsertItem(i, kLayouts[i].text, 0);
        m_pList->SetItemData(item, kLayouts[i].type);
    }
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CSceltaStampaDlg::OnDblClkList, this);
    // Without a Cancel button wx would take the close box and Escape for "Continua": they
    // close the dialog without taking its choice.
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && IsModal())
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });
}

CSceltaStampaDlg::~CSceltaStampaDlg()
{
    // The list is a child window and outlives this body, as the base class destroys it later. It
    // is detached first so that it never holds a pointer to deleted images.
    if (m_pList)
        m_pList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete m_pImages;
}

bool CSceltaStampaDlg::TransferDataToWindow()
{
    // A type outside the list selects nothing: 0 gives line -1, which the test below rejects.
    const long item = m_nTypePrint - 1;
    if (item >= 0 && item < m_pList->GetItemCount()) {
        m_pList->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_pList->EnsureVisible(item);
    }
    m_pAlways->SetValue(m_bAlways);
    m_pList->SetFocus();
    return true;
}

bool CSceltaStampaDlg::TransferDataFromWindow()
{
    const long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // With no line selected the earlier m_nTypePrint stays, so a preset type survives.
    if (item >= 0)
        m_nTypePrint = static_cast<short>(m_pList->GetItemData(item));
    m_bAlways = m_pAlways->GetValue();
    return true;
}

void CSceltaStampaDlg::OnDblClkList(wxListEvent&)
{
    // EndModal alone copies nothing from the controls, so a double click or Enter on a line runs
    // the same validation and transfer as the "Continua" button.
    if (Validate() && TransferDataFromWindow())
        EndModal(wxID_OK);
}

wxImageList* CSceltaStampaDlg::MakeIcons()
{
    // A sheet with a folded corner and a blue flame on it.
    auto* images = new wxImageList(24, 24, true, 1);
    // Serves as the transparent colour: images->Add masks out each pixel of it, so the drawing
    // itself must not use it.
    const wxColour mask(255, 0, 255);
    wxBitmap bitmap(24, 24, 24);
    {
        // The inner block ends the DC's life before images->Add, because a bitmap still selected
        // into a DC should not be used elsewhere.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(mask));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(110, 110, 110)));
        dc.SetBrush(*wxWHITE_BRUSH);
        const wxPoint sheet[] = {{4, 1}, {15, 1}, {20, 6}, {20, 22}, {4, 22}};
        dc.DrawPolygon(5, sheet);
        dc.DrawLine(15, 1, 15, 6);
        dc.DrawLine(15, 6, 20, 6);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(30, 90, 210)));
        const wxPoint flame[] = {{12, 8}, {16, 14}, {15, 18}, {12, 20}, {9, 18}, {8, 14}};
        dc.DrawPolygon(6, flame);
        dc.SetBrush(wxBrush(wxColour(140, 190, 250)));
        dc.DrawEllipse(10, 14, 4, 5);
    }
    images->Add(bitmap, mask);
    return images;
}

// Returns the layout number to print with. For declarations the dialog is never shown, so the
// result is the stored value as it stands, 0 when nothing is stored.
short ChooseReportLayout(wxWindow* parent, bool declarations)
{
    CProfile& profile = GetAppProfile();
    short type = static_cast<short>(profile.GetProfileInt("Settings", "TypePrint", 0));
    if (type < 1 && !declarations) {
        CSceltaStampaDlg dialog(parent);
        dialog.m_nTypePrint = 1;
        dialog.ShowModal();
        // Closed any way at all, the dialog's choice stands; only its check box stores it.
        type = dialog.m_nTypePrint;
        if (dialog.m_bAlways)
            profile.WriteProfileInt("Settings", "TypePrint", type);
    }
    return type;
}
