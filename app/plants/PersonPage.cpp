/*
 * Runs a plant sheet page about one person: fifteen fields tied to that person's block of the
 * plant record and, on pages that have it, a box that says the person differs from the previous
 * one. While the box is clear the fields are disabled and show the previous person's block;
 * ticking it enables them with the page's own block or the firm's data. DoDataExchange moves the
 * fields to and from the record and, when storing, checks names and codes. Without a record set
 * the page loads and stores nothing.
 */
#include "plants/PersonPage.h"

#include "UpdateCogNomi.h"
#include "core/ComboText.h"
#include "core/DittaDlg.h"
#include "core/EditComune.h"
#include "ui/EditStyle.h"
#include "core/records/ImpiantiSet.h"
#include "plants/PageRows.h"
#include "utl/DdxOleDB.h"
#include "utl/FiscalCode.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/richtooltip.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cwchar>
#include <iterator>

namespace {

// One text column of a person block: its buffer, length and status.
struct TextColumn {
    wchar_t* value;
    std::size_t capacity;
    DBLENGTH* length;
    DBSTATUS* status;

    // Gives an empty text unless the status is OK, so a null column shows as blank. The search for
    // the terminator stops at capacity - 1, which keeps an unterminated buffer from being read
    // past its end.
    wxString Text() const
    {
        return *status == DBSTATUS_S_OK ? wxString(value, wcsnlen(value, capacity - 1)) : wxString();
    }
};

using PersonColumns = std::array<TextColumn, CPersonPage::FIELD_COUNT>;

// Needs a variable called set where it is used. Nome with block Occ becomes m_NomeOcc,
// m_NomeOccLength and m_NomeOccStatus.
#define PERSON_COLUMN(stem, block)                                                                                    \
    TextColumn                                                                                                        \
    {                                                                                                                 \
        set.m_##stem##block, std::size(set.m_##stem##block), &set.m_##stem##block##Length,                            \
            &set.m_##stem##block##Status                                                                              \
    }
// The columns must stand in the order of CPersonPage::Field, which indexes them; two swapped lines
// would store one field in the other's column.
#define PERSON_COLUMNS(block)                                                                                         \
    PersonColumns                                                                                                     \
    {                                                                                                                 \
        PERSON_COLUMN(Nome, block), PERSON_COLUMN(Cognome, block), PERSON_COLUMN(RagSoc, block),                      \
            PERSON_COLUMN(Telefono, block), PERSON_COLUMN(Cellulare, block), PERSON_COLUMN(TipoInd, block),           \
            PERSON_COLUMN(Indirizzo, block), PERSON_COLUMN(NumCiv, block), PERSON_COLUMN(Piano, block),               \
            PERSON_COLUMN(Interno, block), PERSON_COLUMN(Comune, block), PERSON_COLUMN(Cap, block),                   \
            PERSON_COLUMN(Provincia, block), PERSON_COLUMN(CodFisc, block), PERSON_COLUMN(PartIva, block)             \
    }

// The result points into the set's own buffers: it must not outlive the set, and writing through
// it changes the record.
PersonColumns Columns(CImpiantiSet& set, PersonBlock block)
{
    switch (block) {
    case PersonBlock::Occ: return PERSON_COLUMNS(Occ);
    case PersonBlock::TR: return PERSON_COLUMNS(TR);
    case PersonBlock::Amm: return PERSON_COLUMNS(Amm);
    // The owner's block is returned after the switch, so the function has a result on every path.
    case PersonBlock::Tit: break;
    }
    return PERSON_COLUMNS(Tit);
}

#undef PERSON_COLUMNS
#undef PERSON_COLUMN

// The longest text of each field and the two flags of its exchange (1, 1 optional; 0, 1 a
// value is required; 1, 0 optional codes).
struct FieldRule {
    int maxChars;
    BOOL flag1;
    BOOL flag2;
};
// Indexed by CPersonPage::Field, like the columns.
const FieldRule kRules[CPersonPage::FIELD_COUNT] = {
    {50, 1, 1},  // first name
    {50, 1, 1},  // surname
    {100, 1, 1}, // company
    {50, 1, 1},  // telephone
    {50, 1, 1},  // mobile
    {20, 0, 1},  // address kind
    {100, 0, 1}, // address
    {10, 0, 1},  // house number
    {10, 1, 1},  // floor
    {10, 1, 1},  // flat
    {50, 0, 1},  // town
    {5, 1, 1},   // postcode
    {10, 0, 1},  // province
    {16, 1, 0},  // fiscal code
    {11, 1, 0},  // VAT number
};

// The firm's own data of the profile that the responsible page shows, in the order written.
// Floor and flat are the firm's too (empty, as the firm keeps none): the occupant's would
// otherwise be stored as the firm's.
struct FirmValue {
    CPersonPage::Field field;
    const char* key;
};
const FirmValue kFirmData[] = {
    {CPersonPage::NOME, "Nome"},         {CPersonPage::COGNOME, "Cognome"},
    {CPersonPage::RAGSOC, "RagSoc"},     {CPersonPage::TIPOIND, "Via"},
    {CPersonPage::INDIRIZZO, "Indirizzo"}, {CPersonPage::NUMCIV, "NumCiv"},
    {CPersonPage::TELEFONO, "Telefono"}, {CPersonPage::CELLULARE, "Cellulare"},
    {CPersonPage::CAP, "CAP"},           {CPersonPage::COMUNE, "Comune"},
    {CPersonPage::PROVINCIA, "Provincia"}, {CPersonPage::PARTIVA, "PartIva"},
    {CPersonPage::PIANO, "Piano"},       {CPersonPage::INTERNO, "Interno"},
};

// The numeric keypad's Delete has a key code of its own.
bool IsDeleteKey(int key)
{
    return key == WXK_BACK || key == WXK_DELETE || key == WXK_NUMPAD_DELETE;
}

} // namespace

