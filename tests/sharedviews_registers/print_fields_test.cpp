// The texts the customers', suppliers', articles' and employees' templates print: every field
// of the tables over a record with every column set and over one with every column null, the
// lookups run on each engine; the page fields of card and list templates.
#include "SharedSchema.h"

#include "data/Giacenza.h"
#include "registers/ArticlePrintFields.h"
#include "registers/EmployeePrintFields.h"
#include "registers/PartyPrintFields.h"

#include "utl/Format.h"
#include "win/currency.h"
#include "win/oledate.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>

using registers::PrintFieldValue;
using registers::PrintPageState;
using registers::PrintPlace;

namespace {

// The company of every record here. The inserts below write it as a literal 5 in their SQL text,
// so the two must change together, while kDitta + 1 serves as a company that owns none of the
// rows.
constexpr long kDitta = 5;

// Fills a text column together with its status, since a column counts as null until its status
// says otherwise. The copy stops at N - 1 characters and does not touch the last one, so the
// buffer must already end in a zero, as it does in a fresh record.
template <std::size_t N>
void Put(wchar_t (&buffer)[N], DBSTATUS& status, const wchar_t* text)
{
    std::wcsncpy(buffer, text, N - 1);
    status = DBSTATUS_S_OK;
}

// The same for a column of a plain type. T is deduced from both the member and the value, so the
// two types must be identical, which is why the calls wrap their values in LONG, short, DATE or
// CURRENCY.
template <class T>
void Put(T& member, DBSTATUS& status, T value)
{
    member = value;
    status = DBSTATUS_S_OK;
}

// A picture whose top half is dark and bottom half light, as PNG bytes.
wxMemoryBuffer DarkTopPhoto()
{
    wxImage image(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Rows 0 to 2 get grey level 10 and rows 3 to 5 level 240. The halves differ so much
            // that a reader can tell top from bottom with wide limits.
            const unsigned char v = y < 3 ? 10 : 240;
            image.SetRGB(x, y, v, v, v);
        }
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    wxMemoryBuffer bytes;
    // The bytes are copied out because the stream and its buffer end with this function.
    bytes.AppendData(out.GetOutputStreamBuffer()->GetBufferStart(), out.GetSize());
    return bytes;
}

// The record's photo: DarkTopPhoto's bytes.
template <class TSet>
void PutDarkTopPhoto(TSet& s)
{
    // The three photo members belong together: the bytes, their number, which tells how much of
    // the fixed buffer is picture, and the status.
    const wxMemoryBuffer photo = DarkTopPhoto();
    std::memcpy(s.m_Foto, photo.GetData(), photo.GetDataLen());
    s.m_FotoLength = photo.GetDataLen();
    s.m_FotoStatus = DBSTATUS_S_OK;
}

// A field table over one record: each field known, with its text; only the photo field a photo.
void ExpectTable(const std::map<LONG, wxString>& expected, LONG photoField,
                 const std::function<PrintFieldValue(LONG field)>& value)
{
    // Goes through the expected fields, so it checks only the numbers listed. The tests therefore
    // also check the size of their table before they call it.
    for (const auto& [field, text] : expected) {
        const PrintFieldValue v = value(field);
        EXPECT_TRUE(v.known) << field;
        EXPECT_EQ(v.text, text) << "field " << field;
        // The photo flag is compared for every field: it must be set on the photo's number and
        // clear on all the others.
        EXPECT_EQ(v.photo, field == photoField) << field;
    }
}

// SetUp stores one row in each table that the records refer to, and the members keep the keys. The
// tests fill a record in memory with those keys and ask for each field's text, so the session
// serves the lookups while the record itself need not be stored.
class PartyPrintFieldsTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        // The base part has to come first, because the inserts that follow need the open database.
        shvwtest::SharedDbTest::SetUp();
        // The photo is saved and decoded as PNG, and wxWidgets can do neither before an image
        // handler for that format is registered.
        wxInitAllImageHandlers();
        auto town = [this](const wchar_t* values) {
            return Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione", values);
        };
        home = town(L"'Potenza', '85100', 'PZ', 'Basilicata'");
        birth = town(L"'Matera', '75100', 'MT', 'Basilicata'");
        billing = town(L"'Milano', '20100', 'MI', 'Lombardia'");
        dest = town(L"'Torino', '10100', 'TO', 'Piemonte'");
        // The bank names its town as text, not by key. Its postal code, province and region are
        // expected as 85100, PZ and Basilicata, so they have to be found through the town called
        // Potenza.
        bank = Insert(L"Banche", L"IDBanca", L"Banca, ABI, CAB, Cin, Agenzia, Comune",
                      L"'Banca Uno', '01234', '56789', 'X', 'Agenzia 3', 'Potenza'");
        istat = Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'43.22', 'Installazione impianti'");
        // Accounts, payments, VAT codes and employees carry a company, here 5. Towns, banks,
        // activity codes and currencies are inserted without one.
        conto = Insert(L"Conti", L"IDConto", L"Codice, Descrizione, IDDitta, Type", L"'C01', 'Clienti Italia', 5, 0");
        pag = Insert(L"Pagamenti", L"IDPagamento", L"Codice, Descrizione, IDDitta", L"'RD', 'Rimessa diretta', 5");
        iva = Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta, Valore", L"'22', 'Aliquota 22', 5, 22");
        val = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Valore", L"'Dollaro USA', 'USD', 1.5");
        dip = Insert(L"Dipendenti", L"IDDipendente", L"Cognome, Nome, Cellulare, EMail, Codice, IDDitta",
                     L"'Bianchi', 'Luca', '333 1', 'l@b.it', 'D1', 5");
    }

    // The columns both records have, every one set.
    template <class TSet>
    void FillCommon(TSet& s)
    {
        // The member names are the same in the customers' and the suppliers' class, which lets one
        // template fill both. Columns that only one class has are set by its own test.
        Put(s.m_Codice, s.m_CodiceStatus, L"C0042");
        Put(s.m_RagSoc, s.m_RagSocStatus, L"Termo Rossi");
        Put(s.m_Nome, s.m_NomeStatus, L"Mario");
        Put(s.m_Indirizzo, s.m_IndirizzoStatus, L"Via Roma 1");
        Put(s.m_IDComune, s.m_IDComuneStatus, LONG(home));
        Put(s.m_IDComNasc, s.m_IDComNascStatus, LONG(birth));
        Put(s.m_DataNasc, s.m_DataNascStatus, DATE(COleDateTime(1970, 3, 5, 0, 0, 0)));
        // The value 1 stands for a person here and for a man in the next column. The value 0 of
        // both is covered by the test of the flags.
        Put(s.m_PerSoc, s.m_PerSocStatus, short(1));
        Put(s.m_Sesso, s.m_SessoStatus, short(1));
        Put(s.m_IDBanca, s.m_IDBancaStatus, LONG(bank));
        Put(s.m_TelUff, s.m_TelUffStatus, L"0971 1");
        Put(s.m_TelCel, s.m_TelCelStatus, L"333 2");
        Put(s.m_Fax, s.m_FaxStatus, L"0971 3");
        Put(s.m_EMail, s.m_EMailStatus, L"info@rossi.it");
        Put(s.m_Web, s.m_WebStatus, L"rossi.it");
        Put(s.m_PartIva, s.m_PartIvaStatus, L"01234567890");
        Put(s.m_CodFisc, s.m_CodFiscStatus, L"RSSMRA70C05G942X");
        Put(s.m_REA, s.m_REAStatus, L"PZ-1");
        Put(s.m_Trib, s.m_TribStatus, L"Potenza");
        Put(s.m_CamCom, s.m_CamComStatus, L"CCIAA PZ");
        Put(s.m_IDISTAT, s.m_IDISTATStatus, LONG(istat));
        Put(s.m_Notes, s.m_NotesStatus, L"Cliente storico");
        Put(s.m_ContoBanca, s.m_ContoBancaStatus, L"IT60X");
        Put(s.m_IDValuta, s.m_IDValutaStatus, LONG(val));
        Put(s.m_IDConto, s.m_IDContoStatus, LONG(conto));
        Put(s.m_IDPagamento, s.m_IDPagamentoStatus, LONG(pag));
        // Discounts are stored as fractions: 0.1 prints as 10,00% and 0.025 as 2,50%.
        Put(s.m_Sconto1, s.m_Sconto1Status, 0.1f);
        Put(s.m_Sconto2, s.m_Sconto2Status, 0.05f);
        Put(s.m_Sconto3, s.m_Sconto3Status, 0.025f);
        Put(s.m_IDIva, s.m_IDIvaStatus, LONG(iva));
        PutDarkTopPhoto(s);
    }

    // What the common columns print, by the customers' field number (the suppliers' differ
    // in order only).
    std::map<wxString, wxString> CommonTexts() const
    {
        // The names are keys of this map alone, and each test assigns its own field numbers to
        // them. The last four are the marks of the check boxes: with both flags at 1, the person
        // and man boxes get an X and the other two stay empty.
        return {
            {"Codice", "C0042"}, {"PerSoc", "Persona"}, {"RagSoc", "Termo Rossi"}, {"Nome", "Mario"},
            {"Indirizzo", "Via Roma 1"}, {"Com1", "Potenza"}, {"Com2", "85100"}, {"Com3", "PZ"},
            {"Com4", "Basilicata"}, {"Nasc1", "Matera"}, {"Nasc2", "75100"}, {"Nasc3", "MT"}, {"Nasc4", "Basilicata"},
            {"DataNasc", "05/03/1970"}, {"Sesso", "Uomo"}, {"Ban1", "Banca Uno"}, {"Ban2", "01234"}, {"Ban3", "56789"},
            {"Ban4", "X"}, {"Ban5", "Agenzia 3"}, {"Ban6", "Potenza"}, {"Ban7", "85100"}, {"Ban8", "PZ"},
            {"Ban9", "Basilicata"}, {"TelUff", "0971 1"}, {"TelCel", "333 2"}, {"Fax", "0971 3"},
            {"EMail", "info@rossi.it"}, {"Web", "rossi.it"}, {"PartIva", "01234567890"},
            {"CodFisc", "RSSMRA70C05G942X"}, {"REA", "PZ-1"}, {"Trib", "Potenza"}, {"CamCom", "CCIAA PZ"},
            {"Istat1", "43.22"}, {"Istat2", "Installazione impianti"}, {"Notes", "Cliente storico"},
            {"ContoBanca", "IT60X"}, {"Val1", "USD"}, {"Val2", "1,5"}, {"Val3", "Dollaro USA"}, {"Conto1", "C01"},
            {"Conto2", "Clienti Italia"}, {"Pag1", "RD"}, {"Pag2", "Rimessa diretta"}, {"Sc1", "10,00%"},
            {"Sc2", "5,00%"}, {"Sc3", "2,50%"}, {"Iva1", "22"}, {"Iva2", "Aliquota 22"}, {"Iva3", FormatNumber(22, 1)},
            {"XPersona", "X"}, {"XUomo", "X"}, {"XDonna", ""}, {"XSocieta", ""},
        };
    }

    // A record of the company with nothing but its keys, as the database gives it back.
    template <class TSet, class Param>
    std::unique_ptr<TSet> ReadEmpty(const wchar_t* table, const wchar_t* key, Param param)
    {
        // Only the company is given, so every other column that has no default comes back null
        // from the engine itself instead of being simulated in memory.
        const long id = Insert(table, key, L"IDDitta", L"5");
        auto set = std::make_unique<TSet>();
        // The key parameter has another name in each class, so the caller passes a pointer to that
        // member and it is set next to the company. Both must be in place before the rowset opens.
        set->m_IDDittaParam = kDitta;
        (*set).*param = id;
        EXPECT_EQ(set->OpenRowset(m_session), S_OK);
        // The record is returned standing on its row, ready for its columns to be read.
        EXPECT_EQ(set->MoveFirst(), S_OK);
        return set;
    }

    // Keys of the rows SetUp stores. They are filled anew for each test.
    long home = 0, birth = 0, billing = 0, dest = 0, bank = 0, istat = 0, conto = 0, pag = 0, iva = 0, val = 0,
         dip = 0;
};

