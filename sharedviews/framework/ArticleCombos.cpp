// Article combo boxes: every item carries its (IDArticolo, IDVarArt) pair, the variants
// follow their article one indent deeper.
#include "Lookups.h"

#include "BoundQuery.h"
#include "ComboBoxExExt.h"
#include "data/ArticoliSet.h"
#include "data/VarArtSet.h"

#include <algorithm>
#include <functional>
#include <memory>

using shvw::Text;

namespace {

// Image numbers handed to the combo for both the normal and the selected state of an item; kits
// and their variants have numbers of their own.
enum : int { kImageNone = 4, kImageArticle = 2, kImageVariant = 3, kImageKit = 6, kImageKitVariant = 7 };
constexpr short kTipoKit = 5;

// The second marker is a lower bound: AddArticles sets it to 0, so each article of the firm with a
// positive id comes back. The order by description is what FillNewArt relies on when it looks for
// the place of a single article.
const wchar_t kArticoliQuery[] =
    L"SELECT CodArt, CodForn, Codice, CodIndicod, CodNat, Descrizione, Foto, Gestione, IDArticolo, IDDitta, "
    L"IDFamArt, IDFornitore, IDIva, IDUMBase, IDUMSecondo, Notes, PesoSpec, Prezzo, QtMin, PrezzoCam, CamDal, "
    L"CamAl, Stato, Tipo, TrexDue FROM Articoli WHERE IDDitta = ? AND IDArticolo > ? ORDER BY Descrizione, Codice";
// Takes the same two parameters in the same order as kArticoliQuery, with the comparisons
// exchanged: a firm bound of 0 admits any positive IDDitta, and the article is matched exactly.
const wchar_t kArticoloQuery[] =
    L"SELECT CodArt, CodForn, Codice, CodIndicod, CodNat, Descrizione, Foto, Gestione, IDArticolo, IDDitta, "
    L"IDFamArt, IDFornitore, IDIva, IDUMBase, IDUMSecondo, Notes, PesoSpec, Prezzo, QtMin, PrezzoCam, CamDal, "
    L"CamAl, Stato, Tipo, TrexDue FROM Articoli WHERE IDDitta > ? AND IDArticolo = ?";

// Inserts an item at pos (clamped to the end) with its pair; returns its index or -1.
int InsertArtItem(CComboBoxExExt* combo, int pos, const wxString& text, int image, int indent, long art, long var)
{
    COMBOBOXEXITEM item;
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    // A position past the end appends: 12 in a combo of 10 items becomes 10. Callers may therefore
    // keep counting after a failed insert.
    item.iItem = std::clamp(pos, 0, static_cast<int>(combo->GetCount()));
    item.pszText = text;
    item.iImage = image;
    item.iSelectedImage = image;
    item.iIndent = indent;
    const int index = combo->InsertItem(item);
    if (index >= 0)
        combo->SetItemDataEx(index, art, var);
    return index;
}

// The empty choice carries the pair (0, 0), which no article with a positive id shares.
void InsertNone(CComboBoxExExt* combo, int pos)
{
    InsertArtItem(combo, pos, L"<Nessuno>", kImageNone, 0, 0, 0);
}

bool IsKit(const ANAGRAFICHE::CArticoliSet& art)
{
    // The status is tested first, since a null Tipo leaves no kind to compare; such an article
    // counts as no kit.
    return art.m_TipoStatus == DBSTATUS_S_OK && art.m_Tipo == kTipoKit;
}

// The article's variants from *pos on, one indent deeper; selects the one asked for.
void AddVariants(CComboBoxExExt* combo, int* pos, db::CSession& session, ANAGRAFICHE::CVarArtSet& var,
                 const ANAGRAFICHE::CArticoliSet& art, int indent, long selArt, long selVar)
{
    // The caller passes the same variant record for article after article, so the key is set
    // before each opening and the rowset closed at the end. If it cannot be opened, the article
    // simply stays without variants.
    var.m_IDArticoloParam = art.m_IDArticolo;
    if (var.OpenRowset(session) != S_OK)
        return;
    const wxString artText = Text(art.m_Descrizione);
    const int image = IsKit(art) ? kImageKitVariant : kImageVariant;
    for (HRESULT hr = var.MoveFirst(); hr == S_OK; hr = var.MoveNext()) {
        const wxString varText = var.m_DescrizioneStatus == DBSTATUS_S_OK ? Text(var.m_Descrizione) : wxString();
        // The text starts with the article's own, for example "Vite --> M8", so a variant also
        // sorts after its article when FillNewArt compares texts. A null variant description
        // leaves the part after the arrow empty.
        const int index = InsertArtItem(combo, *pos, artText + L" --> " + varText, image, indent + 1,
                                        art.m_IDArticolo, var.m_IDVarArt);
        if (index >= 0 && art.m_IDArticolo == selArt && var.m_IDVarArt == selVar)
            combo->SetSelection(index);
        ++*pos;
    }
    var.Close();
}

// Which articles a filler takes; null takes every one.
using ArticleFilter = std::function<bool(const ANAGRAFICHE::CArticoliSet&)>;

// *count is both the position of the next insert and the running total: it goes up by one for the
// empty choice, each article and each variant, and the caller gets it back just past the last
// item.
void AddArticles(CComboBoxExExt* combo, int* count, long idDitta, db::CSession& session, int indent, long selArt,
                 long selVar, long excludeArt, bool addNone, const ArticleFilter& filter)
{
    auto art = std::make_unique<ANAGRAFICHE::CArticoliSet>(); // large records: on the heap
    art->m_IDDittaParam = idDitta;
    art->m_IDArticoloParam = 0;
    if (art->OpenRowset(session, kArticoliQuery) != S_OK)
        return;
    // Added only after the query has opened and only at the very start, so a failed query leaves
    // the combo as it was.
    if (addNone && *count < 1) {
        InsertNone(combo, 0);
        ++*count;
    }
    auto var = std::make_unique<ANAGRAFICHE::CVarArtSet>();
    for (HRESULT hr = art->MoveFirst(); hr == S_OK; hr = art->MoveNext()) {
        // Skipping here also drops the article's variants, because AddVariants is reached only for
        // an article that was offered itself.
        if (art->m_IDArticolo == excludeArt || art->m_DescrizioneStatus != DBSTATUS_S_OK)
            continue;
        if (filter && !filter(*art))
            continue;
        const int index = InsertArtItem(combo, *count, Text(art->m_Descrizione),
                                        IsKit(*art) ? kImageKit : kImageArticle, indent, art->m_IDArticolo, 0);
        // With selVar 0 the article itself is the one to select; otherwise the choice is left to
        // AddVariants, which compares both halves of the pair.
        if (index >= 0 && art->m_IDArticolo == selArt && selVar == 0)
            combo->SetSelection(index);
        ++*count;
        AddVariants(combo, count, session, *var, *art, indent, selArt, selVar);
    }
}

} // namespace

