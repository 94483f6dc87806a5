// The designer tools through the view's window: selecting, net selection, moving, resizing,
// copy-dragging, opening properties, the context menu rules, the editing commands, and the
// creation tools (rectangles, texts, data fields from the print-field catalogue, polygons).
#include "DesignerHost.h"

#include "framework/RectDlg.h"

#include "Gui.h"
#include "TestEnv.h"

#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include <wx/ffile.h>

#include <algorithm>
#include <functional>

namespace designer {
namespace {

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ToolsTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        OpenTemplate(kCard);
        a = AddRect(-300, 300, -100, 100);
        b = AddRect(100, 300, 300, 100);
        doc->Modify(false);
    }
    std::vector<CDrawObj*> Selection() const { return view->GetSelection(); }
    CDrawRect* a = nullptr;
    CDrawRect* b = nullptr;
};

TEST_F(ToolsTest, ClickShiftClickAndShiftDoubleClickSelect)
{
    Click(Client(-200, 200));
    EXPECT_EQ(Selection(), std::vector<CDrawObj*>{a});
    Click(Client(200, 200), true);
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{a, b}));
    DoubleClick(Client(200, 200), true);
    EXPECT_EQ(Selection(), std::vector<CDrawObj*>{a});
    Click(Client(0, -400)); // nowhere: nothing selected
    EXPECT_TRUE(Selection().empty());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ToolsTest, NetSelectionWorksInBothDirections)
{
    Drag(Client(-350, 350), Client(350, 50));
    EXPECT_EQ(Selection().size(), 2u);
    Click(Client(0, -400));
    Drag(Client(350, 50), Client(-150, 350)); // right to left, touching both
    EXPECT_EQ(Selection().size(), 2u);
    Click(Client(0, -400));
    Drag(Client(50, 350), Client(350, 50)); // only b
    EXPECT_EQ(Selection(), std::vector<CDrawObj*>{b});
    EXPECT_EQ(frame->Got(WM_MODELLOCHANGED).size() >= 1, true);
}

TEST_F(ToolsTest, MoveResizeAndCtrlDragLeavingCopies)
{
    // Move a by 100 units right and 50 down.
    Drag(Client(-200, 200), Client(-100, 150));
    EXPECT_EQ(Selection(), std::vector<CDrawObj*>{a});
    const RECT moved = a->m_position;
    EXPECT_NEAR(moved.left, -200, 2);
    EXPECT_NEAR(moved.top, 250, 2);
    EXPECT_EQ(moved.right - moved.left, 200);
    EXPECT_TRUE(doc->IsModified());

    // Resize by the bottom-right handle (5).
    const POINT handle = a->GetHandle(5);
    Drag(view->DocToClient(handle), Client(handle.x + 60, handle.y - 40));
    EXPECT_NEAR(a->m_position.right, handle.x + 60, 2);
    EXPECT_NEAR(a->m_position.bottom, handle.y - 40, 2);
    EXPECT_EQ(a->m_position.left, moved.left);

    // Ctrl-drag of the selection: the objects move, copies stay behind.
    Click(Client(200, 200), true);
    ASSERT_EQ(Selection().size(), 2u);
    const RECT aWas = a->m_position;
    const RECT bWas = b->m_position;
    Drag(Client(200, 200), Client(200, -100), false, true);
    ASSERT_EQ(doc->GetObjects().size(), 4u);
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{a, b}));
    EXPECT_NEAR(b->m_position.top, bWas.top - 300, 2);
    EXPECT_TRUE(Same(doc->GetObjects()[2]->m_position, aWas));
    EXPECT_TRUE(Same(doc->GetObjects()[3]->m_position, bWas));
}

TEST_F(ToolsTest, DoubleClickOpensThePropertiesAndTellsTheFrame)
{
    bool opened = false;
    testenv::DriveNextModal<CRectDlg>(hook, [&](CRectDlg&) { opened = true; });
    frame->messages.clear();
    DoubleClick(Client(-200, 200));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(a->m_bNew);
    EXPECT_FALSE(frame->Got(WM_MODELLOCHANGED).empty());

    opened = false;
    frame->messages.clear();
    testenv::DriveNextModal<CRectDlg>(hook, [&](CRectDlg&) { opened = true; });
    ASSERT_TRUE(IsEnabled(CModelliView::ID_MODELLO_PROPERTIES));
    Command(CModelliView::ID_MODELLO_PROPERTIES);
    EXPECT_TRUE(opened);
    EXPECT_EQ(frame->Got(WM_MODELLOCHANGED).size(), 1u);
}

