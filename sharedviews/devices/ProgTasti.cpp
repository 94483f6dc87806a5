/*
 * Moves text in and out of a key's fixed arrays; the getters stop at the terminator or the field's
 * limit.
 */
#include "devices/ProgTasti.h"

#include <algorithm>
#include <cwchar>

namespace {

template <size_t N>
void CopyText(wchar_t (&target)[N], const wxString& text)
{
    const std::wstring w = text.ToStdWstring();
    // One place is kept for the terminator: of 300 characters given to szComando, 255 remain.
    const size_t n = std::min(w.size(), N - 1);
    std::wmemcpy(target, w.data(), n);
    target[n] = L'\0';
}

} // namespace

wxString CProgTasti::GetNome() const
{
    return wxString(szNome, wcsnlen(szNome, kMaxNome));
}

wxString CProgTasti::GetComando() const
{
    return wxString(szComando, wcsnlen(szComando, kMaxComando));
}

void CProgTasti::SetNome(const wxString& strNome)
{
    CopyText(szNome, strNome);
}

void CProgTasti::SetComando(const wxString& strComando)
{
    CopyText(szComando, strComando);
}
