/*
 * Builds the controls of the plant data page, moves their values to and from the record set behind
 * m_pSet and refuses duplicate codes. BuildControls has to run first, because DoDataExchange uses
 * the combo boxes it creates. On loading, DoDataExchange puts defaults into the record, fills the
 * controls and then selects a first entry wherever a list is still blank. On storing, it fills the
 * record first and then, if the profile option is on, CheckUniqueCodes queries the database with
 * the values just stored. Between the two, each change of the power goes through OnEnChangePotenza
 * to UpdateDraught.
 */
#include "plants/ImpiantoPage.h"

#include "PropSheetEx.h"
#include "core/ComboText.h"
#include "ui/EditStyle.h"
#include "core/records/ImpiantiSet.h"
#include "plants/PageRows.h"
#include "ui/DatePickerNone.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cwchar>
#include <iterator>

namespace {

// BuildControls passes the length of each of these lists as a literal number, so a list that grows
// or shrinks needs its count changed there too.
const wxString kCaldaia[] = {"Murale", "A Basamento"};
const wxString kTiraggio[] = {"Naturale", "Forzato"};
const wxString kTipo[] = {"B (a focolare aperto)", "C (a focolare chiuso)"};
// The order matters: OnEnChangePotenza selects entry 0 or 1 by position, and SizeOf in the print
// code takes a stored CatImp of 1 as a large plant.
const wxString kCatImp[] = {"Gruppo termico singolo", "Gruppo termico modulare", "Tubo \\ Nastro radiante",
                            "Generatore d'aria calda"};
const wxString kCombustibile[] = {"Gas di rete o naturale", "GPL", "Gasolio", "Metano", "Kerosene", "Olio Combustibile"};
const wxString kAltroLomb[] = {"Tradizionale", "A condensazione"};

// The plants other than one (key 0: none) that use a code; the code and the key bound as
// parameters.
struct _CCodiceUsatoAccessor {
    // Bound because the query returns it, but its value is not read: IsCodeUsed only asks whether
    // there is a row.
    LONG m_IDImpianto{};
    DBLENGTH m_IDImpiantoLength{};
    DBSTATUS m_IDImpiantoStatus{};
    // Room for 50 characters and the terminator; IsCodeUsed checks the length before it copies.
    wchar_t m_Codice[50 + 1]{};
    LONG m_IDEscluso{};
    void BindColumns(db::ColumnMap& map) { map.Column("IDImpianto", m_IDImpianto, m_IDImpiantoLength, m_IDImpiantoStatus); }
    // The order must match the question marks of the queries in CheckUniqueCodes: first the code,
    // then the key to leave out.
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_Codice);
        map.Param(m_IDEscluso);
    }
};
using CCodiceUsatoSet = db::CCommand<db::CAccessor<_CCodiceUsatoAccessor>>;

struct UniqueCode {
    const wchar_t* sql;
    int id;
    // UTF-8 text with a single %s, which takes the refused code.
    const char* message;
};

// True when another plant uses the code; false also when the query cannot run.
bool IsCodeUsed(const db::CSession& session, const wchar_t* sql, const wchar_t* code, std::size_t capacity,
                LONG excluded)
{
    CCodiceUsatoSet set;
    // The length is bounded by the source field's capacity, so a value that fills its field
    // without a terminator is not read past its end.
    const std::size_t n = wcsnlen(code, capacity);
    if (n >= std::size(set.m_Codice))
        return false;
    std::wmemcpy(set.m_Codice, code, n);
    set.m_Codice[n] = L'\0';
    set.m_IDEscluso = excluded;
    // Only S_OK from both calls means that a row exists. MoveFirst is not tried when the query
    // fails to open, and any other result, success codes included, counts as not used.
    const bool used = set.OpenRowset(session, sql) == S_OK && set.MoveFirst() == S_OK;
    set.Close();
    return used;
}

} // namespace

CImpiantoPage::CImpiantoPage()
    : CPlantSheetPage(IDD, "Impianto", 5, 6, IDC_INFO, PSWIZB_BACK | PSWIZB_NEXT)
{
}