// The photo decoded upright: its dark half on top.
void ExpectDarkTop(const PrintFieldValue& v)
{
    // The three assertions go in this order so that a missing or undecoded picture ends the check
    // before its pixels are read.
    ASSERT_TRUE(v.photo);
    ASSERT_NE(v.image, nullptr);
    ASSERT_TRUE(v.image->IsOk());
    // The first pixel of the top row was written as 10 and that of the bottom row as 240. A
    // picture decoded upside down would swap them and fail both limits.
    EXPECT_LT(v.image->GetRed(0, 0), 50);
    EXPECT_GT(v.image->GetRed(0, 5), 200);
}

TEST_P(PartyPrintFieldsTest, CustomerFieldsOfAFullAndOfANullRecord)
{
    // This record is never opened on the database: its columns are set by hand, and the session is
    // used for the keys they hold.
    auto set = std::make_unique<ANAGRAFICHE::CClientiSet>();
    FillCommon(*set);
    // The second argument counts ten-thousandths, so 1234 and 5000 make 1234.50, which prints as
    // 1.234,50.
    Put(set->m_Fido, set->m_FidoStatus, CURRENCY(COleCurrency(1234, 5000)));
    Put(set->m_IndirFatt, set->m_IndirFattStatus, L"Via Po 2");
    Put(set->m_IDComFatt, set->m_IDComFattStatus, LONG(billing));
    Put(set->m_IDAgente, set->m_IDAgenteStatus, LONG(dip));
    Put(set->m_IndirDest, set->m_IndirDestStatus, L"Via Dora 3");
    Put(set->m_IDComDest, set->m_IDComDestStatus, LONG(dest));
    Put(set->m_Dare, set->m_DareStatus, CURRENCY(COleCurrency(100, 0)));
    Put(set->m_Avere, set->m_AvereStatus, CURRENCY(COleCurrency(50, 2500)));
    Put(set->m_Saldo, set->m_SaldoStatus, CURRENCY(COleCurrency(49, 7500)));

    // A copy that is not const, because the subscript is used on it. A misspelt name would add an
    // empty text instead of failing, so the names must match those in CommonTexts exactly.
    auto c = CommonTexts();
    // Two numbers may show the same column, as 113 and 114 do with the date of birth. The photo,
    // 159, is listed with an empty text because it prints a picture.
    const std::map<LONG, wxString> expected = {
        {100, c["Codice"]}, {101, c["PerSoc"]}, {102, c["RagSoc"]}, {103, c["Nome"]}, {104, c["Indirizzo"]},
        {105, c["Com1"]}, {106, c["Com2"]}, {107, c["Com3"]}, {108, c["Com4"]}, {109, c["Nasc1"]},
        {110, c["Nasc2"]}, {111, c["Nasc3"]}, {112, c["Nasc4"]}, {113, c["DataNasc"]}, {114, c["DataNasc"]},
        {115, c["Sesso"]}, {116, c["Ban1"]}, {117, c["Ban2"]}, {118, c["Ban3"]}, {119, c["Ban4"]}, {120, c["Ban5"]},
        {121, c["Ban6"]}, {122, c["Ban7"]}, {123, c["Ban8"]}, {124, c["Ban9"]}, {125, c["TelUff"]},
        {126, c["TelCel"]}, {127, c["Fax"]}, {128, c["EMail"]}, {129, c["Web"]}, {130, c["PartIva"]},
        {131, c["CodFisc"]}, {132, "1.234,50"}, {133, c["REA"]}, {134, c["Trib"]}, {135, c["CamCom"]},
        {136, c["Istat1"]}, {137, c["Istat2"]}, {138, "Via Po 2"}, {139, "Milano"}, {140, "20100"}, {141, "MI"},
        {142, "Lombardia"}, {143, "Bianchi"}, {144, "Luca"}, {145, "333 1"}, {146, "l@b.it"}, {147, c["Notes"]},
        {148, "Via Dora 3"}, {149, "Torino"}, {150, "10100"}, {151, "TO"}, {152, "Piemonte"},
        {153, c["ContoBanca"]}, {154, c["Val1"]}, {155, c["Val2"]}, {156, c["Val3"]}, {157, c["Conto1"]},
        {158, c["Conto2"]}, {159, ""}, {160, c["Pag1"]}, {161, c["Pag2"]}, {162, c["Sc1"]}, {163, c["Sc2"]},
        {164, c["Sc3"]}, {165, c["Iva1"]}, {166, c["Iva2"]}, {167, c["Iva3"]}, {168, c["XPersona"]},
        {169, c["XUomo"]}, {170, c["XDonna"]}, {171, c["XSocieta"]}, {172, "100,00"}, {173, "50,25"},
        {174, "49,75"},
    };
    // A number repeated in the initializer would be dropped by the map without a word. The size,
    // 75 for 100 to 174, shows that none is repeated or left out.
    ASSERT_EQ(expected.size(), 75u);
    ExpectTable(expected, 159, [&](LONG field) { return registers::ClienteFieldValue(m_session, kDitta, *set, field); });
    ExpectDarkTop(registers::ClienteFieldValue(m_session, kDitta, *set, 159));
    // The agent, account, payment and VAT code belong to the company printed.
    for (LONG field : {143, 157, 160, 165})
        EXPECT_EQ(registers::ClienteFieldValue(m_session, kDitta + 1, *set, field).text, "") << field;
    // Numbers outside the table: the page, company and supplier fields.
    for (LONG field : {1, 41, 99, 175, 200})
        EXPECT_FALSE(registers::ClienteFieldValue(m_session, kDitta, *set, field).known) << field;

    // Every column null: every text empty, no photo.
    auto empty = ReadEmpty<ANAGRAFICHE::CClientiSet>(L"Clienti", L"IDCliente", &ANAGRAFICHE::CClientiSet::m_IDClienteParam);
    for (LONG field = 100; field <= 174; ++field) {
        const PrintFieldValue v = registers::ClienteFieldValue(m_session, kDitta, *empty, field);
        // A field whose column is null is still a known field: it prints an empty text, whereas a
        // number outside the table is reported as unknown.
        EXPECT_TRUE(v.known) << field;
        EXPECT_EQ(v.text, "") << "field " << field;
        // For a null photo there is no image object at all, unlike a photo whose bytes cannot be
        // decoded.
        EXPECT_EQ(v.image, nullptr) << field;
    }
}

