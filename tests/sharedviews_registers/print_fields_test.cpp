// The texts the customers' and suppliers' templates print: every field of the two tables over
// a record with every column set and over one with every column null, the lookups run on each
// engine; the page fields of card and list templates.
#include "SharedSchema.h"

#include "registers/PartyPrintFields.h"

#include "utl/Format.h"
#include "win/currency.h"
#include "win/oledate.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <cstring>
#include <cwchar>
#include <map>
#include <memory>

using registers::PrintFieldValue;
using registers::PrintPageState;
using registers::PrintPlace;

namespace {

constexpr long kDitta = 5;

template <std::size_t N>
void Put(wchar_t (&buffer)[N], DBSTATUS& status, const wchar_t* text)
{
    std::wcsncpy(buffer, text, N - 1);
    status = DBSTATUS_S_OK;
}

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
            const unsigned char v = y < 3 ? 10 : 240;
            image.SetRGB(x, y, v, v, v);
        }
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    wxMemoryBuffer bytes;
    bytes.AppendData(out.GetOutputStreamBuffer()->GetBufferStart(), out.GetSize());
    return bytes;
}

class PartyPrintFieldsTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        shvwtest::SharedDbTest::SetUp();
        wxInitAllImageHandlers();
        auto town = [this](const wchar_t* values) {
            return Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione", values);
        };
        home = town(L"'Potenza', '85100', 'PZ', 'Basilicata'");
        birth = town(L"'Matera', '75100', 'MT', 'Basilicata'");
        billing = town(L"'Milano', '20100', 'MI', 'Lombardia'");
        dest = town(L"'Torino', '10100', 'TO', 'Piemonte'");
        bank = Insert(L"Banche", L"IDBanca", L"Banca, ABI, CAB, Cin, Agenzia, Comune",
                      L"'Banca Uno', '01234', '56789', 'X', 'Agenzia 3', 'Potenza'");
        istat = Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'43.22', 'Installazione impianti'");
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
        Put(s.m_Codice, s.m_CodiceStatus, L"C0042");
        Put(s.m_RagSoc, s.m_RagSocStatus, L"Termo Rossi");
        Put(s.m_Nome, s.m_NomeStatus, L"Mario");
        Put(s.m_Indirizzo, s.m_IndirizzoStatus, L"Via Roma 1");
        Put(s.m_IDComune, s.m_IDComuneStatus, LONG(home));
        Put(s.m_IDComNasc, s.m_IDComNascStatus, LONG(birth));
        Put(s.m_DataNasc, s.m_DataNascStatus, DATE(COleDateTime(1970, 3, 5, 0, 0, 0)));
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
        Put(s.m_Sconto1, s.m_Sconto1Status, 0.1f);
        Put(s.m_Sconto2, s.m_Sconto2Status, 0.05f);
        Put(s.m_Sconto3, s.m_Sconto3Status, 0.025f);
        Put(s.m_IDIva, s.m_IDIvaStatus, LONG(iva));
        const wxMemoryBuffer photo = DarkTopPhoto();
        std::memcpy(s.m_Foto, photo.GetData(), photo.GetDataLen());
        s.m_FotoLength = photo.GetDataLen();
        s.m_FotoStatus = DBSTATUS_S_OK;
    }

    // What the common columns print, by the customers' field number (the suppliers' differ
    // in order only).
    std::map<wxString, wxString> CommonTexts() const
    {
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
        const long id = Insert(table, key, L"IDDitta", L"5");
        auto set = std::make_unique<TSet>();
        set->m_IDDittaParam = kDitta;
        (*set).*param = id;
        EXPECT_EQ(set->OpenRowset(m_session), S_OK);
        EXPECT_EQ(set->MoveFirst(), S_OK);
        return set;
    }

    long home = 0, birth = 0, billing = 0, dest = 0, bank = 0, istat = 0, conto = 0, pag = 0, iva = 0, val = 0,
         dip = 0;
};

// The photo decoded upright: its dark half on top.
void ExpectDarkTop(const PrintFieldValue& v)
{
    ASSERT_TRUE(v.photo);
    ASSERT_NE(v.image, nullptr);
    ASSERT_TRUE(v.image->IsOk());
    EXPECT_LT(v.image->GetRed(0, 0), 50);
    EXPECT_GT(v.image->GetRed(0, 5), 200);
}

