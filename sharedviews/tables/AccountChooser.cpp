/*
 * Turns a company's chart of accounts into the indented entries of a combo box. ReadAccountEntries
 * loads the rows in key order and TreeBuilder links them by parent and places each at most once;
 * FillAccountChooser then copies the entries into the control with the account id as item data.
 * FindAccountEntry and FindAccountByCode rely on that item data. The form passed in decides the
 * wording, which accounts appear and how parents get their image.
 */
#include "tables/AccountChooser.h"

#include "ComboBoxExExt.h"
#include "data/ContoTexts.h"
#include "framework/BoundQuery.h"
#include "utl/ControlHelpers.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// One row of the chart. The texts stay standard strings until an entry is made of them: they
// move when the rows' vector grows, where a wxString would be copied.
struct Account {
    long id = 0;
    long parent = 0;
    // The three flags keep a NULL column apart from a 0 or an empty text, which the tree and the
    // wording treat differently.
    bool hasTipo = false;
    // Two values in one: the low 16 bits are the nature, the bits above them are compared with the
    // form's associa. 0x20003 is nature 3 with associa 2.
    long tipo = 0;
    bool hasCodice = false;
    bool hasNome = false;
    std::wstring codice, nome;
};

// A NULL type gives -1, which matches no nature and so ends in the neutral image.
int Nature(const Account& a)
{
    return a.hasTipo ? static_cast<int>(a.tipo & 0xFFFF) : -1;
}

// Natures 1 and 3 share one image, 2 and 4 another; anything else, -1 included, gets the neutral
// one.
int LeafImage(int nature)
{
    return nature == 1 || nature == 3 ? AI_LEAF_13 : nature == 2 || nature == 4 ? AI_LEAF_24 : AI_LEAF;
}

int ParentImage(int nature)
{
    return nature == 1 || nature == 3 ? AI_PARENT_13 : nature == 2 || nature == 4 ? AI_PARENT_24 : AI_PARENT;
}

// For code 12 and name Cassa the forms give "[12] Cassa", "12 (Cassa)" or "12 Cassa"; bracketed
// wins over parenthesised. A null name leaves the code alone, except that the bracketed form keeps
// its brackets and space.
wxString EntryText(const AccountChooserForm& form, std::wstring_view codice, const std::wstring_view* nome)
{
    wxString text;
    if (form.bracketed) {
        const std::wstring_view name = nome ? *nome : std::wstring_view();
        text.reserve(codice.size() + name.size() + 3);
        text.append(L"[").append(codice.data(), codice.size()).append(L"] ").append(name.data(), name.size());
        return text;
    }
    text.reserve(codice.size() + (nome ? nome->size() + 3 : 0));
    text.append(codice.data(), codice.size());
    if (!nome)
        return text;
    if (form.parenthesised)
        text.append(L" (").append(nome->data(), nome->size()).append(L")");
    else
        text.append(L" ").append(nome->data(), nome->size());
    return text;
}

// The accounts in key order and each one's sub-accounts (their places, in key order), as
// indices: building the tree copies no row.
class TreeBuilder {
public:
    // The form, accounts and entries are held by reference and must outlive the builder.
    TreeBuilder(const AccountChooserForm& form, const std::vector<Account>& accounts, std::vector<AccountEntry>& entries)
        : m_form(form), m_accounts(accounts), m_entries(entries), m_placed(accounts.size(), false)
    {
        m_children.reserve(accounts.size());
        // Rows arrive in key order, so each list of children is in key order without sorting.
        for (std::size_t i = 0; i < accounts.size(); ++i)
            m_children[accounts[i].parent].push_back(static_cast<int>(i));
    }

    void Build()
    {
        m_entries.reserve(m_entries.size() + m_accounts.size());
        // The VAT register's form walks every account, so that one whose parent is left out
        // still shows at the top; the others start from the top-level accounts.
        if (m_form.associa >= 0) {
            // An account already placed beneath its parent is skipped when the walk comes to it.
            for (std::size_t i = 0; i < m_accounts.size(); ++i)
                Place(static_cast<int>(i), 0);
        } else if (const auto top = m_children.find(0); top != m_children.end()) {
            // A NULL parent was read as 0 and counts as top level. An account whose chain of
            // parents does not lead to 0 is not reached.
            for (const int i : top->second)
                Place(i, 0);
        }
    }

private:
    // Adds one account and then, one level deeper, its children. Any early return also leaves the
    // children unvisited from here; only the walk over every account in Build can still reach
    // them, at depth 0.
    void Place(int index, int depth)
    {
        const Account& account = m_accounts[static_cast<std::size_t>(index)];
        if (m_form.strict && !account.hasTipo)
            return;
        if (m_placed[static_cast<std::size_t>(index)])
            return;
        if (m_form.associa >= 0 && (account.tipo >> 16) != m_form.associa)
            return;
        // Marked before the children are visited, so parents that refer to each other in a ring
        // cannot recurse without end.
        m_placed[static_cast<std::size_t>(index)] = true;
        int entry = -1;
        // In the strict form an account without a code gets no entry, yet its children are still
        // placed, at the depth they would have had.
        if (account.hasCodice || !m_form.strict) {
            const std::wstring_view nome(account.nome);
            entry = static_cast<int>(m_entries.size());
            m_entries.push_back({account.id, EntryText(m_form, account.codice, account.hasNome ? &nome : nullptr),
                                 LeafImage(Nature(account)), depth});
        }
        const auto children = m_children.find(account.id);
        if (children == m_children.end())
            return;
        const std::size_t before = m_entries.size();
        // The strict form takes the parent image from the nature of the first child, whether or
        // not that child gets an entry.
        if (m_form.strict && entry >= 0)
            m_entries[static_cast<std::size_t>(entry)].image =
                ParentImage(Nature(m_accounts[static_cast<std::size_t>(children->second.front())]));
        for (const int child : children->second)
            Place(child, depth + 1);
        // The other forms use the account's own nature, and only when an entry was really added
        // below it; otherwise the leaf image stays.
        if (!m_form.strict && entry >= 0 && m_entries.size() > before)
            m_entries[static_cast<std::size_t>(entry)].image = ParentImage(Nature(account));
    }

