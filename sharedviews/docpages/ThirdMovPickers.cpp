// The rows page's vehicle and site pickers: the vehicles of the company, the building sites
// of the period (or the reports, or the contracts), each combo kept in step with its code
// edit, code type-ahead, the search, and records created or opened through the host frame.
#include "docpages/ThirdMov.h"

#include "ComboBoxExExt.h"
#include "EditSel.h"
#include "ViewProtocol.h"
#include "docpages/FindDlg.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "utl/ControlHelpers.h"
#include "win/oledate.h"

#include <functional>
#include <wx/textctrl.h>

namespace {

// The images of m_ilAnagrafiche for vehicles, sites, contracts and reports.
constexpr int kImgAutomezzo = 5, kImgCantiere = 6, kImgContratto = 7, kImgVerbale = 8;

// What the site picker lists by the causal's destination kind (0 sites, 1 reports, 2 contracts).
struct WorkQueries {
    // Passed to the host frame to say which kind of record to create or open.
    int viewKind;
    const wchar_t* code;      // the code of one
    const wchar_t* typeAhead; // code LIKE ?, company, the code typed
    std::vector<const wchar_t*> search; // text LIKE ?, company; tried in order
};

// Indexed by m_nTipoDest, so the order of the entries is fixed and each use must first check that
// it lies between 0 and 2. The typeAhead statements return id and code in that order, as
// CompleteCode reads them.
const WorkQueries kWork[] = {
    {106, L"SELECT Codice FROM Cantieri WHERE IDCantiere = ?",
     L"SELECT IDCantiere, Codice FROM Cantieri WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? "
     L"ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Descrizione",
     {L"SELECT IDCantiere FROM Cantieri WHERE Codice + Descrizione + Indirizzo LIKE ? AND IDDitta = ?",
      L"SELECT IDCantiere FROM Cantieri WHERE Descrizione LIKE ? AND IDDitta = ?",
      L"SELECT IDCantiere FROM Cantieri WHERE Indirizzo LIKE ? AND IDDitta = ?"}},
    {107, L"SELECT Codice FROM Verbali WHERE IDVerbale = ?",
     L"SELECT IDVerbale, Codice FROM Verbali WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? "
     L"ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Descrizione",
     {L"SELECT IDVerbale FROM Verbali WHERE Descrizione LIKE ? AND IDDitta = ?"}},
    {108, L"SELECT Codice FROM Contratti WHERE IDContratto = ?",
     L"SELECT IDContratto, Codice FROM Contratti WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? "
     L"ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Descrizione",
     {L"SELECT IDContratto FROM Contratti WHERE Descrizione LIKE ? AND IDDitta = ?"}},
};

// If no item carries the id, the selection is left as it was and false is returned.
bool SelectByData(CComboBoxExExt* combo, long id)
{
    for (unsigned n = 0; n < combo->GetCount(); ++n)
        if (static_cast<long>(combo->GetItemData(static_cast<int>(n))) == id) {
            combo->SetSelection(static_cast<int>(n));
            return true;
        }
    return false;
}

void AppendItem(CComboBoxExExt* combo, const wxString& text, int image, long data)
{
    COMBOBOXEXITEM item;
    // The mask names the members the control is to take from the item; one that is set but not
    // named here would be ignored.
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    item.pszText = text;
    item.iImage = item.iSelectedImage = image;
    // The record's id travels as item data. SelectByData and the open commands find the record by
    // it, never by the text, which may repeat.
    item.lParam = data;
    combo->InsertItem(item);
}

} // namespace

void CThirdMov::FillAutomezzi()
{
    // Emptying the list loses the selection, and nothing is selected again here: that is left to
    // the caller, as ShowAutomezzo does.
    m_cbAutomezzo->ResetContentEx();
    shvw::CBoundQuery query;
    // Types 7 and 9 are no road vehicles the rows can name.
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDAutomezzo, Nome, Targa FROM Automezzi WHERE IDDitta = ? AND IDAutomezzo > ? AND "
                        L"((Tipo >= 0 AND Tipo <= 6) OR Tipo = 8) ORDER BY Nome, Targa",
                        {LONG(m_lIDDitta), LONG(0)}) != S_OK)
        return;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        std::wstring nome, targa;
        // A vehicle without a name is left out, while one without a plate is shown by its name
        // alone.
        if (query.GetValue(1, id) != DBSTATUS_S_OK || query.GetValue(2, nome) != DBSTATUS_S_OK)
            continue;
        wxString text = nome;
        if (query.GetValue(3, targa) == DBSTATUS_S_OK)
            text += wxString::Format(" (%s)", wxString(targa));
        AppendItem(m_cbAutomezzo, text, kImgAutomezzo, id);
    }
}

