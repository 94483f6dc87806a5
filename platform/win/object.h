// The class library's object root: CObject with a run-time class record (name, schema,
// factory, base), the registry that finds a class by the name an archive stores, the
// DECLARE_/IMPLEMENT_ macro pairs, and the two serialisable arrays the program's files use
// (CObArray, CStringArray). The archive itself is in archive.h.
//
//   class CThing : public CObject {
//       DECLARE_SERIAL(CThing)
//   public:
//       void Serialize(CArchive& ar) override;
//   };
//   IMPLEMENT_SERIAL(CThing, CObject, 1)        // in the .cpp, at namespace scope
//
// A serialisable class must have a public or protected default constructor. Its class name
// is what the archive stores, so it must be the same name the Windows program used (files
// written there must load here) and at most 63 ASCII characters.
//
// The registry is filled by the IMPLEMENT_SERIAL / IMPLEMENT_DYNCREATE objects when their
// translation unit is loaded: a class that is only ever created by an archive must live in a
// source file that the program links in (a static library drops unreferenced objects).
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using ULONGLONG = std::uint64_t;

class CArchive;
class CObject;

// Set in a class's schema to let one class read older (or newer) schema numbers: the archive
// then hands the number it found to Serialize through CArchive::GetObjectSchema() instead of
// refusing the object.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

// The run-time description of a class. Constant-initialised static objects, one per class.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                      // 0xFFFF: not serialisable (DECLARE_DYNAMIC / DYNCREATE)
    CObject* (*m_pfnCreateObject)();     // null: not dynamically creatable
    CRuntimeClass* m_pBaseClass;         // null only for CObject

    // A new object of this class, or null when the class has no factory.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    bool IsSerializable() const { return m_wSchema != 0xFFFF && m_pfnCreateObject != nullptr; }

    // The registered class with this name (exact, case-sensitive), or null.
    static CRuntimeClass* FromName(const char* lpszClassName);
    static CRuntimeClass* FromName(const wxString& className);
    // Entered by the IMPLEMENT_ macros; the first class registered under a name wins.
    static void Register(CRuntimeClass* pClass);
};

// Registers a class when its translation unit is initialised (used by the macros).
struct CRuntimeClassRegistration {
    explicit CRuntimeClassRegistration(CRuntimeClass* pClass) { CRuntimeClass::Register(pClass); }
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// Like the class library's, these leave the class body in public access.
#define DECLARE_DYNAMIC(class_name)                                              \
public:                                                                          \
    static CRuntimeClass class##class_name;                                      \
    static constexpr CRuntimeClass* GetThisClass() { return &class##class_name; } \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define BRV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                        \
    CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                   (wSchema), (pfnNew), &base_class_name::class##base_class_name}; \
    CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    BRV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                  \
    CObject* class_name::CreateObject() { return new class_name; }                        \
    BRV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, &class_name::CreateObject) \
    static const CRuntimeClassRegistration brv_register_##class_name(&class_name::class##class_name);

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                \
    CObject* class_name::CreateObject() { return new class_name; }                            \
    BRV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, (wSchema), &class_name::CreateObject) \
    static const CRuntimeClassRegistration brv_register_##class_name(&class_name::class##class_name);

class CObject {
public:
    virtual ~CObject() = default;

    static CRuntimeClass classCObject;
    static constexpr CRuntimeClass* GetThisClass() { return &classCObject; }
    virtual CRuntimeClass* GetRuntimeClass() const;

    // Writes (ar.IsStoring()) or reads the object's own fields. The base does nothing.
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// An array of object pointers. It does not own its elements (the class library's rule):
// whoever fills it deletes them. Serialize writes the count (WriteCount) then each element
// as an archived object (class record, back-reference or null); loading appends what it reads,
// so a failed load leaves the objects read so far in the array for the caller to delete.
class CObArray : public CObject {
    DECLARE_SERIAL(CObArray)
public:
    CObArray() = default;
    CObArray(const CObArray&) = default;
    CObArray& operator=(const CObArray&) = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);

    CObject* GetAt(INT_PTR i) const { return m_data.at(static_cast<std::size_t>(i)); }
    void SetAt(INT_PTR i, CObject* p) { m_data.at(static_cast<std::size_t>(i)) = p; }
    CObject*& ElementAt(INT_PTR i) { return m_data.at(static_cast<std::size_t>(i)); }
    CObject* operator[](INT_PTR i) const { return GetAt(i); }
    CObject*& operator[](INT_PTR i) { return ElementAt(i); }
    CObject** GetData() { return m_data.data(); }
    const CObject* const* GetData() const { return m_data.data(); }

    void SetAtGrow(INT_PTR i, CObject* p);
    INT_PTR Add(CObject* p)
    {
        m_data.push_back(p);
        return GetUpperBound();
    }
    INT_PTR Append(const CObArray& src);
    void Copy(const CObArray& src) { m_data = src.m_data; }
    void InsertAt(INT_PTR i, CObject* p, INT_PTR nCount = 1);
    void RemoveAt(INT_PTR i, INT_PTR nCount = 1);
    void RemoveAll() { m_data.clear(); }
    void FreeExtra() { m_data.shrink_to_fit(); }

    void Serialize(CArchive& ar) override;

private:
    std::vector<CObject*> m_data;
};

// An array of strings: the count (WriteCount), then each string in the archive's string form.
class CStringArray : public CObject {
    DECLARE_SERIAL(CStringArray)
public:
    CStringArray() = default;
    CStringArray(const CStringArray&) = default;
    CStringArray& operator=(const CStringArray&) = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);

    const wxString& GetAt(INT_PTR i) const { return m_data.at(static_cast<std::size_t>(i)); }
    void SetAt(INT_PTR i, const wxString& s) { m_data.at(static_cast<std::size_t>(i)) = s; }
    wxString& ElementAt(INT_PTR i) { return m_data.at(static_cast<std::size_t>(i)); }
    const wxString& operator[](INT_PTR i) const { return GetAt(i); }
    wxString& operator[](INT_PTR i) { return ElementAt(i); }

    void SetAtGrow(INT_PTR i, const wxString& s);
    INT_PTR Add(const wxString& s)
    {
        m_data.push_back(s);
        return GetUpperBound();
    }
    INT_PTR Append(const CStringArray& src);
    void Copy(const CStringArray& src) { m_data = src.m_data; }
    void InsertAt(INT_PTR i, const wxString& s, INT_PTR nCount = 1);
    void RemoveAt(INT_PTR i, INT_PTR nCount = 1);
    void RemoveAll() { m_data.clear(); }

    void Serialize(CArchive& ar) override;

private:
    std::vector<wxString> m_data;
};
