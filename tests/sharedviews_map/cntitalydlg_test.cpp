// The map of Italy with the counts by province: markers and colours for each register, the
// region and province frames on hover (posted and with the real pointer), the region name
// rule, the dialog without its picture, and the shipped model database with the shipped map.
#include "SharedSchema.h"

#include "SharedModel.h"

#include "Gui.h"
#include "InputLock.h"
#include "ItalyWnd.h"
#include "TestEnv.h"
#include "db/ConnectionString.h"
#include "db/DynamicAccessor.h"
#include "db/Utf8.h"
#include "map/CntItalyDlg.h"
#include "map/ItalyFigures.h"
#include "win/message.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

using italymap::MarkerColor;

// Every fixture marker must lie inside this picture: the largest x in the towns table is 220, and
// the pointer test goes down to y 80, both well within 400 by 200.
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 200;

// A program folder named by the profile, with a plain grey "Italia.jpg" when asked for.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withPicture = true)
    {
        // The profile is installed first, because the next line writes through whatever profile is
        // current. The dialogs then find their picture through that setting, so a folder object
        // has to exist before a dialog is opened.
        SetAppProfile(std::make_unique<CProfile>());
        GetAppProfile().WriteProfileString("Settings", "Directory", m_dir.path().string() + "/");
        if (withPicture) {
            wxImage image(kPictureWidth, kPictureHeight);
            image.SetRGB(wxRect(0, 0, kPictureWidth, kPictureHeight), 128, 128, 128);
            EXPECT_TRUE(image.SaveFile((m_dir.path() / "Italia.jpg").string(), wxBITMAP_TYPE_JPEG));
        }
    }

private:
    testenv::TempDir m_dir{"program"};
};

// A static's text, as UTF-8 so that a failure shows it.
std::string Text(wxWindow* dialog, int id)
{
    auto* label = dynamic_cast<wxStaticText*>(dialog->FindWindow(id));
    return label ? label->GetLabelText().utf8_string() : "<none>";
}

// The fixture's towns: the province, its region (empty: none) and its marker position.
struct Town {
    const wchar_t* province;
    const wchar_t* region;
    int x, y;
};
// SetUp turns an empty region into NULL and a negative x into a NULL position. NR therefore has a
// marker but no region, while EE has neither.
const Town kTowns[] = {
    {L"AA", L"Alfa", 20, 20},
    {L"AA", L"Alfa", 20, 20}, // a second town of the same province: still one marker
    {L"AB", L"Alfa", 60, 20},
    {L"BB", L"Valle d'Aosta/Vallée d'Aoste", 100, 20},
    {L"CC", L"Regione dal nome lungo 31 lett.", 140, 20},     // 31 characters
    {L"DD", L"Regione dal nome di 30 lettere", 180, 20},      // 30 characters
    {L"NR", L"", 220, 20},
    {L"EE", L"", -1, -1},
};

class MapDialogTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // A failed assertion or a skip in the base SetUp returns only from that function, so it
        // has to be asked about here before any insert uses the session.
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const Town& town : kTowns) {
            const std::wstring region = town.region[0] ? L"'" + Quoted(town.region) + L"'" : L"NULL";
            const std::wstring rc = town.x < 0 ? L"NULL, NULL" : std::to_wstring(town.x) + L", " + std::to_wstring(town.y);
            // AA is inserted twice and the later id replaces the earlier one in the map. Add thus
            // puts all AA rows in the second town and leaves the first empty, so a marker that
            // counted only the first town would show 0.
            m_towns[town.province] = Insert(L"Comuni", L"IDComune", L"Comune, Provincia, Regione, rcx, rcy",
                                            L"'Paese', '" + std::wstring(town.province) + L"', " + region + L", " + rc);
        }
    }

    // Doubles each apostrophe for use inside an SQL literal: Valle d'Aosta becomes Valle d''Aosta.
    // The surrounding quotes are added by the caller.
    static std::wstring Quoted(const std::wstring& text)
    {
        std::wstring out;
        for (wchar_t c : text)
            out += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
        return out;
    }

    // `count` rows of the register in the province's town.
    void Add(const wchar_t* table, long company, const wchar_t* province, int count, const std::wstring& columns = {},
             const std::wstring& values = {})
    {
        // Columns and values must be passed together and in the same order, with text values
        // already quoted. A province that is not in the fixture makes at() throw. A failed insert
        // leaves only this function, and the calling test goes on.
        for (int i = 0; i < count; ++i) {
            const std::wstring sql = std::wstring(L"INSERT INTO ") + table + L" (IDDitta, IDComune" +
                                     (columns.empty() ? L"" : L", " + columns) + L") VALUES (" +
                                     std::to_wstring(company) + L", " + std::to_wstring(m_towns.at(province)) +
                                     (values.empty() ? L"" : L", " + values) + L")";
            ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql);
        }
    }

    // The dialog of a kind, shown (and so initialised) without running modally.
    std::unique_ptr<CCntItalyDlg> Open(int kind, long company = 1)
    {
        auto dialog = std::make_unique<CCntItalyDlg>();
        // Session, company and kind have to be set before Show, since showing the dialog
        // initialises it and the figures are read for the values found then.
        dialog->m_session = m_session;
        dialog->m_nIDDitta = company;
        dialog->m_nKind = kind;
        dialog->Show();
        testenv::PumpEvents();
        return dialog;
    }

    // The marker index of a province, -1 when it has none.
    static int MarkerOf(const CCntItalyDlg& dialog, const wxString& province)
    {
        // The index found here also addresses the map's position, number and colour arrays. It is
        // searched by code, so the tests do not depend on the order in which the provinces were
        // read.
        const auto& provinces = dialog.GetProvinces();
        for (size_t i = 0; i < provinces.size(); ++i)
            if (provinces[i] == province)
                return static_cast<int>(i);
        return -1;
    }

    // Reports the pointer on a marker through the same message the dialog handles, without moving
    // the real pointer. The message is only queued, so the events must be pumped before the frames
    // can be checked.
    static void Hover(CCntItalyDlg& dialog, const wxString& province)
    {
        const int marker = MarkerOf(dialog, province);
        ASSERT_GE(marker, 0) << province;
        PostMessage(&dialog, WM_UPDATEPOS, 0, marker);
        testenv::PumpEvents();
    }

    static void Leave(CCntItalyDlg& dialog)
    {
        // The 1 says that the pointer is off the markers. The last argument alone could not say
        // so, because 0 is also the index of the first marker.
        PostMessage(&dialog, WM_UPDATEPOS, 1, 0);
        testenv::PumpEvents();
    }

    // As a member it is built before SetUp runs and outlives the test body, so the picture is
    // there for every dialog a test opens.
    ProgramFolder m_folder;
    std::map<std::wstring, long> m_towns;
};

