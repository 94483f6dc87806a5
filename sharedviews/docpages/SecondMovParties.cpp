// The header page's two parties: the combos by kind, the type-ahead codes, choosing, creating,
// opening and searching a party, and the consignee address and bank they give the document.
#include "docpages/SecondMov.h"

#include "ComboBoxExExt.h"
#include "EditSel.h"
#include "ViewProtocol.h"
#include "db/DraftTables.h"
#include "db/ExpressionSql.h"
#include "db/Utf8.h"
#include "docpages/FindDlg.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "utl/ControlHelpers.h"
#include "warehouses/MagazziniDlg.h"
#include "win/msgbox.h"

#include <wx/textctrl.h>

#include <cwchar>
#include <vector>

namespace {

// What each party kind (origin coding, 1 customer … 5 site) reads.
struct PartyQueries {
    const wchar_t* code;   // Codice and key by the company, a code pattern and the code typed
    const wchar_t* byId;   // Codice by key
    const wchar_t* search; // keys by a search pattern, with the company (the pattern twice)
    // Names the kind of card to the host in AskHost and NotifyDataChanged; warehouses have 0
    // because they are edited in their own dialog.
    int viewKind;
};

// Any kind outside 1 to 5, such as the -1 of a side without a party, gets the empty first entry,
// so callers test a query for null instead of checking the kind.
const PartyQueries& QueriesOf(int kind)
{
    static const PartyQueries kQueries[] = {
        {nullptr, nullptr, nullptr, 0},
        {L"SELECT Codice, IDCliente FROM Clienti WHERE IDDitta = ? AND Codice LIKE ? ESCAPE '\\' "
         L"ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Codice",
         L"SELECT Codice FROM Clienti WHERE IDCliente = ?",
         L"SELECT IDCliente FROM Clienti WHERE IDDitta = ? AND (RagSoc + Nome LIKE ? OR RagSoc LIKE ?)",
         VIEW_KIND_CLIENTI},
        {L"SELECT Codice, IDFornitore FROM Fornitori WHERE IDDitta = ? AND Codice LIKE ? ESCAPE '\\' "
         L"ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Codice",
         L"SELECT Codice FROM Fornitori WHERE IDFornitore = ?",
         L"SELECT IDFornitore FROM Fornitori WHERE IDDitta = ? AND (RagSoc + Nome LIKE ? OR RagSoc LIKE ?)",
         VIEW_KIND_FORNITORI},
        {L"SELECT Codice, IDMagazzino FROM Magazzini WHERE IDDitta = ? AND Codice LIKE ? ESCAPE '\\' "
         L"ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Codice",
         L"SELECT Codice FROM Magazzini WHERE IDMagazzino = ?", nullptr, 0},
        {L"SELECT Codice, IDAutomezzo FROM Automezzi WHERE IDDitta = ? AND Codice LIKE ? ESCAPE '\\' "
         L"ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Codice",
         L"SELECT Codice FROM Automezzi WHERE IDAutomezzo = ?",
         L"SELECT IDAutomezzo FROM Automezzi WHERE IDDitta = ? AND Dismesso = FALSE AND (Nome + Targa LIKE ? OR Nome "
         L"LIKE ?)",
         VIEW_KIND_AUTOMEZZI},
        {L"SELECT Codice, IDCantiere FROM Cantieri WHERE IDDitta = ? AND Codice LIKE ? ESCAPE '\\' "
         L"ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Codice",
         L"SELECT Codice FROM Cantieri WHERE IDCantiere = ?", nullptr, VIEW_KIND_CANTIERI},
    };
    return kQueries[kind >= 1 && kind <= 5 ? kind : 0];
}

// A search text as the pattern the searches compare with: "*" any run of characters, and
// anything after it.
std::wstring SearchPattern(const wxString& text)
{
    return CEditSel::MakePrefixPattern(text);
}

} // namespace

// Gives 0 for "nothing selected" and for an index out of range, so callers can pass GetSelection()
// straight in and take anything above 0 as a party. A warehouse item's second long, the
// department, is dropped here.
LONG CSecondMov::PartyAt(bool bDa, int item) const
{
    CComboBoxExExt* combo = Combo(bDa);
    if (item < 0 || item >= static_cast<int>(combo->GetCount()))
        return 0;
    long first = 0, second = 0;
    combo->GetItemDataEx(item, first, second);
    return static_cast<LONG>(first);
}

void CSecondMov::SetCode(int id, const wxString& code, long selectFrom)
{
    // Keeps the new text from being taken for typing, which would start OnCodeChange's search.
    CHandlersOff off(m_bNotify);
    wxTextCtrl* edit = Edit(id);
    edit->ChangeValue(code);
    // With a start given, the text from there on is selected, so the next key typed replaces it:
    // "AB12" shown from 2 has "12" selected. The start is held within the text, and the default of
    // -1 selects nothing.
    if (selectFrom >= 0)
        edit->SetSelection(std::min(selectFrom, edit->GetLastPosition()), edit->GetLastPosition());
}

