/*
 * Draws a plant's Italian declaration of conformity on a device context, one page per entry of a
 * print job, in the installer's form or that of a firm's internal technical office.
 * CDichConf::Draw reads the plant's row by its key and hands it, with the firm's settings, to a
 * DeclarationDrawer, which works down the page section by section. The sections share the canvas,
 * its current pen and font, and write at fixed coordinates, y falling towards the foot. Nothing
 * flows from one to the next, so a section with variable text splits or cuts it to its own rows,
 * or leaves dotted lines to fill in by hand.
 */
#include "interventions/forms/DichConf.h"

#include "core/records/ImpiantiSet.h"
#include "interventions/forms/FormCanvas.h"

#include <wx/dc.h>

#include <iterator>
#include <memory>

namespace forms {

namespace {

// Literals with accents or typographic apostrophes must pass through here: wxString reads a plain
// char literal in the current locale's encoding and could garble them. FromUTF8 gives an empty
// string for invalid UTF-8, so the source has to stay saved as UTF-8.
wxString U(const char* text)
{
    return wxString::FromUTF8(text);
}

// Only a value fetched whole counts: OLE DB gives null and truncated columns other statuses. An
// empty text that is not null still counts as set.
bool Set(DBSTATUS status)
{
    return status == DBSTATUS_S_OK;
}

// The small-integer columns of the declaration and attachment boxes: null counts as 0.
bool Flag(short value, DBSTATUS status)
{
    // Any non-zero value is a yes, -1 as well as 1.
    return status == DBSTATUS_S_OK && value != 0;
}

// A text longer than n characters becomes its first m characters and the tail. Characters,
// not bytes: an accented letter or a typographic apostrophe counts once.
wxString Cut(const wxString& text, size_t n, size_t m, const wxString& tail)
{
    // With n 96, m 93 and "..." a text of 97 characters becomes 93 + 3 = 96, while one of exactly
    // 96 stays whole.
    return text.length() > n ? text.Left(m) + tail : text;
}

// The kinds of work, in the order of their boxes, as the plant stores them in lower case.
const struct {
    int box;
    // Both printed beside the box and compared with the stored text, so a change of wording here
    // also changes which plants match. It must stay lower case, because KindOfWork lowers only the
    // stored side.
    const char* label;
} kKinds[] = {
    {350, "nuovo impianto"}, {750, "trasformazione"}, {1150, "ampliamento"}, {1500, "manutenzione straordinaria"}};

// The position in this table is the code stored in the plant's m_Adibito (0 "industriale" to 3
// "altri usi"): reordering the rows would cross the wrong box.
const struct {
    int box;
    const char* label;
} kUses[] = {{550, "industriale"}, {950, "civile"}, {1350, "commercio"}, {1700, "altri usi"}};

// Made for a single Draw. It keeps references to the canvas, the plant and the firm, which must
// outlive it.
class DeclarationDrawer {
public:
    DeclarationDrawer(CFormCanvas& canvas, const CImpiantiSet& plant, const CFormSettings& firm, bool office)
        : c(canvas), p(plant), f(firm), office(office)
    {
    }

    void Draw()
    {
        // Fonts and the solid pen come first, since the sections rely on both. From Head on, a
        // section that changes the font goes back to body before it ends, and WritingLine goes
        // back to the solid pen, so the next one starts from the same state.
        MakeFonts();
        c.SetPen(CFormCanvas::SolidPen());
        Head();
        if (office)
            OfficeFirm();
        else
            InstallerFirm();
        Description();
        KindOfWork();
        Parties();
        BuildingUse();
        Declaration();
        Attachments();
        Closing();
    }

private:
    void MakeFonts()
    {
        // The setters change this one record, so the order matters: body is made before the weight
        // is raised, and subheading after title in order to inherit its 700.
        CFormFont record(100);
        body = c.CreateFont(record);
        large = c.CreateFont(CFormFont(120));
        title = c.CreateFont(record.SetHeight(55).SetWeight(700));
        subheading = c.CreateFont(record.SetHeight(36)); // still bold
    }