TEST_P(PartyPrintFieldsTest, SupplierFieldsOfAFullAndOfANullRecord)
{
    auto set = std::make_unique<ANAGRAFICHE::CFornitoriSet>();
    FillCommon(*set);
    Put(set->m_CapSoc, set->m_CapSocStatus, CURRENCY(COleCurrency(10000, 0)));
    // The one yes/no column that customers lack. Its value 1 is the X of field 254.
    Put(set->m_Vettore, set->m_VettoreStatus, short(1));

    auto c = CommonTexts();
    // The order differs from the customers': the VAT number comes second, at 201, and shifts the
    // fields after it by one until the tax code at 231.
    const std::map<LONG, wxString> expected = {
        {200, c["Codice"]}, {201, c["PartIva"]}, {202, c["PerSoc"]}, {203, c["RagSoc"]}, {204, c["Nome"]},
        {205, c["Indirizzo"]}, {206, c["Com1"]}, {207, c["Com2"]}, {208, c["Com3"]}, {209, c["Com4"]},
        {210, c["Nasc1"]}, {211, c["Nasc2"]}, {212, c["Nasc3"]}, {213, c["Nasc4"]}, {214, c["DataNasc"]},
        {215, c["DataNasc"]}, {216, c["Sesso"]}, {217, c["Ban1"]}, {218, c["Ban2"]}, {219, c["Ban3"]},
        {220, c["Ban4"]}, {221, c["Ban5"]}, {222, c["Ban6"]}, {223, c["Ban7"]}, {224, c["Ban8"]}, {225, c["Ban9"]},
        {226, c["TelUff"]}, {227, c["TelCel"]}, {228, c["Fax"]}, {229, c["EMail"]}, {230, c["Web"]},
        {231, c["CodFisc"]}, {232, "10.000,00"}, {233, c["REA"]}, {234, c["Trib"]}, {235, c["CamCom"]},
        {236, c["Istat1"]}, {237, c["Istat2"]}, {238, c["Notes"]}, {239, c["ContoBanca"]}, {240, c["Val1"]},
        {241, c["Val2"]}, {242, c["Val3"]}, {243, c["Conto1"]}, {244, c["Conto2"]}, {245, ""}, {246, c["Pag1"]},
        {247, c["Pag2"]}, {248, c["Sc1"]}, {249, c["Sc2"]}, {250, c["Sc3"]}, {251, c["Iva1"]}, {252, c["Iva2"]},
        {253, c["Iva3"]}, {254, "X"}, {255, c["XPersona"]}, {256, c["XUomo"]}, {257, c["XDonna"]},
        {258, c["XSocieta"]},
    };
    // The numbers 200 to 258 make 59 fields.
    ASSERT_EQ(expected.size(), 59u);
    ExpectTable(expected, 245, [&](LONG field) { return registers::FornitoreFieldValue(m_session, kDitta, *set, field); });
    ExpectDarkTop(registers::FornitoreFieldValue(m_session, kDitta, *set, 245));
    // 174 is the customers' last number, so the two tables must not answer for each other, and 199
    // and 259 lie just outside this one.
    for (LONG field : {1, 47, 174, 199, 259})
        EXPECT_FALSE(registers::FornitoreFieldValue(m_session, kDitta, *set, field).known) << field;

    auto empty = ReadEmpty<ANAGRAFICHE::CFornitoriSet>(L"Fornitori", L"IDFornitore", &ANAGRAFICHE::CFornitoriSet::m_IDFornitoreParam);
    for (LONG field = 200; field <= 258; ++field) {
        const PrintFieldValue v = registers::FornitoreFieldValue(m_session, kDitta, *empty, field);
        EXPECT_EQ(v.text, "") << "field " << field;
        EXPECT_EQ(v.image, nullptr) << field;
    }
}

