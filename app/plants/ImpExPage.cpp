/*
 * Edits the technical details of one plant through m_pSet, the record that the page reads and
 * writes. BuildControls creates the fields; DoDataExchange moves values in either direction and
 * then has ShowByPower adapt the fields that depend on the plant's power. That power is not edited
 * here but read from the record, so OnSetActive applies the rule again when the page comes up.
 * With no record set, nothing is exchanged.
 */
#include "plants/ImpExPage.h"

#include "PropSheetEx.h"
#include "core/records/ImpiantiSet.h"
#include "plants/PageRows.h"
#include "ui/DatePickerNone.h"
#include "utl/DdxOleDB.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
const wxString kLocale[] = {"Tecnico", "Esterno", "Interno"};
// The position carries the meaning: entry 0 is six months and entry n, from 1 to 8, is n years.
// IntervalIndex and IntervalValue rely on this, so a new entry belongs at the end, as the next
// whole year.
const wxString kIntervals[] = {"6 Mesi", "Anno",   "2 Anni", "3 Anni", "4 Anni",
                               "5 Anni", "6 Anni", "7 Anni", "8 Anni"};
constexpr int kIntervalCount = static_cast<int>(std::size(kIntervals));
} // namespace

CImpExPage::CImpExPage() : CPlantSheetPage(IDD, "Dettagli Impianto", 6, 7, IDC_INFO, PSWIZB_BACK | PSWIZB_NEXT) {}

int CImpExPage::IntervalIndex(LONG anniVer, bool isNull)
{
    // A plant with no stored interval shows "Anno". As the list then has a selection, the next
    // store writes 1 to the record.
    if (isNull)
        return 1;
    if (anniVer == kSixMonths)
        return 0;
    // With nine entries, 1 to 8 map to themselves; 0, 9 or 12 give wxNOT_FOUND and leave the list
    // without a selection.
    return anniVer >= 1 && anniVer < kIntervalCount ? static_cast<int>(anniVer) : wxNOT_FOUND;
}

LONG CImpExPage::IntervalValue(int index)
{
    // The reverse of IntervalIndex: entry 0 gives 60, entry 3 gives 3. The caller has to rule out
    // wxNOT_FOUND first, since it would come back as -1.
    return index == 0 ? kSixMonths : index;
}

void CImpExPage::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    auto edit = [&](int id) { return new wxTextCtrl(this, id); };
    auto date = [&](int id) { return new CDatePickerNone(this, id); };

    wxTextCtrl* potFoc = edit(IDC_POTFOC);
    wxTextCtrl* potUtile = edit(IDC_POTUTILE);
    wxTextCtrl* efficienza = edit(IDC_EFFICIENZA);
    wxTextCtrl* fluido = edit(IDC_FLUIDOTERM);
    wxTextCtrl* volumetria = edit(IDC_VOLUMETRIA);
    // The box is editable, so a room other than the three suggestions can be typed, up to the 50
    // characters set in DoDataExchange.
    auto* locale = new wxComboBox(this, IDC_LOCALE, wxString(), wxDefaultPosition, wxDefaultSize, 3, kLocale,
                                  wxCB_DROPDOWN);
    wxTextCtrl* palazzo = edit(IDC_PALAZZO);
    wxTextCtrl* scala = edit(IDC_SCALA);
    wxDatePickerCtrl* realizzo = date(IDC_DATAREALIZZO);
    auto* fumiLabel = new wxStaticText(this, IDC_STATIC_FUMI, "P&rima prova fumi in stagione");
    wxDatePickerCtrl* fumi = date(IDC_DATAFUMI);
    m_pAnniVer = new wxChoice(this, IDC_ANNIVER, wxDefaultPosition, wxDefaultSize, kIntervalCount, kIntervals);
    // Shown only for the plants that need it.
    fumiLabel->Hide();
    fumi->Hide();

    CPageRows rows(this);
    rows.Line(wxString::FromUTF8("Potenza &focolare (kW)....."), potFoc);
    rows.Line(wxString::FromUTF8("Potenza &utile (kW).........."), potUtile);
    rows.Line(wxString::FromUTF8("&Efficienza energetica......"), efficienza);
    rows.Line(wxString::FromUTF8("Fluido &termovettore......."), fluido);
    rows.Line(wxString::FromUTF8("&Volumetria riscaldata (m3) .."), volumetria);
    rows.Line(wxString::FromUTF8("&Locale di installazione........"), locale);
    rows.Line(wxString::FromUTF8("&Palazzo......................."), palazzo);
    rows.Line(wxString::FromUTF8("&Scala..........................."), scala);
    rows.Line(wxString::FromUTF8("&Data prima accensione......"), realizzo, 0);
    // The label is a control with its own id, not the row's text, so that ShowByPower can hide it
    // together with the date.
    auto* fumiLine = new wxBoxSizer(wxHORIZONTAL);
    fumiLine->Add(fumiLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    fumiLine->Add(fumi, 0, wxALIGN_CENTER_VERTICAL);
    rows.Line(wxString(), fumiLine, 0);
    rows.Line(wxString::FromUTF8("Verifica impianto &ogni......."), m_pAnniVer, 0);
    main->Add(rows.GetSizer(), 1, wxEXPAND);
    EndLayout(main);
}

