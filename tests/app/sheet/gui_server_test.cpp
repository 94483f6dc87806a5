// The intervention sheet on the server database: the whole edit is one transaction there too.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/PgDialect.h"
#include "db/Utf8.h"
#include "interventions/ScarichiDlg.h"

#include "PgTest.h"

#include <wx/textctrl.h>

namespace {

class SheetOnServer : public SheetTest {
protected:
    void SetUp() override
    {
        REQUIRE_PG();
        SheetTest::SetUp();
        if (HasFatalFailure())
            return;
        // The sheet runs on the program's session: moved here onto a scratch server database.
        scratch = std::make_unique<testenv::ScratchPgDatabase>();
        const testenv::PgServer s = testenv::PgServerInfo();
        const std::wstring text = db::ServerConnectionString(db::FromUtf8(scratch->name()),
                                                             db::FromUtf8(s.host + "," + s.port), db::FromUtf8(s.user),
                                                             db::FromUtf8(s.password));
        App().m_session.Close();
        App().m_dataSource.Close();
        ASSERT_EQ(App().m_dataSource.OpenFromInitializationString(text.c_str()), S_OK);
        ASSERT_EQ(App().m_session.Open(App().m_dataSource), S_OK);
        for (const std::string& sql : db::PgHelperStatements())
            Exec(db::FromUtf8(sql));
        for (const std::string& sql : schema::CreateSchemaSql(db::Engine::PostgreSQL))
            Exec(db::FromUtf8(sql));
        Exec(L"INSERT INTO Manutentori (RagSoc, Nome, Cognome) VALUES ('Termica Srl', 'Luca', 'Bianchi')");
        Exec(L"INSERT INTO UnMis (Sigla) VALUES ('pz')");
        Exec(L"INSERT INTO Articoli (Codice, Descrizione, IDUM) VALUES ('UG-10', 'Ugello 10', 1)");
    }

    std::unique_ptr<testenv::ScratchPgDatabase> scratch;
};

TEST_F(SheetOnServer, CancelLeavesEveryTableAsItWasAndFinishWritesTheVisit)
{
    const long plant = AddPlant(0, 0, 20.0);
    Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, NumeroDocumento) VALUES (" + std::to_wstring(plant) +
         L", '2025-02-03', '5')");
    const long old = Number(L"SELECT MAX(IDIntervento) FROM Interventi");
    Exec(L"INSERT INTO InterventiF (IDIntervento, LibCentrale) VALUES (" + std::to_wstring(old) + L", 1)");

    auto unload = [](CPropSheetEx& sheet) {
        if (Page(sheet)->GetCaption() != "Scarico Ricambi")
            return;
        auto* page = dynamic_cast<CScarichiDlg*>(Page(sheet));
        wxCommandEvent none;
        SetText(sheet, CScarichiDlg::IDC_QT, "2");
        page->OnInserisci(none);
        page->OnInserisci(none);
        page->OnRimuovi(none);
    };
    wxString typedAhead;
    Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(GoTo(sheet, "Scarico Ricambi"));
        unload(sheet);
        // The code's LIKE pattern with its escape works on the server too.
        Ctrl<wxTextCtrl>(sheet, CScarichiDlg::IDC_CODICE)->SetValue("ug_");
        typedAhead = Ctrl<wxTextCtrl>(sheet, CScarichiDlg::IDC_CODICE)->GetValue();
        Ctrl<wxTextCtrl>(sheet, CScarichiDlg::IDC_CODICE)->SetValue("ug-");
        typedAhead += "|" + Ctrl<wxTextCtrl>(sheet, CScarichiDlg::IDC_CODICE)->GetValue();
        Press(sheet, wxID_CANCEL);
    });
    EXPECT_EQ(typedAhead, "ug_|UG-10");
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 0);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 1);
    EXPECT_FALSE(InTransaction());

    // The documentation row of a plant that no longer needs it: kept on Cancel, gone on OK.
    const std::wstring docs = L"SELECT COUNT(*) FROM InterventiF WHERE IDIntervento = " + std::to_wstring(old);
    Open(false, plant, old, 0, [](CPropSheetEx& sheet) { Press(sheet, wxID_CANCEL); });
    EXPECT_EQ(Number(docs), 1);
    Open(false, plant, old, 0, [](CPropSheetEx& sheet) { Press(sheet, wxID_OK); });
    EXPECT_EQ(Number(docs), 0);

    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        for (int i = 0; i < 12 && Page(sheet)->GetCaption() != "Manutentore"; ++i) {
            unload(sheet);
            FillRequired(sheet);
            Press(sheet, ID_WIZNEXT);
        }
        Press(sheet, ID_WIZFINISH);
    });
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi WHERE IDIntervento = " + std::to_wstring(id)), 1);
    EXPECT_EQ(One(L"SELECT NumeroDocumento FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), L"1");
    EXPECT_EQ(wxString(One(L"SELECT DichConf FROM Interventi WHERE IDIntervento = " + std::to_wstring(id))).Upper(),
              "SI");
    EXPECT_FALSE(InTransaction());
}

} // namespace
