// The base of the library's modal table dialogs: one table of the shared database kept in a
// report list with edit fields under it. It builds what every such dialog shares — the small
// toolbar under the list with its Ctrl shortcuts, the striped rows with the sorted column
// shaded, the column widths kept in the profile, the deferred refresh of the edit fields, the
// local transaction, the help button and the wait cursor — and leaves the table's own
// queries, fields and commands to the dialog built on it.
#pragma once

#include "HeaderCtrlEx.h"
#include "db/DraftTables.h"
#include "db/RowImage.h"
#include "db/Session.h"
#include "win/types.h"

#include <wx/accel.h>
#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CListCtrl;
class wxBitmap;
class wxImageList;
class wxListEvent;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxToolBar;

// The images of the tables' toolbars, 16 × 16 on the mask colour light grey.
enum TableToolImage { TTI_INSERT = 0, TTI_DELETE = 1, TTI_SAVE = 2, TTI_TABLE = 3, TTI_REFRESH = 4, TTI_FIND = 5,
                     TTI_PHONE = 6, TTI_MOBILE = 7, TTI_MAIL = 8, TTI_WEB = 9 };
wxBitmap GetTableToolImage(int image);

// A toolbar button: its command, label (mnemonic marked with &), image and tooltip.
struct TableTool {
    int id;
    const wchar_t* text;
    int image;
    const wchar_t* tip;
};

// A check before a delete: a query whose '?' markers all take the key, and the message (with %s
// for the row's name) that refuses the delete when it yields a row. `keyOnly`: its markers take
// the key even among checks within a company.
struct TableUse {
    const wchar_t* sql;
    const wchar_t* message;
    bool keyOnly = false;
};

// The in-use checks of a row, held by value with the session they run on, as UsesOf makes them for
// a TableDelete: the first marker of each query takes `company` when it is above 0, the others the
// key. Held so, they can run again after the dialog is gone, when the card's draft it handed the
// delete to lands.
struct TableUseCheck {
    db::CSession session;
    LONG company = 0;
    std::vector<TableUse> uses;

    HRESULT operator()(LONG id, const wxString& name, wxString& message) { return Find(session, id, name, message); }
    // The first use found on `on`: S_FALSE with its message, S_OK with none, the failure of a query
    // that cannot run.
    HRESULT Find(db::CSession& on, LONG id, const wxString& name, wxString& message) const;
};

// What a refused landing of a draft says: the checks' refusals, and when the refused changes were
// taken out, that the rest waits for `button` ("OK", "Fine"; empty: a window that has either) to
// be pressed again.
wxString LandingRefusal(const db::DraftOutcome& outcome, const wxString& button = L"OK");

// A row's in-use checks as a card's draft runs them again when it lands, after the dialog is
// gone: they hold what they look for by value and are handed the session, and `deleted` the shared
// rows the delete took out with the row (gone from their tables by then). S_FALSE with the message
// naming the row, S_OK when free, a failure otherwise.
using TableUseRecheck = std::function<HRESULT(db::CSession& session, LONG id, const wxString& name,
                                              const db::DraftRows& deleted, wxString& message)>;

// A row whose delete the user confirmed. It lands only at OK, so that the checks run again there,
// with the row locked, over what other workstations stored meanwhile: `table` and `key` name the
// row (names of this library, never typed text); `findUse` looks for a use (S_FALSE with the
// message naming the row, S_OK when free, a failure); `remove` deletes it with what goes with it.
// Inside a card's draft the delete lands with the card, which runs `recheck` then: a `findUse`
// made by UsesOf serves as its own; without either nothing is checked there.
struct TableDelete {
    const wchar_t* table;
    const wchar_t* key;
    std::function<HRESULT(LONG id, const wxString& name, wxString& message)> findUse;
    std::function<HRESULT(LONG id)> remove;
    TableUseRecheck recheck = nullptr;
};

// A list column: its title, its profile key under "Lists", its width when the key is missing and
// the least width a stored one is read as.
struct TableColumn {
    const wchar_t* title;
    const char* key;
    int width;
    int minimum = 0;
};