    // An empty writing line; the solid pen stays the page's pen for frame and boxes.
    void WritingLine(int left, int y, int right)
    {
        // In the text rows callers pass a y 30 below the row the line stands in for: the row at
        // -700 gets its line at -730.
        c.SetPen(CFormCanvas::DottedPen());
        c.Line(left, y, right, y);
        c.SetPen(CFormCanvas::SolidPen());
    }

    // The buffer is read only when the status vouches for it, so a null column gives an empty text
    // whatever the buffer holds.
    wxString Col(const wchar_t* value, DBSTATUS status) const { return Set(status) ? wxString(value) : wxString(); }

    void Head()
    {
        c.SetFont(body);
        if (office)
            c.Text(1830, -50, "Allegato II");
        else
            c.Text(1850, -50, "Allegato I");
        c.Text(1580, -100, U("(DI CUI ALL’ARTICOLO 7)"));
        c.Box(75, -150, 2030, -2820);
        c.SetFont(title);
        c.Text(150, -200, U("DICHIARAZIONE DI CONFORMITÀ DELL'IMPIANTO ALLA REGOLA D'ARTE"));
        // The sections that follow write at once without choosing a font, so body must be current
        // here.
        c.SetFont(body);
    }

    void InstallerFirm()
    {
        c.Text(100, -300, wxString::Format("Il sottoscritto %s %s", f.nome, f.cognome));
        c.Text(100, -350,
               wxString::Format("titolare o legale rappresentante dell'impresa (ragione sociale) %s", f.ragSoc));
        c.Text(100, -400,
               wxString::Format("operante nel settore %s con sede in %s %s n. %s", f.settore, f.via, f.indirizzo,
                                f.numCiv));
        c.Text(100, -450, wxString::Format("comune %s ( prov. %s ) tel. %s", f.comune, f.provincia, f.telefono));
        c.Text(100, -500, wxString::Format("part. IVA %s", f.partIva));
        // The box is crossed when the firm has the entry filled in. The sentence is printed either
        // way, as on the paper form, and the same holds for the box below.
        CrossBox(c, 100, -550, !f.ciaa.empty());
        c.Text(
            150, -550,
            wxString::Format(
                "iscritta nel registro delle imprese (D.P.R. 7/12/1995, n. 581) della camera C.I.A.A. di %s", f.ciaa));
        CrossBox(c, 100, -600, !f.albo.empty());
        c.Text(
            150, -600,
            wxString::Format("iscritta all'albo Provinciale delle imprese artigiane (l. 8/8/1985, n. 443) di %s n. %s",
                             f.albo, f.numAlbo));
    }

    void OfficeFirm()
    {
        c.Text(100, -300, wxString::Format("Il sottoscritto %s %s", f.nome, f.cognome));
        c.Text(100, -350, wxString::Format("Qualifica %s", f.qualifica));
        // This local text hides the member flag of the same name until the end of the method.
        const wxString office = wxString::Format(
            U("responsabile dell’Ufficio tecnico interno dell'impresa non installatrice (ragione sociale) %s"),
            f.ragSoc);
        // Counted in characters with the label included, and split at exactly that point, even
        // inside a word. A text of 130 gives 124 on the first row and 6 on the second. A text of
        // 124 or fewer leaves the second row as a dotted line.
        constexpr size_t kLine = 124;
        if (office.length() <= kLine) {
            c.Text(100, -400, office);
            WritingLine(100, -480, 2000);
        } else {
            c.Text(100, -400, office.Left(kLine));
            c.Text(100, -450, office.Mid(kLine));
        }
        c.Text(100, -500,
               wxString::Format("operante nel settore %s con sede in %s %s n. %s", f.settore, f.via, f.indirizzo,
                                f.numCiv));
        c.Text(100, -550, wxString::Format("comune %s ( prov. %s ) tel. %s", f.comune, f.provincia, f.telefono));
        c.Text(100, -600, wxString::Format("fax %s E-mail box %s", f.fax, f.email));
    }