TEST_P(PartyPrintFieldsTest, TheFlagsOfACompanyAndOfAWoman)
{
    // The other value of every yes/no column; a picture that is no picture prints nothing.
    auto cli = std::make_unique<ANAGRAFICHE::CClientiSet>();
    auto forn = std::make_unique<ANAGRAFICHE::CFornitoriSet>();
    for (auto* s : {&cli->m_PerSoc, &cli->m_Sesso, &forn->m_PerSoc, &forn->m_Sesso, &forn->m_Vettore})
        *s = 0;
    // The status has to be set along with the 0, since a null flag prints nothing while a 0 prints
    // the other word, such as Donna.
    for (auto* st : {&cli->m_PerSocStatus, &cli->m_SessoStatus, &forn->m_PerSocStatus, &forn->m_SessoStatus,
                     &forn->m_VettoreStatus})
        *st = DBSTATUS_S_OK;
    // Writes one byte into the buffer and marks the column as present. With the length of 1 set
    // next, the record has a photo that is not empty but cannot be decoded.
    Put(cli->m_Foto[0], cli->m_FotoStatus, BYTE('x'));
    cli->m_FotoLength = 1;
    // The word has an accented letter, so it is converted explicitly from UTF-8. The plain texts
    // are ASCII and need no conversion.
    const std::map<LONG, wxString> customer = {{101, wxString::FromUTF8("Società")}, {115, "Donna"}, {168, ""},
                                               {169, ""}, {170, "X"}, {171, "X"}};
    for (const auto& [field, text] : customer)
        EXPECT_EQ(registers::ClienteFieldValue(m_session, kDitta, *cli, field).text, text) << field;
    const std::map<LONG, wxString> supplier = {{202, wxString::FromUTF8("Società")}, {216, "Donna"}, {254, ""},
                                               {255, ""}, {256, ""}, {257, "X"}, {258, "X"}};
    for (const auto& [field, text] : supplier)
        EXPECT_EQ(registers::FornitoreFieldValue(m_session, kDitta, *forn, field).text, text) << field;
    const PrintFieldValue photo = registers::ClienteFieldValue(m_session, kDitta, *cli, 159);
    ASSERT_NE(photo.image, nullptr);
    // An image object exists but is not valid, so code that draws it has to test IsOk and not just
    // the pointer.
    EXPECT_FALSE(photo.image->IsOk());
}

