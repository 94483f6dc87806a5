/*
 * Shows the first page of an intervention and moves its document number, dates and payment between
 * the controls and the record in m_pSet. OnInitDialog fills the payment list, sets m_bReady and
 * only then loads the controls, because DoDataExchange does nothing before that flag is set. One
 * text column holds either the amount or a word for the payment kind, and ExchangePayment
 * translates both ways. For a new intervention, OnWizardNext hands the chosen outcome to
 * FillOutcome, which writes the answers of later pages straight into the record. The plant's row
 * is read separately, for the two description texts and for the draught.
 */
#include "interventions/ManFirst.h"

#include "core/records/ImpiantiSet.h"
#include "core/records/InterventiSet.h"
#include "interventions/ColumnText.h"
#include "plants/PageRows.h"
#include "ui/DatePickerNone.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// A selection's index in this list is used directly as the payment kind, so the order must match
// kPostale, kBollino and kGratuito.
const wxString kKinds[] = {"Bollettino Postale", "Bollino Prepagato", "Gratuito"};

// Ten places, filled by position in ShowPlantTexts: four for the address, three for the owner,
// three for the occupant. A place added or moved here needs the same change in the list of parts
// there.
const wxString kInfo1 = wxString::FromUTF8(
    "Benvenuti nella gestione delle manutenzioni dell'impianto installato nell'immobile sito in %s %s %s,%s di "
    "proprietà di %s %s  - %s. Occupato da %s %s - %s.");
const wxString kInfo2 = "Impianto %s, modello %s, matricola %s, anno di costruzione %s, data di installazione %s.";

// Taking the buffer as an array reference lets one helper serve columns of differing widths. The
// buffer is read only when the status says it holds a value; a null column gives ifNull instead.
template <std::size_t N>
wxString Or(const wchar_t (&value)[N], DBSTATUS status, const wxString& ifNull = wxString())
{
    return status == DBSTATUS_S_OK ? wxString(value) : ifNull;
}

// The template with each "%s" replaced by the next part, in one pass: a part is never read
// as a template itself.
wxString FillTemplate(const wxString& pattern, std::initializer_list<wxString> parts)
{
    wxString out;
    auto next = parts.begin();
    size_t from = 0;
    // For "a %s b" the first pass copies "a ", appends the part and sets from to 4, just past the
    // marker; the text left over, " b", is added at the return. A marker without a part becomes
    // empty, and parts beyond the last marker are ignored.
    for (size_t at = pattern.find("%s"); at != wxString::npos; at = pattern.find("%s", from)) {
        out += pattern.Mid(from, at - from);
        out += next != parts.end() ? *next++ : wxString();
        from = at + 2;
    }
    return out + pattern.Mid(from);
}

// A plant row by key, read into a record on the heap (it holds the photo).
std::unique_ptr<CImpiantiSet> ReadPlant(const db::CSession& session, LONG id)
{
    auto plant = std::make_unique<CImpiantiSet>();
    // The key has to be in place before OpenRowset, which runs the query with it. A failed query
    // and a query without rows both end in a null pointer, so callers need just one test.
    plant->m_IDImpiantoParam = id;
    if (plant->OpenRowset(session) != S_OK || plant->MoveFirst() != S_OK)
        return nullptr;
    return plant;
}

} // namespace

CManFirst::CManFirst() : CManPage(IDD, "Dati Intervento", 1, 1, 8, IDC_STRIP, PSWIZB_NEXT) {}

// The two texts start out as raw templates and the payment list starts empty; OnInitDialog
// supplies the real content of both.
void CManFirst::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    auto* info1 = new wxStaticText(this, IDC_INFO1, kInfo1);
    auto* info2 = new wxStaticText(this, IDC_INFO2, kInfo2);
    main->Add(info1, 0, wxEXPAND | wxBOTTOM, 4);
    main->Add(info2, 0, wxEXPAND | wxBOTTOM, 8);

    auto* numero = new wxTextCtrl(this, IDC_NUMERO);
    auto* data = new wxDatePickerCtrl(this, IDC_DATA, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                      wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    auto* kind = new wxChoice(this, IDC_VERSAMENTO, wxDefaultPosition, wxDefaultSize, 0, nullptr);
    auto* dataVers = new CDatePickerNone(this, IDC_DATAVERS);
    auto* importo = new wxTextCtrl(this, IDC_IMPORTO);
    auto* numVers = new wxTextCtrl(this, IDC_NUMVERS);

    CPageRows rows(this);
    rows.Line("N&umero documento...................", numero);
    rows.Line("&Data del controllo.....................", data, 0);
    rows.Line("Tipo di &versamento...................", kind, 0);
    rows.Line("Da&ta....................................", dataVers, 0);
    rows.Line(wxString::FromUTF8("&Importo............................... €."), importo).Also("&Numero..", numVers);
    main->Add(rows.GetSizer(), 0, wxEXPAND | wxBOTTOM, 8);

    auto* outcome = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts the group and the next two buttons join it, so choosing one clears the
    // others. Another radio button created between them would become part of the same choice.
    outcome->Add(new wxRadioButton(this, IDC_POSITIVO, "&Esito positivo", wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP),
                 0, wxRIGHT, 12);
    outcome->Add(new wxRadioButton(this, IDC_NEGATIVO, "E&sito negativo"), 0, wxRIGHT, 12);
    outcome->Add(new wxRadioButton(this, IDC_INVARIATI, "&Lascia i dati invariati"));
    main->Add(outcome, 0, wxEXPAND);
    kind->Bind(wxEVT_CHOICE, &CManFirst::OnSelendokVersamento, this);
    EndLayout(main);
}

