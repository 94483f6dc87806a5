// Delivery notes and invoices, their rows and lists, and the numbering queries, on both
// engines: what the document sheet and the document views read from them.
#include "Records.h"

#include "db/Utf8.h"

#include <cwchar>
#include <vector>

namespace {

using namespace recordstest;

class Documents : public RecordsDb {};

TEST_P(Documents, ANoteWithoutRowsIsEmptyAndRowsComeInAscendingKey)
{
    const LONG causale = Causale(1, 1);
    const LONG empty = Document<MOVIMENTI::CBolleSet>(1, causale, L"1", Day(2024, 3, 1));
    const LONG full = Document<MOVIMENTI::CBolleSet>(1, causale, L"2", Day(2024, 3, 2));
    std::vector<LONG> written;
    for (int r = 0; r < 3; ++r)
        written.push_back(NoteRow(full, 10 + r, 1.0f + static_cast<float>(r)));
    NoteRow(empty + 1000, 99, 1.0f); // a row of another note

    auto rows = std::make_unique<MOVIMENTI::CSottoBolleSet>();
    rows->m_IDBollaParam = empty;
    ASSERT_EQ(rows->OpenRowset(m_session), S_OK);
    EXPECT_EQ(rows->MoveFirst(), DB_S_ENDOFROWSET);

    rows->m_IDBollaParam = full;
    ASSERT_EQ(rows->OpenRowset(m_session), S_OK);
    std::vector<LONG> read;
    for (HRESULT hr = rows->MoveFirst(); hr == S_OK; hr = rows->MoveNext()) {
        read.push_back(rows->m_IDSottoBolla);
        EXPECT_EQ(rows->m_IDArticolo, 10 + static_cast<LONG>(read.size()) - 1);
    }
    EXPECT_EQ(read, written);

    rows->m_IDBollaParam = written[1]; // the one-row text takes the row's own key
    ASSERT_EQ(rows->OpenRowset(m_session, MOVIMENTI::CSottoBolleSet::kRowByKey), S_OK);
    ASSERT_EQ(rows->MoveFirst(), S_OK);
    EXPECT_EQ(rows->m_IDSottoBolla, written[1]);
    EXPECT_NE(rows->MoveNext(), S_OK);
}

// Accessor 1 of a note and of an invoice are one layout, and so for their rows but for the
// names of the vehicle and the document.
TEST(DocumentLayouts, ANoteAndAnInvoiceHaveTheSameAccessorOneColumns)
{
    const auto accessorOne = [](const db::RecordMap& map) {
        db::RecordMap one;
        for (const auto& b : map.columns)
            if (b.accessor == 1)
                one.columns.push_back(b);
        return DescribeColumns(one);
    };
    const db::RecordMap bolla = MapOf<MOVIMENTI::CBolleSet>(), fattura = MapOf<MOVIMENTI::CFattureSet>();
    EXPECT_EQ(accessorOne(bolla), accessorOne(fattura));
    EXPECT_EQ(bolla.columns.front().name, "IDBolla");
    EXPECT_EQ(fattura.columns.front().name, "IDFattura");
    EXPECT_EQ(bolla.columns.size(), 48u);

    std::string rigaBolla = accessorOne(MapOf<MOVIMENTI::CSottoBolleSet>());
    for (const auto& [from, to] : {std::pair{"IDAutoCant", "IDAutomezzo"}, std::pair{"IDBolla", "IDFattura"}})
        rigaBolla.replace(rigaBolla.find(from), std::string(from).size(), to);
    EXPECT_EQ(rigaBolla, accessorOne(MapOf<MOVIMENTI::CSottoFattureSet>()));
}

TEST_P(Documents, TheListsOpenOnlyWithATextReturningEveryMappedColumn)
{
    const LONG causale = Causale(1, 2);
    const LONG bolla = Document<MOVIMENTI::CBolleSet>(1, causale, L"7", Day(2024, 5, 10));
    const LONG fattura = Document<MOVIMENTI::CFattureSet>(1, causale, L"8", Day(2024, 5, 11));
    Document<MOVIMENTI::CBolleSet>(2, causale, L"9", Day(2024, 5, 10)); // another company
    Insert(L"AppBolle", L"IDBolla", L"IDBolla, Da, A, Causale, Numerazione, Fatturare",
           std::to_wstring(bolla) + L", 'Magazzino', 'Rossi Mario', 'Vendita', 2, 1");
    Insert(L"AppFatture", L"IDFattura", L"IDFattura, Da, A, Causale, Numerazione",
           std::to_wstring(fattura) + L", 'Sede', 'Bianchi Srl', 'Fattura', 2");

    auto bolle = std::make_unique<MOVIMENTI::CBolleList>();
    bolle->m_IDDittaParam = 1;
    bolle->m_DataInizioParam = Day(2024, 1, 1);
    bolle->m_DataFineParam = Day(2024, 12, 31, 23, 59, 59);
    EXPECT_TRUE(FAILED(bolle->OpenRowset(m_session))); // no text of its own
    ASSERT_EQ(bolle->OpenRowset(m_session, kBolleListText), S_OK);
    ASSERT_EQ(bolle->MoveFirst(), S_OK);
    EXPECT_EQ(bolle->m_IDBolla, bolla);
    EXPECT_STREQ(bolle->m_Numero, L"7");
    EXPECT_STREQ(bolle->m_A, L"Rossi Mario");
    EXPECT_EQ(bolle->m_Numerazione, 2);
    EXPECT_NE(bolle->m_Fatturare, 0);
    EXPECT_EQ(bolle->m_Data, Day(2024, 5, 10));
    EXPECT_NE(bolle->MoveNext(), S_OK);

    // The invoices' columns lack Fatturare: the notes' list cannot open on them.
    std::wstring withoutFatturare = kBolleListText;
    withoutFatturare.erase(withoutFatturare.find(L", AppBolle.Fatturare"), std::wstring(L", AppBolle.Fatturare").size());
    EXPECT_EQ(bolle->OpenRowset(m_session, withoutFatturare.c_str()), E_FAIL);

    auto fatture = std::make_unique<MOVIMENTI::CFattureList>();
    fatture->m_IDDittaParam = 1;
    fatture->m_DataInizioParam = Day(2024, 1, 1);
    fatture->m_DataFineParam = Day(2024, 12, 31, 23, 59, 59);
    EXPECT_TRUE(FAILED(fatture->OpenRowset(m_session)));
    ASSERT_EQ(fatture->OpenRowset(m_session, kFattureListText), S_OK);
    ASSERT_EQ(fatture->MoveFirst(), S_OK);
    EXPECT_EQ(fatture->m_IDFattura, fattura);
    EXPECT_STREQ(fatture->m_Da, L"Sede");
    std::wstring withoutCausale = kFattureListText;
    withoutCausale.erase(withoutCausale.find(L" AppFatture.Causale,"), std::wstring(L" AppFatture.Causale,").size());
    EXPECT_EQ(fatture->OpenRowset(m_session, withoutCausale.c_str()), E_FAIL);
}

// The numbering queries, on notes and on invoices alike.
class Numbering : public RecordsDb {
protected:
    // The host's DBMSType for this engine: the server takes the CAST form.
    int DbmsType() const { return GetParam() == db::Engine::PostgreSQL ? 3 : 0; }

