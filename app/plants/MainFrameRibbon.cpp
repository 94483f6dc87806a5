// The main frame's command surface: the bar above the ribbon ("File", the quick-access
// commands, the right-hand menus), the ribbon's categories, the keys, the one route every
// command takes, and the online help.
#include "plants/MainFrame.h"
#include "ui/RibbonArt.h"

#include "core/MainApp.h"
#include "core/update/Connectivity.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "ui/CommandRoute.h"
#include "utl/Link.h"
#include "win/msgbox.h"

#include "MakerSite.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>

#include <memory>
#include <vector>

namespace {

// The keys reach their commands through these, so that a key of a disabled command does
// nothing, as its button and menu item do.
constexpr int ID_ACCEL_FIRST = 33100;

// The class library's own commands have ids beyond the toolkit's range of menu item ids: their
// items carry these and pass the command on.
struct MenuAlias {
    // The id the menu item is built with. SetAccelerators binds it on the frame, both for the
    // click and for the state query.
    int item;
    // The command that finally runs, through RunCommand, when the item is chosen.
    int command;
};
// One row serves both MenuItemId, which puts the item id into the menu, and SetAccelerators, which
// binds that id back to the command. The item ids must differ from each other and from the ids
// counted up from ID_ACCEL_FIRST.
const MenuAlias kMenuAliases[] = {
    {32700, ID_APP_ABOUT},
    {32701, ID_FILE_PRINT_SETUP},
    {32702, ID_APP_EXIT},
};

// Gives the id to build a menu item with: ID_APP_ABOUT becomes 32700, while ID_FILE_BACKUP has no
// row and comes back unchanged. A menu that offers one of the aliased commands has to go through
// here.
int MenuItemId(int command)
{
    for (const MenuAlias& alias : kMenuAliases)
        if (alias.command == command)
            return alias.item;
    return command;
}

// The sender of the frame's own state queries, so that they are told from the frame's own
// window update (which carries the frame's id).
wxObject& CommandProbe()
{
    // One object for the whole run: OnUpdateUnhandled recognises it by its address, so a copy or a
    // fresh object for each query would not be matched.
    static wxObject probe;
    return probe;
}

// Large buttons get a minimum size class of large and so do not shrink; Small ones get a maximum
// of medium and so do not grow to the full height of the panel.
enum class Size { Large, Small };

struct Button {
    // Serves as the ribbon button's id and as the command id in one, which lets OnRibbonButton
    // hand the clicked id straight to RunCommand.
    int id;
    const char* label;
    Size size;
    wxArtID art;
};

// At least one of the two lists must have an entry: CreateRibbon takes the panel's picture from
// the first button or, without buttons, from the first toggle.
struct Panel {
    const char* label;
    std::vector<Button> buttons;
    // Shown after the buttons as toggle buttons; whether one is pressed comes from the update
    // handler of its command, not from this table.
    std::vector<Button> toggles; // the "Visualizza" check boxes
};

struct Category {
    const char* label;
    std::vector<Panel> panels;
};

// The ribbon as data, built at the first call and then kept. Pages and panels appear in this
// order, and the first category is the page shown at the start. A command may stand in several
// categories, as ID_FILE_AGGIORNA and ID_VIEW_STATUS_BAR do; its buttons then share one handler
// and one state.
const std::vector<Category>& Categories()
{
    static const std::vector<Category> categories = {
        {"Gruppi Termici",
         {{"Impianti",
           {{IDCM_NEW, "Nuovo Impianto", Size::Large, wxART_NEW},
            {IDCM_OPEN, "Modifica", Size::Small, wxART_FILE_OPEN},
            {IDCM_DELETE, "Elimina", Size::Small, wxART_DELETE},
            {ID_FILE_AGGIORNA, "Aggiorna", Size::Small, wxART_REDO},
            {IDCM_PROPERTIES, "Colonne", Size::Small, wxART_REPORT_VIEW},
            {ID_SALVA_NOTE, "Salva", Size::Small, wxART_FILE_SAVE},
            {ID_RICERCA_NOTE, "Note", Size::Small, wxART_FIND},
            {ID_FILE_PRINT_PREVIEWEX, "Anteprima Allegato", Size::Large, wxART_FIND},
            {ID_FILE_PRINTEX, "Stampa Allegato", Size::Large, wxART_PRINT},
            {ID_FILE_PREVIEWDICH, "Anteprima Dichiarazione", Size::Large, wxART_FIND},
            {ID_FILE_PRINTDICH, "Stampa Dichiarazione", Size::Large, wxART_PRINT}},
           {}},
          {"Manutenzioni",
           {{IDCM_NEW_CONTROL, "Nuovo Intervento", Size::Large, wxART_NEW},
            {IDCM_OPEN_CONTROL, "Modifica", Size::Small, wxART_FILE_OPEN},
            {IDCM_DELETE_CONTROL, "Elimina", Size::Small, wxART_DELETE},
            {ID_FIND_MAN, "Trova", Size::Small, wxART_FIND},
            {ID_GESTMAN, "Manutentori", Size::Large, wxART_LIST_VIEW},
            {ID_VIEW_PRINT_SELECT, "Manutenzioni da Effettuare", Size::Large, wxART_REPORT_VIEW},
            {ID_FILE_PREVIEWMAN, "Anteprima allegato", Size::Large, wxART_FIND},
            {ID_FILE_PRINTMAN, "Stampa Allegato", Size::Large, wxART_PRINT}},
           {}},
          {"Visualizza",
           {},
           {{ID_VIEW_STATUS_BAR, "Barra di stato", Size::Small, wxART_TICK_MARK},
            {ID_VIEW_NOTE, "Barra annotazioni", Size::Small, wxART_TICK_MARK},
            {ID_VIEW_MANUTENZIONI, "Barra manutenzioni", Size::Small, wxART_TICK_MARK},
            {ID_VIEW_BRUCIATORI, "Barra bruciatori", Size::Small, wxART_TICK_MARK}}}}},
        {"Magazzino",
         {{"Ricambi",
           {{IDCMAG_NEW, "Nuovo Ricambio", Size::Large, wxART_NEW},
            {IDCMAG_OPEN, "Modifica", Size::Small, wxART_FILE_OPEN},
            {IDCMAG_DELETE, "Elimina", Size::Small, wxART_DELETE},
            {ID_FILE_AGGIORNA, "Aggiorna", Size::Small, wxART_REDO},
            {ID_TABELLA_UNIMIS, "Unità di Misura", Size::Large, wxART_LIST_VIEW},
            {IDCM_PROPERTIES, "Colonne", Size::Small, wxART_REPORT_VIEW},
            {ID_FILE_PREVRIC, "Anteprima Ricambi", Size::Large, wxART_FIND},
            {ID_FILE_PRINTRIC, "Stampa Ricambi", Size::Large, wxART_PRINT}},
           {}},
          {"Movimenti",
           {{IDCMAG_NEW_CARICO, "Nuovo Carico", Size::Large, wxART_NEW},
            {IDCMAG_OPEN_CARICO, "Modifica", Size::Small, wxART_FILE_OPEN},
            {IDCMAG_DEL_CARICO, "Elimina", Size::Small, wxART_DELETE}},
           {}},
          {"Visualizza",
           {},
           {{ID_VIEW_STATUS_BAR, "Barra di stato", Size::Small, wxART_TICK_MARK},
            {ID_VIEW_MOVIMENTI, "Barra movimenti", Size::Small, wxART_TICK_MARK}}}}},
        {"Agenda",
         {{"Appuntamenti",
           {{ID_NEW_SCADENZA, "Nuova Scadenza", Size::Large, wxART_NEW},
            {ID_OPEN_SCADENZA, "Modifica", Size::Small, wxART_FILE_OPEN},
            {ID_DEL_SCADENZA, "Elimina", Size::Small, wxART_DELETE},
            {ID_FILE_AGGIORNA, "Aggiorna", Size::Small, wxART_REDO}},
           {}},
          {"Visualizza",
           {},
           {{ID_VIEW_STATUS_BAR, "Barra di stato", Size::Small, wxART_TICK_MARK},
            {ID_VIEW_SCADENZE, "Barra calendario", Size::Small, wxART_TICK_MARK}}}}},
    };
    return categories;
}

struct QuickCommand {
    int id;
    const char* tip;
    wxArtID art;
};

// Shown from left to right after the "File" button. These commands also stand in the File menu, so
// a change of id or wording concerns BuildMenu too.
const QuickCommand kQuickAccess[] = {
    {ID_FILE_BACKUP, "Backup Dati", wxART_HARDDISK},
    {ID_FILE_RIPRISTINO, "Ripristino Dati", wxART_UNDO},
    {ID_FILE_DITTA, "Dati Aziendali", wxART_INFORMATION},
    {ID_TABELLA_COMUNI, "Tabella Comuni", wxART_LIST_VIEW},
    {ID_FILE_ESPORTAZIONE, "Esporta Dati", wxART_GO_FORWARD},
    {ID_FILE_OPZIONI, "Opzioni", wxART_EXECUTABLE_FILE},
};

// flags and key go unchanged into the toolkit's accelerator entry. The command does not: the entry
// gets an id of its own, and SetAccelerators binds that id to the command.
struct Accel {
    int flags;
    int key;
    int command;
};

// The frame's keys. The clipboard keys are left to the focused text field, which answers
// them itself.
const Accel kAccelerators[] = {
    {wxACCEL_NORMAL, WXK_F1, ID_AIUTO},
    {wxACCEL_NORMAL, WXK_F2, IDCM_NEW_CONTROL},
    {wxACCEL_NORMAL, WXK_F4, IDCM_PROPERTIES},
    {wxACCEL_NORMAL, WXK_F5, ID_VIEW_PRINT_SELECT},
    {wxACCEL_NORMAL, WXK_F6, ID_RICERCA_NOTE},
    {wxACCEL_NORMAL, WXK_F7, IDCM_NEW},
    {wxACCEL_NORMAL, WXK_F8, IDCMAG_NEW},
    {wxACCEL_NORMAL, WXK_F10, IDCMAG_NEW},
    {wxACCEL_CTRL, 'O', IDCM_OPEN},
    {wxACCEL_CTRL, 'D', IDCM_DELETE},
    {wxACCEL_CTRL, 'W', IDCMAG_OPEN},
    {wxACCEL_CTRL, 'K', IDCMAG_DELETE},
};

// The help pages of the topics; any other topic opens the help folder.
struct HelpTopic {
    // The number that arrives with the help message. 0 means no help and is answered before this
    // table is searched, so a row with 0 would have no effect.
    int topic;
    // Appended directly to kHelpFolder, so it carries no leading slash.
    const char* page;
};

// The numbers need not be continuous, since HelpAddress compares them one by one: topic 100 finds
// "comuni.php", while topic 50 has no row and leads to the folder itself.
const HelpTopic kHelpTopics[] = {
    {1, "clienti.php"},          {2, "impianto1.php"},        {3, "impianto2.php"},
    {4, "impianto3.php"},        {5, "impianto4.php"},        {6, "impianto5.php"},
    {7, "impianto6.php"},        {8, "manutenzione1.php"},    {9, "manutenzione2.php"},
    {10, "manutenzione3.php"},   {11, "manutenzione4.php"},   {12, "manutenzione5.php"},
    {13, "manutenzione6.php"},   {14, "manutenzione7.php"},   {15, "manutenzione8.php"},
    {16, "manutenzione9.php"},   {17, "bruciatore.php"},      {18, "manutentore.php"},
    {19, "manutenzioni.php"},    {20, "colonne.php"},         {21, "manutentori.php"},
    {22, "opzioni.php"},         {23, "foto-impianto.php"},   {24, "conforme.php"},
    {25, "magazzino.php"},       {26, "scarichi.php"},        {27, "carichi.php"},
    {28, "gestione-manutentori.php"}, {29, "agenda.php"},     {100, "comuni.php"},
    {101, "unmis.php"},
};

// The closing slash is needed, because the page name is added without a separator and an unknown
// topic uses the folder alone.
const char* const kHelpFolder = "/aiuto/brivolta/";
const char* const kProductPage = "/software/brivolta.php";

// A picture from the desktop's theme, or a plain tile when the theme has none.
wxBitmap Picture(const wxArtID& art, int size)
{
    // The size is a request: a theme may hand back a picture of other dimensions, so the result is
    // measured before it is used.
    wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(size, size));
    if (bitmap.IsOk() && bitmap.GetWidth() == size && bitmap.GetHeight() == size)
        return bitmap;
    // A picture of the wrong size is scaled to an exact square, because the button bars are given
    // pictures of 32 and 16 pixels and expect them to match.
    if (bitmap.IsOk()) {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
        return wxBitmap(image);
    }
    // No theme picture at all: a tile is drawn. At 24 bits it has no alpha channel, so its
    // transparency has to come from the mask set below.
    wxBitmap tile(size, size, 24);
    {
        // The inner block ends the drawing context before the tile is converted; until then the
        // bitmap is still selected into it.
        wxMemoryDC dc(tile);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(70, 100, 150)));
        dc.SetBrush(wxBrush(wxColour(150, 180, 220)));
        // Leaves a margin of one pixel and scales the corners with the tile: at 32 pixels the
        // rectangle is 30 by 30 with a radius of about 5.3, at 16 pixels 14 by 14 with about 2.7.
        dc.DrawRoundedRectangle(1, 1, size - 2, size - 2, size / 6.0);
    }
    wxImage image = tile.ConvertToImage();
    // White becomes transparent, which clears the margin and the corners. The outline and the
    // filling must therefore not be pure white.
    image.SetMaskColour(255, 255, 255);
    return wxBitmap(image);
}

} // namespace

