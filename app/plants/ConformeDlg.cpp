/*
 * Lays out the conformity page and moves its values between the controls and the plant record in
 * m_pSet. BuildControls makes the controls, and DoDataExchange then runs in both directions, with
 * pDX->m_bSaveAndValidate telling which. Both walk kAttachments, so a check box and the record
 * fields behind it are tied together by one row of that table.
 */
#include "plants/ConformeDlg.h"

#include "PropSheetEx.h"
#include "core/ComboText.h"
#include "core/records/ImpiantiSet.h"
#include "plants/PageRows.h"
#include "utl/DdxOleDB.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

// Only suggestions: the field is exchanged as text, so a record can hold wording that is not in
// this list.
const wxString kInteso[] = {"Nuovo Impianto", "Trasformazione", "Ampliamento", "Manutenzione Straordinaria"};
// Exchanged by index, not by text: reordering these entries would change the meaning of the
// records already stored.
const wxString kAdibito[] = {"Industriale", "Civile", "Commercio", "Altri Usi"};

// The attachments ticked, in the page's order.
struct Attachment {
    // The id links the check box made in BuildControls to its exchange in DoDataExchange. The two
    // member pointers name the record's value and its status, and are applied to the current
    // record there.
    int id;
    const char* label;
    short _CImpiantiSetAccessor::*value;
    DBSTATUS _CImpiantiSetAccessor::*status;
};
// The order here is the order on the page, two to a line, so inserting a row shifts the pairs
// after it.
const Attachment kAttachments[] = {
    {CConformeDlg::IDC_COMPADATTI, "&Componenti adatti al luogo", &_CImpiantiSetAccessor::m_CompAdatti,
     &_CImpiantiSetAccessor::m_CompAdattiStatus},
    {CConformeDlg::IDC_IMPSICUREZZA, "C&ontrollato impianto per sicurezza", &_CImpiantiSetAccessor::m_ImpSicurezza,
     &_CImpiantiSetAccessor::m_ImpSicurezzaStatus},
    {CConformeDlg::IDC_PROGETTO57, "Progetto art &5 e 7", &_CImpiantiSetAccessor::m_Progetto57,
     &_CImpiantiSetAccessor::m_Progetto57Status},
    {CConformeDlg::IDC_RELMAT, "Rela&zione tipologie materiali", &_CImpiantiSetAccessor::m_RelMat,
     &_CImpiantiSetAccessor::m_RelMatStatus},
    {CConformeDlg::IDC_SCHEMAIMP, "Sc&hema impianto realizzato", &_CImpiantiSetAccessor::m_SchemaImp,
     &_CImpiantiSetAccessor::m_SchemaImpStatus},
    {CConformeDlg::IDC_DICHCONF, "Ri&ferimento dichiarazioni conformità", &_CImpiantiSetAccessor::m_DichConf,
     &_CImpiantiSetAccessor::m_DichConfStatus},
    {CConformeDlg::IDC_CERTIFICATO, "Copia cer&tificato riconoscimento", &_CImpiantiSetAccessor::m_Certificato,
     &_CImpiantiSetAccessor::m_CertificatoStatus},
    {CConformeDlg::IDC_ATTCONF, "Attestazio&ne conformità impianto", &_CImpiantiSetAccessor::m_AttConf,
     &_CImpiantiSetAccessor::m_AttConfStatus},
};

} // namespace

// As a wizard step the page offers Back and Finish but no Next.
CConformeDlg::CConformeDlg()
    : CPlantSheetPage(IDD, wxString::FromUTF8("Dich. Conformità"), 8, 24, IDC_INFO, PSWIZB_BACK | PSWIZB_FINISH)
{
}

