/*
 * Builds and prepares the page that edits the rows of a document: the list on top, the article,
 * price and tax fields below it, the totals at the bottom. BuildControls creates the windows from
 * a table of dialog-unit rectangles, stretched vertically by m_yScale. OnInitDialog then opens the
 * code reader, fills the combos, places the toolbars and sets the colours. It uses the controls
 * without null checks, so BuildControls must have run first. Most later access goes by control id
 * through small lookup helpers, and the colours are derived from the system palette.
 */
#include "docpages/ThirdMov.h"

#include "ComboBoxExExt.h"
#include "articles/ArticleImages.h"
#include "articles/ArticleToolBar.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "ui/ToolBarLook.h"
#include "utl/Color.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "utl/SerialPort.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

COLORREF Sys(wxSystemColour colour)
{
    return ToColorRef(wxSystemSettings::GetColour(colour));
}

wxColour Adjusted(COLORREF colour, int percent, int percent2 = 0)
{
    return ToWxColour(AdjustColor(colour, percent, percent2));
}

// A pale, saturated tint of an accent of the colour. The colour is lightened before its accent
// is taken: a black or dark grey (the tooltips' colour on GTK) has no hue and its accent stays
// black, which lightened afterwards is a plain grey, the look of a disabled field; a lightened
// grey gets the accents' warm hue. On a coloured tooltip the order changes nothing.
wxColour PaleAccent(COLORREF (*accent)(COLORREF), COLORREF colour)
{
    return Adjusted(accent(AdjustColor(colour, 85, 0)), 0, 60);
}

// A label or field of the page: its id, kind, text, dialog-unit rectangle and whether it
// shows at start.
enum class Kind { Label, CentredLabel, Edit, UpperEdit, ReadOnly, Info, Check, Line };
// `visible` comes last with a default, so table entries name it only for the fields that start
// hidden. The rectangle is in dialog units and passes through DlgRect before use.
struct Control {
    int id;
    Kind kind;
    const wchar_t* text;
    int x, y, w, h;
    bool visible = true;
};

// The controls other than the list, the combos and the toolbars, in the page's tab order.
const Control kControls[] = {
    {wxID_ANY, Kind::Label, L"&Articolo:", 7, 137, 43, 11},
    {CThirdMov::IDC_EDIT_CODART, Kind::UpperEdit, L"", 55, 134, 63, 13},
    {CThirdMov::IDC_EDIT_CODAUTO, Kind::UpperEdit, L"", 211, 118, 20, 13, false},
    {CThirdMov::IDC_EDIT_CODCANT, Kind::UpperEdit, L"", 131, 118, 20, 13, false},
    {CThirdMov::IDC_STATIC_DESCRIZIONE, Kind::Label, L"&Descrizione:", 7, 151, 42, 9},
    {CThirdMov::IDC_EDIT_DESCRIZIONE, Kind::Edit, L"", 55, 149, 199, 13},
    {CThirdMov::IDC_STATIC_PROVVIGIONE, Kind::Label, L"&Provvigione:", 262, 151, 41, 9},
    {CThirdMov::IDC_EDIT_PROVVIGIONE, Kind::Edit, L"", 310, 149, 33, 13},
    {wxID_ANY, Kind::Label, L"Un.di &Misura:", 7, 168, 43, 11},
    {wxID_ANY, Kind::Label, L"&Quantità:", 116, 167, 32, 10},
    {CThirdMov::IDC_EDIT_QT, Kind::Edit, L"", 150, 165, 104, 12},
    {CThirdMov::IDC_CHECK_VALSIS, Kind::Check, L"&Valuta di Sistema", 261, 165, 82, 11},
    {CThirdMov::IDC_STATIC_PREZZO, Kind::Label, L"P&rezzo/Costo:", 7, 183, 46, 11},
    {CThirdMov::IDC_EDIT_PREZZO, Kind::Edit, L"", 55, 180, 89, 12},
    {CThirdMov::IDC_EDIT_CONTA, Kind::Edit, L"", 280, 119, 30, 13, false},
    {CThirdMov::IDC_STATIC_SCONTO1, Kind::Label, L"Sc.&1:", 164, 183, 19, 9},
    {CThirdMov::IDC_EDIT_SCONTO1, Kind::Edit, L"", 186, 180, 33, 13},
    {CThirdMov::IDC_STATIC_SCONTO2, Kind::Label, L"Sc.&2:", 227, 183, 19, 9},
    {CThirdMov::IDC_EDIT_SCONTO2, Kind::Edit, L"", 248, 180, 33, 13},
    {CThirdMov::IDC_STATIC_SCONTO3, Kind::Label, L"Sc.&3:", 287, 183, 19, 9},
    {CThirdMov::IDC_EDIT_SCONTO3, Kind::Edit, L"", 310, 180, 33, 13},
    {CThirdMov::IDC_STATIC_IVA, Kind::Label, L"Codice &I.v.a.:", 7, 198, 46, 11},
    {CThirdMov::IDC_EDIT_CODIVA, Kind::UpperEdit, L"", 55, 196, 52, 13},
    {CThirdMov::IDC_LINE_RIORDINO, Kind::Line, L"", 316, 196, 1, 11},
    {CThirdMov::IDC_EDIT_INFO, Kind::Info, L"", 7, 213, 155, 32},
    {wxID_ANY, Kind::Label, L"&Calcolato:", 168, 219, 33, 11},
    {CThirdMov::IDC_EDIT_CALCOLATO, Kind::Edit, L"", 289, 216, 54, 12},
    {CThirdMov::IDC_STATIC_LOTTO, Kind::Label, L"&Lotto:", 168, 232, 33, 10},
    {CThirdMov::IDC_EDIT_LOTTO, Kind::UpperEdit, L"", 204, 231, 102, 12},
    {wxID_ANY, Kind::Line, L"", 7, 252, 335, 1},
    {CThirdMov::IDC_STATIC_IMPONIBILE, Kind::Label, L"Imponibile:", 18, 262, 36, 11},
    {CThirdMov::IDC_EDIT_IMPONIBILE, Kind::ReadOnly, L"", 56, 260, 62, 12},
    {CThirdMov::IDC_STATIC_TOTALI, Kind::CentredLabel, L"Totali Movimento", 139, 248, 72, 8},
    {CThirdMov::IDC_STATIC_IMPOSTA, Kind::Label, L"Imposta:", 125, 262, 32, 11},
    {CThirdMov::IDC_EDIT_IMPOSTA, Kind::ReadOnly, L"", 161, 260, 60, 12},
    {CThirdMov::IDC_STATIC_TOTALE, Kind::Label, L"Totale:", 227, 262, 26, 11},
    {CThirdMov::IDC_EDIT_TOTALE, Kind::ReadOnly, L"", 253, 260, 69, 12},
};

