// The machinery of the library's register lists (customers, suppliers, contacts and the
// registers of the documents' subsystem): a virtual list of a company's records whose rows are
// read by position as they scroll into view, sorted by a column click, searched as the user
// types in a column's filter box, filtered by the filter bar, with the column chooser, the
// selection kept between sessions in the profile, and the frame told the count after each fill.
//
// A register view derives from it with its own ListDef (table, columns, texts, profile value,
// VIEW_KIND, map kind) and adds its record sheet, deletes and side lists.
#pragma once

#include "ListViewEx.h"
#include "registers/RegisterList.h"

#include "db/Savepoint.h"

#include "ui/ListRows.h"

#include <functional>
#include <memory>
#include <vector>

class CListObject;
class wxImageList;

// Command 1127 of the host's menu: the counts by province on the map.
constexpr int ID_REGISTER_ITALY = 1127;

class CRegisterListView : public CListViewEx, public CListRowSource {
public:
    explicit CRegisterListView(const registers::ListDef& def);
    ~CRegisterListView() override;

    // Adds LVS_OWNERDATA.
    bool PreCreateWindow(CreateParams& params) override;
    // Once: images, columns and their order, the first fill, the kept selection.
    void OnInitialUpdate() override;

    std::vector<long> m_arrPrintIds;
    std::vector<int> m_arrColumnMap; // by list column, the descriptor it shows
    wxString m_strPrevTemplate;
    // False only while the columns are built: the notifications this raises do nothing.
    bool m_bColumnsReady = true;
    // False for a view the host makes only to answer another window's card request: its end
    // leaves the selection kept in the profile as the user's view left it.
    bool m_bKeepSelection = true;

    // Builds the list columns from the shown descriptors, their filters and the sort arrow.
    void FillColumns();
    // Reads the rows again with the layout's filters and order; a query that fails keeps the
    // rows before (blank until the next fill).
    void FillData();
    // The record id of a row, 0 off the rows; the row of a record id, -1 when it is not listed.
    long GetRowData(int row) const;
    int GetDataRow(long id) const;

    // The ids of the selected rows, in list order.
    std::vector<long> SelectedIds() const;
    // Clears the selection and selects every id still listed; the last one is focused and shown.
    void ReselectIds(const std::vector<long>& ids);

    // ---- the list's cells ----
    wxString GetCellText(int nItem, int nSubItem) const override;
    bool GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const override;
    int GetItemImage(int nItem) const override;
    int GetSubItemImage(int nItem, int nSubItem) const override;
    LPARAM GetItemData(int nItem) const override;

    registers::CRegisterRows& Rows() { return m_rows; }

    // ---- printing the selected records through a template ----
    // Loads the template the user chooses for the register's entity into the view's
    // document, remembering the one it held; false when nothing is selected, the document
    // keeps unsaved changes, no template is chosen or it cannot be opened.
    bool PreparePrintDoc();

