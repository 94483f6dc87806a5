// The template view: shows the template document in its frame. What the document and its
// objects ask of it: the selection, repainting one object, the page size and the mapping of
// document coordinates to its window.
#pragma once

#include "DocMapping.h"

#include <wx/docview.h>

#include <vector>

class CDrawObj;

class CModelliView : public wxView {
public:
    CModelliView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    // The frame keeps the title its owner gives it: a document's new name does not retitle it.
    void OnChangeFilename() override {}

    // The selection.
    bool IsSelected(const CDrawObj* pObj) const;
    void Select(CDrawObj* pObj, bool bAdd = false);
    // Takes the object out of the selection (the document removed or deleted it).
    void Remove(CDrawObj* pObj);
    const std::vector<CDrawObj*>& GetSelection() const { return m_selection; }

    // Repaints the object's area.
    virtual void InvalObj(CDrawObj* pObj);
    // The document's page size changed.
    virtual void SetPageSize(const SIZE& size);
    const SIZE& GetPageSize() const { return m_pageSize; }

    // Document coordinates to the view's window and back.
    const CDocMapping& GetMapping() const { return m_mapping; }
    void SetMapping(const CDocMapping& mapping) { m_mapping = mapping; }

protected:
    std::vector<CDrawObj*> m_selection;
    SIZE m_pageSize;
    CDocMapping m_mapping;

private:
    wxDECLARE_DYNAMIC_CLASS(CModelliView);
};