// The empty first entry is the one OnInitDialog selects, so the page starts with no calculated
// figure chosen. Entries are appended in this order, which makes a position here the selection
// index of the choice.
const wchar_t* const kCalcolato[] = {L"", L"Imponibile", L"Imposta", L"Totale", L"Provvigione", L"Sconti"};

// The texts of the site toolbar's commands by what the sites are (0 sites, 1 reports, 2
// contracts).
const wchar_t* const kNewCant[] = {L"Nuovo Cantiere (Ctrl+A)", L"Nuovo Verbale (Ctrl+A)", L"Nuovo Contratto (Ctrl+A)"};
// Indexed by m_nTipoDest like the other two tables; ToolTipText checks the range 0 to 2 before it
// reads them.
const wchar_t* const kOpenCant[] = {L"Visualizza Cantiere (Ctrl+B)", L"Visualizza Verbale (Ctrl+B)",
                                    L"Visualizza Contratto (Ctrl+B)"};
const wchar_t* const kFindCant[] = {L"Cerca Cantiere (Ctrl+T)", L"Cerca Verbale (Ctrl+T)", L"Cerca Contratto (Ctrl+T)"};

} // namespace

CThirdMov::CThirdMov()
    : CDocPage(IDD, "Righe"), m_crRigaDispari(Adjusted(Sys(wxSYS_COLOUR_HIGHLIGHT), 95)),
      m_crRigaPari(Adjusted(Sys(wxSYS_COLOUR_HIGHLIGHT), 85)), m_crTestoRiga(Adjusted(Sys(wxSYS_COLOUR_HIGHLIGHT), -50))
{
    // The timer is only wired here. OpenReader starts it, and only once the serial port is open.
    m_timer.SetOwner(this, TIMER_LETTORE);
    Bind(wxEVT_TIMER, &CThirdMov::OnTimer, this, TIMER_LETTORE);
    BindPlaceCommands();
    // The three row colours are stored, not read from the system at each paint, so a change of
    // theme has to compute them again. The percentages must stay equal to those in the
    // constructor's initialisers.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        m_crRigaDispari = Adjusted(Sys(wxSYS_COLOUR_HIGHLIGHT), 95);
        m_crRigaPari = Adjusted(Sys(wxSYS_COLOUR_HIGHLIGHT), 85);
        m_crTestoRiga = Adjusted(Sys(wxSYS_COLOUR_HIGHLIGHT), -50);
        // The event can arrive before BuildControls has made the list, hence the null checks here
        // and below.
        if (m_lcRighe && IsOlderDesktop())
            m_lcRighe->SetBackgroundColour(m_crRigaDispari);
        if (m_lcRighe)
            m_lcRighe->Refresh();
        // Skipping lets the toolkit's own handling of the colour change go on after this one.
        event.Skip();
    });
}

