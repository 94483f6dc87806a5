// What the library's three document lists (orders, delivery notes and invoices) share above the
// register lists: one summary line per document of the host's period, which a date filter
// replaces; their header filters (a prefix for texts, comparisons for the date, the amounts and
// the numbering series, yes or no for the to-be-invoiced flag), every value bound; the side list
// of the selected document's rows; and the hooks of the document commands.
#pragma once

#include "docviews/DocDeletion.h"
#include "docviews/LostEdit.h"
#include "registers/RegisterListView.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace docviews {
class PrintLookups;
struct OrderParty;
struct DocSheetInputs;
}

class CListCtrl;

namespace docviews {

// Which rows the side list shows: an order's, a delivery note's (a row without an article
// by its own description), an invoice's (with its price and amounts).
enum class RowsKind { Order, Note, Invoice };

// What a document list fixes beyond its register definition.
struct DocDef {
    const registers::ListDef& list;
    const char* dateColumn;   // "Bolle.Data": descriptor 1, whose filter replaces the period
    int yesNoColumn;          // the to-be-invoiced descriptor, -1 none
    RowsKind rows;
    const char* rowsTable;    // "SottoBolle"
    const char* rowsDocument; // "IDBolla": the rows' document column
    const char* rowsKey;      // "IDSottoBolla": the rows' order
    // Printing: the category of the row fields of a document template (46 order rows), whether
    // the frame is told the page count (WM_UPDATENUMBER), whether a preview hides the frame's
    // side panes around it (WM_SHOWPANE).
    LONG rowCategory = 0;
    bool reportsPages = true;
    bool hidesPanes = false;
};

// The frame's notice that a preview starts (lParam 0) or ended (lParam 1), wParam the pane
// (1, then 2).
constexpr UINT WM_SHOWPANE = WM_USER + 1001;

// The pages of one print job. Document template: an entry a page, its document and the index
// (from 0) of the document row in slot 1. List template: the selected documents in list order.
struct PrintPlan {
    std::vector<long> ids;
    std::vector<long> firstRows;
    int pages = 0;
};
// The rows of a document, empty when they cannot be counted.
using RowCounter = std::function<std::optional<long>(long id)>;
// A document template of `perPage` row slots: each document its rows over as many pages as
// they need; a document without rows, or whose rows cannot be counted, gets no page.
PrintPlan PlanDocumentPages(const std::vector<long>& ids, const RowCounter& count, int perPage);
// A list template: the documents `perPage` a page; no page when the template has no slot.
PrintPlan PlanListPages(const std::vector<long>& ids, int perPage);
// The rows of one document by the list's row table, every value bound.
std::optional<long> CountDocumentRows(const DocDef& def, const db::CSession& session, long id);

// The descriptor index of the date column in all three lists.
constexpr int kDateColumn = 1;

// A descriptor's filter from its header text, every value bound: a prefix ("*" any text, a
// typed "%" or "_" itself) for texts; for the date the period-replacing comparison, or in a
// search (`search`) the comparison from each day's start; the amounts and the series as
// comparisons; "si" and "no" on the to-be-invoiced column. Empty when the text gives no
// condition.
listquery::Filter MakeFilter(const DocDef& def, int index, const wxString& text, bool search);
// The statement composer's columns of a list for one company and period (searched: the
// descriptor of a type-ahead search, -1 the list).
listquery::Columns QueryColumns(const DocDef& def, const registers::CRegisterRows& rows, long idDitta,
                                const SYSTEMTIME& from, const SYSTEMTIME& to, int searched);

// One line of the side list: its cells from column 0.
using SideRow = std::vector<wxString>;
// The rows of one document as the side list shows them, in row order; empty when they cannot
// be read.
std::vector<SideRow> ReadSideRows(const DocDef& def, const db::CSession& session, long idDitta, long idDocument);

} // namespace docviews

class CDocListView : public CRegisterListView {
public:
    // Hands in the host's side list (not owned; null: none) and fills it at once.
    void SetListRow(CListCtrl* list);
    // The side list again: the rows of the one selected document, empty otherwise.
    void FillRows();

    CListCtrl* m_pListRow = nullptr;

    const docviews::DocDef& DocDefinition() const { return m_doc; }

    // The document template's first rows of the running job, by page (empty outside a job).
    std::vector<long> m_arrPrintRows;

protected:
    explicit CDocListView(const docviews::DocDef& def);

    listquery::Columns QueryColumns(int searched) const override;
    void FillSideLists() override { FillRows(); }
    void EmptySideLists() override;
    // A double click opens the row's document through the view's own WM_RECORDOPEN.
    void OpenRow(long id) override;

