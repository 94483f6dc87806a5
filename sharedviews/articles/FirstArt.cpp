/*
 * Builds and runs the general data page of an article card: its fields, its lists read from the
 * database, and the exchange between controls and the record behind m_pArticoli. OnInitDialog
 * fills the lists first and only then lets DoDataExchange work; RefreshAfterLoad follows a load to
 * bring dependent controls in line. Code fields and their lists drive each other, with m_bGuard
 * marking text written by the program so that it is not completed as if typed. When the sheet
 * finishes, a new article code is checked under the company's lock before the card is stored.
 */
#include "articles/FirstArt.h"

#include "BarCodeWnd.h"
#include "ComboBoxExExt.h"
#include "DdxRecord.h"
#include "FotoWnd.h"
#include "HelpVideo.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "articles/ArticleRules.h"
#include "articles/KitDlg.h"
#include "SaveRetry.h"
#include "data/FornitoriSet.h"
#include "framework/BoundQuery.h"
#include "registers/CodeProposal.h"
#include "tables/CategorieDlg.h"
#include "tables/IvaDialog.h"
#include "tables/RecordText.h"
#include "tables/TableDialog.h"
#include "tables/UniMisDialog.h"
#include "ui/DatePickerNone.h"
#include "ui/EditStyle.h"
#include "utl/BarCodeReader.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "db/LockWait.h"
#include "db/Savepoint.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>

namespace {

// The help page of the articles register.
constexpr int kArticlesHelpMovie = 3;

// The list is exchanged with the record as a short, and a null state is shown as index 0, so the
// first text is also the default.
const wchar_t* const kStati[] = {L"Solido", L"Liquido", L"Gassoso"};
// The order matters: IsKitSelected compares the selected index with TIPO_KIT, the value the
// record's type is tested against too. Index 0 is what a null type is shown as.
const wchar_t* const kTipi[] = {L"Standard", L"Ricambi Automezzi", L"Attrezzature per Operai", L"Carburanti",
                                L"Olii Automezzi", L"Kit"};

// The category images: top level, sub-category, refilled "<Nessuna>", (unused), first "<Nessuna>".
wxImageList* CategoryImages()
{
    // The caller takes ownership of the list; OnInitDialog puts it in m_imgCat.
    auto* images = new wxImageList(16, 16, true, 5);
    const wxSize size(16, 16);
    // The positions are the image numbers used by FillCategories: 0 and 1 for categories, 2 and 4
    // for "<Nessuna>". The repeated icon at 3 holds its place so that the cross stays at 4.
    for (const char* id : {wxART_FOLDER, wxART_FOLDER_OPEN, wxART_NORMAL_FILE, wxART_NORMAL_FILE, wxART_CROSS_MARK})
        images->Add(wxArtProvider::GetBitmap(id, wxART_MENU, size));
    return images;
}

// The item data of the selected entry, 0 with none.
LONG SelectedData(const wxChoice* list)
{
    // A blank entry also carries 0, so callers can't tell it from no selection at all. Both mean
    // "no record".
    const int sel = list->GetSelection();
    return sel == wxNOT_FOUND ? 0 : static_cast<LONG>(GetComboItemData(list, static_cast<unsigned>(sel)));
}

} // namespace

CFirstArt::CFirstArt() : CCardPage(IDD, "Dati Generali") {}

// Defaulted here, where the reader's class is fully declared: a std::unique_ptr needs the complete
// type to delete what it owns.
CFirstArt::~CFirstArt() = default;