TEST_F(ToolsTest, RightClickRules)
{
    view->OnContextMenu(Client(0, -400)); // no object: no menu
    EXPECT_TRUE(view->menus.empty());
    view->Select(b);
    view->OnContextMenu(Client(-200, 200)); // an unselected object: selected alone first
    EXPECT_EQ(Selection(), std::vector<CDrawObj*>{a});
    ASSERT_EQ(view->menus.size(), 1u);
    EXPECT_EQ(view->menus[0],
              (std::vector<wxString>{"Taglia", "Copia", "Cancella", "Proprietà..."}));
    EXPECT_EQ(view->menuIds[0], (std::vector<int>{CModelliView::ID_EDIT_CUT, CModelliView::ID_EDIT_COPY, CModelliView::ID_EDIT_CLEAR, CModelliView::ID_MODELLO_PROPERTIES}));
    Click(Client(200, 200), true);
    view->OnContextMenu(Client(200, 200)); // a selected one: the selection stays
    EXPECT_EQ(Selection().size(), 2u);
}

TEST_F(ToolsTest, SelectAllClearAndCut)
{
    EXPECT_FALSE(IsEnabled(CModelliView::ID_EDIT_CLEAR));
    ASSERT_TRUE(IsEnabled(CModelliView::ID_EDIT_SELECT_ALL));
    Command(CModelliView::ID_EDIT_SELECT_ALL);
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{a, b}));
    EXPECT_TRUE(IsEnabled(CModelliView::ID_EDIT_CLEAR));
    EXPECT_TRUE(IsEnabled(CModelliView::ID_EDIT_COPY));
    EXPECT_FALSE(IsEnabled(CModelliView::ID_OLE_INSERT_NEW));

    view->Select(a);
    frame->messages.clear();
    Command(CModelliView::ID_EDIT_CLEAR);
    EXPECT_EQ(doc->GetObjects(), std::vector<CDrawObj*>{b});
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame->Got(WM_MODELLOCHANGED).size(), 1u);

    view->Select(b);
    Command(CModelliView::ID_EDIT_CUT);
    EXPECT_TRUE(doc->GetObjects().empty());
    EXPECT_FALSE(IsEnabled(CModelliView::ID_EDIT_SELECT_ALL));
}

TEST_F(ToolsTest, ArrangingCommandsLineUpAndReorder)
{
    // b next to a's right edge, then below a's bottom edge, then a's size.
    view->Select(a);
    view->Select(b, true);
    view->DrawDimPos(0);
    EXPECT_TRUE(Same(b->m_position, RECT{-100, 300, 100, 100}));
    view->DrawDimPos(2);
    EXPECT_TRUE(Same(b->m_position, RECT{-100, 100, 100, -100}));
    b->MoveTo(RECT{0, 0, 50, -20});
    view->DrawDimPos(6);
    EXPECT_TRUE(Same(b->m_position, RECT{0, 0, 200, -200}));
    EXPECT_TRUE(doc->IsModified());

    // a to the front, then one step back.
    view->ObjectMove(3);
    EXPECT_EQ(doc->GetObjects(), (std::vector<CDrawObj*>{b, a}));
    view->ObjectMove(0);
    EXPECT_EQ(doc->GetObjects(), (std::vector<CDrawObj*>{a, b}));
    view->ObjectMove(0); // already first
    EXPECT_EQ(doc->GetObjects(), (std::vector<CDrawObj*>{a, b}));
}

// ---- creation tools -----------------------------------------------------------------------------

TEST_F(ToolsTest, ClickWithARectangleToolCreatesNothingAndSelects)
{
    view->DrawRect();
    EXPECT_TRUE(view->IsMyType(2));
    Click(Client(200, 200));
    EXPECT_EQ(doc->GetObjects().size(), 2u);
    EXPECT_EQ(Selection(), std::vector<CDrawObj*>{b});
    EXPECT_TRUE(view->IsMyType(0));
}

TEST_F(ToolsTest, DraggingCreatesEachShapeAndReturnsToSelection)
{
    struct Case {
        void (CModelliView::*command)();
        SHAPE_KIND kind;
        const char* text;
    };
    const Case cases[] = {
        {&CModelliView::DrawLine, SHAPE_LINE, ""},
        {&CModelliView::DrawRect, SHAPE_RECTANGLE, ""},
        {&CModelliView::DrawRoundRect, SHAPE_ROUNDRECT, ""},
        {&CModelliView::DrawEllipse, SHAPE_ELLIPSE, ""},
        {&CModelliView::DrawTextW, SHAPE_TEXT, "Campo di testo"},
        {&CModelliView::DrawField, SHAPE_FIELD, ""}, // no session: no catalogue, id 0 and no text
    };
    for (const Case& c : cases) {
        // Not (view->*c.command)(): there GCC's UBSan wrongly reports a null fixture (a member
        // function pointer called on a member of a polymorphic base) and stops the case.
        std::invoke(c.command, view);
        EXPECT_FALSE(view->IsMyType(0));
        const std::size_t before = doc->GetObjects().size();
        Drag(Client(-300, -100), Client(-100, -250));
        ASSERT_EQ(doc->GetObjects().size(), before + 1) << c.kind;
        CDrawObj* obj = doc->GetObjects().back();
        EXPECT_EQ(obj->GetShape(), c.kind);
        EXPECT_EQ(obj->m_strText, c.text);
        EXPECT_EQ(obj->m_nIDStampa, 0);
        const RECT r = obj->m_position;
        EXPECT_NEAR(std::min(r.left, r.right), -300, 2);
        EXPECT_NEAR(std::max(r.left, r.right), -100, 2);
        EXPECT_NEAR(std::max(r.top, r.bottom), -100, 2);
        EXPECT_NEAR(std::min(r.top, r.bottom), -250, 2);
        EXPECT_EQ(Selection(), std::vector<CDrawObj*>{obj});
        EXPECT_TRUE(view->IsMyType(0));
    }
}

