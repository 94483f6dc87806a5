// The extended combo box: items with a text, an image, a selected image and an indent drawn
// from the combo's image list, as a drop-down list (wxCB_READONLY) or editable; each item may
// also carry a pair of longs (CExpItemInfo). Pairs belong to their items: inserting or deleting
// an item anywhere moves the pairs of the items after it with them.
#pragma once

#include "ItemPairs.h"
#include "win/types.h"

#include <wx/imaglist.h>
#include <wx/odcombo.h>

#include <vector>

constexpr UINT CBEIF_TEXT = 0x0001;
constexpr UINT CBEIF_IMAGE = 0x0002;
constexpr UINT CBEIF_SELECTEDIMAGE = 0x0004;
constexpr UINT CBEIF_INDENT = 0x0010;
constexpr UINT CBEIF_LPARAM = 0x0020;

struct COMBOBOXEXITEM {
    UINT mask = 0;
    int iItem = -1; // −1 inserts at the end
    wxString pszText;
    int iImage = -1;
    int iSelectedImage = -1;
    int iIndent = 0;
    LPARAM lParam = 0;
};

class CComboBoxExExt : public wxOwnerDrawnComboBox {
public:
    // Pixels of one indent level.
    static constexpr int INDENT_STEP = 10;

    CComboBoxExExt() = default;
    CComboBoxExExt(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxCB_READONLY);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCB_READONLY);

    // The caller keeps the image list.
    void SetImageList(wxImageList* images);
    wxImageList* GetImageList() const { return m_images; }

    // Returns the index of the new item, or −1.
    int InsertItem(const COMBOBOXEXITEM& item);
    // A whole list appended in one insertion (a long list filled item by item spends most of its
    // time in the per-item work): every item with the image (also when selected) and the indent,
    // item i with pairs[i] when there is one. Returns the index of the first new item, or −1.
    int AppendItemsEx(const std::vector<wxString>& texts, const std::vector<CExpItemInfo>& pairs, int image,
                      int indent = 0);
    bool GetItem(COMBOBOXEXITEM& item) const;
    bool SetItem(const COMBOBOXEXITEM& item);
    int DeleteItem(int nItem);
    LPARAM GetItemData(int nItem) const;
    bool SetItemData(int nItem, LPARAM data);

    void SetItemDataEx(int nItem, long first, long second);
    void GetItemDataEx(int nItem, long& first, long& second) const;
    // Only an item whose pair was recorded is deleted.
    void DeleteItemEx(int nItem);
    void ResetContentEx();

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData, wxClientDataType type) override;
    void DoDeleteOneItem(unsigned int n) override;
    void DoClear() override;

private:
    struct Extra {
        int image = -1;
        int selectedImage = -1;
        int indent = 0;
        LPARAM data = 0;
    };
    bool IsValid(int nItem) const { return nItem >= 0 && nItem < static_cast<int>(GetCount()); }

    wxImageList* m_images = nullptr;
    std::vector<Extra> m_extra;
    CItemPairs<int> m_pairs;
};
