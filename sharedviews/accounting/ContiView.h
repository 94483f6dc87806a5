// The view of a company's account trees: the chart of accounts, the cost centres and the three
// reclassification trees, each shown as a tree with five more columns (complete code,
// description, Dare, Avere, Saldo). The window paints every row itself: the first visible row
// carries the column titles, the columns are resized by dragging their borders there, and the
// columns right of the tree scroll sideways (the host's horizontal bar mirrors that offset)
// while the tree column stays. It answers the list-view protocol as the library's lists do.
//
// The host makes it by class name, sets the public members, calls Create and then
// OnInitialUpdate; it turns its scroll bar's events into OnHScroll codes (conti::ScrollCode).
#pragma once

#include "accounting/BilancioPage.h"
#include "accounting/ContiLayout.h"
#include "accounting/ContiTree.h"
#include "data/ContiSet.h"

#include "db/Session.h"
#include "print/PrintJob.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/docview.h>
#include <wx/imaglist.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CContiWnd;
class CPrintContiDlg;
class wxDC;
class wxMenu;

class CContiView : public wxView {
public:
    using Item = CContiTree::CItem;

    CContiView() = default;
    ~CContiView() override;

    // ---- set by the host before the first update ----
    int m_nMode = 1;                    // 1 chart of accounts, 2 cost centres, 3 to 5 reclassifications
    db::CSession* m_session = nullptr;  // every query runs on it
    long m_lIDDitta = 0;
    DBTIMESTAMP m_stFrom{}, m_stTo{};   // the host's period (the print selection's defaults)
    wxWindow* m_pScrollWnd = nullptr;   // its horizontal bar mirrors the column offset

