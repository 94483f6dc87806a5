/*
 * Runs the map dialog in two stages. The constructor builds the controls and a hidden map window;
 * the init event then reads the markers and counts, lays the map over its placeholder and writes
 * the idle texts. Session, company and kind must therefore be set between construction and
 * ShowModal. Afterwards WM_UPDATEPOS drives everything: a marker index selects a province, whose
 * figures and those of its region are queried and written into the two frames. The index works
 * because the province list and the map's marker arrays are filled in one order.
 */
#include "map/CntItalyDlg.h"

#include "ItalyWnd.h"
#include "framework/BoundQuery.h"
#include "map/ItalyFigures.h"
#include "win/message.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CCntItalyDlg::CCntItalyDlg(wxWindow* pParent)
{
    // The callers pass no parent: the dialog goes over the active window.
    wxDialog::Create(pParent, IDD, L"Situazione Contatti in Italia", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    CreateControls();
    OnCreate();
    BindMessage(this, WM_UPDATEPOS, &CCntItalyDlg::OnUpdatePos);
    Bind(wxEVT_INIT_DIALOG, &CCntItalyDlg::OnInitDialog, this);
}

CCntItalyDlg::~CCntItalyDlg() = default;

void CCntItalyDlg::CreateControls()
{
    // Dialog units depend on the dialog's font, so the window must already exist here. The layout
    // keeps a margin of 7 units: the map ends at 7 + 436 = 443 of 450, as does the button at 396 +
    // 47.
    const auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto duSize = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    SetClientSize(duSize(450, 300));

    // Only marks where the map goes.
    auto* place = new wxWindow(this, IDC_MAP_PLACE, du(7, 7), duSize(436, 231));
    place->Hide();
    new wxStaticBox(this, wxID_ANY, L" Regione ", du(7, 241), duSize(189, 52));
    // The four texts start empty because their lines depend on m_nKind, which the caller sets only
    // after construction.
    new wxStaticText(this, IDC_REGION_LABELS, wxString(), du(15, 253), duSize(120, 33), wxST_NO_AUTORESIZE);
    new wxStaticText(this, IDC_REGION_VALUES, wxString(), du(147, 253), duSize(45, 33), wxST_NO_AUTORESIZE);
    new wxStaticBox(this, wxID_ANY, L" Provincia ", du(199, 241), duSize(189, 52));
    new wxStaticText(this, IDC_PROVINCE_LABELS, wxString(), du(206, 253), duSize(119, 33), wxST_NO_AUTORESIZE);
    new wxStaticText(this, IDC_PROVINCE_VALUES, wxString(), du(337, 253), duSize(45, 33), wxST_NO_AUTORESIZE);
    auto* close = new wxButton(this, wxID_CANCEL, L"Chiudi", du(396, 278), duSize(47, 15));
    close->SetDefault();
    SetEscapeId(wxID_CANCEL);
}

bool CCntItalyDlg::OnCreate()
{
    auto* map = new CItalyWnd;
    if (!map->Create(this, ID_MAP_WND, wxRect())) {
        // A window whose creation failed has no parent to destroy it, so it is deleted here and
        // m_pWndItaly stays null.
        delete map;
        return false;
    }
    // Shown once it is placed over its frame.
    map->Hide();
    m_pWndItaly = map;
    return true;
}

int CCntItalyDlg::ShowModal()
{
    // Returning before the base call means no init event and so no queries.
    if (!m_pWndItaly)
        return wxID_CANCEL;
    return wxDialog::ShowModal();
}

void CCntItalyDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    if (!m_pWndItaly)
        return;
    const wxString title = italymap::Title(m_nKind);
    if (!title.empty())
        SetTitle(title);
    {
        // The wait cursor lasts for this block only, while one count query per marker runs.
        shvw::CWaitCursor wait;
        LoadMarkers();
    }
    PlaceMap();
    SetIdleTexts(true, true);
}

