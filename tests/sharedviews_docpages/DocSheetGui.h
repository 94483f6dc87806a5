// The document sheet driven as its user would, over the documents' fixture on either engine:
// the sheet run as the document views run it, a host frame that records what the pages tell
// it, and the hook that answers and records the message boxes.
#pragma once

#include "DocFixtureTest.h"

#include "ComboBoxExExt.h"
#include "DocSheetRun.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "PropSheetEx.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "docpages/FirstMov.h"
#include "docpages/ForthMov.h"
#include "docpages/SecondMov.h"
#include "docpages/ThirdMov.h"

#include <wx/app.h>

#include <functional>
#include <memory>

namespace docpagestest {

class DocSheetGuiTest : public DocFixtureTest {
protected:
    void SetUp() override
    {
        DocFixtureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        frame = new testenv::CTestFrame;
        frame->ServeViews();
        frame->RecordMessages(WM_DATACHANGED);
        wxTheApp->SetTopWindow(frame);
    }
    void TearDown() override
    {
        // The document's sets close before the fixture's session goes.
        saved = nullptr;
        bolla.reset();
        fattura.reset();
        if (frame) {
            wxTheApp->SetTopWindow(nullptr);
            frame->Destroy();
            testenv::PumpEvents();
        }
        if (m_session.IsTransactionActive())
            m_session.Abort();
        DocFixtureTest::TearDown();
    }

    // Runs the sheet in this mode; `drive` gets the sheet once it shows.
    testenv::DocSheetRun Run(testenv::DocSheetKind kind, testenv::DocSheetMode mode, long id,
                             std::function<void(CPropSheetEx&)> drive, long ditta = 0)
    {
        testenv::DocSheetRun run;
        run.session = &m_session;
        run.ditta = ditta ? ditta : fx.ditta;
        run.from = {2026, 1, 1, 0, 0, 0, 0};
        run.to = {2026, 12, 31, 0, 0, 0, 0};
        run.frame = frame;
        run.kind = kind;
        run.mode = mode;
        run.id = id;
        testenv::DriveNextModal<CPropSheetEx>(hook, [drive](CPropSheetEx& sheet) {
            testenv::PumpEvents();
            drive(sheet);
        });
        run.Run();
        hook.onDialog = nullptr;
        return run;
    }
    // One page alone in a sheet over the fixture's delivery note or invoice, given this causal
    // (and what `fill` sets); `prepare` gets the page before it is added, `drive` once shown,
    // `others` the dialogs it opens.
    // The record outlives the run: a test reads what the page stored through `saved`.
    template <class Page>
    int RunPageAlone(bool invoice, long causal, bool wizard, const std::function<void(CPropSheetEx&, Page&)>& drive,
                     const std::function<void(MOVIMENTI::DocumentColumns&)>& fill = nullptr,
                     std::function<int(wxDialog*)> others = nullptr,
                     const std::function<void(Page&)>& prepare = nullptr)
    {
        MOVIMENTI::DocumentColumns& record = OpenDocument(invoice, causal);
        if (fill)
            fill(record);
        CPropSheetEx sheet(invoice ? "Gestione Fattura" : "Gestione D.D.T.", nullptr, 0);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        if (wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        Page page;
        HandTo(page);
        if (prepare)
            prepare(page);
        sheet.AddPage(&page);
        testenv::DriveNextModal<CPropSheetEx>(
            hook,
            [&](CPropSheetEx& s) {
                testenv::PumpEvents();
                drive(s, page);
            },
            others);
        const int result = sheet.DoModal();
        hook.onDialog = nullptr;
        return result;
    }

    // From the header page of a new document, Next to the rows page and on to the transport
    // page: the rows page lets the wizard go on once the document has a row, so one is
    // written first (on the sheet's session, inside its transaction).
    void PastRows(CPropSheetEx& sheet)
    {
        CSecondMov* second = Second(sheet);
        ASSERT_NE(second, nullptr);
        const bool invoice = second->m_pFattura != nullptr;
        const std::wstring id = std::to_wstring(invoice ? second->m_pFattura->m_IDFattura : second->m_pBolla->m_IDBolla);
        const std::wstring sql = invoice ? L"INSERT INTO SottoFatture (Descrizione, IDArticolo, IDFattura, Qt) VALUES "
                                           L"('Riga di prova', 0, " + id + L", 1)"
                                         : L"INSERT INTO SottoBolle (Descrizione, IDArticolo, IDBolla, Qt) VALUES "
                                           L"('Riga di prova', 0, " + id + L", 1)";
        ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK);
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        EXPECT_NE(dynamic_cast<CThirdMov*>(sheet.GetActivePage()), nullptr);
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
    }

