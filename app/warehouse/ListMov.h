// The load documents that hold the article selected in the warehouse view: the list inside
// the "Movimenti" pane, newest first. It creates, opens and deletes load documents, from its
// context menu, a double click and the warehouse view's messages, and asks the frame to
// recompute the stock after each one saved or deleted.
#pragma once

#include "win/message.h"

#include <wx/listctrl.h>

class CCarichiSet;
namespace db {
class CSession;
}

class CListMov : public wxListCtrl {
public:
    CListMov() = default;
    // Writes the column widths (Settings\ColMov1, ColMov2) for the next start.
    ~CListMov() override;

    // Makes the report list (the pane inserts the columns); false when it fails.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Refills the list with the load documents of the current article.
    void FillMovimenti();

    // Edits (bNew false: the document with this key) or creates one load document in the
    // "Carichi" dialog, as one transaction of the session: OK writes the header and commits,
    // anything else takes back the header and every row changed in the dialog. TRUE when saved.
    BOOL OpenCarico(long key, bool bNew);

    // Deletes the selected load documents with their rows, after the question, in one
    // transaction; TRUE when deleted.
    BOOL DeleteCarichi();

    // The article (IDArticolo) whose load documents are shown; 0 for none.
    long m_nIDArticolo = 0;

private:
    // OpenCarico's first step: the document read into `set` (a new one: empty, dated today).
    // False after the message; a document deleted meanwhile refills the list.
    bool ReadCarico(db::CSession& session, long key, bool bNew, CCarichiSet& set);

    // An article selected (wParam nonzero: lParam is its IDArticolo) or left: the list
    // empties and, for a selection, fills again.
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);
    // The warehouse view's commands: 1 when a document was saved or deleted.
    LRESULT OnNewCarico(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenCarico(WPARAM wParam, LPARAM lParam);
    LRESULT OnDelCarico(WPARAM wParam, LPARAM lParam);

    void OnContextMenu(wxContextMenuEvent& event);
    void OnActivated(wxListEvent& event);
    // After a document saved or deleted: the frame recomputes the stock.
    void UpdateGiacenze();
};
