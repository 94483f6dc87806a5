// The rows page's article selection: what choosing an article (or a generic description)
// writes into the edit area, the price rule and the party's currency.
#include "docpages/ThirdMov.h"

#include "ComboBoxExExt.h"
#include "Lookups.h"
#include "articles/ArticleImages.h"
#include "data/ConvertValuta.h"
#include "docpages/DocPrices.h"
#include "tables/TableDialog.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <set>

// Rewrites entry 0 of the article box, its ids included. A null text leaves CBEIF_TEXT out of the
// mask, so the entry keeps the text it has; an empty string, by contrast, clears it.
void CThirdMov::SetArticleItem(const wxString* text, int image, long nIDArticolo, long nIDVariante)
{
    COMBOBOXEXITEM item;
    item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | (text ? CBEIF_TEXT : 0);
    item.iItem = 0;
    if (text)
        item.pszText = *text;
    item.iImage = item.iSelectedImage = image;
    m_cbArticolo->SetItem(item);
    m_cbArticolo->SetItemDataEx(0, nIDArticolo, nIDVariante);
}

COleCurrency CThirdMov::FindBestPrice(long nID, bool bVariante)
{
    return docpages::FindBestPrice(m_session, m_lIDDitta, nID, bVariante);
}

// nID works both ways: it brings in the party's key and takes back the id of its currency, while
// the symbol is returned. A caller that still needs the party's key must keep a copy.
wxString CThirdMov::FindValuta(long& nID, bool bCliente)
{
    if (Sistema()) {
        nID = 0;
        return wxString();
    }
    const docpages::PartyCurrency currency = docpages::FindPartyCurrency(m_session, m_lIDDitta, nID, bCliente);
    nID = currency.id;
    return currency.symbol;
}

// Offers the company's units, for a row without an article. It does nothing while m_bNotify is
// off, which is why SelectNoArticle switches the flag on around its call.
void CThirdMov::FillComboUM(long nIDUM)
{
    if (!m_bNotify)
        return;
    m_cbUM->Clear();
    shvw::CBoundQuery units;
    if (shvw::OpenBound(units, m_session, L"SELECT Descrizione, IDDitta, IDUM, Sigla FROM UnMis WHERE IDDitta = ?",
                        {LONG(m_lIDDitta)}) == S_OK)
        for (HRESULT hr = units.MoveFirst(); hr == S_OK; hr = units.MoveNext()) {
            // Columns count from 1, so 3 is IDUM and 4 is Sigla. A unit lacking either is left
            // out, having nothing to store or to show.
            LONG id = 0;
            std::wstring sigla;
            if (units.GetValue(3, id) != DBSTATUS_S_OK || units.GetValue(4, sigla) != DBSTATUS_S_OK)
                continue;
            const int item = m_cbUM->Append(wxString(sigla));
            SetComboItemData(m_cbUM, item, id);
            if (id == nIDUM)
                m_cbUM->SetSelection(item);
        }
    // An nIDUM that matches no unit, such as the 0 passed by SelectNoArticle, falls back to the
    // first one.
    if (m_cbUM->GetCount() > 0 && m_cbUM->GetSelection() < 0)
        m_cbUM->SetSelection(0);
}

// Entry point for a choice in the edit area; an article id of 0 or less means a row without an
// article. Notification is off while the controls are written and is on at the end whatever it was
// before, so a caller that wants it off must switch it off again.
void CThirdMov::SelectArt(long nIDArticolo, long nIDVariante, long nIDUM, bool storedRow)
{
    EnableTool(ID_OPEN_ART, nIDArticolo > 0);
    m_cbUM->SetSelection(wxNOT_FOUND);
    m_bNotify = false;
    if (nIDArticolo > 0)
        SelectArticle(nIDArticolo, nIDVariante, nIDUM, storedRow);
    else
        SelectNoArticle();
    m_bNotify = true;
}

