// The vehicles list in the test frame over a fixture of two companies: four listed vehicles of
// company 1 (every kind of cell: dates, one at 15:00, kilometres, kinds, nulls), one without its
// summary row and one of company 2.
#pragma once

#include "SharedSchema.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestFrame.h"

#include "ModelliDoc.h"
#include "ViewProtocol.h"
#include "registers/AutomezziView.h"

#include "ui/HeaderCtrl.h"
#include "utl/ListObject.h"
#include "win/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace automezzitest {

class AutomezziTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ab1 = Vehicle(1, L"'AB1', 'D''Angelo furgone', 'AA111AA', 0, '2024-03-05 00:00:00', '2024-03-05 00:00:00'",
                      L"'2030-03-05 00:00:00', '2030-03-31 00:00:00', 12000, '2030-01-01 00:00:00', 118000");
        ab2 = Vehicle(1, L"'AB2', 'Daily camion', 'BB222BB', 3, '2024-03-06 00:00:00', NULL",
                      L"'2031-06-01 00:00:00', NULL, 97000, NULL, 85000");
        cx3 = Vehicle(1, L"'CX3', 'Carrello', 'CC333CC', 7, '2024-03-31 00:00:00', NULL", L"NULL, NULL, NULL, NULL, NULL");
        dz4 = Vehicle(1, L"'DZ4', 'Generatore', NULL, 9, '2024-04-01 00:00:00', '2024-03-05 15:00:00'",
                      L"NULL, NULL, NULL, NULL, NULL");
        Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome, Tipo, Dismesso", L"1, 'NO5', 'Senza riepilogo', 0, 0");
        Vehicle(2, L"'AB1', 'Altra ditta', 'ZZ999ZZ', 0, NULL, NULL", L"NULL, NULL, NULL, NULL, NULL");
        const wchar_t* titles[] = {L"Codice",       L"Descrizione", L"Targa",  L"Acquisto", L"Immatricolazione",
                                   L"Bollo",        L"Assicurazione", L"Olio", L"Revisione", L"Km",
                                   L"Tipo"};
        for (int i = 0; i < CAutomezziView::COL_COUNT; ++i) {
            auto* c = new CListObject(titles[i]);
            c->m_bVisible = true;
            c->m_nSort = 2;
            c->m_nOrder = static_cast<UINT>(i);
            c->m_nWidth = 80;
            layout.Add(c);
        }
        frame = new testenv::CTestFrame();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        for (INT_PTR i = 0; i < layout.GetSize(); ++i)
            delete layout[i];
        SharedDbTest::TearDown();
    }

    // A vehicle (code, name, plate, kind, purchase, registration) with its summary row (road
    // tax, insurance, oil, inspection, odometer; "" none).
    long Vehicle(long ditta, const std::wstring& values, const std::wstring& giac)
    {
        const long id = Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome, Targa, Tipo, DataAcq, DataImm, Dismesso",
                               std::to_wstring(ditta) + L", " + values + L", 0");
        if (!giac.empty())
            Insert(L"AutoGiac", L"IDAutomezzo", L"IDAutomezzo, DataBollo, DataAss, Olio, DataRev, TotKm",
                   std::to_wstring(id) + L", " + giac);
        return id;
    }

    void Show()
    {
        view = new CAutomezziView();
        view->m_pColumns = &layout;
        view->m_session = m_session;
        view->m_nIDDitta = 1;
        view->m_stFrom.wYear = 2024;
        view->m_stFrom.wMonth = view->m_stFrom.wDay = 1;
        view->m_stTo.wYear = 2024;
        view->m_stTo.wMonth = 12;
        view->m_stTo.wDay = 31;
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    }

    CListCtrl& List() { return view->GetListCtrl(); }
    CListObject& Column(int i) { return *static_cast<CListObject*>(layout[i]); }

    std::vector<wxString> Codes()
    {
        std::vector<wxString> out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.push_back(view->GetCellText(r, 0));
        return out;
    }
    std::vector<long> Selected() { return view->SelectedIds(); }

    void HeaderEvent(wxEventType type, int item)
    {
        CHeaderCtrl* header = List().GetHeaderCtrl();
        CHeaderEvent e(type, header->GetId());
        e.SetEventObject(header);
        e.SetItem(item);
        header->GetEventHandler()->ProcessEvent(e);
    }
    void ApplyFilter(int item, const wxString& text)
    {
        List().GetHeaderCtrl()->SetFilterText(item, text);
        HeaderEvent(wxEVT_HDN_FILTERBTNCLICK, item);
    }
    void TypeFilter(int item, const wxString& text)
    {
        List().GetHeaderCtrl()->SetFilterText(item, text);
        HeaderEvent(wxEVT_HDN_FILTERCHANGE, item);
    }
    int Count(UINT message, WPARAM wParam, LPARAM lParam)
    {
        int n = 0;
        for (const auto& m : frame->GetMessages())
            n += m.message == message && m.wParam == wParam && m.lParam == lParam;
        return n;
    }

    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    CAutomezziView* view = nullptr;
    long ab1 = 0, ab2 = 0, cx3 = 0, dz4 = 0;
};

} // namespace automezzitest