TEST_P(PartyPrintFieldsTest, CustomerFieldsOfAFullAndOfANullRecord)
{
    auto set = std::make_unique<ANAGRAFICHE::CClientiSet>();
    FillCommon(*set);
    Put(set->m_Fido, set->m_FidoStatus, CURRENCY(COleCurrency(1234, 5000)));
    Put(set->m_IndirFatt, set->m_IndirFattStatus, L"Via Po 2");
    Put(set->m_IDComFatt, set->m_IDComFattStatus, LONG(billing));
    Put(set->m_IDAgente, set->m_IDAgenteStatus, LONG(dip));
    Put(set->m_IndirDest, set->m_IndirDestStatus, L"Via Dora 3");
    Put(set->m_IDComDest, set->m_IDComDestStatus, LONG(dest));
    Put(set->m_Dare, set->m_DareStatus, CURRENCY(COleCurrency(100, 0)));
    Put(set->m_Avere, set->m_AvereStatus, CURRENCY(COleCurrency(50, 2500)));
    Put(set->m_Saldo, set->m_SaldoStatus, CURRENCY(COleCurrency(49, 7500)));

    auto c = CommonTexts();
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
    ASSERT_EQ(expected.size(), 75u);
    for (const auto& [field, text] : expected) {
        const PrintFieldValue v = registers::ClienteFieldValue(m_session, kDitta, *set, field);
        EXPECT_TRUE(v.known) << field;
        EXPECT_EQ(v.text, text) << "field " << field;
        EXPECT_EQ(v.photo, field == 159) << field;
    }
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
        EXPECT_TRUE(v.known) << field;
        EXPECT_EQ(v.text, "") << "field " << field;
        EXPECT_EQ(v.image, nullptr) << field;
    }
}

TEST_P(PartyPrintFieldsTest, SupplierFieldsOfAFullAndOfANullRecord)
{
    auto set = std::make_unique<ANAGRAFICHE::CFornitoriSet>();
    FillCommon(*set);
    Put(set->m_CapSoc, set->m_CapSocStatus, CURRENCY(COleCurrency(10000, 0)));
    Put(set->m_Vettore, set->m_VettoreStatus, short(1));

    auto c = CommonTexts();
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
    ASSERT_EQ(expected.size(), 59u);
    for (const auto& [field, text] : expected) {
        const PrintFieldValue v = registers::FornitoreFieldValue(m_session, kDitta, *set, field);
        EXPECT_TRUE(v.known) << field;
        EXPECT_EQ(v.text, text) << "field " << field;
    }
    ExpectDarkTop(registers::FornitoreFieldValue(m_session, kDitta, *set, 245));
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
    for (auto* st : {&cli->m_PerSocStatus, &cli->m_SessoStatus, &forn->m_PerSocStatus, &forn->m_SessoStatus,
                     &forn->m_VettoreStatus})
        *st = DBSTATUS_S_OK;
    Put(cli->m_Foto[0], cli->m_FotoStatus, BYTE('x'));
    cli->m_FotoLength = 1;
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
    EXPECT_FALSE(photo.image->IsOk());
}

SHVW_ENGINES(PartyPrintFieldsTest);

// ---- page fields ------------------------------------------------------------------------------

TEST(PageFields, PageNumbersAndTheCountsOfAListPage)
{
    // Seven records, three per page: pages of 3, 3 and 1.
    struct Case {
        int page, pages, perPage, records;
        const char* onPage;
    };
    const Case cases[] = {
        {1, 3, 3, 7, "3"}, {3, 3, 3, 7, "1"}, {2, 2, 3, 6, "3"}, {1, 1, 3, 2, "2"}, {1, 1, 3, 3, "3"},
    };
    for (const Case& c : cases) {
        const PrintPageState state{c.page, c.pages, c.perPage, c.records};
        const auto text = [&](LONG field, PrintPlace place, UINT row = 0) {
            const PrintFieldValue v = registers::PageFieldValue(field, place, state, row);
            return v.known ? v.text : wxString("<unknown>");
        };
        const wxString at = wxString::Format("page %d of %d, %d records", c.page, c.pages, c.records);
        EXPECT_EQ(text(44, PrintPlace::ListBand), c.onPage) << at;
        EXPECT_EQ(text(45, PrintPlace::ListBand), FormatInteger(c.records)) << at;
        EXPECT_EQ(text(41, PrintPlace::ListBand), FormatInteger(c.page)) << at;
        EXPECT_EQ(text(42, PrintPlace::ListBody, 2), FormatInteger(c.pages)) << at;
        EXPECT_EQ(text(47, PrintPlace::Card), wxString::Format("Pagina %d di %d", c.page, c.pages)) << at;
        EXPECT_EQ(text(43, PrintPlace::ListBody, 2), "2") << at;
        // The list-only fields where they do not belong, and the numbers that are no page field.
        EXPECT_EQ(text(43, PrintPlace::ListBand), "<unknown>") << at;
        EXPECT_EQ(text(43, PrintPlace::Card), "<unknown>") << at;
        for (LONG field : {44, 45}) {
            EXPECT_EQ(text(field, PrintPlace::ListBody, 1), "<unknown>") << at;
            EXPECT_EQ(text(field, PrintPlace::Card), "<unknown>") << at;
        }
        for (LONG field : {40, 46, 48, 100})
            EXPECT_EQ(text(field, PrintPlace::ListBand), "<unknown>") << field;
    }
}

} // namespace