    // Makes the view's window as a child of parent.
    bool Create(wxWindow* parent);
    wxWindow* GetWindow() const;
    // Once: the columns from the profile, the fill, and the report to the frame.
    void OnInitialUpdate();
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint = nullptr) override;
    bool OnClose(bool deleteWindow) override;

    // ---- the items ----
    Item* InsertItem(const wxString& text, int image, long id, Item* parent, bool redraw = false);
    bool SetItemText(Item* item, int column, const wxString& text, bool redraw = false);
    void SetItemType(Item* item, long type);
    long GetItemType(const Item* item) const;
    void InsertColumn(int index, const wxString& title, int width);
    // The complete code of an account of this company and tree: its segments from the top
    // joined with "."; an ancestor that cannot be read or has no code ends the chain.
    wxString GetCodix(long idConto) const;
    void FillConti();
    bool FillSubConti(Item* item);
    static Item* RetriveLastChild(const Item* item) { return CContiTree::GetLastChild(item); }
    Item* FindItem(long idConto) const;

    // ---- the protocol (the answers the frame gets) ----
    LRESULT OnUpdateTitle();
    LRESULT OnUpdateAllData();
    LRESULT OnUpdateRecordOpen() const { return m_pSelected ? 1 : 0; }
    LRESULT OnRecordFirst();
    LRESULT OnRecordPrev();
    LRESULT OnRecordNext();
    LRESULT OnRecordLast();
    LRESULT OnUpdateRecordFirst() const;
    LRESULT OnUpdateRecordLast() const;
    LRESULT OnUpdateNumber() const { return m_tree.GetCount(); }

    // ---- the window's interaction ----
    void OnHScroll(int code, int thumbPos);
    void OnKeyDown(int keyCode);
    void OnLButtonDown(const wxPoint& point);
    void OnMouseMove(const wxPoint& point);
    void OnLButtonUp();
    void OnLButtonDblClk(const wxPoint& point);
    // Whether the pointer is over a border of the header (the resize cursor is shown).
    bool IsOverBorder(const wxPoint& point) const;
    // Selects the item as the user does, with the rules of the row under the header.
    void SelectItem(Item* item);
    // Expands or collapses the item, as the user's glyph click, keys and double clicks do.
    void Toggle(Item* item, bool expand);
    // The mirror of the column offset into the host's bar; false without one.
    bool SyncScrollBar();

    // ---- the commands that change the trees ----
    enum {
        IDR_MENU_CONTI = 565,
        ID_CONTI_NEWMASTER = 3044,
        ID_CONTI_NEW = 3045,
        ID_CONTI_OPEN = 3046,
        ID_CONTI_DELETE = 3047,
        ID_CONTI_ASSOCIAZIONI = 3048,
    };
    // The right click at point (client coordinates): selects the row hit and shows the context
    // menu, except over the header row and over a row's glyph and icon.
    void OnNMRclick(const wxPoint& point);
    // The context menu; without an item hit only its first entry is enabled.
    static std::unique_ptr<wxMenu> MakeContextMenu(bool hit);
    // Shows the menu at the screen position and answers the command chosen (wxID_NONE for none);
    // tests put their own here.
    std::function<int(wxMenu& menu, const wxPoint& screen)> m_trackMenu;
    // Runs the command 3044 to 3048; false for any other id.
    bool OnCommand(int id);
    void OnNewMaster();
    void OnNew();
    LRESULT OnNewVal(LPARAM idMastro);
    LRESULT OnNewValSec();
    void OnOpen();
    LRESULT OnOpenVal(LPARAM idConto);
    void OnDelete();
    LRESULT OnDel();
    void OnAssociazioni();
    LRESULT OnUpdateReg(LPARAM idConto);
    // The card of an item of the cost-centre and reclassification trees: the cost-centre card
    // unless something else is put here (the tests' stand-in for the user).
    struct CentroCard {
        long idConto = 0;      // 0 for a new item
        long idMastro = 0;
        wxString prefisso;     // the complete code shown
        bool nuovo = false;
        ANAGRAFICHE::CContiSet* record = nullptr;
        std::vector<long> conti;     // the shares' accounts, handed back on OK
        std::vector<double> valori;  // and their shares
        // Stores the item as the card leaves it in one short transaction (the card runs it at OK,
        // while it is still up, with itself as the window for messages); true when stored.
        std::function<bool(wxWindow* window)> store;
        bool stored = false;
    };
    std::function<bool(CContiView& view, CentroCard& card)> m_centroCard;

    // ---- painting ----
    // Draws the row of item into dc at rect (through an off-screen copy); header for the
    // first visible row.
    void PaintRow(wxDC& dc, const Item* item, const wxRect& rect, bool header);
    int GetRowHeight() const { return m_nRowHeight; }
    int GetIndent() const { return m_nIndent; }

    // ---- state, for the host and the tests ----
    CContiTree& GetTree() { return m_tree; }
    Item* GetSelected() const { return m_pSelected; }
    Item* GetFirstVisible() const;
    int GetScrollRow() const;
    const conti::Widths& GetWidths() const { return m_anWidths; }
    const std::vector<wxString>& GetColumns() const { return m_astrColumns; }
    const conti::ScrollState& GetScroll() const { return m_scroll; }
    bool HasIcons() const { return m_ilItems != nullptr; }
    int GetResizeColumn() const { return m_nResizeColumn; }
    // The profile keys of the mode's columns ("ColConto0" …), empty outside modes 1 to 5.
    static wxString ColumnKey(int mode, int column);

    // Icon indexes by nature: hierarchy and single record.
    static int HierarchyIcon(long nature);
    static int SingleIcon(long nature);
    // The items' eleven icons, for other trees of accounts.
    static std::unique_ptr<wxImageList> MakeItemImages();

    // ---- printing the tree as a balance ----
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintDirect();
    // Asks for the selection, computes the rows' amounts and sends the pages to the target
    // (pdfPath: the file of PrintTarget::Pdf; prompt: the printer dialog first). False when
    // nothing was printed (cancelled, failed) and while a preview is open.
    bool PrintBalance(PrintTarget target, const wxString& pdfPath = wxString(), bool prompt = true);
    bool OnPreparePrinting(CPrintJob& job, bool preview);
    bilancio::PageMapping OnPrepareDC(const CPrintPageInfo& page) const;
    using wxView::OnPrint;
    bool OnPrint(wxDC& dc, const CPrintPageInfo& page);
    void OnEndPrinting();
    void OnEndPrintPreview();
    wxWindow* GetPreviewFrame() const { return m_pPreviewFrame; }
    // Shows the selection dialog modally and answers its result; tests answer it themselves.
    std::function<int(CPrintContiDlg& dlg)> m_runPrintDlg;

    wxString m_strCompany;
    int m_nPrintKind = 0;
    bool m_bAperturaMastri = false, m_bSaldoIniziale = false, m_bSoloSaldo = false;
    COleDateTime m_dtPrintFrom, m_dtPrintTo;
    bilancio::Rows m_printRows;       // ids, names, codes and levels of the rows
    bilancio::Amounts m_printAmounts; // their amounts
    int m_nPrintPages = 0;