void CConformeDlg::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    auto edit = [&](int id) { return new wxTextCtrl(this, id); };
    // The labels are UTF-8 with accented letters, as in "conformità", so they are converted
    // explicitly.
    auto check = [&](int id, const char* label) { return new wxCheckBox(this, id, wxString::FromUTF8(label)); };

    // The controls are created from top to bottom before the rows are laid out, because wxWidgets
    // by default takes the tab order from the order of creation.
    wxTextCtrl* descrizione = edit(IDC_DESCRIZIONE);
    // Without the read-only style the user may type a text of his own. The count 4 must match the
    // entries of kInteso.
    m_pInteso = new CComboText(this, IDC_INTESO, wxString(), wxDefaultPosition, wxDefaultSize, 4, kInteso,
                               wxCB_DROPDOWN);
    // A plain choice takes no free text, which suits a field kept as an index. The count 4 must
    // match kAdibito.
    m_pAdibito = new wxChoice(this, IDC_ADIBITO, wxDefaultPosition, wxDefaultSize, 4, kAdibito);
    wxCheckBox* progetto = check(IDC_PROGETTO, "&Progetto.................");
    wxTextCtrl* descProgetto = edit(IDC_DESCPROGETTO);
    wxCheckBox* normativa = check(IDC_NORMATIVA, "Normati&va...............");
    wxTextCtrl* descNormativa = edit(IDC_DESCNORMATIVA);
    std::vector<wxCheckBox*> attachments;
    for (const Attachment& a : kAttachments)
        attachments.push_back(check(a.id, a.label));
    wxTextCtrl* allFac1 = edit(IDC_ALLFAC1);
    wxTextCtrl* allFac2 = edit(IDC_ALLFAC2);

    CPageRows rows(this);
    rows.Line(wxString::FromUTF8("&Descrizione impianto........"), descrizione);
    rows.Line(wxString::FromUTF8("&Inteso come................."), m_pInteso);
    rows.Line(wxString::FromUTF8("&Edificio adibito a............"), m_pAdibito, 0);
    rows.Line(progetto).Also(wxString(), descProgetto);
    rows.Line(normativa).Also(wxString(), descNormativa);
    // The eight attachments fill four lines: n = 0 places items 0 and 1, n = 6 places items 6 and
    // 7.
    for (std::size_t n = 0; n < attachments.size(); n += 2) {
        rows.Line(attachments[n], 1);
        // With an odd number of attachments the last line holds a single check box.
        if (n + 1 < attachments.size())
            rows.Also(wxString(), attachments[n + 1]);
    }
    rows.Line(wxString::FromUTF8("Alle&gati facoltativi (1)......."), allFac1);
    rows.Line(wxString::FromUTF8("Allegati facoltativi (&2)......."), allFac2);
    main->Add(rows.GetSizer(), 1, wxEXPAND);
    EndLayout(main);
}

void CConformeDlg::DoDataExchange(CDataExchange* pDX)
{
    // Without a record there is nothing to exchange, and the controls keep what they show.
    if (!m_pSet)
        return;
    CImpiantiSet& s = *m_pSet;
    DDX_OleDBText(pDX, IDC_DESCRIZIONE, s.m_Descrizione, s.m_DescrizioneLength, s.m_DescrizioneStatus, 250, TRUE,
                  FALSE);
    DDX_OleDBText(pDX, IDC_INTESO, s.m_Inteso, s.m_IntesoLength, s.m_IntesoStatus, 250, TRUE, FALSE);
    DDX_OleDBComboIndex(pDX, IDC_ADIBITO, s.m_Adibito, s.m_AdibitoStatus);
    DDX_OleDBCheck(pDX, IDC_PROGETTO, s.m_Progetto, s.m_ProgettoStatus);
    DDX_OleDBText(pDX, IDC_DESCPROGETTO, s.m_DescProgetto, s.m_DescProgettoLength, s.m_DescProgettoStatus, 250, TRUE,
                  FALSE);
    DDX_OleDBCheck(pDX, IDC_NORMATIVA, s.m_Normativa, s.m_NormativaStatus);
    DDX_OleDBText(pDX, IDC_DESCNORMATIVA, s.m_DescNormativa, s.m_DescNormativaLength, s.m_DescNormativaStatus, 250,
                  TRUE, FALSE);
    // The member pointers pick the fields from s, so a new row in kAttachments needs no change
    // here.
    for (const Attachment& a : kAttachments)
        DDX_OleDBCheck(pDX, a.id, s.*a.value, s.*a.status);
    DDX_OleDBText(pDX, IDC_ALLFAC1, s.m_AllFac1, s.m_AllFac1Length, s.m_AllFac1Status, 250, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_ALLFAC2, s.m_AllFac2, s.m_AllFac2Length, s.m_AllFac2Status, 250, TRUE, FALSE);

    // Only when the record is being shown, and after the exchange above, since the tests look at
    // what it put into the controls. The first entries are selected in the controls alone; the
    // record receives them at the next exchange in the saving direction.
    if (!pDX->m_bSaveAndValidate) {
        if (m_pInteso->GetValue().empty())
            m_pInteso->SetSelection(0);
        // An index that is already selected is kept, 0 included; only a missing selection becomes
        // "Industriale".
        if (m_pAdibito->GetSelection() == wxNOT_FOUND)
            m_pAdibito->SetSelection(0);
    }
}
