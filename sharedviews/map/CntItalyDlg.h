// "Situazione Contatti in Italia": the map of Italy with, for every province, a coloured marker
// holding the number of one register's records of the company there (contacts, customers,
// suppliers, employees or building sites, by m_nKind). Resting the mouse on a marker fills the
// two frames under the map with the figures of the marker's region and province.
//
//   CCntItalyDlg dlg;
//   dlg.m_session = session;
//   dlg.m_nIDDitta = company;
//   dlg.m_nKind = italymap::KIND_CLIENTI;  // contacts by default
//   dlg.DoModal();                         // always IDCANCEL
//
// The counts are those of the moment the dialog opens; the frames' figures are read again
// each time the mouse comes onto another marker. Without the map picture the dialog does not
// open at all.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/dialog.h>

#include <vector>

class CItalyWnd;

class CCntItalyDlg : public wxDialog {
public:
    enum {
        IDD = 634,
        IDC_MAP_PLACE = 3819,
        IDC_REGION_LABELS = 3840,
        IDC_PROVINCE_LABELS = 3841,
        IDC_REGION_VALUES = 3842,
        IDC_PROVINCE_VALUES = 3843,
        ID_MAP_WND = 101,
    };

    explicit CCntItalyDlg(wxWindow* pParent = nullptr);
    ~CCntItalyDlg() override;

    // Without the map window (no picture) the dialog ends at once with IDCANCEL, unshown.
    int ShowModal() override;
    int DoModal() { return ShowModal(); }

    db::CSession m_session;
    long m_nIDDitta = 0;
    int m_nKind = 1;

    // The map window (a child, destroyed with the dialog), null when it could not be created;
    // its markers are the provinces of GetProvinces(), in the same order.
    CItalyWnd* GetMapWnd() const { return m_pWndItaly; }
    const std::vector<wxString>& GetProvinces() const { return m_aProvince; }
    int GetHoveredMarker() const { return m_nHovered; }

    // The figures of the marker under the mouse (wParam 0, lParam its index) or of none
    // (wParam 1); answers 1.
    LRESULT OnUpdatePos(WPARAM wParam, LPARAM lParam);

private:
    void CreateControls();
    bool OnCreate();
    void OnInitDialog(wxInitDialogEvent& event);
    void LoadMarkers();
    void PlaceMap();
    void SetIdleTexts(bool region, bool province);
    void FillRegion(const wxString& province);
    void FillProvince(const wxString& province);
    void SetText(int id, const wxString& text);

    CItalyWnd* m_pWndItaly = nullptr;
    std::vector<wxString> m_aProvince;
    int m_nHovered = -1;
};
