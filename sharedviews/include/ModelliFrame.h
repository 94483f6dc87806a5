// The template frame: the base of a host program's main window. The single-document template
// creates it from its class info and calls CreateFrame; a derived frame builds its own
// client (bars, panes) in its OnCreate override, which runs inside that creation, after the
// base's OnCreate succeeded, so a failed base creation leaves the derived frame with nothing
// built. The frame manages its panes with wxAuiManager and answers the active-view query.
#pragma once

#include "win/message.h"

#include <wx/aui/framemanager.h>
#include <wx/docview.h>

class wxMenu;

class CModelliFrame : public wxDocParentFrame, public IActiveViewFrame {
public:
    // The creation parameters a derived frame may adjust in PreCreateWindow.
    struct CreateParams {
        long style = wxDEFAULT_FRAME_STYLE;
        wxString name = wxASCII_STR(wxFrameNameStr);
        wxPoint pos = wxDefaultPosition;
        wxSize size = wxDefaultSize;
    };

    ~CModelliFrame() override;

    // Makes the window: PreCreateWindow, the window itself, then OnCreate. False when any of
    // them fails; the caller then deletes the object.
    virtual bool CreateFrame(wxDocManager* manager, wxWindowID id, const wxString& title);

    // Passes the parameters through unchanged; false stops the creation.
    virtual bool PreCreateWindow(CreateParams& params);

    // wxAUI has no toolbar customize pane to add default buttons to: the hook only answers
    // true, for derived frames that chain to it.
    virtual bool OnShowCustomizePane(wxMenu* pMenuPane, unsigned uiToolbarID);

    wxAuiManager& GetAuiManager() { return m_auiManager; }

    // The window of the view the frame shows as active (the record sheets navigate it).
    void SetActiveViewWindow(wxWindow* view);
    wxWindow* GetActiveViewWindow() const override { return m_pActiveView; }

protected:
    CModelliFrame() = default;

    // Runs inside CreateFrame once the window exists: attaches the pane manager. Returns -1
    // when the base creation failed (no window), 0 otherwise. Derived frames call it first and
    // return -1 at once when it does.
    virtual int OnCreate(const CreateParams& params);

private:
    void OnActiveViewDestroyed(wxWindowDestroyEvent& event);

    wxAuiManager m_auiManager;
    wxWindow* m_pActiveView = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CModelliFrame);
};
