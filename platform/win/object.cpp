/*
 * Keeps the process-wide map from class names to run-time records, and implements the two arrays
 * that archives can store. Static registration objects enter records through Register; FromName
 * later finds them, and CreateObject on the result makes an instance. IsKindOf climbs base links
 * and needs no registry. Each array's Serialize reads in the order it writes, count first, so its
 * two branches must change together.
 */
#include "win/object.h"

#include "win/archive.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

// The mutex guards byName. Keys are copies of the class names, while the values point at static
// records the map does not own.
struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, CRuntimeClass*> byName;
};

} // namespace

// The platform library is linked into the program and into both shared libraries, so each
// of them carries its own copy of this code. Every copy asks the dynamic linker for the first
// definition of this symbol in the process and uses that one, so that classes registered by a
// shared library when it loads are found by the program that reads the archive.
extern "C" __attribute__((visibility("default"))) void* brivolta_runtime_class_registry_v1()
{
    // Built on first use, so registrations made during static initialisation find it ready
    // whatever order the source files initialise in.
    static ClassRegistry registry;
    return &registry;
}

static ClassRegistry& Registry()
{
    static ClassRegistry* registry = [] {
        using Fn = void* (*)();
        void* sym = dlsym(RTLD_DEFAULT, "brivolta_runtime_class_registry_v1");
        // When the lookup finds no exported symbol, this module falls back to its own registry.
        Fn fn = sym ? reinterpret_cast<Fn>(sym) : &brivolta_runtime_class_registry_v1;
        return static_cast<ClassRegistry*>(fn());
    }();
    return *registry;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// The walk starts at this class, so a class counts as derived from itself.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (!pBaseClass)
        return false;
    // The same class may exist once per shared object (see above): the name decides too.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == pBaseClass || std::strcmp(c->m_lpszClassName, pBaseClass->m_lpszClassName) == 0)
            return true;
    }
    return false;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(lpszClassName);
    return it == r.byName.end() ? nullptr : it->second;
}

CRuntimeClass* CRuntimeClass::FromName(const wxString& className)
{
    return FromName(className.ToStdString().c_str());
}

void CRuntimeClass::Register(CRuntimeClass* pClass)
{
    if (!pClass || !pClass->m_lpszClassName)
        return;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // emplace leaves an existing entry alone, so a second module's record of the same class is
    // dropped here and the name comparison in IsDerivedFrom bridges the two.
    r.byName.emplace(pClass->m_lpszClassName, pClass);
}

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    // GetRuntimeClass is virtual, so the climb starts at the most derived class that declares a
    // record.
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

// ---- CObArray ---------------------------------------------------------------------------

IMPLEMENT_SERIAL(CObArray, CObject, 0)

void CObArray::SetSize(INT_PTR nNewSize, INT_PTR)
{
    // A negative size counts as zero. Shrinking drops pointers without deleting their objects.
    m_data.resize(static_cast<std::size_t>(std::max<INT_PTR>(nNewSize, 0)), nullptr);
}

void CObArray::SetAtGrow(INT_PTR i, CObject* p)
{
    if (i < 0)
        throw std::out_of_range("CObArray::SetAtGrow");
    // With two elements, setting index 5 grows the array to six and leaves slots 2 to 4 null.
    if (static_cast<std::size_t>(i) >= m_data.size())
        m_data.resize(static_cast<std::size_t>(i) + 1, nullptr);
    m_data[static_cast<std::size_t>(i)] = p;
}

INT_PTR CObArray::Append(const CObArray& src)
{
    INT_PTR first = GetSize();
    m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    return first;
}

void CObArray::InsertAt(INT_PTR i, CObject* p, INT_PTR nCount)
{
    if (i < 0 || nCount < 0)
        throw std::out_of_range("CObArray::InsertAt");
    // Inserting past the end pads with nulls first: two elements, index 5 and a count of 2 give
    // seven, with slots 2 to 4 null.
    if (static_cast<std::size_t>(i) > m_data.size())
        m_data.resize(static_cast<std::size_t>(i), nullptr);
    m_data.insert(m_data.begin() + i, static_cast<std::size_t>(nCount), p);
}

void CObArray::RemoveAt(INT_PTR i, INT_PTR nCount)
{
    if (i < 0 || nCount < 0 || static_cast<std::size_t>(i + nCount) > m_data.size())
        throw std::out_of_range("CObArray::RemoveAt");
    m_data.erase(m_data.begin() + i, m_data.begin() + i + nCount);
}

void CObArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(m_data.size());
        for (CObject* p : m_data)
            ar.WriteObject(p);
    } else {
        // Old pointers are dropped, not deleted; the owner must have dealt with those objects
        // before loading.
        m_data.clear();
        // Grown as objects arrive, never sized from the count, which may be garbage.
        const std::uint64_t n = ar.ReadCount();
        // The cap limits only the up-front allocation: a count of 5000 reserves 1024 slots and the
        // loop still asks for 5000 elements.
        m_data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(n, 1024)));
        for (std::uint64_t i = 0; i < n; ++i)
            m_data.push_back(ar.ReadObject(nullptr));
    }
}

// ---- CStringArray -----------------------------------------------------------------------

IMPLEMENT_SERIAL(CStringArray, CObject, 0)

void CStringArray::SetSize(INT_PTR nNewSize, INT_PTR)
{
    m_data.resize(static_cast<std::size_t>(std::max<INT_PTR>(nNewSize, 0)));
}

void CStringArray::SetAtGrow(INT_PTR i, const wxString& s)
{
    if (i < 0)
        throw std::out_of_range("CStringArray::SetAtGrow");
    // Slots opened between the old end and the index hold empty strings.
    if (static_cast<std::size_t>(i) >= m_data.size())
        m_data.resize(static_cast<std::size_t>(i) + 1);
    m_data[static_cast<std::size_t>(i)] = s;
}

INT_PTR CStringArray::Append(const CStringArray& src)
{
    // The old size is the index of the first appended string.
    INT_PTR first = GetSize();
    m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    return first;
}

void CStringArray::InsertAt(INT_PTR i, const wxString& s, INT_PTR nCount)
{
    if (i < 0 || nCount < 0)
        throw std::out_of_range("CStringArray::InsertAt");
    if (static_cast<std::size_t>(i) > m_data.size())
        m_data.resize(static_cast<std::size_t>(i));
    m_data.insert(m_data.begin() + i, static_cast<std::size_t>(nCount), s);
}

void CStringArray::RemoveAt(INT_PTR i, INT_PTR nCount)
{
    if (i < 0 || nCount < 0 || static_cast<std::size_t>(i + nCount) > m_data.size())
        throw std::out_of_range("CStringArray::RemoveAt");
    m_data.erase(m_data.begin() + i, m_data.begin() + i + nCount);
}

void CStringArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(m_data.size());
        for (const wxString& s : m_data)
            ar << s;
    } else {
        m_data.clear();
        const std::uint64_t n = ar.ReadCount();
        // As in CObArray, push_back grows past the 1024 reserved slots when more strings follow.
        m_data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(n, 1024)));
        for (std::uint64_t i = 0; i < n; ++i)
            m_data.push_back(ar.ReadStringAny());
    }
}
