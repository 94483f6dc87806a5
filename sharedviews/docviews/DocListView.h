// What the library's three document lists (orders, delivery notes and invoices) share above the
// register lists: one summary line per document of the host's period, which a date filter
// replaces; their header filters (a prefix for texts, comparisons for the date, the amounts and
// the numbering series, yes or no for the to-be-invoiced flag), every value bound; the side list
// of the selected document's rows; and the hooks of the document commands.
#pragma once

#include "registers/RegisterListView.h"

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
};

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

private:
    void OnUpdateHelp(wxUpdateUIEvent& event);

    const docviews::DocDef& m_doc;
};
