// What the three pages of the company sheet share: the company record and the session the
// companies dialog hands them, the wizard buttons by the page's position in the sheet, the help
// video, the one-button field toolbars beside the edits with their Ctrl keys and tooltips.
#pragma once

#include "PropertyPage.h"
#include "data/DitteSet.h"
#include "db/Session.h"
#include "tables/TableDialog.h"

#include <wx/accel.h>

#include <functional>
#include <vector>

class CEditSel;
class wxFlexGridSizer;
class wxObject;
class wxSizer;
class wxToolBar;

class CDittaPage : public CPropertyPage {
public:
    // The field toolbars' commands.
    enum { IDC_FIELD_TOOLBAR = 100, ID_GEST_COM = 1124, ID_GEST_COM_NASC = 1125, ID_PHONE = 1126, ID_CELL = 1127 };
    // The help video of the company pages.
    static constexpr int kHelpMovie = 1;

    CDittaPage(int nIDTemplate, const wxString& strCaption);

    ANAGRAFICHE::CDitteSet* m_pDitta = nullptr;
    db::CSession m_session;

    // In a wizard: Next on the first page, Back and Next in the middle, Back and Finish last.
    BOOL OnSetActive() override;

    // The tooltip of a toolbar command (empty for others); the pages fill it as the fields say.
    virtual wxString ToolTipText(int id) const = 0;

protected:
    // A one-button field toolbar beside the field, with its command and image; the returned
    // sizer holds the field and the toolbar.
    wxSizer* FieldWithTool(wxWindow* field, int command, int image);
    // Binds Ctrl+key to each command, as the page's accelerator table.
    void SetKeys(const std::vector<std::pair<int, int>>& keyCommands);
    // The tooltips follow the fields: call after a field that a tooltip names changed.
    void UpdateToolTips();
    // The page's grid of two label and field pairs a row, the fields growing; a pair added.
    static wxFlexGridSizer* FieldGrid();
    static void AddField(wxFlexGridSizer* grid, wxWindow* label, wxObject* field);
    // A label of the page.
    wxWindow* Label(const wxString& text, int id = wxID_ANY);
    // The page's outer border and size.
    void EndLayout(wxSizer* main);
    // Shows the sheet's page at this index (the message of a missing part names it).
    void ShowSheetPage(int index);
    // The picked key of a town or bank picker: the column and the edit take it and the page
    // reloads that binding alone (`only` set meanwhile).
    void TakePicked(CEditSel* edit, LONG picked, LONG& id, DBSTATUS& status, bool& only);
    // The municipalities dialog over the edit's town; after OK as TakePicked. True after OK.
    bool PickComune(CEditSel* edit, LONG& id, DBSTATUS& status, bool& only);

    // The checks of a page that stores: working hours (hours) and VAT months (months) given;
    // a missing part shows its message and the page that holds it.
    void CheckHoursAndMonths(CDataExchange* pDX, bool hours, bool months);

    std::vector<wxToolBar*> m_toolBars;
    // True while the page is left for the page a message named: the page's fields are stored,
    // the message is not asked again.
    bool m_bShowingOther = false;

private:
    void OnHelp(wxCommandEvent& event);
};