// An empty code is valid, since the field is optional. Sixteen characters must end in the check
// character worked out from the first fifteen, in either case; any other length must pass as a VAT
// number, which may stand here instead. A check character that comes back empty makes the code
// invalid.
bool CPersonPage::IsCodiceFiscaleValid(const wxString& text)
{
    if (text.empty())
        return true;
    if (text.length() == 16) {
        const wxString check = GetCodFiscCheck(text.Left(15));
        return !check.empty() && check == text.Right(1).Upper();
    }
    return IsPartitaIvaValid(text);
}

// Empty is valid; otherwise there must be exactly eleven characters, the last being the check
// worked out from the first ten.
bool CPersonPage::IsPartitaIvaValid(const wxString& text)
{
    if (text.empty())
        return true;
    if (text.length() != 11)
        return false;
    const wxString check = GetPartIvaCheck(text.Left(10));
    return !check.empty() && check == text.Right(1);
}

CPersonPage::CPersonPage(const Definition& def)
    : CPlantSheetPage(def.nIDTemplate, def.caption, def.nPage, def.nHelpTopic, def.nStripId, def.dwWizButtons),
      m_def(def)
{
}

// Creates the controls, lays them out, then binds the events. The order matters: Ctrl() reads
// m_ctrls, which is filled only as the controls are made.
void CPersonPage::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    const auto& ids = m_def.ids;
    // Makes a plain text field and enters it in m_ctrls under its field; the id from the
    // definition is what the data exchange and the bindings find it by.
    auto edit = [&](Field f, long style = 0, int width = -1) {
        auto* ctrl = new wxTextCtrl(this, ids[f], wxString(), wxDefaultPosition, wxSize(width, -1));
        SetEditStyle(ctrl, style);
        m_ctrls[f] = ctrl;
        return ctrl;
    };
    // Taken from dialog units, so the short fields keep their proportion to the font.
    const int narrow = ConvertDialogToPixels(wxSize(40, 0)).x;

    // Made in the order of the page's fields, which is the order of the Tab key.
    edit(NOME);
    edit(COGNOME);
    edit(RAGSOC);
    edit(TELEFONO);
    edit(CELLULARE);
    m_pTipoInd = new CComboText(this, ids[TIPOIND], wxString(), wxDefaultPosition, wxSize(narrow * 2, -1),
                                static_cast<int>(std::size(CDittaDlg::kVie)), CDittaDlg::kVie, wxCB_DROPDOWN);
    m_ctrls[TIPOIND] = m_pTipoInd;
    edit(INDIRIZZO);
    edit(NUMCIV, 0, narrow);
    edit(PIANO, 0, narrow);
    edit(INTERNO, 0, narrow);
    m_pComune = new CEditComune(this, ids[COMUNE]);
    m_ctrls[COMUNE] = m_pComune;
    // The postcode uses the same class as the town so that each can complete the other;
    // DoDataExchange links the two and sets this one's mode.
    m_pCap = new CEditComune(this, ids[CAP], wxString(), wxDefaultPosition, wxSize(narrow, -1));
    SetEditStyle(m_pCap, ES_NUMBER);
    m_ctrls[CAP] = m_pCap;
    edit(PROVINCIA, ES_UPPERCASE, narrow);
    edit(CODFISC, ES_UPPERCASE);
    edit(PARTIVA);
    // On a page without a box m_pDiverso stays null, and the other methods test for that.
    if (HasBox())
        m_pDiverso = new wxCheckBox(this, m_def.nDiversoId, wxString::FromUTF8(m_def.diversoLabel));

    const auto label = [&](int n) { return wxString::FromUTF8(m_def.labels[n]); };
    // Address kind and address share one line, so from here on label numbers run one behind the
    // field numbers: label 6 goes with the house number, field 7.
    auto* address = new wxBoxSizer(wxHORIZONTAL);
    address->Add(m_pTipoInd, 0, wxRIGHT, 6);
    address->Add(Ctrl(INDIRIZZO), 1);
    CPageRows rows(this);
    rows.Line(label(0), Ctrl(NOME));
    rows.Line(label(1), Ctrl(COGNOME));
    rows.Line(label(2), Ctrl(RAGSOC));
    rows.Line(label(3), Ctrl(TELEFONO)).Also(label(4), Ctrl(CELLULARE));
    rows.Line(label(5), address);
    rows.Line(label(6), Ctrl(NUMCIV), 0).Also(label(7), Ctrl(PIANO), 0).Also(label(8), Ctrl(INTERNO), 0);
    rows.Line(label(9), Ctrl(COMUNE));
    rows.Line(label(10), Ctrl(CAP), 0).Also(label(11), Ctrl(PROVINCIA), 0);
    rows.Line(label(12), Ctrl(CODFISC));
    rows.Line(label(13), Ctrl(PARTIVA));
    if (m_pDiverso)
        rows.Line(m_pDiverso);
    main->Add(rows.GetSizer(), 1, wxEXPAND);
    EndLayout(main);

    // Text changes travel up from the control to the page and can be bound here by id. Key and
    // focus events do not, so they are bound on the two fields themselves.
    Bind(wxEVT_TEXT, &CPersonPage::OnEnChangeNome, this, ids[NOME]);
    Bind(wxEVT_TEXT, &CPersonPage::OnEnChangeCognome, this, ids[COGNOME]);
    for (Field f : {NOME, COGNOME}) {
        Ctrl(f)->Bind(wxEVT_KEY_DOWN, &CPersonPage::OnNameKey, this);
        Ctrl(f)->Bind(wxEVT_KEY_UP, &CPersonPage::OnNameKey, this);
        Ctrl(f)->Bind(wxEVT_KILL_FOCUS, &CPersonPage::OnNameKillFocus, this);
    }
    if (m_pDiverso)
        Bind(wxEVT_CHECKBOX, &CPersonPage::OnBnClickedDiverso, this, m_def.nDiversoId);
}

