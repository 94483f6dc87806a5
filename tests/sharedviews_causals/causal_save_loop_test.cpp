// The causal editors' OK on a server while another workstation holds the causal's detail row, and
// after the server restarted under the editor's transaction.
#include "CausaliFixture.h"

#include "Gui.h"
#include "HeldElsewhere.h"
#include "OtherWorkstation.h"
#include "OwnServer.h"
#include "SaveRetry.h"
#include "db/LockWait.h"
#include "tables/CauAutoDlg.h"
#include "tables/CauFattDlg.h"
#include "tables/CauMagDlg.h"
#include "tables/CausaleModel.h"

#include <wx/textctrl.h>

#include <memory>

namespace causalitest {
namespace {

class CausalSaveLoopTest : public CausaliTest {
protected:
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("causali") : std::wstring();
    }
    void TearDown() override
    {
        CausaliTest::TearDown();
        server.reset();
    }

    // Edits the causal `id` with editor D: `drive` runs with it up, then the description is
    // changed and OK clicked; true when the editor was still up after OK.
    template <class D>
    int Change(long id, const std::function<void()>& drive, bool& stayed)
    {
        CausaleEdit edit;
        edit.idCausale = id;
        return Edit<D>(edit, [&](D& d) {
            drive();
            static_cast<wxTextCtrl*>(d.FindWindow(D::IDC_DESCRIZIONE))->ChangeValue(L"Cambiata");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            stayed = d.IsModal();
            if (stayed)
                d.EndModal(wxID_CANCEL);
        });
    }

    struct Kind {
        short kind;
        const wchar_t* detail; // the table of the causal's detail row
        int (CausalSaveLoopTest::*change)(long, const std::function<void()>&, bool&);
    };
    static std::vector<Kind> Kinds()
    {
        return {{CAUSALE_MAGAZZINO, L"CauMag", &CausalSaveLoopTest::Change<CCauMagDlg>},
                {CAUSALE_FATTURA, L"CauFatt", &CausalSaveLoopTest::Change<CCauFattDlg>},
                {CAUSALE_AUTOMEZZI, L"CauAuto", &CausalSaveLoopTest::Change<CCauAutoDlg>}};
    }
    long AddWithDetail(const Kind& kind, const wchar_t* code)
    {
        const long causale = AddCausale(1, code, kind.kind);
        const std::wstring id = std::to_wstring(causale);
        if (kind.kind == CAUSALE_MAGAZZINO)
            Insert(L"CauMag", L"IDCauMag",
                   L"IDCausale, TipoDa, TipoA, Fatturare, DatiBolla, DescGen, ImmArt, Lettore, ContoLav",
                   id + L", " + std::to_wstring(MOVDA_MAGAZZINI) + L", " + std::to_wstring(MOVA_CLIENTI) +
                       L", 0, 0, 0, 1, 0, 0");
        else if (kind.kind == CAUSALE_FATTURA)
            Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag",
                   id + L", " + std::to_wstring(FATT_MOVIMENTO) + L", 1");
        else {
            // From a supplier, for fuels.
            const long supplier = Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, Nome, IDDitta",
                                         L"'F" + id + L"', 'Petroli', NULL, 1");
            Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor, IDMagFor, IDReparto, Fatturare",
                   id + L", 0, " + std::to_wstring(supplier) + L", NULL, 1");
            Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", id + L", 3");
        }
        return causale;
    }
    long long Changed(long causale)
    {
        return Scalar((L"SELECT COUNT(*) FROM Causali WHERE Descrizione = 'Cambiata' AND IDCausale = " +
                       std::to_wstring(causale))
                          .c_str());
    }

    std::unique_ptr<testenv::OwnServer> server;
};

// Another workstation holds the causal's detail row: OK waits through the bound, offers Riprova
// in Italian with the editor kept, and stores once the other has let go.
TEST_P(CausalSaveLoopTest, AnOkBehindAnotherWorkstationsRowOffersRiprovaAndStoresOnce)
{
    ASSERT_TRUE(server && server->IsRunning());
    testenv::LockWaitForTest wait(300);
    ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
    for (const Kind& kind : Kinds()) {
        const long causale = AddWithDetail(kind, kind.detail);
        testenv::HeldElsewhere other(hook, m_dataSource);
        const size_t before = hook.messages().size();
        bool stayed = true;
        const int result = (this->*kind.change)(
            causale,
            [&] {
                ASSERT_TRUE(other.Hold(std::wstring(L"UPDATE ") + kind.detail +
                                       L" SET IDCausale = IDCausale WHERE IDCausale = " + std::to_wstring(causale)));
            },
            stayed);
        EXPECT_EQ(result, wxID_OK) << kind.detail << " " << hook.last();
        EXPECT_FALSE(stayed) << kind.detail;
        EXPECT_EQ(other.Busy(), 1) << kind.detail;
        EXPECT_EQ(hook.messages().size(), before + 1) << kind.detail << " " << hook.last();
        EXPECT_EQ(Changed(causale), 1) << kind.detail;
        EXPECT_EQ(Scalar((std::wstring(L"SELECT COUNT(*) FROM ") + kind.detail + L" WHERE IDCausale = " +
                          std::to_wstring(causale))
                             .c_str()),
                  1)
            << kind.detail;
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

// The server restarted while the editor was up. The connection kept the editor's work and runs it
// again on the connection opened again: OK stores it, nothing to tell. Where its transaction went
// with the server's, OK says so in Italian (never the engine's text), storing nothing; the editor
// then closes or waits for Annulla.
TEST_P(CausalSaveLoopTest, AnOkAfterTheServerRestartedStoresTheKeptWorkOrTellsItLost)
{
    ASSERT_TRUE(server && server->IsRunning());
    // Both servers' connections keep the window's work across a restart.
    const bool kept = true;
    for (const Kind& kind : Kinds()) {
        const long causale = AddWithDetail(kind, kind.detail);
        const size_t before = hook.messages().size();
        bool stayed = true;
        const int result = (this->*kind.change)(causale, [&] { ASSERT_TRUE(server->Restart()); }, stayed);
        if (kept) {
            EXPECT_EQ(result, wxID_OK) << kind.detail << " " << hook.last();
            EXPECT_EQ(hook.messages().size(), before) << kind.detail << " " << hook.last();
            EXPECT_EQ(Changed(causale), 1) << kind.detail;
            continue;
        }
        EXPECT_EQ(result, wxID_CANCEL) << kind.detail;
        ASSERT_EQ(hook.messages().size(), before + 1) << kind.detail << " " << hook.last();
        EXPECT_EQ(hook.last(), saveretry::LostWorkMessage()) << kind.detail;
        EXPECT_EQ(Changed(causale), 0) << kind.detail;
    }
}

SHVW_SERVERS(CausalSaveLoopTest);

} // namespace
} // namespace causalitest
