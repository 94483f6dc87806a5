// The items of the accounts view: a small tree with the six column texts of each item, its
// account id, its packed type and its icon, and the walk over the rows that are shown (every
// item whose ancestors are all expanded, in pre-order). It has no window, so that the walk,
// the depths and the row numbers are tested headless; the view's window paints from it.
#pragma once

#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

class CContiTree {
public:
    class CItem {
    public:
        CItem* GetParent() const { return m_pParent; }
        const std::vector<std::unique_ptr<CItem>>& GetChildren() const { return m_children; }
        bool HasChildren() const { return !m_children.empty(); }
        bool IsExpanded() const { return m_bExpanded; }
        long GetData() const { return m_lData; }
        int GetImage() const { return m_nImage; }
        void SetImage(int image) { m_nImage = image; }
        // The six column texts; an item made without texts (the header's placeholder) has none.
        bool HasTexts() const { return m_bTexts; }
        const wxString& GetText(int column) const { return m_texts[static_cast<size_t>(column)]; }

    private:
        friend class CContiTree;
        CItem* m_pParent = nullptr;
        std::vector<std::unique_ptr<CItem>> m_children;
        bool m_bExpanded = false;
        bool m_bTexts = false;
        long m_lData = 0;
        int m_nImage = -1;
        std::array<wxString, 6> m_texts;
    };

    // An item appended as the last child of parent (a top-level item for none); with texts it
    // gets six texts, text 0 the one given.
    CItem* Append(CItem* parent, long data, bool texts, const wxString& text = wxString(), int image = -1);
    // Removes the item with its sub-tree; nothing for none.
    void Delete(CItem* item);
    // Every item after the first top-level one (which is the header's placeholder) goes.
    void DeleteAfterFirst();
    // False for an item without texts or a column outside 0 to 5.
    bool SetText(CItem* item, int column, const wxString& text);
    void SetExpanded(CItem* item, bool expanded);

    const std::vector<std::unique_ptr<CItem>>& GetRoots() const { return m_roots; }
    CItem* GetFirstRoot() const { return m_roots.empty() ? nullptr : m_roots.front().get(); }
    // All items, the placeholder included.
    int GetCount() const { return m_nCount; }
    // Number of ancestors: 0 for a top-level item.
    static int GetDepth(const CItem* item);
    CItem* GetNextSibling(const CItem* item) const;
    CItem* GetPrevSibling(const CItem* item) const;
    // The last child, none without children.
    static CItem* GetLastChild(const CItem* item);

    // ---- the shown rows ----
    int GetVisibleCount() const;
    // The item of shown row n, none outside the rows; the row of an item, -1 when an ancestor
    // is collapsed.
    CItem* GetVisibleItem(int row) const;
    int GetVisibleRow(const CItem* item) const;
    CItem* GetNextVisible(const CItem* item) const;
    CItem* GetPrevVisible(const CItem* item) const;
    CItem* GetLastVisible() const;

private:
    const std::vector<std::unique_ptr<CItem>>& Siblings(const CItem* item) const;
    static int CountOf(const CItem* item);

    std::vector<std::unique_ptr<CItem>> m_roots;
    int m_nCount = 0;
};