// Needs a record: its ids are read without a test for null.
void CSecondMov::FillSide(bool bDa)
{
    const MOVIMENTI::DocumentColumns* r = Record();
    // A null id becomes 0, which no item carries, so the fill falls back to its first item.
    const LONG id = bDa ? (r->m_IDDaStatus == DBSTATUS_S_OK ? r->m_IDDa : 0) : (r->m_IDAStatus == DBSTATUS_S_OK ? r->m_IDA : 0);
    const LONG other = bDa ? (r->m_IDDaOtherStatus == DBSTATUS_S_OK ? r->m_IDDaOther : 0)
                           : (r->m_IDAOtherStatus == DBSTATUS_S_OK ? r->m_IDAOther : 0);
    // PartyOf turns the destination's coding into the origin's (A_CLIENTE, 0, becomes 1), which
    // lets one switch serve both sides; a side without a kind is left as it is.
    switch (PartyOf(bDa)) {
    case DA_CLIENTE: FillComboCli(bDa, id); break;
    case DA_FORNITORE: FillComboForn(bDa, id); break;
    case DA_MAGAZZINO: FillComboMag(bDa, id, other); break;
    case DA_AUTOMEZZO: FillComboAuto(bDa, id); break;
    case DA_CANTIERE: FillComboCant(bDa, id); break;
    default: break;
    }
}

// The statement passed in must take the company and a lower bound for the key, and return the key,
// the text and an extra text that may be null, in that order.
void CSecondMov::FillParties(bool bDa, LONG id, const wchar_t* sql, int image, bool withNome)
{
    CComboBoxExExt* combo = Combo(bDa);
    CHandlersOff off(m_bNotify);
    combo->ResetContentEx();
    int selected = -1;
    std::vector<wxString> texts;
    std::vector<CExpItemInfo> parties;
    shvw::CBoundQuery query;
    // The 0 is the lower bound of the key, so records with a key of 0 or less are not listed.
    if (shvw::OpenBound(query, m_session, sql, {m_lIDDitta, LONG{0}}) == S_OK) {
        std::wstring text, extra;
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG party = 0;
            query.GetValue(1, party);
            // A party without a text is left out of the combo and can't be selected there, even
            // when the record holds its id.
            if (query.GetValue(2, text) != DBSTATUS_S_OK || text.empty())
                continue;
            if (query.GetStatus(3) == DBSTATUS_S_OK && query.GetValue(3, extra) == DBSTATUS_S_OK && !extra.empty()) {
                // The extra follows a space or stands in brackets: "Alfa" and "Beta" give "Alfa
                // Beta" with withNome, while "Furgone" and "AB123CD" give "Furgone (AB123CD)"
                // without it.
                text += withNome ? L" " : L" (";
                text += extra;
                if (!withNome)
                    text += L')';
            }
            // The index counts the texts kept, not the rows read, because skipped rows have no
            // item.
            if (party == id && selected < 0)
                selected = static_cast<int>(texts.size());
            texts.emplace_back(text);
            parties.emplace_back(party, 0);
        }
    }
    // One insertion for the whole list: a company's customers may be a hundred thousand.
    const int first = combo->AppendItemsEx(texts, parties, image);
    // Until here the position was relative to this batch; adding the index of the first inserted
    // item makes it one of the combo.
    if (selected >= 0)
        selected += first;
    // The comma sets the selection before AfterFill runs, which applies whatever item is selected
    // by then.
    AfterFill(bDa, selected >= 0 ? (combo->SetSelection(selected), true) : false);
}

void CSecondMov::AfterFill(bool bDa, bool found)
{
    CComboBoxExExt* combo = Combo(bDa);
    // With the wanted party missing, the first one takes its place; an empty combo keeps no
    // selection, and applying that empties the code field.
    if (!found && combo->GetCount() > 0)
        combo->SetSelection(0);
    SetComboExDropWidth(combo);
    ApplySelection(bDa);
    // The record's address and bank belong to the party it names. They are kept when that party
    // was found, and worked out again when another one replaced it.
    if (!found)
        UpdateDaA();
}

namespace {

// The parties of a company in name order, case ignored: on the server by the names lowered once
// (db::TextSortKeySql), the order its index of the company's names gives without a sort.
std::wstring PartiesByName(db::Engine engine, const char* table, const char* key)
{
    // The condition on the key carries the lower bound that FillParties binds, and the three
    // columns are in the order it reads.
    std::string sql = std::string("SELECT ") + key + ", RagSoc, Nome FROM " + table + " WHERE IDDitta = ? AND " + key +
                      " > ? ORDER BY ";
    sql.append(db::TextSortKeySql(engine, "RagSoc")).append(", ").append(db::TextSortKeySql(engine, "Nome"));
    return db::FromUtf8(sql);
}

} // namespace

void CSecondMov::FillComboCli(bool bDa, LONG id)
{
    // The temporary statement lives until the call has ended, so passing its c_str() is enough;
    // FillParties must not keep the pointer.
    FillParties(bDa, id, PartiesByName(m_session.GetEngine(), "Clienti", "IDCliente").c_str(), IMG_CLIENTE, true);
}