// White holds below 10, the second colour from 10 to 49 and the third from 50 up. A negative count
// is treated like a small one and stays white.
TEST(MapMarkerColor, FollowsTheThresholds)
{
    const struct {
        long count;
        COLORREF colour;
    } cases[] = {{0, 0xFFFFFF},  {9, 0xFFFFFF},  {10, 0x50E1E4}, {49, 0x50E1E4},
                 {50, 0x8FBE92}, {51, 0x8FBE92}, {-1, 0xFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(MarkerColor(c.count), c.colour) << c.count;
    // A COLORREF keeps red in its lowest byte: 0x50E1E4 is blue 0x50 = 80, green 0xE1 = 225 and
    // red 0xE4 = 228. Reading the constants as red-green-blue would swap the outer two.
    EXPECT_EQ(MarkerColor(10), RGB(228, 225, 80));
    EXPECT_EQ(MarkerColor(50), RGB(146, 190, 143));
}

TEST_P(MapDialogTest, EveryKindShowsItsTitleAndOneCountedMarkerPerProvince)
{
    // The four customer counts sit on both sides of the colour limits: 9 white, 10 and 49 in the
    // middle colour, 50 green.
    Add(L"Clienti", 1, L"AA", 9);
    Add(L"Clienti", 1, L"AB", 10);
    Add(L"Clienti", 1, L"BB", 49);
    Add(L"Clienti", 1, L"CC", 50);
    // DD must stay at 0 and white. Without the company filter its 60 rows would show in the number
    // and turn the marker green.
    Add(L"Clienti", 2, L"DD", 60); // another company's
    Add(L"Contatti", 1, L"AA", 2);
    Add(L"Fornitori", 1, L"AB", 3);
    Add(L"Dipendenti", 1, L"BB", 4);
    Add(L"Cantieri", 1, L"CC", 5);

    // NR is expected although it has no region, as a position is all a marker needs.
    const std::map<wxString, wxPoint> positions = {{"AA", {20, 20}},   {"AB", {60, 20}},  {"BB", {100, 20}},
                                                   {"CC", {140, 20}},  {"DD", {180, 20}}, {"NR", {220, 20}}};
    const struct {
        int kind;
        const char* title;
        std::map<wxString, int> counts; // the others 0
    } kinds[] = {
        {1, "Contatti in Italia", {{"AA", 2}}},
        {2, "Clienti in Italia", {{"AA", 9}, {"AB", 10}, {"BB", 49}, {"CC", 50}}},
        {3, "Fornitori in Italia", {{"AB", 3}}},
        {4, "Dipendenti in Italia", {{"BB", 4}}},
        {5, "Cantieri in Italia", {{"CC", 5}}},
    };
    // Each register gets a dialog of its own over the same rows, so a kind that read the wrong
    // table would show another kind's counts.
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.title);
        auto dialog = Open(k.kind);
        EXPECT_EQ(dialog->GetTitle(), k.title);
        const CItalyWnd* map = dialog->GetMapWnd();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->IsShown());
        // The map window takes the exact rectangle of the placeholder control in the dialog.
        EXPECT_EQ(map->GetRect(), dialog->FindWindow(CCntItalyDlg::IDC_MAP_PLACE)->GetRect());
        // This has to stop the test when it fails, because the loop below uses one index for the
        // provinces and for the map's arrays.
        ASSERT_EQ(map->GetMarkerCount(), positions.size());
        std::set<wxString> seen;
        for (size_t i = 0; i < map->GetMarkerCount(); ++i) {
            const wxString province = dialog->GetProvinces()[i];
            // The insert fails on a province already seen, which is how a second marker for the
            // two AA towns would be noticed.
            EXPECT_TRUE(seen.insert(province).second) << province;
            ASSERT_EQ(positions.count(province), 1u) << province; // "EE" has none
            EXPECT_EQ(map->m_aMarkerPos[i], positions.at(province)) << province;
            const int count = k.counts.count(province) ? k.counts.at(province) : 0;
            EXPECT_EQ(map->m_aMarkerNum[i], count) << province;
            EXPECT_EQ(map->m_aMarkerColor[i], MarkerColor(count)) << province;
        }
        // Only the customers have a count of 50 in this data, so theirs is the map on which a
        // green marker can be looked for.
        if (k.kind == 2) {
            wxBitmap picture(kPictureWidth, kPictureHeight);
            {
                // The device context must be gone before the bitmap is saved or converted, since
                // the bitmap is selected into it until then; the inner braces see to that.
                wxMemoryDC dc(picture);
                map->Draw(dc, picture.GetSize());
            }
            testenv::SavePicture(picture, "italy-map-fixture");
            const wxImage image = picture.ConvertToImage();
            // The green marker of CC is painted at its position.
            EXPECT_EQ(wxColour(image.GetRed(140 - 6, 20), image.GetGreen(140 - 6, 20), image.GetBlue(140 - 6, 20)),
                      wxColour(146, 190, 143));
        }
        // No marker has been hovered yet, so the frames must still hold the idle texts of their
        // kind.
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), italymap::IdleLabels(k.kind).utf8_string());
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), italymap::IdleValues(k.kind).utf8_string());
    }
}

