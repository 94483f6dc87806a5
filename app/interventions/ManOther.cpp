/*
 * Handles water treatment, flue depression, visit times and the consumption of two seasons.
 * OnInitDialog reads the plant to decide which treatment lists are usable, then either loads the
 * record or, if its water data is still blank, offers the values of the plant's latest
 * intervention. Each visit time is a check box and a picker working as a pair: the box says
 * whether there is a time, the picker which one. On saving, ExchangeTime turns the pair into a
 * nullable date value, and DoDataExchange then compares the two times.
 */
#include "interventions/ManOther.h"

#include "core/records/ImpiantiSet.h"
#include "core/records/InterventiSet.h"
#include "plants/PageRows.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <cmath>
#include <memory>

namespace {
// The column stores the index of the entry, so reordering would change the meaning of saved rows.
// The count 5 is repeated where the lists are built and in PrefillFromLatest, and has to grow with
// the array.
const wxString kTreatments[] = {"Non richiesto", "Assente", "Filtrazione", "Addolcimento", "Condiz.Chimico"};
}

CManOther::CManOther() : CManPage(IDD, "Altri Dati", 7, 9, 15, IDC_STRIP) {}

void CManOther::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    auto edit = [this](int id) { return new wxTextCtrl(this, id); };

    wxStaticBoxSizer* water = Group(" C. TRATTAMENTO DELL'ACQUA ");
    CPageRows rows(this);
    // The unit is passed as a second label, with an empty text as the control it belongs to.
    rows.Line("&Durezza totale dell'acqua.................", edit(IDC_DUREZZA))
        .Also(wxString::FromUTF8("( °f )"), new wxStaticText(this, wxID_ANY, wxString()), 0);
    auto* riscLabel = new wxStaticText(this, IDC_TRATTRISC_LABEL, "&Trattamento in riscaldamento............");
    auto* risc = new wxChoice(this, IDC_TRATTRISC, wxDefaultPosition, wxDefaultSize, 5, kTreatments);
    auto* acsLabel = new wxStaticText(this, IDC_TRATTACS_LABEL, "T&rattamento in ACS.......................");
    auto* acs = new wxChoice(this, IDC_TRATTACS, wxDefaultPosition, wxDefaultSize, 5, kTreatments);
    auto* treat = new wxFlexGridSizer(2, 4, 8);
    treat->Add(riscLabel, 0, wxALIGN_CENTER_VERTICAL);
    treat->Add(risc);
    treat->Add(acsLabel, 0, wxALIGN_CENTER_VERTICAL);
    treat->Add(acs);
    rows.Line(wxString(), treat, 0);
    rows.Line("D&epressione nel canale da fumo........", edit(IDC_DEPRESSIONE))
        .Also("( Pa )", new wxStaticText(this, wxID_ANY, wxString()), 0);
    water->Add(rows.GetSizer(), 0, wxEXPAND | wxALL, 4);
    main->Add(water, 0, wxEXPAND | wxBOTTOM, 6);
    // Enabled for a plant with heating, respectively hot water.
    for (wxWindow* w : {static_cast<wxWindow*>(riscLabel), static_cast<wxWindow*>(risc),
                        static_cast<wxWindow*>(acsLabel), static_cast<wxWindow*>(acs)})
        w->Disable();

    wxStaticBoxSizer* times = Group(" Orario di verifica dell'impianto ");
    // Builds one check box and picker pair. The picker starts disabled to agree with the unticked
    // box.
    auto timeLine = [&](const wxString& label, int nPicker, int nCheck) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        auto* check = new wxCheckBox(this, nCheck, label);
        auto* picker = new wxTimePickerCtrl(this, nPicker);
        picker->Disable();
        check->Bind(wxEVT_CHECKBOX, &CManOther::OnTimeSet, this);
        line->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        line->Add(picker, 0, wxALIGN_CENTER_VERTICAL);
        times->Add(line, 0, wxALL, 3);
    };
    timeLine("Ora di &arrivo.........", IDC_ARRIVO, IDC_ARRIVO_SET);
    timeLine("Ora di &partenza......", IDC_PARTENZA, IDC_PARTENZA_SET);
    main->Add(times, 0, wxEXPAND | wxBOTTOM, 6);

    wxStaticBoxSizer* use = Group(" Consumi dell'impianto ");
    CPageRows useRows(this);
    useRows.Line("&1. Stagione di riscaldamento.........", edit(IDC_ANNO1)).Also("Consumi m3/Kg..........", edit(IDC_CONSUMI1));
    useRows.Line("&2. Stagione di riscaldamento..........", edit(IDC_ANNO2)).Also("Consumi m3/Kg..........", edit(IDC_CONSUMI2));
    use->Add(useRows.GetSizer(), 0, wxEXPAND | wxALL, 4);
    main->Add(use, 0, wxEXPAND);
    EndLayout(main);
}