void CSecondMov::FillComboForn(bool bDa, LONG id)
{
    FillParties(bDa, id, PartiesByName(m_session.GetEngine(), "Fornitori", "IDFornitore").c_str(), IMG_FORNITORE,
                true);
}

void CSecondMov::FillComboAuto(bool bDa, LONG id)
{
    // Dismissed vehicles are listed too, so a document that names one still finds it; the search
    // in QueriesOf leaves them out.
    FillParties(bDa, id,
                L"SELECT IDAutomezzo, Nome, Targa FROM Automezzi WHERE IDDitta = ? AND IDAutomezzo > ? ORDER BY Nome, "
                L"Targa",
                IMG_AUTOMEZZO, false);
}

void CSecondMov::FillComboCant(bool bDa, LONG id)
{
    // The NULL stands for the extra text, so FillParties finds its three columns and adds no
    // brackets.
    FillParties(bDa, id,
                L"SELECT IDCantiere, Descrizione, NULL FROM Cantieri WHERE IDDitta = ? AND IDCantiere > ? ORDER BY "
                L"IDCantiere",
                IMG_CANTIERE, false);
}

// Builds a tree in list form: each warehouse is followed at once by its departments, depth first.
// An item carries the warehouse in its first long and the department in the second, 0 for the
// warehouse itself.
void CSecondMov::FillComboMag(bool bDa, LONG idMagazzino, LONG idReparto)
{
    CComboBoxExExt* combo = Combo(bDa);
    CHandlersOff off(m_bNotify);
    combo->ResetContentEx();
    int selected = -1;
    bool warehouseFound = false;
    shvw::CBoundQuery query;
    // The warehouses are read to the end before any item is made, because inserting the
    // departments runs further statements on the same session.
    std::vector<std::pair<LONG, std::wstring>> warehouses;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDMagazzino, Descrizione FROM Magazzini WHERE IDDitta = ? AND IDMagazzino > ? ORDER BY "
                        L"IDMagazzino",
                        {m_lIDDitta, LONG{0}}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0;
            std::wstring text;
            query.GetValue(1, id);
            if (query.GetValue(2, text) == DBSTATUS_S_OK && !text.empty())
                warehouses.emplace_back(id, text);
        }
    int count = 0;
    for (const auto& [id, text] : warehouses) {
        COMBOBOXEXITEM item;
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
        item.pszText = text;
        item.iImage = item.iSelectedImage = IMG_MAGAZZINO;
        const int index = combo->InsertItem(item);
        combo->SetItemDataEx(index, id, 0);
        ++count;
        // The warehouse's own item is wanted only when the record names no department; otherwise
        // the search goes on among the departments.
        if (id == idMagazzino && idReparto == 0 && selected < 0) {
            selected = index;
            warehouseFound = true;
        }
        // Only the wanted warehouse looks for the department; the others get -1, which is meant to
        // match none.
        InsertComboMagChildren(combo, count, selected, 0, id, id == idMagazzino ? idReparto : -1, 0);
    }
    if (selected >= 0)
        combo->SetSelection(selected);
    AfterFill(bDa, selected >= 0);
    // Reached when a department was selected: the address and the bank are then worked out as
    // well. When nothing was found, AfterFill has already done it.
    if (selected >= 0 && !warehouseFound)
        UpdateDaA();
}

void CSecondMov::InsertComboMagChildren(CComboBoxExExt* combo, int& count, int& selected, LONG idParent,
                                        LONG idMagazzino, LONG idReparto, int depth)
{
    // The parent is the item inserted last, which holds because callers raise the count right
    // after each insertion and go down at once. With the first warehouse at 0 and its first
    // department at 1, the count is 2 and the next level's parent is 1.
    const int parentItem = count - 1;
    shvw::CBoundQuery query;
    // The top level is found by the warehouse among the departments without a parent; deeper
    // levels are found by the parent alone.
    const HRESULT hr = depth == 0 ? shvw::OpenBound(query, m_session,
                                                    L"SELECT IDReparto, Descrizione FROM Reparti WHERE IDMagazzino = ? "
                                                    L"AND IDParent = 0 ORDER BY IDReparto",
                                                    {idMagazzino})
                                  : shvw::OpenBound(query, m_session,
                                                    L"SELECT IDReparto, Descrizione FROM Reparti WHERE IDParent = ? "
                                                    L"ORDER BY IDReparto",
                                                    {idParent});
    if (hr != S_OK)
        return;
    std::vector<std::pair<LONG, std::wstring>> departments;
    for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
        LONG id = 0;
        std::wstring text;
        query.GetValue(1, id);
        if (query.GetValue(2, text) == DBSTATUS_S_OK && !text.empty())
            departments.emplace_back(id, text);
    }
    // Closed before going deeper, so that a deep tree does not hold one open statement per level.
    query.Close();
    // At depth 0 the parent is the warehouse, which keeps its own image.
    if (!departments.empty() && depth >= 1) {
        // A department with sub-departments shows it.
        COMBOBOXEXITEM parent;
        parent.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        parent.iItem = parentItem;
        parent.iImage = parent.iSelectedImage = IMG_REPARTO_PADRE;
        combo->SetItem(parent);
    }
    for (const auto& [id, text] : departments) {
        COMBOBOXEXITEM item;
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
        item.pszText = text;
        item.iImage = item.iSelectedImage = IMG_REPARTO;
        // Warehouses stand at indent 0, so their direct departments are at 1 and each level below
        // adds one.
        item.iIndent = depth + 1;
        const int index = combo->InsertItem(item);
        combo->SetItemDataEx(index, idMagazzino, id);
        ++count;
        if (id == idReparto && selected < 0)
            selected = index;
        // Called before the next sibling is inserted, so that sub-departments stand right under
        // their own department; a department without any ends the descent.
        InsertComboMagChildren(combo, count, selected, id, idMagazzino, idReparto, depth + 1);
    }
}