CThirdMov::~CThirdMov()
{
    // The timer stops before the port is closed, so that no tick finds the reader half taken down.
    m_timer.Stop();
    if (m_pSerial)
        m_pSerial->Close();
    m_pSerial.reset();
    // The list is still there: the page's children go after this.
    SaveLayoutOnScreen();
}

// Converts a rectangle from dialog units to pixels. Only the vertical values are stretched, and
// fractions are cut off: at a scale of 1.25, a top of 100 pixels becomes 125 and a height of 26
// becomes 32. BuildControls must set m_yScale before it asks for the first rectangle.
wxRect CThirdMov::DlgRect(int x, int y, int w, int h) const
{
    const wxPoint p = ConvertDialogToPixels(wxPoint(x, y));
    const wxSize s = ConvertDialogToPixels(wxSize(w, h));
    return wxRect(p.x, static_cast<int>(p.y * m_yScale), s.x, static_cast<int>(s.y * m_yScale));
}

// Gives null both for an id that does not exist and for one that belongs to another kind of
// control; SetText relies on this to tell edits from the rest.
wxTextCtrl* CThirdMov::Edit(int id) const
{
    return dynamic_cast<wxTextCtrl*>(FindWindow(id));
}

wxStaticText* CThirdMov::Label(int id) const
{
    return dynamic_cast<wxStaticText*>(FindWindow(id));
}

void CThirdMov::Show(int id, bool show)
{
    // An id with no window is passed over silently, so callers may name controls that are not
    // there.
    if (wxWindow* window = FindWindow(id))
        window->Show(show);
}

void CThirdMov::Enable(int id, bool enable)
{
    if (wxWindow* window = FindWindow(id))
        window->Enable(enable);
}

void CThirdMov::SetText(int id, const wxString& text)
{
    // ChangeValue sets the text without sending a text event, so filling a field from code does
    // not look like typing by the user. Other controls, such as the static texts, get a new label
    // instead.
    if (wxTextCtrl* edit = Edit(id))
        edit->ChangeValue(text);
    else if (wxWindow* window = FindWindow(id))
        window->SetLabel(text);
}

void CThirdMov::PlaceToolBar(wxToolBar* toolbar, const wxRect& right, int buttons)
{
    // Centred on its field: a toolbar is taller than the field, and from the field's top it
    // would cover the top of the field on the next line.
    const wxSize button = toolbar->GetToolSize();
    const wxSize best = toolbar->GetBestSize();
    // With a field 24 pixels high and a toolbar of 30, the offset is -3: the toolbar starts 3
    // pixels above the field and ends 3 below it.
    const int top = right.GetTop() + (right.height - best.y) / 2;
    // GetRight is the last pixel inside the rectangle, so one more is the first pixel outside it,
    // and 5 is the gap. The width is never less than the toolbar's best size, even when the button
    // count gives a smaller figure.
    toolbar->SetSize(right.GetRight() + 1 + 5, top, std::max(buttons * button.x, best.x), best.y);
}

// Widens the rows list to the page and centres its toolbar below it. It runs once from
// OnInitDialog and again at each resize, and works from the list's current position, so repeated
// calls do not make the list drift.
void CThirdMov::SpanRowsToPage()
{
    if (!m_lcRighe || !m_hTbRighe)
        return;
    // The page is as wide as the sheet's widest page; the list keeps its width at the least and
    // its margin on the right.
    wxRect list = m_lcRighe->GetRect();
    // On a page 800 pixels wide with the list at 10, the width becomes 780, leaving 10 on the
    // right as well. A narrower page stops at the width of 336 dialog units.
    list.width = std::max(DlgRect(7, 7, 336, 105).width, GetClientSize().x - 2 * list.x);
    m_lcRighe->SetSize(list);
    const wxSize rows = m_hTbRighe->GetBestSize();
    // For that list and a toolbar of 400 pixels the left edge is 10 + 380 / 2 = 200. A toolbar
    // much wider than the list would start off the page, so it is held at 5.
    int left = list.x + (list.width - rows.x) / 2;
    if (left <= 0)
        left = 5;
    m_hTbRighe->SetSize(left, list.GetBottom() + 1 + 5, rows.x, rows.y);
}