TEST_P(MapDialogTest, ContactsFramesShowTotalsContactedAcquiredAndTheRest)
{
    // Region Alfa: 12 contacts (8 in AA, 4 in AB), 5 with a last contact, 3 customers (one
    // stored as -1, as a yes may be).
    Add(L"Contatti", 1, L"AA", 2, L"DescLastCont, Clientato", L"'telefonata', 1");
    Add(L"Contatti", 1, L"AA", 1, L"DescLastCont, Clientato", L"'telefonata', 0");
    Add(L"Contatti", 1, L"AA", 5, L"Clientato", L"0");
    Add(L"Contatti", 1, L"AB", 2, L"DescLastCont, Clientato", L"'visita', 0");
    // A customer with no last contact counts as acquired but not as contacted. It also stays among
    // the remaining, which are the total less the contacted only.
    Add(L"Contatti", 1, L"AB", 1, L"Clientato", L"-1");
    Add(L"Contatti", 1, L"AB", 1, L"Clientato", L"0");
    // These seven would raise the total of Alfa from 12 to 19 if the company were ignored.
    Add(L"Contatti", 2, L"AA", 7, L"DescLastCont, Clientato", L"'altra ditta', 1");

    auto dialog = Open(1);
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali\nContattati\nAcquisiti\nRimanenti");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "-\n-\n-\n-");

    // AA has 2 + 1 + 5 = 8 contacts, 2 + 1 = 3 contacted and 2 acquired, which leaves 8 - 3 = 5.
    // With AB's 4, 2 and 1 the region comes to 12, 5 and 3, leaving 12 - 5 = 7.
    Hover(*dialog, "AA");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali in Alfa\nContattati\nAcquisiti\nRimanenti");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "12\n5\n3\n7");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_LABELS), "Totali in AA\nContattati\nAcquisiti\nRimanenti");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "8\n3\n2\n5");
    EXPECT_EQ(dialog->GetHoveredMarker(), MarkerOf(*dialog, "AA"));

    Leave(*dialog);
    EXPECT_EQ(dialog->GetHoveredMarker(), -1);
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali\nContattati\nAcquisiti\nRimanenti");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "-\n-\n-\n-");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "-\n-\n-\n-");
}

TEST_P(MapDialogTest, SitesShowTheExactValueAndOtherKindsTheirTotal)
{
    // Amounts whose plain sum of REALs drifts.
    Add(L"Cantieri", 1, L"AA", 1, L"Valore", L"1234.5");
    Add(L"Cantieri", 1, L"AB", 3, L"Valore", L"0.1");
    Add(L"Cantieri", 2, L"AA", 1, L"Valore", L"1000");
    Add(L"Dipendenti", 1, L"BB", 2);
    Add(L"Dipendenti", 2, L"BB", 3); // another company's employees count nowhere here
    Add(L"Fornitori", 1, L"AB", 1);

    {
        auto dialog = Open(5);
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali\nValore");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "-\n-");
        // AB has three sites of 0.1, shown as 0,30. With the single AA site the region has 4 sites
        // worth 1234.5 + 0.3, shown as 1.234,80 with Italian separators; the other company's 1000
        // is left out.
        Hover(*dialog, "AB");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali in Alfa\nValore");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "4\n1.234,80");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "3\n0,30");
        Hover(*dialog, "BB"); // a region without sites
        // A known region with no rows shows zeros. The dashes are kept for the idle frame.
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "0\n0,00");
    }
    {
        auto dialog = Open(4);
        // The region name carries an apostrophe and an accented letter, and both must reach the
        // label intact while the count is still found.
        Hover(*dialog, "BB");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali in Valle d'Aosta/Vallée d'Aoste");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "2");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_LABELS), "Totali in BB");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "2");
        EXPECT_EQ(dialog->GetMapWnd()->m_aMarkerNum[static_cast<size_t>(MarkerOf(*dialog, "BB"))], 2);
    }
    {
        auto dialog = Open(3);
        // The hovered province has no suppliers itself. The region's 1 comes from AB, which shows
        // that the region frame adds up all its provinces.
        Hover(*dialog, "AA");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali in Alfa");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "1");
        EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "0");
    }
}