void CImpiantoPage::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    auto edit = [&](int id, long style = 0) {
        // The page is the parent of each control and deletes it with itself, so none of these
        // pointers is freed here.
        auto* ctrl = new wxTextCtrl(this, id);
        SetEditStyle(ctrl, style);
        return ctrl;
    };
    auto list = [&](int id, const wxString* items, int count) {
        return new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, count, items);
    };
    auto combo = [&](int id, const wxString* items, int count, long style) {
        return new CComboText(this, id, wxString(), wxDefaultPosition, wxDefaultSize, count, items, style);
    };

    // Made in the order of the page's fields, which is the order of the Tab key.
    wxTextCtrl* codice = edit(IDC_CODICEIMPIANTO, ES_UPPERCASE);
    auto* gt = new wxStaticText(this, IDC_STATIC_GT, "GT");
    wxTextCtrl* gruppo = edit(IDC_CODGRUPPO, ES_UPPERCASE);
    wxTextCtrl* anno = edit(IDC_ANNO, ES_NUMBER);
    wxTextCtrl* catasto = edit(IDC_CODCAT, ES_UPPERCASE);
    wxTextCtrl* costruttore = edit(IDC_COSTRUTTORE);
    wxTextCtrl* modello = edit(IDC_MODELLO);
    wxTextCtrl* matricola = edit(IDC_MATRICOLA);
    wxChoice* caldaia = list(IDC_CALDAIA, kCaldaia, 2);
    wxTextCtrl* potenza = edit(IDC_POTENZA);
    wxChoice* tiraggio = list(IDC_TIRAGGIO, kTiraggio, 2);
    // The type can only be picked from its list, while the fuel and the box beside it also take
    // free text. All three are kept as members for the defaults that DoDataExchange sets.
    m_pTipo = combo(IDC_TIPO, kTipo, 2, wxCB_DROPDOWN | wxCB_READONLY);
    wxChoice* catImp = list(IDC_CATIMP, kCatImp, 4);
    m_pCombustibile = combo(IDC_COMBUSTIBILE, kCombustibile, 6, wxCB_DROPDOWN);
    m_pAltroLomb = combo(IDC_ALTROLOMB, kAltroLomb, 2, wxCB_DROPDOWN);
    auto* acqua = new wxCheckBox(this, IDC_ACQUACALDA, "&Acqua calda o Produzione ACS");
    auto* riscaldamento = new wxCheckBox(this, IDC_RISCALDAMENTO, "&Riscaldamento");
    auto* data = new CDatePickerNone(this, IDC_DATAINSTALLAZIONE);

    // The GT label and its field share one cell of the row: the label keeps its own width and the
    // field takes the rest.
    auto* group = new wxBoxSizer(wxHORIZONTAL);
    group->Add(gt, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    group->Add(gruppo, 1);
    CPageRows rows(this);
    // The labels differ from the field names: CodiceImpianto is shown as the internal code or
    // plate, and CodGruppo, one row below, as the plant's code. The letters after the ampersands
    // are access keys, and no two on this page are the same.
    rows.Line(wxString::FromUTF8("Codice &int. o targa."), codice);
    rows.Line(wxString::FromUTF8("Codice i&mpianto...."), group).Also(wxString::FromUTF8("A&nno..."), anno, 0);
    rows.Line(wxString::FromUTF8("Codice &catasto....."), catasto);
    rows.Line(wxString::FromUTF8("Co&struttore........."), costruttore);
    rows.Line(wxString::FromUTF8("Mo&dello.............."), modello);
    rows.Line(wxString::FromUTF8("Ma&tricola............"), matricola);
    rows.Line(wxString::FromUTF8("Tipo ca&ldaia........."), caldaia);
    rows.Line(wxString::FromUTF8("Potenza tot. ma&x. (kW) "), potenza);
    rows.Line(wxString::FromUTF8("Tira&ggio............."), tiraggio).Also(wxString::FromUTF8("Ti&po..."), m_pTipo);
    rows.Line(wxString::FromUTF8("Tip&o impianto......."), catImp);
    rows.Line(wxString::FromUTF8("Com&bustibile......."), m_pCombustibile).Also(wxString(), m_pAltroLomb);
    rows.Line(acqua).Also(wxString(), riscaldamento, 0);
    rows.Line(wxString::FromUTF8("Data installa&zione..."), data, 0);
    main->Add(rows.GetSizer(), 1, wxEXPAND);
    EndLayout(main);

    // A wxTextCtrl sends this event when code calls SetValue as well as when the user types, so
    // the handler must also cope with changes made by the program.
    Bind(wxEVT_TEXT, &CImpiantoPage::OnEnChangePotenza, this, IDC_POTENZA);
}