private:
    friend class CContiWnd;
    using Row = ANAGRAFICHE::_CContiSetAccessor;
    // Hands each account under one parent to `each`, in the order shown; false when they
    // cannot be read.
    using ChildRows = std::function<bool(long idMastro, const std::function<void(const Row&)>& each)>;
    // One account's code and parent; false when the account cannot be read or has no code.
    using CodeReader = std::function<bool(long idConto, wxString& codice, long& parent)>;
    static wxString ComposeCodix(long idConto, const CodeReader& read);
    bool ReadChildren(long idMastro, const std::function<void(const Row&)>& each) const;
    bool ReadCode(long idConto, wxString& codice, long& parent) const;
    // Every account of the tree, in one statement, each parent's accounts together.
    bool ReadChart(std::deque<Row>& rows) const;
    Item* AddRow(Item* parent, const Row& row, const CodeReader& codes);
    bool FillLevel(Item* parent, long idMastro, const ChildRows& children, const CodeReader& codes);
    void ExpandFirstLevels();
    void AdjustScroll();
    void OnClientSize(int width);
    void WriteWidths() const;
    void RefreshRow(const Item* item);
    void RefreshAll();
    void EnsureVisible(const Item* item);
    void UpdateRowCount();
    int ClientWidth() const;
    Item* ItemAt(const wxPoint& point, wxRect* rect = nullptr) const;
    bool OnHeaderRow(const wxPoint& point) const;
    // The new item under parent (none: top level); its id, 0 when nothing was created. bySum:
    // the totals of a new cost-centre item come from its shares.
    long NewItem(Item* parent, bool bySum);
    long NewCentro(Item* parent, ANAGRAFICHE::CContiSet& set, bool bySum);
    // The card of an existing account; true when it was saved.
    bool OpenConto(Item* item, long locks, bool bySelection);
    void OpenCentro(Item* item);
    HRESULT WriteShares(long idCentro, const CentroCard& card);
    // A cost-centre item's write, in a savepoint of the host's transaction or a short one of its
    // own, tried again while the user asks after a wait for another workstation's lock; any other
    // failure shown. True when stored.
    bool StoreCentro(wxWindow* window, const std::function<HRESULT()>& write);
    void RefreshTexts(Item* item, const Row& row);
    void DeleteDataChildren(long idConto, std::vector<long>& ids) const;
    // Why the account idConto and its sub-tree `ids` may not go: postings in the sub-tree, or
    // register records linked to one of them; `message` empty when they may. A failure when a
    // check cannot be read. Run before the question and again inside the deleting transaction.
    HRESULT AccountInUse(const std::vector<long>& ids, long idConto, wxString& message) const;
    void RemoveItem(Item* item);
    void UpdateConto(long idConto);
    // The item's stored totals and then its ancestors', each once.
    void UpdateUpwards(long idConto, std::set<long>& done);
    void BindPrintCommands();
    // Sends a protocol message to the frame the window lives in.
    LRESULT SendToFrame(UINT message, WPARAM wParam, LPARAM lParam);

    CContiWnd* m_pWnd = nullptr;
    CContiTree m_tree;
    Item* m_pPlaceholder = nullptr;
    Item* m_pSelected = nullptr;
    std::vector<wxString> m_astrColumns;
    conti::Widths m_anWidths;
    std::map<long, Item*> m_mapItems;
    std::map<const Item*, long> m_mapItemTypes;
    std::unique_ptr<wxImageList> m_ilItems;
    std::unique_ptr<wxImageList> m_ilGlyphs;
    conti::ScrollState m_scroll;
    bool m_bExpanding = false;
    int m_nResizeColumn = -1;
    int m_nRowHeight = 18;
    int m_nIndent = 19;
    bool m_bWidthsWritten = false;
    bool m_bLastSaved = false; // the last cost-centre card was saved
    wxWindow* m_pPreviewFrame = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CContiView);
};
