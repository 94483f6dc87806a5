/*
 * Carries the firm's values between the profile and a serialized string array. The position in the
 * array is the only link between a value and its key, so reading, writing and storing all depend
 * on the order of kFirmValueKeys.
 */
#include "plants/FirmDataFile.h"

#include "win/archive.h"
#include "win/profile.h"

#include <algorithm>
#include <memory>

// The order is part of the file format: a new key may only go at the end, and the first eleven
// must stay as older files have them.
const char* const kFirmValueKeys[kFirmValueCount] = {
    "Nome",     "Cognome",     "RagSoc",    "Via",       "Indirizzo", "NumCiv",  "Telefono",
    "CAP",      "Comune",      "Provincia", "Manutentore", "Cellulare", "Qualifica", "Settore",
    "Fax",      "EMail",       "PartIva",   "CIAA",      "Albo",      "NumAlbo"};

CStringArray ReadFirmValues(CProfile& profile)
{
    CStringArray values;
    for (const char* key : kFirmValueKeys)
        values.Add(profile.GetProfileString("Settings", key));
    return values;
}

std::vector<BYTE> FirmDataFileBytes(const CStringArray& values)
{
    std::vector<BYTE> bytes;
    CArchive ar(bytes, CArchive::store);
    // Written through a pointer, so that the class record precedes the strings, as
    // ParseFirmDataFile expects.
    ar << &values;
    ar.Close();
    return bytes;
}

bool WriteFirmDataFile(const wxString& path, const CStringArray& values, wxString* error)
{
    return ArchiveStoreFile(path, [&](CArchive& ar) { ar << &values; }, error);
}

bool ParseFirmDataFile(const std::vector<BYTE>& bytes, CStringArray& values, wxString* error)
{
    try {
        CArchive ar(bytes);
        std::unique_ptr<CObject> object(ar.ReadOwnedObject(RUNTIME_CLASS(CStringArray)));
        auto* array = dynamic_cast<CStringArray*>(object.get());
        if (!array) {
            if (error)
                *error = "no string array in the firm's data file";
            return false;
        }
        // Reached only after a complete read, so a failure leaves the caller's array untouched.
        values = *array;
        return true;
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.GetErrorMessage();
    } catch (const std::exception& e) {
        if (error)
            *error = wxString::FromUTF8(e.what());
    }
    return false;
}

void StoreFirmValues(CProfile& profile, const CStringArray& values)
{
    // Eleven values write the keys "Nome" to "Manutentore"; values past the twentieth are ignored.
    const INT_PTR count = std::min<INT_PTR>(values.GetSize(), kFirmValueCount);
    for (INT_PTR i = 0; i < count; ++i)
        profile.WriteProfileString("Settings", kFirmValueKeys[i], values[i]);
}