    // ---- protocol handlers ----
    LRESULT OnUpdateTitle(WPARAM wParam, LPARAM lParam);
    LRESULT OnProp(WPARAM wParam, LPARAM lParam);
    LRESULT OnCloseParam(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateAllData(WPARAM wParam, LPARAM lParam);
    LRESULT OnLastChanceToSave(WPARAM wParam, LPARAM lParam);
    // Virtual: a view may note the records its card moves to.
    virtual LRESULT OnGetItemData(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteFilter(WPARAM wParam, LPARAM lParam);
    LRESULT OnMainItaly(WPARAM wParam, LPARAM lParam);

protected:
    // Binds a handler of a message the view answers only when it is sent to its list: the frame
    // passes what it is sent on to its active view, and a card asked of the frame (another
    // register's, a document's) is the frame's to answer, not this view's.
    template <class View>
    void BindListMessage(UINT message, LRESULT (View::*method)(WPARAM, LPARAM))
    {
        Bind(
            wxEVT_VMR_MESSAGE,
            [this, method](VmrMessageEvent& e) {
                if (!HasListCtrl() || e.GetEventObject() != &GetListCtrl()) {
                    e.Skip();
                    return;
                }
                e.SetResult((static_cast<View*>(this)->*method)(e.GetWParam(), e.GetLParam()));
            },
            static_cast<int>(message));
    }

    // The side lists of the selected record (one selected row); the base has none.
    virtual void FillSideLists() {}
    // After a filter that leaves no rows: the side lists the view empties.
    virtual void EmptySideLists() {}
    // A click on the telephone icon of a "Telefono" or "Cellulare" cell holding digits: the
    // cell's text and its digits. The base dials nothing.
    virtual void Dial(int row, const wxString& text, const wxString& digits) {}

    // ---- what the views' cards, deletes and side lists share ----
    // The selected record when exactly one row is selected, else 0.
    long SingleSelectedId() const;
    // A card's transaction: the view's own when the session has none; inside the host's a
    // savepoint when asked (a new record), so that a cancel takes back what the card wrote.
    struct CardTransaction {
        bool own = false;
        std::unique_ptr<db::CSavepoint> guard;
    };
    // False, with the error shown, when it cannot start.
    bool BeginCard(CardTransaction& t, bool savepoint);
    // Takes the card's work back; the frame is told when the transaction was the view's own.
    void CancelCard(CardTransaction& t, bool tellFrame);
    // Keeps the work; a failed commit is shown, rolled back and the frame told.
    bool CommitCard(CardTransaction& t);
    // The steps of a card over one record, each the view's own: insert the empty record of a
    // new one (its id out), read the record to open (false: it cannot be read, the view has
    // said why or not), run the sheet (navigation: its record toolbar), write the record and
    // what goes with it, let the record go.
    struct CardSteps {
        std::function<HRESULT(long& id)> insert;
        std::function<bool(long id)> read;
        std::function<int(bool navigation)> run;
        std::function<HRESULT()> save;
        std::function<void()> release;
    };
    // WM_RECORDOPEN: the record lParam names (0: the one selected row), when it is listed, in
    // its card inside a transaction; its id when saved, else 0.
    LRESULT OpenCard(LPARAM lParam, const CardSteps& steps);
    // WM_RECORDNEW: the new record inserted before its wizard, kept at Finish; its id, else 0.
    LRESULT NewCard(const CardSteps& steps, const wchar_t* notListed);
    // WM_RECORDDELETE: every selected record checked (the first in use stops everything with
    // the view's message), the question with its wordings, then DeleteRecords; 1 when deleted.
    LRESULT DeleteSelected(const std::function<bool(long id, wxString& message)>& checkInUse, const wchar_t* plural,
                           const wchar_t* singular, const std::function<HRESULT(long id)>& deleteOne);
    // After a card: the refill with the record's row selected when it is still listed.
    void ShowEdited(long id);
    // After a new record: the refill with its row selected, or the notice that it is not listed.
    void ShowAdded(long id, const wchar_t* notListed);
    // "Si desidera eliminare %s? ..." with the wording for several rows or for one.
    bool ConfirmDelete(size_t count, const wchar_t* plural, const wchar_t* singular);
    // Runs deleteOne for each id, all or nothing (the view's own transaction, or a savepoint of
    // the host's), then refills and selects the row at the last deleted row's place. False,
    // with the error shown, when a statement or the commit failed.
    bool DeleteRecords(const std::vector<int>& rows, const std::vector<long>& ids,
                       const std::function<HRESULT(long id)>& deleteOne);
    // The first step of every side list's fill: the list emptied; the record it is filled for,
    // 0 (nothing to fill) without the list or unless exactly one row is selected.
    long StartSideList(CListCtrl* list) const;
    // A side list of documents for the one selected record: the query's parameters are the
    // record, the company and the period; its columns the document's key, number,
    // description, date and a fourth text.
    void FillDocumentList(CListCtrl* list, const char* sql);
    // WM_LISTDBLCLK: the side row's document asked of the frame with its VIEW_KIND; true when
    // the frame answered above 0 (the side list is then refilled by the caller).
    bool OpenSideDocument(CListCtrl* list, int kind, int row);

    const registers::ListDef& Def() const { return m_rows.Def(); }
    // The descriptor at a layout index, null when there is none.
    CListObject* Descriptor(int index) const;
    // The descriptor a list column shows, -1 none.
    int DescriptorOf(int listColumn) const;
    // The parent frame the view reports to, and a message to it.
    wxWindow* Frame() const;
    LRESULT SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const;
    // Clears the selection of every selected row.
    void ClearSelection();
    // Selects a row (with the focus when asked) and scrolls it into view.
    void SelectRow(int row, bool focus);

    void OnHeaderClick(CHeaderEvent& event);
    void OnFilterChange(CHeaderEvent& event);
    void OnFilterBtnClick(CHeaderEvent& event);
    void OnItemChanged(CListItemChangeEvent& event);
    void OnItaly(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnUpdateFilePrint(wxUpdateUIEvent& event);
    void OnFilePrint(wxCommandEvent& event);

    // The selected records as printed records; the pages: one a record for a card template,
    // else the records over the template's records per page.
    bool OnPreparePrinting(CPrintJob& job) override;
    // The template held before printing back in the document, the title and the count.
    void OnEndPrinting() override;
    void OnEndPrintPreview() override;

private:
    void BuildImages();
    void SetColumnOrder();
    void RestoreSelection();
    void StoreSelection();
    void Detach();
    void OnListDestroyed(wxWindowDestroyEvent& event);
    void OnCellClick(wxMouseEvent& event);
    void OnRowActivated(wxListEvent& event);

    mutable registers::CRegisterRows m_rows; // pages are read as the list paints
    wxImageList* m_imageList = nullptr;
    bool m_bInitialised = false;
    bool m_bBound = false;
};
