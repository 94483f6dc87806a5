// A small editor of the rows of one table: the rows in a striped report list at the top, the
// fields of the selected row below it, and a text toolbar (id 100, or the editor's own) that
// inserts, saves and deletes rows, with the keys Ctrl+Insert, Ctrl+S and Ctrl+Delete.
//
// A derived dialog builds its fields between BeginLayout and EndLayout, answers the three
// commands and loads a row into its fields (LoadRow, -1 empties them). Selecting a row by the
// user loads it and enables Save and Delete; leaving every row unselected empties the fields
// and disables them. While m_bHandleSel is false (the dialog changing the list itself) the
// list's selection changes are ignored. The list's column widths are kept in the profile.
//
// Other workstations write the same table: a derived dialog that stores the shown row remembers
// it once loaded (RememberLoaded), writes only when a field was typed (FieldsTyped), and checks
// the row inside its write's transaction (CheckLoaded), so that another workstation's change is
// asked about and its deletion told (ResolveLoaded) instead of being written over.
#pragma once

#include "core/SavedRows.h"
#include "ui/ListCtrl.h"
#include "win/types.h"

#include <wx/dialog.h>
#include <wx/string.h>

#include <memory>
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

    // The row just loaded into the fields (the program's `table`, its column `key` = `id`), as
    // read now, with the fields as they show it.
    void RememberLoaded(const db::CSession& session, const char* table, const char* key, LONG id);
    // No row loaded (the fields emptied).
    void ForgetLoaded();
    // A field differs from what the loaded row put there.
    bool FieldsTyped() const;
    // Inside the write's transaction, before writing the loaded row: S_OK when it is as it was
    // read (locked now), S_FALSE when another workstation deleted or changed it.
    HRESULT CheckLoaded(const db::CSession& work);
    // After CheckLoaded answered S_FALSE (the transaction ended, nothing written): a deletion is
    // told with `deleted` and the row leaves the list; a change is asked about with `changed` (the
    // choices follow it). True
    // when the user chose to write over it (the next CheckLoaded takes the row as stored now);
    // otherwise the row as stored is loaded again.
    bool ResolveLoaded(const wxString& deleted, const wxString& changed);
    // Takes the selected list row out (its row was deleted elsewhere) and selects the next.
    void DropSelectedRow();

    bool m_bHandleSel = true;

private:
    void OnCommand(wxCommandEvent& event);
    void OnItemChanged(CListItemChangeEvent& event);
    void StoreColumnWidths();
    bool CellColours(int nItem, wxColour& text, wxColour& back) const;
    std::vector<wxString> FieldValues() const;

    CListCtrl* m_pList = nullptr;
    wxToolBar* m_pToolBar = nullptr;
    std::vector<Column> m_columns;
    ToolTips m_tips;
    ToolIds m_ids;
    COLORREF m_clrOdd = 0, m_clrEven = 0, m_clrText = 0;
    bool m_bWidthsStored = false;
    std::unique_ptr<savedrows::CEditedRow> m_loaded;
    std::vector<wxString> m_loadedFields;
};
