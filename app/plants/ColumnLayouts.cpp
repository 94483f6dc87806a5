/*
 * Builds, loads, repairs and saves the arrays of column descriptors, one array for each kind of
 * list. Load reads the file or falls back to FillDefaults, and both ways end in Complete, so the
 * caller gets at least the full number of columns. DefaultColumn makes the descriptors both for a
 * fresh layout and for the gaps of a repaired one, which keeps the two consistent. The arrays hold
 * raw pointers that they own by convention only: whoever filled one must pass it to Free.
 */
#include "plants/ColumnLayouts.h"

#include "utl/ListObject.h"
#include "win/archive.h"

#include <algorithm>
#include <iterator>

#include <wx/filefn.h>
#include <wx/filename.h>

namespace layouts {

namespace {

// Titles of the 38 plants columns; the refrigeration, heat-exchanger and cogenerator
// layouts differ only at indexes 22 to 25.
const wchar_t* const kPlantTitles[kPlantColumns] = {
    L"Nome Titolare", L"Cognome Titolare", L"Rag.Soc. Titolare", L"C.A.P. Titolare", L"Comune Titolare",
    L"Provincia Titolare", L"Telefono Titolare", L"Nome Occupante", L"Cognome Occupante", L"Rag.Soc. Occupante",
    L"C.A.P. Occupante", L"Comune Occupante", L"Provincia Occupante", L"Telefono Occupante", L"Nome Responsabile",
    L"Cognome Responsabile", L"Rag.Soc. Responsabile", L"C.A.P. Responsabile", L"Comune Responsabile",
    L"Provincia Responsabile", L"P.I.v.a. Responsabile", L"Telefono Responsabile", L"Matricola Caldaia",
    L"Tipo Caldaia", L"Costruttore Caldaia", L"Modello Caldaia", L"Codice Impianto", L"Cellulare Titolare",
    L"Cellulare Occupante", L"Cellulare Responsabile", L"Nome Amministratore", L"Cognome Amministratore",
    L"Rag.Soc. Amministratore", L"Cellulare Amministratore", L"Indirizzo Proprietario", L"Indirizzo Occupante",
    L"Data Installazione", L"Data Accensione"};

// The rows follow the order of Which from Frigo on, and the four columns stand for indexes 22 to
// 25.
const wchar_t* const kOtherTitles[3][4] = {
    {L"Matricola Frigo", L"Num. Circuiti", L"Costruttore Frigo", L"Modello Frigo"},
    {L"Matricola Scambiatore", L"Num. Scambiatore", L"Costruttore Scambiatore", L"Modello Scambiatore"},
    {L"Matricola Cogeneratore", L"Num. Cogeneratore", L"Costruttore Cogeneratore", L"Modello Cogeneratore"}};

// Indexes into kPlantTitles, not positions on screen: 26, for example, is "Codice Impianto".
constexpr int kPlantsShown[] = {0, 1, 2, 3, 4, 5, 6, 22, 25, 26};

struct SparePart {
    const wchar_t* title;
    UINT width;
    bool shown;
};
const SparePart kPartColumns[layouts::kSpareParts] = {
    {L"Codice", 100, true},      {L"Descrizione", 150, true}, {L"Scorta Min.", 100, false},
    {L"Prezzo", 100, false},     {L"Marca", 100, false},      {L"Fornitore", 150, false},
    {L"Carichi", 100, false},    {L"Scarichi", 100, false},   {L"Giacenza", 100, true},
    {L"Riordino", 100, false}};

CListObject* MakeColumn(const wxString& title, int index, UINT width, bool shown, bool sorted)
{
    auto* column = new CListObject(title);
    column->m_nOrder = static_cast<UINT>(index);
    column->m_nWidth = width;
    column->m_bVisible = shown;
    column->m_nSort = sorted ? 2 : 0;
    return column;
}

// The index must lie below DefaultSize(which), as nothing here checks it. The caller owns the
// descriptor returned.
CListObject* DefaultColumn(Which which, int index)
{
    if (which == Magazzino) {
        const SparePart& part = kPartColumns[index];
        return MakeColumn(part.title, index, part.width, part.shown, index == 0);
    }
    wxString title = kPlantTitles[index];
    // For Scambiatore and index 23 this takes row 2 - 1 = 1 and column 23 - 22 = 1, "Num.
    // Scambiatore".
    if (which != Impianti && index >= 22 && index <= 25)
        title = kOtherTitles[which - Frigo][index - 22];
    bool shown = index <= 2;
    if (which == Impianti)
        shown = std::find(std::begin(kPlantsShown), std::end(kPlantsShown), index) != std::end(kPlantsShown);
    return MakeColumn(title, index, index == 26 ? 100 : 150, shown, index == 0);
}

// Returns the new name, or an empty string when the rename fails or all 999 candidate names are
// taken.
wxString KeepAside(const wxString& path)
{
    for (int n = 1; n < 1000; ++n) {
        const wxString name = path + ".damaged" + (n > 1 ? wxString::Format("-%d", n) : wxString());
        if (wxFileName::Exists(name))
            continue;
        // Overwriting is off, so a file that appears under this name after the check is not
        // replaced.
        return wxRenameFile(path, name, false) ? name : wxString();
    }
    return wxString();
}

} // namespace

wxString FileName(Which which)
{
    // In the order of Which, whose value is the index.
    static const wxString names[Count] = {"Settings.dat", "FrigoSettings.dat", "ScambiatoreSettings.dat",
                                          "CogeneratoreSettings.dat", "MagSettings.dat"};
    return names[which];
}

int DefaultSize(Which which)
{
    return which == Magazzino ? kSpareParts : kPlantColumns;
}

void FillDefaults(Which which, CObArray& layout)
{
    for (int i = 0; i < DefaultSize(which); ++i)
        layout.Add(DefaultColumn(which, i));
}

void Complete(Which which, CObArray& layout)
{
    // A null element past the default size has no default to take and stays null, hence the null
    // test in the last loop.
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        if (!layout[i] && i < DefaultSize(which)) {
            layout[i] = DefaultColumn(which, static_cast<int>(i));
            static_cast<CListObject*>(layout[i])->m_bVisible = false;
        }
    // Files of earlier releases lack the last columns: they come in hidden.
    for (int i = static_cast<int>(layout.GetSize()); i < DefaultSize(which); ++i) {
        // A file with 30 plants columns gains indexes 30 to 37, each with its own index as its
        // order.
        CListObject* column = DefaultColumn(which, i);
        column->m_bVisible = false;
        layout.Add(column);
    }
    // Runs last so that it also covers the columns just added, and those the file itself holds as
    // hidden.
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        if (auto* column = static_cast<CListObject*>(layout[i]); column && !column->m_bVisible)
            column->m_nSort = CListObject::kHidden;
}

void Free(CObArray& layout)
{
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    // Drops the dangling pointers, so the array can be filled again.
    layout.RemoveAll();
}

LoadResult Load(const wxString& path, Which which, CObArray& layout, wxString* pKeptAs)
{
    LoadResult result = LoadResult::Loaded;
    if (!wxFileName::FileExists(path)) {
        result = LoadResult::Defaults;
        FillDefaults(which, layout);
    } else if (!LoadListLayoutFile(path, layout)) {
        const wxString kept = KeepAside(path);
        if (pKeptAs)
            *pKeptAs = kept;
        // A failed read may have left some descriptors behind; the defaults are appended, so they
        // must start from an empty array.
        Free(layout);
        FillDefaults(which, layout);
        result = LoadResult::KeptAside;
    }
    Complete(which, layout);
    return result;
}

bool Save(const wxString& path, const CObArray& layout, wxString* pError)
{
    // Serialize is not const because the same function also reads; with a storing archive it only
    // writes the array.
    return ArchiveStoreFile(path, [&](CArchive& ar) { const_cast<CObArray&>(layout).Serialize(ar); }, pError);
}

} // namespace layouts