TEST_F(ToolsTest, DrawingCommandsNeedATemplate)
{
    doc->m_nTemplateKind = 0;
    view->DrawRect();
    EXPECT_TRUE(view->IsMyType(0));
}

TEST_F(ToolsTest, DataFieldTakesTheFirstMatchingCatalogueRow)
{
    testenv::TempDir dir("stampe");
    const std::string path = (dir.path() / "base.mdb").string();
    { wxFFile(path, "wb"); } // an empty file is an empty database
    db::CDataSource source;
    ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(path)).c_str()), S_OK);
    db::CSession session;
    ASSERT_EQ(session.Open(source), S_OK);
    ASSERT_EQ(session.Execute(L"CREATE TABLE Stampe (IDStampa INTEGER PRIMARY KEY, Campo TEXT(50), Nome TEXT(50), "
                              L"Tipo INTEGER, SottoTipo INTEGER, Categoria TEXT(50), NCat SMALLINT)"),
              S_OK);
    const wchar_t* rows[] = {
        L"INSERT INTO Stampe VALUES (1, 'a', 'Zeta', 1, 1, 'B', 2)",        // card of entity 1, later category
        L"INSERT INTO Stampe VALUES (2, 'b', 'Ragione sociale', 1, 1, 'A', 3)", // the first one
        L"INSERT INTO Stampe VALUES (3, 'c', 'Altro ente', 2, 1, '0', 9)",   // another entity
        L"INSERT INTO Stampe VALUES (4, 'd', 'Lista', 1, 2, '0', 9)",        // a list field
        L"INSERT INTO Stampe VALUES (5, 'e', 'Comune', 0, 3, 'C', 4)",       // any entity, any form
    };
    for (const wchar_t* sql : rows)
        ASSERT_EQ(session.Execute(sql), S_OK);
    view->SetSession(session);

    view->DrawField();
    Drag(Client(-300, -100), Client(-100, -250));
    CDrawObj* obj = doc->GetObjects().back();
    EXPECT_EQ(obj->GetShape(), SHAPE_FIELD);
    EXPECT_EQ(obj->m_nIDStampa, 2);
    EXPECT_EQ(obj->m_strText, "Ragione sociale");
    EXPECT_EQ(obj->m_nCategoria, 3);

    // A template kind with no row of its own but the shared ones takes those.
    doc->m_nTemplateKind = (3 << 16) | 7;
    view->DrawField();
    Drag(Client(100, -100), Client(300, -250));
    EXPECT_EQ(doc->GetObjects().back()->m_nIDStampa, 5);
    view->SetSession(db::CSession());
}

