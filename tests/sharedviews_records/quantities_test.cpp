// Quantities keep every digit typed on both engines: written through the record classes of
// document and order rows, links, placements, kit components and an article's minimum stock,
// each reads back as the number the text typed gives.
#include "Records.h"

#include "data/ArtInKitSet.h"
#include "data/ArticoliSet.h"
#include "data/AssMovSet.h"
#include "data/ReordMagSet.h"
#include "data/SottoBolleSet.h"
#include "data/SottoFattureSet.h"
#include "data/SottoOrdiniSet.h"
#include "utl/Format.h"

#include <memory>
#include <string>

namespace {

using namespace recordstest;

// Turns typed texts into doubles and sends each one through seven tables, one block per table. A
// block writes the quantity through a record class, opens a new object on the same row and
// compares the two doubles exactly. The counter n gives each pass its own parent keys, and the key
// of the delivery-note row is used again by the link and the placement, so that block has to come
// first.
class Quantities : public RecordsDb {};

TEST_P(Quantities, WrittenThroughTheRecordClassesTheyReadBackAsTyped)
{
    // Raised before its first use, so the keys start at 1. Key 0 is left alone because the rowsets
    // opened only for inserting rely on it finding nothing.
    LONG n = 0;
    for (const wchar_t* typed : {L"4.321,987", L"0,1", L"123,45", L"98.765,4321"}) {
        // The point groups thousands and the comma starts the decimals, so the first text is
        // 4321.987. None of the four numbers is exact in binary, and a float keeps only about
        // seven digits, so a column or member of single precision would change 98765.4321.
        const double qt = ParseNumber(typed, 0, 1);
        // Names the typed text in a failure message, since the same checks run for each text.
        SCOPED_TRACE(wxString(typed).utf8_string());
        ++n;

        // A delivery-note row and an invoice row, read back by their keys.
        const LONG nota = NoteRow(n, 1, qt);
        auto bolle = std::make_unique<MOVIMENTI::CSottoBolleSet>();
        bolle->m_IDBollaParam = nota;
        ASSERT_EQ(bolle->OpenRowset(m_session, MOVIMENTI::CSottoBolleSet::kRowByKey), S_OK);
        ASSERT_EQ(bolle->MoveFirst(), S_OK);
        // EXPECT_EQ on doubles allows no tolerance, so a difference in the last bit fails. The
        // text after it tells which table lost the digits.
        EXPECT_EQ(bolle->m_Qt, qt) << "SottoBolle";

        auto fatture = std::make_unique<MOVIMENTI::CSottoFattureSet>();
        ASSERT_EQ(fatture->OpenRowset(m_session), S_OK); // invoice 0: an empty rowset
        NullAccessorOne(*fatture);
        Put(fatture->m_IDFattura, fatture->m_IDFatturaStatus, n);
        Put(fatture->m_Qt, fatture->m_QtStatus, qt);
        ASSERT_EQ(fatture->Insert(1), S_OK);
        // A new object is used for reading, so m_Qt cannot still hold the value that was just
        // written.
        fatture = std::make_unique<MOVIMENTI::CSottoFattureSet>();
        fatture->m_IDFatturaParam = n;
        ASSERT_EQ(fatture->OpenRowset(m_session), S_OK);
        ASSERT_EQ(fatture->MoveFirst(), S_OK);
        EXPECT_EQ(fatture->m_Qt, qt) << "SottoFatture";

        // An order row.
        auto ordini = std::make_unique<MOVIMENTI::CSottoOrdiniSet>();
        ASSERT_EQ(ordini->OpenRowset(m_session), S_OK);
        NullAccessorOne(*ordini);
        Put(ordini->m_IDOrdine, ordini->m_IDOrdineStatus, n);
        Put(ordini->m_Qt, ordini->m_QtStatus, qt);
        ASSERT_EQ(ordini->Insert(1), S_OK);
        // Again a new object, now asking for the order's key; each pass has one row under its n,
        // so the first row is the right one.
        ordini = std::make_unique<MOVIMENTI::CSottoOrdiniSet>();
        ordini->m_IDOrdineParam = n;
        ASSERT_EQ(ordini->OpenRowset(m_session), S_OK);
        ASSERT_EQ(ordini->MoveFirst(), S_OK);
        EXPECT_EQ(ordini->m_Qt, qt) << "SottoOrdini";

        // A link, then the same link changed to the quantity typed once more.
        auto links = std::make_unique<MOVIMENTI::CAssMovSet>();
        ASSERT_EQ(links->OpenRowset(m_session), S_OK);
        // There is no nulling here: the link's type and key on both sides and its quantity are all
        // set by hand.
        links->m_TipoDa = 1;
        links->m_IDDa = n;
        links->m_TipoA = 1;
        links->m_IDA = nota;
        // The link starts at 1, which differs from every typed quantity, so the final check can
        // pass only if the later SetData stored the new value.
        links->m_Qt = 1;
        ASSERT_EQ(links->Insert(0), S_OK);
        links = std::make_unique<MOVIMENTI::CAssMovSet>();
        links->m_TipoDaParam = 1;
        links->m_IDDaParam = n;
        ASSERT_EQ(links->OpenRowset(m_session), S_OK);
        // SetData changes the current row, so the link has to be fetched before its quantity is
        // replaced.
        ASSERT_EQ(links->MoveFirst(), S_OK);
        links->m_Qt = qt;
        ASSERT_EQ(links->SetData(0), S_OK);
        links = std::make_unique<MOVIMENTI::CAssMovSet>();
        links->m_TipoDaParam = 1;
        links->m_IDDaParam = n;
        ASSERT_EQ(links->OpenRowset(m_session), S_OK);
        ASSERT_EQ(links->MoveFirst(), S_OK);
        EXPECT_EQ(links->m_Qt, qt) << "AssMov";

        // A placement of the delivery-note row.
        auto placements = std::make_unique<TABELLE::CReordMagSet>();
        ASSERT_EQ(placements->OpenRowset(m_session), S_OK);
        NullAccessorOne(*placements);
        Put(placements->m_BollaFattura, placements->m_BollaFatturaStatus, short(1));
        Put(placements->m_IDSottoMov, placements->m_IDSottoMovStatus, nota);
        Put(placements->m_Qt, placements->m_QtStatus, qt);
        ASSERT_EQ(placements->Insert(0), S_OK);
        placements = std::make_unique<TABELLE::CReordMagSet>();
        // Placements are looked up by the delivery-note row they belong to. That key is new in
        // each pass, so placements of earlier passes are not found.
        const std::wstring byRow = L"SELECT BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, IDSottoMov, "
                                   L"IDUM, IDVariante, Qt FROM ReordMag WHERE IDSottoMov = " +
                                   std::to_wstring(nota);
        ASSERT_EQ(placements->OpenRowset(m_session, byRow.c_str()), S_OK);
        ASSERT_EQ(placements->MoveFirst(), S_OK);
        EXPECT_EQ(placements->m_Qt, qt) << "ReordMag";

        // A kit component.
        auto kit = std::make_unique<ANAGRAFICHE::CArtInKitSet>();
        ASSERT_EQ(kit->OpenRowset(m_session), S_OK); // kit 0: an empty rowset
        NullAccessorOne(*kit);
        Put(kit->m_IDKit, kit->m_IDKitStatus, n);
        Put(kit->m_Qt, kit->m_QtStatus, qt);
        ASSERT_EQ(kit->Insert(1), S_OK);
        // The component is read back through its kit, which has only this one row because n is new
        // in each pass.
        kit = std::make_unique<ANAGRAFICHE::CArtInKitSet>();
        kit->m_IDKitParam = n;
        ASSERT_EQ(kit->OpenRowset(m_session), S_OK);
        ASSERT_EQ(kit->MoveFirst(), S_OK);
        EXPECT_EQ(kit->m_Qt, qt) << "ArtInKit";

        // An article's minimum stock.
        auto article = std::make_unique<ANAGRAFICHE::CArticoliSet>();
        ASSERT_EQ(article->OpenRowset(m_session), S_OK); // article 0: an empty rowset
        NullAccessorOne(*article);
        Put(article->m_IDDitta, article->m_IDDittaStatus, LONG(1));
        Put(article->m_QtMin, article->m_QtMinStatus, qt);
        ASSERT_EQ(article->Insert(1), S_OK);
        // The key is taken before the object is replaced, because the new object needs it as a
        // parameter.
        const LONG idArticolo = *KeyOf(*article);
        article = std::make_unique<ANAGRAFICHE::CArticoliSet>();
        // An article is found by company and key together, so both are set; the company is the one
        // written above.
        article->m_IDDittaParam = 1;
        article->m_IDArticoloParam = idArticolo;
        ASSERT_EQ(article->OpenRowset(m_session), S_OK);
        ASSERT_EQ(article->MoveFirst(), S_OK);
        EXPECT_EQ(article->m_QtMin, qt) << "Articoli";
    }
}

// Runs the suite on the engines; the test body is not run without it.
SHVW_ENGINES(Quantities);

} // namespace
