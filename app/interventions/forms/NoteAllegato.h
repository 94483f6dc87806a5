// The pages of numbered notes that follow each declaration of conformity: fixed text in a
// frame, the installer's variant (Allegato I, 36 lines) or the internal technical office's
// (Allegato II, its first 32 lines: no note 10).
#pragma once

class wxDC;

namespace forms {

class CNoteAllegato {
public:
    enum class Variant { AllegatoI, AllegatoII };

    explicit CNoteAllegato(Variant variant) : m_variant(variant) {}

    // The number of lines the variant prints.
    int GetLineCount() const;
    void Draw(wxDC& dc) const;

private:
    Variant m_variant;
};

} // namespace forms
