// One exported field of an export template: the database column it reads (table and name),
// the category and name the template editor shows, its catalogue id or special code, its
// size or format text, a note and the annex it belongs to.
//
// Stored in a template file by the archive under the class name "CRowModel", schema 0, so
// that templates written by the earlier Windows program load here and the other way round.
#pragma once

#include "win/archive.h"
#include "win/object.h"

#include <wx/string.h>

class CRowModel : public CObject {
    DECLARE_SERIAL(CRowModel)
public:
    CRowModel() = default;
    ~CRowModel() override = default;

    // The fields in the order of the file: IDCampo, Formato, Originale, Utente, Note,
    // TabOriginale, TabUtente, Allegato. The base class's own Serialize is not called.
    void Serialize(CArchive& ar) override;

    wxString TabOriginale;
    wxString Originale;
    wxString TabUtente;
    wxString Utente;
    LONG IDCampo = 0;
    wxString Formato;
    wxString Note;
    LONG Allegato = 0; // ALLEGATO_ENTRAMBI, ALLEGATO_G, ALLEGATO_F

    // The four legal-nature fields that have no catalogue row: codes 1000 to 1003 (owner,
    // occupant, appointed responsible person, administrator). Catalogue ids stay below them.
    static constexpr LONG kFirstSpecial = 1000;
    static constexpr LONG kLastSpecial = 1003;
    static bool IsSpecial(LONG id) { return id >= kFirstSpecial && id <= kLastSpecial; }
    // "Speciale": the category and table of a special row.
    static const wxString kSpeciale;
    // The name of a special code ("Natura giuridica proprietario" ...); empty for other ids.
    static wxString SpecialName(LONG id);
    // The plant column that holds the legal nature of a special code ("RagSocTit" ...); empty
    // for other ids.
    static wxString SpecialColumn(LONG id);
    // Makes this a special row of the code (table, category, name, column code in decimal).
    void SetSpecial(LONG id);

    enum { ALLEGATO_ENTRAMBI = 0, ALLEGATO_G = 1, ALLEGATO_F = 2 };
    // The text of an annex value in the editor's list: "Entrambi", "Allegato G", "Allegato F".
    static wxString AllegatoText(LONG allegato);
    // And back: "Entrambi" 0, "Allegato G" 1, anything else 2.
    static LONG AllegatoOfText(const wxString& text);
};