TEST_P(PartyPrintFieldsTest, ArticleFieldsOfAFullAndOfANullRecord)
{
    const long supplier = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, RagSoc, Nome", L"5, 'Idro Srl', 'Sud'");
    const long kg = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"5, 'KG', 'Chili'");
    const long lt = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"5, 'LT', 'Litri'");
    const long id = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione", L"5, 'Valvola'");
    // The variants name their article by this key, which is known only after the insert above.
    const std::wstring k = std::to_wstring(id);
    // Two variants, in the order of their descriptions; the second without its own code and price.
    const long v1 = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione, CodArt, Prezzo",
                           k + L", 'V1', 'Blu', '11111', 7.5");
    // Leaves CodArt and Prezzo null. The variant still gets its line in each list, with nothing
    // after the last dash for the code and the price.
    const long v2 = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione", k + L", 'V2', 'Rosso'");

    auto a = std::make_unique<ANAGRAFICHE::CArticoliSet>();
    Put(a->m_IDArticolo, a->m_IDArticoloStatus, LONG(id));
    Put(a->m_Codice, a->m_CodiceStatus, L"A-1");
    // The three code parts join to 80, 12345 and 67890, the 12 digits 801234567890. Weighted 1 and
    // 3 in turn they sum to 93, so the check digit that completes field 301 is 7.
    Put(a->m_CodNat, a->m_CodNatStatus, L"80");
    Put(a->m_CodIndicod, a->m_CodIndicodStatus, L"12345");
    Put(a->m_CodArt, a->m_CodArtStatus, L"67890");
    Put(a->m_Descrizione, a->m_DescrizioneStatus, L"Valvola");
    // The factor between the two units: a variant's stock in LT is expected as its stock in KG
    // times 2.5.
    Put(a->m_PesoSpec, a->m_PesoSpecStatus, 2.5f);
    // These three columns are codes, and each puts the X in one box of its group: state 1 in 309,
    // type 3 in 315 and management 2 in 319, which also prints F.I.F.O. in 317.
    Put(a->m_Stato, a->m_StatoStatus, short(1));
    Put(a->m_Tipo, a->m_TipoStatus, short(3));
    Put(a->m_Gestione, a->m_GestioneStatus, short(2));
    Put(a->m_Prezzo, a->m_PrezzoStatus, CURRENCY(COleCurrency(12, 5000)));
    Put(a->m_Notes, a->m_NotesStatus, L"Da banco");
    Put(a->m_QtMin, a->m_QtMinStatus, 4.0);
    Put(a->m_IDFornitore, a->m_IDFornitoreStatus, LONG(supplier));
    Put(a->m_CodForn, a->m_CodFornStatus, L"F-9");
    Put(a->m_PrezzoCam, a->m_PrezzoCamStatus, CURRENCY(COleCurrency(9, 9000)));
    Put(a->m_CamDal, a->m_CamDalStatus, DATE(COleDateTime(2024, 5, 1, 0, 0, 0)));
    Put(a->m_CamAl, a->m_CamAlStatus, DATE(COleDateTime(2024, 5, 31, 0, 0, 0)));
    Put(a->m_TrexDue, a->m_TrexDueStatus, short(1));
    Put(a->m_IDIva, a->m_IDIvaStatus, LONG(iva));
    Put(a->m_IDUMBase, a->m_IDUMBaseStatus, LONG(kg));
    Put(a->m_IDUMSecondo, a->m_IDUMSecondoStatus, LONG(lt));
    PutDarkTopPhoto(*a);

    // The stock summary is a second record passed beside the article. It supplies the names of the
    // units, state, type and family and the stock figures, whereas the article supplies the codes
    // behind the boxes.
    auto s = std::make_unique<ANAGRAFICHE::CArticoliList>();
    Put(s->m_UM1, s->m_UM1Status, L"KG");
    Put(s->m_UM2, s->m_UM2Status, L"LT");
    Put(s->m_Stato, s->m_StatoStatus, L"Liquido");
    Put(s->m_Tipo, s->m_TipoStatus, L"Carburanti");
    Put(s->m_FamArt, s->m_FamArtStatus, L"Idraulica Valvole");
    Put(s->m_Carico1, s->m_Carico1Status, 10.0);
    Put(s->m_Scarico1, s->m_Scarico1Status, 3.0);
    Put(s->m_Giacenza1, s->m_Giacenza1Status, 7.0);
    Put(s->m_Giacenza2, s->m_Giacenza2Status, 17.5);
    Put(s->m_Carico2, s->m_Carico2Status, 25.0);
    Put(s->m_Scarico2, s->m_Scarico2Status, 7.5);
    Put(s->m_ValCarico, s->m_ValCaricoStatus, CURRENCY(COleCurrency(100, 0)));
    Put(s->m_ValScarico, s->m_ValScaricoStatus, CURRENCY(COleCurrency(30, 0)));
    Put(s->m_ValGiacenza, s->m_ValGiacenzaStatus, CURRENCY(COleCurrency(70, 0)));

    // The stock of each variant is the stock look-up's at the moment of printing.
    SYSTEMTIME now{};
    COleDateTime::GetCurrentTime().GetAsSystemTime(now);
    // The expected stock comes from the same lookup rather than from a fixed number, so what is
    // tested here is the line built around it, not the stock itself.
    const double stock1 = GetGiacenza(&m_session, id, v1, now), stock2 = GetGiacenza(&m_session, id, v2, now);
    // Each variant has a line of code, description and value, in the order of the descriptions.
    // The separator is a line feed followed by a carriage return, and none follows the last line.
    const wxString lines = "V1 - Blu - %s\n\rV2 - Rosso - %s";
    // In 339 the variant's own 11111 takes the place of the article's last five digits:
    // 801234511111 sums to 46 with the weights, so the check digit is 4 and the text
    // 8012345111114.
    const std::map<LONG, wxString> expected = {
        {300, "A-1"}, {301, "8012345678907"}, {302, "801234567890"}, {303, "Valvola"}, {304, "KG"}, {305, "LT"},
        {306, "2,5"}, {307, "Liquido"}, {308, ""}, {309, "X"}, {310, ""}, {311, "Carburanti"}, {312, ""},
        {313, ""}, {314, ""}, {315, "X"}, {316, ""}, {317, "F.I.F.O."}, {318, ""}, {319, "X"}, {320, "12,50"},
        {321, ""}, {322, "Da banco"}, {323, "4"}, {324, "10"}, {325, "Idro Srl Sud"}, {326, "F-9"},
        {327, "Idraulica Valvole"}, {328, "9,90"}, {329, "01/05/2024"}, {330, "01/05/2024"}, {331, "X"},
        {332, "22"}, {333, "Aliquota 22"}, {334, FormatNumber(22, 1)}, {335, "10"}, {336, "3"}, {337, "7"},
        {338, "17,5"}, {339, wxString::Format(lines, "8012345111114", "")},
        {340, wxString::Format(lines, "7,50", "")},
        {341, wxString::Format(lines, "KG " + FormatNumber(stock1), "KG " + FormatNumber(stock2))},
        {342, wxString::Format(lines, "LT " + FormatNumber(stock1 * 2.5), "LT " + FormatNumber(stock2 * 2.5))},
        {343, "31/05/2024"}, {344, "31/05/2024"}, {345, "25"}, {346, "7,5"}, {347, "100,00"}, {348, "30,00"},
        {349, "70,00"},
    };
    // The numbers 300 to 349 make 50 fields.
    ASSERT_EQ(expected.size(), 50u);
    ExpectTable(expected, 321, [&](LONG field) { return registers::ArticoloFieldValue(m_session, kDitta, *a, *s, field); });
    ExpectDarkTop(registers::ArticoloFieldValue(m_session, kDitta, *a, *s, 321));
    for (LONG field : {1, 47, 299, 350, 400})
        EXPECT_FALSE(registers::ArticoloFieldValue(m_session, kDitta, *a, *s, field).known) << field;
    // The supplier and the VAT code belong to the company printed.
    for (LONG field : {325, 332})
        EXPECT_EQ(registers::ArticoloFieldValue(m_session, kDitta + 1, *a, *s, field).text, "") << field;

    // The codes of another length or with a letter make no EAN code: neither its text nor its bars.
    struct Code {
        // The three parts of a code as the article stores them, to be joined in this order.
        const wchar_t *nat, *indicod, *art;
        // The joined digits are expected in field 302 and the same with the check digit in 301.
        // Both are empty where no code can be made.
        const char *digits, *withCheck;
    };
    for (const Code& c : {Code{L"80", L"12", L"345", "8012345", "80123453"}, Code{L"80", L"1234", L"5678", "", ""},
                          Code{L"80", L"12345", L"6789A", "", ""}, Code{L"8", L"12345", L"67890", "", ""}}) {
        // The parts of 2, 2 and 3 digits make the 7 of a short code, 8012345, with check digit 3.
        // The others fail by length (10 and 11 digits) or by the letter A in a text of the right
        // length. These lines overwrite the article, so the full table must be compared before
        // them.
        Put(a->m_CodNat, a->m_CodNatStatus, c.nat);
        Put(a->m_CodIndicod, a->m_CodIndicodStatus, c.indicod);
        Put(a->m_CodArt, a->m_CodArtStatus, c.art);
        EXPECT_EQ(registers::ArticoloFieldValue(m_session, kDitta, *a, *s, 301).text, c.withCheck) << c.digits;
        EXPECT_EQ(registers::ArticoloFieldValue(m_session, kDitta, *a, *s, 302).text, c.digits) << c.digits;
    }

    // Every column null: empty texts, the summary's figures 0, no photo, a variant list of the
    // article by its key alone.
    auto empty = ReadEmpty<ANAGRAFICHE::CArticoliSet>(L"Articoli", L"IDArticolo", &ANAGRAFICHE::CArticoliSet::m_IDArticoloParam);
    // The summary is read from the stock table, so the article needs a row there. It holds just
    // the two keys, which leaves the figures null.
    Insert(L"Giacenze", L"IDArticolo", L"IDArticolo, IDDitta", std::to_wstring(empty->m_IDArticolo) + L", 5");
    ANAGRAFICHE::CArticoliList none;
    none.m_IDArticoloParam = empty->m_IDArticolo;
    ASSERT_EQ(none.OpenRowset(m_session, L"SELECT * FROM Giacenze WHERE IDArticolo = ?"), S_OK);
    ASSERT_EQ(none.MoveFirst(), S_OK);
    // Null figures of the summary print as zero, quantities as 0 and amounts as 0,00. Fields that
    // are not listed here must be empty, and the loop below makes that choice for each number.
    const std::map<LONG, wxString> zeros = {{335, "0"}, {336, "0"}, {337, "0"}, {338, "0"}, {345, "0"},
                                            {346, "0"}, {347, "0,00"}, {348, "0,00"}, {349, "0,00"}};
    for (LONG field = 300; field <= 349; ++field) {
        const PrintFieldValue v = registers::ArticoloFieldValue(m_session, kDitta, *empty, none, field);
        const auto zero = zeros.find(field);
        EXPECT_EQ(v.text, zero == zeros.end() ? wxString() : zero->second) << "field " << field;
        EXPECT_EQ(v.image, nullptr) << field;
    }
}