// The cast is unchecked, so the id must belong to a text control of this page. Before
// BuildControls has created it the result is null.
wxTextCtrl* CFirstArt::Edit(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

wxChoice* CFirstArt::Choice(int id) const
{
    return static_cast<wxChoice*>(FindWindow(id));
}

// Creates the controls from left column to right, then binds the handlers. Binding comes last so
// that nothing sent while a control is created or given its first texts reaches a handler that
// looks up controls not yet there.
void CFirstArt::BuildControls()
{
    // A style or length of 0 leaves the control as created, so a field without a length here takes
    // text of any length as far as the control is concerned.
    auto edit = [this](int id, long editStyle = 0, int maxChars = 0) {
        auto* e = new wxTextCtrl(this, id);
        if (editStyle)
            SetEditStyle(e, editStyle);
        if (maxChars)
            e->SetMaxLength(maxChars);
        return e;
    };
    // The lists start empty; the fixed texts are appended below and the database ones in
    // OnInitDialog. With wxCB_SORT an entry's position is known only from what Append returns.
    auto choice = [this](int id, long style = 0) {
        return new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
    };

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* names = new wxFlexGridSizer(3, wxSize(6, 4));
    names->AddGrowableCol(2, 1);
    names->Add(Label("&Codice:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* codice = edit(IDC_EDIT_CODICE, ES_UPPERCASE, 10);
    // Ten W's would be far wider than a usual code, so half their width is taken, plus a fixed
    // margin for the borders.
    codice->SetMinSize(wxSize(codice->GetTextExtent("WWWWWWWWWW").x / 2 + FromDIP(40), -1));
    // OnEnChangeEditCodice asks IsDeleteHeld about this control. Without the watch, text the user
    // is deleting could be completed again at once. The supplier and VAT code fields are watched
    // for the same reason.
    WatchHeldKeys(codice);
    names->Add(codice, 0, wxALIGN_CENTER_VERTICAL);
    names->Add(edit(IDC_EDIT_DESCRIZIONE, 0, 100), 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    left->Add(names, 0, wxEXPAND | wxBOTTOM, 6);

    auto* barcode = new wxStaticBoxSizer(wxHORIZONTAL, this, " Codice a Barre ");
    auto* parts = new wxFlexGridSizer(2, wxSize(6, 4));
    const int digitWidth = GetTextExtent("0").x;
    // Makes one digits-only part of the bar code, with room for one digit more than it accepts.
    auto part = [&](int id, const wxString& label, int chars) {
        auto* e = edit(id, ES_NUMBER, chars);
        e->SetMinSize(wxSize(digitWidth * (chars + 1) + FromDIP(24), -1));
        parts->Add(Label(label), 0, wxALIGN_CENTER_VERTICAL);
        parts->Add(e, 0);
    };
    // The limits 2 + 5 + 5 give the 12 digits of an EAN-13 without its check digit. An EAN-8 uses
    // the same fields with 2 + 4 + 1.
    part(IDC_EDIT_CODNAT, "Cod.&Naz.:", 2);
    part(IDC_EDIT_CODINDICOD, "Cod.&Ind.:", 5);
    part(IDC_EDIT_CODART, "C&od.Art.:", 5);
    barcode->Add(parts, 0, wxALL, 4);
    m_pBarCode = new CBarCodeWnd;
    m_pBarCode->Create(this, IDC_STATIC_BARCODE, wxRect(wxPoint(0, 0), FromDIP(wxSize(220, 80))));
    m_pBarCode->SetMinSize(FromDIP(wxSize(220, 80)));
    m_pBarCode->SetStep(2);
    barcode->Add(m_pBarCode, 1, wxEXPAND | wxALL, 4);
    left->Add(barcode, 0, wxEXPAND | wxBOTTOM, 6);

    auto* grid = FieldGrid();
    AddField(grid, Label("U.M.&1:"), FieldWithTool(choice(IDC_COMBO_UM1), ID_GEST_UM1, TTI_FIND));
    AddField(grid, Label("U.M.&2:"), FieldWithTool(choice(IDC_COMBO_UM2), ID_GEST_UM2, TTI_FIND));
    AddField(grid, Label("P.&Spec.:"), edit(IDC_EDIT_PESOSPEC));
    AddField(grid, Label("&Qt.Min.:"), edit(IDC_EDIT_QTMIN));
    AddField(grid, Label("Pre&zzo:"), edit(IDC_EDIT_PREZZO));
    auto* stato = choice(IDC_COMBO_STATO);
    for (const wchar_t* text : kStati)
        stato->Append(text);
    AddField(grid, Label("S&tato:"), stato);
    auto* codForn = edit(IDC_EDIT_CODFORN, ES_UPPERCASE);
    codForn->SetMinSize(wxSize(FromDIP(70), -1));
    WatchHeldKeys(codForn);
    auto* forn = new wxBoxSizer(wxHORIZONTAL);
    forn->Add(codForn, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    forn->Add(FieldWithTools(choice(IDC_COMBO_FORN, wxCB_SORT), {{ID_NEW_FORN, TTI_INSERT}, {ID_OPEN_FORN, TTI_FIND}}),
              1, wxEXPAND);
    AddField(grid, Label("Co&d.F.:"), forn);
    AddField(grid, Label("Cod.A&rt.F.:"), edit(IDC_EDIT_CODARTFORN, ES_UPPERCASE, 20));
    auto* tipo = choice(IDC_COMBO_TIPO);
    for (const wchar_t* text : kTipi)
        tipo->Append(text);
    auto* tipoRow = new wxBoxSizer(wxHORIZONTAL);
    tipoRow->Add(tipo, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    tipoRow->Add(FieldWithTool(new wxStaticLine(this, IDC_STATIC_KIT, wxDefaultPosition, wxSize(1, FromDIP(16)),
                                                wxLI_VERTICAL),
                               ID_GEST_KIT, TTI_FIND),
                 0, wxALIGN_CENTER_VERTICAL);
    AddField(grid, Label("Ti&po:"), tipoRow);
    // Not a wxChoice, because it shows images and indents. It must be reached through m_pCat and
    // never through Choice(), whose cast would be wrong for it.
    m_pCat = new CComboBoxExExt(this, IDC_COMBO_CAT);
    AddField(grid, Label("Categoria:"), FieldWithTool(m_pCat, ID_GEST_CAT, TTI_FIND));
    auto* gestione = new wxBoxSizer(wxHORIZONTAL);
    gestione->Add(new wxCheckBox(this, IDC_CHECK_LIFO, "&L.I.F.O."), 0, wxRIGHT, 12);
    gestione->Add(new wxCheckBox(this, IDC_CHECK_FIFO, "&F.I.F.O."), 0);
    AddField(grid, Label(wxString()), gestione);
    auto* codIva = edit(IDC_EDIT_CODIVA, ES_UPPERCASE);
    codIva->SetMinSize(wxSize(FromDIP(50), -1));
    WatchHeldKeys(codIva);
    auto* iva = new wxBoxSizer(wxHORIZONTAL);
    iva->Add(codIva, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    iva->Add(FieldWithTool(choice(IDC_COMBO_IVA, wxCB_SORT), ID_GEST_IVA, TTI_FIND), 1, wxEXPAND);
    AddField(grid, Label("I.&v.a.:"), iva);
    left->Add(grid, 0, wxEXPAND);
    columns->Add(left, 3, wxEXPAND | wxRIGHT, 10);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* campagna = new wxStaticBoxSizer(wxVERTICAL, this, " Campagna Pubblicitaria ");
    auto* cam = new wxFlexGridSizer(2, wxSize(6, 4));
    cam->AddGrowableCol(1, 1);
    cam->Add(Label("Prezzo Ca&mpagna:"), 0, wxALIGN_CENTER_VERTICAL);
    cam->Add(edit(IDC_EDIT_PREZZOCAM), 1, wxEXPAND);
    cam->Add(Label("Dal &Giorno:"), 0, wxALIGN_CENTER_VERTICAL);
    cam->Add(new CDatePickerNone(this, IDC_DATE_CAMDAL), 1, wxEXPAND);
    cam->Add(Label("&Al Giorno:"), 0, wxALIGN_CENTER_VERTICAL);
    cam->Add(new CDatePickerNone(this, IDC_DATE_CAMAL), 1, wxEXPAND);
    cam->Add(Label(wxString()));
    cam->Add(new wxCheckBox(this, IDC_CHECK_TREXDUE, "&3 X 2"));
    campagna->Add(cam, 0, wxEXPAND | wxALL, 4);
    right->Add(campagna, 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(Label("Note Aggi&untive:"), 0, wxBOTTOM, 2);
    auto* notes = new wxTextCtrl(this, IDC_EDIT_NOTES, wxString(), wxDefaultPosition, FromDIP(wxSize(200, 60)),
                                 wxTE_MULTILINE);
    right->Add(notes, 1, wxEXPAND | wxBOTTOM, 6);
    right->Add(Label("Foto:"), 0, wxBOTTOM, 2);
    m_pFoto = new CFotoWnd(this, IDC_STATIC_FOTO, wxDefaultPosition, FromDIP(wxSize(160, 110)));
    m_pFoto->SetMinSize(FromDIP(wxSize(160, 110)));
    right->Add(m_pFoto, 0);
    columns->Add(right, 2, wxEXPAND);
    EndLayout(columns);

    // One handler serves the three parts, since a change in any of them alters the whole drawing.
    for (int id : {IDC_EDIT_CODNAT, IDC_EDIT_CODINDICOD, IDC_EDIT_CODART})
        Bind(wxEVT_TEXT, &CFirstArt::OnEnChangeEditBarcode, this, id);
    // The two stock methods exclude each other, but both may be off, which is why these are check
    // boxes and not radio buttons. SetValue on a check box sends no event, so clearing one does
    // not call the other's handler back.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { static_cast<wxCheckBox*>(FindWindow(IDC_CHECK_LIFO))->SetValue(false); },
         IDC_CHECK_FIFO);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { static_cast<wxCheckBox*>(FindWindow(IDC_CHECK_FIFO))->SetValue(false); },
         IDC_CHECK_LIFO);
    Bind(wxEVT_TEXT, &CFirstArt::OnEnChangeEditCodice, this, IDC_EDIT_CODICE);
    Bind(wxEVT_TEXT, &CFirstArt::OnEnChangeEditCodIva, this, IDC_EDIT_CODIVA);
    Bind(wxEVT_TEXT, &CFirstArt::OnEnChangeEditCodforn, this, IDC_EDIT_CODFORN);
    // wxEVT_CHOICE comes only from the user's choice, not from SetSelection. Code that selects an
    // entry itself therefore has to call these handlers by hand, as RefreshAfterLoad and
    // OnSupplierAnswer do.
    Bind(wxEVT_CHOICE, &CFirstArt::OnCbnSelendokComboIva, this, IDC_COMBO_IVA);
    Bind(wxEVT_CHOICE, &CFirstArt::OnCbnSelendokComboForn, this, IDC_COMBO_FORN);
    Bind(wxEVT_CHOICE, &CFirstArt::OnCbnSelendokComboTipo, this, IDC_COMBO_TIPO);
    Bind(wxEVT_TOOL, &CFirstArt::OnGestUm1, this, ID_GEST_UM1);
    Bind(wxEVT_TOOL, &CFirstArt::OnGestUm2, this, ID_GEST_UM2);
    Bind(wxEVT_TOOL, &CFirstArt::OnGestCat, this, ID_GEST_CAT);
    Bind(wxEVT_TOOL, &CFirstArt::OnNewForn, this, ID_NEW_FORN);
    Bind(wxEVT_TOOL, &CFirstArt::OnOpenForn, this, ID_OPEN_FORN);
    Bind(wxEVT_TOOL, &CFirstArt::OnGestIva, this, ID_GEST_IVA);
    Bind(wxEVT_TOOL, &CFirstArt::OnGestKit, this, ID_GEST_KIT);
    Bind(wxEVT_MENU, &CFirstArt::OnHelp, this, ID_HELP);
    BindMessage(this, WM_SELVAL, &CFirstArt::OnSelVal);
    // The same letters are written out in ToolTipText; a key changed here must be changed there
    // too.
    SetKeys({{'U', ID_GEST_UM1},
             {'W', ID_GEST_UM2},
             {'G', ID_GEST_CAT},
             {'N', ID_NEW_FORN},
             {'O', ID_OPEN_FORN},
             {'I', ID_GEST_IVA},
             {'K', ID_GEST_KIT}});
}

// The text for a tool of this page, empty for an id that isn't one of its tools.
wxString CFirstArt::ToolTipText(int id) const
{
    switch (id) {
    case ID_GEST_UM1: return "Visualizza unità di misura (Ctrl+U)";
    case ID_GEST_UM2: return "Visualizza unità di misura (Ctrl+W)";
    case ID_GEST_CAT: return "Visualizza categorie (Ctrl+G)";
    case ID_NEW_FORN: return "Nuovo fornitore (Ctrl+N)";
    case ID_OPEN_FORN: return "Visualizza fornitore (Ctrl+O)";
    case ID_GEST_IVA: return "Visualizza i.v.a. (Ctrl+I)";
    case ID_GEST_KIT: return "Visualizza articoli in kit (Ctrl+K)";
    default: return wxString();
    }
}

// The order is fixed. The lists must hold their entries before UpdateData can select the record's
// values in them, and m_bInit must be true before UpdateData, or DoDataExchange returns without
// doing anything. RefreshAfterLoad comes last because it reads the selections the exchange has
// made.
void CFirstArt::OnInitDialog()
{
    OpenReader();
    // The page keeps ownership through m_imgCat; the combo is handed the bare pointer.
    m_imgCat.reset(CategoryImages());
    m_pCat->SetImageList(m_imgCat.get());
    FillUnits(false);
    // A null supplier, or no record at all, becomes 0, the data of the blank entry.
    const bool hasForn = m_pArticoli && m_pArticoli->m_IDFornitoreStatus == DBSTATUS_S_OK;
    FillForn(hasForn ? m_pArticoli->m_IDFornitore : 0);
    FillCategories(0, false);
    FillIva(false);
    UpdateToolTips();
    m_bInit = true;
    UpdateData(false);
    RefreshAfterLoad();
}

// Opens the serial reader named in the profile. Settings that are missing are passed as 0. A port
// that can't be opened is no error for the user: the reader is dropped, IsReaderOpen answers false
// and the parts can still be typed.
void CFirstArt::OpenReader()
{
    CProfile& profile = GetAppProfile();
    const wxString section = "Hardware\\LetCodBarre";
    const wxString port = profile.GetProfileString(section, "Port");
    if (port.empty() || port == "Tastiera")
        return; // none, or a reader that types as a keyboard
    // The callback holds the bare page pointer, which works because the page owns the reader.
    m_pReader = std::make_unique<CBarCodeReader>([this](const wxString& code) { OnReaderCode(code); });
    if (!m_pReader->Open(port, static_cast<DWORD>(profile.GetProfileInt(section, "Baud", 0)),
                         static_cast<WORD>(profile.GetProfileInt(section, "Data", 0)),
                         static_cast<WORD>(profile.GetProfileInt(section, "Parity", 0)),
                         static_cast<WORD>(profile.GetProfileInt(section, "Stop", 0))))
        m_pReader.reset();
}

bool CFirstArt::IsReaderOpen() const
{
    return m_pReader && m_pReader->IsOpen();
}

// Spreads a scanned code over the three fields. For "1234567890123" they become "12", "34567" and
// "89012", the final 3 being the check digit; the shorter "12345678" gives "12", "3456" and "7".
// Each SetValue redraws the bar code, the first two times from a mix of new and old parts; only
// the third draws from the whole new code.
void CFirstArt::OnReaderCode(const wxString& code)
{
    const articles::BarCodeParts parts = articles::DecodeReaderCode(code);
    m_bGuard = false;
    // SetValue: the parts' change notifications redraw the bar code.
    Edit(IDC_EDIT_CODNAT)->SetValue(parts.nat);
    Edit(IDC_EDIT_CODINDICOD)->SetValue(parts.firm);
    Edit(IDC_EDIT_CODART)->SetValue(parts.art);
    m_bGuard = true;
}

// Draws the bar code from the fields, not from the record, so that it follows the typing.
void CFirstArt::ShowBarCode()
{
    const auto digits = articles::BarCodeDigits(Edit(IDC_EDIT_CODNAT)->GetValue(),
                                                Edit(IDC_EDIT_CODINDICOD)->GetValue(), Edit(IDC_EDIT_CODART)->GetValue());
    // Tests whether there is a value, not whether it is empty: an empty string is passed on and
    // clears the drawing, while no value leaves the digits shown before.
    if (digits)
        m_pBarCode->SetCodix(*digits);
    m_pBarCode->Refresh();
}

void CFirstArt::OnEnChangeEditBarcode(wxCommandEvent&)
{
    ShowBarCode();
}

// Writes text that the change handlers must not take for typing. ChangeValue sends no text event,
// and the flag is down in the meantime. The flag always ends up true, even when the caller had
// lowered it, so a caller that needs it down afterwards has to lower it again.
void CFirstArt::WriteGuarded(wxTextCtrl* edit, const wxString& text)
{
    m_bGuard = false;
    edit->ChangeValue(text);
    m_bGuard = true;
}

// Selects the first entry carrying the data. When there is none the selection stays as it was, so
// callers that need a fallback set it beforehand or check afterwards.
void CFirstArt::SelectByData(wxChoice* choice, LONG data)
{
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (GetComboItemData(choice, i) == data) {
            choice->SetSelection(static_cast<int>(i));
            return;
        }
}

// Fills both unit lists from one query, so they always hold the same entries. The selections are
// remembered by unit id, not by position, because the order and the number of entries may differ
// after the units dialog.
void CFirstArt::FillUnits(bool ordered)
{
    const wchar_t* sql = ordered ? L"SELECT Descrizione, IDDitta, IDUM, Sigla FROM UnMis WHERE IDDitta = ? ORDER BY Sigla"
                                 : L"SELECT Descrizione, IDDitta, IDUM, Sigla FROM UnMis WHERE IDDitta = ?";
    wxChoice* lists[2] = {Choice(IDC_COMBO_UM1), Choice(IDC_COMBO_UM2)};
    LONG selected[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        selected[i] = SelectedData(lists[i]);
        lists[i]->Clear();
    }
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, sql, {static_cast<LONG>(m_nIDDitta)}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            std::wstring sigla;
            LONG id = 0;
            // GetValue counts columns from 1 in the order of the SELECT: 4 is Sigla and 3 is IDUM.
            // A unit without Sigla would show as a blank line and is left out.
            if (query.GetValue(4, sigla) != DBSTATUS_S_OK)
                continue;
            query.GetValue(3, id);
            for (wxChoice* list : lists)
                SetComboItemData(list, list->Append(wxString(sigla).Upper()), id);
        }
    // A unit that no longer exists, or a first filling with nothing remembered, falls back to the
    // first entry. An empty table leaves the lists without a selection.
    for (int i = 0; i < 2; ++i) {
        SelectByData(lists[i], selected[i]);
        if (lists[i]->GetSelection() == wxNOT_FOUND && lists[i]->GetCount() > 0)
            lists[i]->SetSelection(0);
        SetComboDropWidth(lists[i]);
    }
}

// Refills the supplier list and selects the given supplier; 0 selects the blank entry. Handlers
// are not called, so the caller must run OnCbnSelendokComboForn to bring the code field in line.
void CFirstArt::FillForn(LONG select)
{
    wxChoice* list = Choice(IDC_COMBO_FORN);
    list->Clear();
    // The blank entry means "no supplier". Being the empty string, it sorts first and keeps index
    // 0, which the tests for a selection above 0 rely on.
    SetComboItemData(list, list->Append(wxString()), 0);
    shvw::CBoundQuery query;
    // Carriers are suppliers too, but never an article's.
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDFornitore, RagSoc, Nome FROM Fornitori WHERE IDDitta = ? AND IDFornitore > ? "
                        L"AND Vettore = 0 ORDER BY RagSoc, Nome",
                        {static_cast<LONG>(m_nIDDitta), LONG(0)}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0;
            std::wstring ragSoc, nome;
            query.GetValue(1, id);
            if (query.GetValue(2, ragSoc) != DBSTATUS_S_OK)
                continue;
            wxString text = ragSoc;
            if (query.GetValue(3, nome) == DBSTATUS_S_OK)
                text += " " + wxString(nome);
            // The list is sorted, so the data must go to the index Append returns, not to the end
            // of the list.
            SetComboItemData(list, list->Append(text), id);
        }
    // The blank entry is selected first, so an id that is not in the list, such as a carrier's,
    // leaves the blank one selected.
    list->SetSelection(0);
    SelectByData(list, select);
    SetComboDropWidth(list);
}

// Refills the category list and selects the given category if it is still there. "<Nessuna>" is
// never selected here, not even for 0: OnGestCat and RefreshAfterLoad do that when they find no
// selection.
void CFirstArt::FillCategories(LONG select, bool refilled)
{
    m_pCat->ResetContentEx();
    m_pCat->Clear();
    COMBOBOXEXITEM none;
    none.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
    none.pszText = "<Nessuna>";
    none.iImage = none.iSelectedImage = refilled ? 2 : 4;
    none.lParam = 0;
    m_pCat->InsertItem(none);
    for (const articles::CategoryEntry& entry : articles::ReadCategoryTree(m_session, m_nIDDitta)) {
        COMBOBOXEXITEM item;
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
        item.pszText = entry.text;
        item.iImage = item.iSelectedImage = entry.depth == 0 ? 0 : 1;
        // ReadCategoryTree gives each parent before its subtree, so the indent alone is enough to
        // show the tree: a category at depth 2 stands two steps in, below its parent at depth 1.
        item.iIndent = entry.depth;
        item.lParam = entry.id;
        const int at = m_pCat->InsertItem(item);
        if (select > 0 && entry.id == select)
            m_pCat->SetSelection(at);
    }
    SetComboExDropWidth(m_pCat);
}

// Refills the VAT list in one of two forms. The first filling shows value and description and
// selects nothing, leaving that to the exchange. After the VAT dialog the value stands in brackets
// and the former rate is selected again by its id.
void CFirstArt::FillIva(bool bracketed)
{
    wxChoice* list = Choice(IDC_COMBO_IVA);
    const LONG selected = SelectedData(list);
    list->Clear();
    SetComboItemData(list, list->Append(wxString()), 0);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT Codice, Descrizione, IDConto, IDContoInd, IDDitta, IDIva, Indetraibile, Valore, "
                        L"Ventilazione FROM Iva WHERE IDDitta = ? AND IDIva > ? ORDER BY Valore, Codice, Descrizione",
                        {static_cast<LONG>(m_nIDDitta), LONG(0)}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            std::wstring codice, descrizione;
            LONG id = 0;
            double valore = 0;
            const bool hasCodice = query.GetValue(1, codice) == DBSTATUS_S_OK;
            const bool hasDescrizione = query.GetValue(2, descrizione) == DBSTATUS_S_OK;
            query.GetValue(6, id);
            const bool hasValore = query.GetValue(8, valore) == DBSTATUS_S_OK;
            wxString text;
            if (bracketed) {
                text = "[" + FormatNumber(hasValore ? valore : 0, 1) + "]";
                if (hasDescrizione)
                    text += wxString::Format(" (%s)", wxString(descrizione));
            } else {
                // In this form a rate without a code is left out, since the user could not reach
                // it through the code field.
                if (!hasCodice)
                    continue;
                text = FormatNumber(valore, 1) + wxString::Format(" (%s)", wxString(descrizione));
            }
            SetComboItemData(list, list->Append(text), id);
        }
    if (bracketed)
        SelectByData(list, selected);
    SetComboDropWidth(list);
}

// Moves the data both ways: from the controls to the record when m_bSaveAndValidate is true, from
// the record to the controls otherwise. Until the lists are filled, or without a record, it does
// nothing, so a save can't overwrite the record with the values of empty controls.
void CFirstArt::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pArticoli || !m_bInit)
        return;
    auto& d = *m_pArticoli;
    // Raises the flag again however the function is left, also when a failed check ends the
    // exchange early. If it stayed down, the code fields would stop completing what is typed.
    struct GuardOff {
        bool& guard;
        ~GuardOff() { guard = true; }
    } guardOff{m_bGuard};
    m_bGuard = false;
    DDX_OleDBText(pDX, IDC_EDIT_CODICE, d.m_Codice, d.m_CodiceLength, d.m_CodiceStatus, 10, 0, 0);
    DDX_OleDBText(pDX, IDC_EDIT_DESCRIZIONE, d.m_Descrizione, d.m_DescrizioneLength, d.m_DescrizioneStatus, 100, 0, 0);
    DDX_OleDBText(pDX, IDC_EDIT_CODNAT, d.m_CodNat, d.m_CodNatLength, d.m_CodNatStatus, 2, 1, 0);
    DDX_OleDBText(pDX, IDC_EDIT_CODINDICOD, d.m_CodIndicod, d.m_CodIndicodLength, d.m_CodIndicodStatus, 5, 1, 0);
    DDX_OleDBText(pDX, IDC_EDIT_CODART, d.m_CodArt, d.m_CodArtLength, d.m_CodArtStatus, 5, 1, 0);
    DDX_OleDBComboData(pDX, IDC_COMBO_UM1, d.m_IDUMBase, d.m_IDUMBaseStatus, FALSE);
    DDX_OleDBComboData(pDX, IDC_COMBO_UM2, d.m_IDUMSecondo, d.m_IDUMSecondoStatus, FALSE);
    DDX_OleDBFloat(pDX, IDC_EDIT_PESOSPEC, d.m_PesoSpec, d.m_PesoSpecStatus, 0, TRUE);
    if (pDX->m_bSaveAndValidate) {
        // The weight converts between the two units and is a divisor in the kit price: a component
        // at 10 with weight 2, counted in a unit other than its base one, costs 5. Null, zero and
        // negative values are refused. The test is written as !(x > 0) so that a value that is not
        // a number fails as well.
        if (d.m_PesoSpecStatus != DBSTATUS_S_OK || !(d.m_PesoSpec > 0)) {
            pDX->PrepareEditCtrl(IDC_EDIT_PESOSPEC);
            pDX->Fail("Il peso specifico deve essere maggiore di zero!");
        }
        // This runs after the check, so the field needs a positive weight even when both units are
        // the same and the number typed is then replaced by 1.
        if (d.m_IDUMBase == d.m_IDUMSecondo)
            d.m_PesoSpec = 1; // one unit: nothing to convert
    }
    DDX_OleDBDouble(pDX, IDC_EDIT_QTMIN, d.m_QtMin, d.m_QtMinStatus, 0, TRUE);
    DDX_OleDBCurrency(pDX, IDC_EDIT_PREZZO, d.m_Prezzo, d.m_PrezzoStatus, 1);
    DDX_OleDBComboShort(pDX, IDC_COMBO_STATO, d.m_Stato, d.m_StatoStatus);
    DDX_OleDBText(pDX, IDC_EDIT_CODARTFORN, d.m_CodForn, d.m_CodFornLength, d.m_CodFornStatus, 20, 1, 0);
    DDX_OleDBComboData(pDX, IDC_COMBO_FORN, d.m_IDFornitore, d.m_IDFornitoreStatus, TRUE);
    DDX_OleDBComboShort(pDX, IDC_COMBO_TIPO, d.m_Tipo, d.m_TipoStatus);
    ExchangeCategory(pDX);
    ExchangeGestione(pDX);
    DDX_OleDBComboData(pDX, IDC_COMBO_IVA, d.m_IDIva, d.m_IDIvaStatus, TRUE);
    DDX_OleDBCurrency(pDX, IDC_EDIT_PREZZOCAM, d.m_PrezzoCam, d.m_PrezzoCamStatus, 1);
    const wxString today = wxDateTime::Today().Format("%d/%m/%Y");
    DDX_OleDBDate(pDX, IDC_DATE_CAMDAL, d.m_CamDal, d.m_CamDalStatus, TRUE, today);
    DDX_OleDBDate(pDX, IDC_DATE_CAMAL, d.m_CamAl, d.m_CamAlStatus, TRUE, today);
    if (pDX->m_bSaveAndValidate)
        ValidateCampaign(pDX);
    DDX_OleDBCheck(pDX, IDC_CHECK_TREXDUE, d.m_TrexDue, d.m_TrexDueStatus);
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTES, d.m_Notes, d.m_NotesLength, d.m_NotesStatus, 150000);
    DDX_OleDBFoto(pDX, IDC_STATIC_FOTO, d.m_Foto, d.m_FotoLength, d.m_FotoStatus);
    // Done once here, after all three parts have been loaded.
    if (!pDX->m_bSaveAndValidate)
        ShowBarCode();
}