void CThirdMov::OnCbnSelendokComboboxexAuto(wxCommandEvent&)
{
    const int sel = m_cbAutomezzo->GetSelection();
    EnableTool(ID_OPEN_AUTO, sel >= 0);
    // Writing the code from here must not start the type-ahead: CompleteCode returns at once while
    // m_bNotify is off.
    CHandlersOff off(m_bNotify);
    // Cleared before the look-up, so that no selection or a failed read does not leave the code of
    // the vehicle chosen before.
    SetText(IDC_EDIT_CODAUTO, wxString());
    if (sel < 0)
        return;
    shvw::CBoundQuery query;
    std::wstring codice;
    if (shvw::OpenBound(query, m_session, L"SELECT Codice FROM Automezzi WHERE IDDitta = ? AND IDAutomezzo = ?",
                        {LONG(m_lIDDitta), LONG(m_cbAutomezzo->GetItemData(sel))}) == S_OK &&
        query.MoveFirst() == S_OK && query.GetValue(1, codice) == DBSTATUS_S_OK)
        SetText(IDC_EDIT_CODAUTO, codice);
}

void CThirdMov::OnNewAuto()
{
    ShowAutomezzo(AskHost(WM_RECORDNEW, VIEW_KIND_AUTOMEZZI, 0));
}

void CThirdMov::OnOpenAuto()
{
    const int sel = m_cbAutomezzo->GetSelection();
    if (sel < 0)
        return;
    ShowAutomezzo(AskHost(WM_RECORDOPEN, VIEW_KIND_AUTOMEZZI, m_cbAutomezzo->GetItemData(sel)));
}

// Takes the host's answer after a record was created or opened. Zero or less means there is no
// record to show, and the combo is left alone.
void CThirdMov::ShowAutomezzo(LRESULT id)
{
    if (id <= 0)
        return;
    // The list is read again first, since a new vehicle is not in it yet and an opened one may
    // have another name. Only then can it be selected, and the selection handler is called
    // directly to bring the code edit and the open button into line.
    FillAutomezzi();
    SelectByData(m_cbAutomezzo, static_cast<long>(id));
    wxCommandEvent selected;
    OnCbnSelendokComboboxexAuto(selected);
    NotifyDataChanged(VIEW_KIND_AUTOMEZZI);
}

void CThirdMov::OnEnChangeEditCodauto()
{
    // Dismissed vehicles are listed but never completed.
    const LONG id = CompleteCode(IDC_EDIT_CODAUTO, L"SELECT IDAutomezzo, Codice FROM Automezzi WHERE Dismesso = 0 AND "
                                                   L"Codice LIKE ? ESCAPE '\\' AND IDDitta = ? ORDER BY CASE WHEN "
                                                   L"Codice = ? THEN 0 ELSE 1 END, Nome");
    if (id == 0)
        return;
    // Held off while the combo follows the edit, so that the selection does not rewrite the code
    // still being typed.
    CHandlersOff off(m_bNotify);
    SelectByData(m_cbAutomezzo, id);
}