void CSecondMov::ApplySelection(bool bDa)
{
    // The item is noted as applied even when it is -1; RestoreAppliedParty goes back to it, so a
    // change of party must be accepted before this runs.
    const int item = Combo(bDa)->GetSelection();
    (bDa ? m_nAppliedDa : m_nAppliedA) = item;
    switch (PartyOf(bDa)) {
    case DA_CLIENTE: SelectCli(item, bDa); break;
    case DA_FORNITORE: SelectForn(item, bDa); break;
    case DA_MAGAZZINO: SelectMag(item, bDa); break;
    case DA_AUTOMEZZO: SelectAuto(item, bDa); break;
    case DA_CANTIERE: SelectCant(item, bDa); break;
    default: break;
    }
}

void CSecondMov::ShowPartyCode(bool bDa, const wchar_t* sql, LONG id)
{
    std::wstring code;
    shvw::CBoundQuery query;
    // An id of 0, a failing statement or a missing row all leave the code empty, and the field is
    // then cleared instead of keeping the previous party's code.
    if (id > 0 && shvw::OpenBound(query, m_session, sql, {id}) == S_OK && query.MoveFirst() == S_OK)
        query.GetValue(1, code);
    SetCode(bDa ? IDC_EDIT_CODDA : IDC_EDIT_CODA, code);
}

// The statement returns the payment terms first and, when `agente` is true, the agent second. The
// party's terms are chosen only if m_bApplicaDefault is set and the combo has them; otherwise the
// present choice stays.
void CSecondMov::ApplyDefaults(const wchar_t* sql, LONG id, bool agente)
{
    if (!m_cbPagamento->IsEnabled())
        EnableTool(ID_GEST_PAG, false);
    shvw::CBoundQuery query;
    LONG idPagamento = 0, idAgente = 0;
    // Both start as null, so a party that can't be read changes no choice.
    DBSTATUS pagStatus = DBSTATUS_S_ISNULL, agStatus = DBSTATUS_S_ISNULL;
    if (shvw::OpenBound(query, m_session, sql, {id}) == S_OK && query.MoveFirst() == S_OK) {
        pagStatus = query.GetValue(1, idPagamento);
        if (agente)
            agStatus = query.GetValue(2, idAgente);
    }
    CHandlersOff off(m_bNotify);
    if (m_bApplicaDefault && pagStatus == DBSTATUS_S_OK && SelectChoiceData(m_cbPagamento, idPagamento)) {
        ShowChoiceCode(false);
        EnableTool(ID_GEST_PAG, true);
    }
    // Off until an agent is actually chosen below, as there is no card to open before that.
    EnableTool(ID_OPEN_AGENTE, false);
    if (!agente) {
        // Suppliers bring no agent: the choice goes back to its first item and the code is
        // emptied, whether or not defaults are applied.
        m_cbAgente->SetSelection(0);
        Edit(IDC_EDIT_CODAG)->ChangeValue(wxString());
        return;
    }
    if (m_bApplicaDefault && agStatus == DBSTATUS_S_OK && SelectChoiceData(m_cbAgente, idAgente)) {
        ShowChoiceCode(true);
        EnableTool(ID_NEW_AGENTE, true);
        EnableTool(ID_OPEN_AGENTE, true);
    }
}

void CSecondMov::SelectCli(int item, bool bDa)
{
    const LONG id = PartyAt(bDa, item);
    ShowPartyCode(bDa, QueriesOf(DA_CLIENTE).byId, id);
    // A customer gives terms and a fulfilment list only as the destination; as the origin it shows
    // just its code.
    if (bDa)
        return;
    ApplyDefaults(L"SELECT IDPagamento, IDAgente FROM Clienti WHERE IDCliente = ?", id, true);
    FillOrdini(id, true);
}

void CSecondMov::SelectForn(int item, bool bDa)
{
    const LONG id = PartyAt(bDa, item);
    ShowPartyCode(bDa, QueriesOf(DA_FORNITORE).byId, id);
    // The mirror of SelectCli: a supplier gives terms and open entries only as the origin, and no
    // agent.
    if (!bDa)
        return;
    ApplyDefaults(L"SELECT IDPagamento FROM Fornitori WHERE IDFornitore = ?", id, false);
    FillOrdini(id, false);
}