void CCntItalyDlg::LoadMarkers()
{
    m_aProvince.clear();
    m_pWndItaly->m_aMarkerPos.clear();
    m_pWndItaly->m_aMarkerNum.clear();
    m_pWndItaly->m_aMarkerColor.clear();
    // Markers are distinct by province and coordinates together, so a province stored with two
    // positions gets two markers, each with the full count.
    for (const auto& marker : italymap::LoadMarkers(m_session)) {
        m_aProvince.push_back(marker.province);
        m_pWndItaly->m_aMarkerPos.push_back(marker.position);
    }
    for (const auto& province : m_aProvince) {
        const long count = italymap::CountInProvince(m_session, m_nKind, province, m_nIDDitta);
        m_pWndItaly->m_aMarkerNum.push_back(static_cast<int>(count));
        // The colour follows the count: 9 gives white, 10 to 49 yellow, 50 or more green.
        m_pWndItaly->m_aMarkerColor.push_back(italymap::MarkerColor(count));
    }
}

void CCntItalyDlg::PlaceMap()
{
    if (wxWindow* place = FindWindow(IDC_MAP_PLACE))
        m_pWndItaly->SetSize(place->GetRect());
    m_pWndItaly->Show();
}

void CCntItalyDlg::SetText(int id, const wxString& text)
{
    if (auto* label = dynamic_cast<wxStaticText*>(FindWindow(id)))
        label->SetLabelText(text); // a name's "&" is no access key
}

void CCntItalyDlg::SetIdleTexts(bool region, bool province)
{
    if (region) {
        SetText(IDC_REGION_LABELS, italymap::IdleLabels(m_nKind));
        SetText(IDC_REGION_VALUES, italymap::IdleValues(m_nKind));
    }
    if (province) {
        SetText(IDC_PROVINCE_LABELS, italymap::IdleLabels(m_nKind));
        SetText(IDC_PROVINCE_VALUES, italymap::IdleValues(m_nKind));
    }
}

LRESULT CCntItalyDlg::OnUpdatePos(WPARAM wParam, LPARAM lParam)
{
    // Forgetting the marker makes a return to the same one query its figures again.
    if (wParam != 0) {
        m_nHovered = -1;
        SetIdleTexts(true, true);
        return 1;
    }
    // Repeated messages for one marker stop here, which spares the database queries on each of
    // them.
    if (lParam == m_nHovered)
        return 1;
    // An index outside the list leaves the texts and the remembered marker as they were.
    if (lParam < 0 || static_cast<size_t>(lParam) >= m_aProvince.size())
        return 1;
    const wxString& province = m_aProvince[static_cast<size_t>(lParam)];
    shvw::CWaitCursor wait;
    FillRegion(province);
    FillProvince(province);
    m_nHovered = static_cast<int>(lParam);
    return 1;
}

void CCntItalyDlg::FillRegion(const wxString& province)
{
    wxString region;
    // With no region found only the region frame goes idle; the province frame is still filled by
    // the caller.
    if (!italymap::RegionOfProvince(m_session, province, region)) {
        SetIdleTexts(true, false);
        return;
    }
    const auto figures = italymap::AreaFigures(m_session, m_nKind, m_nIDDitta, italymap::Area::Region, region);
    // Only the label is shortened, a name of over 30 characters to 27 and "..."; the query above
    // needs the full name.
    SetText(IDC_REGION_LABELS, italymap::AreaLabels(m_nKind, italymap::ShownRegionName(region)));
    SetText(IDC_REGION_VALUES, italymap::AreaValues(m_nKind, figures));
}

void CCntItalyDlg::FillProvince(const wxString& province)
{
    const auto figures = italymap::AreaFigures(m_session, m_nKind, m_nIDDitta, italymap::Area::Province, province);
    SetText(IDC_PROVINCE_LABELS, italymap::AreaLabels(m_nKind, province));
    SetText(IDC_PROVINCE_VALUES, italymap::AreaValues(m_nKind, figures));
}