    const AccountChooserForm& m_form;
    const std::vector<Account>& m_accounts;
    std::vector<AccountEntry>& m_entries;
    std::unordered_map<long, std::vector<int>> m_children;
    std::vector<bool> m_placed;
};

} // namespace

int AccountLeafImage(long tipo)
{
    return LeafImage(static_cast<int>(tipo & 0xFFFF));
}

wxString AccountEntryText(const AccountChooserForm& form, const wxString& codice, const wxString* nome)
{
    const std::wstring_view name = nome ? std::wstring_view(nome->wc_str(), nome->length()) : std::wstring_view();
    return EntryText(form, std::wstring_view(codice.wc_str(), codice.length()), nome ? &name : nullptr);
}

// The caller receives a newly allocated list. Images go in threes by colour: index 4 is 4 / 3 = 1,
// the second colour, and 4 % 3 = 1, a parent.
wxImageList* CreateAccountImages()
{
    auto* images = new wxImageList(16, 16, true, 11);
    const wxColour mask(192, 192, 192);
    const wxColour colours[3] = {wxColour(128, 128, 128), wxColour(40, 90, 180), wxColour(30, 140, 60)};
    for (int i = 0; i < 11; ++i) {
        wxBitmap bitmap(16, 16, 24);
        {
            // The inner block ends the drawing context's hold on the bitmap before the bitmap is
            // added to the list.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(mask));
            dc.Clear();
            // 1 parent, 2 leaf; 0 and 10 stay empty (10 marks the credit side of the lines' lists).
            const int kind = i == 10 ? 0 : i % 3;
            // The limit keeps indices 9 and 10, which would give 3, inside the three colours.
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
    // Added before the query runs, so a false result can still come with this one entry.
    if (form.none)
        entries.push_back({0, L"<Nessuno>", AI_NONE, 0});
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session,
                        L"SELECT IDConto, IDMastro, Tipo, Codice, Nome FROM Conti WHERE IDDitta = ? AND Type = 0 "
                        L"ORDER BY IDConto",
                        {static_cast<LONG>(idDitta)}) != S_OK)
        return false;
    std::vector<Account> accounts;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        Account& a = accounts.emplace_back();
        LONG number = 0;
        // Columns count from 1 in SELECT order. The variable number is reused, so each value must
        // be taken before the next GetValue.
        a.id = query.GetValue(1, number) == DBSTATUS_S_OK ? number : 0;
        a.parent = query.GetValue(2, number) == DBSTATUS_S_OK ? number : 0;
        a.hasTipo = query.GetValue(3, number) == DBSTATUS_S_OK;
        a.tipo = a.hasTipo ? number : 0;
        a.hasCodice = query.GetValue(4, a.codice) == DBSTATUS_S_OK;
        a.hasNome = query.GetValue(5, a.nome) == DBSTATUS_S_OK;
    }
    query.Close();
    TreeBuilder(form, accounts, entries).Build();
    return true;
}

bool FillAccountChooser(CComboBoxExExt& chooser, db::CSession& session, long idDitta, const AccountChooserForm& form)
{
    std::vector<AccountEntry> entries;
    // The old content is replaced even when the read fails, leaving the list empty or with the
    // "none" entry alone.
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

// Searching for 0 finds the "none" entry when the form has one.
int FindAccountEntry(const CComboBoxExExt& chooser, long id)
{
    for (int i = 0; i < static_cast<int>(chooser.GetCount()); ++i)
        if (static_cast<long>(chooser.GetItemData(i)) == id)
            return i;
    return -1;
}

int FindAccountByCode(const CComboBoxExExt& chooser, db::CSession& session, const wxString& typed, wxString& code)
{
    // Every code begins with an empty text, so without this test the first entry would be chosen.
    if (typed.empty())
        return -1;
    for (int entry = 0; entry < static_cast<int>(chooser.GetCount()); ++entry) {
        // The complete code is asked for entry by entry through the session, so a late or missing
        // match costs one call for each entry passed. The comparison is case-sensitive, and the
        // code argument is left untouched without a match.
        const wxString full = GetContoCodice(static_cast<long>(chooser.GetItemData(entry)), &session, 1);
        if (full.length() >= typed.length() && full.compare(0, typed.length(), typed) == 0) {
            code = full;
            return entry;
        }
    }
    return -1;
}