void CSecondMov::SelectMag(int item, bool bDa)
{
    // The code is the warehouse's own even when the selected item is one of its departments,
    // because PartyAt returns the first long.
    ShowPartyCode(bDa, QueriesOf(DA_MAGAZZINO).byId, PartyAt(bDa, item));
}

void CSecondMov::SelectAuto(int item, bool bDa)
{
    ShowPartyCode(bDa, QueriesOf(DA_AUTOMEZZO).byId, PartyAt(bDa, item));
}

void CSecondMov::SelectCant(int item, bool bDa)
{
    ShowPartyCode(bDa, QueriesOf(DA_CANTIERE).byId, PartyAt(bDa, item));
}

void CSecondMov::OnCodeChange(bool bDa)
{
    wxTextCtrl* edit = Edit(bDa ? IDC_EDIT_CODDA : IDC_EDIT_CODA);
    const PartyQueries& q = QueriesOf(PartyOf(bDa));
    // While the user deletes, completing the code would put back what was just removed. A side
    // without a kind has no query and is left alone.
    if (!m_bNotify || IsDeleteHeld(edit) || !q.code)
        return;
    const wxString typed = edit->GetValue();
    shvw::CBoundQuery query;
    // The code typed is a prefix, "*" any run of characters; a party whose code is that very
    // text comes before those whose code only begins with it.
    const std::wstring text = typed.ToStdWstring();
    if (shvw::OpenBound(query, m_session, q.code, {m_lIDDitta, shvw::LikePattern(text), text}) != S_OK ||
        query.MoveFirst() != S_OK)
        return;
    std::wstring code;
    LONG id = 0;
    query.GetValue(1, code);
    query.GetValue(2, id);
    CComboBoxExExt* combo = Combo(bDa);
    // The match must also be an item of the combo; a party missing there, for instance one without
    // a name, leaves the selection and the text as they are.
    for (int i = 0; i < static_cast<int>(combo->GetCount()); ++i) {
        if (PartyAt(bDa, i) != id)
            continue;
        {
            CHandlersOff off(m_bNotify);
            combo->SetSelection(i);
        }
        ApplySelection(bDa);
        // ApplySelection has just written the full code; it is written again with the part beyond
        // the typed text selected, so typing can go on: after "AB", "AB12" appears with "12"
        // selected.
        SetCode(bDa ? IDC_EDIT_CODDA : IDC_EDIT_CODA, wxString(code).Left(20), static_cast<long>(typed.length()));
        return;
    }
}

// Has to run before ApplySelection: the applied item of the side is still the old party then, and
// that is the one remembered for a later return.
bool CSecondMov::RemoveFulfilmentRows(bool bDa)
{
    // The combo already shows the new party, while the ids in this picture come from the record.
    const docpages::FulfilDoc doc = FulfilmentDoc();
    // Receives the keys of the deleted rows; RestoreReplacedParty later looks for them to tell
    // whether the removal was taken back.
    std::vector<LONG> removed;
    // All or none, and none while another document carries one of them on (an invoiced note row):
    // deleting it would leave that document pointing at nothing.
    if (!RemoveRows(doc, [&] { return docpages::UndoFulfilment(m_session, doc, &removed); }))
        return false;
    // A landing may still refuse the removal (a row invoiced meanwhile): the party it replaced is
    // kept until then, the first one if the party changes again.
    if (!removed.empty() && !m_replacedParty && db::CDraftTables::IsOpenOn(m_session))
        m_replacedParty = ReplacedParty{bDa, bDa ? m_nAppliedDa : m_nAppliedA, std::move(removed)};
    return true;
}

void CSecondMov::RestoreReplacedParty()
{
    MOVIMENTI::DocumentColumns* r = Record();
    if (!m_replacedParty || !r)
        return;
    const bool invoice = IsInvoice();
    bool back = false;
    // One row found again is enough, because the rows were removed all together or not at all: of
    // 5 and 6, finding 5 settles it.
    for (auto row = m_replacedParty->rows.begin(); !back && row != m_replacedParty->rows.end(); ++row) {
        std::vector<LONG> found;
        shvw::ReadIds(m_session,
                      invoice ? L"SELECT IDSottoFattura FROM SottoFatture WHERE IDSottoFattura = ?"
                              : L"SELECT IDSottoBolla FROM SottoBolle WHERE IDSottoBolla = ?",
                      {*row}, found);
        back = !found.empty();
    }
    // Rows still gone: another change was refused, this removal waits for the next landing.
    if (!back)
        return;
    const ReplacedParty replaced = std::move(*m_replacedParty);
    // Forgotten before the party is applied, so the return is made once, and also when the combo
    // no longer has that item.
    m_replacedParty.reset();
    CComboBoxExExt* combo = Combo(replaced.bDa);
    if (replaced.item < 0 || replaced.item >= static_cast<int>(combo->GetCount()))
        return;
    {
        CHandlersOff off(m_bNotify);
        combo->SetSelection(replaced.item);
    }
    long first = 0, second = 0;
    // The record is written here directly, party and department with their statuses, because
    // ApplySelection below may read the fulfilment list, and FulfilmentDoc takes the parties from
    // the record.
    combo->GetItemDataEx(replaced.item, first, second);
    (replaced.bDa ? r->m_IDDa : r->m_IDA) = static_cast<LONG>(first);
    (replaced.bDa ? r->m_IDDaOther : r->m_IDAOther) = static_cast<LONG>(second);
    (replaced.bDa ? r->m_IDDaStatus : r->m_IDAStatus) = DBSTATUS_S_OK;
    (replaced.bDa ? r->m_IDDaOtherStatus : r->m_IDAOtherStatus) = DBSTATUS_S_OK;
    ApplySelection(replaced.bDa);
    UpdateDaA();
}

