// One programmable key of the cash register's keypad: its label, its command (text that may
// hold control characters; stored, never run) and its colours. The host owns a table of
// kTasti keys, indexed by the key's control id minus 3900.
#pragma once

#include "win/types.h"

#include <wx/string.h>

struct CProgTasti {
    static constexpr size_t kMaxNome = 100;
    static constexpr size_t kMaxComando = 255;

    wchar_t szNome[kMaxNome + 1] = {};
    wchar_t szComando[kMaxComando + 1] = {};
    COLORREF crTesto = 0;
    COLORREF crRiempimento = 0;

    wxString GetNome() const;
    wxString GetComando() const;
    // At most the field's characters are kept, always terminated.
    void SetNome(const wxString& strNome);
    void SetComando(const wxString& strComando);
};

constexpr int kTasti = 27;