// A dialog's handlers-enabled flag off for as long as this lives, then as it was: the dialog's own
// changes of its controls do not start their handlers.
class CHandlersOff {
public:
    explicit CHandlersOff(bool& flag) : m_flag(flag), m_was(flag) { m_flag = false; }
    ~CHandlersOff() { m_flag = m_was; }
    CHandlersOff(const CHandlersOff&) = delete;
    CHandlersOff& operator=(const CHandlersOff&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

// The icon-only toolbar that record pages put beside a field (a button opening a table dialog
// there): `id` is the toolbar's id. The returned sizer holds the field and, 5 pixels to its
// right, the toolbar.
wxToolBar* CreateFieldToolBar(wxWindow* parent, int id, const std::vector<TableTool>& tools);
wxSizer* PlaceBesideField(wxWindow* field, wxToolBar* toolbar);

class CTableDialog : public wxDialog {
public:
    enum {
        IDC_TOOLBAR = 100,
        ID_INSERISCI = 1124,
        ID_SALVA = 1125,
        ID_ELIMINA = 1126,
    };
    static constexpr int kRefreshMs = 100;
    static constexpr int kMinWidth = 20;

    ~CTableDialog() override;

    // Set by the caller before the dialog runs: every query, command and the local
    // transaction use it.
    db::CSession m_session;

    CListCtrl* GetList() const { return m_pList; }
    wxToolBar* GetToolBar() const { return m_pToolBar; }
    CHeaderCtrlEx& GetHeader() { return m_header; }
    const CHeaderCtrlEx& GetHeader() const { return m_header; }
    // The key of list row nRow (0 when it cannot be reached) and the row of a key (-1 when it
    // is not listed or the key is 0 or less); by default the rows' item data.
    virtual LONG GetRowData(int nRow) const;
    virtual int GetDataRow(LONG id) const;
    // True while the dialog runs a transaction it started itself, or keeps its work in a draft of
    // its own (a level of a card's draft is the card's, as the card's transaction would be).
    bool OwnsTransaction() const { return m_bTransaction || (HasDraft() && !m_draft->IsNested()); }
    // The dialog keeps its work in a private draft (SQLite): nothing of it, and no lock, reaches
    // the shared file before OK.
    bool HasDraft() const { return m_draft && m_draft->IsOpen(); }
    // The keys whose delete waits for OK.
    bool IsDeletePending(LONG id) const;
    // Runs a pending refresh of the edit fields now (the tests' way to skip the pause).
    void FlushRefresh();
    // The striped row colours, the sorted column shaded: what the list paints a cell with.
    bool StripeColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const;

protected:
    // `helpMovie` is the help video the "&Aiuto" button (id `helpId`) shows.
    CTableDialog(wxWindow* parent, int id, const wxString& title, int helpId, int helpMovie);

    // Building, in the dialog's order: the list (report, single selection, selection always
    // shown; `virtualRows` for owner data) with its columns and stored widths, the toolbar
    // under it, the buttons after an etched line. The caller adds the list, the toolbar and
    // the buttons to its sizer.
    CListCtrl* CreateList(int id, const wxSize& size, bool virtualRows, const std::vector<TableColumn>& columns);
    wxToolBar* CreateToolBar(const std::vector<TableTool>& tools);
    wxSizer* CreateButtons();
    // The centred count of the listed rows, in the information colours.
    wxStaticText* CreateCountText(int id);
    // Ctrl+Ins, Ctrl+S and Ctrl+Canc for the three commands (unless `standard` is false, for a
    // dialog whose commands are others), and the dialog's `more`. Like the toolbar, they reach
    // OnTool, also while the button is disabled.
    void CreateAccelerators(const std::vector<wxAcceleratorEntry>& more = {}, bool standard = true);
    // Subclasses the list's header and marks `column` ascending (the first query's order).
    void AttachHeader(int column);

    // A toolbar command or its accelerator.
    virtual void OnTool(int id) = 0;
    // The deferred refresh: the selection settled, the edit fields follow it.
    virtual void OnRefresh() = 0;

    // A header click: the clicked column cycles ascending/descending, the others lose their
    // arrow. Returns the sorted column (-1 when `column` is no column).
    int CycleSort(int column);
    // A title click on a list whose rows are read again (`refill`): the sort cycles and the rows
    // selected before stay selected.
    void SortKeepingSelection(int column, const std::function<void()>& refill);
    // The sorted column and its direction; -1 when none.
    int SortedColumn(bool& ascending) const;
    // The first selected row, -1 with none; selects one row (none for -1) and shows it.
    int GetSelected() const;
    void Select(int nRow);
    void EnableTools(bool enable);
    // Writes the widths under their keys, at least kMinWidth; once.
    void SaveWidths();

    // The list's selection changed: a refresh follows after kRefreshMs unless one is pending
    // or the dialog itself is moving the selection (m_bArmed false).
    void OnItemChanged(wxListEvent& event);
    bool m_bArmed = true;

    // The transaction: none is started while the session runs one (the caller's, which the
    // dialog never ends). On an engine that keeps drafts the dialog's tables (DraftSetup) are
    // drafted instead, and the transaction begins only at OK; inside the draft of a card that
    // opened the dialog, as a level of it that the card keeps or drops (Annulla of the dialog
    // leaves what it stored to the card, as in the card's transaction). S_OK when the dialog may
    // go on.
    HRESULT StartTransaction();
    HRESULT CommitTransaction();
    // A write of the dialog (a row added, saved or deleted) through the program's save loop:
    // another workstation's lock offers Riprova with the typing kept. When the server was out of
    // reach (restarted or stopped) and the dialog's transaction is known to have held nothing yet
    // (m_bOwnWritesOnly), the transaction is begun again on the connection opened again and the
    // write tried once more, with Riprova while the server stays away; otherwise the user is told
    // that what the window wrote before went with the server's transaction. Failures are shown
    // (never the server's text); S_OK when written. A write whose own checks refused what was
    // typed (told by the write, nothing written) returns S_FALSE, handed back as it is: no failure
    // and no Riprova.
    HRESULT Write(const std::function<HRESULT()>& write) { return Attempt(write, true); }
    // A read the dialog's next write depends on (a check before a delete) the same way: after a
    // restart it runs again on the connection opened again, and is no write of the dialog's.
    // S_FALSE is the check's refusal, handed back untold for the caller to tell.
    HRESULT Read(const std::function<HRESULT()>& read) { return Attempt(read, false); }
    // Set by a dialog whose every write in its transaction goes through Write or the deletes of
    // this class (no card opened from it writes there): only then does a transaction with no
    // write of the dialog's hold nothing.
    bool m_bOwnWritesOnly = false;
    // A window opened from the dialog, working in its transaction, may have written there: the
    // transaction no longer holds only the dialog's own writes.
    void NoteWorkOfOthers() { m_bWritten = m_bWritten || m_bTransaction; }
    void AbortTransaction();
    // Write or Read: `writes` when what `work` does stays in the dialog's transaction.
    HRESULT Attempt(const std::function<HRESULT()>& work, bool writes);
    // The tables the dialog writes, for its draft; none (the default) keeps the transaction.
    virtual db::DraftSetup DraftSetup() const { return {}; }
    // The drafted table whose rows the list shows, by key (GetRowData); by default the draft's
    // only table, none when it has several.
    virtual std::string ListedTable() const;
    // The row `key` of ListedTable is shown to the user now (the fields filled from it): kept as
    // shown, so that OK asks before writing over what another workstation changed in it since.
    // The list's selection does it before each refresh of the fields, with the rows ShownWith names;
    // the rows the refresh reads are kept as it reads them (db::CDraftTables::CShowing).
    void HoldShown(LONG key);
    // A write of the row `key` of ListedTable, the one the fields show. Where no draft compares
    // at OK (a server), the row is compared first with what HoldShown kept of it: another
    // workstation's change since is asked about, naming the row, before it is written over; No
    // writes nothing and returns S_FALSE, the fields kept as typed. Otherwise as Write.
    HRESULT WriteShown(LONG key, const std::function<HRESULT()>& write);
    // The rows of other drafted tables that a save of the row `key` rewrites without showing them
    // (conditions as a draft's watches): kept as shown with it. None by default.
    virtual std::vector<db::DraftWatch> ShownWith(LONG) const { return {}; }
    // The name the list shows a row of ListedTable by (its first column), empty when not listed:
    // how OK's question names a row another workstation changed.
    virtual wxString RowName(LONG key) const;
    // The question before writing over the rows another workstation changed since the dialog
    // showed or changed them (by table, their keys), the rows it deleted left out.
    wxString ChangedElsewhereQuestion(const db::DraftOutcome& landed) const;
    // The question before writing again the rows the dialog changed that another workstation
    // deleted meanwhile (No leaves them deleted).
    wxString DeletedElsewhereQuestion(const db::DraftOutcome& landed) const;

    // The texts of the edit fields, in a fixed order; none by default. What a refresh filled them
    // with is kept, so that OK writes the row only when the user changed a field.
    virtual std::vector<wxString> FieldTexts() const { return {}; }
    // The fields hold the row as stored now (just filled, or just saved).
    void FieldsShown() { m_shownFields = FieldTexts(); }
    // The user changed a field since.
    bool FieldsTyped() const { return FieldTexts() != m_shownFields; }
    // A refresh of the fields waits for the selection to settle: run it now, so that the fields OK
    // reads are the selected row's.
    void SettleRefresh()
    {
        if (m_bPending)
            FlushRefresh();
    }

    // The row the dialog hands back at OK: its table and key column (names of this library) and
    // its key; none by default. OK refuses a row that is no longer in the table, so that no caller
    // stores the key of a missing row.
    struct ChosenRow {
        const wchar_t* table = nullptr;
        const wchar_t* key = nullptr;
        LONG id = 0;
    };
    virtual ChosenRow Chosen() const { return {}; }
    // A second row handed back with that one (a part of it: a warehouse's department), refused the
    // same way and named by `name`; none by default.
    virtual ChosenRow AlsoChosen(wxString& name) const { return {}; }

    // How OK's landing of the dialog's work ended.
    enum class Landing {
        Done,   // stored: the dialog may end with OK
        Stay,   // refused or the database busy: told, nothing held, the dialog stays
        Failed, // a failure, shown: the dialog ends as cancelled
    };
    // OK's landing, one attempt at a time through the shared save loop: the draft written back,
    // each delete waiting for OK checked again with its row locked and run, then the dialog's
    // transaction committed. A delete now in use is refused, named, and its row kept
    // (OnDeletesRefused); the rest waits for the next OK.
    Landing LandChanges();
    // After refused deletes went back to the table: the dialog shows its rows again.
    virtual void OnDeletesRefused() {}
    // After its draft was written back: the dialog's keys of rows it added (its chosen one) become
    // their stored keys through StoredKey.
    virtual void OnLanded() {}
    // The stored key of a key of `table` as the dialog knew it (a draft's new row); any other as
    // it is.
    LONG StoredKey(const char* table, LONG key) const
    {
        return static_cast<LONG>(m_landed.StoredKey(table, key));
    }
    // After a failed commit: a transaction the engine has already ended is no longer ours.
    void ForgetEndedTransaction();

    // The required field's check: empty refuses with the message and focuses it.
    bool CheckRequired(wxTextCtrl* edit);
    // The checks in order: the first use found refuses with its message, a query that cannot run
    // shows its error; true in both cases (nothing may be deleted).
    bool IsUsedBy(LONG id, const wxString& name, const std::vector<TableUse>& uses);
    // The same for uses within a company: the first marker takes the company, the others the key.
    bool IsUsedBy(LONG company, LONG id, const wxString& name, const std::vector<TableUse>& uses);

    // Whether a delete also waits for no row to name the deleted one, as the list of writing
    // windows gives the uses of its table (besides the dialog's own checks). A dialog whose delete
    // is meant to go while rows name the row (the towns' editor) says no.
    virtual bool ChecksListedUses() const { return true; }
    // A `findUse` of TableDelete over those checks, which a card's draft runs again when it lands.
    TableUseCheck UsesOf(LONG company, std::vector<TableUse> uses) const;

    // The delete after its checks: asks `question` and deletes row `id` of `table` (key column
    // `key`: names of this library, never typed text); true when the row is gone (a failure
    // shown). The checks IsUsedBy last passed for the key run again when the work lands: a
    // draft's when it is written back, a transaction's at OK, where a row used meanwhile comes
    // back.
    bool ConfirmDelete(const wxString& question, const wchar_t* table, const wchar_t* key, LONG id);
    // The delete of row `id` that lands at OK: its uses (told, nothing done, when one is found),
    // then `question`; true when the user confirmed it, the row to be taken out of the list.
    bool DeleteAtOk(LONG id, const wxString& name, const wxString& question, const TableDelete& what);
    // The same for the selected row (none: nothing), named by the text of its column
    // `nameColumn`, which takes the place of %s in `question`. The row, still listed, or -1 when
    // nothing is to be deleted.
    int DeleteSelectedAtOk(int nameColumn, const wchar_t* question, const TableDelete& what);
    // After a delete and a refill of `count` rows: a selection past the end moves to the last row,
    // and the fields follow it.
    void SelectAfterDelete(int count);
    // After a delete whose list is not read again: row nRow goes and the row before it (the new
    // first one when it was the first) is selected without a refresh. Its key, 0 with no row left.
    LONG RemoveDeletedRow(int nRow);
    // The delete command of a list that is not read again: the selected row (none: nothing), its
    // uses (`isUsed` with the key and the text of column `nameColumn`), the question (%s that
    // text) and the delete of the row of `table` by `key`; then RemoveDeletedRow. True when the
    // row went, with the new current key in `current`.
    bool DeleteSelectedRow(int nameColumn, const wchar_t* question, const wchar_t* table, const wchar_t* key,
                           const std::function<bool(LONG, const wxString&)>& isUsed, LONG& current);
    // A refill that writes over the rows already listed: ListRow makes row nRow when the list is
    // shorter and returns it; EndRefill drops the rows past the `count` written and selects, with
    // the refresh armed, the row of `current` or else the first.
    int ListRow(int nRow);
    void EndRefill(int count, LONG current);

    // OK's last step where a failed commit closes the dialog: commits the dialog's transaction and
    // ends with OK; after a failed commit shows its error, takes back what it left running and
    // ends with Annulla.
    void CommitAndClose();
    // "Annulla", Esc and the close box: the dialog's transaction taken back, ended with Annulla.
    virtual void OnCancel(wxCommandEvent& event);
    // What a dialog forgets when it ends without a choice (its chosen key).
    virtual void OnCancelled() {}

    // "&Aiuto" and F1: the help video; a dialog whose help goes elsewhere overrides it.
    virtual void OnHelp(wxCommandEvent& event);

    CListCtrl* m_pList = nullptr;
    CHeaderCtrlEx m_header;
    wxToolBar* m_pToolBar = nullptr;
    wxColour m_rowOdd, m_rowEven, m_rowText;
    // Whether the sorted column is shaded, and the least width SaveWidths writes.
    bool m_bShadeSorted = true;
    int m_nMinStoredWidth = kMinWidth;

private:
    void OnTimer(wxTimerEvent& event);

    std::vector<TableColumn> m_columns;
    std::vector<wxString> m_shownFields;
    // On a server: each row of ListedTable as it was read when the fields last showed it.
    std::map<LONG, db::RowImage> m_shownRows;
    // The key column of ListedTable (the chosen row's, or the one the list of writing windows
    // deletes it by); null when neither names it.
    const char* ListedKey() const;
    // The name each row had when it was first shown: how a question names a row the user renamed
    // since, or deleted.
    std::map<LONG, wxString> m_shownNames;
    wxString ShownName(LONG key) const;
    std::unique_ptr<wxImageList> m_images;
    wxTimer m_refreshTimer;
    bool m_bPending = false;
    bool m_bTransaction = false;
    // The dialog's transaction holds a write of its own.
    bool m_bWritten = false;
    // A lost connection took the dialog's transaction, which could not be begun again then.
    bool m_bBeginAgain = false;
    bool m_bWidthsSaved = false;
    std::unique_ptr<db::CDraftTables> m_draft;
    db::DraftOutcome m_landed;
    struct PendingDelete {
        LONG id;
        wxString name;
        TableDelete what;
    };
    std::vector<PendingDelete> m_pendingDeletes;
    // What one OK's landing knows across its attempts, which the save loop's steps share.
    struct LandingState {
        bool nested = false;         // a level of a card's draft: its deletes go into that draft
        bool fresh = false;          // a server transaction begun with each attempt
        bool deletesInDraft = false; // the dialog's own draft takes the deletes waiting for OK
        bool begun = false;          // this attempt began the draft's short transaction
        bool withdrawn = false;      // a refused check took changes out of the draft
        bool askOver = false;        // another workstation changed rows: asked once nothing is held
        bool writeOver = false;      // the user chose to write over them
        bool chosenGone = false;     // a row OK hands back was deleted elsewhere
        std::vector<LONG> refused, putBack; // deletes now in use; done deletes to put back
        std::vector<db::DraftCheck> atCardLanding; // a level's delete checks, run when the card lands
    };
    // LandChanges' steps, in the order the save loop runs them for each attempt.
    HRESULT BeginLanding(LandingState& state);
    HRESULT PrepareLanding(LandingState& state, wxString& refusal);
    HRESULT StoreLanding(LandingState& state, wxString& refusal);
    void UndoLanding(LandingState& state);
    void OnLandingRefused(LandingState& state);
    // After an attempt refused for rows changed or deleted elsewhere: whether the user writes over.
    bool AskWriteOver();
    // The draft's transaction and the dialog's committed once the loop ended with `answer`.
    Landing EndLanding(LandingState& state, int answer);
    // The deletes waiting for OK looked for in use again (in the draft by its keys, else each row
    // locked first by its stored key): those in use go to `state.refused`, named in `lines`.
    HRESULT FindPendingUses(LandingState& state, bool inDraft, wxString& lines);
    HRESULT RunPendingDeletes(LandingState& state);
    // S_FALSE with `refusal` when the row `chosen` names is gone from the table.
    HRESULT CheckChosenRow(LandingState& state, const ChosenRow& chosen, wxString name, bool listed,
                           wxString& refusal);
    // A waiting delete's key as stored: a row the draft added has its stored key once landed.
    LONG PendingKey(const PendingDelete& pending) const;
    // The checks IsUsedBy last found no use by, for the delete that follows them.
    struct PassedUses {
        LONG id = 0;
        wxString name;
        TableUseCheck uses;
    };
    std::unique_ptr<PassedUses> m_passed;
    // A delete run at once in the dialog's own transaction, with a copy of its row kept in a
    // temporary table: at OK its checks run again, and a row used meanwhile is put back.
    struct DoneDelete {
        LONG id;
        wxString name;
        TableUseCheck uses;
        std::wstring table;
        std::wstring copy;
    };
    std::vector<DoneDelete> m_doneDeletes;
    std::vector<std::wstring> m_copies;
    HRESULT DeleteKeepingCopy(const wchar_t* table, const wchar_t* key, LONG id, PassedUses& passed);
    // The uses the list of writing windows gives for `table`, looked for now before a delete of row
    // `id` (told, false, when one is found or the check fails) and added to the checks that go
    // with the delete.
    bool PassListedUses(const wchar_t* table, const wchar_t* key, LONG id, std::unique_ptr<PassedUses>& passed);
    // The done deletes' checks again: S_FALSE with `lines` naming the rows now in use, their keys
    // in `used`; PutBack restores those rows from their copies.
    HRESULT RecheckDoneDeletes(wxString& lines, std::vector<LONG>& used);
    HRESULT PutBack(const std::vector<LONG>& used);
    void DropCopies();
    int m_nHelpId;
    int m_nHelpMovie;
};