void CThirdMov::BuildControls()
{
    // The fields' lines are 15 dialog units apart; the toolkit's edits are taller than the 13
    // units they were drawn for, so the page grows downwards until a line holds one.
    // The drop-down lists are taller than the edits: a line holds the tallest of them.
    auto* probe = new wxTextCtrl(this, wxID_ANY);
    auto* choice = new wxChoice(this, wxID_ANY);
    const int tallest = std::max(probe->GetBestSize().y, choice->GetBestSize().y);
    const int line = ConvertDialogToPixels(wxSize(0, 15)).y;
    // A line of 30 pixels and a tallest control of 34 give 36 / 30 = 1.2; a control of 26 would
    // give less than 1, and the scale stays at 1. The 2 added pixels keep neighbouring lines
    // apart, and the inner max avoids a division by zero.
    m_yScale = std::max(1.0, static_cast<double>(tallest + 2) / std::max(line, 1));
    // The two probes exist only to be measured and must not stay on the page, where they would
    // show and take the focus.
    probe->Destroy();
    choice->Destroy();
    // The minimum size goes through DlgRect too, so it already includes the vertical stretch and
    // has to follow the computation of m_yScale.
    SetMinSize(DlgRect(0, 0, 350, 275).GetSize());
    const wxRect list = DlgRect(7, 7, 336, 105);
    m_lcRighe = new CRowsList(this, IDC_LIST_ROWS, list.GetPosition(), list.GetSize(),
                              LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // Only the position and width of the rectangle are used; a height of -1 leaves the height to
    // the toolkit.
    auto combo = [this](int id, const wxRect& r, long style, bool visible) {
        auto* box = new CComboBoxExExt(this, id, r.GetPosition(), wxSize(r.width, -1), style);
        box->Show(visible);
        return box;
    };
    // The toolkit's tab order follows the order of creation, so moving an entry in kControls also
    // moves it for the keyboard.
    for (const Control& c : kControls) {
        const wxRect r = DlgRect(c.x, c.y, c.w, c.h);
        wxWindow* window = nullptr;
        switch (c.kind) {
        case Kind::Label: window = new wxStaticText(this, c.id, c.text, r.GetPosition(), r.GetSize(), wxST_NO_AUTORESIZE); break;
        case Kind::CentredLabel:
            window = new wxStaticText(this, c.id, c.text, r.GetPosition(), r.GetSize(), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
            break;
        case Kind::Edit:
        // Both kinds give the same edit; the upper-case style is added after the switch. The edits
        // start empty, as the table's text is not used for them.
        case Kind::UpperEdit: window = new wxTextCtrl(this, c.id, wxString(), r.GetPosition(), r.GetSize()); break;
        case Kind::ReadOnly: window = new wxTextCtrl(this, c.id, wxString(), r.GetPosition(), r.GetSize(), wxTE_READONLY); break;
        case Kind::Info:
            window = new wxTextCtrl(this, c.id, wxString(), r.GetPosition(), r.GetSize(), wxTE_MULTILINE | wxTE_READONLY);
            break;
        // The check box is also kept in a member, which Sistema reads. The table holds one such
        // entry; a second would take over the pointer.
        case Kind::Check: window = m_chkValSis = new wxCheckBox(this, c.id, c.text, r.GetPosition(), r.GetSize()); break;
        case Kind::Line:
            // The longer side decides the direction: 335 by 1 is horizontal, 1 by 11 vertical.
            // Each side is kept at 1 pixel or more, as the conversion may round a thin line down
            // to nothing.
            window = new wxStaticLine(this, c.id, r.GetPosition(), wxSize(std::max(r.width, 1), std::max(r.height, 1)),
                                      r.width > r.height ? wxLI_HORIZONTAL : wxLI_VERTICAL);
            break;
        }
        if (c.kind == Kind::UpperEdit)
            SetEditStyle(window, ES_UPPERCASE);
        window->Show(c.visible);
        // The article's, the vehicle's and the site's combos follow their code fields in the tab order.
        if (c.id == IDC_EDIT_CODART)
            m_cbArticolo = combo(IDC_COMBOBOXEX_ARTICOLO, DlgRect(121, 134, 171, 13), 0, true);
        else if (c.id == IDC_EDIT_CODAUTO)
            m_cbAutomezzo = combo(IDC_COMBOBOXEX_AUTO, DlgRect(235, 118, 26, 13), wxCB_READONLY, false);
        else if (c.id == IDC_EDIT_CODCANT)
            m_cbCantiere = combo(IDC_COMBOBOXEX_CONTOLAV, DlgRect(155, 117, 26, 13), wxCB_READONLY, false);
    }
    const wxRect um = DlgRect(55, 165, 52, 12);
    // The three choices are created after the loop and would come last in the tab order, so each
    // is moved next to its own edit. That edit must already exist at this point.
    m_cbUM = new wxChoice(this, IDC_COMBO_UM, um.GetPosition(), wxSize(um.width, -1));
    m_cbUM->MoveBeforeInTabOrder(FindWindow(IDC_EDIT_QT));
    const wxRect iva = DlgRect(109, 196, 185, 13);
    m_cbIva = new wxChoice(this, IDC_COMBO_IVA, iva.GetPosition(), wxSize(iva.width, -1));
    m_cbIva->MoveAfterInTabOrder(FindWindow(IDC_EDIT_CODIVA));
    const wxRect calc = DlgRect(204, 216, 81, 12);
    m_cbCalcolato = new wxChoice(this, IDC_COMBO_CALCOLATO, calc.GetPosition(), wxSize(calc.width, -1));
    m_cbCalcolato->MoveBeforeInTabOrder(FindWindow(IDC_EDIT_CALCOLATO));
    for (const wchar_t* item : kCalcolato)
        m_cbCalcolato->Append(item);

    m_hTbRighe = CreateTextToolBar(this, {{ID_ADD_ROW, L"&Inserisci", TTI_INSERT, L""},
                                          {ID_DELETE_ROW, L"&Rimuovi", TTI_DELETE, L""},
                                          {ID_SAVE_ROW, L"&Salva", TTI_SAVE, L""},
                                          {ID_IMPORT_ROW, L"S&carica", TTI_REFRESH, L""},
                                          {ID_GROUP_ROW, L"Ra&ggruppa", TTI_TABLE, L""},
                                          {ID_ESPLOSIONE, L"&Esplodi", TTI_FIND, L""}});
    AddToolBar(m_hTbRighe);
    m_hTbArticolo = MakeFieldToolBar({{ID_NEW_ART, IMG_NUOVO}, {ID_OPEN_ART, IMG_VISUALIZZA}, {ID_FIND_ART, IMG_CERCA}});
    m_hTbAutomezzo = MakeFieldToolBar({{ID_NEW_AUTO, IMG_NUOVO}, {ID_OPEN_AUTO, IMG_VISUALIZZA}});
    m_hTbIva = MakeFieldToolBar({{ID_GEST_IVA, IMG_TABELLA}});
    m_hTbRiordino = MakeFieldToolBar({{ID_REORD_MAG, IMG_VISUALIZZA}});
    m_hTbLotto = MakeFieldToolBar({{ID_GEST_LOTTO, IMG_TABELLA}});
    m_hTbCantiere = MakeFieldToolBar({{ID_NEW_CANT, IMG_NUOVO}, {ID_OPEN_CANT, IMG_VISUALIZZA}, {ID_FIND_CANT, IMG_CERCA}});
    // Without the padding round their buttons the field toolbars fit a field's line.
    for (wxToolBar* toolbar : {m_hTbArticolo, m_hTbAutomezzo, m_hTbIva, m_hTbRiordino, m_hTbLotto, m_hTbCantiere})
        DropToolBarPadding(toolbar);
    // The vehicle and site fields start hidden in the table and their combos are created hidden,
    // so their toolbars start hidden as well.
    m_hTbAutomezzo->Hide();
    m_hTbCantiere->Hide();
    // Bound only after the list and its toolbar exist. The handler resizes these children and not
    // the page itself, so it does not trigger itself again.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        SpanRowsToPage();
    });

    m_chkValSis->Bind(wxEVT_CHECKBOX, &CThirdMov::OnBnClickedCheckValsis, this);
    m_cbIva->Bind(wxEVT_CHOICE, &CThirdMov::OnCbnSelendokComboIva, this);
    m_cbAutomezzo->Bind(wxEVT_COMBOBOX, &CThirdMov::OnCbnSelendokComboboxexAuto, this);
    // FindWindow is used here without a check, so the quantity field must stay in kControls.
    FindWindow(IDC_EDIT_QT)->Bind(wxEVT_SET_FOCUS, &CThirdMov::OnEnSetfocusEditQt, this);
    BindEditArea();
    BindRowModes();
}

