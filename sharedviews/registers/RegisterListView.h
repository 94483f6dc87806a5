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
#include "registers/PrintFields.h"
#include "registers/RegisterDeletion.h"
#include "registers/RegisterList.h"

#include "db/DraftTables.h"
#include "db/Savepoint.h"

#include "ui/ListRows.h"

#include <functional>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class CDrawObj;
class CListObject;
class wxImageList;

namespace registers {
// A data field with a print field number.
bool IsPrintField(const CDrawObj& obj);
// Puts a field's value into its data field: the text, and for a photo its picture.
void ApplyPrintValue(CDrawObj& obj, PrintFieldValue value);
} // namespace registers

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
    const registers::CRegisterRows& Rows() const { return m_rows; }

    // ---- printing the selected records through a template ----
    // Loads the template the user chooses for the register's entity into the view's
    // document, remembering the one it held; false (nothing changed, nothing shown) when
    // nothing is selected, the document's save question or the chooser is cancelled, or the
    // template cannot be opened (the user's template is then put back).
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

    // The composer's columns of the list (searched -1) or of a type-ahead search in that
    // descriptor; the base's are the ListDef's under the company's condition, and a view whose
    // list has a further condition (a period) adds it here.
    virtual listquery::Columns QueryColumns(int searched) const;
    // The side lists of the selected record (one selected row); the base has none.
    virtual void FillSideLists() {}
    // After a filter that leaves no rows: the side lists the view empties.
    virtual void EmptySideLists() {}
    // A double click (or Enter) on a row: the record's id. The base opens nothing.
    virtual void OpenRow(long id) {}
    // A click on the telephone icon of a "Telefono" or "Cellulare" cell holding digits: the
    // cell's text and its digits. The base dials nothing.
    virtual void Dial(int row, const wxString& text, const wxString& digits) {}
    // Dials the digits with the dialling dialog over the list, showing the name and the photo
    // read from its bytes in memory (none without bytes): no file of it is left anywhere.
    void PlaceCall(const wxString& digits, const wxString& name, const BYTE* photo, size_t photoLength);
    // The same for a party's record: its company name with a blank and its first name when it
    // has one (empty without a company name), and its photo.
    template <class Set>
    void PlaceCall(const wxString& digits, const Set& set)
    {
        wxString name;
        if (set.m_RagSocStatus == DBSTATUS_S_OK) {
            name = wxString(set.m_RagSoc);
            if (set.m_NomeStatus == DBSTATUS_S_OK && set.m_Nome[0])
                name += " " + wxString(set.m_Nome);
        }
        const bool photo = set.m_FotoStatus == DBSTATUS_S_OK;
        PlaceCall(digits, name, photo ? set.m_Foto : nullptr,
                  photo ? std::min<size_t>(set.m_FotoLength, sizeof set.m_Foto) : 0);
    }
    // A click on the icon of a non-empty "Posta Elettronica" or "Sito Web" cell: the cell's
    // text. The base opens nothing.
    virtual void OpenAddress(int row, const wxString& text) {}
    // Images the view adds to the strip after the base's three (office telephone, mobile,
    // record), drawn at the display's colour depth; the base adds none.
    virtual void AddImages(wxImageList& images, int depth) {}
    // Whether the kept selection is restored by the first fill (the base); a view that restores
    // it later says no and calls RestoreKeptSelection itself.
    virtual bool RestoresSelectionAtStart() const { return true; }
    void RestoreKeptSelection() { RestoreSelection(); }

    // ---- what the views' cards, deletes and side lists share ----
    // A card's transaction: the view's own (BeginOwnTransaction) when the session has none;
    // inside the host's a savepoint when asked (a new record), so that a cancel takes back
    // what the card wrote. A card that can keep its work in a draft (its own transaction, on an
    // engine that keeps one) begins the transaction only when it saves: until then nothing of it
    // reaches the shared database and no other workstation waits for it.
    struct CardTransaction {
        bool own = false;
        std::unique_ptr<db::CSavepoint> guard;
        std::unique_ptr<db::CDraftTables> draft;
        // A level of the draft of the card that opened this one, which keeps what the level holds
        // when this card is cancelled (as a transaction without a savepoint would).
        bool keepAtCancel = false;
    };
    // The draft of a card, or null when the card works in the transaction as ever.
    using DraftOpener = std::function<std::unique_ptr<db::CDraftTables>()>;
    // False, with the error shown, when it cannot start. `draft` is asked only when the card
    // would begin its own transaction.
    bool BeginCard(CardTransaction& t, bool savepoint, const DraftOpener& draft = {});
    // The same two ends for a save that is tried again while its window stays up: nothing shown,
    // the failure returned. EndCard keeps the work; a failed commit is rolled back and the frame
    // told, as CommitCard does.
    HRESULT StartCard(CardTransaction& t, bool savepoint);
    HRESULT EndCard(CardTransaction& t);
    // Takes the card's work back; the frame is told when the transaction was the view's own.
    void CancelCard(CardTransaction& t, bool tellFrame);
    // Keeps the work; a failed commit is shown, rolled back and the frame told. A commit whose
    // answer was lost is looked for with `stored` (saveretry::TellLostCommit, `what` naming the
    // record) when given: kept when the server had stored it.
    bool CommitCard(CardTransaction& t, const std::function<HRESULT(bool& stored)>& stored = {},
                    const wxString& what = wxString());
    // Ends a card after its save `hr`: kept when it succeeded; otherwise the failure shown
    // (unless `shown`) and the card's work taken back with the frame told. True when kept.
    bool FinishCard(CardTransaction& t, HRESULT hr, bool shown = false);
    // Ends a delete's transaction: with `hr` S_OK kept and the list filled again at the last
    // selected row; otherwise taken back, a failure shown (S_FALSE: the caller said why).
    // True when kept.
    bool EndDelete(CardTransaction& t, HRESULT hr, int lastSelectedRow);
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
        // A record stored only by save (insert then only readies it): its id after the save.
        std::function<long()> savedId;
        // Such a record's first write, the insert (then save writes over it). An attempt rolled
        // back takes the row with it, so every attempt in the transaction adds the record again
        // from what was typed; a draft keeps it once added. Optional.
        std::function<HRESULT()> add;
        // At OK of an opened record, before its save: S_FALSE while the stored record holds
        // changes of another workstation made since the card read it that the card does not show,
        // S_OK when not, or a failure. The user then chooses between writing the card over them and
        // going back to the card (`takeTheirs`, when given, first shows their values in the fields
        // the user left as read).
        std::function<HRESULT()> changedElsewhere;
        std::function<void()> takeTheirs;
        // The question asked then ("Il cliente è stato modificato ...").
        wxString changedQuestion;
        // The card's draft (BeginCard) for the record's id (0 a new one); none without it.
        std::function<std::unique_ptr<db::CDraftTables>(long id)> draft;
        // The record's table: a new record written back from the draft has its stored key there.
        std::string table;
        // What is written with the record once it has its stored key (its summary rows, say): right
        // after save, or with a draft inside the write-back's transaction. S_FALSE refuses the
        // save, `refusal` saying why: the card is shown again as typed. Optional.
        std::function<HRESULT(long id, wxString& refusal)> stored;
        // Right after the record is written, in the saving transaction (with a draft: the
        // draft's landing, `landed` its outcome, else null): the rows of other tables the card
        // chose held until the commit; S_FALSE when one is gone, `refusal` saying which (the card
        // is shown again as typed). Optional (registers::HoldChoices).
        std::function<HRESULT(db::CSession& session, const db::DraftOutcome* landed, wxString& refusal)> holdChoices;
    };
    // A new record's add (CardSteps::add) as the cards that store only at save make it: the row
    // inserted, then read back, so that the record holds its stored key and the database's values.
    template <class Set>
    static HRESULT InsertAndReadBack(Set& set)
    {
        HRESULT hr = set.Insert(1);
        if (hr == S_OK)
            hr = set.GetData(0);
        return hr == S_OK ? S_OK : (FAILED(hr) ? hr : E_FAIL);
    }
    // The draft a card of the view's own transaction keeps its work in while a person types (an
    // SQLite file: nothing is written, and no lock of the file held, until OK or Finish); null
    // when the card works in a transaction as ever (the server, whose open transaction holds no
    // lock that others wait for; a transaction of the host's running; a draft that cannot open).
    std::unique_ptr<db::CDraftTables> OpenCardDraft(const db::DraftSetup& setup);
    // WM_RECORDOPEN: the record lParam names (0: the one selected row), when it is listed, in
    // its card inside a transaction; its id when saved, else 0. With `savepoint` a cancel
    // inside the host's transaction takes back what the card wrote besides the record.
    LRESULT OpenCard(LPARAM lParam, const CardSteps& steps, bool savepoint = false);
    // The record an open command names: `lParam`'s when it is listed, else the one selected alone;
    // 0 for none.
    long RecordToOpen(LPARAM lParam) const;
    // The sheet of an opened record until it ends; at OK, when another workstation changed the
    // record meanwhile, the user writes the card over it or goes back to the card as typed. The
    // same question comes before a move of the card writes the record it leaves (m_cardLeaving).
    int RunOpenedCard(const CardSteps& steps, bool navigation);
    // While RunOpenedCard runs a card that compares: what its pages ask before a move writes the
    // record they leave (false: the card stays on it as typed, anything to tell told); else empty.
    std::function<bool()> m_cardLeaving;
    // WM_RECORDNEW: the new record inserted before its wizard, kept at Finish and shown by
    // ShowNewRecord (record: "l'articolo"); its id, else 0.
    LRESULT NewCard(const CardSteps& steps, const wxString& record);
    // After a card: the refill with the record's row selected when it is still listed.
    void ShowEdited(long id);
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
    // The selected record when exactly one row is selected, else 0.
    long SingleSelectedId() const;
    // Deletes the selected records: each checked in list order (a failure: stop, the error
    // shown; a message: shown, nothing deleted), the user asked ("Si desidera eliminare <what>?
    // ..." with `many` or `one`), then in one transaction (the view's own or a savepoint of the
    // host's) every record held against other workstations (`locks`, as registers::HoldRecords),
    // checked again (one refused: its message, nothing deleted) and removed, and the list filled
    // again, the row at the last deleted one selected. 1 when the deletes were kept, else 0.
    LRESULT DeleteSelected(const std::function<HRESULT(long id, wxString& message)>& inUse, const wxString& many,
                           const wxString& one, const std::vector<registers::HeldRecord>& locks,
                           const std::function<HRESULT(long id)>& remove);
    // Clears the selection of every selected row.
    void ClearSelection();
    // The selected rows, top down.
    std::vector<int> SelectedRows() const;
    // The records of the selected rows, top down, once every one has passed `check` (false:
    // stop, the check has shown why or stays silent; a message: shown in a box of `style`);
    // empty when one did not, or nothing is selected. One refused keeps them all.
    std::vector<long> CheckSelected(const std::function<bool(long id, wxString& message, long& style)>& check) const;
    // After a new record was stored: the list filled again and the record selected, or, when
    // the filters leave it out, the notice that names it ("il cliente", "il cespite"; "la
    // fattura" with "inserita").
    void ShowNewRecord(long id, const wxString& record, const wxString& inserted = L"inserito");
    // The common question before a delete, naming the rows (several) or the row (one): true
    // when the user answers Yes.
    bool ConfirmDelete(size_t rows, const wxString& several, const wxString& one) const;
    // After rows were deleted: the list filled again and the row where the last selected one
    // was (or the new last row) selected and focused.
    void RefillAfterDelete(int lastSelectedRow);
    // The view's own transaction around a card: started (read committed) only when the session
    // has none, `own` telling which; false, with the error shown, when it cannot start.
    bool BeginOwnTransaction(bool& own);
    // Ends the view's own transaction after a failed or cancelled step: rolled back, the frame
    // told when asked.
    void AbortOwnTransaction(bool own, bool tellFrame);
    // Commits the view's own transaction; a failure is shown, rolled back and the frame told (a
    // commit whose answer was lost looked for first, as CommitCard says).
    bool CommitOwnTransaction(bool own, const std::function<HRESULT(bool& stored)>& stored = {},
                              const wxString& what = wxString());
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
    // One page: the company's fields, then a card template's record or a list template's
    // records down its rows, and the page fields; every object drawn.
    bool OnPrint(wxDC& dc, const CPrintPageInfo& page) override;
    // However the job ended: the template held before printing back in the document, the
    // title and the count.
    void OnEndPrinting() override;
    void OnEndPrintPreview() override;

    // One record read for printing: the value of one of its print fields (known false for a
    // number outside the register's table). Empty when the record cannot be read.
    using PrintRecord = std::function<registers::PrintFieldValue(LONG field)>;
    // The record of a printed id; the base reads none.
    virtual PrintRecord ReadPrintRecord(long id) { return {}; }
    // Whether a list page prints at all: the base asks that the first printed record reads.
    virtual bool ListPageReadable(int page);
    // Draws one object of the page; the base lets it draw itself.
    virtual void DrawPrintObject(wxDC& dc, const CDocMapping& mapping, CDrawObj& obj);
    // The pages of the running print job.
    int m_nPrintPages = 0;
    // True while the preview command prepares its job.
    bool m_bPreparingPreview = false;