    void Description()
    {
        const wxString label = "esecutrice dell'impianto (descrizione schematica):";
        // Null leaves two dotted lines under the label. An empty text that is not null goes on
        // below, where its length puts it in the one-row case.
        if (!Set(p.m_DescrizioneStatus)) {
            c.Text(100, -650, label);
            WritingLine(100, -730, 2000);
            WritingLine(100, -780, 2000);
            return;
        }
        const wxString text = wxString::Format("%s %s", label, wxString(p.m_Descrizione));
        // The lengths include the label and its space, 51 characters, so the first row has room
        // for 59 of the description. A total of 215 prints as 110 + 105 and leaves one dotted
        // line. A total of 230 takes the three-row case and prints as 110 + 96 + 24.
        constexpr size_t kFirst = 110, kSecond = 96;
        if (text.length() <= kFirst) {
            c.Text(100, -650, text);
            WritingLine(100, -730, 2000);
            WritingLine(100, -780, 2000);
        } else if (text.length() <= 2 * kFirst) {
            c.Text(100, -650, text.Left(kFirst));
            c.Text(100, -700, text.Mid(kFirst));
            WritingLine(100, -780, 2000);
        } else {
            c.Text(100, -650, text.Left(kFirst));
            c.Text(100, -700, text.Mid(kFirst, kSecond));
            c.Text(100, -750, text.Mid(kFirst + kSecond));
        }
    }

    void KindOfWork()
    {
        c.Text(100, -800, "Inteso come:");
        const wxString stored = Col(p.m_Inteso, p.m_IntesoStatus);
        // Lowered for the comparison only; the stored spelling is kept to be printed under
        // "altro". "Ampliamento" crosses its own box, while "Rifacimento" matches none and is
        // written out with its capital.
        const wxString kind = stored.Lower();
        bool matched = false;
        // No early exit on a match, because every box and label has to be drawn, crossed or not.
        for (const auto& k : kKinds) {
            const bool crossed = !kind.empty() && kind == k.label;
            matched = matched || crossed;
            CrossBox(c, k.box, -800, crossed);
            c.Text(k.box + 50, -800, k.label);
        }
        // The match must be exact apart from case, so any other non-empty text lands here. Null
        // and empty cross nothing at all.
        const bool other = !stored.empty() && !matched;
        CrossBox(c, 100, -850, other);
        c.Text(150, -850, "altro (1)");
        if (other)
            c.Text(300, -850, stored);
        else if (matched)
            WritingLine(300, -880, 2000);
    }

    wxString PrincipalLine() const
    {
        wxString line;
        // The company name wins over the person's, and a person needs both name and surname. With
        // neither, the line is left as it was, which is what makes the order of the two calls
        // below work.
        const auto principal = [&](const wxString& ragSoc, DBSTATUS ragSocStatus, const wxString& nome,
                                   DBSTATUS nomeStatus, const wxString& cognome, DBSTATUS cognomeStatus) {
            if (Set(ragSocStatus))
                line = wxString::Format("commissionato da: %s installato nei locali", ragSoc);
            else if (Set(cognomeStatus) && Set(nomeStatus))
                line = wxString::Format("commissionato da: %s %s installato nei locali", nome, cognome);
        };
        // The owner, when known, takes the place of the occupant.
        principal(p.m_RagSocOcc, p.m_RagSocOccStatus, p.m_NomeOcc, p.m_NomeOccStatus, p.m_CognomeOcc,
                  p.m_CognomeOccStatus);
        // Overwrites the occupant's line only if the owner has a company name or both names. An
        // owner with just a surname leaves the occupant in place.
        principal(p.m_RagSocTit, p.m_RagSocTitStatus, p.m_NomeTit, p.m_NomeTitStatus, p.m_CognomeTit,
                  p.m_CognomeTitStatus);
        // Municipality and province go in together or not at all, and are the occupant's even when
        // the owner is named before them.
        if (Set(p.m_ComuneOccStatus) && Set(p.m_ProvinciaOccStatus))
            line += wxString::Format(" siti nel comune di %s (prov. %s)", wxString(p.m_ComuneOcc),
                                     wxString(p.m_ProvinciaOcc));
        return line;
    }