// ---- The bar above the ribbon ---------------------------------------------------------------

bool CMainFrame::CreateTopBar()
{
    // The buttons keep their command in a table of the frame: command ids do not all fit the
    // toolkit's range of window ids.
    m_pTopBar = new wxPanel(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The outer lambda may capture by reference, as it runs only inside this method. The click
    // handler outlives the method and so takes its values by copy.
    auto addMenuButton = [&](TopMenu which, const wxString& label) {
        auto* button = new wxButton(m_pTopBar, wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT | wxBORDER_NONE);
        button->Bind(wxEVT_BUTTON, [this, which, button](wxCommandEvent&) {
            // The menu drops down under its button; its items reach the frame like any command.
            std::unique_ptr<wxMenu> menu(BuildMenu(which));
            // PopupMenu returns once the menu has closed, so the menu may be destroyed at the end
            // of the handler. The position is taken on the screen and converted to the frame's
            // coordinates, because the frame, not the button, opens the menu.
            PopupMenu(menu.get(), ScreenToClient(button->GetScreenRect().GetBottomLeft()));
        });
        sizer->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    };
    auto addCommandButton = [&](int command, const wxString& tip, const wxArtID& art) {
        auto* button = new wxBitmapButton(m_pTopBar, wxID_ANY, Picture(art, 16), wxDefaultPosition, wxDefaultSize,
                                          wxBU_EXACTFIT | wxBORDER_NONE);
        button->SetToolTip(tip);
        button->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { RunCommand(command); });
        // The button has a generated id that no command handler knows. When the toolkit asks for
        // its state, the question is therefore answered with the state of its command.
        button->Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& event) {
            event.Enable(IsCommandEnabled(command));
        }, button->GetId());
        // Lets GetTopBarButton find the button by its command, which its window id does not
        // reveal. The pointer is not owned here: the button belongs to the panel.
        m_topBarCommands.emplace_back(command, button);
        sizer->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    };
    addMenuButton(TopMenu::File, "&File");
    for (const QuickCommand& quick : kQuickAccess)
        addCommandButton(quick.id, quick.tip, quick.art);
    // Takes up the free width, which pushes the menus and the information button that follow to
    // the right edge.
    sizer->AddStretchSpacer();
    addMenuButton(TopMenu::Lista, "&Lista");
    addMenuButton(TopMenu::Programma, "&Programma");
    addMenuButton(TopMenu::Aiuto, "&Aiuto");
    addMenuButton(TopMenu::Stile, "&Stile");
    addCommandButton(ID_APP_ABOUT, "Informazioni su Brivolta", wxART_HELP);
    sizer->AddSpacer(4);
    m_pTopBar->SetSizer(sizer);
    return true;
}