wxWindow* CPersonPage::Ctrl(Field f) const
{
    return m_ctrls[f];
}

// Writes through wxTextEntry, the base that plain fields, town editors and the combo have in
// common. An empty address kind selects the first entry of the list instead of leaving the combo
// blank.
void CPersonPage::SetText(Field f, const wxString& text)
{
    auto* entry = dynamic_cast<wxTextEntry*>(Ctrl(f));
    if (!entry)
        return;
    if (f == TIPOIND && text.empty()) {
        m_pTipoInd->SetSelection(0);
        return;
    }
    // Written without a change notification: nothing completes meanwhile.
    entry->ChangeValue(text);
}

// False also on a page that has no box.
bool CPersonPage::IsBoxTicked() const
{
    return m_pDiverso && m_pDiverso->GetValue();
}

// The box is not among m_ctrls, so it stays usable while the fields are disabled.
void CPersonPage::EnableFields(bool enable)
{
    for (wxWindow* ctrl : m_ctrls)
        if (ctrl)
            ctrl->Enable(enable);
}

// Reads the previous person from the record, not from that person's page, so it shows what has
// been stored so far. Only the controls change here; the page's own block is left alone. Name
// completion is held off while the fields are filled, or a shown name could be altered.
void CPersonPage::ShowPrevious()
{
    if (!m_pSet)
        return;
    const PersonColumns previous = Columns(*m_pSet, m_def.previous);
    m_bCompleteNames = false;
    for (int f = 0; f < FIELD_COUNT; ++f)
        SetText(static_cast<Field>(f), previous[f].Text());
    m_bCompleteNames = true;
    EnableFields(false);
}