void CManFirst::OnInitDialog()
{
    if (m_nIDImpianto <= 0)
        return;
    CManPage::OnInitDialog();
    auto* kind = static_cast<wxChoice*>(FindWindow(IDC_VERSAMENTO));
    // Emptying the list first keeps the entries from doubling if the page is initialised again,
    // which would break the match between index and payment kind.
    kind->Clear();
    for (const wxString& text : kKinds)
        kind->Append(text);
    // From here on DoDataExchange works. The list must be full by now, since loading selects an
    // entry by its index.
    m_bReady = true;
    // A new intervention starts with "positive" chosen. An existing one keeps the default m_nEsito
    // of 2, so the button for unchanged data is selected and, with all three buttons hidden, stays
    // so on saving.
    if (m_bNew) {
        FindWindow(IDC_INVARIATI)->Disable();
        m_nEsito = 0;
    }
    UpdateData(false);
    if (!m_bNew) {
        FindWindow(IDC_POSITIVO)->Hide();
        FindWindow(IDC_NEGATIVO)->Hide();
    }
    FindWindow(IDC_INVARIATI)->Hide();
    ShowPlantTexts();
    Layout();
}

void CManFirst::ShowPlantTexts()
{
    auto* info1 = static_cast<wxStaticText*>(FindWindow(IDC_INFO1));
    auto* info2 = static_cast<wxStaticText*>(FindWindow(IDC_INFO2));
    // The plant is read again at each call and released on return. Without a row both labels are
    // emptied, so the templates with their markers don't stay on screen.
    std::unique_ptr<CImpiantiSet> plant = ReadPlant(m_session, m_nIDImpianto);
    if (!plant) {
        info1->SetLabel(wxString());
        info2->SetLabel(wxString());
        return;
    }
    const CImpiantiSet& p = *plant;
    // Plain substitution: the plant's texts are never used as a format.
    const wxString text1 = FillTemplate(kInfo1,
         {Or(p.m_ComuneTit, p.m_ComuneTitStatus, " - "), Or(p.m_TipoIndTit, p.m_TipoIndTitStatus),
          Or(p.m_IndirizzoTit, p.m_IndirizzoTitStatus), Or(p.m_NumCivTit, p.m_NumCivTitStatus),
          Or(p.m_NomeTit, p.m_NomeTitStatus), Or(p.m_CognomeTit, p.m_CognomeTitStatus),
          Or(p.m_RagSocTit, p.m_RagSocTitStatus), Or(p.m_NomeOcc, p.m_NomeOccStatus),
          Or(p.m_CognomeOcc, p.m_CognomeOccStatus), Or(p.m_RagSocOcc, p.m_RagSocOccStatus)});
    wxString installed;
    // The date parts are formatted only when the column has a value: 5 March 2010 gives
    // "05/03/2010", a null date an empty text.
    if (p.m_DataInstallazioneStatus == DBSTATUS_S_OK)
        installed = wxString::Format("%02d/%02d/%04d", p.m_DataInstallazione.day, p.m_DataInstallazione.month,
                                     p.m_DataInstallazione.year);
    const wxString text2 = FillTemplate(kInfo2, {Or(p.m_Costruttore, p.m_CostruttoreStatus, " - "), Or(p.m_Modello, p.m_ModelloStatus),
                                 Or(p.m_Matricola, p.m_MatricolaStatus), Or(p.m_Anno, p.m_AnnoStatus), installed});
    info1->SetLabel(text1);
    info2->SetLabel(text2);
    // Wrap puts line breaks into the current label, so it has to follow SetLabel. The width is
    // given in dialog units and converted, which makes it follow the font size.
    info1->Wrap(ConvertDialogToPixels(wxSize(330, 0)).x);
    info2->Wrap(ConvertDialogToPixels(wxSize(330, 0)).x);
}