TEST_P(MapDialogTest, RegionNamesAreCutAfterThirtyAndATownWithoutRegionLeavesTheFrameIdle)
{
    Add(L"Clienti", 1, L"CC", 1);
    Add(L"Clienti", 1, L"NR", 2);
    auto dialog = Open(2);

    Hover(*dialog, "CC");
    // The name of 31 characters becomes its first 27 plus three dots, 30 in all. The next one has
    // exactly 30 and is shown whole, so the limit itself is still allowed.
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali in Regione dal nome lungo 31 l...");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "1");
    Hover(*dialog, "DD");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali in Regione dal nome di 30 lettere");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "0");
    // A NULL region leaves the region frame idle, with no total for towns lacking one, while the
    // province frame still counts its 2 customers.
    Hover(*dialog, "NR");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_LABELS), "Totali");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "-");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_LABELS), "Totali in NR");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "2");
}

TEST_P(MapDialogTest, FiguresStayWhileOnOneMarkerAndAreReadAgainOnComingBack)
{
    Add(L"Clienti", 1, L"AA", 1);
    auto dialog = Open(2);
    const int marker = MarkerOf(*dialog, "AA");
    const CItalyWnd* map = dialog->GetMapWnd();
    // The marker position is in the map's client coordinates and must be converted to screen
    // coordinates for each pointer move.
    const wxPoint centre = map->m_aMarkerPos[static_cast<size_t>(marker)];

    // The real pointer onto the marker.
    testenv::DisplayInputLock inputLock;
    dialog->Raise();
    testenv::PumpEvents();
    wxUIActionSimulator sim;
    sim.MouseMove(map->ClientToScreen(centre));
    // A real pointer move arrives through the window system at its own time, so the test waits for
    // the hovered marker to change instead of pumping once.
    ASSERT_TRUE(testenv::PumpUntil([&] { return dialog->GetHoveredMarker() == marker; }));
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "1");

    // Another workstation adds a customer there meanwhile.
    db::CSession other;
    // The row is written through a second session on the same data source, so the dialog has no
    // part in the change and can learn of it only by reading again.
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.Execute((L"INSERT INTO Clienti (IDDitta, IDComune) VALUES (1, " + std::to_wstring(m_towns.at(L"AA")) +
                             L")")
                                .c_str()),
              S_OK);

    // Moving within the marker keeps what is shown.
    sim.MouseMove(map->ClientToScreen(centre + wxPoint(3, 2)));
    testenv::PumpEvents();
    // The same marker is also reported by message. The database already holds 2 customers, so the
    // 1 still shown proves that a repeated report does not query again.
    Hover(*dialog, "AA");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "1");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "1");

    // Off every marker and back: read again.
    sim.MouseMove(map->ClientToScreen(centre + wxPoint(0, 60)));
    // All fixture markers lie at y 20, so 60 pixels lower is clear of every one of them. Leaving
    // resets the hovered marker, and that is what makes the return count as new.
    ASSERT_TRUE(testenv::PumpUntil([&] { return dialog->GetHoveredMarker() == -1; }));
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "-");
    sim.MouseMove(map->ClientToScreen(centre));
    ASSERT_TRUE(testenv::PumpUntil([&] { return dialog->GetHoveredMarker() == marker; }));
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_PROVINCE_VALUES), "2");
    EXPECT_EQ(Text(dialog.get(), CCntItalyDlg::IDC_REGION_VALUES), "2");
    // The marker keeps the count of the opening.
    EXPECT_EQ(map->m_aMarkerNum[static_cast<size_t>(marker)], 1);
}