// Moves just the selection: the refused party was never applied, so the code, terms and list still
// belong to the item restored here.
void CSecondMov::RestoreAppliedParty(bool bDa)
{
    CComboBoxExExt* combo = Combo(bDa);
    const int item = bDa ? m_nAppliedDa : m_nAppliedA;
    CHandlersOff off(m_bNotify);
    combo->SetSelection(item >= 0 && item < static_cast<int>(combo->GetCount()) ? item : wxNOT_FOUND);
}

void CSecondMov::OnSelendok(bool bDa)
{
    if (!m_bNotify)
        return;
    // The removal comes first because it can be refused; nothing else has changed by then, and
    // putting the selection back is all there is to undo.
    if (!RemoveFulfilmentRows(bDa)) {
        RestoreAppliedParty(bDa);
        return;
    }
    m_bIntestazioneCambiata = true;
    if (Combo(bDa)->GetSelection() < 0)
        return;
    ApplySelection(bDa);
    const int kind = PartyOf(bDa);
    if (bDa ? (kind == DA_CLIENTE || kind >= DA_MAGAZZINO) : (kind >= DA_CLIENTE && kind <= DA_AUTOMEZZO && m_nTipoDa != DA_FORNITORE))
        FillOrdini(0, true);
    // Last, since it reads the parties selected on both sides.
    UpdateDaA();
}

void CSecondMov::OnNewParty(bool bDa)
{
    const int kind = PartyOf(bDa);
    // The command can also come from the keyboard, so it is dropped here when the toolbar does not
    // offer it for this kind.
    if (GetToolState(bDa ? ID_NEW_DA : ID_NEW_A) == kToolStateNone || kind <= DA_NESSUNO)
        return;
    CComboBoxExExt* combo = Combo(bDa);
    if (kind == DA_MAGAZZINO) {
        long first = 0, second = 0;
        if (combo->GetSelection() >= 0)
            combo->GetItemDataEx(combo->GetSelection(), first, second);
        CMagazziniDlg dialog(this);
        dialog.m_session = m_session;
        dialog.m_nIDDitta = m_lIDDitta;
        dialog.m_nIDMagazzino = first;
        dialog.m_nIDReparto = second;
        // The dialog returns the warehouse and the department; refilling brings in whatever was
        // created or renamed there and selects that pair.
        if (dialog.ShowModal() == wxID_OK)
            FillComboMag(bDa, dialog.m_nIDMagazzino, dialog.m_nIDReparto);
        return;
    }
    LPARAM context = 0;
    // For a site the one now selected goes to the host as context; on the origin side the command
    // needs such a site and stops without it.
    if (kind == DA_CANTIERE) {
        context = PartyAt(bDa, combo->GetSelection());
        if (bDa && context <= 0)
            return;
    }
    const LRESULT id = AskHost(WM_RECORDNEW, QueriesOf(kind).viewKind, context);
    // Below 1 the host cancelled: nothing changes.
    if (id < 1)
        return;
    // The combo is read again from the tables, as the new party can't be in it yet.
    SelectParty(bDa, static_cast<LONG>(id));
    NotifyDataChanged(QueriesOf(kind).viewKind);
    RefillTerms();
}

// Works on the selected party, so an empty side stops here; warehouses have no card and are
// excluded.
void CSecondMov::OnOpenParty(bool bDa)
{
    const int kind = PartyOf(bDa);
    const LONG current = PartyAt(bDa, Combo(bDa)->GetSelection());
    if (GetToolState(bDa ? ID_OPEN_DA : ID_OPEN_A) == kToolStateNone || kind <= DA_NESSUNO || kind == DA_MAGAZZINO ||
        current <= 0)
        return;
    const LRESULT id = AskHost(WM_RECORDOPEN, QueriesOf(kind).viewKind, current);
    if (id < 1)
        return;
    // Filled again because the card may have changed the name, and with it the text and the place
    // in the list.
    SelectParty(bDa, static_cast<LONG>(id));
    NotifyDataChanged(QueriesOf(kind).viewKind);
    RefillTerms();
}

bool CSecondMov::SelectParty(bool bDa, LONG id)
{
    switch (PartyOf(bDa)) {
    case DA_CLIENTE: FillComboCli(bDa, id); break;
    case DA_FORNITORE: FillComboForn(bDa, id); break;
    case DA_AUTOMEZZO: FillComboAuto(bDa, id); break;
    case DA_CANTIERE: FillComboCant(bDa, id); break;
    default: return false;
    }
    // When the id is missing, the fill selects the first item instead, so the comparison is what
    // tells success. Warehouses are not handled and give false.
    return PartyAt(bDa, Combo(bDa)->GetSelection()) == id;
}