void FillAllArt(CComboBoxExExt* combo, int* count, long idDitta, db::CSession* session, int indent, long selArt,
                long selVar, long excludeArt, bool addNone)
{
    if (!combo || !count || !session)
        return;
    shvw::CWaitCursor wait;
    AddArticles(combo, count, idDitta, *session, indent, selArt, selVar, excludeArt, addNone, nullptr);
}

void FillComboArt(CComboBoxExExt* combo, db::CSession* session, long idDitta, long idCausale, long selArt, long selVar,
                  bool addNone)
{
    if (!combo || !session)
        return;
    shvw::CWaitCursor wait;
    if (addNone && combo->GetCount() == 0)
        InsertNone(combo, 0);
    // Read after the empty choice went in, so the articles land below it and AddArticles, which
    // adds one only while the count is under 1, does not add a second.
    int count = static_cast<int>(combo->GetCount());
    if (idCausale <= 0) {
        FillAllArt(combo, &count, idDitta, session, 0, selArt, selVar, 0, true);
        return;
    }
    // The causal's kinds and families, its key bound as a parameter.
    std::vector<LONG> kinds, families;
    const std::vector<SqlParam> causale{LONG(idCausale)};
    if (!shvw::ReadIds(*session, L"SELECT Tipo FROM TypeInMov WHERE IDCausale = ? ORDER BY Tipo", causale, kinds) ||
        !shvw::ReadIds(*session, L"SELECT IDFamArt FROM CatInMov WHERE IDCausale = ?", causale, families))
        return;
    // The two lists work differently when empty: no kinds refuses every article, no families
    // accepts any family. With kinds {1, 5} and no families, an article of kind 5 passes, but one
    // whose family is null is still refused.
    auto allowed = [&](const ANAGRAFICHE::CArticoliSet& art) {
        if (art.m_TipoStatus != DBSTATUS_S_OK || art.m_IDFamArtStatus != DBSTATUS_S_OK)
            return false;
        if (std::find(kinds.begin(), kinds.end(), LONG(art.m_Tipo)) == kinds.end())
            return false;
        return families.empty() || std::find(families.begin(), families.end(), art.m_IDFamArt) != families.end();
    };
    AddArticles(combo, &count, idDitta, *session, 0, selArt, selVar, 0, false, allowed);
}