TEST_P(PartyPrintFieldsTest, EmployeeFieldsOfAFullAndOfANullRecord)
{
    // Like the customer, the employee is filled in memory and refers to the towns and the account
    // stored by SetUp.
    auto set = std::make_unique<ANAGRAFICHE::CDipendentiSet>();
    Put(set->m_Codice, set->m_CodiceStatus, L"D7");
    Put(set->m_Matricola, set->m_MatricolaStatus, L"M-7");
    Put(set->m_Cognome, set->m_CognomeStatus, L"Verdi");
    Put(set->m_Nome, set->m_NomeStatus, L"Anna");
    Put(set->m_Contratto, set->m_ContrattoStatus, L"Metalmeccanici");
    Put(set->m_Qualifica, set->m_QualificaStatus, L"Tecnico");
    Put(set->m_Livello, set->m_LivelloStatus, L"5");
    Put(set->m_IDComNasc, set->m_IDComNascStatus, LONG(birth));
    Put(set->m_IDComune, set->m_IDComuneStatus, LONG(home));
    Put(set->m_Indirizzo, set->m_IndirizzoStatus, L"Via Roma 1");
    Put(set->m_DataNasc, set->m_DataNascStatus, DATE(COleDateTime(1980, 2, 29, 0, 0, 0)));
    // The sex is 0, so the word is Donna and the X stands in 420, while 419 stays empty. The value
    // 1 is tried further down on the same record.
    Put(set->m_Sesso, set->m_SessoStatus, short(0));
    Put(set->m_CodFisc, set->m_CodFiscStatus, L"VRDNNA80B69G942X");
    Put(set->m_Telefono, set->m_TelefonoStatus, L"0971 5");
    Put(set->m_Cellulare, set->m_CellulareStatus, L"333 5");
    Put(set->m_DataAss, set->m_DataAssStatus, DATE(COleDateTime(2010, 9, 1, 0, 0, 0)));
    Put(set->m_Stipendio, set->m_StipendioStatus, CURRENCY(COleCurrency(1850, 0)));
    // Working hours are printed as a plain number, so a quarter gives 0,25. The commission is a
    // fraction like the discounts, and 0.035 gives 3,50%.
    Put(set->m_OreLav, set->m_OreLavStatus, 0.25);
    Put(set->m_DataLic, set->m_DataLicStatus, DATE(COleDateTime(2023, 12, 31, 0, 0, 0)));
    Put(set->m_INPS, set->m_INPSStatus, L"INPS-1");
    Put(set->m_INAIL, set->m_INAILStatus, L"INAIL-1");
    // Kind 1 prints Operaio and puts its X in 433, the first of the three boxes 433 to 435.
    Put(set->m_Tipo, set->m_TipoStatus, short(1));
    Put(set->m_Notes, set->m_NotesStatus, L"Reperibile");
    Put(set->m_Provvigione, set->m_ProvvigioneStatus, 0.035f);
    Put(set->m_EMail, set->m_EMailStatus, L"anna@verdi.it");
    Put(set->m_IDConto, set->m_IDContoStatus, LONG(conto));
    PutDarkTopPhoto(*set);

    const std::map<LONG, wxString> expected = {
        {400, "D7"}, {401, "M-7"}, {402, "Verdi"}, {403, "Anna"}, {404, "Metalmeccanici"}, {405, "Tecnico"},
        {406, "5"}, {407, "Matera"}, {408, "75100"}, {409, "MT"}, {410, "Basilicata"}, {411, "Potenza"},
        {412, "85100"}, {413, "PZ"}, {414, "Basilicata"}, {415, "Via Roma 1"}, {416, "29/02/1980"},
        {417, "29/02/1980"}, {418, "Donna"}, {419, ""}, {420, "X"}, {421, "VRDNNA80B69G942X"}, {422, "0971 5"},
        {423, "333 5"}, {424, "01/09/2010"}, {425, "01/09/2010"}, {426, "1.850,00"}, {427, "0,25"},
        {428, "31/12/2023"}, {429, "31/12/2023"}, {430, "INPS-1"}, {431, "INAIL-1"}, {432, "Operaio"},
        {433, "X"}, {434, ""}, {435, ""}, {436, "Reperibile"}, {437, "3,50%"}, {438, "anna@verdi.it"},
        {439, ""}, {440, "C01"}, {441, "Clienti Italia"},
    };
    // The numbers 400 to 441 make 42 fields.
    ASSERT_EQ(expected.size(), 42u);
    ExpectTable(expected, 439, [&](LONG field) { return registers::DipendenteFieldValue(m_session, kDitta, *set, field); });
    ExpectDarkTop(registers::DipendenteFieldValue(m_session, kDitta, *set, 439));
    EXPECT_EQ(registers::DipendenteFieldValue(m_session, kDitta + 1, *set, 440).text, ""); // the company's account
    for (LONG field : {1, 43, 399, 442, 500})
        EXPECT_FALSE(registers::DipendenteFieldValue(m_session, kDitta, *set, field).known) << field;
    // The other kinds and sex; a kind outside the three has neither name nor mark.
    struct Kind {
        // One kind with its expected name and the marks of the three boxes. The boxes do not
        // follow the values: kind 0 marks 435, kind 1 marks 433 and kind 2 marks 434.
        short tipo;
        const char* name;
        const char *x433, *x434, *x435;
    };
    for (const Kind& k : {Kind{0, "Impiegato", "", "", "X"}, Kind{2, "Agente", "", "X", ""}, Kind{7, "", "", "", ""}}) {
        // Only the value changes. The status was set to present when the record was filled, so
        // even 7 is read as a value and not as null.
        set->m_Tipo = k.tipo;
        const auto text = [&](LONG field) { return registers::DipendenteFieldValue(m_session, kDitta, *set, field).text; };
        EXPECT_EQ(text(432), k.name) << k.tipo;
        // Joining the three marks with bars checks them in one comparison, and a failure shows
        // which box got the X.
        EXPECT_EQ(text(433) + "|" + text(434) + "|" + text(435), wxString(k.x433) + "|" + k.x434 + "|" + k.x435)
            << k.tipo;
    }
    set->m_Sesso = 1;
    EXPECT_EQ(registers::DipendenteFieldValue(m_session, kDitta, *set, 418).text, "Uomo");
    EXPECT_EQ(registers::DipendenteFieldValue(m_session, kDitta, *set, 419).text, "X");

    // Every column null (a null sex among them): every text empty, no photo. The record as
    // the view reads it for printing.
    auto empty = ReadEmpty<ANAGRAFICHE::CDipendentiSet>(L"Dipendenti", L"IDDipendente",
                                                        &ANAGRAFICHE::CDipendentiSet::m_IDDipendenteParam);
    for (LONG field = 400; field <= 441; ++field) {
        const PrintFieldValue v = registers::DipendenteFieldValue(m_session, kDitta, *empty, field);
        EXPECT_EQ(v.text, "") << "field " << field;
        EXPECT_EQ(v.image, nullptr) << field;
    }
    // This call takes just the key and the company and reads the stored employee itself. What it
    // returns is asked for a field by its number.
    const auto record = registers::EmployeePrintRecord(m_session, kDitta, empty->m_IDDipendente);
    // The result must be tested before it is called, because for an employee the company does not
    // have it is empty, as the last line shows.
    ASSERT_TRUE(record);
    EXPECT_TRUE(record(400).known);
    EXPECT_FALSE(registers::EmployeePrintRecord(m_session, kDitta + 1, empty->m_IDDipendente));
}

