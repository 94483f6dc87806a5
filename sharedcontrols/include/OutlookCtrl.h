// The folder bar a host frame docks at its left edge: a caption with the current folder's
// name, the folder's headings and rows (commands, radio buttons, links, check boxes, hosted
// windows) and one button per folder at the bottom. A folder button asks the parent to switch
// (WM_FOLDERCHANGE); a row sends its command to the application's top window as a menu event.
// The right edge drags to resize, and the bar slides closed to a thin strip and open again;
// its width and open state live in the application profile ("Settings": "OutBarWidth",
// "OutBarVisible").
//
// The host places the bar in a fixed-width slot (a sizer item or a wxAUI pane) whose width is
// GetBarWidth(); whenever the width changes the bar calls RecalcParentLayout, by default the
// parent's Layout (a wxAUI host overrides it to resize its pane and update the manager).
#pragma once

#include "GradientRect.h"
#include "win/message.h"
#include "win/types.h"

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/overlay.h>
#include <wx/window.h>

#include <vector>

// To the parent: the user clicked another folder's button; wParam the folder's index, lParam 0.
// The parent answers with SetCurFolder.
constexpr UINT WM_FOLDERCHANGE = WM_USER + 1000;
// To the bar: repaint everything at once; answers 0.
constexpr UINT WM_UPDATEPAINT = WM_USER + 450;

// Kinds of row.
enum : DWORD {
    OL2_COMMAND = 0, // icon and text; sent only while the command is not checked
    OL2_RADIO = 1,   // flat radio button and text; as OL2_COMMAND
    OL2_LINK = 2,    // icon and text with the hand cursor; always sent
    OL2_CHECK = 3,   // flat check box and text; always sent
    OL2_WINDOW = 4,  // a hosted child window
};

// The flags of a row's update-UI answer.
enum : DWORD {
    OL2_UPDATE_ENABLED = 1, // Enable was called, whatever its argument
    OL2_UPDATE_CHECKED = 2,
    OL2_UPDATE_RADIO = 4,   // never set here: wx has no radio answer
};

class COL2SubItem {
public:
    virtual ~COL2SubItem() = default;

    wxString m_strText;
    wxBitmap m_icon;          // 16 × 16, or not Ok
    DWORD m_dwKind = OL2_COMMAND;
    wxRect m_rect;            // where the last paint drew the row; empty when not drawn
    int m_nCommand = 0;       // kinds 0–3: the command id; kind 4: the height, −1 for the rest
    wxWindow* m_pWindow = nullptr;
    DWORD m_dwUpdateFlags = 0; // the last update-UI answer, stored when the row is drawn
};

class COL2Item {
public:
    virtual ~COL2Item();

    wxString m_strText;       // empty: a thin separator
    DWORD m_dwData = 0;
    wxRect m_rect;
    std::vector<COL2SubItem*> m_aSubItems;
};

class COL2Folder {
public:
    virtual ~COL2Folder();

    wxString m_strName;
    wxBitmap m_icon;
    wxRect m_rect;            // the button's rectangle at the last paint
    std::vector<COL2Item*> m_aItems;
    DWORD m_dwData = 0;
};

// The update-UI question for one row: the owner's EVT_UPDATE_UI handlers answer it, and the
// answer becomes the row's flags (and text, when a handler sets one).
class COL2CCmdUI : public wxUpdateUIEvent {
public:
    explicit COL2CCmdUI(COL2SubItem* pSubItem);
    wxEvent* Clone() const override { return new COL2CCmdUI(*this); }

    // After processing: the flags of the answer; a text set by a handler replaces the row's.
    DWORD TakeAnswer();

    DWORD m_dwFlags = 0;
    COL2SubItem* m_pSubItem;
};

class COutlookCtrl : public wxWindow {
public:
    COutlookCtrl();
    ~COutlookCtrl() override;

    bool Create(wxWindow* pParent, int nId);

    // Each returns the index of the new element. Folder −1 is the last folder, item −1 the last
    // item of the folder; an index out of range throws std::invalid_argument and adds nothing.
    int AddFolder(const wxString& strName, const wxBitmap& icon, DWORD dwData = 0);
    // The icon comes from the host's art provider (16 × 16); a missing one leaves none.
    int AddFolderRes(const wxString& strName, const wxArtID& icon, DWORD dwData = 0);
    int AddFolderItem(const wxString& strText, DWORD dwData = 0, int nFolder = -1);
    int AddSubItem(const wxString& strText, const wxBitmap& icon, DWORD dwKind, int nCommand, int nFolder = -1,
                   int nItem = -1);
    int AddSubItemRes(const wxString& strText, const wxArtID& icon, DWORD dwKind, int nCommand, int nFolder = -1,
                      int nItem = -1);
    // A row hosting a window (best a child of the bar): as tall as the window is now, or all
    // the height left below it when stretched.
    int AddSubItem(wxWindow* pWindow, bool bStretch, int nFolder = -1, int nItem = -1);