void CThirdMov::OnInitDialog()
{
    OpenReader();
    shvw::CWaitCursor wait;
    m_lcRighe->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    // On an older desktop the list's own background also takes the odd-row colour; the same rule
    // is repeated in the handler for colour changes.
    if (IsOlderDesktop())
        m_lcRighe->SetBackgroundColour(m_crRigaDispari);
    // The header has to be attached before the cells are painted: CellColours asks it which column
    // is sorted.
    m_hdrRighe.SubclassWindow(m_lcRighe->GetHeaderCtrl());
    // The hook captures the page by pointer and is called for single cells, so CellColours should
    // stay cheap and leave the page unchanged.
    m_lcRighe->SetCellColourHook(
        [this](int item, int subItem, wxColour& text, wxColour& back) { return CellColours(item, subItem, text, back); });

    m_ilLista = CreateArticleImages();
    m_ilArticoli = CreateArticleImages();
    m_ilAnagrafiche = std::make_unique<wxImageList>();
    MakePartyImages(*m_ilAnagrafiche);
    // The controls receive plain pointers while the page's members own the image lists, so a list
    // must not be replaced while a control still uses it.
    m_lcRighe->SetImageList(m_ilLista.get(), LVSIL_SMALL);
    m_cbArticolo->SetImageList(m_ilArticoli.get());
    m_cbAutomezzo->SetImageList(m_ilAnagrafiche.get());
    m_cbCantiere->SetImageList(m_ilAnagrafiche.get());

    // The rows toolbar centred under the list, the field toolbars beside their fields.
    SpanRowsToPage();
    // Toolbars are placed from the real rectangles of their fields, not from the table, because
    // the toolkit chooses the height of the combos itself.
    PlaceToolBar(m_hTbArticolo, m_cbArticolo->GetRect(), 3);
    PlaceToolBar(m_hTbIva, m_cbIva->GetRect(), 1);
    wxRect line = FindWindow(IDC_LINE_RIORDINO)->GetRect();
    // PlaceToolBar adds a gap of 5 pixels of its own, and the 5 added here bring it to the 10
    // wanted.
    line.width += 5; // 10 pixels right of the line
    PlaceToolBar(m_hTbRiordino, line, 1);
    PlaceToolBar(m_hTbLotto, FindWindow(IDC_EDIT_LOTTO)->GetRect(), 1);
    for (int id : {ID_ADD_ROW, ID_DELETE_ROW, ID_SAVE_ROW, ID_IMPORT_ROW, ID_OPEN_ART, ID_GEST_IVA, ID_OPEN_AUTO,
                   ID_OPEN_CANT})
        EnableTool(id, false);

    ResetArticleCombo();
    FillIva();
    ReadUnits();
    SetPageKeys();
    // Index 0 is the empty entry of kCalcolato, and the field beside it starts from a formatted
    // zero.
    m_cbCalcolato->SetSelection(0);
    SetText(IDC_EDIT_CALCOLATO, FormatNumber(0, 1));

    // The colours of the discounts, the commission, the totals and the information box.
    for (int id : {IDC_EDIT_SCONTO1, IDC_EDIT_SCONTO2, IDC_EDIT_SCONTO3})
        FindWindow(id)->SetBackgroundColour(PaleAccent(GetAccentColorEx, Sys(wxSYS_COLOUR_INFOBK)));
    FindWindow(IDC_EDIT_PROVVIGIONE)->SetBackgroundColour(PaleAccent(GetAccentColor, Sys(wxSYS_COLOUR_INFOBK)));
    // These fields get a computed background, so their text colour is set explicitly too instead
    // of being left to the control's default.
    for (int id : {IDC_EDIT_SCONTO1, IDC_EDIT_SCONTO2, IDC_EDIT_SCONTO3, IDC_EDIT_PROVVIGIONE})
        FindWindow(id)->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    for (int id : {IDC_EDIT_IMPONIBILE, IDC_EDIT_IMPOSTA, IDC_EDIT_TOTALE}) {
        // The totals use an accent of the selection colour, and so take the text colour the system
        // pairs with a selection.
        FindWindow(id)->SetBackgroundColour(Adjusted(GetAccentColorEx(Sys(wxSYS_COLOUR_HIGHLIGHT)), -50, -50));
        FindWindow(id)->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    }
    for (int id : {IDC_STATIC_TOTALI, IDC_STATIC_IMPONIBILE, IDC_STATIC_IMPOSTA, IDC_STATIC_TOTALE})
        FindWindow(id)->SetForegroundColour(Adjusted(GetAccentColorEx(Sys(wxSYS_COLOUR_INFOBK)), -60, -50));
    FindWindow(IDC_EDIT_INFO)->SetBackgroundColour(Adjusted(Sys(wxSYS_COLOUR_INFOBK), 50));
    FindWindow(IDC_EDIT_INFO)->SetForegroundColour(Adjusted(Sys(wxSYS_COLOUR_INFOTEXT), 50));
}

