// Windows-style scalar types, result codes and colours that the program's code speaks in.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

#ifndef TRUE
// Guarded because another header may define the macro first. BOOL is a plain int, so a comparison
// with TRUE misses a non-zero value such as 2.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// ---- Result codes ---------------------------------------------------------------------
// 32-bit codes with the severity in the top bit, as the record-class layer and the
// callers test them (SUCCEEDED / FAILED, or comparison with a named code).
using HRESULT = std::int32_t;

// Tests only the sign, so S_FALSE (1) succeeds just as S_OK does; a caller that must tell them
// apart compares with the name.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Codes are written as unsigned hex and converted to signed, so the top bit becomes the sign:
// 0x80004005 turns into -2147467259, which FAILED sees as below zero.
constexpr HRESULT MakeHResult(std::uint32_t code) { return static_cast<HRESULT>(code); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_ABORT = MakeHResult(0x80004004u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);

// Data-access results.
constexpr HRESULT DB_S_ENDOFROWSET = MakeHResult(0x00040EC6u);
// Positive, as is the end-of-rowset code above, so SUCCEEDED holds for both; a caller has to
// compare with the name to notice them.
constexpr HRESULT DB_S_ERRORSOCCURRED = MakeHResult(0x00040EDAu);
constexpr HRESULT DB_E_BADACCESSORHANDLE = MakeHResult(0x80040E00u);
constexpr HRESULT DB_E_BADBOOKMARK = MakeHResult(0x80040E0Eu);
constexpr HRESULT DB_E_NOTABLE = MakeHResult(0x80040E37u);
constexpr HRESULT DB_E_ERRORSINCOMMAND = MakeHResult(0x80040E14u);
constexpr HRESULT DB_E_INTEGRITYVIOLATION = MakeHResult(0x80040E2Fu);
constexpr HRESULT DB_E_CANTCONVERTVALUE = MakeHResult(0x80040E07u);
constexpr HRESULT DB_E_NOTSUPPORTED = MakeHResult(0x80040E53u);
constexpr HRESULT DB_E_ERRORSOCCURRED = MakeHResult(0x80040E21u);
constexpr HRESULT DB_E_NOTRANSACTION = MakeHResult(0x8004D00Eu);
constexpr HRESULT DB_E_ALREADYINITIALIZED = MakeHResult(0x80040E52u);
constexpr HRESULT DB_E_NOTINITIALIZED = MakeHResult(0x80040E4Bu);
constexpr HRESULT DB_SEC_E_AUTH_FAILED = MakeHResult(0x80040E4Du);
constexpr HRESULT DB_E_CONCURRENCYVIOLATION = MakeHResult(0x80040E38u);
constexpr HRESULT DB_E_DELETEDROW = MakeHResult(0x80040E23u);
constexpr HRESULT DB_E_BADROWHANDLE = MakeHResult(0x80040E04u);
constexpr HRESULT DB_E_TABLEINUSE = MakeHResult(0x80040E40u);

// ---- Column status and length of a bound column ---------------------------------------
using DBSTATUS = std::uint32_t;
using DBLENGTH = std::uintptr_t;
using DBORDINAL = std::uintptr_t;

// Column statuses carry no severity bit: SUCCEEDED would hold even for DBSTATUS_E_CANTCONVERTVALUE
// (2), so they are compared by name.
constexpr DBSTATUS DBSTATUS_S_OK = 0;
constexpr DBSTATUS DBSTATUS_E_CANTCONVERTVALUE = 2;
constexpr DBSTATUS DBSTATUS_S_ISNULL = 3;
constexpr DBSTATUS DBSTATUS_S_TRUNCATED = 4;
constexpr DBSTATUS DBSTATUS_E_DATAOVERFLOW = 6;
constexpr DBSTATUS DBSTATUS_E_UNAVAILABLE = 8;
constexpr DBSTATUS DBSTATUS_S_DEFAULT = 13;
constexpr DBSTATUS DBSTATUS_S_IGNORE = 15;

// ---- Colours ----------------------------------------------------------------------------
// 0x00BBGGRR, as the profile and the layout files store them.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b)
{
    // Each channel is cut to its low byte, so 300 becomes 44 rather than spilling into the next
    // one. RGB(255, 128, 0) gives 0x000080FF.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 and drops whatever lies above them. The result is unsigned, so a packed -1
// comes back as 65535.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Widening hi before the shift keeps the arithmetic unsigned when its top bit is set. MAKELONG(5,
// 3) gives 0x00030005, from which LOWORD reads 5 and HIWORD 3.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