// Searches the table filled by addCommandButton. The menu buttons are not in it, and a command
// without a button on the bar, such as IDCM_NEW, gives null.
wxWindow* CMainFrame::GetTopBarButton(int command) const
{
    for (const auto& [id, button] : m_topBarCommands)
        if (id == command)
            return button;
    return nullptr;
}

// Builds a new menu at each call, and the caller owns it; the callers here keep it in a unique_ptr
// while it is open. No state is set here: enabling and check marks come from the update handlers.
wxMenu* CMainFrame::BuildMenu(TopMenu which) const
{
    auto* menu = new wxMenu;
    switch (which) {
    case TopMenu::File: {
        // Once appended, the submenu belongs to the menu and is deleted with it.
        auto* dati = new wxMenu;
        dati->Append(ID_FILE_BACKUP, "&Backup Dati");
        dati->Append(ID_FILE_RIPRISTINO, "&Ripristino Dati");
        dati->Append(ID_FILE_ESPORTAZIONE, "&Esporta Dati");
        menu->AppendSubMenu(dati, "&Gestione Dati");
        menu->Append(ID_FILE_DITTA, "Dati A&ziendali");
        menu->Append(ID_TABELLA_COMUNI, "Tabella &Comuni");
        menu->Append(ID_FILE_OPZIONI, "&Opzioni");
        // The printer setup, exit and information commands need their alias ids here; with the
        // command's own id the item would be outside the toolkit's range.
        menu->Append(MenuItemId(ID_FILE_PRINT_SETUP), "&Imposta Stampante");
        menu->AppendSeparator();
        menu->Append(MenuItemId(ID_APP_EXIT), "&Esci");
        break;
    }
    case TopMenu::Lista:
        menu->Append(IDCM_SELECTALL, "&Seleziona tutto");
        menu->Append(IDCM_INVERTSEL, "&Inverti selezione");
        menu->Append(IDIMP_REMOVE_FILTER, "&Rimuovi filtri");
        break;
    case TopMenu::Programma:
        menu->Append(ID_BUTTON_AGGIORNAMENTI, "Aggiornamenti");
        break;
    case TopMenu::Aiuto:
        // The text after the tab shows the key beside the item. The key itself is set in
        // kAccelerators, so the two have to be changed together.
        menu->Append(ID_AIUTO, "&Guida in Linea\tF1");
        menu->AppendSeparator();
        menu->Append(ID_WEBPAGE, "&Pagina Web Online");
        menu->AppendSeparator();
        menu->Append(MenuItemId(ID_APP_ABOUT), "&Informazioni su...");
        break;
    case TopMenu::Stile:
        // The styles must be check items, since OnUpdateStyle ticks the one whose style equals
        // m_nStyle.
        menu->AppendCheckItem(ID_STILE_OFFICE2007, "Office 2007 (sti&le blu)");
        menu->AppendCheckItem(ID_STILE_OFFICEGRIGIO, "Office 2007 (&stile grigio)");
        menu->AppendCheckItem(ID_STILE_OFFICE2003, "Office &2003");
        menu->AppendCheckItem(ID_STILE_OFFICEXP, "Office &XP");
        menu->AppendCheckItem(ID_STILE_WIN7, "&Windows 7");
        menu->AppendCheckItem(ID_STILE_VSTUDIO2008, "Visual &Studio 2008");
        menu->AppendCheckItem(ID_STILE_WINXP, "Windows X&P");
        break;
    // Not opened from the top bar: OnRibbonDropdown shows it under the arrow of the ID_GESTMAN
    // button.
    case TopMenu::Manutentori:
        menu->Append(ID_VER_MANUTENTORI, "Interventi");
        break;
    }
    return menu;
}