// Checks the campaign's period on the values just moved into the record, so it must run after both
// dates have been exchanged. No dates at all is accepted and means no campaign period.
void CFirstArt::ValidateCampaign(CDataExchange* pDX)
{
    const auto& d = *m_pArticoli;
    const bool dal = d.m_CamDalStatus == DBSTATUS_S_OK;
    const bool al = d.m_CamAlStatus == DBSTATUS_S_OK;
    if (dal != al) {
        // Points the user to the date that is missing, not to the one already given.
        pDX->PrepareCtrl(dal ? IDC_DATE_CAMAL : IDC_DATE_CAMDAL);
        pDX->Fail("Occorre selezionare la data di inizio e fine campagna!");
    }
    // Dates count in days, so half a second is 0.5 / 86400 of one. The margin absorbs rounding in
    // the fractions: two equal dates differ by 0 and are refused, while an end one day later
    // differs by 1 and passes.
    constexpr double kHalfSecond = 0.5 / 86400;
    if (dal && d.m_CamAl - d.m_CamDal < kHalfSecond) {
        pDX->PrepareCtrl(IDC_DATE_CAMAL);
        pDX->Fail("La data di inizio deve essere maggiore della data di fine campagna!");
    }
}

// Exchanges the category by hand, because its combo is not a wxChoice. "<Nessuna>" carries 0 and
// is stored as null; when loading, a null or unknown category leaves nothing selected, and
// RefreshAfterLoad then shows "<Nessuna>".
void CFirstArt::ExchangeCategory(CDataExchange* pDX)
{
    auto& d = *m_pArticoli;
    if (pDX->m_bSaveAndValidate) {
        const int sel = m_pCat->GetSelection();
        const LPARAM id = sel == wxNOT_FOUND ? 0 : m_pCat->GetItemData(sel);
        d.m_IDFamArt = static_cast<LONG>(id);
        d.m_IDFamArtStatus = id > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        return;
    }
    const LONG id = d.m_IDFamArtStatus == DBSTATUS_S_OK ? d.m_IDFamArt : 0;
    m_pCat->SetSelection(wxNOT_FOUND);
    for (unsigned i = 0; i < m_pCat->GetCount(); ++i)
        if (id > 0 && m_pCat->GetItemData(static_cast<int>(i)) == id)
            m_pCat->SetSelection(static_cast<int>(i));
}

