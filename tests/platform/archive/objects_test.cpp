// Archived objects: class records, class references, back-references, null, the large-index
// escape, schema checks and garbage input.
#include "win/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

using Bytes = std::vector<BYTE>;

class CTestPoint : public CObject {
    DECLARE_SERIAL(CTestPoint)
public:
    CTestPoint() = default;
    CTestPoint(LONG x_, LONG y_) : x(x_), y(y_) {}
    LONG x = 0, y = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << x << y;
        else
            ar >> x >> y;
    }
};
IMPLEMENT_SERIAL(CTestPoint, CObject, 1)

// Owns what it links to only through the test's own bookkeeping.
class CTestNode : public CObject {
    DECLARE_SERIAL(CTestNode)
public:
    LONG value = 0;
    // The destructor does not free next, so a test that loads nodes has to delete each one itself.
    // Writing next nests the whole next object inside this one's record.
    CObject* next = nullptr;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << value << next;
        else
            ar >> value >> next;
    }
};
IMPLEMENT_SERIAL(CTestNode, CObject, 0)

class CTestEmpty : public CObject {
    // Has no Serialize of its own, so an object adds nothing but its tag: two bytes for each
    // further one, which keeps the large-index test small.
    DECLARE_SERIAL(CTestEmpty)
};
IMPLEMENT_SERIAL(CTestEmpty, CObject, 0)

class CTestVersioned : public CObject {
    DECLARE_SERIAL(CTestVersioned)
public:
    UINT seenSchema = 0;
    LONG a = 0, b = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << a << b;
        } else {
            // The schema comes from the stored class record, not from this class. With schema 1
            // the data holds no b; reading one would swallow the bytes of the next object.
            seenSchema = ar.GetObjectSchema();
            ar >> a;
            if (seenSchema >= 2)
                ar >> b;
        }
    }
};
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 2)

// Counts its live instances; owns the object it holds.
class CTestCounted : public CObject {
    DECLARE_SERIAL(CTestCounted)
public:
    // Rises in the constructor and falls in the destructor, so a value above the starting one
    // after a failed load means an object was left behind.
    static inline int s_live = 0;
    CTestCounted() { ++s_live; }
    ~CTestCounted() override
    {
        delete child;
        --s_live;
    }
    LONG a = 0, b = 0;
    CObject* child = nullptr;
    void Serialize(CArchive& ar) override
    {
        // child sits between a and b, so shortened data can end before, inside or after the nested
        // object.
        if (ar.IsStoring())
            ar << a << child << b;
        else
            ar >> a >> child >> b;
    }
};
IMPLEMENT_SERIAL(CTestCounted, CObject, 0)

// Not creatable by an archive.
class CTestDynamic : public CObject {
    // The class is known at run time but has no way to make an instance, so both the lookup by
    // name and CreateObject give null.
    DECLARE_DYNAMIC(CTestDynamic)
};
IMPLEMENT_DYNAMIC(CTestDynamic, CObject)

