// Painting one screen of the tree grid: with 100,000 shown rows it should cost about what it
// costs with 100 (only the visible rows are drawn); the same for a virtual report list, whose
// owner is asked only for the rows on screen. The two screens' paints take turns in one
// benchmark (bench::Interleave, elapsed time: the display server draws its part), so that the
// ratio counter, 100,000 rows over 100, holds on a busy machine. Target: within 1.5 times.
// Needs a display (Xvfb will do).
#include "SuperGridCtrl.h"
#include "ui/ListCtrl.h"

#include "BenchGui.h"
#include "Interleave.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <map>
#include <memory>

namespace {

struct Screen {
    wxFrame* frame = nullptr;
    CSuperGridCtrl* grid = nullptr;
    wxImageList images{16, 16, false};
};

Screen& GridWithRows(int rows)
{
    static std::map<int, std::unique_ptr<Screen>> screens;
    auto& screen = screens[rows];
    if (screen)
        return *screen;
    screen = std::make_unique<Screen>();
    for (int i = 0; i < 4; ++i) {
        wxBitmap bitmap(16, 16, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(40 * i, 100, 200)));
            dc.Clear();
        }
        screen->images.Add(bitmap);
    }
    screen->frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
    auto* grid = screen->grid = new CSuperGridCtrl;
    grid->Create(screen->frame, wxID_ANY, wxPoint(0, 0), wxSize(800, 600));
    grid->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    grid->SetImageList(&screen->images, LVSIL_SMALL);
    grid->m_nImageWidth = grid->m_nImageHeight = 16;
    grid->InsertColumn(0, "Documento", LVCFMT_LEFT, 260);
    grid->InsertColumn(1, "Quantità", LVCFMT_RIGHT, 120);
    grid->InsertColumn(2, "Note", LVCFMT_LEFT, 300);
    // Every row a root; every other one has a (collapsed) child, so expanders are drawn too.
    for (int i = 0; i < rows; ++i) {
        auto* info = new CItemInfo;
        info->SetItemText(wxString::Format("Documento di trasporto numero %d del 12/12/2026", i));
        info->AddSubItemText(wxString::Format("%d", i % 97), RGB(230, 240, 255), RGB(0, 0, 120));
        info->AddSubItemText("Consegna presso il cantiere, piano terra, scala B");
        info->SetImage(i % 4);
        CSuperGridTree::CTreeItem* root = grid->InsertRootItem(info);
        if (i % 2)
            grid->InsertItem(root, nullptr, FALSE);
    }
    grid->EnsureVisible(grid->GetItemCount() / 2, false);
    grid->SelectItem(grid->GetItemCount() / 2);
    return *screen;
}

// One screen of the list made by `withRows` painted with 100,000 rows and with 100, in turns.
void PaintInTurns(benchmark::State& state, CListCtrl* (*withRows)(int))
{
    if (!bench::StartGui()) {
        state.SkipWithError("no display");
        return;
    }
    CListCtrl* large = withRows(100000);
    CListCtrl* small = withRows(100);
    wxBitmap largeBitmap(large->GetClientSize().x, large->GetClientSize().y, 24);
    wxBitmap smallBitmap(small->GetClientSize().x, small->GetClientSize().y, 24);
    wxMemoryDC largeDc(largeBitmap), smallDc(smallBitmap);
    bench::Interleave(state, bench::Clock::Wall, [&] { large->PaintList(largeDc); }, [&] { small->PaintList(smallDc); });
}

void PaintScreen(benchmark::State& state)
{
    PaintInTurns(state, [](int rows) -> CListCtrl* { return GridWithRows(rows).grid; });
}

BENCHMARK(PaintScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Texts made on request, as an owner reading its own rows would.
class GeneratedRows : public CListRowSource {
public:
    wxString GetCellText(int nItem, int nSubItem) const override
    {
        switch (nSubItem) {
        case 0:
            return wxString::Format("Documento di trasporto numero %d del 12/12/2026", nItem);
        case 1:
            return wxString::Format("%d", nItem % 97);
        default:
            return "Consegna presso il cantiere, piano terra, scala B";
        }
    }
    bool GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const override
    {
        if (nSubItem != 1 || nItem % 2)
            return false;
        text = wxColour(0, 0, 120);
        back = wxColour(230, 240, 255);
        return true;
    }
};

struct VirtualScreen {
    wxFrame* frame = nullptr;
    CListCtrl* list = nullptr;
    GeneratedRows rows;
};

VirtualScreen& VirtualListWithRows(int rows)
{
    static std::map<int, std::unique_ptr<VirtualScreen>> screens;
    auto& screen = screens[rows];
    if (screen)
        return *screen;
    screen = std::make_unique<VirtualScreen>();
    screen->frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
    auto* list = screen->list = new CListCtrl(screen->frame, wxID_ANY, wxPoint(0, 0), wxSize(800, 600), LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, "Documento", LVCFMT_LEFT, 260);
    list->InsertColumn(1, "Quantità", LVCFMT_RIGHT, 120);
    list->InsertColumn(2, "Note", LVCFMT_LEFT, 300);
    list->SetRowSource(&screen->rows);
    list->SetItemCountEx(rows);
    list->EnsureVisible(rows / 2, false);
    list->SelectItem(rows / 2);
    return *screen;
}

void PaintVirtualScreen(benchmark::State& state)
{
    PaintInTurns(state, [](int rows) { return VirtualListWithRows(rows).list; });
}

BENCHMARK(PaintVirtualScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