// Turns the two check boxes into one number: 1 for L.I.F.O., 2 for F.I.F.O., null for neither. The
// second test would win if both were checked, but their click handlers keep that from happening.
void CFirstArt::ExchangeGestione(CDataExchange* pDX)
{
    auto& d = *m_pArticoli;
    auto* lifo = static_cast<wxCheckBox*>(FindWindow(IDC_CHECK_LIFO));
    auto* fifo = static_cast<wxCheckBox*>(FindWindow(IDC_CHECK_FIFO));
    if (pDX->m_bSaveAndValidate) {
        d.m_GestioneStatus = DBSTATUS_S_ISNULL;
        if (lifo->GetValue()) {
            d.m_Gestione = 1;
            d.m_GestioneStatus = DBSTATUS_S_OK;
        }
        if (fifo->GetValue()) {
            d.m_Gestione = 2;
            d.m_GestioneStatus = DBSTATUS_S_OK;
        }
        return;
    }
    // A new article has no type or state yet. The defaults are set during the exchange because
    // RefreshAfterLoad reads the type right after it, to enable the kit tool and to fill m_nTipo.
    if (d.m_TipoStatus != DBSTATUS_S_OK)
        Choice(IDC_COMBO_TIPO)->SetSelection(0);
    if (d.m_StatoStatus != DBSTATUS_S_OK)
        Choice(IDC_COMBO_STATO)->SetSelection(0);
    const short gestione = d.m_GestioneStatus == DBSTATUS_S_OK ? d.m_Gestione : 0;
    lifo->SetValue(gestione == 1);
    fifo->SetValue(gestione == 2);
}

