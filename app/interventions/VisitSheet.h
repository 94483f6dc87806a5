// One opening of the intervention sheet on a visit, new or stored, from its reading to its
// write: CListOut::OpenIntervento runs it. The sheet keeps the edit in memory while it waits
// for the user and writes it at Finish or OK in one short transaction, after comparing what it
// read with the database, so that no lock is held meanwhile and another workstation's save is
// asked about instead of written over.
//   - Read: the visit's row (or a new one, numbered), its documentation and regional rows, the
//     rows remembered for the comparison; BuildPages then makes the pages on them.
//   - Finish / OK (OnFinish): the document number of a new visit, the regional dialog, then the
//     write, and what the write found changed or deleted elsewhere told and asked about.
//   - Write: the check (Check) and the rows stored (StoreVisit, StoreRows), in one transaction.
//   - No at the question about another workstation's save: the caller opens the sheet again on
//     the visit as stored now, with what was typed here carried onto it (TakeTyped, Typed).
#pragma once

#include "PropSheetEx.h"
#include "core/SavedRows.h"
#include "core/records/InterventiFSet.h"
#include "core/records/InterventiLombSet.h"
#include "core/records/InterventiSet.h"
#include "db/Session.h"
#include "warehouse/ArticleRows.h"
#include "win/types.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class wxWindow;

class CVisitSheet {
public:
    // What the sheet is opened on.
    struct Visit {
        LONG id = 0;       // the visit edited; 0 for a new one
        bool isNew = false;
        LONG plant = 0;    // the plant the pages and the write use
        LONG burner = 0;   // the burner a new visit is recorded for
        LONG group = 0;    // the visit group a new visit joins (0 none)
        LONG kind = 0;     // the plant kind: 0 combustion, 1 refrigeration
    };

    // What was typed in a sheet that the user chose to open again on the visit as stored (No at
    // the question about another workstation's save): each record as that sheet read it and as
    // it held it at the end, and the spare parts' edits.
    struct Typed {
        template <class T>
        struct Record {
            T read{};
            T typed{};
        };
        std::optional<Record<_CInterventiSetAccessor>> visit;
        std::optional<Record<_CInterventiFSetAccessor>> docs;
        std::optional<Record<_CInterventiLombSetAccessor>> regional;
        CArticleRows::Edits spareParts;
    };

    // `typed`: carried onto the visit as read now, so that the sheet opened again keeps it.
    CVisitSheet(wxWindow* parent, db::CSession& session, const Visit& visit, std::unique_ptr<Typed> typed = nullptr);
    ~CVisitSheet();

    // Reads the visit and what is written with it and builds the pages; false when the visit
    // cannot be opened (nothing is shown, nothing said).
    bool Read();
    // Shows the sheet until it ends; true when a save ended it.
    bool Show();

    // After a save: the visit's key and the group it was stored in.
    LONG SavedKey() const;
    LONG SavedGroup() const { return m_group; }
    // After a save: what the user is told once the sheet has closed (a regional row that could
    // not be written, a typed number another workstation took).
    void TellAfterSave(wxWindow* parent) const;
    // After an end without save: another workstation deleted a row the sheet refers to (the
    // list changes); the user chose to open the sheet again on the visit as stored.
    bool FoundDeleted() const;
    bool Reload() const { return m_reload; }
    // After an end for Reload: what was typed, for the sheet opened again.
    std::unique_ptr<Typed> TakeTyped();

private:
    // What a save found that another workstation deleted or changed since the sheet opened.
    enum class Missing { None, Plant, Burner, SparePart, Intervention, Changed, Maintainer };
    struct Pages;

    // ---- Reading, when the sheet opens
    bool ReadVisit();
    bool ReadDocumentation();
    void ReadRegionalKey();
    void BuildPages();

    // ---- Finish / OK
    int OnFinish(const std::function<bool()>& finishPages);
    bool CheckNewNumber();
    void AskRegionalData();
    // What the user is told and asked when the write found something changed or deleted
    // elsewhere; nothing when the write is to be tried again.
    std::optional<int> AnswerFound(int answer);

    // ---- The write, in one transaction
    HRESULT Write();
    // The rows the sheet refers to and those it read, as they were: S_OK, else S_FALSE with
    // m_missing saying what was found (the transaction ended) or a failure.
    HRESULT Check();
    HRESULT StoreVisit();
    HRESULT StoreRows(LONG id);
    HRESULT Refused(Missing what);
    // A stored visit's OK that changed nothing: no row to write, create or delete.
    bool NothingTyped() const;

    db::CSession& m_session;
    const Visit m_visit;
    CPropSheetEx m_sheet;

    std::unique_ptr<CInterventiSet> m_set;
    bool m_rowRead = false;
    // The year's numbering as the proposal saw it: the number is checked at Finish, and again
    // under the year's lock in the transaction that stores it.
    int m_year = 0;
    std::vector<wxString> m_seen;
    wxString m_proposed;

    // What another workstation saves or deletes meanwhile is found at the write, not overwritten:
    // the visit's row and every row written with it, as read before the pages read them.
    std::optional<savedrows::CEditedRow> m_edited;
    savedrows::CChildRows m_docs{"InterventiF", "IDInterventoF", "IDIntervento"};
    savedrows::CChildRows m_regional{"InterventiLomb", "IDInterventoLomb", "IDIntervento"};
    savedrows::CChildRows m_spareParts{"Scarichi", "IDScarico", "IDIntervento"};

    bool m_allegatoF = false;
    bool m_deleteF = false; // the documentation row of a plant that no longer needs it, at the save
    bool m_docsStored = false; // the visit had a documentation row when the sheet opened
    std::unique_ptr<CInterventiFSet> m_setF;
    LONG m_lombKey = 0;     // the visit's regional row when the sheet opened
    std::unique_ptr<Pages> m_pages;
    // What this sheet read (the visit, its documentation and regional rows, as the pages and the
    // dialog were first shown them), and what the sheet it opens again on was typed.
    std::unique_ptr<Typed> m_read;
    std::unique_ptr<Typed> m_typed;

    bool m_lombAsked = false;
    wxString m_takenNumber;    // a typed number another workstation stored in the meantime
    bool m_lombFailed = false; // the regional row could not be written; the rest is saved
    Missing m_missing = Missing::None;
    wxString m_deletedRow;     // the spare part or unit another workstation deleted
    LONG m_group = 0;
    bool m_reload = false;
};