void CImpiantoPage::DoDataExchange(CDataExchange* pDX)
{
    // Without a record set there is nothing to exchange in either direction.
    if (!m_pSet)
        return;
    CImpiantiSet& s = *m_pSet;
    // True when the controls are written to the record, false when the record fills the controls.
    const bool store = pDX->m_bSaveAndValidate;
    // The defaults go into the record before the exchange below, so the controls show them like
    // stored values. Only a value whose status is not OK is replaced: a stored 0 for hot water
    // stays 0 and its box stays unticked.
    if (!store) {
        // A plant that never had them is for heating and hot water, of no power yet.
        if (s.m_AcquaCaldaStatus != DBSTATUS_S_OK) {
            s.m_AcquaCalda = 1;
            s.m_AcquaCaldaStatus = DBSTATUS_S_OK;
        }
        if (s.m_RiscaldamentoStatus != DBSTATUS_S_OK) {
            s.m_Riscaldamento = 1;
            s.m_RiscaldamentoStatus = DBSTATUS_S_OK;
        }
        if (s.m_PotenzaStatus != DBSTATUS_S_OK) {
            s.m_Potenza = 0;
            s.m_PotenzaStatus = DBSTATUS_S_OK;
        }
    }

    DDX_OleDBText(pDX, IDC_CODICEIMPIANTO, s.m_CodiceImpianto, s.m_CodiceImpiantoLength, s.m_CodiceImpiantoStatus, 50,
                  TRUE, FALSE);
    // This code and the cadastral code below carry a caption and a message of their own, which say
    // that the code is necessary.
    DDX_OleDBText(pDX, IDC_CODGRUPPO, s.m_CodGruppo, s.m_CodGruppoLength, s.m_CodGruppoStatus, 20, FALSE, TRUE,
                  "Gruppo Termico", wxString::FromUTF8("Il codice del gruppo termico è necessario!"));
    DDX_OleDBText(pDX, IDC_ANNO, s.m_Anno, s.m_AnnoLength, s.m_AnnoStatus, 50, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_CODCAT, s.m_CodCat, s.m_CodCatLength, s.m_CodCatStatus, 50, FALSE, TRUE, "Codice Catasto",
                  wxString::FromUTF8("Il codice catasto dell'impianto è necessario!"));
    DDX_OleDBText(pDX, IDC_COSTRUTTORE, s.m_Costruttore, s.m_CostruttoreLength, s.m_CostruttoreStatus, 50, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_MODELLO, s.m_Modello, s.m_ModelloLength, s.m_ModelloStatus, 50, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_MATRICOLA, s.m_Matricola, s.m_MatricolaLength, s.m_MatricolaStatus, 50, TRUE, FALSE);
    DDX_OleDBComboText(pDX, IDC_CALDAIA, s.m_Caldaia, s.m_CaldaiaLength, s.m_CaldaiaStatus, 50, TRUE);
    DDX_OleDBDouble(pDX, IDC_POTENZA, s.m_Potenza, s.m_PotenzaStatus, 0, TRUE);
    DDX_OleDBComboText(pDX, IDC_TIRAGGIO, s.m_Tiraggio, s.m_TiraggioLength, s.m_TiraggioStatus, 50, TRUE);
    DDX_OleDBComboText(pDX, IDC_TIPO, s.m_Tipo, s.m_TipoLength, s.m_TipoStatus, 50, TRUE);
    // Exchanged through the index function, unlike the boiler and draught lists, which are
    // exchanged as text. The position of an entry in kCatImp therefore counts, not its wording.
    DDX_OleDBComboIndex(pDX, IDC_CATIMP, s.m_CatImp, s.m_CatImpStatus);
    DDX_OleDBText(pDX, IDC_COMBUSTIBILE, s.m_Combustibile, s.m_CombustibileLength, s.m_CombustibileStatus, 50, TRUE,
                  FALSE);
    DDX_OleDBText(pDX, IDC_ALTROLOMB, s.m_AltroLomb, s.m_AltroLombLength, s.m_AltroLombStatus, 50, TRUE, FALSE);
    DDX_OleDBCheck(pDX, IDC_ACQUACALDA, s.m_AcquaCalda, s.m_AcquaCaldaStatus);
    DDX_OleDBCheck(pDX, IDC_RISCALDAMENTO, s.m_Riscaldamento, s.m_RiscaldamentoStatus);
    DDX_OleDBDBDate(pDX, IDC_DATAINSTALLAZIONE, s.m_DataInstallazione, s.m_DataInstallazioneStatus, TRUE);

    if (store) {
        // The check must follow the exchange, because it reads the codes from the record and not
        // from the controls. A missing option counts as 0, which leaves the check off.
        if (GetAppProfile().GetProfileInt("Settings", "DoppiaMatricola", 0) == 1)
            CheckUniqueCodes(pDX);
        return;
    }
    // Sets the draught's state for the loaded power, so that it is right before the user types
    // anything.
    UpdateDraught(s.m_PotenzaStatus == DBSTATUS_S_OK ? s.m_Potenza : 0.0);
    // This changes only the control. The record's status stays as it was until the next store, so
    // a type that was never stored can still follow the power in OnEnChangePotenza.
    for (int id : {IDC_CALDAIA, IDC_TIRAGGIO, IDC_CATIMP})
        if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(id)); choice && choice->GetSelection() == wxNOT_FOUND)
            choice->SetSelection(0);
    // Text that is already there, such as a fuel typed freely, is kept; only an empty box gets the
    // first entry.
    for (CComboText* combo : {m_pTipo, m_pCombustibile, m_pAltroLomb})
        if (combo->GetValue().empty())
            combo->SetSelection(0);
}