namespace {

Bytes B(std::initializer_list<int> v)
{
    Bytes out;
    for (int x : v)
        out.push_back(static_cast<BYTE>(x));
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Str(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

// Builds what the archive writes when a class appears for the first time: the tag FF FF, the
// schema, the name length as a WORD and the name without a terminator. CTestPoint with schema 1
// gives FF FF 01 00 0A 00 and ten letters.
Bytes NewClass(WORD schema, const char* name)
{
    const WORD n = static_cast<WORD>(std::strlen(name));
    return Cat({B({0xFF, 0xFF, schema & 0xFF, schema >> 8, n & 0xFF, n >> 8}), Str(name)});
}

Bytes Long(LONG v)
{
    const DWORD u = static_cast<DWORD>(v);
    return B({static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF),
              static_cast<int>(u >> 24)});
}

template <class Fn> Bytes Store(Fn fn)
{
    Bytes out;
    CArchive ar(out, CArchive::store);
    fn(ar);
    ar.Close();
    return out;
}

int CauseOf(const Bytes& data, const std::function<void(CArchive&)>& fn)
{
    try {
        CArchive ar(data);
        fn(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

TEST(ArchiveObjects, RuntimeClasses)
{
    EXPECT_EQ(CRuntimeClass::FromName("CTestPoint"), RUNTIME_CLASS(CTestPoint));
    EXPECT_EQ(CRuntimeClass::FromName(wxString("CObArray")), RUNTIME_CLASS(CObArray));
    EXPECT_EQ(CRuntimeClass::FromName("CTestDynamic"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("ctestpoint"), nullptr);
    CTestPoint p;
    EXPECT_TRUE(p.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(p.IsKindOf(RUNTIME_CLASS(CTestPoint)));
    EXPECT_FALSE(p.IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_TRUE(p.IsSerializable());
    EXPECT_FALSE(CTestDynamic().IsSerializable());
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CTestPoint)->CreateObject());
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CTestPoint));
    EXPECT_EQ(RUNTIME_CLASS(CTestDynamic)->CreateObject(), nullptr);
}

TEST(ArchiveObjects, ClassRecordThenClassReferenceThenBackReferenceAndNull)
{
    CTestPoint p1(1, 2), p2(-1, 0x10000);
    // Classes and objects share one numbering that starts at 1, with 0 kept for null. A reference
    // to an object is its plain index, a reference to a class is its index with 0x8000 set, so
    // class 1 appears as 01 80.
    const Bytes got = Store([&](CArchive& ar) {
        ar << &p1; // class 1, object 2
        ar << &p1; // back-reference to 2
        ar << &p2; // class reference 0x8001, object 3
        ar << static_cast<CObject*>(nullptr);
        ar << &p2;
    });
    const Bytes want = Cat({NewClass(1, "CTestPoint"), Long(1), Long(2), B({0x02, 0x00}), B({0x01, 0x80}), Long(-1),
                            Long(0x10000), B({0x00, 0x00}), B({0x03, 0x00})});
    EXPECT_EQ(got, want);

    CArchive ar(got);
    CTestPoint *a = nullptr, *b = nullptr, *c = nullptr, *e = nullptr;
    // Starts at a real object so that a stored null has to overwrite it.
    CObject* d = &p1;
    ar >> a >> b >> c >> d >> e;
    // Five pointers come back but just two objects: b is a and e is c. Giving each object one
    // owner avoids deleting it twice.
    std::unique_ptr<CTestPoint> ownA(a), ownC(c);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->y, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_EQ(c->x, -1);
    EXPECT_EQ(c->y, 0x10000);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(e, c);
}

TEST(ArchiveObjects, CyclesComeBackAsTheSameObjects)
{
    CTestNode a, b;
    a.value = 10;
    b.value = 20;
    a.next = &b;
    b.next = &a;
    // When b's next is read as index 2, a is still inside its own Serialize. The archive must
    // therefore enter an object into its numbering before it reads the fields.
    const Bytes got = Store([&](CArchive& ar) { ar << &a; });
    // a: class 1, object 2; b: class reference, object 3; then a again as index 2.
    EXPECT_EQ(got, Cat({NewClass(0, "CTestNode"), Long(10), B({0x01, 0x80}), Long(20), B({0x02, 0x00})}));

    CArchive ar(got);
    CTestNode* a2 = nullptr;
    ar >> a2;
    ASSERT_NE(a2, nullptr);
    auto* b2 = static_cast<CTestNode*>(a2->next);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->value, 20);
    EXPECT_EQ(b2->next, a2);
    delete b2;
    delete a2;
}

TEST(ArchiveObjects, ObjectArrayIsCountThenObjects)
{
    CTestPoint p1(5, 6), p2(7, 8);
    CObArray arr;
    arr.Add(&p1);
    arr.Add(&p2);
    arr.Add(&p1);
    arr.Add(nullptr);
    // Called directly, Serialize writes no class record for the array and gives it no index, so
    // CTestPoint is class 1 and p1 is object 2.
    const Bytes got = Store([&](CArchive& ar) { arr.Serialize(ar); });
    EXPECT_EQ(got, Cat({B({4, 0}), NewClass(1, "CTestPoint"), Long(5), Long(6), B({0x01, 0x80}), Long(7), Long(8),
                        B({0x02, 0x00}), B({0x00, 0x00})}));
    CObArray back;
    CArchive ar(got);
    back.Serialize(ar);
    ASSERT_EQ(back.GetSize(), 4);
    EXPECT_EQ(back[0], back[2]);
    EXPECT_EQ(back[3], nullptr);
    EXPECT_EQ(static_cast<CTestPoint*>(back[1])->y, 8);
    delete back[0];
    delete back[1];

    // The array as an object of its own: its class record comes first.
    CObArray empty;
    const Bytes asObject = Store([&](CArchive& a) { a << &empty; });
    EXPECT_EQ(asObject, Cat({NewClass(0, "CObArray"), B({0, 0})}));
}

TEST(ArchiveObjects, LargeIndexesUseTheBigTag)
{
    // Class CTestEmpty is index 1, its objects 2, 3, ...; index 0x7FFF and later need the
    // escape, for objects and classes alike.
    constexpr int kObjects = 0x8000;
    std::vector<CTestEmpty> objs(kObjects);
    CTestPoint late(3, 4);
    const Bytes got = Store([&](CArchive& ar) {
        // objs[i] gets index i + 2, so the last one, objs[0x7FFF], is 0x8001. CTestPoint then
        // takes 0x8002 as the next free number.
        for (auto& o : objs)
            ar << &o;
        ar << &objs[0x7FFC]; // index 0x7FFE: still a WORD
        ar << &objs[0x7FFD]; // index 0x7FFF
        ar << &late;         // class 0x8002, object 0x8003
        ar << &late;
        CTestPoint later(5, 6);
        ar << &later; // class reference 0x8002
    });
    Bytes want = NewClass(0, "CTestEmpty");
    for (int i = 1; i < kObjects; ++i)
        want = Cat({want, B({0x01, 0x80})});
    // The escape is the WORD 0x7FFF followed by a DWORD, which is why index 0x7FFF itself no
    // longer fits the short form. In the long form a class is marked by the top bit of the DWORD:
    // class 0x8002 is 0x80008002, stored as 02 80 00 80.
    want = Cat({want, B({0xFE, 0x7F}), B({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}), NewClass(1, "CTestPoint"), Long(3),
                Long(4), B({0xFF, 0x7F, 0x03, 0x80, 0x00, 0x00}), B({0xFF, 0x7F, 0x02, 0x80, 0x00, 0x80}), Long(5),
                Long(6)});
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);

    CArchive ar(got);
    std::vector<std::unique_ptr<CObject>> owned;
    std::vector<CObject*> read;
    for (int i = 0; i < kObjects; ++i) {
        CObject* p = nullptr;
        ar >> p;
        ASSERT_NE(p, nullptr);
        owned.emplace_back(p);
        read.push_back(p);
    }
    CObject *r1, *r2, *l1, *l2, *l3;
    ar >> r1 >> r2 >> l1 >> l2 >> l3;
    owned.emplace_back(l1);
    owned.emplace_back(l3);
    EXPECT_EQ(r1, read[0x7FFC]);
    EXPECT_EQ(r2, read[0x7FFD]);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(static_cast<CTestPoint*>(l1)->y, 4);
    EXPECT_EQ(static_cast<CTestPoint*>(l3)->x, 5);
}

TEST(ArchiveObjects, SchemaMismatchIsRefused)
{
    // CTestPoint is declared with schema 1 and is not versionable, so a stored 2 is refused even
    // though the fields that follow would fit.
    const Bytes data = Cat({NewClass(2, "CTestPoint"), Long(1), Long(2)});
    CObject* p = nullptr;
    try {
        CArchive ar(data);
        ar >> p;
        FAIL() << "loaded";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
        EXPECT_NE(e.GetErrorMessage().find("CTestPoint"), wxString::npos) << e.GetErrorMessage();
    }
    EXPECT_EQ(p, nullptr);
}

TEST(ArchiveObjects, VersionableClassSeesTheStoredSchema)
{
    // Written by an older program with schema 1 (one field), read by schema 2.
    const Bytes data = Cat({NewClass(1, "CTestVersioned"), Long(7), B({0x01, 0x80}), Long(8)});
    CArchive ar(data);
    CTestVersioned *a = nullptr, *b = nullptr;
    // b's record has just a class reference and no schema. It still sees 1, so the archive has to
    // keep the stored schema with the class for later objects.
    ar >> a >> b;
    std::unique_ptr<CTestVersioned> oa(a), ob(b);
    EXPECT_EQ(a->seenSchema, 1u);
    EXPECT_EQ(a->a, 7);
    EXPECT_EQ(b->seenSchema, 1u);
    EXPECT_EQ(b->a, 8);
    // Our own writing stores schema 2 (the versionable flag is not part of the number).
    CTestVersioned v;
    EXPECT_EQ(Store([&](CArchive& s) { s << &v; }), Cat({NewClass(2, "CTestVersioned"), Long(0), Long(0)}));
}

TEST(ArchiveObjects, WrongOrUnknownClassesAndBadIndexesThrow)
{
    const Bytes point = Cat({NewClass(1, "CTestPoint"), Long(1), Long(2)});
    std::vector<std::unique_ptr<CObject>> leftovers;
    auto readNode = [&](CArchive& ar) {
        CTestNode* n = nullptr;
        ar >> n;
        leftovers.emplace_back(n);
    };
    auto readAny = [&](CArchive& ar) {
        CObject* o = nullptr;
        ar >> o;
        leftovers.emplace_back(o);
    };
    auto readTwo = [&](CArchive& ar) {
        readAny(ar);
        readAny(ar);
    };
    EXPECT_EQ(CauseOf(point, readNode), CArchiveException::badClass);
    EXPECT_EQ(CauseOf(Cat({NewClass(0, "CNoSuchClass")}), readAny), CArchiveException::badClass);
    EXPECT_EQ(CauseOf(Cat({NewClass(0xFFFF, "CTestDynamic")}), readAny), CArchiveException::badClass);
    // The name length of 200 is refused as such: reading on would have run out of data and given
    // endOfFile.
    EXPECT_EQ(CauseOf(Cat({B({0xFF, 0xFF, 0, 0, 200, 0})}), readAny), CArchiveException::badClass);
    // A class reference before any class, and one pointing at an object.
    EXPECT_EQ(CauseOf(B({0x01, 0x80}), readAny), CArchiveException::badIndex);
    EXPECT_EQ(CauseOf(Cat({point, B({0x02, 0x80})}), readTwo), CArchiveException::badIndex);
    // An object reference beyond the map, and one pointing at a class.
    EXPECT_EQ(CauseOf(B({0x05, 0x00}), readAny), CArchiveException::badIndex);
    // point fills index 1 with the class and 2 with the object. 0x8002 above asks for a class at
    // 2, and 0x0001 asks for an object at 1; both entries exist but are of the wrong kind.
    EXPECT_EQ(CauseOf(Cat({point, B({0x01, 0x00})}), readTwo), CArchiveException::badIndex);
    EXPECT_EQ(CauseOf(B({0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}), readAny), CArchiveException::badIndex);
    // Writing a class that is not serialisable.
    CTestDynamic dyn;
    Bytes out;
    CArchive st(out, CArchive::store);
    try {
        st << &dyn;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

TEST(ArchiveObjects, TruncatedObjectsThrow)
{
    CTestNode a, b;
    a.value = 1;
    b.value = 2;
    a.next = &b;
    CTestPoint p(3, 4);
    CObArray arr;
    arr.Add(&a);
    arr.Add(&p);
    arr.Add(&b);
    const Bytes full = Store([&](CArchive& ar) { arr.Serialize(ar); });
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        const Bytes part(full.begin(), full.begin() + cut);
        CObArray back;
        const int cause = CauseOf(part, [&](CArchive& ar) { back.Serialize(ar); });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << cut;
        for (INT_PTR i = 0; i < back.GetSize(); ++i) {
            if (back[i] && back[i]->IsKindOf(RUNTIME_CLASS(CTestPoint)))
                delete back[i];
        }
        // Nodes are kept only by the array or by each other here; a leak in a failed load
        // is the class library's rule and acceptable in this test.
    }
}

TEST(ArchiveObjects, AnObjectCutShortIsFreed)
{
    CTestCounted inner;
    CTestCounted outer;
    outer.child = &inner;
    const Bytes full = Store([&](CArchive& ar) { ar << &outer; });
    // inner lives on the stack; left in place, outer's destructor would delete it.
    outer.child = nullptr;
    // Already counts inner and outer, so the check below is against this number, not zero.
    const int before = CTestCounted::s_live;
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        const Bytes part(full.begin(), full.begin() + cut);
        EXPECT_EQ(CauseOf(part, [](CArchive& ar) {
                      CObject* o = nullptr;
                      ar >> o;
                      delete o;
                  }),
                  CArchiveException::endOfFile)
            << cut;
        // Late cuts matter: in the 38 bytes, a cut at 37 fails on outer's b after child was fully
        // loaded, and both objects have to be gone by now.
        EXPECT_EQ(CTestCounted::s_live, before) << "cut at " << cut;
    }
}

TEST(ArchiveObjects, AnOwnerTakesNoSecondReferenceToAnObject)
{
    CTestPoint p(1, 2);
    const Bytes twice = Store([&](CArchive& ar) {
        ar << &p;
        ar << &p;
        ar << static_cast<const CObject*>(nullptr);
    });
    {
        CArchive ar(twice);
        std::unique_ptr<CObject> first(ar.ReadOwnedObject(RUNTIME_CLASS(CTestPoint)));
        ASSERT_TRUE(first);
        try {
            // The record here is a back-reference to the object that first already owns. Returning
            // it would lead to two deletes, so it is refused with badIndex, although the index
            // itself is valid.
            ar.ReadOwnedObject(RUNTIME_CLASS(CTestPoint));
            FAIL() << "the same object came back for a second owner";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        }
    }
    // The shared form stays what the class library reads: the same object again, and null.
    CArchive ar(twice);
    // A new archive starts its numbering afresh, so this reads a second, separate point.
    std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
    EXPECT_EQ(ar.ReadObject(nullptr), first.get());
    EXPECT_EQ(ar.ReadOwnedObject(nullptr), nullptr);
}

TEST(ArchiveObjects, DeepNestingIsStopped)
{
    // 5000 nodes each holding the next: far deeper than any real file.
    Bytes data = Cat({NewClass(0, "CTestNode"), Long(0)});
    for (int i = 1; i < 5000; ++i)
        data = Cat({data, B({0x01, 0x80}), Long(i)});
    // The null closes the chain, so the data is complete and endOfFile cannot be the reason for
    // the refusal. badIndex has to come from the depth alone.
    data = Cat({data, B({0, 0})});
    EXPECT_EQ(CauseOf(data, [](CArchive& ar) {
                  CObject* o;
                  ar >> o;
              }),
              CArchiveException::badIndex);
}

TEST(ArchiveObjects, GarbageNeverCrashes)
{
    // The array is written twice, first as bare contents and then as an object. The second time
    // its elements are back-references, so the damaged bytes can hit class records, references,
    // counts and text.
    const Bytes seed = Store([](CArchive& ar) {
        CTestNode a, b;
        CTestPoint p(1, 2);
        a.next = &p;
        b.next = &a;
        CObArray arr;
        arr.Add(&b);
        arr.Add(&p);
        CStringArray s;
        s.Add("abc");
        arr.Serialize(ar);
        s.Serialize(ar);
        ar << &arr;
    });
    // The fixed seed gives the same 3000 damaged inputs on every run, so a failure can be
    // repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        Bytes data = seed;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f)
            data[rng() % data.size()] = static_cast<BYTE>(rng());
        // About a third of the rounds are also cut, to anything from empty to one byte short.
        if (rng() % 3 == 0)
            data.resize(rng() % data.size());
        CObArray arr;
        CStringArray s;
        CObject* o = nullptr;
        try {
            // CArchiveException is an accepted outcome, as is a load that succeeds; another
            // exception type would leave the try block and fail the test.
            CArchive ar(data);
            arr.Serialize(ar);
            s.Serialize(ar);
            ar >> o;
        } catch (const CArchiveException&) {
        }
        // Whatever was read is dropped without following its pointers (they may be shared).
    }
    SUCCEED();
}

} // namespace