void CManOther::OnTimeSet(wxCommandEvent& event)
{
    // One handler serves both boxes, so the sender's id picks the picker. A further time would
    // need its own case here, as any other id falls to the departure.
    const int picker = event.GetId() == IDC_ARRIVO_SET ? IDC_ARRIVO : IDC_PARTENZA;
    FindWindow(picker)->Enable(event.IsChecked());
}

void CManOther::OnInitDialog()
{
    CManPage::OnInitDialog();
    // Entry 0, "Non richiesto", is the starting choice and remains if nothing is loaded or
    // prefilled over it.
    static_cast<wxChoice*>(FindWindow(IDC_TRATTRISC))->SetSelection(0);
    static_cast<wxChoice*>(FindWindow(IDC_TRATTACS))->SetSelection(0);
    bool heating = false, hotWater = false;
    auto plant = std::make_unique<CImpiantiSet>();
    plant->m_IDImpiantoParam = m_nIDImpianto;
    if (plant->OpenRowset(m_session) == S_OK && plant->MoveFirst() == S_OK) {
        // A service counts as present only if its column has a value and is not zero. If the plant
        // can't be read, both flags stay false and both lists stay disabled.
        heating = plant->m_RiscaldamentoStatus == DBSTATUS_S_OK && plant->m_Riscaldamento != 0;
        hotWater = plant->m_AcquaCaldaStatus == DBSTATUS_S_OK && plant->m_AcquaCalda != 0;
    }
    FindWindow(IDC_TRATTRISC)->Enable(heating);
    FindWindow(IDC_TRATTRISC_LABEL)->Enable(heating);
    FindWindow(IDC_TRATTACS)->Enable(hotWater);
    FindWindow(IDC_TRATTACS_LABEL)->Enable(hotWater);
    if (!m_pSet)
        return;
    const CInterventiSet& s = *m_pSet;
    // The latest values are offered only while all four water columns are null. A single value,
    // such as a recorded hardness, is enough to load the record as it is.
    if (s.m_DurezzaAcquaStatus != DBSTATUS_S_OK && s.m_TrattRiscaldamentoStatus != DBSTATUS_S_OK &&
        s.m_TrattACSStatus != DBSTATUS_S_OK && s.m_DepressioneFumoStatus != DBSTATUS_S_OK)
        PrefillFromLatest(heating, hotWater);
    else
        UpdateData(false);
}

// Fills the controls only; the record gets these values when the page is saved. If the query fails
// or the plant has no interventions, the controls stay as they are.
void CManOther::PrefillFromLatest(bool heating, bool hotWater)
{
    auto latest = std::make_unique<CInterventiSet>();
    // The parameter is named for an intervention, but the query below compares it with IDImpianto,
    // so it takes the plant's key. The descending order makes MoveFirst land on the most recent
    // date.
    latest->m_IDInterventoParam = m_nIDImpianto;
    if (latest->OpenRowset(m_session, L"SELECT * FROM Interventi WHERE IDImpianto = ? ORDER BY DataIntervento DESC") !=
            S_OK ||
        latest->MoveFirst() != S_OK)
        return;
    const CInterventiSet& l = *latest;
    if (l.m_DurezzaAcquaStatus == DBSTATUS_S_OK)
        static_cast<wxTextCtrl*>(FindWindow(IDC_DUREZZA))->ChangeValue(l.m_DurezzaAcqua);
    // The treatment is taken over only if the plant has the service and the stored index lies
    // within the list, 0 to 4.
    if (heating && l.m_TrattRiscaldamentoStatus == DBSTATUS_S_OK && l.m_TrattRiscaldamento >= 0 &&
        l.m_TrattRiscaldamento < 5)
        static_cast<wxChoice*>(FindWindow(IDC_TRATTRISC))->SetSelection(l.m_TrattRiscaldamento);
    if (hotWater && l.m_TrattACSStatus == DBSTATUS_S_OK && l.m_TrattACS >= 0 && l.m_TrattACS < 5)
        static_cast<wxChoice*>(FindWindow(IDC_TRATTACS))->SetSelection(l.m_TrattACS);
    if (l.m_DepressioneFumoStatus == DBSTATUS_S_OK)
        static_cast<wxTextCtrl*>(FindWindow(IDC_DEPRESSIONE))->ChangeValue(l.m_DepressioneFumo);
}