    COL2Folder* GetFolder(int nFolder) const;
    COL2Item* GetItem(int nFolder, int nItem) const;
    COL2SubItem* GetSubItem(int nFolder, int nItem, int nSubItem) const;
    int GetFolderCount() const { return static_cast<int>(m_aFolders.size()); }
    int GetCurFolder() const { return m_nCurFolder; }
    const wxString& GetCaption() const { return m_strCaption; }

    void SetCurFolder(int nFolder, bool bAnimate = false);
    void AnimateToFolder(int nFolder);
    // Slides the bar open (to the width it had before closing) or closed (to 15 pixels), laying
    // out and painting every 10-pixel step; the open state goes to the profile.
    void AnimateOutlook(bool bShow);

    int GetBarWidth() const { return m_nWidth; }
    int GetOpenWidth() const { return m_nOpenWidth; }
    bool IsExpanded() const { return m_bExpanded; }
    // The size the host's slot gives the bar.
    wxSize CalcFixedLayout() const { return wxSize(m_nWidth, 32767); }

    // 1 on a folder button (folder set), 2 on a heading (folder, item), 4 on a row (all three),
    // 0 elsewhere; it sees the rectangles of the last paint.
    int HitTest(int& nFolder, int& nItem, int& nSubItem, const wxPoint& pt) const;
    void ClearRects();

    // The whole bar into a device context (the paint handler's off-screen one, or a picture's).
    void PaintBar(wxDC& dc);
    void DrawCaption(wxDC& dc, wxRect& rect);
    void DrawButtons(wxDC& dc, wxRect& rect);
    void DrawItems(wxDC& dc, COL2Folder* pFolder, wxRect& rect);
    void DrawSubItems(wxDC& dc, COL2Folder* pFolder, COL2Item* pItem, wxRect& rect);
    static void DrawGradientRect(wxDC& dc, const wxRect& rect, COLORREF from, COLORREF to, int nMode);

    virtual void DrawButton(wxDC& dc, COL2Folder* pFolder, bool bSelected, bool bHot);
    virtual void DrawItem(wxDC& dc, COL2Folder* pFolder, COL2Item* pItem);
    virtual void DrawSubItem(wxDC& dc, COL2Folder* pFolder, COL2Item* pItem, COL2SubItem* pSubItem, bool bHot);
    virtual void SetupColors();
    // The idle pass: asks the target for the state of every command row of the current folder
    // and repaints the rows whose answer changed.
    virtual void OnUpdateCmdUI(wxWindow* pTarget, bool bDisableIfNoHndler);
    // The parent lays the bar out again at its new width.
    virtual void RecalcParentLayout();

protected:
    wxSize DoGetBestSize() const override;
    void OnInternalIdle() override;

    // Asks the target's update-UI handlers about the row; the answer's flags.
    DWORD QueryUpdateUI(COL2SubItem* pSubItem, wxWindow* pTarget);
    void SendCommand(COL2SubItem* pSubItem);
    void OnInvertTracker(const wxRect& rect);
    void EraseTracker();
    bool IsHot(const wxRect& rect) const;

    void OnPaint(wxPaintEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void OnLButtonUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnSize(wxSizeEvent& event);
    LRESULT OnUpdatePaint(WPARAM wParam, LPARAM lParam);

    int m_nWidth;
    bool m_bDragging = false;
    int m_nDragOffset = 0;
    wxRect m_rectSizing;
    wxRect m_rectTracker;
    wxCursor m_hSizingCursor;
    wxCursor m_hHandCursor;
    wxRect m_rectItems;
    bool m_bExpanded;
    wxFont m_fontCaption;
    wxString m_strCaption;
    COLORREF m_crCaptionBand = 0;
    COLORREF m_crCaptionText = 0;
    COLORREF m_crButtonText = 0;
    COLORREF m_crLight = 0;
    std::vector<COL2Folder*> m_aFolders;
    int m_nButtonHeight = 24;
    int m_nItemHeight = 18;
    int m_nSubItemHeight = 17;
    int m_nCurFolder = 0;
    wxFont m_fontBold;
    wxFont m_fontPlain;
    wxFont m_fontUnderline;
    int m_nOpenWidth;

    wxWindow* m_pOwner = nullptr;
    wxPoint m_ptMouse = wxDefaultPosition; // in the bar while the mouse is over it
    int m_nHotHit = 0;
    void* m_pHotElement = nullptr;
    wxOverlay m_overlay;

    wxDECLARE_EVENT_TABLE();
};
