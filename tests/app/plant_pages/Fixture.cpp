/*
 * Prepares a new database with the program's schema for each test, adds plant rows to it and runs
 * the plant property sheet over one of them. A test usually gets a row through AddPlant or
 * OpenPlant, builds a PlantSheet on that record set and drives it with RunSheet and Click. The
 * eight pages share the one record set pointer, so they all work on the same row. Balloon texts
 * gather in a global list and help requests in the fixture, where a test can read them afterwards.
 */
#include "Fixture.h"

#include "PropSheetEx.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"
#include "plants/AmministratorePage.h"
#include "plants/ConformeDlg.h"
#include "plants/ImpExPage.h"
#include "plants/ImpFoto.h"
#include "plants/ImpiantoPage.h"
#include "plants/MainMessages.h"
#include "plants/OccupantePage.h"
#include "plants/ProprietarioPage.h"
#include "plants/ResponsabilePage.h"
#include "win/profile.h"

#include "Gui.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

void PlantDatabaseTest::SetUp()
{
    SetAppProfile(std::make_unique<CProfile>());
    const std::string file = (m_dir / "Brivolta.mdb").string();
    // SQLite takes a zero-length file as an empty database, so the schema statements below start
    // from nothing.
    testenv::WriteFile(file, "");
    const std::wstring connection = db::JetConnectionString(db::FromUtf8(file));
    ASSERT_EQ(m_dataSource.OpenFromInitializationString(connection.c_str()), S_OK);
    ASSERT_EQ(m_session.Open(m_dataSource), S_OK);
    for (const std::string& sql : schema::CreateSchemaSql(db::Engine::SQLite))
        ASSERT_EQ(m_session.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
    // Both towns begin with "Ro", so that prefix matches two rows while "Rom" matches one.
    Exec(L"INSERT INTO Comuni (Comune, Provincia, CAP) VALUES ('Roma', 'RM', '00100')");
    Exec(L"INSERT INTO Comuni (Comune, Provincia, CAP) VALUES ('Rovigo', 'RO', '45100')");
    Exec(L"INSERT INTO Nomi (Nome) VALUES ('Mario')");
    Exec(L"INSERT INTO Cognomi (Cognome) VALUES ('Rossi')");

    m_frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");
    // The handler captures the fixture, so the frame must be gone before the fixture is; TearDown
    // sees to that.
    m_frame->Bind(wxEVT_VMR_MESSAGE, [this](VmrMessageEvent& e) { m_helpTopics.push_back(static_cast<long>(e.GetWParam())); },
                  WM_ONLINEHELP);
    m_frame->Show();
}

void PlantDatabaseTest::TearDown()
{
    // SetUp returns at its first failed assertion, which can be before the frame is made.
    if (m_frame)
        m_frame->Destroy();
    // Destroy only queues a top-level window for deletion; pumping events lets it happen within
    // this test.
    testenv::PumpEvents();
}

// A failed assertion here leaves only this function: the caller carries on with its next
// statement.
void PlantDatabaseTest::Exec(const std::wstring& sql)
{
    ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql);
}

void PlantDatabaseTest::WriteNewPlantDefaults(CImpiantiSet& s)
{
    auto yes = [](short& value, DBSTATUS& status, short v) {
        value = v;
        status = DBSTATUS_S_OK;
    };
    yes(s.m_Riscaldamento, s.m_RiscaldamentoStatus, -1);
    yes(s.m_AcquaCalda, s.m_AcquaCaldaStatus, -1);
    // Naming std::pair in the first element fixes the list's type for the other braces. The pairs
    // hold pointers, so the writes reach the record set itself.
    for (auto [value, status] : {std::pair{&s.m_Progetto, &s.m_ProgettoStatus}, {&s.m_Normativa, &s.m_NormativaStatus},
                                 {&s.m_CompAdatti, &s.m_CompAdattiStatus}, {&s.m_ImpSicurezza, &s.m_ImpSicurezzaStatus}})
        yes(*value, *status, 0);
    for (auto [value, status] :
         {std::pair{&s.m_Progetto57, &s.m_Progetto57Status}, {&s.m_RelMat, &s.m_RelMatStatus},
          {&s.m_SchemaImp, &s.m_SchemaImpStatus}, {&s.m_DichConf, &s.m_DichConfStatus},
          {&s.m_Certificato, &s.m_CertificatoStatus}, {&s.m_AttConf, &s.m_AttConfStatus}})
        yes(*value, *status, -1);
    s.m_TipoImp = 0;
    s.m_TipoImpStatus = DBSTATUS_S_OK;
    s.m_AnniVer = 1;
    s.m_AnniVerStatus = DBSTATUS_S_OK;
    s.m_DataInstallazioneStatus = s.m_DataRealizzoStatus = s.m_DataFumiStatus = DBSTATUS_S_ISNULL;
    s.m_EfficienzaEnergeticaStatus = DBSTATUS_S_ISNULL;
    for (DBSTATUS* status : {&s.m_CatImpStatus, &s.m_PotenzaStatus, &s.m_AdibitoStatus, &s.m_OccupanteStatus,
                             &s.m_TerzoResponsabileStatus, &s.m_AmmDiversoStatus, &s.m_FotoStatus, &s.m_SchedaSuccStatus})
        *status = DBSTATUS_S_ISNULL;
}

