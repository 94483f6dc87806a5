// What the five pages of the delivery-note and invoice sheet ("Gestione D.D.T.", "Gestione
// Fattura") share: the members the view hands in, the document record they edit, the sibling
// queries by which they tell each other that the causal or the header changed, the wizard
// buttons, and the chrome (field toolbars with their Ctrl keys and tooltips, the help video).
#pragma once

#include "PropertyPage.h"
#include "data/BolleSet.h"
#include "data/FattureSet.h"
#include "db/Session.h"
#include "framework/HeldKeys.h"
#include "win/message.h"

#include <utility>
#include <vector>

class CPropSheetEx;
class wxImageList;
class wxToolBar;
class wxToolBarToolBase;

// The codes of the pages' sibling queries (wParam of PSM_QUERYSIBLINGS).
enum QUERYSIB_KIND : WPARAM {
    QUERYSIB_CAUSALE = 100,         // page 1 writes its causal-changed flag into *(int*)lParam
    QUERYSIB_INTESTAZIONE = 101,    // page 2 writes its header-changed flag into *(int*)lParam
    QUERYSIB_SETINTESTAZIONE = 102, // page 2 sets its header-changed flag to (lParam != 0)
    QUERYSIB_SETCAUSALE = 103,      // page 1 sets its causal-changed flag to (lParam != 0)
};

// The dialog ids of the five pages.
enum DOC_PAGE_ID { IDD_FIRSTMOV = 580, IDD_SECONDMOV = 559, IDD_THIRDMOV = 561, IDD_FORTHMOV = 567, IDD_FIFTHMOV = 582 };

// The toolbar buttons' states, as the pages set them: none (disabled), enabled, enabled and
// pressed.
constexpr int kToolStateNone = 0;
constexpr int kToolStateEnabled = 4;
constexpr int kToolStatePressed = 5;

class CDocPage : public CPropertyPage {
public:
    // The field toolbars' id and their commands.
    enum { IDC_FIELD_TOOLBAR = 100, ID_TOOL_A = 1124, ID_TOOL_B = 1125, ID_TOOL_T = 1126 };
    // The images of the field toolbars.
    enum { IMG_NUOVO = 0, IMG_VISUALIZZA = 1, IMG_CERCA = 3, IMG_TABELLA = 5 };
    // The tooltips' length.
    static constexpr size_t kToolTipChars = 80;

    CDocPage(int nIDTemplate, const wxString& strCaption);
    ~CDocPage() override;

    // Set by the view before the sheet runs; exactly one of the two records is set.
    MOVIMENTI::CBolleSet* m_pBolla = nullptr;
    MOVIMENTI::CFattureSet* m_pFattura = nullptr;
    LONG m_lIDDitta = 0;
    db::CSession m_session;

    // The record that is set (both have the same columns), null when none is.
    MOVIMENTI::DocumentColumns* Record() const;
    bool IsInvoice() const { return m_pFattura != nullptr; }
    // True when the sheet runs as a wizard (the two new modes).
    bool IsWizardSheet() const;

    // The tooltip of a field-toolbar command, at most kToolTipChars characters.
    wxString ToolTip(int id) const { return ToolTipText(id).Left(kToolTipChars); }
    // A field-toolbar button's state (kToolState...); kToolStateNone for a command absent.
    int GetToolState(int id) const;

    // The finish hook: after OK or Finish has taken the shown page's data into the record, before
    // the sheet closes. False keeps the sheet open on the page pShow names (this one when null).
    virtual bool OnDocFinish(CPropertyPage*& pShow)
    {
        (void)pShow;
        return true;
    }

protected:
    // The page's answer to a sibling query: 1 for a code it knows, 0 otherwise.
    virtual LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam)
    {
        (void)wParam;
        (void)lParam;
        return 0;
    }
    // The help video of the page.
    virtual int HelpMovie() const { return 3; }
    // The tooltip text of a toolbar command (empty for others).
    virtual wxString ToolTipText(int id) const
    {
        (void)id;
        return wxString();
    }

    // The images of the party combos, by their index: warehouse, department with and without
    // sub-departments, supplier, customer, vehicle, site, and two spare.
    static void MakePartyImages(wxImageList& images);
    // Posts the wizard buttons (PSWIZB_ flags) to the sheet; `always` posts them outside a
    // wizard too (the causal page, present only in one).
    void PostWizardButtons(DWORD buttons, bool always = false);
    // A field toolbar (id 100) beside the field, with (command, image) pairs in order; the
    // returned sizer holds the field and, 5 pixels to its right, the toolbar.
    wxSizer* FieldWithTools(wxWindow* field, const std::vector<std::pair<int, int>>& commandImages);
    // The same toolbar alone, for a page that places it itself.
    wxToolBar* MakeFieldToolBar(const std::vector<std::pair<int, int>>& commandImages);
    // A toolbar of the page's own making whose buttons the states, keys and tooltips reach.
    void AddToolBar(wxToolBar* toolbar);
    // Sets a field-toolbar button's state: kToolStateNone disables it, the others enable it.
    void SetToolState(int id, int state);
    void EnableTool(int id, bool enable) { SetToolState(id, enable ? kToolStateEnabled : kToolStateNone); }
    // The page's accelerator table: F1 for the help, Ctrl+key for each command; commands that
    // no toolbar of the page carries are left out.
    // `free` names commands that no toolbar carries and are kept all the same.
    void SetKeys(const std::vector<std::pair<int, int>>& keyCommands, const std::vector<int>& free = {});
    // A field-toolbar button shown with another image, or taken off its toolbar (and put back
    // in its place): a hidden button is absent, its state kToolStateNone.
    void SetToolImage(int id, int image);
    // The buttons' tooltips asked again (they follow what the page shows).
    void RefreshToolTips();
    void ShowTool(int id, bool show);
    // The host frame: the sheet's parent, else the program's top window (the sheet has none).
    wxWindow* HostFrame() const;
    // Asks the host frame for a card (WM_RECORDNEW or WM_RECORDOPEN) and returns its answer.
    LRESULT AskHost(UINT message, WPARAM kind, LPARAM lParam) const;

    // Backspace or Delete held down in the edit, as its own last key-down and key-up told.
    void WatchHeldKeys(wxWindow* edit) { m_heldKeys.Watch(edit); }
    bool IsDeleteHeld(const wxWindow* edit) const { return m_heldKeys.IsDeleteHeld(edit); }

private:
    // The carrier fields of pages 4 and 5 drive the page's toolbar and host requests.
    friend class CCarrierField;

    // The page's own finish step (OnDocFinish).
    BOOL OnSheetFinish(CPropertyPage*& pShow) override;
    void OnHelp(wxCommandEvent& event);
    wxToolBar* ToolBarOf(int id) const;

    std::vector<wxToolBar*> m_toolBars;
    // The buttons taken off their toolbars: the toolbar, the position and the tool.
    struct HiddenTool {
        wxToolBar* toolbar;
        size_t position;
        wxToolBarToolBase* tool;
    };
    std::vector<std::pair<int, HiddenTool>> m_hiddenTools;
    CHeldKeys m_heldKeys;
};
