// The rows page's ways of choosing the article: the full list of the combo, typing in it,
// the code with its type-ahead (articles, then variant codes), the search, a new or opened
// article through the host frame; and the random lot code.
#include "docpages/ThirdMov.h"

#include "ComboBoxExExt.h"
#include "Lookups.h"
#include "ViewProtocol.h"
#include "articles/ArticleImages.h"
#include "articles/FindArtDlg.h"
#include "docpages/ArticleLookup.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

constexpr const wchar_t* kNotFoundAsk =
    L"Articolo non trovato nell'archivio scelto nella causale di movimento, su desidera inserirne uno nuovo?";
constexpr const wchar_t* kNotFound = L"Articolo non trovato nell'archivio scelto nella causale di movimento!";

} // namespace

// Both lists are emptied before the causal is looked at, so nothing of an earlier causal stays
// behind. ArticleAllowed reads these cached lists and not the database, so callers run this first.
void CThirdMov::ReadArticleCausal()
{
    m_artTipi.clear();
    m_artFamiglie.clear();
    const LONG causal = ArticleCausal();
    if (causal <= 0)
        return;
    shvw::ReadIds(m_session, L"SELECT Tipo FROM TypeInMov WHERE IDCausale = ? ORDER BY Tipo", {causal}, m_artTipi);
    shvw::ReadIds(m_session, L"SELECT IDFamArt FROM CatInMov WHERE IDCausale = ?", {causal}, m_artFamiglie);
}