    wxString SiteLine() const
    {
        wxString line;
        // The street needs all three parts, since a partial address would print "n." with nothing
        // after it. Staircase, floor and flat are added one by one: with only the floor known
        // besides the street, the line reads like "Via Roma n. 5 piano 2".
        if (Set(p.m_TipoIndOccStatus) && Set(p.m_IndirizzoOccStatus) && Set(p.m_NumCivOccStatus))
            line = wxString::Format("%s %s n. %s", wxString(p.m_TipoIndOcc), wxString(p.m_IndirizzoOcc),
                                    wxString(p.m_NumCivOcc));
        if (Set(p.m_ScalaStatus))
            line += wxString::Format(" scala %s", wxString(p.m_Scala));
        if (Set(p.m_PianoOccStatus))
            line += wxString::Format(" piano %s", wxString(p.m_PianoOcc));
        if (Set(p.m_InternoOccStatus))
            line += wxString::Format(" interno %s", wxString(p.m_InternoOcc));
        return line;
    }

    wxString OwnerAddressLine() const
    {
        wxString line;
        if (Set(p.m_TipoIndTitStatus) && Set(p.m_IndirizzoTitStatus) && Set(p.m_NumCivTitStatus))
            line = wxString::Format("%s %s n. %s", wxString(p.m_TipoIndTit), wxString(p.m_IndirizzoTit),
                                    wxString(p.m_NumCivTit));
        // Postcode, municipality and province form a second all-or-nothing group, independent of
        // the street.
        if (Set(p.m_CapTitStatus) && Set(p.m_ComuneTitStatus) && Set(p.m_ProvinciaTitStatus))
            line += wxString::Format(" - %s %s (%s)", wxString(p.m_CapTit), wxString(p.m_ComuneTit),
                                     wxString(p.m_ProvinciaTit));
        return line;
    }

    void Parties()
    {
        c.Text(100, -900,
               "Nota - Per gli impianti a gas specificare il tipo di gas distribuito: canalizzato della 1a - 2a - 3a "
               "famiglia; GPL da recipienti mobili;");
        c.Text(100, -950,
               "GPL da serbatoio fisso. Per gli impianti elettrici specificare la potenza massima impegnabile.");
        c.Text(100, -1000, PrincipalLine());
        c.Text(100, -1050, SiteLine());
        const wxString owner = U("di proprietà di (nome, cognome, o ragione sociale e indirizzo)");
        // A company name replaces the person's. Without one, each missing name prints as empty and
        // the label still appears, so the row can be completed by hand.
        if (Set(p.m_RagSocTitStatus))
            c.Text(100, -1100, wxString::Format("%s %s", owner, wxString(p.m_RagSocTit)));
        else
            c.Text(100, -1100,
                   wxString::Format("%s %s %s", owner, Col(p.m_NomeTit, p.m_NomeTitStatus),
                                    Col(p.m_CognomeTit, p.m_CognomeTitStatus)));
        c.Text(100, -1150, OwnerAddressLine());
    }

    void BuildingUse()
    {
        c.Text(100, -1200, "in edificio adibito ad uso:");
        // -1 matches no row of kUses, so a null column crosses nothing, as does a stored value
        // outside 0 to 3. A stored 2 crosses "commercio".
        const long use = Set(p.m_AdibitoStatus) ? p.m_Adibito : -1;
        for (size_t i = 0; i < std::size(kUses); ++i) {
            CrossBox(c, kUses[i].box, -1200, use == static_cast<long>(i));
            c.Text(kUses[i].box + 50, -1200, kUses[i].label);
        }
    }