// Fills the fields from the page's own block but does not enable them; that is left to the caller.
void CPersonPage::ShowOwn()
{
    if (!m_pSet)
        return;
    const PersonColumns own = Columns(*m_pSet, m_def.block);
    m_bCompleteNames = false;
    for (int f = 0; f < FIELD_COUNT; ++f)
        SetText(static_cast<Field>(f), own[f].Text());
    m_bCompleteNames = true;
}

void CPersonPage::ShowFirmData()
{
    CProfile& profile = GetAppProfile();
    m_bCompleteNames = false;
    for (const FirmValue& value : kFirmData) {
        const wxString text = profile.GetProfileString("Settings", value.key, wxString());
        // An address kind missing from the profile is shown blank; SetText would pick the first
        // entry instead.
        if (value.field == TIPOIND)
            m_pTipoInd->ChangeValue(text);
        else
            SetText(value.field, text);
    }
    m_bCompleteNames = true;
}

// Loads the fields from the page's own block, or stores them there, depending on
// m_bSaveAndValidate. Names and codes are checked only when storing, and each code is checked
// before it is copied to the record.
void CPersonPage::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    // Linked at the first exchange and only once, as the controls stay the same; the session is
    // passed on at every exchange.
    if (!m_bLinked) {
        m_bLinked = true;
        // The town fills the postcode and the postcode the town; both fill the province.
        m_pComune->m_pPartner = m_pCap;
        m_pCap->m_pPartner = m_pComune;
        m_pComune->m_pProvince = Ctrl(PROVINCIA);
        m_pCap->m_pProvince = Ctrl(PROVINCIA);
        m_pCap->m_nMode = CEditComune::MODE_CAP;
    }
    m_pComune->m_session = m_session;
    m_pCap->m_session = m_session;

    const PersonColumns columns = Columns(*m_pSet, m_def.block);
    auto text = [&](Field f) {
        const TextColumn& c = columns[f];
        const FieldRule& rule = kRules[f];
        DDX_OleDBTextBuffer(pDX, m_def.ids[f], c.value, c.capacity, *c.length, *c.status, rule.maxChars, rule.flag1,
                            rule.flag2, wxString(), wxString());
    };
    const bool store = pDX->m_bSaveAndValidate;

    for (Field f : {NOME, COGNOME, RAGSOC})
        text(f);
    // bNamesFirst decides whether missing names are reported before the other fields are exchanged
    // or after them.
    if (store && m_def.bNamesFirst)
        CheckNames(pDX);
    for (Field f : {TIPOIND, INDIRIZZO, TELEFONO, CELLULARE, NUMCIV, PIANO, INTERNO, COMUNE, CAP, PROVINCIA})
        text(f);
    if (m_pDiverso)
        DDX_OleDBCheck(pDX, m_def.nDiversoId, m_pSet->*m_def.diversoValue, m_pSet->*m_def.diversoStatus);
    if (store && !m_def.bNamesFirst)
        CheckNames(pDX);

    if (!store) {
        // A record without an address kind starts on the first entry of the list.
        if (m_pTipoInd->GetValue().empty())
            m_pTipoInd->SetSelection(0);
        text(CODFISC);
        text(PARTIVA);
        // An owner's codes as stored are taken as they are when a plant is edited: an old code
        // that fails its check must not stand in the way of a look at the plant.
        for (Field f : {CODFISC, PARTIVA})
            m_strAccepted[f - CODFISC] =
                m_def.bOwnCodesAccepted && !m_bWizard ? dynamic_cast<wxTextEntry*>(Ctrl(f))->GetValue() : wxString();
        return;
    }
    // The check comes first, so that a code the user declines is reported before the copy.
    for (Field f : {CODFISC, PARTIVA}) {
        CheckCode(pDX, f);
        text(f);
    }
}

// Requires either first name and surname together or a company: a surname alone is refused, a
// company alone is enough. It tests what the controls show, enabled or not, and on refusal points
// the balloon at the company field and fails the exchange.
void CPersonPage::CheckNames(CDataExchange* pDX)
{
    auto value = [&](Field f) { return dynamic_cast<wxTextEntry*>(Ctrl(f))->GetValue(); };
    if ((!value(NOME).empty() && !value(COGNOME).empty()) || !value(RAGSOC).empty())
        return;
    ShowBalloon(Ctrl(RAGSOC), wxString::FromUTF8(m_def.balloonTitle), wxString::FromUTF8(kBalloonText));
    pDX->PrepareCtrl(m_def.ids[RAGSOC]);
    pDX->Fail();
}