    template <class NumSet>
    void ExpectHighest(LONG ditta, short serie, int year, bool isNull, LONG value)
    {
        for (const wchar_t* text : {static_cast<const wchar_t*>(nullptr), NumSet::CommandFor(DbmsType())}) {
            SCOPED_TRACE(text ? db::ToUtf8(text) : "default command");
            auto num = std::make_unique<NumSet>();
            num->m_IDDittaParam = ditta;
            num->m_DataInizioParam = Day(year, 1, 1);
            num->m_DataFineParam = Day(year, 12, 31, 23, 59, 59);
            num->m_NumerazioneParam = serie;
            ASSERT_EQ(num->OpenRowset(m_session, text), S_OK);
            ASSERT_EQ(num->MoveFirst(), S_OK);
            EXPECT_EQ(num->m_TotStatus, isNull ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK);
            if (!isNull) {
                EXPECT_EQ(num->m_Tot, value);
            }
        }
    }

    // The key of another document of the company, series and year that carries the number, or 0.
    template <class VerifySet>
    LONG Duplicate(LONG ditta, LONG own, short serie, int year, const wchar_t* numero)
    {
        auto verify = std::make_unique<VerifySet>();
        verify->m_IDDittaParam = ditta;
        verify->m_IDDocumentoParam = own;
        verify->m_DataInizioParam = Day(year, 1, 1);
        verify->m_DataFineParam = Day(year, 12, 31, 23, 59, 59);
        verify->m_NumerazioneParam = serie;
        std::wcsncpy(verify->m_NumeroParam, numero, 10);
        EXPECT_EQ(verify->OpenRowset(m_session), S_OK);
        if (verify->MoveFirst() != S_OK)
            return 0;
        return *KeyOf(*verify);
    }

