// The row list of a dialog that lists warehouse articles with a unit and a quantity (the load
// document and the spare parts of an intervention): its columns, its three row tools and their
// enable rules, the editors' values for a row and the list side of adding, saving and removing.
// Each dialog keeps its own table, SQL and texts.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

#include <functional>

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

    // The editors' article, unit and quantity into a row record of either table.
    template <class Row> void PutValues(Row& row) const
    {
        row.m_IDArticolo = SelectedArticle();
        row.m_IDUM = SelectedUnit();
        row.m_Qt = static_cast<float>(Quantity());
        row.m_IDArticoloStatus = row.m_IDUMStatus = row.m_QtStatus = DBSTATUS_S_OK;
    }

    // Writes a new row with the editors' values; setParent fills in the row's parent. The
    // record opens on its default command with its parameter 0, which selects nothing.
    // False when it failed (the user told).
    template <class Row, class Accessor, class SetParent>
    bool InsertRow(db::CSession& session, Row& row, LONG Accessor::*param, SetParent setParent, wxWindow* owner) const
    {
        row.*param = 0;
        HRESULT hr = row.OpenRowset(session);
        if (hr == S_OK) {
            PutValues(row);
            setParent(row);
            hr = row.Insert(1);
        }
        return Written(hr, "Errore nell'inserimento della riga!", owner);
    }
    // Writes the editors' values into the row the key selects through byKey.
    template <class Row, class Accessor>
    bool SaveRow(db::CSession& session, Row& row, LONG Accessor::*param, LONG key, const wchar_t* byKey,
                 wxWindow* owner) const
    {
        row.*param = key;
        HRESULT hr = row.OpenRowset(session, byKey);
        if (hr == S_OK)
            hr = row.MoveFirst();
        if (hr == S_OK) {
            PutValues(row);
            hr = row.SetData(1);
        }
        return Written(hr, "Errore nel salvataggio della riga!", owner);
    }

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

    // Deletes the selected saved row with deleteSql (its one parameter the row's key); the key,
    // or 0 when there is none or the delete failed (the user told).
    LONG DeleteSelected(db::CSession& session, const char* deleteSql, wxWindow* parent) const;
    // Takes the row out of the list and selects the first one left; false when none is left.
    bool RemoveFromList(int nItem) const;

    // After the list is filled: the quantity 0 where empty, the first row selected, then the
    // first article (shown through articleChosen) and unit where none is chosen yet.
    void SetZeroQuantity() const;
    void SelectFirst(const std::function<void()>& articleChosen) const;

    // Reads the article with the key into the record (reusable across rows).
    static bool ReadArticle(db::CSession& session, CArticoliMagSet& article, LONG id);

private:
    static bool Written(HRESULT hr, const char* failure, wxWindow* owner);
    LONG SelectedArticle() const;
    LONG SelectedUnit() const;

    int m_idInserisci = 0;
    int m_idSalva = 0;
    int m_idRimuovi = 0;
};
