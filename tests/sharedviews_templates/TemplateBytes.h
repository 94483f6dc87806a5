// Template files written by hand, byte by byte, for the tests of the template file.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <cstring>
#include <string>
#include <vector>

namespace tmpltest {

struct Bytes {
    std::vector<BYTE> v;
    Bytes& b(BYTE x) { v.push_back(x); return *this; }
    Bytes& w(WORD x) { b(BYTE(x & 0xFF)); return b(BYTE(x >> 8)); }
    Bytes& d(DWORD x) { w(WORD(x & 0xFFFF)); return w(WORD(x >> 16)); }
    Bytes& l(LONG x) { return d(static_cast<DWORD>(x)); }
    Bytes& f(float x)
    {
        DWORD u;
        std::memcpy(&u, &x, 4);
        return d(u);
    }
    Bytes& ascii(const std::string& s)
    {
        for (char c : s)
            b(BYTE(c));
        return *this;
    }
    Bytes& zeros(std::size_t n)
    {
        v.insert(v.end(), n, 0);
        return *this;
    }
    // A new class record: tag, schema 0, name.
    Bytes& newClass(const std::string& name) { return w(0xFFFF).w(0).w(WORD(name.size())).ascii(name); }
    // The wide string form with its count prefix.
    Bytes& wide(const std::u16string& s)
    {
        b(0xFF).w(0xFFFE);
        if (s.size() < 0xFF)
            b(BYTE(s.size()));
        else if (s.size() < 0xFFFE)
            b(0xFF).w(WORD(s.size()));
        else
            b(0xFF).w(0xFFFF).d(DWORD(s.size()));
        for (char16_t c : s)
            w(c);
        return *this;
    }
};

// The document fields before the object list: no embedded items, an A4 page, the usual
// margins, white paper, the customers' list, the usual bands.
inline Bytes Header(DWORD embedded = 0)
{
    Bytes h;
    h.d(embedded).l(827).l(1169).l(2500).l(2000).l(2000).l(2000).d(0x00FFFFFF).l(0x20001).f(0.2f).f(0.8f);
    return h;
}

// The fields every object stores, with a pen of width `pen` and the text given; the font is
// Liberation Sans, 12 hundredths of an inch high, bold.
inline void CommonFields(Bytes& out, LONG l, LONG t, LONG r, LONG bt, LONG pen, const std::u16string& text, LONG id,
                         LONG cat)
{
    out.l(l).l(t).l(r).l(bt);
    out.w(1).d(6).l(pen).l(pen).d(0x000000FF); // pen flag, inside frame, red
    out.w(0).d(0).d(0x00FFFFFF).d(0);          // brush flag off, solid white
    out.d(0x00008000);                         // text colour: green
    out.l(-12).l(0).l(0).l(0).l(700).b(0).b(0).b(0).b(1).b(0).b(0).b(0).b(0);
    const std::u16string face = u"Liberation Sans";
    for (char16_t c : face)
        out.w(c);
    out.zeros(2 * (32 - face.size()));
    out.wide(text);
    out.l(id).l(cat);
}

} // namespace tmpltest