// An id of 0 opens the set without moving to a row, which is how AddPlant gets one to insert from.
std::unique_ptr<CImpiantiSet> PlantDatabaseTest::OpenPlant(LONG id)
{
    auto set = std::make_unique<CImpiantiSet>();
    set->m_IDImpiantoParam = id;
    EXPECT_EQ(set->OpenRowset(m_session), S_OK);
    if (id != 0) {
        EXPECT_EQ(set->MoveFirst(), S_OK);
    }
    return set;
}

LONG PlantDatabaseTest::AddPlant(const std::function<void(CImpiantiSet&)>& fill)
{
    auto set = OpenPlant(0);
    // Every column starts null, as a row inserted with nothing in it.
    WriteNewPlantDefaults(*set);
    // The caller's changes come last and so override the defaults; a column marked null needs its
    // status set to DBSTATUS_S_OK along with its value.
    fill(*set);
    EXPECT_EQ(set->Insert(1), S_OK);
    return set->m_IDImpianto;
}

// Each entry is "title|text". Building a PlantSheet clears the list, so it covers the latest sheet
// only.
std::vector<wxString> g_balloons;

namespace {

// A person page that records the balloons it shows (and shows them).
template <class P>
class CRecordingPage : public P {
protected:
    void ShowBalloon(wxWindow* pField, const wxString& strTitle, const wxString& strText) override
    {
        g_balloons.push_back(strTitle + "|" + strText);
        P::ShowBalloon(pField, strTitle, strText);
    }
};

} // namespace

PlantSheet::PlantSheet(CImpiantiSet* set, const db::CSession& session, bool wizard, wxWindow* parent)
{
    g_balloons.clear();
    pages.push_back(std::make_unique<CRecordingPage<CProprietarioPage>>());
    pages.push_back(std::make_unique<CRecordingPage<COccupantePage>>());
    pages.push_back(std::make_unique<CRecordingPage<CResponsabilePage>>());
    pages.push_back(std::make_unique<CRecordingPage<CAmministratorePage>>());
    pages.push_back(std::make_unique<CImpiantoPage>());
    pages.push_back(std::make_unique<CImpExPage>());
    pages.push_back(std::make_unique<CImpFoto>());
    pages.push_back(std::make_unique<CConformeDlg>());
    sheet = std::make_unique<CPropSheetEx>("Impianto", parent, 0);
    sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    if (wizard)
        sheet->m_psh.dwFlags |= PSH_WIZARD;
    else
        sheet->SetLook(PropSheetLook_List, 130);
    // Each page gets its data before it joins the sheet. The set is not owned here and must
    // outlive the pages.
    for (auto& page : pages) {
        page->m_pSet = set;
        page->m_session = session;
        page->m_bWizard = wizard;
        sheet->AddPage(page.get());
    }
}

PlantSheet::~PlantSheet()
{
    // The sheet was given plain pointers to the pages, so it goes first.
    sheet.reset();
    pages.clear();
}

int RunSheet(PlantSheet& plant, testenv::MessageBoxHook& hook, std::function<void(CPropSheetEx&)> drive)
{
    // The driver is registered beforehand because DoModal returns only once the sheet has closed.
    testenv::DriveNextModal<CPropSheetEx>(hook, [drive](CPropSheetEx& sheet) { drive(sheet); });
    return plant.sheet->DoModal();
}

// SetValue changes the box without sending an event, so the click is built by hand and sent
// through the box, from where it can travel up to the page. Without such a box nothing is sent.
void Click(wxWindow* page, int id, bool value)
{
    auto* box = Ctrl<wxCheckBox>(page, id);
    if (!box)
        return;
    box->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, id);
    click.SetEventObject(box);
    click.SetInt(value ? 1 : 0);
    box->ProcessWindowEvent(click);
}
