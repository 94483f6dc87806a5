#include "tables/AccountChooser.h"

#include "ComboBoxExExt.h"
#include "data/ContoTexts.h"
#include "framework/BoundQuery.h"
#include "utl/ControlHelpers.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>

#include <map>
#include <set>

namespace {

struct Account {
    long id = 0;
    long parent = 0;
    bool hasTipo = false;
    long tipo = 0;
    bool hasCodice = false;
    wxString codice, nome;
    bool hasNome = false;
};

int Nature(const Account& a)
{
    return a.hasTipo ? static_cast<int>(a.tipo & 0xFFFF) : -1;
}

int LeafImage(int nature)
{
    return nature == 1 || nature == 3 ? AI_LEAF_13 : nature == 2 || nature == 4 ? AI_LEAF_24 : AI_LEAF;
}

int ParentImage(int nature)
{
    return nature == 1 || nature == 3 ? AI_PARENT_13 : nature == 2 || nature == 4 ? AI_PARENT_24 : AI_PARENT;
}

class TreeBuilder {
public:
    TreeBuilder(const AccountChooserForm& form, std::vector<AccountEntry>& entries) : m_form(form), m_entries(entries) {}

    void Add(const Account& account) { m_children[account.parent].push_back(account); m_all.push_back(account); }

    void Build()
    {
        // The VAT register's form walks every account, so that one whose parent is left out
        // still shows at the top; the others start from the top-level accounts.
        const std::vector<Account>& top = m_form.associa >= 0 ? m_all : m_children[0];
        for (const Account& account : top)
            Place(account, 0);
    }

private:
    void Place(const Account& account, int depth)
    {
        if (m_form.strict && !account.hasTipo)
            return;
        if (m_placed.count(account.id))
            return;
        if (m_form.associa >= 0 && (account.tipo >> 16) != m_form.associa)
            return;
        m_placed.insert(account.id);
        int entry = -1;
        if (account.hasCodice || !m_form.strict) {
            AccountEntry e;
            e.id = account.id;
            e.text = AccountEntryText(m_form, account.codice, account.hasNome ? &account.nome : nullptr);
            e.image = LeafImage(Nature(account));
            e.indent = depth;
            entry = static_cast<int>(m_entries.size());
            m_entries.push_back(e);
        }
        const auto children = m_children.find(account.id);
        if (children == m_children.end())
            return;
        const std::size_t before = m_entries.size();
        if (m_form.strict && entry >= 0)
            m_entries[entry].image = ParentImage(Nature(children->second.front()));
        for (const Account& child : children->second)
            Place(child, depth + 1);
        if (!m_form.strict && entry >= 0 && m_entries.size() > before)
            m_entries[entry].image = ParentImage(Nature(account));
    }

    const AccountChooserForm& m_form;
    std::vector<AccountEntry>& m_entries;
    std::map<long, std::vector<Account>> m_children;
    std::vector<Account> m_all;
    std::set<long> m_placed;
};

} // namespace

int AccountLeafImage(long tipo)
{
    return LeafImage(static_cast<int>(tipo & 0xFFFF));
}

wxString AccountEntryText(const AccountChooserForm& form, const wxString& codice, const wxString* nome)
{
    if (form.bracketed)
        return wxString::Format(L"[%s] %s", codice, nome ? *nome : wxString());
    if (!nome)
        return codice;
    return form.parenthesised ? wxString::Format(L"%s (%s)", codice, *nome) : codice + L" " + *nome;
}

