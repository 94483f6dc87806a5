/*
 * Renders the column bindings, parameters and rowset properties of a record class as one-line
 * strings, and adds rows for tests to read. The Describe functions build one word per entry and
 * join them with single spaces, so order is part of the result and an empty map gives an empty
 * string. RecordsDb writes causals by SQL text and note rows through a record class; both hand
 * back the value their insert yields as key.
 */
#include "Records.h"

#include "db/Utf8.h"

#include <cwchar>

namespace recordstest {

namespace {

// Both boolean widths give the same word, so the text does not tell Bool16 from Bool32. A string
// capacity of 11 gives W10.
std::string TypeName(const db::Binding& b)
{
    switch (b.type) {
    case db::BindType::I2: return "I2";
    case db::BindType::I4: return "I4";
    case db::BindType::I8: return "I8";
    case db::BindType::R4: return "R4";
    case db::BindType::R8: return "R8";
    case db::BindType::CY: return "CY";
    case db::BindType::Date: return "DATE";
    case db::BindType::DbDate: return "DBDATE";
    case db::BindType::DbTimestamp: return "DBTIMESTAMP";
    case db::BindType::Bool16:
    case db::BindType::Bool32: return "BOOL";
    case db::BindType::WStr: return "W" + std::to_string(b.capacity - 1); // characters, the terminator aside
    case db::BindType::Bytes: return "B" + std::to_string(b.capacity);
    }
    return "?";
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

} // namespace

std::string DescribeColumns(const db::RecordMap& map)
{
    std::vector<std::string> words;
    for (const auto& b : map.columns)
        words.push_back((b.name.empty() ? "#" + std::to_string(b.ordinal) : b.name) + ":" + TypeName(b) + "@" +
                        std::to_string(b.accessor));
    return Joined(words);
}

std::string DescribeParams(const db::RecordMap& map)
{
    std::vector<std::string> words;
    for (const auto& b : map.params)
        words.push_back(TypeName(b));
    return Joined(words);
}

std::string DescribeProperties(void (*getProperties)(db::CDBPropSet*))
{
    db::CDBPropSet set;
    getProperties(&set);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < set.GetPropertyCount(); ++i) {
        const db::CDBProp& p = set.GetProperty(i);
        std::string w;
        switch (p.id) {
        case db::DBPROP_CANFETCHBACKWARDS: w = "FETCHBACK"; break;
        case db::DBPROP_CANSCROLLBACKWARDS: w = "SCROLLBACK"; break;
        case db::DBPROP_SERVERDATAONINSERT: w = "SERVERDATA"; break;
        case db::DBPROP_ABORTPRESERVE: w = "ABORT"; break;
        case db::DBPROP_COMMITPRESERVE: w = "COMMIT"; break;
        case db::DBPROP_IRowsetChange: w = "CHANGE"; break;
        case db::DBPROP_UPDATABILITY: w = "UPDATABILITY"; break;
        default: w = std::to_string(p.id);
        }
        // A true boolean adds nothing, a false one adds "=0", and any other property adds its
        // number, so a required UPDATABILITY of 7 reads "UPDATABILITY=7!".
        if (p.isBool ? !p.boolValue : true)
            w += "=" + std::to_string(p.isBool ? 0 : p.longValue);
        if (p.options == db::DBPROPOPTIONS_REQUIRED)
            w += "!";
        words.push_back(w);
    }
    return Joined(words);
}

LONG RecordsDb::Causale(LONG ditta, short numerazione, short tipo)
{
    // The counter rises before use, so the first code is C1 and no two causals of one fixture
    // share a code.
    const std::wstring values = std::to_wstring(ditta) + L", 'C" + std::to_wstring(++m_codes) + L"', " +
                                std::to_wstring(numerazione) + L", " + std::to_wstring(tipo);
    return Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Numerazione, Tipo", values);
}

// The km value goes into Sconto1, the column CFillRifAutoSet reads its MinKm and MaxKm from.
// Nulling comes before the Put calls, which would otherwise lose their status. Arguments left at 0
// are stored as 0, not null.
LONG RecordsDb::NoteRow(LONG bolla, LONG articolo, double qt, LONG autoCant, float km, LONG um, LONG variante)
{
    auto set = std::make_unique<MOVIMENTI::CSottoBolleSet>();
    EXPECT_EQ(set->OpenRowset(m_session), S_OK);
    NullAccessorOne(*set);
    Put(set->m_IDBolla, set->m_IDBollaStatus, bolla);
    Put(set->m_IDArticolo, set->m_IDArticoloStatus, articolo);
    Put(set->m_Qt, set->m_QtStatus, qt);
    Put(set->m_IDAutoCant, set->m_IDAutoCantStatus, autoCant);
    Put(set->m_Sconto1, set->m_Sconto1Status, km);
    Put(set->m_IDUM, set->m_IDUMStatus, um);
    Put(set->m_IDVariante, set->m_IDVarianteStatus, variante);
    EXPECT_EQ(set->Insert(1), S_OK);
    return set->m_IDSottoBolla;
}

} // namespace recordstest
