#include "articles/FindArtDlg.h"

#include "framework/BoundQuery.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The conditions of the two queries, in the order they are added, each with the field it
// takes its text from.
struct Condition {
    int field;
    const wchar_t* articles; // the article query's column
    const wchar_t* variants; // the variant query's column (null: the joined descriptions)
};
const Condition kConditions[] = {
    {CFindArtDlg::IDC_EDIT_CODFORN, L"CodForn", L"Articoli.CodForn"},
    {CFindArtDlg::IDC_EDIT_CODBARRE1, L"CodNat", L"Articoli.CodNat"},
    {CFindArtDlg::IDC_EDIT_CODBARRE2, L"CodIndicod", L"Articoli.CodIndicod"},
    {CFindArtDlg::IDC_EDIT_CODBARRE3, L"CodArt", L"VarArt.CodArt"},
    {CFindArtDlg::IDC_EDIT_DESCRIZIONE, L"Descrizione", nullptr},
};

// The article's and the variant's descriptions run together, in the engine's form of the
// text join: Jet's "&" (rewritten for the file engine), "+" on the server.
wxString JoinedDescriptions(db::Engine engine)
{
    return engine == db::Engine::SQLite ? L"(Articoli.Descrizione & VarArt.Descrizione)"
                                        : L"(Articoli.Descrizione + VarArt.Descrizione)";
}

} // namespace

CFindArtDlg::CFindArtDlg(wxWindow* parent)
    : wxDialog(parent, IDD, L"Ricerca Articolo", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* hint = new wxStaticText(this, wxID_ANY,
                                  L"Per cercare un articolo o una variante immettere i valori nei campi desiderati. "
                                  L"Il carattere jolly è *.");
    hint->Wrap(FromDIP(360));
    top->Add(hint, 0, wxALL | wxEXPAND, FromDIP(10));

    auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    grid->AddGrowableCol(1);
    const auto label = [&](const wxString& text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(L"&Descrizione:");
    m_descrizione = AddEdit(IDC_EDIT_DESCRIZIONE, 200);
    grid->Add(m_descrizione, 1, wxEXPAND);
    label(L"Codice &Fornitore:");
    m_codForn = AddEdit(IDC_EDIT_CODFORN, 20);
    grid->Add(m_codForn, 1, wxEXPAND);
    label(L"Codice a &Barre:");
    auto* barcode = new wxBoxSizer(wxHORIZONTAL);
    m_codBarre1 = AddEdit(IDC_EDIT_CODBARRE1, 2);
    m_codBarre2 = AddEdit(IDC_EDIT_CODBARRE2, 5);
    m_codBarre3 = AddEdit(IDC_EDIT_CODBARRE3, 5);
    const int digit = GetTextExtent(L"0").x;
    m_codBarre1->SetMinSize(wxSize(digit * 2 + FromDIP(24), -1));
    m_codBarre2->SetMinSize(wxSize(digit * 5 + FromDIP(24), -1));
    m_codBarre3->SetMinSize(wxSize(digit * 5 + FromDIP(24), -1));
    barcode->Add(m_codBarre1, 0, wxRIGHT, FromDIP(4));
    barcode->Add(m_codBarre2, 0, wxRIGHT, FromDIP(4));
    barcode->Add(m_codBarre3, 0);
    grid->Add(barcode, 0);
    top->Add(grid, 0, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(10));

    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, L"Annulla"));
    buttons->Realize();
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, FromDIP(10));
    SetSizerAndFit(top);
    CentreOnParent();
    // A constant opacity, set before the window shows; without a compositor it stays opaque.
    SetTransparent(242);

    Bind(wxEVT_INIT_DIALOG, &CFindArtDlg::OnInitDialog, this);
    Bind(wxEVT_TEXT, &CFindArtDlg::OnEnChangeEditCodbarre1, this, IDC_EDIT_CODBARRE1);
    Bind(wxEVT_TEXT, &CFindArtDlg::OnEnChangeEditCodbarre2, this, IDC_EDIT_CODBARRE2);
    Bind(wxEVT_BUTTON, &CFindArtDlg::OnOK, this, wxID_OK);
}