wxImageList* CreateAccountImages()
{
    auto* images = new wxImageList(16, 16, true, 11);
    const wxColour mask(192, 192, 192);
    const wxColour colours[3] = {wxColour(128, 128, 128), wxColour(40, 90, 180), wxColour(30, 140, 60)};
    for (int i = 0; i < 11; ++i) {
        wxBitmap bitmap(16, 16, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(mask));
            dc.Clear();
            // 1 parent, 2 leaf; 0 and 10 stay empty (10 marks the credit side of the lines' lists).
            const int kind = i == 10 ? 0 : i % 3;
            const wxColour colour = colours[std::min(i / 3, 2)];
            dc.SetPen(wxPen(colour));
            if (i == AI_NONE) {
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawCircle(8, 8, 5);
            } else if (kind == 1) {
                dc.SetBrush(wxBrush(colour));
                dc.DrawRectangle(1, 4, 14, 10);
                dc.DrawRectangle(1, 2, 6, 3);
            } else if (kind == 2) {
                dc.SetBrush(*wxWHITE_BRUSH);
                dc.DrawRectangle(3, 1, 10, 14);
                dc.DrawLine(5, 5, 11, 5);
                dc.DrawLine(5, 8, 11, 8);
                dc.DrawLine(5, 11, 11, 11);
            }
        }
        images->Add(bitmap, mask);
    }
    return images;
}

bool ReadAccountEntries(db::CSession& session, long idDitta, const AccountChooserForm& form,
                        std::vector<AccountEntry>& entries)
{
    entries.clear();
    if (form.none)
        entries.push_back({0, L"<Nessuno>", AI_NONE, 0});
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session,
                        L"SELECT IDConto, IDMastro, Tipo, Codice, Nome FROM Conti WHERE IDDitta = ? AND Type = 0 "
                        L"ORDER BY IDConto",
                        {static_cast<LONG>(idDitta)}) != S_OK)
        return false;
    std::vector<AccountEntry> built;
    TreeBuilder tree(form, built);
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        Account a;
        LONG number = 0;
        std::wstring text;
        a.id = query.GetValue(1, number) == DBSTATUS_S_OK ? number : 0;
        a.parent = query.GetValue(2, number) == DBSTATUS_S_OK ? number : 0;
        a.hasTipo = query.GetValue(3, number) == DBSTATUS_S_OK;
        a.tipo = a.hasTipo ? number : 0;
        a.hasCodice = query.GetValue(4, text) == DBSTATUS_S_OK;
        a.codice = a.hasCodice ? wxString(text) : wxString();
        a.hasNome = query.GetValue(5, text) == DBSTATUS_S_OK;
        a.nome = a.hasNome ? wxString(text) : wxString();
        tree.Add(a);
    }
    query.Close();
    tree.Build();
    entries.insert(entries.end(), built.begin(), built.end());
    return true;
}

bool FillAccountChooser(CComboBoxExExt& chooser, db::CSession& session, long idDitta, const AccountChooserForm& form)
{
    std::vector<AccountEntry> entries;
    const bool read = ReadAccountEntries(session, idDitta, form, entries);
    chooser.Freeze();
    chooser.ResetContentEx();
    for (const AccountEntry& entry : entries) {
        COMBOBOXEXITEM item;
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
        item.pszText = entry.text;
        item.iImage = item.iSelectedImage = entry.image;
        item.iIndent = entry.indent;
        item.lParam = entry.id;
        chooser.InsertItem(item);
    }
    chooser.Thaw();
    SetComboExDropWidth(&chooser);
    return read;
}

int FindAccountEntry(const CComboBoxExExt& chooser, long id)
{
    for (int i = 0; i < static_cast<int>(chooser.GetCount()); ++i)
        if (static_cast<long>(chooser.GetItemData(i)) == id)
            return i;
    return -1;
}

int FindAccountByCode(const CComboBoxExExt& chooser, db::CSession& session, const wxString& typed, wxString& code)
{
    if (typed.empty())
        return -1;
    for (int entry = 0; entry < static_cast<int>(chooser.GetCount()); ++entry) {
        const wxString full = GetContoCodice(static_cast<long>(chooser.GetItemData(entry)), &session, 1);
        if (full.length() >= typed.length() && full.compare(0, typed.length(), typed) == 0) {
            code = full;
            return entry;
        }
    }
    return -1;
}