bool CFirstArt::IsKitSelected() const
{
    return Choice(IDC_COMBO_TIPO)->GetSelection() == TIPO_KIT;
}

// The tools are spread over several small toolbars beside their fields, so each bar is asked for
// the id. An id found in none changes nothing.
void CFirstArt::EnableTool(int id, bool enable)
{
    for (wxToolBar* toolbar : m_toolBars)
        if (toolbar->FindById(id))
            toolbar->EnableTool(id, enable);
}

// Must follow every UpdateData(false). The exchange selects entries without any event, so the
// supplier and VAT codes, the kit tool and m_nTipo would still belong to the article shown before.
void CFirstArt::RefreshAfterLoad()
{
    // An empty event is enough, since the two handlers don't look at it.
    wxCommandEvent none;
    OnCbnSelendokComboForn(none);
    OnCbnSelendokComboIva(none);
    EnableTool(ID_GEST_KIT, IsKitSelected());
    // Remembered so that OnCbnSelendokComboTipo can go back to it when a change of type is
    // refused.
    m_nTipo = Choice(IDC_COMBO_TIPO)->GetSelection();
    if (m_pCat->GetSelection() == wxNOT_FOUND && m_pCat->GetCount() > 0)
        m_pCat->SetSelection(0);
    // A new article's units are null: it starts on the first unit, as the lists did when filled.
    for (int id : {IDC_COMBO_UM1, IDC_COMBO_UM2, IDC_COMBO_IVA})
        if (wxChoice* list = Choice(id); list->GetSelection() == wxNOT_FOUND && list->GetCount() > 0)
            list->SetSelection(0);
}