void CSecondMov::OnFindParty(bool bDa)
{
    const int kind = PartyOf(bDa);
    if (GetToolState(bDa ? ID_FIND_DA : ID_FIND_A) == kToolStateNone || kind <= DA_NESSUNO || kind == DA_MAGAZZINO)
        return;
    CFindDlg dialog(this);
    if (dialog.DoModal() != wxID_OK)
        return;
    LONG found = 0;
    // Sites have no search statement in QueriesOf; FindCantiere does their search in steps.
    if (kind == DA_CANTIERE) {
        found = FindCantiere(dialog.m_strFind);
    } else {
        const std::wstring pattern = SearchPattern(dialog.m_strFind);
        std::vector<LONG> ids;
        // The pattern is passed twice, once for the joined names and once for the first name
        // column alone.
        shvw::ReadIds(m_session, QueriesOf(kind).search, {m_lIDDitta, pattern, pattern}, ids);
        for (LONG id : ids)
            if (id > 0) {
                found = id;
                break;
            }
    }
    CComboBoxExExt* combo = Combo(bDa);
    // A party found in the tables but absent from the combo ends in the same message as no match
    // at all.
    for (int i = 0; found > 0 && i < static_cast<int>(combo->GetCount()); ++i)
        if (PartyAt(bDa, i) == found) {
            {
                CHandlersOff off(m_bNotify);
                combo->SetSelection(i);
            }
            // Goes the way of a choice by hand, removal of the old party's rows included. The
            // block above has to end first, because OnSelendok returns at once while the handlers
            // are off.
            OnSelendok(bDa);
            return;
        }
    AfxMessageBox(kRicercaNegativa, MB_ICONINFORMATION, this);
}

LONG CSecondMov::FindCantiere(const wxString& text)
{
    // An empty text would become a pattern that fits every site, so it finds none instead.
    if (text.empty())
        return 0;
    const std::wstring pattern = SearchPattern(text);
    std::vector<LONG> ids;
    // A site whose code is the text searched for comes before those whose code begins with it.
    if (shvw::ReadIds(m_session,
                      L"SELECT IDCantiere FROM Cantieri WHERE Codice LIKE ? AND IDDitta = ? "
                      L"ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Codice",
                      {pattern, m_lIDDitta, text.ToStdWstring()}, ids) &&
        !ids.empty())
        return ids.front();
    // Reached only when no code fits: for "12", a site whose code begins with 12 comes before the
    // one with progressive number 12. The description is tried last.
    long number = 0;
    // The progressive number compared as a whole number, never as a pattern.
    if (text.ToLong(&number) && number > 0 &&
        shvw::ReadIds(m_session, L"SELECT IDCantiere FROM Cantieri WHERE NumProg = ? AND IDDitta = ?",
                      {LONG(number), m_lIDDitta}, ids) &&
        !ids.empty())
        return ids.front();
    if (shvw::ReadIds(m_session, L"SELECT IDCantiere FROM Cantieri WHERE Descrizione LIKE ? AND IDDitta = ?",
                      {pattern, m_lIDDitta}, ids) &&
        !ids.empty())
        return ids.front();
    return 0;
}

