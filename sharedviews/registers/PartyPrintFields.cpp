/*
 * Turns a print field number into the text or photo of a customer or supplier record. Each public
 * function looks the number up in its own table, which gives the kind of item and the range it
 * lies in; PartyValue then produces the value for either record type. Sharing one template works
 * because the two records name their common members alike, and members that only one has are
 * tested at compile time.
 */
#include "registers/PartyPrintFields.h"

#include "ListViewEx.h"

#include "utl/Format.h"
#include "win/currency.h"
#include "win/oledate.h"

#include <algorithm>
#include <array>

namespace registers {

namespace {

// What a field prints of the record, shared by the two tables; the lookups take the field's
// offset in its range as their field number.
enum class Item {
    Codice, PerSocText, RagSoc, Nome, Indirizzo, Comune, ComNasc, DataNasc, DataNascNum, SessoText, Banca,
    TelUff, TelCel, Fax, EMail, Web, PartIva, CodFisc, Amount, REA, Trib, CamCom, Istat, IndirFatt, ComFatt,
    Agente, Notes, IndirDest, ComDest, ContoBanca, Valuta, Conto, Foto, Pagamento, Sconto, Iva, XPersona,
    XUomo, XDonna, XSocieta, XVettore, Dare, Avere, Saldo,
};

// Field numbers first to last print item; the n-th of them is lookup field n.
struct Range {
    // Both ends are included, so a single field has first equal to last.
    LONG first, last;
    Item item;
};

// The ranges run from 100 to 174 with no gap or overlap. A range's width is the number of lookup
// fields it offers: 105 to 108 gives the town's fields 1 to 4. Moving the first number shifts the
// lookup field of every number in that range.
constexpr Range kClienti[] = {
    {100, 100, Item::Codice}, {101, 101, Item::PerSocText}, {102, 102, Item::RagSoc}, {103, 103, Item::Nome},
    {104, 104, Item::Indirizzo}, {105, 108, Item::Comune}, {109, 112, Item::ComNasc}, {113, 113, Item::DataNasc},
    {114, 114, Item::DataNascNum}, {115, 115, Item::SessoText}, {116, 124, Item::Banca}, {125, 125, Item::TelUff},
    {126, 126, Item::TelCel}, {127, 127, Item::Fax}, {128, 128, Item::EMail}, {129, 129, Item::Web},
    {130, 130, Item::PartIva}, {131, 131, Item::CodFisc}, {132, 132, Item::Amount}, {133, 133, Item::REA},
    {134, 134, Item::Trib}, {135, 135, Item::CamCom}, {136, 137, Item::Istat}, {138, 138, Item::IndirFatt},
    {139, 142, Item::ComFatt}, {143, 146, Item::Agente}, {147, 147, Item::Notes}, {148, 148, Item::IndirDest},
    {149, 152, Item::ComDest}, {153, 153, Item::ContoBanca}, {154, 156, Item::Valuta}, {157, 158, Item::Conto},
    {159, 159, Item::Foto}, {160, 161, Item::Pagamento}, {162, 164, Item::Sconto}, {165, 167, Item::Iva},
    {168, 168, Item::XPersona}, {169, 169, Item::XUomo}, {170, 170, Item::XDonna}, {171, 171, Item::XSocieta},
    {172, 172, Item::Dare}, {173, 173, Item::Avere}, {174, 174, Item::Saldo},
};

// The suppliers' numbers run from 200 to 258 without gaps, in an order of their own: the VAT
// number is 201 here but 130 for customers. An offset of 100 therefore does not turn one table's
// number into the other's.
constexpr Range kFornitori[] = {
    {200, 200, Item::Codice}, {201, 201, Item::PartIva}, {202, 202, Item::PerSocText}, {203, 203, Item::RagSoc},
    {204, 204, Item::Nome}, {205, 205, Item::Indirizzo}, {206, 209, Item::Comune}, {210, 213, Item::ComNasc},
    {214, 214, Item::DataNasc}, {215, 215, Item::DataNascNum}, {216, 216, Item::SessoText},
    {217, 225, Item::Banca}, {226, 226, Item::TelUff}, {227, 227, Item::TelCel}, {228, 228, Item::Fax},
    {229, 229, Item::EMail}, {230, 230, Item::Web}, {231, 231, Item::CodFisc}, {232, 232, Item::Amount},
    {233, 233, Item::REA}, {234, 234, Item::Trib}, {235, 235, Item::CamCom}, {236, 237, Item::Istat},
    {238, 238, Item::Notes}, {239, 239, Item::ContoBanca}, {240, 242, Item::Valuta}, {243, 244, Item::Conto},
    {245, 245, Item::Foto}, {246, 247, Item::Pagamento}, {248, 250, Item::Sconto}, {251, 253, Item::Iva},
    {254, 254, Item::XVettore}, {255, 255, Item::XPersona}, {256, 256, Item::XUomo}, {257, 257, Item::XDonna},
    {258, 258, Item::XSocieta},
};

// Returns the first range that holds the number, or null when none does. The ranges do not
// overlap, so their order in the table does not affect the result.
template <std::size_t N>
const Range* Find(const Range (&table)[N], LONG field)
{
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [field](const Range& r) { return field >= r.first && field <= r.last; });
    return it == std::end(table) ? nullptr : it;
}

bool Present(DBSTATUS status)
{
    return status == DBSTATUS_S_OK;
}

template <std::size_t N>
wxString Col(const wchar_t (&buffer)[N], DBSTATUS status)
{
    return PrintText(buffer, status);
}

// Any value other than 0 counts as set, so -1 and 1 act alike. With when false the test is
// reversed: a stored 0 gives (false == false), which is true, and so marks the company box or the
// "Donna" box.
wxString Flag(short value, DBSTATUS status, bool when)
{
    return PrintMark(status, (value != 0) == when);
}

// The range must be the one Find returned for this field, since the lookup number is worked out
// from it. A null column generally leaves the text empty, but the field still counts as known,
// unlike a number that is in no table.
template <class TSet>
PrintFieldValue PartyValue(db::CSession& session, long idDitta, const TSet& set, const Range& range, LONG field)
{
    PrintFieldValue v;
    v.known = true;
    // Lookup fields count from 1: field 107 in the range 105 to 108 gives 107 - 105 + 1 = 3.
    const int n = static_cast<int>(field - range.first) + 1;
    wxString& out = v.text;
    // Shared by the residence, birth, invoice and destination towns. The id is looked up only when
    // its status is OK, because a null column's buffer holds no usable id.
    auto com = [&](LONG id, DBSTATUS status) {
        return Present(status) ? CListViewEx::GetComField(session, id, n) : wxString();
    };
    switch (range.item) {
    case Item::Codice: out = Col(set.m_Codice, set.m_CodiceStatus); break;
    case Item::PerSocText:
        // A null flag prints nothing, so an unknown kind is not printed as a company. The sex
        // below is treated the same way.
        if (Present(set.m_PerSocStatus))
            out = set.m_PerSoc ? wxString("Persona") : wxString::FromUTF8("Società");
        break;
    case Item::RagSoc: out = Col(set.m_RagSoc, set.m_RagSocStatus); break;
    case Item::Nome: out = Col(set.m_Nome, set.m_NomeStatus); break;
    case Item::Indirizzo: out = Col(set.m_Indirizzo, set.m_IndirizzoStatus); break;
    case Item::Comune: out = com(set.m_IDComune, set.m_IDComuneStatus); break;
    case Item::ComNasc: out = com(set.m_IDComNasc, set.m_IDComNascStatus); break;
    case Item::DataNasc:
        out = PrintDate(set.m_DataNasc, set.m_DataNascStatus);
        break;
    case Item::DataNascNum:
        out = PrintDayMonthYear(set.m_DataNasc, set.m_DataNascStatus);
        break;
    case Item::SessoText:
        if (Present(set.m_SessoStatus))
            out = set.m_Sesso ? "Uomo" : "Donna";
        break;
    case Item::Banca:
        if (Present(set.m_IDBancaStatus))
            out = CListViewEx::GetBanField(session, set.m_IDBanca, n);
        break;
    case Item::TelUff: out = Col(set.m_TelUff, set.m_TelUffStatus); break;
    case Item::TelCel: out = Col(set.m_TelCel, set.m_TelCelStatus); break;
    case Item::Fax: out = Col(set.m_Fax, set.m_FaxStatus); break;
    case Item::EMail: out = Col(set.m_EMail, set.m_EMailStatus); break;
    case Item::Web: out = Col(set.m_Web, set.m_WebStatus); break;
    case Item::PartIva: out = Col(set.m_PartIva, set.m_PartIvaStatus); break;
    case Item::CodFisc: out = Col(set.m_CodFisc, set.m_CodFiscStatus); break;
    case Item::Amount:
        // One item stands for two amounts: a record with an m_Fido member prints that, any other
        // prints m_CapSoc. The test depends on the template's type, so the branch not taken may
        // name members the record lacks.
        if constexpr (requires { set.m_Fido; })
            out = PrintAmount(set.m_Fido, set.m_FidoStatus);
        else
            out = PrintAmount(set.m_CapSoc, set.m_CapSocStatus);
        break;
    case Item::REA: out = Col(set.m_REA, set.m_REAStatus); break;
    case Item::Trib: out = Col(set.m_Trib, set.m_TribStatus); break;
    case Item::CamCom: out = Col(set.m_CamCom, set.m_CamComStatus); break;
    case Item::Istat:
        if (Present(set.m_IDISTATStatus))
            out = CListViewEx::GetISTATField(session, set.m_IDISTAT, n);
        break;
    case Item::IndirFatt:
        // A record without this member leaves the text empty. The same pattern guards the other
        // items that only one of the two records has.
        if constexpr (requires { set.m_IndirFatt; })
            out = Col(set.m_IndirFatt, set.m_IndirFattStatus);
        break;
    case Item::ComFatt:
        if constexpr (requires { set.m_IDComFatt; })
            out = com(set.m_IDComFatt, set.m_IDComFattStatus);
        break;
    case Item::Agente:
        if constexpr (requires { set.m_IDAgente; })
            if (Present(set.m_IDAgenteStatus))
                out = CListViewEx::GetDipField(session, set.m_IDAgente, idDitta, n);
        break;
    case Item::Notes: out = Col(set.m_Notes, set.m_NotesStatus); break;
    case Item::IndirDest:
        if constexpr (requires { set.m_IndirDest; })
            out = Col(set.m_IndirDest, set.m_IndirDestStatus);
        break;
    case Item::ComDest:
        if constexpr (requires { set.m_IDComDest; })
            out = com(set.m_IDComDest, set.m_IDComDestStatus);
        break;
    case Item::ContoBanca: out = Col(set.m_ContoBanca, set.m_ContoBancaStatus); break;
    case Item::Valuta:
        if (Present(set.m_IDValutaStatus))
            out = CListViewEx::GetValField(session, set.m_IDValuta, n);
        break;
    case Item::Conto:
        if (Present(set.m_IDContoStatus))
            out = CListViewEx::GetContoField(session, set.m_IDConto, idDitta, n);
        break;
    case Item::Foto:
        // Returns the photo's own result directly; the text prepared in v is not used.
        return PrintPhoto(set);
    case Item::Pagamento:
        if (Present(set.m_IDPagamentoStatus))
            out = CListViewEx::GetPagField(session, set.m_IDPagamento, idDitta, n);
        break;
    case Item::Sconto: {
        const std::array<std::pair<float, DBSTATUS>, 3> rates = {
            std::pair{set.m_Sconto1, set.m_Sconto1Status},
            std::pair{set.m_Sconto2, set.m_Sconto2Status},
            std::pair{set.m_Sconto3, set.m_Sconto3Status},
        };
        // The rates count from 0 and n from 1: field 249 in the range 248 to 250 gives n = 2 and
        // so m_Sconto2. Both tables give this item three numbers; a wider range would read past
        // the array.
        const auto& [rate, status] = rates[static_cast<size_t>(n - 1)];
        out = PrintNumber(rate, status, true);
        break;
    }
    case Item::Iva:
        if (Present(set.m_IDIvaStatus))
            out = CListViewEx::GetIvaField(session, set.m_IDIva, idDitta, n);
        break;
    case Item::XPersona: out = Flag(set.m_PerSoc, set.m_PerSocStatus, true); break;
    case Item::XSocieta: out = Flag(set.m_PerSoc, set.m_PerSocStatus, false); break;
    case Item::XUomo: out = Flag(set.m_Sesso, set.m_SessoStatus, true); break;
    case Item::XDonna: out = Flag(set.m_Sesso, set.m_SessoStatus, false); break;
    case Item::XVettore:
        if constexpr (requires { set.m_Vettore; })
            out = Flag(set.m_Vettore, set.m_VettoreStatus, true);
        break;
    case Item::Dare:
        // m_Fido serves here as the mark of a record whose balances are printed, for this item and
        // the two after it. The suppliers' table has no number for these three items.
        if constexpr (requires { set.m_Fido; })
            out = PrintAmount(set.m_Dare, set.m_DareStatus);
        break;
    case Item::Avere:
        if constexpr (requires { set.m_Fido; })
            out = PrintAmount(set.m_Avere, set.m_AvereStatus);
        break;
    case Item::Saldo:
        if constexpr (requires { set.m_Fido; })
            out = PrintAmount(set.m_Saldo, set.m_SaldoStatus);
        break;
    }
    return v;
}

} // namespace

// A number outside the customers' table, 200 for example, gives a default PrintFieldValue and no
// lookup is made.
PrintFieldValue ClienteFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CClientiSet& set, LONG field)
{
    const Range* range = Find(kClienti, field);
    return range ? PartyValue(session, idDitta, set, *range, field) : PrintFieldValue{};
}

// The same for suppliers, with their own table; here a customer number such as 100 is the one not
// found.
PrintFieldValue FornitoreFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CFornitoriSet& set,
                                    LONG field)
{
    const Range* range = Find(kFornitori, field);
    return range ? PartyValue(session, idDitta, set, *range, field) : PrintFieldValue{};
}

} // namespace registers