    // The document commands, each the later work of its view: until then they do nothing and
    // answer 0, as a command that created, opened or deleted nothing does.
    virtual LRESULT OnNew(WPARAM, LPARAM) { return 0; }
    virtual LRESULT OnOpen(WPARAM, LPARAM) { return 0; }
    virtual LRESULT OnDel(WPARAM, LPARAM) { return 0; }
    virtual LRESULT OnNewFromOther(WPARAM, LPARAM) { return 0; }
    // The document sheet over `inputs`, with the view's session, company and period; its answer.
    int RunDocSheet(docviews::DocSheetInputs& inputs);
    // The party of the order a new delivery note or invoice starts from (lParam above 0; none
    // otherwise): false, the user told, when the order cannot be read or does not exist.
    bool ReadStartingOrder(LPARAM lParam, docviews::OrderParty& order);
    // Deletes the selected delivery notes or invoices: every one checked first (one refused
    // keeps them all), the user asked, then, in one transaction (the view's own, or a savepoint
    // of the host's), every one held against other workstations and checked again, each
    // removed with the orders view told, the stock of their articles refreshed once. 1 when
    // they were deleted, else 0.
    LRESULT DeleteDocuments(docviews::DeletedDoc kind);
    // The writing part of a delete: `remove` in one transaction (the view's own, or a savepoint
    // of the host's), kept only when it gives S_OK and taken back whole otherwise; run again
    // when it waited too long for another workstation's lock and the user chooses "Riprova".
    // Its last result; `busy` when that was such a wait, already told to the user.
    HRESULT RunDeletion(const std::function<HRESULT()>& remove, bool& busy);

    // ---- an opened document's edit, stored at the sheet's OK ----
    // What became of the edit at its commit.
    enum class EditEnd { Kept, Dropped, Again };
    // Keeps the edit (CommitCard). On a server, a commit whose answer was lost is looked for with
    // `watch` and the user told (`what` naming the document): Kept when the server had stored it;
    // Again when it had not and the user chose to store it again, the sheet then shown again over
    // what `watch` saw written; Dropped otherwise, the transaction ended and the frame told.
    EditEnd CommitEdit(CardTransaction& t, docviews::EditWatch& watch, const wxString& what);
    // Watches the edit in the card's transaction (docviews::EditWatch::Start, the document taken
    // for the edit). With `again`, the edit whose commit was lost is first written over the stored
    // document, which has to be as that edit found it. False, the user told, when it cannot.
    bool WatchEdit(const CardTransaction& t, docviews::EditWatch& watch, const db::DraftSetup& setup,
                   const docviews::EditWatch* again);
    // The steps of an opened delivery note or order, each the view's own.
    struct DocEditSteps {
        std::function<db::DraftSetup(long id)> setup;
        std::function<std::unique_ptr<db::CDraftTables>(long id)> draft;
        // Takes the document for the edit and reads it (false: it cannot, told or not).
        std::function<bool(long id)> read;
        // Reads the header again, once an edit stored again was written over the document.
        std::function<bool(long id)> reread;
        std::function<int()> run;
        // The document's name in the messages, from the record the sheet left.
        std::function<wxString()> what;
        std::function<void()> release;
        // Inside the host's transaction a savepoint, so that a cancel takes back the sheet's work.
        bool savepoint = false;
    };
    // WM_RECORDOPEN of a document whose sheet stores at OK: the one lParam names (0: the one
    // selected row), when it is listed, kept at OK (CommitEdit) and shown; its id, else 0.
    LRESULT OpenDocument(LPARAM lParam, const DocEditSteps& steps);

    // ---- printing: the selected documents through the user's template ----
    bool OnPreparePrinting(CPrintJob& job) override;
    bool OnPrint(wxDC& dc, const CPrintPageInfo& page) override;
    void OnEndPrinting() override;
    void OnEndPrintPreview() override;

    // One document read for a document template: its own fields, and its rows in row order,
    // each answering a row field (unknown for another number). Empty header: not readable.
    struct PrintDocument {
        PrintRecord header;
        std::vector<PrintRecord> rows;
    };
    // A delivery note's or an invoice's; the orders view reads its own.
    virtual PrintDocument ReadPrintDocument(long id);
    // A delivery note's or an invoice's fields in a list template's slot.
    PrintRecord ReadPrintRecord(long id) override;

private:
    long EditDocument(long id, const DocEditSteps& steps, const docviews::EditWatch* again);
    void PrintDocumentPage(wxDC& dc, const CPrintPageInfo& page);
    // The document of the page: read once for the pages of the same document in a row.
    const PrintDocument& PageDocument(long id);

    long m_printedId = 0;
    PrintDocument m_printed;
    // The print job's look-ups, shared by the documents it prints.
    std::shared_ptr<docviews::PrintLookups> m_printLookups;
    void OnUpdateHelp(wxUpdateUIEvent& event);

    const docviews::DocDef& m_doc;
};
