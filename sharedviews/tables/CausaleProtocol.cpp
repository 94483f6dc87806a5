#include "tables/CausaleProtocol.h"

#include "Lookups.h"
#include "SaveStep.h"
#include "data/CausaliSet.h"
#include "db/DraftTables.h"
#include "db/Savepoint.h"
#include "tables/CauAutoDlg.h"
#include "tables/CauFattDlg.h"
#include "tables/CauMagDlg.h"
#include "tables/CausaleModel.h"
#include "tables/RecordText.h"

namespace {

HRESULT InsertCausale(TABELLE::CCausaliSet& set, db::CSession& session, LONG company, short kind)
{
    set.m_IDDittaParam = company;
    set.m_TipoParam = -1; // an empty rowset to insert into
    HRESULT hr = set.OpenRowset(session);
    if (hr != S_OK)
        return hr;
    SetTextColumn(set.m_Codice, set.m_CodiceLength, set.m_CodiceStatus, wxString());
    SetTextColumn(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, wxString());
    set.m_IDDitta = company;
    set.m_Numerazione = 0;
    set.m_Tipo = kind;
    set.m_IDDittaStatus = set.m_NumerazioneStatus = set.m_TipoStatus = DBSTATUS_S_OK;
    hr = set.Insert(1);
    return hr == S_OK ? set.GetData(0) : hr;
}

HRESULT ReadCausale(TABELLE::CCausaliSet& set, db::CSession& session, LONG idCausale)
{
    // The two markers of the record take the key and the least kind.
    set.m_IDDittaParam = idCausale;
    set.m_TipoParam = 0;
    HRESULT hr = set.OpenRowset(session, L"SELECT Codice, Descrizione, IDCausale, IDDitta, Numerazione, Tipo FROM "
                                         L"Causali WHERE IDCausale = ? AND Tipo >= ?");
    if (hr == S_OK)
        hr = set.MoveFirst();
    return hr == DB_S_ENDOFROWSET ? DB_E_DELETEDROW : hr;
}

template <class D>
int RunEditor(D& editor, TABELLE::CCausaliSet& set, db::CSession& session, LONG company)
{
    editor.m_pCausale = &set;
    editor.m_session = session;
    editor.m_nIDDitta = company;
    return editor.ShowModal();
}

int RunEditorOfKind(wxWindow* parent, TABELLE::CCausaliSet& set, db::CSession& session, LONG company,
                    const CausaleEdit& edit)
{
    switch (set.m_Tipo) {
    case CAUSALE_MAGAZZINO: {
        CCauMagDlg editor(parent);
        editor.m_bContoLav = edit.contoLav;
        editor.m_bSoloCategorie = edit.readOnly;
        return RunEditor(editor, set, session, company);
    }
    case CAUSALE_FATTURA: {
        CCauFattDlg editor(parent);
        editor.m_bContoLav = edit.contoLav;
        editor.m_bReadOnly = edit.readOnly;
        return RunEditor(editor, set, session, company);
    }
    case CAUSALE_AUTOMEZZI: {
        CCauAutoDlg editor(parent);
        editor.m_bReadOnly = edit.readOnly;
        return RunEditor(editor, set, session, company);
    }
    default:
        return wxID_CANCEL;
    }
}

// What takes an editor's work back: a level of the caller's draft, else a savepoint of its
// transaction (or a transaction of its own).
class CEditGuard {
public:
    explicit CEditGuard(db::CSession& session) : m_session(session), m_savepoint(session), m_level(session) {}

    HRESULT Start()
    {
        return db::CDraftTables::IsOpenOn(m_session) ? m_level.Open(CausaleDraftSetup()) : m_savepoint.Start();
    }
    // The work kept: handed to the caller's draft, or the savepoint released.
    HRESULT Release()
    {
        db::DraftOutcome kept;
        return m_level.IsOpen() ? m_level.WriteBack(kept) : m_savepoint.Release();
    }
    HRESULT Rollback() { return m_level.IsOpen() ? m_level.Discard() : m_savepoint.Rollback(); }

private:
    db::CSession m_session;
    db::CSavepoint m_savepoint;
    db::CDraftTables m_level;
};

} // namespace

db::DraftSetup CausaleDraftSetup()
{
    // The causals with their details, as the editors write them.
    db::DraftSetup setup;
    setup.tables = {"Causali", "CauMag", "CauFatt", "CauConti", "CauAuto", "TypeInMov", "CatInMov"};
    setup.references = {{"CauMag", "IDCausale", "Causali", "", 0},     {"CauFatt", "IDCausale", "Causali", "", 0},
                        {"CauFatt", "IDCauMag", "Causali", "", 0},     {"CauConti", "IDCauFatt", "CauFatt", "", 0},
                        {"CauConti", "IDCauFattColl", "CauFatt", "", 0}, {"CauAuto", "IDCausale", "Causali", "", 0},
                        {"TypeInMov", "IDCausale", "Causali", "", 0},  {"CatInMov", "IDCausale", "Causali", "", 0}};
    return setup;
}

int EditCausale(wxWindow* parent, db::CSession& session, LONG company, CausaleEdit& edit)
{
    const bool isNew = edit.idCausale == 0;
    CEditGuard guard(session);
    HRESULT hr = guard.Start();
    TABELLE::CCausaliSet set;
    if (hr == S_OK) {
        // The causal's row as the editor shows it.
        const db::CDraftTables::CShowing showing(session);
        hr = isNew ? InsertCausale(set, session, company, edit.kind) : ReadCausale(set, session, edit.idCausale);
    }
    if (FAILED(hr) || hr != S_OK) {
        GetOleError(hr);
        return wxID_CANCEL;
    }
    int result = RunEditorOfKind(parent, set, session, company, edit);
    if (result == wxID_OK) {
        // The row as the editor left it, through the save loop like the editor's own writes.
        const shvw::StepOutcome written = shvw::WriteStep(session, parent, [&] {
            const HRESULT step = set.SetData(1);
            return FAILED(step) ? step : S_OK;
        });
        if (written != shvw::StepOutcome::Written) {
            hr = E_FAIL;
            result = wxID_CANCEL;
        }
    }
    if (result == wxID_OK) {
        hr = guard.Release();
        if (FAILED(hr)) {
            GetOleError(hr);
            return wxID_CANCEL;
        }
        edit.idCausale = set.m_IDCausale;
        edit.codice = GetTextColumn(set.m_Codice, set.m_CodiceStatus);
        edit.descrizione = GetTextColumn(set.m_Descrizione, set.m_DescrizioneStatus);
        return wxID_OK;
    }
    // A new causal goes whole; an existing one keeps what its editor wrote itself (the
    // accounting lines), unless writing its row failed.
    if (isNew || FAILED(hr))
        guard.Rollback();
    else
        guard.Release();
    return wxID_CANCEL;
}
