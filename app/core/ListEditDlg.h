// A small editor of the rows of one table: the rows in a striped report list at the top, the
// fields of the selected row below it, and a text toolbar (id 100, or the editor's own) that
// inserts, saves and deletes rows, with the keys Ctrl+Insert, Ctrl+S and Ctrl+Delete.
//
// A derived dialog builds its fields between BeginLayout and EndLayout, answers the three
// commands and loads a row into its fields (LoadRow, -1 empties them). Selecting a row by the
// user loads it and enables Save and Delete; leaving every row unselected empties the fields
// and disables them. While m_bHandleSel is false (the dialog changing the list itself) the
// list's selection changes are ignored. The list's column widths are kept in the profile.
#pragma once

#include "ui/ListCtrl.h"
#include "win/types.h"

#include <wx/dialog.h>
#include <wx/string.h>

#include <vector>

class wxBoxSizer;
class wxToolBar;
class CListItemChangeEvent;

class CListEditDlg : public wxDialog {
public:
    enum { IDC_TOOLBAR = 100, ID_INSERISCI = 1824, ID_SALVA = 1825, ID_ELIMINA = 1826 };

    // A list column: its title, its default width and the profile entry of its width.
    struct Column {
        wxString title;
        int defaultWidth;
        wxString entry; // in section "Lists"
    };

    // The three tools' tooltips, in the order insert, save, delete.
    struct ToolTips {
        wxString insert, save, remove;
    };

    // The toolbar's id and its three commands' (each editor keeps its own).
    struct ToolIds {
        int toolbar = IDC_TOOLBAR, insert = ID_INSERISCI, save = ID_SALVA, remove = ID_ELIMINA;
    };

    CListEditDlg(wxWindow* parent, wxWindowID id, const wxString& caption);

    CListCtrl* GetList() const { return m_pList; }
    wxToolBar* GetToolBar() const { return m_pToolBar; }
    // The tooltip of a tool (empty for any other id).
    wxString GetToolTipText(int id) const;

    // The least width a column is stored with, and the least it reopens with.
    static constexpr int kMinStoredWidth = 20;
    static constexpr int kMinShownWidth = 50;

    // Stores the column widths, then ends the dialog.
    void EndModal(int retCode) override;

protected:
    // Builds the list (id nListId) with the columns, the toolbar under it and the accelerators;
    // answers the sizer the derived dialog adds its fields and buttons to.
    wxBoxSizer* BeginLayout(int nListId, const std::vector<Column>& columns, const ToolTips& tips,
                            const ToolIds& ids);
    // The same with the toolbar's own ids (100, 1824–1826).
    wxBoxSizer* BeginLayout(int nListId, const std::vector<Column>& columns, const ToolTips& tips);
    void EndLayout(wxBoxSizer* pMain);

    virtual void OnInsert() = 0;
    virtual void OnSave() = 0;
    virtual void OnDelete() = 0;
    // Loads a list row into the fields; -1 empties them.
    virtual void LoadRow(int nItem) = 0;

    // Save and Delete, which need a selected row.
    void EnableRowTools(bool enable);
    bool IsRowToolEnabled(int id) const;
    // The selected row, -1 for none.
    int GetSelectedRow() const;
    // Selects and focuses one row (none for -1) with the selection handling off.
    void SelectRow(int nItem);

    bool m_bHandleSel = true;

private:
    void OnCommand(wxCommandEvent& event);
    void OnItemChanged(CListItemChangeEvent& event);
    void StoreColumnWidths();
    bool CellColours(int nItem, wxColour& text, wxColour& back) const;

    CListCtrl* m_pList = nullptr;
    wxToolBar* m_pToolBar = nullptr;
    std::vector<Column> m_columns;
    ToolTips m_tips;
    ToolIds m_ids;
    COLORREF m_clrOdd = 0, m_clrEven = 0, m_clrText = 0;
    bool m_bWidthsStored = false;
};
