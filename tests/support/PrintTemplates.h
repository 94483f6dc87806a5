// Page templates built in code for the printing tests: an A4 page (8.27 × 11.69 inches, the
// origin at its centre, y upwards) without margins, with data fields at the given rectangles,
// saved as a file and listed as the only template of its entity in the profile's "Modelli", so
// that the template chooser takes it without asking.
#pragma once

#include "DrawObj.h"
#include "ModelliDoc.h"
#include "PdfText.h"
#include "TemplateList.h"

#include "win/profile.h"

#include <algorithm>
#include <vector>

namespace testenv {

struct TemplateField {
    RECT position;
    LONG field; // the print field number (Stampe.IDStampa)
    LONG category = 0; // the field's category (a document's row fields have their own)
};

// A template document whose page a test sets.
class CTestTemplateDoc : public CModelliDoc {
public:
    void SetPage(SIZE size) { m_size = size; }
};

inline bool SaveListedTemplate(const wxString& path, int entity, WORD form, const std::vector<TemplateField>& fields)
{
    CTestTemplateDoc design;
    design.SetPage({827, 1169});
    design.m_rectMargins = RECT{0, 0, 0, 0};
    design.m_nTemplateKind = MAKELONG(entity, form);
    for (const TemplateField& f : fields) {
        auto* obj = new CDrawRect(f.position);
        obj->m_nShape = SHAPE_FIELD;
        obj->m_nIDStampa = f.field;
        obj->m_nCategoria = f.category;
        obj->m_bNew = false;
        obj->m_logfont.lfHeight = -20;
        design.Add(obj);
    }
    if (!design.OnSaveDocument(path))
        return false;
    design.Modify(false);
    GetAppProfile().WriteProfileInt("Modelli", wxString::Format("t%d", entity), 0);
    return AddTemplateToList(entity, path, GetAppProfile());
}

// The words printed on a page of such a template at a template height (hundredths of an inch
// above the page's centre), left to right, joined by blanks.
inline wxString TemplateLineAt(const PdfPage& page, int top)
{
    const double y = (584.5 - top) * 0.72;
    std::vector<const PdfWord*> line;
    for (const auto& w : page.words)
        if (w.yMin > y - 2.0 && w.yMin < y + 10.0)
            line.push_back(&w);
    std::sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->xMin < b->xMin; });
    wxString out;
    for (const auto* w : line)
        out += (out.empty() ? "" : " ") + w->text;
    return out;
}

} // namespace testenv