    template <class DocSet, class NumSet, class VerifySet>
    void Run()
    {
        const LONG serie1 = Causale(1, 1), serie2 = Causale(1, 2), altra = Causale(2, 1);
        ExpectHighest<NumSet>(1, 1, 2024, true, 0);

        // "9" sorts after "10" as text: the highest is the highest integer value.
        const LONG nove = Document<DocSet>(1, serie1, L"9", Day(2024, 1, 1));
        Document<DocSet>(1, serie1, L"10", Day(2024, 12, 31, 18, 0, 0));
        Document<DocSet>(1, serie1, L"2", Day(2024, 6, 30));
        Document<DocSet>(1, serie2, L"50", Day(2024, 6, 30)); // another series
        Document<DocSet>(2, altra, L"60", Day(2024, 6, 30));  // another company
        const LONG settanta = Document<DocSet>(1, serie1, L"70", Day(2025, 1, 1)); // another year
        ExpectHighest<NumSet>(1, 1, 2024, false, 10);
        ExpectHighest<NumSet>(1, 2, 2024, false, 50);
        ExpectHighest<NumSet>(1, 1, 2023, true, 0);

        // The document keeps its own number; another one may not take it.
        EXPECT_EQ(Duplicate<VerifySet>(1, nove, 1, 2024, L"9"), 0);
        EXPECT_EQ(Duplicate<VerifySet>(1, 0, 1, 2024, L"9"), nove);
        EXPECT_EQ(Duplicate<VerifySet>(1, nove + 100, 1, 2024, L"9"), nove);
        // Another series, company or year: free.
        EXPECT_EQ(Duplicate<VerifySet>(1, 0, 2, 2024, L"9"), 0);
        EXPECT_EQ(Duplicate<VerifySet>(2, 0, 1, 2024, L"9"), 0);
        EXPECT_EQ(Duplicate<VerifySet>(1, 0, 1, 2025, L"9"), 0);
        EXPECT_EQ(Duplicate<VerifySet>(1, 0, 1, 2025, L"70"), settanta);
        // A number of the full ten characters is compared whole.
        const LONG lungo = Document<DocSet>(1, serie1, L"1234567890", Day(2024, 2, 2));
        EXPECT_EQ(Duplicate<VerifySet>(1, 0, 1, 2024, L"1234567890"), lungo);
        EXPECT_EQ(Duplicate<VerifySet>(1, 0, 1, 2024, L"123456789"), 0);
    }
};

TEST_P(Numbering, DeliveryNotes)
{
    Run<MOVIMENTI::CBolleSet, MOVIMENTI::CNumBolleSet, MOVIMENTI::CVerifyNumBolla>();
}

TEST_P(Numbering, Invoices)
{
    Run<MOVIMENTI::CFattureSet, MOVIMENTI::CNumFattSet, MOVIMENTI::CVerifyNumFattura>();
}

SHVW_ENGINES(Documents);
SHVW_ENGINES(Numbering);

} // namespace