    void Declaration()
    {
        c.SetFont(large);
        c.Text(office ? 1000 : 950, -1300, "DICHIARA");
        c.SetFont(body);
        c.Text(100, -1400,
               U("sotto la propria personale responsabilità, che l'impianto è stato realizzato in modo conforme alla "
                 "regola dell'arte, secondo"));
        c.Text(
            100, -1450,
            U("quanto previsto dall'art. 6, tenuto conto delle condizioni di esercizio e degli usi a cui è destinato "
              "l'edificio, avendo in particolare:"));

        CrossBox(c, 100, -1500, Flag(p.m_Progetto, p.m_ProgettoStatus));
        wxString project = "rispettato il progetto redatto ai sensi dell'art. 5 da (2):";
        if (Set(p.m_DescProgettoStatus))
            project += " " + wxString(p.m_DescProgetto);
        // The limit covers the fixed wording too, so a long description is shortened to what that
        // wording leaves. The tail ends in a semicolon because this is an item of a list.
        c.Text(150, -1500, Cut(project, 115, 112, "...;"));

        CrossBox(c, 100, -1550, Flag(p.m_Normativa, p.m_NormativaStatus));
        wxString standards = "seguito la normativa tecnica applicabile all'impiego (3):";
        if (Set(p.m_DescNormativaStatus))
            standards += " " + wxString(p.m_DescNormativa);
        // The first row takes 110 characters, label included, and the rest goes to the left margin
        // below. A text of 210 leaves 100 for the second row, over its 96, so 93 of them are
        // printed with the tail. A text of up to 110 leaves that row dotted.
        constexpr size_t kLine = 110;
        if (standards.length() <= kLine) {
            c.Text(150, -1550, standards);
            WritingLine(100, -1630, 2000);
        } else {
            c.Text(150, -1550, standards.Left(kLine));
            c.Text(100, -1600, Cut(standards.Mid(kLine), 96, 93, "...;"));
        }

        CrossBox(c, 100, -1650, Flag(p.m_CompAdatti, p.m_CompAdattiStatus));
        c.Text(150, -1650, "installato componenti e materiali adatti al luogo di installazione (artt. 5 e 6);");
        CrossBox(c, 100, -1700, Flag(p.m_ImpSicurezza, p.m_ImpSicurezzaStatus));
        c.Text(
            150, -1700,
            U("controllato l'impianto ai fini della sicurezza e della funzionalità con esito positivo, avendo eseguito "
              "le verifiche richieste"));
        c.Text(100, -1750, "dalle norme e dalle disposizioni di legge.");
    }

    void Attachments()
    {
        c.SetFont(subheading);
        c.Text(100, -1840, "Allegati obbligatori:");
        c.SetFont(body);
        // Each row carries its own y, so a new entry needs a free position above the optional
        // heading at -2240. The first box reads m_Progetto57, a column apart from the m_Progetto
        // crossed in Declaration.
        const struct {
            int y;
            bool crossed;
            wxString label;
        } mandatory[] = {
            {-1900, Flag(p.m_Progetto57, p.m_Progetto57Status), "progetto ai sensi degli articoli 5 e 7 (4);"},
            {-1950, Flag(p.m_RelMat, p.m_RelMatStatus), "relazione con tipologie dei materiali utilizzati (5);"},
            {-2000, Flag(p.m_SchemaImp, p.m_SchemaImpStatus), "schema di impianto realizzato (6);"},
            {-2050, Flag(p.m_DichConf, p.m_DichConfStatus),
             U("riferimento a dichiarazioni di conformità precedenti o parziali, già esistenti (7);")},
            {-2100, Flag(p.m_Certificato, p.m_CertificatoStatus),
             "copia del certificato di riconoscimento dei requisiti tecnico-professionali."},
            {-2150, Flag(p.m_AttConf, p.m_AttConfStatus),
             U("attestazione di conformità per impianto realizzato con materiali o sistemi non normalizzati (8)")},
        };
        for (const auto& a : mandatory) {
            CrossBox(c, 100, a.y, a.crossed);
            c.Text(150, a.y, a.label);
        }
        c.SetFont(subheading);
        c.Text(100, -2240, "Allegati facoltativi (9):");
        c.SetFont(body);
        OptionalAttachment(p.m_AllFac1, p.m_AllFac1Status, -2300);
        OptionalAttachment(p.m_AllFac2, p.m_AllFac2Status, -2350);
    }