void CThirdMov::OpenReader()
{
    CProfile& profile = GetAppProfile();
    const wxString section = "Hardware\\LetCodBarre";
    const wxString port = profile.GetProfileString(section, "Port");
    // "Tastiera" means keyboard: such a reader types its codes like a keyboard and needs no port.
    // In this case, and with no setting at all, m_pSerial stays null and the timer does not start.
    if (port.empty() || port == "Tastiera")
        return;
    // The stored values go whole: the devices' table keeps flags that do not fit in a byte.
    // The port opens only when it is a terminal device (a plain file gives no reader).
    m_pSerial = std::make_unique<CSerialPort>();
    // The port is opened for reading only, and polling begins only if that succeeds. After a
    // failure the object stays in m_pSerial without an open port.
    if (m_pSerial->Open(port, static_cast<DWORD>(profile.GetProfileInt(section, "Baud", 0)),
                        static_cast<WORD>(profile.GetProfileInt(section, "Data", 0)),
                        static_cast<WORD>(profile.GetProfileInt(section, "Parity", 0)),
                        static_cast<WORD>(profile.GetProfileInt(section, "Stop", 0)), GENERIC_READ))
        m_timer.Start(kReaderMs);
}

bool CThirdMov::HasReader() const
{
    // Both tests are needed: the pointer is null when no port is configured, and set but not open
    // when opening failed.
    return m_pSerial && m_pSerial->IsOpen();
}