// ---- The ribbon -----------------------------------------------------------------------------

bool CMainFrame::CreateRibbon()
{
    m_pRibbon = new wxRibbonBar(this, ID_RIBBON_BAR, wxDefaultPosition, wxDefaultSize,
                                wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS);
    // The bar takes ownership of the art provider. This is the starting look; ApplyStyle replaces
    // it when a valid style is applied.
    m_pRibbon->SetArtProvider(new CRibbonStackArt<wxRibbonAUIArtProvider>);
    for (const Category& category : Categories()) {
        auto* page = new wxRibbonPage(m_pRibbon, wxID_ANY, category.label);
        for (const Panel& panel : category.panels) {
            // A panel without the room for its buttons collapses into one button that drops the
            // whole panel down, so that every command stays within reach in a narrow window.
            const Button& first = panel.buttons.empty() ? panel.toggles.front() : panel.buttons.front();
            auto* ribbonPanel = new wxRibbonPanel(page, wxID_ANY, panel.label, Picture(first.art, 32), wxDefaultPosition,
                                                  wxDefaultSize, wxRIBBON_PANEL_DEFAULT_STYLE);
            auto* bar = new wxRibbonButtonBar(ribbonPanel, wxID_ANY);
            for (const Button& b : panel.buttons) {
                // A hybrid button has two parts: the main one sends the plain click to
                // OnRibbonButton, the arrow sends the dropdown event to OnRibbonDropdown.
                if (b.id == ID_GESTMAN)
                    bar->AddHybridButton(b.id, b.label, Picture(b.art, 32));
                else
                    bar->AddButton(b.id, b.label, Picture(b.art, 32), Picture(b.art, 16), wxNullBitmap,
                                   wxNullBitmap, wxRIBBON_BUTTON_NORMAL, wxEmptyString);
                if (b.size == Size::Large)
                    bar->SetButtonMinSizeClass(b.id, wxRIBBON_BUTTONBAR_BUTTON_LARGE);
                else
                    bar->SetButtonMaxSizeClass(b.id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
            }
            for (const Button& b : panel.toggles) {
                bar->AddToggleButton(b.id, b.label, Picture(b.art, 16));
                bar->SetButtonMaxSizeClass(b.id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
            }
        }
    }
    // The events of the button bars travel up through their parents, so one binding on the ribbon
    // serves the bars of every page.
    m_pRibbon->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &CMainFrame::OnRibbonButton, this);
    m_pRibbon->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &CMainFrame::OnRibbonDropdown, this);
    // The cast picks the overload that takes an index; a bare 0 could also be read as a null page
    // pointer.
    m_pRibbon->SetActivePage(static_cast<size_t>(0));
    // Has to come last: it lays out the pages, panels and buttons added above. Its result is the
    // result of the method.
    return m_pRibbon->Realize();
}