// Runs the cases of this suite on the engines. The tests below use plain TEST, need no database
// and run once.
SHVW_ENGINES(PartyPrintFieldsTest);

// ---- the EAN field's bars ----------------------------------------------------------------------

TEST(ArticleBarCode, TheSymbolSitsInItsFieldAtTheSameOffsetsForBothLengths)
{
    // A field 150 units high: data bars from 2 down to 130, guard bars to the bottom edge beside
    // the digits, which sit from 130 down to 145.
    constexpr int kHeight = 150;
    struct Case {
        const char* digits;
        std::size_t characters; // an EAN-13 shows its first digit before the start guard
        int lastBar;            // the end guard's second bar
    };
    // Twelve digits give an EAN-13 of 95 modules and seven give an EAN-8 of 67. From the first bar
    // at 5, one unit per module, the last bars fall at 5 + 94 = 99 and 5 + 66 = 71.
    for (const Case& c : {Case{"801234567890", 13, 99}, Case{"8012345", 8, 71}}) {
        SCOPED_TRACE(c.digits);
        std::vector<CBarCodeWnd::Bar> bars;
        std::vector<CBarCodeWnd::Digit> chars;
        registers::ArticleBarCodeLayout(c.digits, 400, kHeight, bars, chars);
        // There are six guard bars, so a symbol with data has at least seven. The assertion also
        // protects the indexing that follows.
        ASSERT_GE(bars.size(), 7u);
        EXPECT_EQ(bars[0], (CBarCodeWnd::Bar{5, 2, kHeight}));
        EXPECT_EQ(bars[1], (CBarCodeWnd::Bar{7, 2, kHeight}));
        // The start guard takes the modules 5, 6 and 7, bar, space and bar, so a data bar can
        // begin at 8 at the earliest.
        EXPECT_GE(bars[2].x, 8);
        EXPECT_EQ(bars.back(), (CBarCodeWnd::Bar{c.lastBar, 2, kHeight}));
        const auto guards = std::count_if(bars.begin(), bars.end(), [](const auto& b) { return b.bottom == kHeight; });
        // Two bars each for the start, centre and end guards. They are recognised by reaching the
        // bottom edge, while the data bars stop 20 units above it.
        EXPECT_EQ(guards, 6);
        for (const CBarCodeWnd::Bar& bar : bars)
            EXPECT_TRUE(bar.bottom == kHeight || bar.bottom == kHeight - 20) << bar.x;
        ASSERT_EQ(chars.size(), c.characters);
        for (const CBarCodeWnd::Digit& ch : chars) {
            EXPECT_EQ(ch.rect.GetTop(), kHeight - 20) << wxString(ch.ch);
            // wxRect counts its bottom row as part of the rectangle, so one is added to get the
            // edge at 145.
            EXPECT_EQ(ch.rect.GetBottom() + 1, kHeight - 5) << wxString(ch.ch);
        }
        // The first data digit's text: two modules right of its bars for an EAN-13's left half.
        const CBarCodeWnd::Digit& first = chars[c.characters == 13 ? 1 : 0];
        // The left half's bars begin at 8 in both lengths. The digit of an EAN-13 starts at 10,
        // that of an EAN-8 at 8 itself.
        EXPECT_EQ(first.rect.GetLeft(), c.characters == 13 ? 10 : 8);
        // The last character shown is the check digit, which the caller does not pass: the layout
        // has to work it out from the 12 or 7 digits.
        EXPECT_EQ(wxString(chars.back().ch), wxString(CBarCodeWnd::CharControl(c.digits)));
    }
    // An EAN-13's first digit is centred on the field's left edge.
    std::vector<CBarCodeWnd::Bar> bars;
    std::vector<CBarCodeWnd::Digit> chars;
    registers::ArticleBarCodeLayout("801234567890", 400, kHeight, bars, chars);
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars[0].ch, '8');
    // The rectangle runs from -2 up to 3, five units around the field's edge, so part of the digit
    // lies left of the field.
    EXPECT_EQ(chars[0].rect.GetLeft(), -2);
    EXPECT_EQ(chars[0].rect.GetRight() + 1, 3);
    // No symbol for a text of another length or with a letter.
    for (const char* text : {"", "80123456789", "80123456789A", "801234A"}) {
        // Both vectors still hold the symbol of the call above, so finding them empty shows that
        // the layout clears them even when it draws nothing.
        registers::ArticleBarCodeLayout(text, 400, kHeight, bars, chars);
        EXPECT_TRUE(bars.empty() && chars.empty()) << text;
    }
}