    void OptionalAttachment(const wchar_t* value, DBSTATUS status, int y)
    {
        // Null leaves a short dotted line to fill in. An empty text that is not null prints
        // nothing, not even the line.
        if (Set(status))
            c.Text(100, y, Cut(wxString(value), 96, 93, "..."));
        else
            WritingLine(100, y - 30, 850);
    }

    void Closing()
    {
        c.SetFont(large);
        c.Text(950, -2420, "DECLINA");
        c.SetFont(body);
        c.Text(100, -2500,
               U("ogni responsabilità per sinistri a persone o a cose derivanti da manomissione dell'impianto da parte "
                 "di terzi ovvero da carenze"));
        c.Text(100, -2550, "di manutenzione o riparazione.");
        // Both forms carry two signatures over the same dotted lines; only the signatories differ.
        if (office) {
            c.Text(830, -2600, "Il dichiarante");
            c.Text(1400, -2600, U("Il legale rappresentante dell’impresa"));
        } else {
            c.Text(770, -2600, "Il responsabile tecnico");
            c.Text(1570, -2600, "Il dichiarante");
        }
        c.Text(100, -2650, "Data");
        // The first line is for the date, the other two for the signatures, with their captions
        // just below.
        WritingLine(200, -2690, 550);
        WritingLine(650, -2690, 1250);
        WritingLine(1350, -2690, 1950);
        c.Text(800, -2700, "(timbro e firma)");
        c.Text(1550, -2700, "(timbro e firma)");
        if (!office)
            c.Text(100, -2750,
                   U("AVVERTENZE PER IL COMMITTENTE: responsabilità del committente o del proprietario, art. 8 (10)"));
    }

    CFormCanvas& c;
    const CImpiantiSet& p;
    const CFormSettings& f;
    bool office;
    // Not usable until MakeFonts has run, which is why Draw calls it first.
    wxFont body, large, title, subheading;
};

} // namespace

CDichConf::CDichConf(const db::CSession& session, const CPlantsPrintJob& job, const CFormSettings& firm,
                     Variant variant)
    : m_session(session), m_job(job), m_firm(firm), m_variant(variant)
{
}

// Returns false, with nothing drawn, when the index is outside the job or the plant's row cannot
// be read.
bool CDichConf::Draw(wxDC& dc, int plantIndex) const
{
    if (plantIndex < 0 || plantIndex >= m_job.GetEntryCount())
        return false;
    // The record holds the plant's notes and photo in place: on the heap.
    auto plant = std::make_unique<CImpiantiSet>();
    // Set before OpenRowset, so that the query runs with this plant's key.
    plant->m_IDImpiantoParam = static_cast<LONG>(m_job.m_arrPageIds[plantIndex]);
    // Compared with S_OK instead of tested for failure: OLE DB reports an empty rowset with a
    // success code, DB_S_ENDOFROWSET, and a plant no longer stored must stop here too.
    if (plant->OpenRowset(m_session) != S_OK || plant->MoveFirst() != S_OK)
        return false;
    CFormCanvas canvas(dc);
    // The variant becomes the drawer's office flag: Allegato II is the internal office's form, any
    // other value the installer's.
    DeclarationDrawer(canvas, *plant, m_firm, m_variant == Variant::AllegatoII).Draw();
    return true;
}

} // namespace forms