void CImpiantoPage::CheckUniqueCodes(CDataExchange* pDX)
{
    CImpiantiSet& s = *m_pSet;
    // Leaves out the plant being edited, which would otherwise collide with itself: saving plant
    // 12 with its codes unchanged asks for rows with IDImpianto <> 12. A plant without a key yet
    // uses 0.
    const LONG excluded = s.m_IDImpiantoStatus == DBSTATUS_S_OK ? s.m_IDImpianto : 0;
    struct Check {
        // Points into the record set's own buffer, so it is valid only while the record stays in
        // place during this call.
        const wchar_t* value;
        std::size_t capacity;
        DBSTATUS status;
        UniqueCode code;
    };
    // The order here decides which code is reported when several are already used.
    const Check checks[] = {
        {s.m_CodiceImpianto, std::size(s.m_CodiceImpianto), s.m_CodiceImpiantoStatus,
         {L"SELECT IDImpianto FROM Impianti WHERE CodiceImpianto = ? AND IDImpianto <> ?", IDC_CODICEIMPIANTO,
          "Il codice interno %s è già stato utilizzato, impossibile continuare!"}},
        {s.m_CodCat, std::size(s.m_CodCat), s.m_CodCatStatus,
         {L"SELECT IDImpianto FROM Impianti WHERE CodCat = ? AND IDImpianto <> ?", IDC_CODCAT,
          "Il codice catasto %s è già stato utilizzato, impossibile continuare!"}},
        {s.m_CodGruppo, std::size(s.m_CodGruppo), s.m_CodGruppoStatus,
         {L"SELECT IDImpianto FROM Impianti WHERE CodGruppo = ? AND IDImpianto <> ?", IDC_CODGRUPPO,
          "Il codice dell'impianto %s è già stato utilizzato, impossibile continuare!"}},
        {s.m_Matricola, std::size(s.m_Matricola), s.m_MatricolaStatus,
         {L"SELECT IDImpianto FROM Impianti WHERE Matricola = ? AND IDImpianto <> ?", IDC_MATRICOLA,
          "La matricola %s è già stata utilizzata, impossibile continuare!"}},
    };
    // The status is tested before the query, so an empty code costs no database access.
    for (const Check& check : checks) {
        // An empty code is null and never checked.
        if (check.status != DBSTATUS_S_OK || !IsCodeUsed(m_session, check.code.sql, check.value, check.capacity, excluded))
            continue;
        const wxString value(check.value, wcsnlen(check.value, check.capacity));
        AfxMessageBox(wxString::Format(wxString::FromUTF8(check.code.message), value), MB_ICONWARNING, this);
        // The control must be named before Fail, which ends the exchange. The loop has no break of
        // its own for the first duplicate.
        pDX->PrepareEditCtrl(check.code.id);
        pDX->Fail();
    }
}

void CImpiantoPage::UpdateDraught(double power)
{
    // Disabling does not clear the selection, so the draught shown last is still exchanged when
    // the page is stored.
    if (wxWindow* draught = FindWindow(IDC_TIRAGGIO))
        draught->Enable(power < kLargePower);
}

void CImpiantoPage::OnEnChangePotenza(wxCommandEvent&)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_POTENZA));
    if (!edit)
        return;
    const double power = ParseNumber(edit->GetValue(), 0, 1);
    // The draught follows the power on every change, whether the type is stored or not. Typing 35
    // into an empty field first gives 3, which enables the draught and selects type 0, then 35,
    // which disables it and selects type 1.
    UpdateDraught(power);
    // The type follows the power only until it is stored.
    if (m_pSet && m_pSet->m_CatImpStatus != DBSTATUS_S_OK)
        if (auto* type = dynamic_cast<wxChoice*>(FindWindow(IDC_CATIMP)))
            type->SetSelection(power >= kLargePower ? 1 : 0);
}