    bool FrameGot(UINT message, WPARAM wParam) const
    {
        for (const auto& m : frame->GetMessages())
            if (m.message == message && m.wParam == wParam)
                return true;
        return false;
    }
    long long Count(const wchar_t* table)
    {
        return Scalar((std::wstring(L"SELECT COUNT(*) FROM ") + table + L" WHERE IDDitta = " +
                       std::to_wstring(fx.ditta) + L" OR IDDitta = " + std::to_wstring(fx.dittaVuota))
                          .c_str());
    }
    // A column of a document as text (dates as the engine gives them back).
    long long Value(const wchar_t* table, const wchar_t* key, long id, const wchar_t* column)
    {
        return Scalar((std::wstring(L"SELECT ") + column + L" FROM " + table + L" WHERE " + key + L" = " +
                       std::to_wstring(id))
                          .c_str());
    }

    static CFirstMov* First(CPropSheetEx& sheet) { return dynamic_cast<CFirstMov*>(sheet.GetPage(0)); }
    static CSecondMov* Second(CPropSheetEx& sheet)
    {
        for (int n = 0; n < sheet.GetPageCount(); ++n)
            if (auto* page = dynamic_cast<CSecondMov*>(sheet.GetPage(n)))
                return page;
        return nullptr;
    }
    // The party id of the combo's selection (0 for none).
    static long Chosen(wxWindow* page, int id)
    {
        auto* combo = static_cast<CComboBoxExExt*>(page->FindWindow(id));
        long first = 0, second = 0;
        if (combo->GetSelection() >= 0)
            combo->GetItemDataEx(combo->GetSelection(), first, second);
        return first;
    }
    // Chooses the combo item of a party as the user does.
    static void ChooseParty(wxWindow* page, int id, long party)
    {
        auto* combo = static_cast<CComboBoxExExt*>(page->FindWindow(id));
        for (int i = 0; i < static_cast<int>(combo->GetCount()); ++i) {
            long first = 0, second = 0;
            combo->GetItemDataEx(i, first, second);
            if (first != party)
                continue;
            combo->SetSelection(i);
            wxCommandEvent event(wxEVT_COMBOBOX, id);
            event.SetEventObject(combo);
            combo->ProcessWindowEvent(event);
            return;
        }
        ADD_FAILURE() << "no item of party " << party;
    }
    static CThirdMov* Third(CPropSheetEx& sheet)
    {
        for (int n = 0; n < sheet.GetPageCount(); ++n)
            if (auto* page = dynamic_cast<CThirdMov*>(sheet.GetPage(n)))
                return page;
        return nullptr;
    }
    static CForthMov* Forth(CPropSheetEx& sheet)
    {
        for (int n = 0; n < sheet.GetPageCount(); ++n)
            if (auto* page = dynamic_cast<CForthMov*>(sheet.GetPage(n)))
                return page;
        return nullptr;
    }
    // The tree item of a causal (by its id), or an invalid one.
    static wxTreeItemId ItemOf(CTreeCtrlEx& tree, long idCausale) { return testenv::CausalItem(tree, idCausale); }
    static bool Shown(CPropSheetEx& sheet, int id)
    {
        wxWindow* button = sheet.FindWindow(id);
        return button && button->IsShown() && button->IsEnabled();
    }

    // The fixture's document of this kind with this causal, for a page run alone; the sets
    // outlive the run, so that a test reads what the page stored through `saved`.
    MOVIMENTI::DocumentColumns& OpenDocument(bool invoice, long causal)
    {
        bolla = std::make_unique<MOVIMENTI::CBolleSet>();
        fattura = std::make_unique<MOVIMENTI::CFattureSet>();
        MOVIMENTI::DocumentColumns& record = invoice ? static_cast<MOVIMENTI::DocumentColumns&>(*fattura)
                                                     : static_cast<MOVIMENTI::DocumentColumns&>(*bolla);
        if (invoice) {
            fattura->m_IDFatturaParam = fx.fattura;
            EXPECT_EQ(fattura->Open(m_session), S_OK);
            EXPECT_EQ(fattura->MoveFirst(), S_OK);
        } else {
            bolla->m_IDBollaParam = fx.bolla;
            EXPECT_EQ(bolla->Open(m_session), S_OK);
            EXPECT_EQ(bolla->MoveFirst(), S_OK);
        }
        record.m_IDCausale = causal;
        record.m_IDCausaleStatus = DBSTATUS_S_OK;
        saved = &record;
        return record;
    }
    // Gives a page the document opened last, the company and the session.
    void HandTo(CDocPage& page) const
    {
        page.m_pBolla = saved == bolla.get() ? bolla.get() : nullptr;
        page.m_pFattura = saved == fattura.get() ? fattura.get() : nullptr;
        page.m_lIDDitta = fx.ditta;
        page.m_session = m_session;
    }

    testenv::MessageBoxHook hook;
    testenv::CTestFrame* frame = nullptr;
    std::unique_ptr<MOVIMENTI::CBolleSet> bolla;
    std::unique_ptr<MOVIMENTI::CFattureSet> fattura;
    MOVIMENTI::DocumentColumns* saved = nullptr;
};

} // namespace docpagestest