void CThirdMov::ResetArticleCombo()
{
    // Declared before the combo is touched, so that it covers the whole rebuild up to the final
    // selection.
    CHandlersOff off(m_bNotify);
    m_cbArticolo->ResetContentEx();
    COMBOBOXEXITEM item;
    item.iItem = 0;
    item.pszText = kDescrizioneGenerica;
    item.iImage = item.iSelectedImage = AIM_NONE;
    m_cbArticolo->InsertItem(item);
    // The generic description is the one entry left after a reset. Its data is zero, so it stands
    // for no particular article.
    m_cbArticolo->SetItemDataEx(0, 0, 0);
    m_cbArticolo->SetSelection(0);
}

void CThirdMov::FillIva()
{
    m_cbIva->Clear();
    // The blank entry is added before the query runs, so the choice has a usable "no code" entry
    // even when the statement fails. Its data of 0 cannot clash with a real code, as the query
    // asks for ids above 0.
    SetComboItemData(m_cbIva, m_cbIva->Append(wxString()), 0);
    shvw::CBoundQuery iva;
    if (shvw::OpenBound(iva, m_session,
                        L"SELECT Codice, Descrizione, IDConto, IDContoInd, IDDitta, IDIva, Indetraibile, Valore, "
                        L"Ventilazione FROM Iva WHERE IDDitta = ? AND IDIva > ? ORDER BY Codice, Descrizione",
                        {LONG(m_lIDDitta), LONG(0)}) != S_OK)
        return;
    for (HRESULT hr = iva.MoveFirst(); hr == S_OK; hr = iva.MoveNext()) {
        std::wstring descrizione;
        LONG id = 0;
        double valore = 0;
        // GetValue counts columns from 1 in the order of the SELECT: 2 is the description, 6 the
        // id, 8 the rate. Without a description or an id the record cannot be shown or chosen, so
        // it is left out.
        if (iva.GetValue(2, descrizione) != DBSTATUS_S_OK || iva.GetValue(6, id) != DBSTATUS_S_OK)
            continue;
        wxString text = descrizione;
        // The rate is optional: a null one leaves just the description, while a zero rate is still
        // shown in brackets.
        if (iva.GetValue(8, valore) == DBSTATUS_S_OK)
            text += wxString::Format(" (%s)", FormatNumber(valore, 1));
        // Append returns the position of the new entry, and the id is attached to that position.
        // Positions differ from record numbers, because of the blank entry and the records left
        // out.
        SetComboItemData(m_cbIva, m_cbIva->Append(text), id);
    }
}

void CThirdMov::ReadUnits()
{
    // Cleared first, so a failing query leaves an empty map and not the units of an earlier read.
    m_mapUM.clear();
    shvw::CBoundQuery units;
    if (shvw::OpenBound(units, m_session, L"SELECT Descrizione, IDDitta, IDUM, Sigla FROM UnMis WHERE IDDitta = ?",
                        {LONG(m_lIDDitta)}) != S_OK)
        return;
    for (HRESULT hr = units.MoveFirst(); hr == S_OK; hr = units.MoveNext()) {
        LONG id = 0;
        std::wstring sigla;
        // Maps a unit's id to its short form. A unit that lacks either is left out, so a lookup
        // must expect to find nothing.
        if (units.GetValue(3, id) == DBSTATUS_S_OK && units.GetValue(4, sigla) == DBSTATUS_S_OK)
            m_mapUM[id] = sigla;
    }
}