void FillNewArt(CComboBoxExExt* combo, db::CSession* session, long idArticolo, int indent)
{
    if (!combo || !session)
        return;
    auto art = std::make_unique<ANAGRAFICHE::CArticoliSet>();
    art->m_IDDittaParam = 0;
    art->m_IDArticoloParam = idArticolo;
    if (art->OpenRowset(*session, kArticoloQuery) != S_OK || art->MoveFirst() != S_OK ||
        art->m_DescrizioneStatus != DBSTATUS_S_OK)
        return;
    const wxString text = Text(art->m_Descrizione);
    // Finds the first item whose text sorts after the new one, ignoring case; equal texts stay
    // ahead of it. Among "Bolt", "Bolt --> M8" and "Nut", a new "Gear" goes to position 2, so it
    // does not split Bolt from its variant.
    int pos = 0;
    const int n = static_cast<int>(combo->GetCount());
    while (pos < n && combo->GetString(pos).CmpNoCase(text) <= 0)
        ++pos;
    // Without the article's item its variants would hang under another article, so a failed insert
    // ends here.
    if (InsertArtItem(combo, pos, text, IsKit(*art) ? kImageKit : kImageArticle, indent, art->m_IDArticolo, 0) < 0)
        return;
    ++pos;
    auto var = std::make_unique<ANAGRAFICHE::CVarArtSet>();
    AddVariants(combo, &pos, *session, *var, *art, indent, -1, -1); // nothing selected
}

void ReplaceArt(CComboBoxExExt* combo, db::CSession* session, long idArticolo, int indent)
{
    if (!combo || !session)
        return;
    const int n = static_cast<int>(combo->GetCount());
    int first = 0;
    // Variants carry the same article id, but they are inserted below their article, so the first
    // match is the article's own item.
    for (; first < n; ++first) {
        long art = 0, var = 0;
        combo->GetItemDataEx(first, art, var);
        if (art == idArticolo)
            break;
    }
    if (first < n) {
        int last = first;
        // The variants are the unbroken run of items exactly one level deeper. The indent passed
        // in must be the one the article was filled with, or the run ends at once and the old
        // variants stay behind.
        for (int i = first + 1; i < n; ++i) {
            COMBOBOXEXITEM item;
            item.mask = CBEIF_INDENT;
            item.iItem = i;
            if (!combo->GetItem(item) || item.iIndent != indent + 1)
                break;
            last = i;
        }
        // Deleted from the last to the first, so the indexes still to be deleted do not shift: for
        // items 3 to 5 the order is 5, 4, 3.
        for (int i = last; i >= first; --i)
            combo->DeleteItemEx(i);
    }
    // Inserted anew rather than in the old place, since a changed description may sort elsewhere.
    // An article that was not in the combo is added by the same call.
    FillNewArt(combo, session, idArticolo, indent);
}
