// The firm's data file that travels in every backup ("Manutentore.dat"): the firm's values of
// the profile section Settings as one string array of the class library's archive, written
// with its class record, wide strings as the program writes them.
#pragma once

#include "win/object.h"

#include <wx/string.h>

#include <vector>

class CProfile;

// The firm's values in the order the file keeps them; releases before the twentieth value
// wrote the first eleven only.
constexpr int kFirmValueCount = 20;
constexpr int kEarlierFirmValueCount = 11;
extern const char* const kFirmValueKeys[kFirmValueCount];

// The twenty values of the profile (each empty when missing).
CStringArray ReadFirmValues(CProfile& profile);

// The file's bytes, and the file itself in a folder of the caller's.
std::vector<BYTE> FirmDataFileBytes(const CStringArray& values);
bool WriteFirmDataFile(const wxString& path, const CStringArray& values, wxString* error = nullptr);

// Reads the string array back from the file's bytes; strings wide or narrow, any count. False
// (with the reason) when the bytes are not one string array.
bool ParseFirmDataFile(const std::vector<BYTE>& bytes, CStringArray& values, wxString* error = nullptr);

// Writes the values present to their keys of the profile section Settings, at most twenty:
// an older file of eleven values, or a shorter one, leaves the other keys as they are.
void StoreFirmValues(CProfile& profile, const CStringArray& values);