wxTextCtrl* CFindArtDlg::AddEdit(int id, int limit)
{
    auto* edit = new wxTextCtrl(this, id);
    edit->SetMaxLength(static_cast<unsigned long>(limit));
    return edit;
}

void CFindArtDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    m_descrizione->SetFocus();
}

// The bar code without its check digit is typed in its 2 + 5 + 5 parts, the focus moving on
// as each part fills.
void CFindArtDlg::OnEnChangeEditCodbarre1(wxCommandEvent& event)
{
    event.Skip();
    if (m_codBarre1->GetValue().length() > 1)
        m_codBarre2->SetFocus();
}

void CFindArtDlg::OnEnChangeEditCodbarre2(wxCommandEvent& event)
{
    event.Skip();
    if (m_codBarre2->GetValue().length() > 4)
        m_codBarre3->SetFocus();
}

void CFindArtDlg::OnOK(wxCommandEvent&)
{
    Search();
    EndModal(wxID_OK);
}

void CFindArtDlg::Search()
{
    shvw::CWaitCursor wait;
    wxString articles = L"SELECT IDArticolo, IDFamArt, Tipo FROM Articoli WHERE IDDitta = ?";
    wxString variants = L"SELECT VarArt.IDArticolo, VarArt.IDVarArt, Articoli.IDFamArt, Articoli.Tipo FROM Articoli "
                        L"LEFT JOIN VarArt ON Articoli.IDArticolo = VarArt.IDArticolo WHERE Articoli.IDDitta = ?";
    std::vector<SqlParam> values{m_nIDDitta};
    for (const Condition& condition : kConditions) {
        const wxString text = static_cast<wxTextCtrl*>(FindWindow(condition.field))->GetValue();
        if (text.empty())
            continue;
        articles += wxString(L" AND ") + condition.articles + L" LIKE ? ESCAPE '\\'";
        variants += L" AND " + (condition.variants ? wxString(condition.variants) : JoinedDescriptions(m_session.GetEngine())) +
                    L" LIKE ? ESCAPE '\\'";
        values.emplace_back(shvw::LikePattern(text.ToStdWstring()));
    }
    articles += L" ORDER BY Descrizione";
    variants += L" ORDER BY Articoli.Descrizione";
    // The variants are looked at only when no article matched; one error box is enough when
    // both queries fail alike.
    const bool articlesRead = Append(articles, values, true);
    if (m_arIDArticolo.empty())
        Append(variants, values, articlesRead);
}

bool CFindArtDlg::Append(const wxString& sql, const std::vector<SqlParam>& values, bool report)
{
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(query, m_session, sql.wc_str(), values);
    if (hr != S_OK) {
        // The callers take an empty result for "nothing found": say why there is none.
        if (report)
            GetOleError(hr);
        return false;
    }
    const bool variants = query.GetColumnCount() == 4;
    for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
        LONG article = 0, variant = 0, family = 0;
        short tipo = -1;
        // An article without variants, joined to none, is no variant to hand back.
        if (query.GetValue(1, article) != DBSTATUS_S_OK ||
            (variants && query.GetValue(2, variant) != DBSTATUS_S_OK))
            continue;
        const DBORDINAL next = variants ? 3 : 2;
        if (query.GetValue(next, family) != DBSTATUS_S_OK)
            family = 0;
        if (query.GetValue(next + 1, tipo) != DBSTATUS_S_OK)
            tipo = -1;
        m_arIDArticolo.push_back(article);
        m_arIDVarArt.push_back(variant);
        m_arIDFamArt.push_back(family);
        m_arTipo.push_back(tipo);
    }
    return true;
}