// Fills the edit area from an article. With storedRow the price is not worked out and the
// quantity's focus handler is not run, so a row already saved keeps its own price; VAT is still
// proposed if none is chosen.
void CThirdMov::SelectArticle(long nIDArticolo, long nIDVariante, long nIDUM, bool storedRow)
{
    if (m_bContoLav && !m_bAutomezzi) {
        ShowDescriptionLine(true);
    } else {
        Enable(IDC_STATIC_DESCRIZIONE, false);
        Enable(IDC_EDIT_DESCRIZIONE, false);
    }
    Enable(IDC_EDIT_CODART, true);

    wxString codice, codForn, descrizione;
    long base = 0, second = 0;
    float peso = 1;
    ArtOwner owner;
    if (!GetArtInfo(&m_session, nIDArticolo, nIDVariante, codice, codForn, descrizione, base, second, peso, &owner))
        return;
    // The box holds at most the article's two units, and one entry when both are the same. A unit
    // unknown to m_mapUM is left out.
    m_cbUM->Clear();
    if (auto found = m_mapUM.find(base); found != m_mapUM.end())
        SetComboItemData(m_cbUM, m_cbUM->Append(found->second), base);
    if (second != base)
        if (auto found = m_mapUM.find(second); found != m_mapUM.end())
            SetComboItemData(m_cbUM, m_cbUM->Append(found->second), second);
    // If nIDUM is neither of the two units nothing is selected here, and the first entry is taken
    // near the end of the method.
    for (unsigned n = 0; n < m_cbUM->GetCount(); ++n)
        if (GetComboItemData(m_cbUM, n) == nIDUM)
            m_cbUM->SetSelection(static_cast<int>(n));

    // Prices and VAT only for an article of the company.
    if (owner.idDitta == m_lIDDitta && m_bFatturare) {
        // A VAT code already chosen stays; otherwise the article's.
        if (m_cbIva->GetSelection() <= 0) {
            // Reached when no VAT entry or entry 0 is selected: both count as not chosen yet.
            const LONG idIva = owner.idIva;
            for (unsigned n = 0; n < m_cbIva->GetCount(); ++n)
                if (GetComboItemData(m_cbIva, n) == idIva) {
                    m_cbIva->SetSelection(static_cast<int>(n));
                    break;
                }
            // Selecting from code raises no event in wxWidgets, so the handler is called by hand
            // to let the page react as it does to the user's choice.
            wxCommandEvent selected;
            OnCbnSelendokComboIva(selected);
        }
        if (!storedRow) {
            // The price is looked up by the variant's id when there is one, by the article's
            // otherwise. It is converted to the party's currency before being shown with that
            // currency's symbol; under Sistema() the conversion is skipped.
            const docpages::PartyCurrency currency = RowCurrency();
            COleCurrency price = nIDVariante > 0 ? FindBestPrice(nIDVariante, true) : FindBestPrice(nIDArticolo, false);
            if (!Sistema())
                price = ConvertValuta(price, currency.id, 0, m_session);
            SetText(IDC_EDIT_PREZZO, FormatCurrency(price, currency.symbol));
        }
    }

    // A quantity of 0 disables adding the row. A quantity other than 0 enables it just when the
    // rows are neither grouped nor exploded; otherwise the tool stays as it was.
    if (ParseNumber(Edit(IDC_EDIT_QT)->GetValue(), 0, 0) == 0)
        EnableTool(ID_ADD_ROW, false);
    else if (!m_bRaggruppate && !m_bEsplose)
        EnableTool(ID_ADD_ROW, true);

    // Kept off while the code and the article box are written below. The method does not switch it
    // back on: SelectArt does so after it returns.
    m_bNotify = false;
    SetText(IDC_EDIT_CODART, codice);
    m_lIDArticolo = nIDArticolo;
    m_lIDVarArt = nIDVariante;
    // A loaded list is searched for the exact pair, since (12, 0) and (12, 5) are two entries. An
    // unloaded one has its entry 0 rewritten to show this article.
    if (m_bListaArticoli) {
        for (unsigned n = 0; n < m_cbArticolo->GetCount(); ++n) {
            long a = 0, v = 0;
            m_cbArticolo->GetItemDataEx(static_cast<int>(n), a, v);
            if (a == nIDArticolo && v == nIDVariante) {
                m_cbArticolo->SetSelection(static_cast<int>(n));
                break;
            }
        }
    } else {
        SetArticleItem(&descrizione, nIDVariante > 0 ? AIM_VARIANT : AIM_ARTICLE, nIDArticolo, nIDVariante);
        m_cbArticolo->Refresh();
        if (m_cbArticolo->GetSelection() < 0)
            m_cbArticolo->SetSelection(0);
    }
    if (m_cbUM->GetCount() > 0 && m_cbUM->GetSelection() < 0)
        m_cbUM->SetSelection(0);
    if (storedRow)
        return;
    wxFocusEvent focus;
    OnEnSetfocusEditQt(focus);
}

// A result of 0 means no causal, which PickFirstAllowed takes as no restriction. The delivery
// note's causal comes first; without one, an invoice with m_nTipoFatt 1 uses m_lIDCauMag.
LONG CThirdMov::ArticleCausal() const
{
    if (m_pBolla)
        return m_pBolla->m_IDCausaleStatus == DBSTATUS_S_OK ? m_pBolla->m_IDCausale : 0;
    return m_nTipoFatt == 1 ? m_lIDCauMag : 0;
}