// Proposes a full code while the user types one for an article that has none. The part added is
// left selected, so the next key replaces it: if "AB" were completed to "AB12", the selection
// would run from 2 to 4. An article whose record already holds a code never gets a proposal.
void CFirstArt::OnEnChangeEditCodice(wxCommandEvent&)
{
    wxTextCtrl* edit = Edit(IDC_EDIT_CODICE);
    if (!m_bGuard || !m_pArticoli || m_pArticoli->m_CodiceStatus == DBSTATUS_S_OK || IsDeleteHeld(edit))
        return;
    const wxString typed = edit->GetValue();
    if (!CodeGetsProposal(typed))
        return;
    const wxString proposal = ProposeArticleCode(m_session, m_nIDDitta, typed);
    if (proposal.empty())
        return;
    WriteGuarded(edit, proposal);
    edit->SetSelection(static_cast<long>(typed.length()), edit->GetLastPosition());
}

// Completes a typed VAT code from the first match and selects the same rate in the list. Without a
// match both the text and the list stay as they are, so an unfinished code does no harm.
void CFirstArt::OnEnChangeEditCodIva(wxCommandEvent&)
{
    wxTextCtrl* edit = Edit(IDC_EDIT_CODIVA);
    if (!m_bGuard || IsDeleteHeld(edit))
        return;
    const wxString typed = edit->GetValue();
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, L"SELECT IDIva, Codice FROM Iva WHERE IDDitta = ? AND Codice LIKE ? ESCAPE '\\'",
                        {static_cast<LONG>(m_nIDDitta), shvw::LikePattern(typed.ToStdWstring())}) != S_OK ||
        query.MoveFirst() != S_OK)
        return;
    LONG id = 0;
    std::wstring codice;
    query.GetValue(1, id);
    query.GetValue(2, codice);
    WriteGuarded(edit, wxString(codice).Left(10));
    // The code found may be shorter than the typed text, so the start of the selection is held to
    // the end of the field.
    edit->SetSelection(std::min<long>(static_cast<long>(typed.length()), edit->GetLastPosition()),
                       edit->GetLastPosition());
    SelectByData(Choice(IDC_COMBO_IVA), id);
}

// Shows the code of the selected rate. No selection (-1) and the blank entry (0) both clear the
// field. When the rate can't be read or has no code, the field is left alone.
void CFirstArt::OnCbnSelendokComboIva(wxCommandEvent&)
{
    wxChoice* list = Choice(IDC_COMBO_IVA);
    const int sel = list->GetSelection();
    wxString code;
    if (sel > 0) {
        shvw::CBoundQuery query;
        std::wstring codice;
        if (shvw::OpenBound(query, m_session, L"SELECT Codice FROM Iva WHERE IDDitta = ? AND IDIva = ?",
                            {static_cast<LONG>(m_nIDDitta), SelectedData(list)}) == S_OK &&
            query.MoveFirst() == S_OK && query.GetValue(1, codice) == DBSTATUS_S_OK)
            code = codice;
        else
            return;
    }
    WriteGuarded(Edit(IDC_EDIT_CODIVA), code);
}

// Shows the selected supplier's code and allows opening the supplier only when there is one. It is
// called both by the user's choice and by code that has just selected an entry.
void CFirstArt::OnCbnSelendokComboForn(wxCommandEvent&)
{
    wxChoice* list = Choice(IDC_COMBO_FORN);
    const int sel = list->GetSelection();
    if (sel <= 0) {
        WriteGuarded(Edit(IDC_EDIT_CODFORN), wxString());
        EnableTool(ID_OPEN_FORN, false);
        return;
    }
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(query, m_session,
                                       L"SELECT Codice FROM Fornitori WHERE IDDitta = ? AND IDFornitore = ?",
                                       {static_cast<LONG>(m_nIDDitta), SelectedData(list)});
    if (hr != S_OK) {
        GetOleError(hr);
        return;
    }
    if (query.MoveFirst() == S_OK) {
        std::wstring codice;
        query.GetValue(1, codice);
        WriteGuarded(Edit(IDC_EDIT_CODFORN), codice);
    }
    EnableTool(ID_OPEN_FORN, true);
}