// Completes the code being typed and returns the id of the record found, or 0 when there is
// nothing to do. The statement must take the pattern, the company and the typed text in that
// order, and return the id and the code.
LONG CThirdMov::CompleteCode(int editId, const wchar_t* sql)
{
    wxTextCtrl* edit = Edit(editId);
    // While a delete key is held nothing is completed, or the characters just removed would come
    // straight back. The m_bNotify test stops changes made by the program itself.
    if (!m_bNotify || IsDeleteHeld(edit))
        return 0;
    const wxString typed = edit->GetValue();
    shvw::CBoundQuery query;
    // The code typed is a prefix, "*" any run of characters; one whose code is that very text
    // comes before those whose code only begins with it (in the list's own order).
    const std::wstring text = typed.ToStdWstring();
    if (shvw::OpenBound(query, m_session, sql, {shvw::LikePattern(text), LONG(m_lIDDitta), text}) != S_OK ||
        query.MoveFirst() != S_OK)
        return 0;
    LONG id = 0;
    std::wstring codice;
    query.GetValue(1, id);
    query.GetValue(2, codice);
    CHandlersOff off(m_bNotify);
    edit->ChangeValue(codice);
    // The added part is left selected so that the next key replaces it: "AB" completed to "AB12"
    // selects from 2 to 4. The minimum covers a typed text longer than the code found, as a
    // pattern with several "*" can be.
    edit->SetSelection(std::min<long>(static_cast<long>(typed.length()), edit->GetLastPosition()), edit->GetLastPosition());
    return id;
}

// ---- sites, reports, contracts -------------------------------------------------------------

namespace {

// The combo filled by `sql` (id, description, ...) bound with the company: rows without a
// description, or that `accept` refuses, are left out; `select` chosen, else the first.
void FillWorks(CComboBoxExExt* combo, db::CSession& session, const wchar_t* sql, LONG idDitta, int image, long select,
               const std::function<bool(shvw::CBoundQuery&)>& accept = nullptr)
{
    combo->ResetContentEx();
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, {idDitta}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0;
            std::wstring descrizione;
            // The id must be readable as well, because it becomes the item's data; `accept` runs
            // last and can read further columns of the same row.
            if (query.GetValue(1, id) != DBSTATUS_S_OK || query.GetValue(2, descrizione) != DBSTATUS_S_OK ||
                descrizione.empty() || (accept && !accept(query)))
                continue;
            AppendItem(combo, descrizione, image, id);
            // The item just added is the last one, hence the count less one.
            if (id == select)
                combo->SetSelection(static_cast<int>(combo->GetCount()) - 1);
        }
    SetComboExDropWidth(combo);
    // Reached also when `select` was refused or does not exist, so a combo with items never stays
    // without a selection.
    if (combo->GetSelection() < 0 && combo->GetCount() > 0)
        combo->SetSelection(0);
}

} // namespace

void CThirdMov::FillCantieri(long nIDCantiere)
{
    // Only the sites started within the document's period.
    const COleDateTime inizio(m_stInizio), fine(m_stFine);
    FillWorks(m_cbCantiere, m_session, L"SELECT IDCantiere, Descrizione, DataInit FROM Cantieri WHERE IDDitta = ?",
              LONG(m_lIDDitta), kImgCantiere, nIDCantiere, [&](shvw::CBoundQuery& query) {
                  DATE init = 0;
                  // A site without a start date cannot be placed in the period and is refused.
                  if (query.GetDateValue(3, init) != DBSTATUS_S_OK)
                      return false;
                  const COleDateTime start(init);
                  // Each end of the period limits only if it is a valid date, so an unset one
                  // leaves that side open. A start equal to either end is accepted.
                  return start.GetStatus() == COleDateTime::valid &&
                         !(inizio.GetStatus() == COleDateTime::valid && start < inizio) &&
                         !(fine.GetStatus() == COleDateTime::valid && start > fine);
              });
    // FillWorks has chosen an item without updating the rest, so the handler is called to set the
    // code edit and the open button for it. The reports and contracts do the same.
    OnCbnSelendokComboboxexContolav();
}

void CThirdMov::FillVerbali(long nIDVerbale)
{
    // No `accept` is passed: reports, like contracts, are listed whatever the document's period.
    FillWorks(m_cbCantiere, m_session, L"SELECT IDVerbale, Descrizione FROM Verbali WHERE IDDitta = ?", m_lIDDitta,
              kImgVerbale, nIDVerbale);
    OnCbnSelendokComboboxexContolav();
}

void CThirdMov::FillContratti(long nIDContratto)
{
    FillWorks(m_cbCantiere, m_session, L"SELECT IDContratto, Descrizione FROM Contratti WHERE IDDitta = ?", m_lIDDitta,
              kImgContratto, nIDContratto);
    OnCbnSelendokComboboxexContolav();
}

