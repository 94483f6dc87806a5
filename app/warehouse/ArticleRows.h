// The row list of a dialog that lists warehouse articles with a unit and a quantity (the load
// document and the spare parts of an intervention): its columns, its three row tools and their
// enable rules, the editors' values for a row, and the rows added, changed and removed, kept
// until the document is saved.
// Each dialog keeps its own table, SQL and texts.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

#include <functional>
#include <vector>

class CArticoliMagSet;
class CListCtrl;
class wxChoice;
class wxTextCtrl;
class wxToolBar;
class wxWindow;

class CArticleRows {
public:
    CListCtrl* m_pList = nullptr;
    wxToolBar* m_pToolBar = nullptr;
    wxTextCtrl* m_pCodice = nullptr;
    wxChoice* m_pArticolo = nullptr;
    wxChoice* m_pUnMis = nullptr;
    wxTextCtrl* m_pQt = nullptr;

    // The four columns (code, description, unit, quantity), their widths kept in the profile
    // under "Lists" as <widthKey>0 to <widthKey>3.
    void InsertColumns(const char* unitTitle, const char* widthKey);
    void StoreColumnWidths(const char* widthKey) const;

    // Adds "&Inserisci", "&Salva" and "&Rimuovi", disabled until UpdateTools.
    void AddTools(int idInserisci, int idSalva, int idRimuovi);
    // Insert with an article, a unit and a quantity above 0; save with those and a selected
    // row; remove with a selected row.
    void UpdateTools() const;

    int SelectedRow() const;
    double Quantity() const;
    bool HasValues() const;

    // ---- The rows as edited. They stay in memory until the document is saved, in one short
    // transaction of the caller: nothing is written, and no other workstation waits, while the
    // window waits for the user; Cancel simply forgets them.
    struct Edit {
        LONG key = 0; // above 0 a stored row, below 0 a new one
        LONG idArticolo = 0;
        LONG idUM = 0;
        float qt = 0;
    };
    // A new row with the editors' values; its key, below 0, stands for it until it is written.
    LONG AddRow();
    // The editors' values for the row with the key (a stored or a new one).
    void ChangeRow(LONG key);
    // The row with the key is deleted at the save (a new one is just forgotten).
    void RemoveRow(LONG key);
    // The values of a row added or changed here; null for a stored row left as it is.
    const Edit* FindEdit(LONG key) const;
    bool HasEdits() const { return !m_edits.empty() || !m_removed.empty(); }
    // The stored rows that the save changes, and those it deletes.
    std::vector<LONG> ChangedKeys() const;
    const std::vector<LONG>& RemovedKeys() const { return m_removed; }
    // The edits as they stand; KeepEdits gives them to the rows of the same document shown
    // again (before its list fills), so that what was typed is kept.
    struct Edits {
        std::vector<Edit> edits;
        std::vector<LONG> removed;
        LONG nextNew = -1;
    };
    Edits GetEdits() const { return {m_edits, m_removed, m_nextNew}; }
    void KeepEdits(Edits edits)
    {
        m_edits = std::move(edits.edits);
        m_removed = std::move(edits.removed);
        m_nextNew = edits.nextNew;
    }
    // The article's description that the list shows for the row with the key; empty without one.
    wxString ArticleText(LONG key) const;
    // The values of the row with the key: as edited here, else as stored (read through byKey).
    // False when a stored row cannot be read.
    template <class Row, class Accessor>
    bool ReadRow(db::CSession& session, LONG key, LONG Accessor::*param, const wchar_t* byKey, Edit& out) const
    {
        if (const Edit* edit = FindEdit(key)) {
            out = *edit;
            return true;
        }
        Row row;
        row.*param = key;
        if (key <= 0 || row.OpenRowset(session, byKey) != S_OK || row.MoveFirst() != S_OK)
            return false;
        out = {key, row.m_IDArticolo, row.m_IDUM, row.m_Qt};
        return true;
    }

    // Writes the edits on the session inside the caller's transaction: removed rows through
    // deleteSql (its one parameter the key), changed rows read through byKey (a row another
    // workstation deleted meanwhile is left alone), new rows on the record's default command
    // with its parameter 0, their parent filled in by setParent. Stops at the first failure.
    template <class Row, class Accessor, class SetParent>
    HRESULT WriteEdits(db::CSession& session, LONG Accessor::*param, const wchar_t* byKey, const char* deleteSql,
                       SetParent setParent) const
    {
        HRESULT hr = S_OK;
        for (LONG key : m_removed)
            if (FAILED(hr = DeleteKey(session, deleteSql, key)))
                return hr;
        for (const Edit& edit : m_edits) {
            Row row;
            row.*param = edit.key > 0 ? edit.key : 0;
            hr = edit.key > 0 ? row.OpenRowset(session, byKey) : row.OpenRowset(session);
            if (hr == S_OK && edit.key > 0 && (hr = row.MoveFirst()) == DB_S_ENDOFROWSET)
                continue;
            if (hr != S_OK)
                return FAILED(hr) ? hr : E_FAIL;
            row.m_IDArticolo = edit.idArticolo;
            row.m_IDUM = edit.idUM;
            row.m_Qt = edit.qt;
            row.m_IDArticoloStatus = row.m_IDUMStatus = row.m_QtStatus = DBSTATUS_S_OK;
            if (edit.key < 0)
                setParent(row);
            hr = edit.key > 0 ? row.SetData(1) : row.Insert(1);
            if (hr != S_OK)
                return FAILED(hr) ? hr : E_FAIL;
        }
        return S_OK;
    }

    // Inside the caller's transaction, before the edits are written: the articles and units they
    // name are still there (and kept so until the commit). S_FALSE when one was deleted
    // meanwhile, `deleted` then saying which ("L'articolo "Filtro" è stato eliminato").
    HRESULT CheckEdits(const db::CSession& session, wxString& deleted) const;

    struct RowTexts {
        wxString code;
        wxString article;
        wxString unit;
        wxString qt;
    };
    void SetRowTexts(int nItem, const RowTexts& texts) const;
    // A row at the end of the list carrying its key.
    int AppendRow(const RowTexts& texts, LONG key) const;
    wxString UnitText(LONG idum) const;

    // Takes the row out of the list and selects the first one left; false when none is left.
    bool RemoveFromList(int nItem) const;

    // After the list is filled: the quantity 0 where empty, the first row selected, then the
    // first article (shown through articleChosen) and unit where none is chosen yet.
    void SetZeroQuantity() const;
    void SelectFirst(const std::function<void()>& articleChosen) const;

    // Reads the article with the key into the record (reusable across rows).
    static bool ReadArticle(db::CSession& session, CArticoliMagSet& article, LONG id);

private:
    static HRESULT DeleteKey(const db::CSession& session, const char* sql, LONG key);
    LONG SelectedArticle() const;
    LONG SelectedUnit() const;

    std::vector<Edit> m_edits; // added and changed rows, in the order first touched
    std::vector<LONG> m_removed; // stored rows to delete
    LONG m_nextNew = -1;

    int m_idInserisci = 0;
    int m_idSalva = 0;
    int m_idRimuovi = 0;
};