// Postal payment opens date, amount and number, the prepaid kind only the number, the free kind
// none. ExchangePayment later reads the enabled state of the date field to decide whether a date
// is stored, so this method affects the saved data as well as the look.
void CManFirst::EnablePayment(int kind)
{
    FindWindow(IDC_DATAVERS)->Enable(kind == kPostale);
    FindWindow(IDC_IMPORTO)->Enable(kind == kPostale);
    FindWindow(IDC_NUMVERS)->Enable(kind != kGratuito);
}

void CManFirst::OnSelendokVersamento(wxCommandEvent&)
{
    const int kind = static_cast<wxChoice*>(FindWindow(IDC_VERSAMENTO))->GetSelection();
    if (kind != wxNOT_FOUND)
        EnablePayment(kind);
}

// ImpVersamento doubles as amount and payment kind. "Bollino" and "Gratuito" mark those two kinds,
// and any other text counts as a postal amount: "35,00" loads as postal with the amount shown,
// "Bollino" as prepaid with the amount field empty. Changing either word would make stored rows
// load as postal. The caller must have checked m_pSet.
void CManFirst::ExchangePayment(CDataExchange* pDX)
{
    CInterventiSet& s = *m_pSet;
    auto* kind = static_cast<wxChoice*>(FindWindow(IDC_VERSAMENTO));
    auto* importo = static_cast<wxTextCtrl*>(FindWindow(IDC_IMPORTO));
    if (pDX->m_bSaveAndValidate) {
        const int sel = kind->GetSelection();
        if (sel == wxNOT_FOUND) {
            pDX->PrepareCtrl(IDC_VERSAMENTO);
            AfxMessageBox("Occorre scegliere il tipo di versamento!", MB_ICONWARNING, this);
            pDX->Fail();
        }
        if (sel == kBollino) {
            COLTEXT_SET(s, ImpVersamento, "Bollino");
        } else if (sel == kGratuito) {
            COLTEXT_SET(s, ImpVersamento, "Gratuito");
        } else {
            pDX->PrepareEditCtrl(IDC_IMPORTO);
            if (importo->GetValue().empty()) {
                AfxMessageBox("Occorre inserire l'importo!", MB_ICONWARNING, this);
                pDX->Fail();
            }
            DDX_OleDBText(pDX, IDC_IMPORTO, s.m_ImpVersamento, s.m_ImpVersamentoLength, s.m_ImpVersamentoStatus, 25,
                          TRUE, FALSE);
        }
        // A disabled date field may still show a date from an earlier choice of kind, so the
        // column is set to null instead of taking it.
        if (!FindWindow(IDC_DATAVERS)->IsEnabled())
            s.m_DataVersamentoStatus = DBSTATUS_S_ISNULL;
        else
            DDX_OleDBDBDate(pDX, IDC_DATAVERS, s.m_DataVersamento, s.m_DataVersamentoStatus, TRUE);
        return;
    }

    int sel = kPostale;
    if (s.m_ImpVersamentoStatus == DBSTATUS_S_OK) {
        const wxString value(s.m_ImpVersamento);
        sel = value == "Bollino" ? kBollino : value == "Gratuito" ? kGratuito : kPostale;
        importo->ChangeValue(sel == kPostale ? value : wxString());
    } else {
        // Without a stored amount the kind is inferred from the other columns: a payment date
        // means postal, a number without a date prepaid, neither of them free. A record with all
        // three columns null therefore opens as "Gratuito" with the payment fields disabled.
        importo->ChangeValue(wxString());
        if (s.m_DataVersamentoStatus != DBSTATUS_S_OK)
            sel = s.m_NumVersamentoStatus != DBSTATUS_S_OK ? kGratuito : kBollino;
    }
    kind->SetSelection(sel);
    // SetSelection sends no choice event, so OnSelendokVersamento won't run and the fields have to
    // be enabled here.
    EnablePayment(sel);
    DDX_OleDBDBDate(pDX, IDC_DATAVERS, s.m_DataVersamento, s.m_DataVersamentoStatus, TRUE);
}

void CManFirst::DoDataExchange(CDataExchange* pDX)
{
    if (!m_bReady || !m_pSet)
        return;
    CInterventiSet& s = *m_pSet;
    DDX_OleDBText(pDX, IDC_NUMERO, s.m_NumeroDocumento, s.m_NumeroDocumentoLength, s.m_NumeroDocumentoStatus, 50,
                  TRUE, FALSE);
    DDX_OleDBDBDate(pDX, IDC_DATA, s.m_DataIntervento, s.m_DataInterventoStatus, FALSE);
    ExchangePayment(pDX);
    DDX_OleDBText(pDX, IDC_NUMVERS, s.m_NumVersamento, s.m_NumVersamentoLength, s.m_NumVersamentoStatus, 25, TRUE,
                  FALSE);
    // A button's position in this array is its m_nEsito value: 0 positive, 1 negative, 2
    // unchanged. Reordering it would change the meaning of the outcome.
    const int ids[] = {IDC_POSITIVO, IDC_NEGATIVO, IDC_INVARIATI};
    if (pDX->m_bSaveAndValidate) {
        for (int i = 0; i < 3; ++i)
            if (static_cast<wxRadioButton*>(FindWindow(ids[i]))->GetValue())
                m_nEsito = i;
    } else if (m_nEsito >= 0 && m_nEsito < 3) {
        static_cast<wxRadioButton*>(FindWindow(ids[m_nEsito]))->SetValue(true);
    }
}

