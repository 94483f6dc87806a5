/*
 * Moves a template row to and from the archive and translates special and annex codes into the
 * texts shown to the user. The special lookups and SetSpecial share one table.
 */
#include "export/RowModel.h"

IMPLEMENT_SERIAL(CRowModel, CObject, 0)

const wxString CRowModel::kSpeciale = "Speciale";

namespace {

struct Special {
    const char* name;
    const char* column;
};
// Indexed by id minus kFirstSpecial, so the entries must follow the order of the codes up to
// kLastSpecial.
const Special kSpecials[] = {
    {"Natura giuridica proprietario", "RagSocTit"},
    {"Natura giuridica occupante", "RagSocOcc"},
    {"Natura giuridica responsabile", "RagSocTR"},
    {"Natura giuridica amministratore", "RagSocAmm"},
};

} // namespace

void CRowModel::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The reading branch must take the values in this same order.
        ar << static_cast<int>(IDCampo) << Formato << Originale << Utente << Note << TabOriginale << TabUtente
           << static_cast<int>(Allegato);
    } else {
        IDCampo = ar.ReadLong();
        ar >> Formato >> Originale >> Utente >> Note >> TabOriginale >> TabUtente;
        Allegato = ar.ReadLong();
    }
}

wxString CRowModel::SpecialName(LONG id)
{
    return IsSpecial(id) ? wxString(kSpecials[id - kFirstSpecial].name) : wxString();
}

wxString CRowModel::SpecialColumn(LONG id)
{
    return IsSpecial(id) ? wxString(kSpecials[id - kFirstSpecial].column) : wxString();
}

void CRowModel::SetSpecial(LONG id)
{
    IDCampo = id;
    // No catalogue column exists for a special field, so its code stands here as text.
    Originale = wxString::Format("%d", static_cast<int>(id));
    TabOriginale = kSpeciale;
    TabUtente = kSpeciale;
    Utente = SpecialName(id);
}

wxString CRowModel::AllegatoText(LONG allegato)
{
    switch (allegato) {
    case ALLEGATO_ENTRAMBI: return "Entrambi";
    case ALLEGATO_G: return "Allegato G";
    case ALLEGATO_F: return "Allegato F";
    default: return wxString();
    }
}

LONG CRowModel::AllegatoOfText(const wxString& text)
{
    if (text == "Entrambi")
        return ALLEGATO_ENTRAMBI;
    if (text == "Allegato G")
        return ALLEGATO_G;
    // An unknown or empty text also gives this code.
    return ALLEGATO_F;
}