bool CImpExPage::IsFumiPower() const
{
    // A null power counts as below the threshold, and exactly 160 kW passes.
    return m_pSet && m_pSet->m_PotenzaStatus == DBSTATUS_S_OK && m_pSet->m_Potenza >= kFumiPower;
}

// At 100 kW the test is hidden and the fluid editable; at 20 kW, or with a null power, the fluid
// is disabled as well. The windows are used without a check, so BuildControls must have run
// before.
void CImpExPage::ShowByPower(bool showFumi)
{
    FindWindow(IDC_STATIC_FUMI)->Show(showFumi);
    FindWindow(IDC_DATAFUMI)->Show(showFumi);
    const bool fluid = m_pSet && m_pSet->m_PotenzaStatus == DBSTATUS_S_OK && m_pSet->m_Potenza >= kFluidPower;
    FindWindow(IDC_FLUIDOTERM)->Enable(fluid);
    // Hiding or showing a control does not move its neighbours until the sizers run again.
    Layout();
}

void CImpExPage::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    CImpiantiSet& s = *m_pSet;
    const bool store = pDX->m_bSaveAndValidate;

    DDX_OleDBText(pDX, IDC_POTFOC, s.m_PotFoc, s.m_PotFocLength, s.m_PotFocStatus, 50, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_POTUTILE, s.m_PotUtile, s.m_PotUtileLength, s.m_PotUtileStatus, 20, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_EFFICIENZA, s.m_EfficienzaEnergetica, s.m_EfficienzaEnergeticaLength,
                  s.m_EfficienzaEnergeticaStatus, 50, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_FLUIDOTERM, s.m_FluidoTermF, s.m_FluidoTermFLength, s.m_FluidoTermFStatus, 50, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_VOLUMETRIA, s.m_Volumetria, s.m_VolumetriaLength, s.m_VolumetriaStatus, 20, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_LOCALE, s.m_Locale, s.m_LocaleLength, s.m_LocaleStatus, 50, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_PALAZZO, s.m_Palazzo, s.m_PalazzoLength, s.m_PalazzoStatus, 20, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_SCALA, s.m_Scala, s.m_ScalaLength, s.m_ScalaStatus, 50, TRUE, FALSE);

    // A plant fired when it was installed, unless it says otherwise.
    if (!store && s.m_DataRealizzoStatus != DBSTATUS_S_OK && s.m_DataInstallazioneStatus == DBSTATUS_S_OK) {
        // The date goes into the record together with its status, so the exchange below treats it
        // like a stored one.
        s.m_DataRealizzo = s.m_DataInstallazione;
        s.m_DataRealizzoStatus = DBSTATUS_S_OK;
    }
    DDX_OleDBDBDate(pDX, IDC_DATAREALIZZO, s.m_DataRealizzo, s.m_DataRealizzoStatus, TRUE);

    // Below 160 kW the hidden date is not exchanged, and a store sets it to null, so a date kept
    // from a time of higher power does not remain.
    const bool fumi = IsFumiPower();
    if (fumi)
        DDX_OleDBDBDate(pDX, IDC_DATAFUMI, s.m_DataFumi, s.m_DataFumiStatus, TRUE);
    else if (store)
        s.m_DataFumiStatus = DBSTATUS_S_ISNULL;

    if (store) {
        // An interval the list does not offer stays as it is stored.
        const int index = m_pAnniVer->GetSelection();
        if (index != wxNOT_FOUND) {
            s.m_AnniVer = IntervalValue(index);
            s.m_AnniVerStatus = DBSTATUS_S_OK;
        }
    } else {
        m_pAnniVer->SetSelection(IntervalIndex(s.m_AnniVer, s.m_AnniVerStatus != DBSTATUS_S_OK));
    }

    ShowByPower(fumi);
    // This runs after the exchange, so that only a room that came out empty gets the first entry,
    // "Tecnico".
    if (!store)
        if (auto* locale = dynamic_cast<wxComboBox*>(FindWindow(IDC_LOCALE)); locale && locale->GetValue().empty())
            locale->SetSelection(0);
}

void CImpExPage::OnInitDialog()
{
    CPlantSheetPage::OnInitDialog();
    if (m_pSet) {
        m_pSet->m_SchedaSucc = 0;
        m_pSet->m_SchedaSuccStatus = DBSTATUS_S_OK;
    }
}

// ShowByPower changes only visibility and enabling, so this step does not reload the fields over
// what was typed.
BOOL CImpExPage::OnSetActive()
{
    // The power may have changed on the plant data page since this page was loaded.
    if (IsCreated() && m_pSet)
        ShowByPower(IsFumiPower());
    return CPlantSheetPage::OnSetActive();
}