LRESULT CManFirst::OnWizardNext()
{
    // Existing interventions go on without any change to their check columns. For a new one the
    // buttons are read directly, so the fill doesn't depend on m_nEsito having been saved first.
    if (!m_bNew || !m_pSet)
        return 0;
    const bool positive = static_cast<wxRadioButton*>(FindWindow(IDC_POSITIVO))->GetValue();
    const bool negative = static_cast<wxRadioButton*>(FindWindow(IDC_NEGATIVO))->GetValue();
    if ((!positive && !negative) || m_nIDImpianto <= 0)
        return 0;
    FillOutcome(*m_pSet, positive, m_session, m_nIDImpianto);
    return 0;
}

// Works only on its arguments and overwrites the check columns whatever they held before. The
// answers must be spelled as the pages that show them expect.
void CManFirst::FillOutcome(CInterventiSet& s, bool positive, const db::CSession& session, LONG nIDImpianto)
{
    const wxString yes = positive ? "SI" : "NO";
#define FILL(name, text) COLTEXT_SET(s, name, text)
    FILL(DichConf, yes);
    FILL(LibImp, yes);
    FILL(LibUso, yes);
    FILL(IdoLocInst, yes);
    FILL(AdApVent, yes);
    FILL(ApVentLib, yes);
    FILL(Pendenza, yes);
    FILL(Sezioni, yes);
    FILL(Curve, yes);
    FILL(Lunghezza, yes);
    FILL(BuonoStato, yes);
    FILL(Ugelli, yes);
    FILL(Rompitiraggio, yes);
    FILL(Scambiatore, yes);
    FILL(AccFunz, yes);
    FILL(Dispositivi, yes);
    FILL(Ossidazioni, yes);
    FILL(Valvola, yes);
    FILL(Vaso, yes);
    FILL(DispSicManomessi, yes);
    FILL(Organi, yes);
    FILL(CircAria, yes);
    FILL(Guarnizione, yes);
    // These three describe how the flue is built, not how it fared, so they get the same answer
    // for either outcome.
    FILL(CaminoSingolo, "SI");
    FILL(ScaricoParete, "NO");
    FILL(AppCannaRamificata, "NO");
    // These three columns use the codes "P" and "N", which CManFourth matches when it loads its
    // options; "SI" or "NO" would not fit there.
    FILL(AssFughe, positive ? "P" : "N");
    FILL(VerificaVisiva, positive ? "P" : "N");
    FILL(EffEvacFumi, positive ? "P" : "N");
    FILL(LibCompilato, yes);
    FILL(GenIdonei, yes);
    FILL(ScarIdonei, yes);
    FILL(RegTempAmb, yes);
    FILL(AssCombustibile, yes);
    FILL(TenutaImp, yes);
    FILL(UNI10389, yes);
#undef FILL

    std::unique_ptr<CImpiantiSet> plant = ReadPlant(session, nIDImpianto);
    // The plant exists but its draught is not recorded: both draught columns and Funzionante keep
    // what they had.
    if (plant && plant->m_TiraggioStatus != DBSTATUS_S_OK)
        return;
    if (plant) {
        const wxString draught(plant->m_Tiraggio);
        // The comparison ignores case, so "Naturale" matches. Any other recorded text counts as
        // forced draught, and the column of the other kind is nulled so that only one of the two
        // holds an answer.
        if (draught.Upper() == "NATURALE") {
            COLTEXT_SET(s, TiraggioNaturale, yes);
            COLTEXT_NULL(s, TiraggioForzato);
        } else {
            COLTEXT_SET(s, TiraggioForzato, yes);
            COLTEXT_NULL(s, TiraggioNaturale);
        }
        s.m_Funzionante = positive ? -1 : 0;
    } else {
        COLTEXT_NULL(s, TiraggioNaturale);
        COLTEXT_NULL(s, TiraggioForzato);
        s.m_Funzionante = -1;
    }
    // The value counts only with a valid status, so this has to follow both branches above.
    s.m_FunzionanteStatus = DBSTATUS_S_OK;
}