void CThirdMov::OnCbnSelendokComboboxexContolav()
{
    const int sel = m_cbCantiere->GetSelection();
    CHandlersOff off(m_bNotify);
    if (sel < 0) {
        SetText(IDC_EDIT_CODCANT, wxString());
        EnableTool(ID_OPEN_CANT, false);
        return;
    }
    EnableTool(ID_OPEN_CANT, true);
    // The destination kind starts at -1 in a layout without sites, and kWork must not be indexed
    // with it.
    if (m_nTipoDest < 0 || m_nTipoDest > 2)
        return;
    shvw::CBoundQuery query;
    std::wstring codice;
    if (shvw::OpenBound(query, m_session, kWork[m_nTipoDest].code, {LONG(m_cbCantiere->GetItemData(sel))}) == S_OK &&
        query.MoveFirst() == S_OK && query.GetValue(1, codice) == DBSTATUS_S_OK)
        SetText(IDC_EDIT_CODCANT, codice);
}

// Reads the picker's list again for the current kind and selects the given record. Both callers
// have already limited m_nTipoDest to 0 to 2, so the default case is 2.
void CThirdMov::RefillWorks(long select)
{
    switch (m_nTipoDest) {
    case 0:
        FillCantieri(select);
        NotifyDataChanged(VIEW_KIND_CANTIERI);
        break;
    case 1: FillVerbali(select); break;
    default: FillContratti(select); break;
    }
}

void CThirdMov::OnNewCant()
{
    if (m_nTipoDest < 0 || m_nTipoDest > 2)
        return;
    const int sel = m_cbCantiere->GetSelection();
    // The current selection goes along with the request for a new record, or 0 when nothing is
    // selected.
    const LRESULT id = AskHost(WM_RECORDNEW, kWork[m_nTipoDest].viewKind, sel < 0 ? 0 : m_cbCantiere->GetItemData(sel));
    if (id <= 0)
        return;
    RefillWorks(static_cast<long>(id));
}

void CThirdMov::OnOpenCant()
{
    const int sel = m_cbCantiere->GetSelection();
    if (m_nTipoDest < 0 || m_nTipoDest > 2 || sel < 0)
        return;
    const LRESULT id = AskHost(WM_RECORDOPEN, kWork[m_nTipoDest].viewKind, m_cbCantiere->GetItemData(sel));
    if (id <= 0)
        return;
    // An opened record may have changed its description or, for a site, its start date, so the
    // whole list is read again. A site now outside the period is no longer listed, and the first
    // one is selected instead.
    RefillWorks(static_cast<long>(id));
}

void CThirdMov::OnFindCant()
{
    if (m_nTipoDest < 0 || m_nTipoDest > 2)
        return;
    CFindDlg dialog(this);
    if (dialog.DoModal() != wxID_OK || dialog.m_strFind.empty())
        return;
    const std::wstring pattern = CEditSel::MakePrefixPattern(dialog.m_strFind);
    LONG found = 0;
    // The statements run in order and the first that yields a positive id ends the search. For
    // sites the joined text comes first, then the description and the address alone, which still
    // match when another of the joined fields is null.
    for (const wchar_t* sql : kWork[m_nTipoDest].search) {
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, m_session, sql, {pattern, LONG(m_lIDDitta)}) == S_OK && query.MoveFirst() == S_OK &&
            query.GetValue(1, found) == DBSTATUS_S_OK && found > 0)
            break;
        // Reset so that a value from a failed attempt is not taken for a result after the loop.
        found = 0;
    }
    if (found <= 0)
        return;
    {
        CHandlersOff off(m_bNotify);
        // The search covers the whole company, but the combo may hold fewer, such as only the
        // sites of the period. A record found but not listed changes nothing.
        if (!SelectByData(m_cbCantiere, found))
            return;
    }
    OnCbnSelendokComboboxexContolav();
}

void CThirdMov::OnEnChangeEditCodcant()
{
    if (m_nTipoDest < 0 || m_nTipoDest > 2)
        return;
    // The kind is checked above because the statement is picked from kWork by it.
    const LONG id = CompleteCode(IDC_EDIT_CODCANT, kWork[m_nTipoDest].typeAhead);
    if (id == 0)
        return;
    CHandlersOff off(m_bNotify);
    SelectByData(m_cbCantiere, id);
}