// With kinds {1, 3} and no families listed, kind 3 of family 8 passes; with families {5} the same
// article is refused. Without a causal above zero everything passes, so empty lists do no harm
// there.
bool CThirdMov::ArticleAllowed(LONG tipo, bool hasTipo, LONG famiglia, bool hasFamiglia)
{
    if (ArticleCausal() <= 0)
        return true;
    auto listed = [](const std::vector<LONG>& list, LONG value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    // As the causal's article list decides: a kind and a family are needed, the kind listed,
    // and the family too when the causal lists any.
    return hasTipo && hasFamiglia && listed(m_artTipi, tipo) && (m_artFamiglie.empty() || listed(m_artFamiglie, famiglia));
}

// The full list is loaded at the first drop-down; m_bListaArticoli makes later ones return at
// once.
void CThirdMov::OnCbnDropdownComboboxexArticolo()
{
    if (m_nTipoFatt == 3 || m_bListaArticoli)
        return;
    shvw::CWaitCursor wait;
    {
        CHandlersOff off(m_bNotify);
        // Only item 0 is removed, so the code counts on the combo holding at most one item until
        // the list is loaded.
        if (m_cbArticolo->GetCount() > 0)
            m_cbArticolo->DeleteItemEx(0);
        // The generic description carries the ids 0 and 0, so choosing it ends in SelectArt(0, 0,
        // 0), the same call that clears the article.
        if (!m_bAutomezzi && m_bDescGen) {
            COMBOBOXEXITEM item;
            item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
            item.iItem = 0;
            item.pszText = kDescrizioneGenerica;
            item.iImage = item.iSelectedImage = AIM_NONE;
            m_cbArticolo->InsertItem(item);
            m_cbArticolo->SetItemDataEx(0, 0, 0);
        }
        // Left at -1, the combo is not filled: this happens without m_pBolla when m_nTipoFatt is
        // neither 0 nor 1. Zero does fill it, with no causal passed on.
        LONG causal = -1;
        if (m_pBolla)
            causal = ArticleCausal();
        else if (m_nTipoFatt == 1)
            causal = m_lIDCauMag;
        else if (m_nTipoFatt == 0)
            causal = 0;
        if (causal >= 0)
            FillComboArt(m_cbArticolo, &m_session, m_lIDDitta, causal, m_lIDArticolo, m_lIDVarArt, false);
        SetComboExDropWidth(m_cbArticolo);
    }
    // Set before the selection below, because OnCbnSelendokComboboxexArticolo returns while this
    // is false.
    m_bListaArticoli = true;
    if (m_bDescGen && m_cbArticolo->GetSelection() < 0) {
        {
            CHandlersOff off(m_bNotify);
            m_cbArticolo->SetSelection(0);
        }
        OnCbnSelendokComboboxexArticolo();
    }
}

void CThirdMov::OnCbnSelendokComboboxexArticolo()
{
    const int sel = m_cbArticolo->GetSelection();
    if (!m_bListaArticoli || sel < 0)
        return;
    long a = 0, v = 0;
    m_cbArticolo->GetItemDataEx(sel, a, v);
    // Comparing both ids keeps a repeated choice of the current article from running SelectArt
    // again.
    if (a != m_lIDArticolo || v != m_lIDVarArt)
        SelectArt(a, v, 0);
}

// Typing picks the first item that contains the text at any position, with case respected. When
// none matches, or the list is not loaded yet, the previous selection is put back, and the call at
// the end changes the article only if the ids differ.
void CThirdMov::OnCbnEditchangeComboboxexArticolo()
{
    if (!m_bNotify)
        return;
    const int previous = m_cbArticolo->GetSelection();
    if (previous < 0) {
        CHandlersOff off(m_bNotify);
        m_cbArticolo->SetSelection(wxNOT_FOUND);
    }
    int found = wxNOT_FOUND;
    if (m_bListaArticoli) {
        const wxString typed = m_cbArticolo->GetValue();
        for (unsigned n = 0; n < m_cbArticolo->GetCount() && found < 0; ++n)
            if (m_cbArticolo->GetString(n).Find(typed) != wxNOT_FOUND)
                found = static_cast<int>(n);
    }
    {
        CHandlersOff off(m_bNotify);
        m_cbArticolo->SetSelection(found >= 0 ? found : previous);
    }
    OnCbnSelendokComboboxexArticolo();
}

void CThirdMov::OnEnChangeEditCodart()
{
    wxTextCtrl* edit = Edit(IDC_EDIT_CODART);
    // While Delete is held the lookup is skipped, or the completion would put back the characters
    // being removed.
    if (!m_bNotify || IsDeleteHeld(edit))
        return;
    ReadArticleCausal();
    const wxString typed = edit->GetValue();
    const docpages::ArticleHit hit = docpages::FindArticleByCode(
        m_session, m_lIDDitta, typed,
        [this](LONG tipo, bool hasTipo, LONG famiglia, bool hasFamiglia) { return ArticleAllowed(tipo, hasTipo, famiglia, hasFamiglia); });
    const long article = hit.article, variant = hit.variant;
    if (article > 0) {
        SelectArt(article, variant, 0);
        // The completed tail is selected so that the next key replaces it: with "AB" typed and
        // "AB12" now in the field, characters 2 to 4 are selected. The minimum covers a field that
        // ends up shorter than what was typed.
        edit->SetSelection(std::min<long>(static_cast<long>(typed.length()), edit->GetLastPosition()),
                           edit->GetLastPosition());
        return;
    }
    // Without m_bImmArt an unknown code is passed over silently and the current article stays.
    if (!m_bImmArt)
        return;
    if (AfxMessageBox(kNotFoundAsk, MB_YESNO | MB_ICONQUESTION, this) == IDYES)
        OnNewArt();
    else
        SelectArt(0, 0, 0);
}

// An article that cannot be read, or whose family or kind is null, is refused. Columns count from
// 1 in the order of the SELECT, family first, while ArticleAllowed takes the kind first.
bool CThirdMov::CausalTakes(LONG idArticolo)
{
    if (ArticleCausal() <= 0)
        return true;
    ReadArticleCausal();
    shvw::CBoundQuery article;
    LONG famiglia = 0, tipo = 0;
    return shvw::OpenBound(article, m_session, L"SELECT IDFamArt, Tipo FROM Articoli WHERE IDArticolo = ?", {idArticolo}) ==
               S_OK &&
           article.MoveFirst() == S_OK && article.GetValue(1, famiglia) == DBSTATUS_S_OK &&
           article.GetValue(2, tipo) == DBSTATUS_S_OK && ArticleAllowed(tipo, true, famiglia, true);
}

void CThirdMov::OnNewArt()
{
    const LRESULT id = AskHost(WM_RECORDNEW, VIEW_KIND_ARTICOLI, 0);
    if (id < 1)
        return;
    if (!CausalTakes(static_cast<LONG>(id)))
        return;
    // Units and VAT rates are read again before the article is selected, so that it is selected
    // against the current lists. The chosen VAT rate is carried over by its id, as its position
    // may change.
    ReadUnits();
    const int sel = m_cbIva->GetSelection();
    ReloadIva(sel < 0 ? 0 : GetComboItemData(m_cbIva, static_cast<unsigned>(sel)));
    // If the full list is not loaded yet, nothing is added here: the first drop-down will load it.
    if (m_bListaArticoli) {
        CHandlersOff off(m_bNotify);
        FillNewArt(m_cbArticolo, &m_session, static_cast<long>(id), 0);
    }
    SelectArt(static_cast<long>(id), 0, 0);
    NotifyDataChanged(VIEW_KIND_ARTICOLI);
}

void CThirdMov::OnOpenArt()
{
    if (m_lIDArticolo < 1)
        return;
    const LRESULT id = AskHost(WM_RECORDOPEN, VIEW_KIND_ARTICOLI, m_lIDArticolo);
    if (id < 1)
        return;
    // The article may have been changed while open, so it is checked again; if the causal no
    // longer takes it, the page drops it.
    if (!CausalTakes(static_cast<LONG>(id))) {
        SelectArt(0, 0, 0);
        return;
    }
    ReadUnits();
    if (m_bListaArticoli) {
        CHandlersOff off(m_bNotify);
        ReplaceArt(m_cbArticolo, &m_session, static_cast<long>(id), 0);
    }
    SelectArt(static_cast<long>(id), m_lIDVarArt, 0);
    NotifyDataChanged(VIEW_KIND_ARTICOLI);
}

void CThirdMov::OnFindArt()
{
    ReadArticleCausal();
    CFindArtDlg dialog(this);
    dialog.m_session = m_session;
    dialog.m_nIDDitta = m_lIDDitta;
    if (dialog.DoModal() != wxID_OK)
        return;
    // The first allowed article among those found wins and the rest are ignored. The side arrays
    // may be shorter than the ids: a missing family reads 0 and a missing kind -1, and both count
    // as absent.
    for (size_t n = 0; n < dialog.m_arIDArticolo.size(); ++n) {
        const LONG famiglia = n < dialog.m_arIDFamArt.size() ? dialog.m_arIDFamArt[n] : 0;
        const short tipo = n < dialog.m_arTipo.size() ? dialog.m_arTipo[n] : -1;
        if (ArticleAllowed(tipo, tipo >= 0, famiglia, famiglia != 0)) {
            SelectArt(dialog.m_arIDArticolo[n], n < dialog.m_arIDVarArt.size() ? dialog.m_arIDVarArt[n] : 0, 0);
            return;
        }
    }
    if (!m_bImmArt) {
        AfxMessageBox(kNotFound, MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    if (AfxMessageBox(kNotFoundAsk, MB_YESNO | MB_ICONQUESTION, this) == IDYES)
        OnNewArt();
    else
        SelectArt(0, 0, 0);
}

void CThirdMov::OnGestLotto()
{
    // Seeded with the time in seconds at each command: two commands in one second give one code.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    wxString code;
    // The point goes in together with the sixth letter, so the code comes to five letters, a point
    // and four letters: ten characters, as in "KQZRM.TBXA".
    while (code.length() < 10) {
        if (code.length() == 5)
            code += '.';
        code += static_cast<wchar_t>(L'A' + std::rand() % 26);
    }
    SetText(IDC_EDIT_LOTTO, code);
}