SHVW_ENGINES(MapDialogTest);

TEST(MapDialogWithoutPicture, DoesNotOpen)
{
    // The first pass has a valid folder without the picture; the second replaces the directory the
    // folder has just written.
    for (const bool emptySetting : {false, true}) {
        ProgramFolder folder(false);
        if (emptySetting)
            GetAppProfile().WriteProfileString("Settings", "Directory", "");
        CCntItalyDlg dialog;
        EXPECT_EQ(dialog.GetMapWnd(), nullptr);
        // Nothing in the test closes the dialog, so DoModal has to return by itself; had the
        // dialog opened, the test would wait here.
        EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
        EXPECT_FALSE(dialog.IsShown());
    }
}

TEST(ProvinceMarkers, EveryTownOfAProvinceTakesItsPairAndForeignStatesNone)
{
    testenv::TempDir dir("markers");
    const auto file = dir.path() / "markers.tsv";
    testenv::WriteFile(file, "Provincia\trcx\trcy\nAO\t120\t240\nTO\t150\t300\nEE\t1\t1\n");
    schema::BaseRows towns{"Comuni", {"Comune", "Provincia"}, {}};
    // AO comes twice to show that both towns get the same pair. EE is in the list with a position,
    // and ZZ is not in it at all.
    for (const char* province : {"AO", "TO", "AO", "EE", "ZZ"})
        towns.rows.push_back({std::string("Paese"), std::string(province)});
    std::vector<std::string> notes;
    sharedmodel::AddProvinceMarkers(towns, sharedmodel::LoadProvinceMarkers(file), notes);

    EXPECT_EQ(towns.columns, (std::vector<std::string>{"Comune", "Provincia", "rcx", "rcy"}));
    const schema::BaseValue none;
    // EE gets no position in spite of its line in the list, and no note either. ZZ also stays
    // empty, but is reported in the notes.
    const std::vector<std::pair<schema::BaseValue, schema::BaseValue>> expected = {
        {120.0, 240.0}, {150.0, 300.0}, {120.0, 240.0}, {none, none}, {none, none}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(towns.rows[i][2], expected[i].first) << i;
        EXPECT_EQ(towns.rows[i][3], expected[i].second) << i;
    }
    EXPECT_EQ(notes, std::vector<std::string>{"province ZZ has no marker position"});

    // A list that is not one of positions is refused, not half taken.
    for (const char* bad : {"Provincia\tx\ty\nAO\t1\t2\n", "Provincia\trcx\trcy\nAO\t12a\t2\n",
                            "Provincia\trcx\trcy\nAO\t1\t40000\n", "Provincia\trcx\trcy\nAO\t1\n"}) {
        testenv::WriteFile(file, bad);
        EXPECT_THROW(sharedmodel::LoadProvinceMarkers(file), std::runtime_error) << bad;
    }
}

