// The accounts view in a real window over the shared database, for the view's suites: a company
// seeded as the companies dialog seeds it, accounts added by hand, the view opened in a pane
// with a horizontal bar as the host gives it.
#pragma once

#include "Gui.h"
#include "SharedSchema.h"
#include "TestFrame.h"

#include "accounting/ContiView.h"
#include "data/SeedDitta.h"
#include "win/profile.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <vector>

namespace contitest {

using Item = CContiView::Item;

class ContiViewFixture : public shvwtest::SharedDbTest {
protected:
    // The view keeps its column widths in the profile when it closes: each test starts from a
    // profile of its own, so that widths another test dragged or stored never reach it.
    void SetUp() override
    {
        SetAppProfile(std::make_unique<CProfile>());
        shvwtest::SharedDbTest::SetUp();
    }
    void TearDown() override
    {
        Close();
        shvwtest::SharedDbTest::TearDown();
        SetAppProfile(nullptr);
    }

    void Seed() { ASSERT_EQ(SeedDitta(m_session, 1, 1), S_OK); }

    // An account of company `ditta` in tree `type`; codice null when empty.
    long Conto(const std::wstring& codice, const std::wstring& nome, long mastro, int type = 0, long ditta = 1,
               long tipo = 0)
    {
        const std::wstring code = codice.empty() ? L"NULL" : L"'" + codice + L"'";
        return Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Nome, IDMastro, Type, Tipo",
                      std::to_wstring(ditta) + L", " + code + L", '" + nome + L"', " + std::to_wstring(mastro) + L", " +
                          std::to_wstring(type) + L", " + std::to_wstring(tipo));
    }
    long Find(const wchar_t* nome, long mastro)
    {
        return static_cast<long>(Scalar((L"SELECT IDConto FROM Conti WHERE IDDitta = 1 AND Nome = '" + std::wstring(nome) +
                                         L"' AND IDMastro = " + std::to_wstring(mastro))
                                            .c_str()));
    }

    CContiView& Open(int mode = 1)
    {
        Close();
        m_frame = new testenv::CTestFrame;
        m_frame->ServeViews();
        m_frame->SetSize(900, 500);
        m_view = std::make_unique<CContiView>();
        m_view->m_session = &m_session;
        m_view->m_lIDDitta = 1;
        m_view->m_nMode = mode;
        // A pane with a horizontal bar, as the host gives it.
        m_pane = new wxPanel(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL);
        m_view->m_pScrollWnd = m_pane;
        m_view->Create(m_pane);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_view->GetWindow(), 1, wxEXPAND);
        m_pane->SetSizer(sizer);
        m_frame->GetAuiManager().AddPane(m_pane, wxAuiPaneInfo().CenterPane());
        m_frame->GetAuiManager().Update();
        m_view->OnInitialUpdate();
        testenv::PumpEvents();
        return *m_view;
    }
    void Close()
    {
        if (m_frame) {
            m_frame->GetAuiManager().DetachPane(m_pane);
            m_view.reset();
            m_frame->Destroy();
            m_frame = nullptr;
            testenv::PumpEvents();
        }
    }
    std::vector<Item*> Shown() const
    {
        std::vector<Item*> items;
        CContiTree& tree = m_view->GetTree();
        for (Item* item = tree.GetFirstRoot(); item; item = tree.GetNextVisible(item))
            items.push_back(item);
        return items;
    }
    LRESULT Send(UINT message) { return SendMessage(m_view->GetWindow(), message); }

    testenv::CTestFrame* m_frame = nullptr;
    wxPanel* m_pane = nullptr;
    std::unique_ptr<CContiView> m_view;
};

} // namespace contitest