// Finds the supplier for a typed code, selects it and lets OnCbnSelendokComboForn write its full
// code, then selects the characters the user has not typed yet. An empty field is passed over, so
// clearing the code does not pick a supplier.
void CFirstArt::OnEnChangeEditCodforn(wxCommandEvent&)
{
    wxTextCtrl* edit = Edit(IDC_EDIT_CODFORN);
    const wxString typed = edit->GetValue();
    if (!m_bGuard || IsDeleteHeld(edit) || typed.empty())
        return;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDFornitore, Codice FROM Fornitori WHERE IDDitta = ? AND Codice LIKE ? ESCAPE '\\'",
                        {static_cast<LONG>(m_nIDDitta), shvw::LikePattern(typed.ToStdWstring())}) != S_OK ||
        query.MoveFirst() != S_OK)
        return;
    LONG id = 0;
    std::wstring codice;
    query.GetValue(1, id);
    const bool hasCode = query.GetValue(2, codice) == DBSTATUS_S_OK;
    m_bGuard = false;
    SelectByData(Choice(IDC_COMBO_FORN), id);
    wxCommandEvent none;
    OnCbnSelendokComboForn(none);
    // Needed although WriteGuarded raises the flag itself: when its query fails,
    // OnCbnSelendokComboForn returns before writing anything.
    m_bGuard = true;
    if (hasCode)
        edit->SetSelection(std::min<long>(static_cast<long>(typed.length()), edit->GetLastPosition()),
                           edit->GetLastPosition());
}

// Follows a change of type. Leaving the kit type would orphan the components stored in ArtInKit,
// so they are deleted, but only if no delivery note, invoice or job uses the article. When it is
// used, or a query fails, the type goes back to the former one.
void CFirstArt::OnCbnSelendokComboTipo(wxCommandEvent&)
{
    const int tipo = Choice(IDC_COMBO_TIPO)->GetSelection();
    // The event comes after the list has changed, so the former type is known only from m_nTipo.
    const int before = m_nTipo;
    m_nTipo = tipo;
    if (tipo == TIPO_KIT) {
        EnableTool(ID_GEST_KIT, true);
        return;
    }
    EnableTool(ID_GEST_KIT, false);
    // Only an article stored as a kit has a composition to lose.
    if (!m_pArticoli || m_pArticoli->m_TipoStatus != DBSTATUS_S_OK || m_pArticoli->m_Tipo != TIPO_KIT)
        return;
    // Puts the list, m_nTipo and the tool back together. SetSelection sends no event, so this
    // handler is not entered again.
    auto restore = [this, before] {
        Choice(IDC_COMBO_TIPO)->SetSelection(before);
        m_nTipo = before;
        EnableTool(ID_GEST_KIT, before == TIPO_KIT);
    };
    static const struct {
        const wchar_t* sql;
        const wchar_t* message;
    } uses[] = {
        {L"SELECT IDArticolo FROM SottoBolle WHERE IDArticolo = ?", L"Articolo utilizzato nei d.d.t., impossibile eliminare!"},
        {L"SELECT IDArticolo FROM SottoFatture WHERE IDArticolo = ?",
         L"Articolo utilizzato nelle fatture, impossibile eliminare!"},
        {L"SELECT IDArticolo FROM ArtOpe WHERE IDArticolo = ?", L"Articolo utilizzato nei lavori, impossibile eliminare!"},
    };
    const LONG id = m_pArticoli->m_IDArticolo;
    // A single row is enough to refuse. A failed query refuses as well, because whether the
    // article is in use is then unknown.
    for (const auto& use : uses) {
        shvw::CBoundQuery query;
        const HRESULT hr = shvw::OpenBound(query, m_session, use.sql, {id});
        if (hr != S_OK) {
            GetOleError(hr);
            restore();
            return;
        }
        if (query.MoveFirst() == S_OK) {
            AfxMessageBox(use.message);
            restore();
            return;
        }
    }
    // Runs on the session at once, not when the card is saved. Choosing the kit type again
    // afterwards does not bring the components back.
    const HRESULT hr = shvw::ExecuteBound(m_session, L"DELETE FROM ArtInKit WHERE IDKit = ?", {id});
    if (hr != S_OK) {
        GetOleError(hr);
        restore();
    }
}

void CFirstArt::OnGestUm1(wxCommandEvent&)
{
    OnGestUm(IDC_COMBO_UM1);
}

void CFirstArt::OnGestUm2(wxCommandEvent&)
{
    OnGestUm(IDC_COMBO_UM2);
}

// Opens the units dialog on the unit selected in the given list. Both lists are refilled after OK,
// since they show the same table; this time the units are ordered by Sigla.
void CFirstArt::OnGestUm(int list)
{
    CUniMisDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDDitta = m_nIDDitta;
    dialog.m_nIDUM = SelectedData(Choice(list));
    if (dialog.ShowModal() == wxID_OK)
        FillUnits(true);
}

void CFirstArt::OnGestCat(wxCommandEvent&)
{
    const int sel = m_pCat->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    CCategorieDlg dialog;
    dialog.m_session = m_session;
    dialog.m_nIDDitta = m_nIDDitta;
    dialog.m_nIDFamArt = static_cast<LONG>(m_pCat->GetItemData(sel));
    // Kept apart from the dialog's own member, so the category shown before is selected again
    // whatever the dialog does with that member.
    const LONG selected = dialog.m_nIDFamArt;
    if (dialog.ShowModal() != wxID_OK)
        return;
    FillCategories(selected, true);
    // Reached when "<Nessuna>" was selected before, or when the category was deleted in the
    // dialog.
    if (m_pCat->GetSelection() == wxNOT_FOUND)
        m_pCat->SetSelection(0);
}

// Opens the VAT dialog and rebuilds the list from what it stored.
void CFirstArt::OnGestIva(wxCommandEvent&)
{
    wxChoice* list = Choice(IDC_COMBO_IVA);
    const int sel = list->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    CIvaDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDDitta = m_nIDDitta;
    dialog.m_nIDIva = SelectedData(list);
    if (dialog.ShowModal() != wxID_OK)
        return;
    FillIva(true);
    if (list->GetSelection() == wxNOT_FOUND) {
        if (list->GetCount() > 0)
            list->SetSelection(0);
    } else {
        // The rate is still the same record, but its code may have been changed in the dialog, so
        // the field is read again.
        wxCommandEvent none;
        OnCbnSelendokComboIva(none);
    }
}