void CPersonPage::ShowBalloon(wxWindow* pField, const wxString& strTitle, const wxString& strText)
{
    // The tip's window lives on after this local object is gone.
    wxRichToolTip tip(strTitle, strText);
    tip.SetIcon(wxICON_WARNING);
    tip.ShowFor(pField);
}

// Lets a valid code pass and asks the user about one that fails its check. Yes remembers the code
// and goes on, No fails the exchange at that field. The accepted codes are indexed by f - CODFISC,
// 0 for the fiscal code and 1 for the VAT number, so PARTIVA must directly follow CODFISC.
void CPersonPage::CheckCode(CDataExchange* pDX, Field f)
{
    wxWindow* ctrl = Ctrl(f);
    auto* entry = dynamic_cast<wxTextEntry*>(ctrl);
    // A disabled field shows another person's data: that person's page answered for it.
    if (!entry || !ctrl->IsThisEnabled())
        return;
    const wxString text = entry->GetValue();
    if (f == CODFISC ? IsCodiceFiscaleValid(text) : IsPartitaIvaValid(text))
        return;
    // A code the user already let through is not questioned again: the sheet stores its pages
    // once more when it is confirmed.
    wxString& accepted = m_strAccepted[f - CODFISC];
    // An empty entry means nothing was accepted yet. Case is ignored, but changing a single
    // character of an accepted code brings the question back.
    if (!accepted.empty() && text.CmpNoCase(accepted) == 0)
        return;
    const wxString question = wxString::FromUTF8(f == CODFISC ? m_def.fiscalQuestion : kVatQuestion);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) == IDYES) {
        accepted = text;
        return;
    }
    pDX->PrepareEditCtrl(m_def.ids[f]);
    pDX->Fail();
}

// Sets the page's first state from the box. Clear, it shows the previous person; ticked on the
// page with the firm's data, it enables the fields but keeps the values loaded from the record,
// without reading the profile again.
void CPersonPage::OnInitDialog()
{
    CPlantSheetPage::OnInitDialog();
    if (!m_pSet || !HasBox())
        return;
    if (!IsBoxTicked()) {
        ShowPrevious();
    } else if (m_def.bFirmData) {
        EnableFields(true);
        Ctrl(NOME)->SetFocus();
    }
}

BOOL CPersonPage::OnSetActive()
{
    // The previous person may have changed on its own page since this one was first shown.
    if (IsCreated() && HasBox() && !IsBoxTicked())
        ShowPrevious();
    return CPlantSheetPage::OnSetActive();
}

// Switches the fields to the person the box now stands for. Ticking it again shows the block as
// last stored, so text typed and then hidden by clearing the box does not come back.
void CPersonPage::OnBnClickedDiverso(wxCommandEvent&)
{
    if (!IsBoxTicked()) {
        ShowPrevious();
        return;
    }
    if (m_def.bFirmData)
        ShowFirmData();
    else
        ShowOwn();
    EnableFields(true);
    Ctrl(NOME)->SetFocus();
    // The name is selected so that typing replaces it.
    dynamic_cast<wxTextEntry*>(Ctrl(NOME))->SelectAll();
}

// Remembers whether a deleting key is held down, because completing a name just shortened would
// put back the letters removed. Other keys leave the flag as it is, and every key still reaches
// the editor.
void CPersonPage::OnNameKey(wxKeyEvent& event)
{
    if (IsDeleteKey(event.GetKeyCode()))
        m_bDeleteKeyDown = event.GetEventType() == wxEVT_KEY_DOWN;
    event.Skip();
}

void CPersonPage::OnNameKillFocus(wxFocusEvent& event)
{
    // A key released elsewhere is never reported here.
    m_bDeleteKeyDown = false;
    event.Skip();
}

void CPersonPage::OnEnChangeNome(wxCommandEvent&)
{
    CompleteName(NOME, true);
}

void CPersonPage::OnEnChangeCognome(wxCommandEvent&)
{
    CompleteName(COGNOME, false);
}

// Completes the name being typed in the field. It does nothing while the page itself fills the
// fields, while a deleting key is down or without an open session.
void CPersonPage::CompleteName(Field f, bool bNome)
{
    if (!m_bCompleteNames || m_bDeleteKeyDown || !m_session.IsOpen())
        return;
    // Cleared during the call so that the changes UpdateCogNomi makes to the field do not start
    // another completion.
    m_bCompleteNames = false;
    UpdateCogNomi(dynamic_cast<wxTextEntry*>(Ctrl(f)), m_session, bNome);
    m_bCompleteNames = true;
}
