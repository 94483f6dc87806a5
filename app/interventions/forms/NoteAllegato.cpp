/*
 * Draws the page of numbered notes that goes with a declaration of conformity: a frame, then fixed
 * lines of text at fixed heights. The text is a table already broken into lines, so nothing is
 * measured or wrapped while drawing. Both variants share the table and the frame; GetLineCount
 * decides how many entries, counted from the top, Draw prints. The DC must already be mapped to
 * 0.1 mm units, since the positions go to it as they are.
 */
#include "interventions/forms/NoteAllegato.h"

#include "interventions/forms/FormCanvas.h"

#include <wx/dc.h>

#include <iterator>

namespace forms {

namespace {

// One printed line: y is the top of its cell in form units, so it gets more negative down the
// page, and text is UTF-8. In the table the lines of a note lie 50 apart (5 mm) and a new numbered
// note starts 100 below the line before it. A line inserted in the middle means moving the y of
// those after it by hand.
struct NoteLine {
    int y;
    const char* text;
};

// Drawn at x 100, neither wrapped nor clipped: a line longer than the frame runs past it.
const NoteLine kLines[] = {
    {-100, "1) Come esempio nel caso di impianti a gas, con “altro” si può intendere la sostituzione di un apparecchio installato in modo fisso."},
    {-200, "2) Indicare: nome, cognome, qualifica e, quando ne ricorra l’obbligo ai sensi dell’articolo 5, comma 2, estremi di iscrizione"},
    {-250, "nel relativo Albo professionale, del tecnico che ha redatto il progetto."},
    {-350, "3) Citare la o le norme tecniche e di legge, distinguendo tra quelle riferite alla progettazione, all’esecuzione e alle verifiche."},
    {-450, "4) Qualora l'impianto eseguito su progetto sia variato in opera, il progetto presentato alla fine dei lavori deve comprendere"},
    {-500, "le verifiche realizzate in corso d'opera. Fa parte del progetto la citazione della pratica di prevenzione incendi (ove richiesta)."},
    {-600, "5) La relazione deve contenere, per i prodotti soggetti a norme, la dichiarazione di rispondenza alle stesse completata, ove esistente,"},
    {-650, "con riferimenti a marchi, certificati di prova, ecc. rilasciati da istituti autorizzati. Per gli altri prodotti (da elencare) il firmatario"},
    {-700, "deve dichiarare che trattasi di materiali, prodotti e componenti conformi a quanto previsto dagli articoli 5 e 6. Le relazione deve"},
    {-750, "dichiarare l’idoneità rispetto all’ambiente di installazione. Quando rilevante ai fini del buon funzionamento dell'impianto, si devono"},
    {-800, "fornire indicazioni sul numero e caratteristiche degli apparecchi installati od installabili (ad esempio per il gas: 1) numero, tipo e"},
    {-850, "potenza degli apparecchi; 2) caratteristiche dei componenti il sistema di ventilazione del locali; 3) caratteristiche del sistema di"},
    {-900, "scarico dei prodotti della combustione: 4) indicazioni sul collegamento elettrico degli apparecchi, ove previsto)."},
    {-1000, "6) Per schema dell'Impianto realizzato si intende la descrizione dell’opera come eseguita (si fa semplice rinvio al progetto quando"},
    {-1050, "questo è stato redatto da un professionista abilitato e non sono state apportate varianti in corso d'opera)."},
    {-1100, "Nel caso di trasformazione, ampliamento e manutenzione straordinaria, l'intervento deve essere inquadrato, se possibile,"},
    {-1150, "nello schema dell'impianto preesistente. Lo schema citerà la pratica prevenzione incendi (ove richiesto)."},
    {-1250, "7) I riferimenti sono costituiti dal nome dell'impresa esecutrice e dalla data della dichiarazione."},
    {-1300, "Per gli impianti o parti di impianti costruiti prima dell'entrata in vigore del presente decreto, il riferimento a dichiarazioni"},
    {-1350, "di conformità può essere sostituito dal rinvio a dichiarazioni di rispondenza (art. 7, comma 6). Nel caso che parte dell'impianto"},
    {-1400, "sia predisposto da altra impresa (ad esempio ventilazione e scarico fumi negli impianti a gas), la dichiarazione deve riportare"},
    {-1450, "gli analoghi riferimenti per dette parti."},
    {-1550, "8) Se nell’impianto risultano incorporati dei prodotti o sistemi legittimamente utilizzati per il medesimo impiego in un altro Stato"},
    {-1600, "membro dell’Unione europea o che sia parte contraente dell’Accordo sullo Spazio economico europeo, per i quali non esistono"},
    {-1650, "norme tecniche di prodotto o di installazione, la dichiarazione di conformità deve essere sempre corredata con il progetto redatto e"},
    {-1700, "sottoscritto da un ingegnere iscritto all’albo professionale secondo la specifica competenza tecnica richiesta, che attesta di avere"},
    {-1750, "eseguito l’analisi dei rischi connessi con l’impiego del prodotto o sistema sostitutivo, di avere prescritto e fatto adottare tutti"},
    {-1800, "gli accorgimenti necessari per raggiungere livelli di sicurezza equivalenti a quelli garantiti dagli impianti eseguiti secondo la"},
    {-1850, "regola dell’arte e di avere sorvegliato la corretta esecuzione delle fasi di installazione dell’impianto nel rispetto di tutti"},
    {-1900, "gli eventuali disciplinari tecnici predisposti dal fabbricante del sistema o del prodotto."},
    {-2000, "9) Esempio: eventuali certificati dei risultati delle verifiche eseguite sull'impianto prima della messa in esercizio o trattamenti"},
    {-2050, "per pulizia, disinfezione, ecc."},
    {-2150, "10) Al termine dei lavori l'impresa installatrice è tenuta a rilasciare al committente la dichiarazione di conformità degli impianti"},
    {-2200, "nel rispetto delle norme di cui all'art. 7."},
    {-2250, "Il committente o il proprietario è tenuto ad affidare i lavori di installazione, di trasformazione, di ampliamento e di manutenzione"},
    {-2300, "degli impianti di cui all'art. 1 ad imprese abilitate ai sensi dell'art. 3."},
};

// Counts table entries, not notes: the first 32 end with the line at y -2050, the last of note 9,
// so this variant leaves out note 10 and the closing paragraph, four of the 36 entries. Adding or
// removing a line before that point means changing this number too, or the cut falls in the wrong
// place.
constexpr int kLinesAllegatoII = 32;

} // namespace

int CNoteAllegato::GetLineCount() const
{
    // Draw uses the result as the bound of its index, so it must not exceed the size of the table.
    return m_variant == Variant::AllegatoI ? static_cast<int>(std::size(kLines)) : kLinesAllegatoII;
}

void CNoteAllegato::Draw(wxDC& dc) const
{
    CFormCanvas canvas(dc);
    // 100 tenths are 10 pt, an em of about 35 units (10 x 254 / 72), which fits the 50-unit line
    // step. A larger size would also make the long lines run past the frame.
    canvas.SetFont(canvas.CreateFont(CFormFont(100)));
    canvas.SetPen(CFormCanvas::SolidPen());
    // The frame comes before the text because its white inside would cover lines already drawn. It
    // is the same for both variants: the last line starts at -2300 or at -2050, well above the
    // bottom edge at -2820.
    canvas.Box(75, -50, 2030, -2820);
    for (int i = 0; i < GetLineCount(); ++i)
        canvas.Text(100, kLines[i].y, wxString::FromUTF8(kLines[i].text));
}

} // namespace forms