// Selects the first article by description that the causal allows, without loading the whole list
// into the box. Returns false when none qualifies or the query fails, and the caller then goes on
// with a row without an article.
bool CThirdMov::PickFirstAllowed()
{
    const LONG causal = ArticleCausal();
    std::vector<LONG> tipi, famiglie;
    if (causal > 0) {
        shvw::ReadIds(m_session, L"SELECT Tipo FROM TypeInMov WHERE IDCausale = ? ORDER BY Tipo", {causal}, tipi);
        shvw::ReadIds(m_session, L"SELECT IDFamArt FROM CatInMov WHERE IDCausale = ?", {causal}, famiglie);
    }
    // Type and family must both be allowed. With types 1 and 2 and family 4, an article of type 2
    // and family 4 passes, while one of type 2 with a null family does not. A causal with no types
    // or no families listed allows nothing.
    const std::set<LONG> types(tipi.begin(), tipi.end()), families(famiglie.begin(), famiglie.end());
    shvw::CBoundQuery candidates;
    if (shvw::OpenBound(candidates, m_session,
                        L"SELECT IDArticolo, Tipo, IDFamArt, Descrizione FROM Articoli WHERE IDDitta = ? ORDER BY "
                        L"Descrizione",
                        {LONG(m_lIDDitta)}) != S_OK)
        return false;
    for (HRESULT hr = candidates.MoveFirst(); hr == S_OK; hr = candidates.MoveNext()) {
        LONG id = 0, tipo = 0, famiglia = 0;
        if (candidates.GetValue(1, id) != DBSTATUS_S_OK)
            continue;
        const bool hasTipo = candidates.GetValue(2, tipo) == DBSTATUS_S_OK;
        const bool hasFamiglia = candidates.GetValue(3, famiglia) == DBSTATUS_S_OK;
        const bool allowed = causal <= 0 || (hasTipo && hasFamiglia && types.count(tipo) && families.count(famiglia));
        if (!allowed)
            continue;
        std::wstring descrizione;
        candidates.GetValue(4, descrizione);
        const wxString text = descrizione;
        SetArticleItem(&text, AIM_ARTICLE, id, 0);
        // Unit 0 matches no entry, so SelectArticle ends up on the article's first unit.
        SelectArticle(id, 0, 0);
        return true;
    }
    // No allowed article: item 0 left empty, the row without an article.
    const wxString empty;
    SetArticleItem(&empty, AIM_NONE, 0, 0);
    return false;
}

// Four cases, from whether the list is loaded and whether generic descriptions are allowed. Where
// they are not, a first article is tried, and success returns early because SelectArticle has
// already set the ids and fields. The other paths open the description line and end with both ids
// at 0.
void CThirdMov::SelectNoArticle()
{
    if (m_bListaArticoli) {
        if (!m_bDescGen) {
            long a = 0, v = 0;
            if (m_cbArticolo->GetCount() > 0)
                m_cbArticolo->GetItemDataEx(0, a, v);
            // Entry 0 without an article (an empty list, or a causal that allows none) would
            // ask for itself again: the row stays without an article.
            if (a > 0) {
                // SelectArt disabled this tool because it was called without an article; now that
                // one has been found it is enabled again.
                EnableTool(ID_OPEN_ART, true);
                SelectArticle(a, v, 0);
                return;
            }
        } else if (m_cbArticolo->GetCount() > 0) {
            // The null text keeps the generic caption that LoadArticleList gave entry 0 while its
            // ids and image are reset.
            SetArticleItem(nullptr, AIM_NONE, 0, 0);
            m_cbArticolo->SetSelection(0);
        }
    } else if (!m_bDescGen) {
        if (PickFirstAllowed()) {
            EnableTool(ID_OPEN_ART, true);
            return;
        }
    } else {
        const wxString generic = kDescrizioneGenerica;
        SetArticleItem(&generic, AIM_NONE, 0, 0);
        if (m_cbArticolo->GetSelection() < 0)
            m_cbArticolo->SetSelection(0);
        Label(IDC_STATIC_DESCRIZIONE)->SetLabel("&Descrizione");
    }
    Enable(IDC_STATIC_DESCRIZIONE, true);
    Enable(IDC_EDIT_DESCRIZIONE, true);
    if (m_bDescGen) {
        // FillComboUM returns at once with the flag off. It goes off again straight after, because
        // the fields below are still written from code.
        m_bNotify = true;
        FillComboUM(0);
        m_bNotify = false;
    } else {
        m_cbUM->Clear();
    }
    // Focus moves just when the page is visible, so filling a hidden page does not pull it away
    // from another window.
    if (IsShownOnScreen())
        Ctrl(IDC_EDIT_DESCRIZIONE)->SetFocus();
    if (m_bContoLav && !m_bAutomezzi) {
        Label(IDC_STATIC_DESCRIZIONE)->SetLabel("&Descrizione:");
        Show(IDC_EDIT_CODCANT, false);
        Show(IDC_EDIT_DESCRIZIONE, true);
        m_cbCantiere->Hide();
        m_hTbCantiere->Hide();
        Show(IDC_STATIC_PROVVIGIONE, true);
        Show(IDC_EDIT_PROVVIGIONE, true);
    }
    SetText(IDC_EDIT_CODART, wxString());
    m_lIDVarArt = m_lIDArticolo = 0;
}