// The model database and the map the build ships: every province of the base rows on land,
// apart enough to be told from its neighbours.
TEST(ShippedMap, EveryProvinceHasOneMarkerOnLandAndTheApostropheRegionCounts)
{
    const std::filesystem::path program = testenv::BinaryDir() / "share/brivolta";
    testenv::TempDir dir("model");
    const auto file = dir.path() / "ModZor.mdb";
    // The test inserts a customer, so it works on a copy and leaves the database in the build
    // folder as it was.
    std::filesystem::copy_file(program / "ModZor.mdb", file);
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file.string())).c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    // One customer in Aosta.
    ASSERT_EQ(session.Execute(L"INSERT INTO Clienti (IDDitta, IDComune) SELECT 1, MIN(IDComune) FROM Comuni WHERE "
                              L"Provincia = 'AO'"),
              S_OK);

    SetAppProfile(std::make_unique<CProfile>());
    GetAppProfile().WriteProfileString("Settings", "Directory", program.string());
    CCntItalyDlg dialog;
    dialog.m_session = session;
    dialog.m_nIDDitta = 1;
    dialog.m_nKind = 2;
    dialog.Show();
    testenv::PumpEvents();
    const CItalyWnd* map = dialog.GetMapWnd();
    ASSERT_NE(map, nullptr);

    std::set<wxString> provinces;
    {
        db::CCommand<db::CDynamicAccessor> q;
        // EE is left out because it has no marker. The comparison also drops rows whose province
        // is NULL.
        ASSERT_EQ(q.Open(session, L"SELECT DISTINCT Provincia FROM Comuni WHERE Provincia <> 'EE'"), S_OK);
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            std::wstring code;
            q.GetValue(1, code);
            provinces.insert(code);
        }
    }
    // The fixed number guards the base rows themselves: if a province were lost there, the markers
    // and this set would shrink together and the checks below would still agree.
    EXPECT_EQ(provinces.size(), 107u);
    ASSERT_EQ(map->GetMarkerCount(), provinces.size());
    // Together with the equal sizes above, equal sets mean that every province has exactly one
    // marker.
    EXPECT_EQ(std::set<wxString>(dialog.GetProvinces().begin(), dialog.GetProvinces().end()), provinces);

    const wxImage& picture = map->GetMap();
    const wxColour sea(205, 225, 240);
    for (size_t i = 0; i < map->GetMarkerCount(); ++i) {
        const wxPoint p = map->m_aMarkerPos[i];
        const wxString& code = dialog.GetProvinces()[i];
        // The position must be inside the picture before its pixel is read, hence the assertion
        // that ends the test.
        ASSERT_TRUE(wxRect(0, 0, picture.GetWidth(), picture.GetHeight()).Contains(p)) << code;
        // The distance is the sum of the three channel differences. A pixel of 200, 220, 235
        // differs from the sea by 5 + 5 + 5 = 15 and still counts as sea; land needs more than 24.
        const int distance = std::abs(picture.GetRed(p.x, p.y) - sea.Red()) +
                             std::abs(picture.GetGreen(p.x, p.y) - sea.Green()) +
                             std::abs(picture.GetBlue(p.x, p.y) - sea.Blue());
        EXPECT_GT(distance, 24) << code << " lies in the sea";
        // Looking only at earlier markers compares each pair once. Offsets of 12 and 12 give about
        // 17 pixels and pass; 10 and 12 give about 15.6 and fail.
        for (size_t j = 0; j < i; ++j) {
            const wxPoint q = map->m_aMarkerPos[j];
            EXPECT_GE(std::hypot(p.x - q.x, p.y - q.y), 16.0) << code << " and " << dialog.GetProvinces()[j];
        }
    }

    const int aosta = [&] {
        for (size_t i = 0; i < dialog.GetProvinces().size(); ++i)
            if (dialog.GetProvinces()[i] == "AO")
                return static_cast<int>(i);
        return -1;
    }();
    // A missing AO gives -1, which must stop the test before it is turned into an array index.
    ASSERT_GE(aosta, 0);
    EXPECT_EQ(map->m_aMarkerNum[static_cast<size_t>(aosta)], 1);
    PostMessage(&dialog, WM_UPDATEPOS, 0, aosta);
    testenv::PumpEvents();
    EXPECT_EQ(Text(&dialog, CCntItalyDlg::IDC_REGION_LABELS), "Totali in Valle d'Aosta/Vallée d'Aoste");
    EXPECT_EQ(Text(&dialog, CCntItalyDlg::IDC_REGION_VALUES), "1");
    EXPECT_EQ(Text(&dialog, CCntItalyDlg::IDC_PROVINCE_VALUES), "1");
}

} // namespace