TEST_F(ToolsTest, PolygonsByClicksAndFreehand)
{
    // Clicks: three corners, then back on the first closes it.
    view->DrawPolygon();
    const wxPoint p1 = Client(-300, -100), p2 = Client(-100, -100), p3 = Client(-200, -300);
    Click(p1);
    Mouse(wxEVT_MOTION, p2);
    Click(p2);
    Mouse(wxEVT_MOTION, p3);
    Click(p3);
    Mouse(wxEVT_MOTION, p1);
    Mouse(wxEVT_LEFT_DOWN, p1, true);
    Mouse(wxEVT_LEFT_UP, p1);
    auto* poly = dynamic_cast<CDrawPoly*>(doc->GetObjects().back());
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->GetPointCount(), 3);
    EXPECT_EQ(poly->GetPoints()[0], view->ClientToDoc(p1));
    EXPECT_EQ(poly->GetPoints()[2], view->ClientToDoc(p3));
    EXPECT_TRUE(view->IsMyType(0));
    EXPECT_FALSE(view->HasCapture());

    // Closed at once: nothing is left.
    const std::size_t before = doc->GetObjects().size();
    view->DrawPolygon();
    Mouse(wxEVT_LEFT_DOWN, p2, true);
    Mouse(wxEVT_LEFT_UP, p2);
    Mouse(wxEVT_LEFT_DOWN, p2, true);
    Mouse(wxEVT_LEFT_UP, p2);
    EXPECT_EQ(doc->GetObjects().size(), before);
    EXPECT_TRUE(view->GetSelection().empty());
    EXPECT_TRUE(view->IsMyType(0));

    // Freehand with the button held, finished by a double-click.
    view->DrawPolygon();
    Mouse(wxEVT_LEFT_DOWN, Client(100, -100), true);
    for (int i = 1; i <= 10; ++i)
        Mouse(wxEVT_MOTION, Client(100 + 20 * i, -100 - 10 * i), true);
    Mouse(wxEVT_LEFT_UP, Client(300, -200));
    Mouse(wxEVT_LEFT_DCLICK, Client(300, -200), true);
    Mouse(wxEVT_LEFT_UP, Client(300, -200));
    ASSERT_EQ(doc->GetObjects().size(), before + 1);
    poly = dynamic_cast<CDrawPoly*>(doc->GetObjects().back());
    ASSERT_NE(poly, nullptr);
    EXPECT_GE(poly->GetPointCount(), 11);
    EXPECT_TRUE(view->IsMyType(0));
    EXPECT_FALSE(view->HasCapture());
}

// A polygon being drawn is an object of the document already: whichever way it leaves the
// document (deleted, cut, closed with the template, replaced by an open), the polygon tool lets
// go of it, the designer is back on the selection, and the next clicks start afresh.
TEST_F(ToolsTest, PolygonInProgressIsLetGoWhenItLeavesTheDocument)
{
    const wxString saved = wxString((testenv::Home() / "saved.mod").string());
    ASSERT_TRUE(doc->OnSaveDocument(saved));
    struct Way {
        const char* name;
        std::function<void()> remove;
    };
    const std::vector<Way> ways = {
        {"Cancella", [&] { Command(CModelliView::ID_EDIT_CLEAR); }},
        {"Taglia", [&] { Command(CModelliView::ID_EDIT_CUT); }},
        {"Chiudi", [&] {
             hook.Answer(wxID_NO); // the save question
             Command(wxID_CLOSE);
         }},
        {"Apri", [&] {
             hook.Answer(wxID_NO);
             ASSERT_EQ(single->OpenDocumentFile(saved, true), doc);
         }},
    };
    const wxPoint p1 = Client(-300, -100), p2 = Client(-100, -100), p3 = Client(-200, -300);
    for (const Way& way : ways) {
        OpenTemplate(kCard);
        view->DrawPolygon();
        Click(p1);
        Mouse(wxEVT_MOTION, p2);
        Click(p2);
        auto* drawn = dynamic_cast<CDrawPoly*>(doc->GetObjects().back());
        ASSERT_NE(drawn, nullptr) << way.name;
        ASSERT_TRUE(view->IsMyType(5)) << way.name;

        // Known by its points afterwards: once freed, its address may be taken by an object the
        // document reads anew (an open).
        const std::vector<POINT> points(drawn->GetPoints(), drawn->GetPoints() + drawn->GetPointCount());
        const auto samePoints = [&points](const CDrawObj* obj) {
            const auto* poly = dynamic_cast<const CDrawPoly*>(obj);
            return poly && poly->GetPointCount() == static_cast<int>(points.size()) &&
                   std::equal(points.begin(), points.end(), poly->GetPoints(),
                              [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; });
        };
        way.remove();
        for (const CDrawObj* obj : doc->GetObjects())
            EXPECT_FALSE(samePoints(obj)) << way.name;
        EXPECT_TRUE(view->IsMyType(0)) << way.name;
        EXPECT_FALSE(view->HasCapture()) << way.name;

        // A click selects; with the polygon tool again a new polygon starts at the click.
        OpenTemplate(kCard);
        Click(p3);
        const std::size_t before = doc->GetObjects().size();
        view->DrawPolygon();
        Click(p3);
        ASSERT_EQ(doc->GetObjects().size(), before + 1) << way.name;
        auto* fresh = dynamic_cast<CDrawPoly*>(doc->GetObjects().back());
        ASSERT_NE(fresh, nullptr) << way.name;
        EXPECT_EQ(fresh->GetPointCount(), 2) << way.name;
        EXPECT_EQ(fresh->GetPoints()[0], view->ClientToDoc(p3)) << way.name;
        Mouse(wxEVT_LEFT_DCLICK, p3, true);
        Mouse(wxEVT_LEFT_UP, p3);
        EXPECT_TRUE(view->IsMyType(0)) << way.name;
    }
}

} // namespace
} // namespace designer
