/*
 * Builds a dialog for the regional data of an intervention, loads its record, and stores the
 * values later on request. Read or DoModal opens the record in m_pSet and fills the controls, OnOK
 * copies the controls back into m_pSet, and Write copies m_pSet into a row looked up afresh. The
 * control ids are bare numbers shared by BuildControls and DoDataExchange, so a change in one
 * needs the same change in the other. m_session and m_nIDInterventoLomb must be set before
 * reading.
 */
#include "interventions/CaldLomb.h"

#include "core/records/InterventiLombSet.h"
#include "utl/DdxOleDB.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
const wxString kCircuits[] = {"Circuito impianto termico", "Circuito ACS", "Altri ausialiari"};
}

CCaldLomb::CCaldLomb() : m_pSet(std::make_unique<CInterventiLombSet>())
{
    Create(nullptr, IDD, "Altri Dati Lombardia", wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    BuildControls();
    Bind(wxEVT_BUTTON, &CCaldLomb::OnOK, this, wxID_OK);
}

CCaldLomb::~CCaldLomb() = default;

void CCaldLomb::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto edit = [this](int id, int width = 110) { return new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(width, -1)); };
    auto label = [this](const wxString& text) { return new wxStaticText(this, wxID_ANY, text); };

    auto* water = new wxStaticBoxSizer(wxVERTICAL, this, " Acqua di reintegro nel circuito dell'impianto termico ");
    auto* g1 = new wxFlexGridSizer(4, 2, 6);
    for (const char* t : {"&Esercizio", "Le&ttura iniziale (l)", "Lettu&ra finale (l)", "Consumo totale (&l)"})
        g1->Add(label(t));
    // The grid fills row by row, four cells to a row: 700, 702, 704 and 706 make the first line,
    // the odd ids 701 to 707 the second.
    for (int id : {700, 702, 704, 706, 701, 703, 705, 707})
        g1->Add(edit(id));
    water->Add(g1, 0, wxALL, 4);
    auto* g2 = new wxFlexGridSizer(5, 2, 6);
    for (const char* t : {"&Nome prodotto tratt. acqua", "E&sercizio", "&Quantità consumata", "&Unità di misura", ""})
        g2->Add(label(wxString::FromUTF8(t)));
    // Each column has a pair of ids, the lower one for the first line: row 0 gives 708, 710, 712,
    // 714 and 716, row 1 gives 709, 711, 713, 715 and 717.
    for (int row = 0; row < 2; ++row) {
        g2->Add(edit(708 + row));
        g2->Add(edit(710 + row));
        g2->Add(edit(712 + row, 70));
        g2->Add(edit(714 + row, 60));
        g2->Add(new wxChoice(this, 716 + row, wxDefaultPosition, wxDefaultSize, 3, kCircuits));
    }
    water->Add(g2, 0, wxALL, 4);
    main->Add(water, 0, wxEXPAND | wxALL, 6);

    auto* flue = new wxBoxSizer(wxHORIZONTAL);
    flue->Add(label("C&O fumi secchi..."), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    flue->Add(edit(718, 80), 0, wxRIGHT, 4);
    flue->Add(label("ppm"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    flue->Add(label("&Portata combustibile..."), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    flue->Add(edit(719, 80), 0, wxRIGHT, 4);
    flue->Add(label("m3/h"), 0, wxALIGN_CENTER_VERTICAL);
    main->Add(flue, 0, wxALL, 6);

    auto* yesNo = new wxBoxSizer(wxHORIZONTAL);
    const char* questions[] = {"Rispetta l’indice di Bacharach", "CO &fumi secchi e senz’aria <= 1.000 ppm",
                               "Rendimento >= minimo"};
    for (int i = 0; i < 3; ++i) {
        yesNo->Add(label(wxString::FromUTF8(questions[i])), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        // wxRB_GROUP on each "Si" starts a new group, so the pairs 720/721, 722/723 and 724/725
        // are chosen independently; without it, one choice would clear the others.
        yesNo->Add(new wxRadioButton(this, 720 + 2 * i, "Si", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
                   wxRIGHT, 4);
        yesNo->Add(new wxRadioButton(this, 721 + 2 * i, "No"), 0, wxRIGHT, 16);
    }
    main->Add(yesNo, 0, wxALL, 6);

    auto* fuel = new wxStaticBoxSizer(wxVERTICAL, this, " Combustibile ");
    auto* g3 = new wxFlexGridSizer(7, 2, 6);
    for (const char* t : {"Com&bustibile", "Unit&à di misura", "Esercizio", "&Acquisti", "Scorta o lettura iniziale",
                          "Scorta o lettura finale", "Consumo"})
        g3->Add(label(wxString::FromUTF8(t)));
    for (int row = 0; row < 2; ++row)
        for (int id : {726, 728, 730, 732, 734, 736, 740})
            g3->Add(edit(id + row, 80));
    fuel->Add(g3, 0, wxALL, 4);
    main->Add(fuel, 0, wxEXPAND | wxALL, 6);

    auto* power = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8(" Elettricità "));
    auto* g4 = new wxFlexGridSizer(4, 2, 6);
    for (const char* t : {"Eser&cizio", "Lettura iniziale (kW&h)", "Lettura finale (&kWh)", "Consumo totale (k&Wh)"})
        g4->Add(label(t));
    // The initial readings break the even and odd pattern: the first line has 747 and the second
    // 746. DoDataExchange ties them to LetturaInit3 and LetturaInit4 in the same way, so tidying
    // the order here alone would swap the two readings.
    for (int id : {744, 747, 748, 750, 745, 746, 749, 751})
        g4->Add(edit(id));
    power->Add(g4, 0, wxALL, 4);
    main->Add(power, 0, wxEXPAND | wxALL, 6);

    main->Add(new wxButton(this, wxID_OK, "Chiudi"), 0, wxALIGN_CENTER | wxALL, 8);
    SetSizerAndFit(main);
    // There is no cancel button, and with the default escape id wxWidgets would then turn Escape
    // into a press of the affirmative button, wxID_OK, accepting the values.
    SetEscapeId(wxID_CANCEL);
}

bool CCaldLomb::Read(const std::function<void(CInterventiLombSet&)>& loaded)
{
    // Set even if the load fails, so DoModal does not load again over values that `loaded` has
    // changed.
    m_bRead = true;
    OnInitDialog(loaded);
    return m_bLoaded && m_nIDInterventoLomb > 0;
}

int CCaldLomb::DoModal()
{
    if (!m_bRead)
        Read();
    return ShowModal();
}

void CCaldLomb::OnInitDialog(const std::function<void(CInterventiLombSet&)>& loaded)
{
    CInterventiLombSet& s = *m_pSet;
    s.m_IDInterventoLombParam = m_nIDInterventoLomb;
    // The record is opened for a new row too, because Write refuses a record that is not open.
    if (s.OpenRowset(m_session) != S_OK)
        return;
    const HRESULT moved = s.MoveFirst();
    if (m_nIDInterventoLomb > 0) {
        if (moved != S_OK)
            return;
        if (loaded)
            loaded(s);
        m_bLoaded = true;
        UpdateData(false);
        return;
    }
    // A new row starts with these five columns filled; their statuses are set to OK as well, so
    // that the values do not count as null.
    s.m_Circuito1 = s.m_Circuito2 = 0;
    s.m_RispettaBach = s.m_COFumi = s.m_Rendimento = 1;
    s.m_Circuito1Status = s.m_Circuito2Status = DBSTATUS_S_OK;
    s.m_RispettaBachStatus = s.m_COFumiStatus = s.m_RendimentoStatus = DBSTATUS_S_OK;
    m_bLoaded = true;
    UpdateData(false);
}

void CCaldLomb::DoDataExchange(CDataExchange* pDX)
{
    CInterventiLombSet& s = *m_pSet;
// The name is pasted into three members: TEXT(712, Qt1, 20) ties control 712 to m_Qt1, m_Qt1Length
// and m_Qt1Status. UpdateData(false) runs this list from record to controls, UpdateData(true) the
// other way.
#define TEXT(id, name, n) DDX_OleDBText(pDX, id, s.m_##name, s.m_##name##Length, s.m_##name##Status, n, TRUE, FALSE)
    TEXT(700, Esercizio1, 20);
    TEXT(702, LetturaInit1, 20);
    TEXT(704, LetturaEnd1, 20);
    TEXT(706, Consumo1, 20);
    TEXT(701, Esercizio2, 20);
    TEXT(703, LetturaInit2, 20);
    TEXT(705, LetturaEnd2, 20);
    TEXT(707, Consumo2, 20);
    TEXT(708, TrattAcqua1, 30);
    TEXT(710, Esercizio3, 20);
    TEXT(712, Qt1, 20);
    TEXT(714, Unit1, 20);
    TEXT(709, TrattAcqua2, 30);
    TEXT(711, Esercizio4, 20);
    TEXT(713, Qt2, 20);
    TEXT(715, Unit2, 20);
    TEXT(718, COSecco, 20);
    TEXT(719, Portata, 20);
    TEXT(726, Combustibile1, 20);
    TEXT(728, Unit3, 20);
    TEXT(730, Esercizio5, 20);
    TEXT(732, Acquisti1, 20);
    TEXT(734, ScortaInit1, 20);
    TEXT(736, ScortaEnd1, 20);
    TEXT(740, Consumo3, 20);
    TEXT(727, Combustibile2, 20);
    TEXT(729, Unit4, 20);
    TEXT(731, Esercizio6, 20);
    TEXT(733, Acquisti2, 20);
    TEXT(735, ScortaInit2, 20);
    TEXT(737, ScortaEnd2, 20);
    TEXT(741, Consumo4, 20);
    TEXT(744, Esercizio7, 20);
    TEXT(747, LetturaInit3, 20);
    TEXT(748, LetturaEnd3, 20);
    TEXT(750, Consumo5, 20);
    TEXT(745, Esercizio8, 20);
    TEXT(746, LetturaInit4, 20);
    TEXT(749, LetturaEnd4, 20);
    TEXT(751, Consumo6, 20);
#undef TEXT
    DDX_OleDBComboIndex(pDX, 716, s.m_Circuito1, s.m_Circuito1Status);
    DDX_OleDBComboIndex(pDX, 717, s.m_Circuito2, s.m_Circuito2Status);
    DDX_OleDBYesNo(pDX, 720, s.m_RispettaBach, s.m_RispettaBachStatus);
    DDX_OleDBYesNo(pDX, 722, s.m_COFumi, s.m_COFumiStatus);
    DDX_OleDBYesNo(pDX, 724, s.m_Rendimento, s.m_RendimentoStatus);
}

void CCaldLomb::OnOK(wxCommandEvent&)
{
    if (!UpdateData(true))
        return;
    m_bAccepted = true;
    EndModal(wxID_OK);
}

HRESULT CCaldLomb::Write(LONG nIDIntervento)
{
    // A stored row that could not be loaded must not be written, or values never read from it
    // would replace its data; for a new one an open record is enough.
    if (!m_pSet->IsOpen() || (m_nIDInterventoLomb > 0 && !m_bLoaded))
        return E_FAIL;
    // The intervention's one regional row as it is now: the row there is updated (one another
    // workstation stored meanwhile too, once the user chose to replace it), and a row is
    // inserted only when there is none.
    CInterventiLombSet row;
    row.m_IDInterventoLombParam = nIDIntervento; // the record's one parameter, here the intervention
    HRESULT hr = row.OpenRowset(m_session, L"SELECT * FROM InterventiLomb WHERE IDIntervento = ?");
    // A success code other than S_OK becomes E_FAIL, so a caller testing with FAILED still notices
    // that nothing was written.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    const HRESULT there = row.MoveFirst();
    if (FAILED(there))
        return there;
    row = *m_pSet;
    // Set after the copy, which brings m_pSet's own column values and statuses, so that the row
    // belongs to the intervention passed in.
    row.m_IDIntervento = nIDIntervento;
    row.m_IDInterventoStatus = DBSTATUS_S_OK;
    return there == S_OK ? row.SetData(1) : row.Insert(1);
}