void CMainFrame::OnRibbonButton(wxRibbonButtonBarEvent& event)
{
    // One route for every command: the click goes on as the menu command of the same id.
    RunCommand(event.GetId());
    // A toggle the command did not change shows what its update handler says.
    UpdateRibbonState();
}

void CMainFrame::OnRibbonDropdown(wxRibbonButtonBarEvent& event)
{
    // Only the maintainers' button has a menu here; the dropdown of another button is passed on to
    // further handlers.
    if (event.GetId() != ID_GESTMAN) {
        event.Skip();
        return;
    }
    std::unique_ptr<wxMenu> menu(BuildMenu(TopMenu::Manutentori));
    // The states are set by hand before the menu opens, with the same query that guards
    // RunCommand, so an item shown enabled can also be run.
    for (wxMenuItem* item : menu->GetMenuItems())
        item->Enable(IsCommandEnabled(item->GetId()));
    // The event places the menu under the button that was clicked and returns after it has closed,
    // while the unique_ptr still holds it.
    event.PopupMenu(menu.get());
}

void CMainFrame::UpdateRibbonState()
{
    // Does nothing while there is no ribbon yet. The recursion is needed because the button bars
    // sit below the pages and panels, and it is they that ask for the state of their buttons.
    if (m_pRibbon)
        m_pRibbon->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

// ---- The command route ----------------------------------------------------------------------

bool CMainFrame::RunCommand(int id)
{
    // The one guard for buttons, keys and aliased menu items. False is returned both for a
    // disabled command and, further down, for one that no handler took.
    if (!IsCommandEnabled(id))
        return false;
    // Sent as a menu event, so that a handler written for a menu item also answers the ribbon, the
    // top bar and the keys.
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    return ProcessWindowEvent(command);
}

// Asks the command's update handlers as the toolkit would for a menu item, and reads the answer
// from the event. It changes no control; with a pointer in checked it also gives the check state.
bool CMainFrame::IsCommandEnabled(int id, bool* checked)
{
    wxUpdateUIEvent update(id);
    // Without this sender OnUpdateUnhandled would take the query for one from a window and skip
    // it, and a command without an update handler would then count as enabled.
    update.SetEventObject(&CommandProbe());
    ProcessWindowEvent(update);
    // True only if a handler set the check state and set it to on; a command that has none gives
    // false.
    if (checked)
        *checked = update.GetSetChecked() && update.GetChecked();
    // An answer that says nothing about enabling counts as enabled. For the current style
    // OnUpdateStyle sets both states, so the result is true and checked is true.
    return !update.GetSetEnabled() || update.GetEnabled();
}

void CMainFrame::OnUpdateUnhandled(wxUpdateUIEvent& event)
{
    // Only the state of a command: windows ask with their own ids too.
    wxObject* source = event.GetEventObject();
    // Three kinds of sender ask about commands: the frame's own query, a menu and a ribbon button
    // bar. Other windows are skipped, or a plain window could be disabled because no menu handler
    // has its id.
    const bool command = source == &CommandProbe() || wxDynamicCast(source, wxMenu) || wxDynamicCast(source, wxRibbonButtonBar);
    if (!command) {
        event.Skip();
        return;
    }
    // The document manager's current view comes first, then the frame's own active one. Both can
    // be missing, in which case view and document go into the list below as null.
    wxView* view = GetDocumentManager() ? GetDocumentManager()->GetCurrentView() : nullptr;
    if (!view)
        view = GetView(m_nActiveView);
    wxEvtHandler* app = CMainApp::Current();
    // A command without an update handler of its own takes its state from whether a menu handler
    // for its id is found among these objects: view, document, frame and application.
    event.Enable(HasMenuHandler({view, view ? view->GetDocument() : nullptr, this, app, wxTheApp}, event.GetId()));
}

void CMainFrame::SetAccelerators()
{
    // Call this once for the frame: Bind adds to the handlers already there, so a second call
    // would bind the keys and aliases again.
    std::vector<wxAcceleratorEntry> entries;
    // Each key gets the next free id: F1 has 33100, F2 33101, and the last row, Ctrl+K, 33111. New
    // rows extend the range upward.
    int next = ID_ACCEL_FIRST;
    for (const Accel& accel : kAccelerators) {
        const int key = next++;
        entries.emplace_back(accel.flags, accel.key, key);
        // Copied for the lambda, which runs long after the loop has ended.
        const int command = accel.command;
        Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { RunCommand(command); }, key);
    }
    // The table takes over the entries, so the vector may go at the end of the method.
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
    for (const MenuAlias& alias : kMenuAliases) {
        const int command = alias.command;
        // Choosing item 32702, for example, arrives here and runs ID_APP_EXIT, with the same check
        // of its state as for a button.
        Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { RunCommand(command); }, alias.item);
        // The menu asks about the item id, which has no state of its own. The query is repeated
        // with the command's id, and the answer is copied to the item.
        Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& event) { event.Enable(IsCommandEnabled(command)); },
             alias.item);
    }
}