// ---- page fields ------------------------------------------------------------------------------

TEST(PageFields, PageNumbersAndTheCountsOfAListPage)
{
    // Seven records, three per page: pages of 3, 3 and 1.
    struct Case {
        // The state of one page and the count its band should print. The records are those of the
        // whole list, not of the page.
        int page, pages, perPage, records;
        const char* onPage;
    };
    // A page holds the smaller of perPage and what is left: on page 3 of 7 records, 7 - 2 * 3 = 1.
    // Six records check that a full last page shows 3 and not 0, and two records that a single
    // short page shows its own count.
    const Case cases[] = {
        {1, 3, 3, 7, "3"}, {3, 3, 3, 7, "1"}, {2, 2, 3, 6, "3"}, {1, 1, 3, 2, "2"}, {1, 1, 3, 3, "3"},
    };
    for (const Case& c : cases) {
        const PrintPageState state{c.page, c.pages, c.perPage, c.records};
        const auto text = [&](LONG field, PrintPlace place, UINT row = 0) {
            const PrintFieldValue v = registers::PageFieldValue(field, place, state, row);
            // Turns an unknown field into a visible text, so that it cannot be mistaken for a
            // known field that prints nothing.
            return v.known ? v.text : wxString("<unknown>");
        };
        const wxString at = wxString::Format("page %d of %d, %d records", c.page, c.pages, c.records);
        EXPECT_EQ(text(44, PrintPlace::ListBand), c.onPage) << at;
        EXPECT_EQ(text(45, PrintPlace::ListBand), FormatInteger(c.records)) << at;
        EXPECT_EQ(text(41, PrintPlace::ListBand), FormatInteger(c.page)) << at;
        EXPECT_EQ(text(42, PrintPlace::ListBand), FormatInteger(c.pages)) << at;
        EXPECT_EQ(text(47, PrintPlace::Card), wxString::Format("Pagina %d di %d", c.page, c.pages)) << at;
        // The row number passed in is printed as it is, so the caller has to count from 1 if the
        // list should start at 1.
        EXPECT_EQ(text(43, PrintPlace::ListBody, 2), "2") << at;
        // The list-only fields where they do not belong, and the numbers that are no page field.
        EXPECT_EQ(text(43, PrintPlace::ListBand), "<unknown>") << at;
        EXPECT_EQ(text(43, PrintPlace::Card), "<unknown>") << at;
        // A list row has the record's fields and its row number, no page field.
        for (LONG field : {41, 42, 44, 45, 47})
            EXPECT_EQ(text(field, PrintPlace::ListBody, 1), "<unknown>") << at;
        for (LONG field : {44, 45}) {
            EXPECT_EQ(text(field, PrintPlace::Card), "<unknown>") << at;
        }
        // These numbers lie beside or between the page fields, and 100 is the customers' first.
        // Each must stay unknown so that it can be looked up elsewhere.
        for (LONG field : {40, 46, 48, 100})
            EXPECT_EQ(text(field, PrintPlace::ListBand), "<unknown>") << field;
    }
}

} // namespace