private:
    // The comparison of CardSteps::changedElsewhere and its question: S_OK to write the card
    // (unchanged elsewhere, or Yes), S_FALSE for No, or the comparison's failure.
    HRESULT MayWriteOver(const CardSteps& steps) const;
    // OK or Finish of a card that keeps its work in a draft, once the card has saved into it: the
    // draft written back in a short transaction of its own and committed. S_OK when stored (the
    // record's stored key in `id`); S_FALSE when the user goes back to the card as typed (another
    // workstation holding the file past the wait and "Annulla" chosen, changes made elsewhere
    // meanwhile not to be written over, or a check of what its dialogs did refusing, told with
    // `button` as the way to store the rest), nothing written; a failure, shown, otherwise.
    HRESULT StoreDraft(CardTransaction& t, const CardSteps& steps, long& id, const wchar_t* button);
    // The same for a card that works in the transaction (the server's, or the host's): its save
    // and what goes with it in a savepoint, so that a save that met another workstation's lock
    // past the wait leaves nothing, says so and offers "Riprova". S_OK when stored (`id` the
    // record's, as savedId tells for a new one); S_FALSE when the user goes back to the card as
    // typed ("Annulla" after such a wait, or a refusal of `stored`, told); a failure, shown.
    // `adding`: a new record each attempt adds (CardSteps::add) instead of saving over it.
    HRESULT StoreInTransaction(const CardSteps& steps, long& id, bool adding = false);
    void PrintCard(wxDC& dc, const CPrintPageInfo& page);
    void PrintList(wxDC& dc, const CPrintPageInfo& page);
    // Takes every drawing object (the row copies too) out of the document.
    void EmptyPrintDocument();
    // Puts back the template held before printing (or none); false when that failed.
    bool RestorePrevTemplate();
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