// ---- Online help and the product page -------------------------------------------------------

wxString CMainFrame::HelpAddress(int topic)
{
    // Topic 0 has no help; the empty string tells the caller that there is nothing to open.
    if (topic == 0)
        return wxString();
    // Stays empty for a topic without a row, so the address becomes that of the help folder.
    wxString page;
    for (const HelpTopic& help : kHelpTopics)
        if (help.topic == topic)
            page = help.page;
    const wxString address = MakeMakerAddress(kHelpFolder + page);
    // An address that fails the check is turned into an empty string, which OnOnlineHelp takes as
    // a sign not to launch anything.
    return IsWebAddress(address) ? address : wxString();
}

wxString CMainFrame::ProductPageAddress()
{
    // Follows the same rule as HelpAddress: either an address that passed IsWebAddress or an empty
    // string.
    const wxString address = MakeMakerAddress(kProductPage);
    return IsWebAddress(address) ? address : wxString();
}

void CMainFrame::OnOnlineHelp(VmrMessageEvent& event)
{
    const int topic = static_cast<int>(event.GetWParam());
    // Set before the first return, so that the early exits below report 0 to the sender.
    event.SetResult(0);
    if (topic == 0)
        return;
    // Once the computer was found online, it is not asked again in this run.
    CMainApp* app = CMainApp::Current();
    // Stands in for the application's flag when there is no CMainApp object, so that the answer is
    // remembered in that case too.
    static bool s_bOnline = false;
    // A reference, so that the assignment below is kept in whichever flag was chosen.
    bool& online = app ? app->m_bOnline : s_bOnline;
    if (!online && IsInternetConnected())
        online = true;
    // Only success is remembered: after this message the next request for help tests the
    // connection again.
    if (!online) {
        AfxMessageBox("Occorre essere connessi ad internet per visualizzare l'aiuto in linea!", MB_ICONINFORMATION);
        return;
    }
    const wxString address = HelpAddress(topic);
    if (!address.empty())
        LaunchAddress(address); // a page that does not open is not reported
    // Tells the sender that the topic was not 0 and the connection test was passed, not that a
    // page was shown.
    event.SetResult(1);
}

void CMainFrame::OnWebPage(wxCommandEvent&)
{
    // Unlike the help, this does not test the connection first; an empty address simply leads to
    // no action.
    const wxString address = ProductPageAddress();
    if (!address.empty())
        LaunchAddress(address);
}