void CSecondMov::UpdateDaA()
{
    MOVIMENTI::DocumentColumns* r = Record();
    if (!r)
        return;
    // The kinds start at -1 because 0 is a real destination kind, the customer; a causal that
    // can't be read then gives neither address nor bank.
    LONG datiBolla = 0, fatturare = 0, tipoA = -1, tipoDa = -1;
    {
        shvw::CBoundQuery cau;
        if (shvw::OpenBound(cau, m_session, L"SELECT DatiBolla, Fatturare, TipoA, TipoDa FROM CauMag WHERE IDCausale = ?",
                            {r->m_IDCausaleStatus == DBSTATUS_S_OK ? r->m_IDCausale : LONG{0}}) == S_OK &&
            cau.MoveFirst() == S_OK) {
            cau.GetValue(1, datiBolla);
            cau.GetValue(2, fatturare);
            cau.GetValue(3, tipoA);
            cau.GetValue(4, tipoDa);
        }
    }
    // Everything is set to null first, and each step below marks only what it finds, so nothing of
    // the previous party's address or bank survives a change.
    r->m_IDComDestStatus = r->m_IndirDestStatus = r->m_IDBancaAppStatus = r->m_ContoBancaStatus = DBSTATUS_S_ISNULL;
    r->m_IndirDest[0] = r->m_ContoBanca[0] = L'\0';
    r->m_IndirDestLength = r->m_ContoBancaLength = 0;
    // The parties chosen on the page (the record's until the page stores them).
    auto chosen = [&](bool bDa, LONG stored, DBSTATUS status) {
        const int item = Combo(bDa)->GetSelection();
        return item >= 0 ? PartyAt(bDa, item) : (status == DBSTATUS_S_OK ? stored : 0);
    };
    const LONG idA = chosen(false, r->m_IDA, r->m_IDAStatus);
    const LONG idDa = chosen(true, r->m_IDDa, r->m_IDDaStatus);
    // The bank is filled for an invoice, or for another document whose causal has Fatturare set.
    const bool banks = IsInvoice() || fatturare != 0;
    auto copyText = [](const std::wstring& value, DBSTATUS status, wchar_t* out, size_t capacity, DBLENGTH& length,
                       DBSTATUS& outStatus) {
        if (status != DBSTATUS_S_OK)
            return;
        // Cut to leave room for the terminator: a field of 40 characters takes at most 39.
        const std::wstring cut = value.substr(0, capacity - 1);
        std::wcsncpy(out, cut.c_str(), capacity);
        out[capacity - 1] = L'\0';
        // The length is in bytes, not characters: 10 characters of two bytes each give 20.
        length = cut.size() * sizeof(wchar_t);
        outStatus = DBSTATUS_S_OK;
    };
    auto copyId = [](LONG value, DBSTATUS status, LONG& out, DBSTATUS& outStatus) {
        if (status == DBSTATUS_S_OK) {
            out = value;
            outStatus = DBSTATUS_S_OK;
        }
    };
    // Address (text, then town) of a statement with one key, the second and third columns
    // taking over when the first are empty.
    auto address = [&](const wchar_t* sql, LONG id) {
        shvw::CBoundQuery q;
        if (shvw::OpenBound(q, m_session, sql, {id}) != S_OK || q.MoveFirst() != S_OK)
            return;
        std::wstring text;
        DBSTATUS textStatus = q.GetValue(1, text);
        // Only the customer's statement has four columns, with the delivery address first and the
        // main one after it; for the two-column statements there is nothing to fall back on.
        if ((textStatus != DBSTATUS_S_OK || text.empty()) && q.GetColumnCount() >= 4)
            textStatus = q.GetValue(3, text);
        LONG town = 0;
        DBSTATUS townStatus = q.GetValue(2, town);
        // Decided apart from the text: a delivery address without a town keeps its text and takes
        // the town of the main address.
        if (townStatus != DBSTATUS_S_OK && q.GetColumnCount() >= 4)
            townStatus = q.GetValue(4, town);
        copyText(text, textStatus, r->m_IndirDest, sizeof(r->m_IndirDest) / sizeof(wchar_t), r->m_IndirDestLength,
                 r->m_IndirDestStatus);
        copyId(town, townStatus, r->m_IDComDest, r->m_IDComDestStatus);
    };
    auto bank = [&](const wchar_t* sql, LONG id) {
        shvw::CBoundQuery q;
        if (!banks || shvw::OpenBound(q, m_session, sql, {id}) != S_OK || q.MoveFirst() != S_OK)
            return;
        LONG idBanca = 0;
        const DBSTATUS bankStatus = q.GetValue(1, idBanca);
        std::wstring conto;
        const DBSTATUS contoStatus = q.GetValue(2, conto);
        // A second call replaces the first one's bank as a whole, so the id of one party never
        // stands beside the account of another. If the second statement finds no row, the first
        // result stays.
        r->m_IDBancaAppStatus = r->m_ContoBancaStatus = DBSTATUS_S_ISNULL;
        copyId(idBanca, bankStatus, r->m_IDBancaApp, r->m_IDBancaAppStatus);
        copyText(conto, contoStatus, r->m_ContoBanca, sizeof(r->m_ContoBanca) / sizeof(wchar_t), r->m_ContoBancaLength,
                 r->m_ContoBancaStatus);
    };
    const wchar_t* kCompanyBank = L"SELECT IDBanca, ContoBanca FROM Ditte WHERE IDDitta = ?";
    // Goes by the kind in the causal just read, not by the one kept since the activation. A
    // vehicle as destination has no case and gives no address.
    switch (tipoA) {
    case A_CLIENTE:
        // The address is written only when the causal has DatiBolla set; the bank does not depend
        // on it.
        if (datiBolla)
            address(L"SELECT IndirDest, IDComDest, Indirizzo, IDComune FROM Clienti WHERE IDCliente = ?", idA);
        bank(kCompanyBank, m_lIDDitta);
        break;
    case A_FORNITORE:
        if (datiBolla)
            address(L"SELECT Indirizzo, IDComune FROM Fornitori WHERE IDFornitore = ?", idA);
        bank(kCompanyBank, m_lIDDitta);
        break;
    case A_MAGAZZINO:
        if (datiBolla)
            address(L"SELECT Indirizzo, IDComune FROM Magazzini WHERE IDMagazzino = ?", idA);
        break;
    case A_CANTIERE:
        if (datiBolla)
            address(L"SELECT Indirizzo, IDComune FROM Cantieri WHERE IDCantiere = ?", idA);
        break;
    default: break;
    }
    // After the destination on purpose: when the origin is a supplier, its bank replaces the
    // company's one set above, provided the supplier's row is found.
    if (tipoDa == DA_CLIENTE)
        bank(kCompanyBank, m_lIDDitta);
    else if (tipoDa == DA_FORNITORE)
        bank(L"SELECT IDBanca, ContoBanca FROM Fornitori WHERE IDFornitore = ?", idDa);
}