// Takes the id of the supplier that was created or opened; 0 or less means there is nothing to
// take over. The list is read again because the new supplier isn't in it yet, or an existing one
// may have changed its name, and the other views are told as well.
void CFirstArt::OnSupplierAnswer(LRESULT answer)
{
    if (answer <= 0)
        return;
    FillForn(static_cast<LONG>(answer));
    wxCommandEvent none;
    OnCbnSelendokComboForn(none);
    NotifyDataChanged(kViewKindFornitori);
}

void CFirstArt::OnNewForn(wxCommandEvent&)
{
    // SendMessage waits for the answer, so the supplier's id is available on return. Without a
    // host frame the answer is 0 and nothing happens.
    wxWindow* frame = HostFrame();
    OnSupplierAnswer(frame ? SendMessage(frame, WM_RECORDNEW, kViewKindFornitori, 0) : 0);
}

void CFirstArt::OnOpenForn(wxCommandEvent&)
{
    wxChoice* list = Choice(IDC_COMBO_FORN);
    const int sel = list->GetSelection();
    if (sel <= 0)
        return;
    wxWindow* frame = HostFrame();
    OnSupplierAnswer(frame ? SendMessage(frame, WM_RECORDOPEN, kViewKindFornitori,
                                         static_cast<LPARAM>(SelectedData(list)))
                           : 0);
}

// Edits the kit's components, then proposes their total as the price. The type is checked again
// because Ctrl+K leads here as well as the tool.
void CFirstArt::OnGestKit(wxCommandEvent&)
{
    if (!IsKitSelected() || !m_pArticoli)
        return;
    CKitDlg dialog(this);
    dialog.m_session = m_session;
    dialog.m_nIDDitta = m_nIDDitta;
    dialog.m_nIDKit = m_pArticoli->m_IDArticolo;
    if (dialog.DoModal() != wxID_OK)
        return;
    if (m_pArticoli->m_PrezzoStatus == DBSTATUS_S_OK)
        return; // the kit price is proposed only for an article without a price
    const COleCurrency total = articles::KitPrice(m_session, m_nIDDitta, m_pArticoli->m_IDArticolo,
                                                  COleDateTime::GetCurrentTime());
    // An invalid total means that the components couldn't be read, and 0 that no price applies;
    // neither is proposed. The price goes only into the field, where the user can still change it
    // before it is stored.
    if (total.GetStatus() == COleCurrency::valid && total > COleCurrency(0, 0))
        Edit(IDC_EDIT_PREZZO)->SetValue(FormatCurrency(total, ""));
}

void CFirstArt::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(kArticlesHelpMovie);
}

// Serves two requests. With wParam 1 it moves the controls into the record and then lets the other
// pages do their part; a failed check answers 0 before they are asked. Otherwise it moves the card
// to the article with the id in lParam. An id of 0 or less is refused in both cases.
LRESULT CFirstArt::OnSelVal(WPARAM wParam, LPARAM lParam)
{
    if (lParam <= 0)
        return 0;
    if (wParam == 1) {
        if (!UpdateData(true))
            return 0;
        QuerySiblings(1, lParam);
        return 1;
    }
    // Back to the article left when the other cannot be read, so that the card never stays without one.
    if (!m_pArticoli || !m_pArticoli->IsOpen() ||
        !MoveRecord(m_pArticoli, &ANAGRAFICHE::CArticoliSet::m_IDArticolo, &ANAGRAFICHE::CArticoliSet::m_IDArticoloParam,
                    static_cast<LONG>(lParam), true))
        return 0;
    // The record has to be shown and the dependent controls refreshed before the other pages hear
    // of the new article.
    UpdateData(false);
    RefreshAfterLoad();
    QuerySiblings(0, lParam);
    return 1;
}

// Makes sure the article's new code is still free before the card is stored. Each round takes the
// lock and looks for the code: free ends with TRUE and the lock kept, taken offers the next free
// code, a lock held elsewhere offers to retry. Any refusal or error ends with FALSE.
BOOL CFirstArt::OnSheetFinish(CPropertyPage*& pShow)
{
    // The code field to be corrected is on this page.
    pShow = this;
    if (!m_pArticoli)
        return TRUE;
    ANAGRAFICHE::CArticoliSet& d = *m_pArticoli;
    for (;;) {
        const wxString code = d.m_CodiceStatus == DBSTATUS_S_OK ? shvw::Text(d.m_Codice) : wxString();
        // A code the article already had (or none) is left as it is.
        if (code.empty() || code == articles::StoredArticleCode(m_session, d.m_IDArticolo))
            return TRUE;
        // The lock lasts until the card's commit, unless the code is taken: then it goes with
        // the savepoint, so that no other workstation waits while the user reads.
        db::CSavepoint guard(m_session);
        HRESULT hr = guard.Start();
        if (SUCCEEDED(hr))
            hr = articles::LockArticleCodes(m_session, m_nIDDitta);
        if (SUCCEEDED(hr))
            hr = articles::FindArticleCode(m_session, m_nIDDitta, d.m_IDArticolo, code);
        // The result of Release goes into hr as well, so if the savepoint can't be released, the
        // code below treats it as any other failure.
        if (hr == S_OK && SUCCEEDED(hr = guard.Release()))
            return TRUE;
        // Both this search and the lock test come before the rollback: the search still runs under
        // the lock, and the failure is looked at before more work is done on the session.
        const wxString next = hr == S_FALSE ? articles::NextFreeArticleCode(m_session, m_nIDDitta, code) : wxString();
        const bool busy = FAILED(hr) && db::LockWaitFailed(m_session);
        guard.Rollback();
        if (busy) {
            // A retry starts again with the same code and a new savepoint.
            if (saveretry::AskRetry(this))
                continue;
            return FALSE;
        }
        if (FAILED(hr)) {
            GetOleError(hr);
            return FALSE;
        }
        wxTextCtrl* edit = Edit(IDC_EDIT_CODICE);
        // No code could be proposed, for example because the taken one has no beginning before its
        // final digits, so the user has to choose.
        if (next.empty()) {
            AfxMessageBox(wxString::Format(L"Il codice %s è già assegnato a un altro articolo: sceglierne un altro.", code),
                          MB_OK | MB_ICONEXCLAMATION, this);
            edit->SetFocus();
            return FALSE;
        }
        if (AfxMessageBox(wxString::Format(L"Il codice %s è già assegnato a un altro articolo. Assegnare a questo "
                                           L"articolo il codice %s?",
                                           code, next),
                          MB_YESNO | MB_ICONQUESTION, this) != IDYES) {
            edit->SetFocus();
            return FALSE;
        }
        // The controls have already been moved into the record, so the new code must go into both.
        // The loop then checks it like the first: the lock went with the rollback, and another
        // workstation may have taken the code while the question was open.
        SetTextColumn(d.m_Codice, d.m_CodiceLength, d.m_CodiceStatus, next);
        WriteGuarded(edit, next);
    }
}

// In a wizard this page offers only Next, with no way back. The message is posted rather than
// sent, so it is handled after the sheet has finished changing pages and its own button setup
// doesn't undo it.
BOOL CFirstArt::OnSetActive()
{
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_NEXT));
    return CCardPage::OnSetActive();
}