// Maps a time that may be missing onto a value and its status. On saving, an unticked box gives
// null whatever the picker shows; on loading, the status sets both the tick and the picker's
// enabled state.
void CManOther::ExchangeTime(CDataExchange* pDX, int nPicker, int nCheck, DATE& value, DBSTATUS& status)
{
    auto* check = static_cast<wxCheckBox*>(FindWindow(nCheck));
    if (pDX->m_bSaveAndValidate) {
        if (!check->GetValue()) {
            status = DBSTATUS_S_ISNULL;
            return;
        }
        // The time of day on the column's date (none yet: the date of a bare time).
        int h = 0, m = 0, sec = 0;
        static_cast<wxTimePickerCtrl*>(FindWindow(nPicker))->GetTime(&h, &m, &sec);
        // A DATE counts days, with the time as the fraction. The whole part of an existing value
        // is kept and only the fraction is replaced: 14:30:00 is 52200 seconds, and 52200 / 86400
        // is about 0.6042, so day 45000 becomes 45000.6042. A null column starts from day 0. The
        // old status must be read before it is overwritten below.
        const double day = status == DBSTATUS_S_OK ? std::floor(value) : 0.0;
        value = day + (h * 3600 + m * 60 + sec) / 86400.0;
        status = DBSTATUS_S_OK;
        return;
    }
    check->SetValue(status == DBSTATUS_S_OK);
    // Setting the box from code sends no check box event, so OnTimeSet won't run and the picker is
    // enabled here.
    FindWindow(nPicker)->Enable(status == DBSTATUS_S_OK);
    DDX_OleDBDate(pDX, nPicker, value, status, TRUE);
}

void CManOther::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    CInterventiSet& s = *m_pSet;
    DDX_OleDBText(pDX, IDC_DUREZZA, s.m_DurezzaAcqua, s.m_DurezzaAcquaLength, s.m_DurezzaAcquaStatus, 20, FALSE, TRUE,
                  "Durezza dell'acqua", "La durezza dell'acqua dlel'impianto va misurata.");
    DDX_OleDBComboIndex(pDX, IDC_TRATTRISC, s.m_TrattRiscaldamento, s.m_TrattRiscaldamentoStatus);
    DDX_OleDBComboIndex(pDX, IDC_TRATTACS, s.m_TrattACS, s.m_TrattACSStatus);
    DDX_OleDBText(pDX, IDC_DEPRESSIONE, s.m_DepressioneFumo, s.m_DepressioneFumoLength, s.m_DepressioneFumoStatus, 20,
                  FALSE, TRUE, "Depressione fumo", "La depressione nel canale da fumo va misurata.");
    // Both times must be exchanged before the comparison below, which reads the record and not the
    // controls.
    ExchangeTime(pDX, IDC_ARRIVO, IDC_ARRIVO_SET, s.m_OraArrivo, s.m_OraArrivoStatus);
    ExchangeTime(pDX, IDC_PARTENZA, IDC_PARTENZA_SET, s.m_OraPartenza, s.m_OraPartenzaStatus);
    // The order is checked only on saving and only when both times are given. Equal times are
    // refused too: on the same day 9:00 (0.375) to 10:30 (0.4375) passes, 9:00 to 9:00 does not.
    if (pDX->m_bSaveAndValidate && s.m_OraArrivoStatus == DBSTATUS_S_OK && s.m_OraPartenzaStatus == DBSTATUS_S_OK &&
        s.m_OraPartenza <= s.m_OraArrivo) {
        pDX->PrepareCtrl(IDC_ARRIVO);
        AfxMessageBox(wxString::FromUTF8("L'orario di arrivo è maggiore o uguale a quello di partenza!"),
                      MB_ICONINFORMATION, this);
        pDX->Fail();
    }
    // Each season has its own pair of columns in the same row, so the controls numbered 1 and 2
    // must stay with the columns of the same number.
    DDX_OleDBText(pDX, IDC_ANNO1, s.m_AnnoRisc1, s.m_AnnoRisc1Length, s.m_AnnoRisc1Status, 10, TRUE);
    DDX_OleDBText(pDX, IDC_CONSUMI1, s.m_Consumi1, s.m_Consumi1Length, s.m_Consumi1Status, 20, TRUE);
    DDX_OleDBText(pDX, IDC_ANNO2, s.m_AnnoRisc2, s.m_AnnoRisc2Length, s.m_AnnoRisc2Status, 10, TRUE);
    DDX_OleDBText(pDX, IDC_CONSUMI2, s.m_Consumi2, s.m_Consumi2Length, s.m_Consumi2Status, 20, TRUE);
}