// Ctrl+A and Ctrl+B reach the site commands while the site layout is shown, the vehicle ones
// otherwise: both toolbars name these keys.
void CThirdMov::SetPageKeys()
{
    // The vehicle layout wins when both flags are set. KeyCommand repeats this condition, and the
    // two must change together or a key would run one command here and another there.
    const bool site = m_bContoLav && !m_bAutomezzi;
    // The list is built from the flags as they are now, so it has to be set again when the layout
    // changes. Only A and B depend on it; T stays with the site search in both layouts.
    SetKeys({{WXK_INSERT, ID_ADD_ROW},
             {WXK_DELETE, ID_DELETE_ROW},
             {'S', ID_SAVE_ROW},
             {'H', ID_IMPORT_ROW},
             {'G', ID_GROUP_ROW},
             {'E', ID_ESPLOSIONE},
             {'N', ID_NEW_ART},
             {'O', ID_OPEN_ART},
             {'A', site ? ID_NEW_CANT : ID_NEW_AUTO},
             {'B', site ? ID_OPEN_CANT : ID_OPEN_AUTO},
             {'T', ID_FIND_CANT},
             {'K', ID_FIND_ART},
             {'I', ID_GEST_IVA},
             {'R', ID_REORD_MAG},
             {'L', ID_GEST_LOTTO}});
}

int CThirdMov::KeyCommand(int key) const
{
    const bool site = m_bContoLav && !m_bAutomezzi;
    switch (key) {
    case 'A': return site ? ID_NEW_CANT : ID_NEW_AUTO;
    case 'B': return site ? ID_OPEN_CANT : ID_OPEN_AUTO;
    // The other keys have the same command in both layouts and are not resolved here; 0 means
    // there is nothing to replace.
    default: return 0;
    }
}

void CThirdMov::DoDataExchange(CDataExchange* pDX)
{
    // With no current record nothing is exchanged and the check box keeps its state. The status
    // goes along with the value, so that a null column can be told from a false one.
    if (MOVIMENTI::DocumentColumns* record = Record())
        DDX_OleDBCheck(pDX, IDC_CHECK_VALSIS, record->m_Valuta, record->m_ValutaStatus);
}

wxString CThirdMov::ToolTipText(int id) const
{
    const int dest = m_nTipoDest;
    // The site tables have three entries each. Any other destination gives an empty tip instead of
    // a read past their end.
    const bool known = dest >= 0 && dest <= 2;
    switch (id) {
    case ID_ADD_ROW: return "Inserisci Riga (Ctrl+Ins)";
    case ID_DELETE_ROW: return "Elimina Riga (Ctrl+Canc)";
    case ID_SAVE_ROW: return "Salva Riga (Ctrl+S)";
    case ID_IMPORT_ROW: return IsInvoice() ? "Scarica Fattura (Ctrl+H)" : "Scarica D.D.T. (Ctrl+H)";
    case ID_GROUP_ROW: return "Raggruppa Righe (Ctrl+G)";
    case ID_ESPLOSIONE: return "Esplodi Righe (Ctrl+E)";
    case ID_NEW_ART: return "Nuovo Articolo (Ctrl+N)";
    case ID_OPEN_ART: return "Visualizza Articolo (Ctrl+O)";
    case ID_FIND_ART: return "Cerca Articolo (Ctrl+K)";
    case ID_NEW_AUTO: return "Nuovo Automezzo (Ctrl+A)";
    case ID_OPEN_AUTO: return "Visualizza Automezzo (Ctrl+B)";
    case ID_GEST_IVA: return "Visualizza Codici I.v.a. (Ctrl+I)";
    case ID_REORD_MAG: return "Riordina Magazzino (Ctrl+R)";
    case ID_GEST_LOTTO: return "Genera Lotto Automaticamente (Ctrl+L)";
    case ID_NEW_CANT: return known ? kNewCant[dest] : L"";
    case ID_OPEN_CANT: return known ? kOpenCant[dest] : L"";
    case ID_FIND_CANT: return known ? kFindCant[dest] : L"";
    default: return wxString();
    }
}

bool CThirdMov::CellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const
{
    // Items count from 0, so the first row of the list takes the "pari" colour and the second the
    // "dispari" one.
    COLORREF row = ToColorRef(nItem % 2 ? m_crRigaDispari : m_crRigaPari);
    // The column the list is sorted by is shaded in either direction. The window check comes
    // first, because the header cannot be asked before OnInitDialog has attached it.
    if (m_hdrRighe.GetSafeHwnd() && (m_hdrRighe.IsAscending(nSubItem) || m_hdrRighe.IsDescending(nSubItem)))
        row = BlendColor(row, Sys(wxSYS_COLOUR_BTNSHADOW), 90);
    back = ToWxColour(row);
    text = m_crTestoRiga;
    return true;
}

bool CThirdMov::Sistema() const
{
    // Before BuildControls has created the check box the answer is false, so this may be called
    // early.
    return m_chkValSis && m_chkValSis->GetValue();
}

LONG CThirdMov::DocumentKey() const
{
    // A delivery note comes before an invoice if both pointers are set; 0 means that no document
    // is attached.
    if (m_pBolla)
        return m_pBolla->m_IDBolla;
    if (m_pFattura)
        return m_pFattura->m_IDFattura;
    return 0;
}
