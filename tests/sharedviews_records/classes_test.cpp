// Each record class of documents, numbering, vehicles and deadlines as its callers rely on
// it: its default text, its columns (by name or by position, with types and widths), its
// parameters' types and its property set, in order; then the writes on both engines.
#include "RecordValues.h"
#include "Records.h"

#include "data/AutomezziSet.h"
#include "data/DitteSet.h"
#include "db/Utf8.h"

#include <cstring>
#include <functional>

namespace {

using namespace recordstest;
using shvwtest::AnyClass;
using shvwtest::Make;

// Case fills this by position, the four texts read from the class first and the four wanted ones
// after. The eight strings share one type, so a changed member order would still compile and
// compare the wrong pairs.
struct ClassCase {
    const char* name;
    std::wstring command, columns, params, properties; // as the class gives them
    std::wstring wantCommand, wantColumns, wantParams, wantProperties;
};

// Works for any class with static GetDefaultCommand and GetRowsetProperties and a BindColumns
// member; BindParameters is optional, since MapOf tests for it. The narrow texts are widened so
// that all four comparisons are between wide strings. No session is involved.
template <class Set>
ClassCase Case(const char* name, const wchar_t* command, const char* columns, const char* params,
               const char* properties)
{
    // The class has to store a string here, because a std::wstring cannot be built from a null
    // pointer. A class without a default command is expected to give L"".
    const wchar_t* text = nullptr;
    Set::GetDefaultCommand(&text);
    // The record behind this map is gone once MapOf returns. Names, ordinals, types, capacities
    // and accessors can still be read; the value and status pointers must not be followed.
    const db::RecordMap map = MapOf<Set>();
    // The first four texts are what the class gives, the last four what the table wants, in the
    // order ClassCase declares them.
    return {name,
            text,
            db::FromUtf8(DescribeColumns(map)),
            db::FromUtf8(DescribeParams(map)),
            db::FromUtf8(DescribeProperties(&Set::GetRowsetProperties)),
            command,
            db::FromUtf8(columns),
            db::FromUtf8(params),
            db::FromUtf8(properties)};
}

// Pins the contract of each class as text, so a renamed column, a changed width or a reordered
// parameter shows up as a readable difference. Map order and select order are separate things:
// CBolleSet binds IDBolla first although its command names it fourteenth, which works because the
// column is bound by name.
TEST(RecordClasses, TextColumnsParametersAndPropertiesAreTheClassesOwn)
{
    // Each entry gives the name, command, columns, parameters and properties. Commands are
    // compared character by character, so spacing counts, as in the double space inside the
    // CFillAutoScaSet text. In the columns, "@0" and "@1" are accessors: where both occur, the key
    // stands alone in 0 and the writable columns in 1. CAutomezziSet also has an accessor 2, for
    // Dare, Avere and Saldo.
    const ClassCase cases[] = {
        Case<MOVIMENTI::CBolleSet>("CBolleSet",
                 L"SELECT Aspetto, CauTra, ContoBanca, Data, DataRitMerce1, DataRitMerce2, DataTrasp, Descrizione, "
                 L"EsenzBolli, IDA, IDAOther, IDAgente, IDBancaApp, IDBolla, IDCausale, IDComDest, IDDa, IDDaOther, "
                 L"IDDitta, IDPagamento, IDVettore1, IDVettore2, IndirDest, Mezzo, NomeDest, Notes, NumColli, Numero, "
                 L"PesoKg, Porto, RagSocDest, ScFinale, SpeseIncasso, SpeseTrasp, SpeseVarie, Valuta, TipoVal1, "
                 L"TipoVal2, TipoVal3, PercVal1, PercVal2, PercVal3, SuVal1, SuVal2, SuVal3, ValVal1, ValVal2, ValVal3 "
                 L"FROM Bolle WHERE IDBolla = ?",
                 "IDBolla:I4@0 Aspetto:W20@1 CauTra:W50@1 ContoBanca:W27@1 Data:DATE@1 DataRitMerce1:DATE@1 "
                 "DataRitMerce2:DATE@1 DataTrasp:DATE@1 Descrizione:W200@1 EsenzBolli:CY@1 IDA:I4@1 IDAOther:I4@1 "
                 "IDAgente:I4@1 IDBancaApp:I4@1 IDCausale:I4@1 IDComDest:I4@1 IDDa:I4@1 IDDaOther:I4@1 IDDitta:I4@1 "
                 "IDPagamento:I4@1 IDVettore1:I4@1 IDVettore2:I4@1 IndirDest:W150@1 Mezzo:I2@1 NomeDest:W50@1 "
                 "Notes:W150000@1 NumColli:I2@1 Numero:W10@1 PesoKg:R4@1 Porto:W20@1 RagSocDest:W100@1 ScFinale:R4@1 "
                 "SpeseIncasso:CY@1 SpeseTrasp:CY@1 SpeseVarie:CY@1 Valuta:I2@1 TipoVal1:W20@1 TipoVal2:W20@1 "
                 "TipoVal3:W20@1 PercVal1:R4@1 PercVal2:R4@1 PercVal3:R4@1 SuVal1:I2@1 SuVal2:I2@1 SuVal3:I2@1 "
                 "ValVal1:CY@1 ValVal2:CY@1 ValVal3:CY@1",
                 "I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::CFattureSet>("CFattureSet",
                 L"SELECT Aspetto, CauTra, ContoBanca, Data, DataRitMerce1, DataRitMerce2, DataTrasp, Descrizione, "
                 L"EsenzBolli, IDA, IDAOther, IDAgente, IDBancaApp, IDCausale, IDComDest, IDDa, IDDaOther, IDDitta, "
                 L"IDFattura, IDPagamento, IDVettore1, IDVettore2, IndirDest, Mezzo, NomeDest, Notes, NumColli, "
                 L"Numero, PesoKg, Porto, RagSocDest, ScFinale, SpeseIncasso, SpeseTrasp, SpeseVarie, Valuta, "
                 L"TipoVal1, TipoVal2, TipoVal3, PercVal1, PercVal2, PercVal3, SuVal1, SuVal2, SuVal3, ValVal1, "
                 L"ValVal2, ValVal3 FROM Fatture WHERE IDFattura = ?",
                 "IDFattura:I4@0 Aspetto:W20@1 CauTra:W50@1 ContoBanca:W27@1 Data:DATE@1 DataRitMerce1:DATE@1 "
                 "DataRitMerce2:DATE@1 DataTrasp:DATE@1 Descrizione:W200@1 EsenzBolli:CY@1 IDA:I4@1 IDAOther:I4@1 "
                 "IDAgente:I4@1 IDBancaApp:I4@1 IDCausale:I4@1 IDComDest:I4@1 IDDa:I4@1 IDDaOther:I4@1 IDDitta:I4@1 "
                 "IDPagamento:I4@1 IDVettore1:I4@1 IDVettore2:I4@1 IndirDest:W150@1 Mezzo:I2@1 NomeDest:W50@1 "
                 "Notes:W150000@1 NumColli:I2@1 Numero:W10@1 PesoKg:R4@1 Porto:W20@1 RagSocDest:W100@1 ScFinale:R4@1 "
                 "SpeseIncasso:CY@1 SpeseTrasp:CY@1 SpeseVarie:CY@1 Valuta:I2@1 TipoVal1:W20@1 TipoVal2:W20@1 "
                 "TipoVal3:W20@1 PercVal1:R4@1 PercVal2:R4@1 PercVal3:R4@1 SuVal1:I2@1 SuVal2:I2@1 SuVal3:I2@1 "
                 "ValVal1:CY@1 ValVal2:CY@1 ValVal3:CY@1",
                 "I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::CSottoBolleSet>("CSottoBolleSet",
                 L"SELECT Descrizione, IDArticolo, IDAutoCant, IDBolla, IDIva, IDSottoBolla, IDUM, IDVariante, "
                 L"NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 FROM SottoBolle WHERE IDBolla = ? "
                 L"ORDER BY IDSottoBolla",
                 "IDSottoBolla:I4@0 Descrizione:W255@1 IDArticolo:I4@1 IDAutoCant:I4@1 IDBolla:I4@1 IDIva:I4@1 "
                 "IDUM:I4@1 IDVariante:I4@1 NumLotto:W50@1 Prezzo:CY@1 Provvigione:R4@1 Qt:R8@1 Sconto1:R4@1 "
                 "Sconto2:R4@1 Sconto3:R4@1",
                 "I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::CSottoFattureSet>("CSottoFattureSet",
                 L"SELECT Descrizione, IDArticolo, IDAutomezzo, IDFattura, IDIva, IDSottoFattura, IDUM, IDVariante, "
                 L"NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 FROM SottoFatture WHERE IDFattura = ? "
                 L"ORDER BY IDSottoFattura",
                 "IDSottoFattura:I4@0 Descrizione:W255@1 IDArticolo:I4@1 IDAutomezzo:I4@1 IDFattura:I4@1 IDIva:I4@1 "
                 "IDUM:I4@1 IDVariante:I4@1 NumLotto:W50@1 Prezzo:CY@1 Provvigione:R4@1 Qt:R8@1 Sconto1:R4@1 "
                 "Sconto2:R4@1 Sconto3:R4@1",
                 "I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::CBolleList>("CBolleList",
                 L"",
                 "IDBolla:I4@0 Numero:W10@0 Data:DATE@0 Descrizione:W200@0 Da:W200@0 A:W200@0 Causale:W150@0 "
                 "Imponibile:CY@0 Imposta:CY@0 Totale:CY@0 Numerazione:I2@0 Fatturare:I2@0",
                 "I4 DATE DATE", "FETCHBACK SCROLLBACK ABORT COMMIT"),
        Case<MOVIMENTI::CFattureList>("CFattureList",
                 L"",
                 "IDFattura:I4@0 Numero:W10@0 Data:DATE@0 Descrizione:W200@0 Da:W200@0 A:W200@0 Causale:W150@0 "
                 "Imponibile:CY@0 Imposta:CY@0 Totale:CY@0 Numerazione:I2@0",
                 "I4 DATE DATE", "FETCHBACK SCROLLBACK ABORT COMMIT"),
        Case<MOVIMENTI::CAssMovSet>("CAssMovSet",
                 L"SELECT IDA, IDDa, Qt, TipoA, TipoDa FROM AssMov WHERE TipoDa = ? AND IDDa = ?",
                 "IDA:I4@0 IDDa:I4@0 Qt:R8@0 TipoA:I2@0 TipoDa:I2@0",
                 "I2 I4", "FETCHBACK SCROLLBACK ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::CNumBolleSet>("CNumBolleSet",
                 L"SELECT MAX(INT(Bolle.Numero)) As Tot FROM Bolle LEFT JOIN Causali ON Bolle.IDCausale = "
                 L"Causali.IDCausale WHERE Bolle.IDDitta = ? AND (Bolle.Data BETWEEN ? AND ?) AND Causali.Numerazione "
                 L"= ?",
                 "#1:I4@0",
                 "I4 DATE DATE I2", "FETCHBACK SCROLLBACK ABORT COMMIT"),
        Case<MOVIMENTI::CNumFattSet>("CNumFattSet",
                 L"SELECT MAX(INT(Fatture.Numero)) FROM Fatture LEFT JOIN Causali ON Fatture.IDCausale = "
                 L"Causali.IDCausale WHERE Fatture.IDDitta = ? AND (Fatture.Data BETWEEN ? AND ?) AND "
                 L"Causali.Numerazione = ?",
                 "#1:I4@0",
                 "I4 DATE DATE I2", "FETCHBACK SCROLLBACK"),
        Case<MOVIMENTI::CVerifyNumBolla>("CVerifyNumBolla",
                 L"SELECT Bolle.IDBolla FROM Bolle INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale WHERE "
                 L"Bolle.IDDitta = ? AND Bolle.IDBolla <> ? AND (Bolle.Data BETWEEN ? AND ?) AND Causali.Numerazione = "
                 L"? AND Bolle.Numero = ?",
                 "IDBolla:I4@0",
                 "I4 I4 DATE DATE I2 W10", "FETCHBACK SCROLLBACK"),
        Case<MOVIMENTI::CVerifyNumFattura>("CVerifyNumFattura",
                 L"SELECT Fatture.IDFattura FROM Fatture INNER JOIN Causali ON Fatture.IDCausale = Causali.IDCausale "
                 L"WHERE Fatture.IDDitta = ? AND Fatture.IDFattura <> ? AND (Fatture.Data BETWEEN ? AND ?) AND "
                 L"Causali.Numerazione = ? AND Fatture.Numero = ?",
                 "IDFattura:I4@0",
                 "I4 I4 DATE DATE I2 W10", "FETCHBACK SCROLLBACK"),
        Case<MOVIMENTI::CScadenzeSet>("CScadenzeSet",
                 L"SELECT Chiuso, DataEnd, DataInit, Descrizione, IDDitta, IDHelper, IDScadenza, Notes, Oggetto, "
                 L"Ricorsivo, TimeRic, Tipo FROM Scadenze WHERE IDDitta = ? AND IDScadenza = ?",
                 "IDScadenza:I4@0 Chiuso:I2@1 DataEnd:DATE@1 DataInit:DATE@1 Descrizione:W255@1 IDDitta:I4@1 "
                 "IDHelper:I4@1 Notes:W150000@1 Oggetto:W100@1 Ricorsivo:I2@1 TimeRic:R8@1 Tipo:I2@1",
                 "I4 I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::CScadSet>("CScadSet",
                 L"SELECT Chiuso, DataEnd, DataInit, Descrizione, IDDitta, IDHelper, IDScadenza, Notes, Oggetto, Tipo "
                 L"FROM Scadenze WHERE IDDitta = ? AND (DataInit <= ? AND DataEnd >= ?) AND Chiuso = ? ORDER BY "
                 L"IDScadenza",
                 "IDScadenza:I4@0 Chiuso:I2@1 DataEnd:DATE@1 DataInit:DATE@1 Descrizione:W255@1 IDDitta:I4@1 "
                 "IDHelper:I4@1 Notes:W150000@1 Oggetto:W100@1 Tipo:I2@1",
                 "I4 DATE DATE BOOL", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<ANAGRAFICHE::CAutomezziSet>("CAutomezziSet",
                 L"SELECT AnniDopoRev, AnniPrimaRev, Codice, DataAss, DataBollo, DataCambioOlio, DataAcq, DataImm, "
                 L"Foto, IDAssicuratore, IDAutomezzo, IDConto, IDDitta, KmCambioOlio, MesiAss, MesiBollo, Nome, Notes, "
                 L"Targa, Tipo, Dare, Avere, Saldo, Dismesso FROM Automezzi WHERE IDDitta = ? AND IDAutomezzo = ?",
                 "IDAutomezzo:I4@0 AnniDopoRev:I2@1 AnniPrimaRev:I2@1 Codice:W10@1 DataAss:DATE@1 DataBollo:DATE@1 "
                 "DataCambioOlio:DATE@1 DataAcq:DATE@1 DataImm:DATE@1 Foto:B150001@1 IDAssicuratore:I4@1 IDConto:I4@1 "
                 "IDDitta:I4@1 KmCambioOlio:R4@1 MesiAss:I2@1 MesiBollo:I2@1 Nome:W100@1 Notes:W150000@1 Targa:W20@1 "
                 "Tipo:I2@1 Dare:CY@2 Avere:CY@2 Saldo:CY@2 Dismesso:I2@1",
                 "I4 I4", "FETCHBACK SERVERDATA SCROLLBACK ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<ANAGRAFICHE::CDitteSet>("CDitteSet",
                 L"SELECT CamCom, CapSoc, CodFisc, ContoBanca, DataNasc, EMail, Fax, FixDays, GiorniLav, IDBanca, "
                 L"IDComFatt, IDComNasc, IDComune, IDISTAT, IDDitta, IndirFatt, Indirizzo, Logo, MesiIva, Nome, Notes, "
                 L"OraInizioLavoro, OraInizioPausa, OraFineLavoro, OraFinePausa, PartIva, PerSoc, RagSoc, REA, Sesso, "
                 L"TelCel, TelUff, Trib, Web FROM Ditte WHERE IDDitta = ?",
                 "IDDitta:I4@0 CamCom:W15@1 CapSoc:CY@1 CodFisc:W16@1 ContoBanca:W27@1 DataNasc:DATE@1 EMail:W40@1 "
                 "Fax:W15@1 FixDays:B150001@1 GiorniLav:W8@1 IDBanca:I4@1 IDComFatt:I4@1 IDComNasc:I4@1 IDComune:I4@1 "
                 "IDISTAT:I4@1 IndirFatt:W150@1 Indirizzo:W150@1 Logo:B150001@1 MesiIva:I2@1 Nome:W50@1 "
                 "Notes:W150000@1 OraInizioLavoro:DATE@1 OraInizioPausa:DATE@1 OraFineLavoro:DATE@1 "
                 "OraFinePausa:DATE@1 PartIva:W11@1 PerSoc:I2@1 RagSoc:W100@1 REA:W15@1 Sesso:I2@1 TelCel:W15@1 "
                 "TelUff:W15@1 Trib:W15@1 Web:W100@1",
                 "I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<ANAGRAFICHE::CAutomezziList>("CAutomezziList",
                 L"SELECT * FROM Automezzi",
                 "#1:I4@0 #2:W10@0 #3:W100@0 #4:W20@0 #5:DATE@0 #6:DATE@0 #7:DATE@0 #8:DATE@0 #9:R4@0 #10:DATE@0 "
                 "#11:R4@0 #12:I2@0 #13:CY@0 #14:CY@0 #15:CY@0",
                 "I4 DATE DATE DATE DATE DATE DATE DATE DATE DATE DATE", "FETCHBACK SCROLLBACK ABORT COMMIT"),
        Case<ANAGRAFICHE::CAutomezziSelPiani>("CAutomezziSelPiani",
                 L"SELECT IDAutomezzo, Codice, Foto, Nome, Targa, Tipo FROM Automezzi WHERE IDDitta = ? AND Dismesso = "
                 L"? AND (DataAcq <= ? OR DataAcq IS NULL) AND (Tipo BETWEEN 0 AND 4)",
                 "IDAutomezzo:I4@0 Codice:W10@0 Foto:B150001@0 Nome:W100@0 Targa:W20@0 Tipo:I2@0",
                 "I4 BOOL DATE", "FETCHBACK SERVERDATA SCROLLBACK ABORT COMMIT"),
        Case<ANAGRAFICHE::CAutoGiacSet>("CAutoGiacSet",
                 L"SELECT IDAutomezzo, DataBollo, DataAss, DataRev, Olio, TotKm FROM AutoGiac WHERE IDAutomezzo = ?",
                 "IDAutomezzo:I4@0 DataBollo:DATE@0 DataAss:DATE@0 DataRev:DATE@0 Olio:R4@0 TotKm:R4@0",
                 "I4", "FETCHBACK SCROLLBACK ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<ANAGRAFICHE::CFillAutoScaSet>("CFillAutoScaSet",
                 L"SELECT SottoBolle.IDUM, Sum(SottoBolle.Qt) AS Tot FROM (Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla "
                 L"= SottoBolle.IDBolla) LEFT JOIN CauMag ON Bolle.IDCausale = CauMag.IDCausale WHERE CauMag.TipoDa = "
                 L"4 AND Bolle.IDDa = ? AND Bolle.Data <= ?  AND SottoBolle.IDArticolo = ? AND SottoBolle.IDVariante = "
                 L"? GROUP BY SottoBolle.IDUM",
                 "IDUM:I4@0 Tot:R8@0",
                 "I4 DATE I4 I4", "FETCHBACK SCROLLBACK"),
        Case<ANAGRAFICHE::CFillAutoCarSet>("CFillAutoCarSet",
                 L"SELECT SottoBolle.IDArticolo, SottoBolle.IDVariante, SottoBolle.IDUM, Sum(SottoBolle.Qt) AS Tot "
                 L"FROM (Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = SottoBolle.IDBolla) LEFT JOIN CauMag ON "
                 L"Bolle.IDCausale = CauMag.IDCausale WHERE CauMag.TipoA = 3 AND Bolle.IDA = ? AND Bolle.Data <= ? "
                 L"GROUP BY SottoBolle.IDArticolo, SottoBolle.IDVariante, SottoBolle.IDUM ORDER BY "
                 L"SottoBolle.IDArticolo, SottoBolle.IDVariante",
                 "IDArticolo:I4@0 IDVariante:I4@0 IDUM:I4@0 Tot:R8@0",
                 "I4 DATE", "FETCHBACK SCROLLBACK"),
        Case<ANAGRAFICHE::CFillRifAutoSet>("CFillRifAutoSet",
                 L"SELECT SottoBolle.IDArticolo, SottoBolle.IDUM, SUM(SottoBolle.Qt) AS Tot, MIN(SottoBolle.Sconto1) "
                 L"AS MinKm, MAX(SottoBolle.Sconto1) AS MaxKm FROM ((Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = "
                 L"SottoBolle.IDBolla) INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale) INNER JOIN CauAuto "
                 L"ON Causali.IDCausale = CauAuto.IDCausale WHERE Causali.Tipo = 3 AND SottoBolle.IDAutoCant = ? AND "
                 L"(Bolle.Data BETWEEN ? AND ?) GROUP BY SottoBolle.IDArticolo, SottoBolle.IDUM",
                 "#1:I4@0 #2:I4@0 #3:R8@0 #4:R4@0 #5:R4@0",
                 "I4 DATE DATE", "FETCHBACK SCROLLBACK"),
        Case<::CTotAutomezziSet>("CTotAutomezziSet",
                 L"",
                 "Tot:I4@0",
                 "I4 DATE DATE DATE DATE DATE DATE DATE DATE DATE DATE", "FETCHBACK SCROLLBACK"),
        Case<::CCommesseAutoSet>("CCommesseAutoSet",
                 L"SELECT Cantieri.IDCantiere, Cantieri.Codice, Cantieri.Descrizione, Cantieri.DataInit, "
                 L"Cantieri.DataScad, SUM(SottoPiani.Ore) AS Tot FROM (SottoPiani LEFT JOIN Cantieri ON "
                 L"SottoPiani.IDCantiere = Cantieri.IDCantiere) RIGHT JOIN Pianificazioni ON "
                 L"SottoPiani.IDPianificazione = Pianificazioni.IDPianificazione WHERE SottoPiani.IDAutomezzo = ? AND "
                 L"SottoPiani.TipoCant = 1 AND (Pianificazioni.Data BETWEEN ? AND ?) AND Pianificazioni.Esportato = ? "
                 L"GROUP BY Cantieri.IDCantiere, Cantieri.Codice, Cantieri.Descrizione, Cantieri.DataInit, "
                 L"Cantieri.DataScad HAVING Cantieri.DataInit BETWEEN ? AND ? ORDER BY Cantieri.DataInit DESC",
                 "#1:I4@0 #2:W20@0 #3:W255@0 #4:DATE@0 #5:DATE@0 #6:R8@0",
                 "I4 DATE DATE BOOL DATE DATE", "FETCHBACK SCROLLBACK"),
        // Orders and the first-note journal.
        Case<MOVIMENTI::COrdiniSet>("COrdiniSet",
                 L"SELECT CliFor, Data, Descrizione, IDCliFor, IDDitta, IDOrdine, Notes, Numero, TipoSped FROM Ordini "
                 L"WHERE IDOrdine = ?",
                 "IDOrdine:I4@0 CliFor:I2@1 Data:DATE@1 Descrizione:W255@1 IDCliFor:I4@1 IDDitta:I4@1 "
                 "Notes:W150000@1 Numero:W10@1 TipoSped:I2@1",
                 "I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::CSottoOrdiniSet>("CSottoOrdiniSet",
                 L"SELECT IDArticolo, IDOrdine, IDSottoOrdine, IDUM, IDVariante, Qt FROM SottoOrdini WHERE IDOrdine = ? "
                 L"ORDER BY IDSottoOrdine",
                 "IDSottoOrdine:I4@0 IDArticolo:I4@1 IDOrdine:I4@1 IDUM:I4@1 IDVariante:I4@1 Qt:R8@1",
                 "I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::COrdiniList>("COrdiniList",
                 L"",
                 "IDOrdine:I4@0 Numero:W10@0 Data:DATE@0 Descrizione:W255@0 CliFor:W10@0 RagSoc:W150@0 "
                 "Evasione:W20@0 TipoSped:W20@0",
                 "I4 DATE DATE", "FETCHBACK SCROLLBACK ABORT COMMIT"),
        Case<MOVIMENTI::CNumOrdiniSet>("CNumOrdiniSet",
                 L"SELECT MAX(INT(Numero)) AS Tot FROM Ordini WHERE IDDitta = ? AND Data BETWEEN ? AND ?",
                 "#1:I4@0",
                 "I4 DATE DATE", "FETCHBACK SCROLLBACK ABORT COMMIT"),
        Case<MOVIMENTI::CPNSet>("CPNSet",
                 L"SELECT Data, Descrizione, IDDitta, IDFattura, IDPrimaNota, IDRegIva, Notes, Numerazione, Numero, "
                 L"NumProt FROM PrimaNota WHERE IDPrimaNota = ?",
                 "IDPrimaNota:I4@0 Data:DATE@1 Descrizione:W200@1 IDDitta:I4@1 IDFattura:I4@1 IDRegIva:I4@1 "
                 "Notes:W150000@1 Numerazione:I2@1 Numero:W10@1 NumProt:I4@1",
                 "I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::CSottoPNSet>("CSottoPNSet",
                 L"SELECT Arrotondamento, DarAve, IDAna, IDConto, IDPrimaNota, IDSottoPrimaNota, Importo FROM "
                 L"SottoPrimaNota WHERE IDPrimaNota = ? ORDER BY IDSottoPrimaNota",
                 "IDSottoPrimaNota:I4@0 Arrotondamento:I2@1 DarAve:I2@1 IDAna:I4@1 IDConto:I4@1 IDPrimaNota:I4@1 "
                 "Importo:CY@1",
                 "I4", "FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE UPDATABILITY=7!"),
        Case<MOVIMENTI::CPNList>("CPNList",
                 L"",
                 "IDPrimaNota:I4@0 Numero:W10@0 NumProt:I4@0 Data:DATE@0 Descrizione:W200@0 RifFatt:W250@0 "
                 "Numerazione:I2@0 Dare:CY@0 Avere:CY@0 Saldo:CY@0",
                 "I4 DATE DATE", "FETCHBACK SCROLLBACK ABORT COMMIT"),
        Case<MOVIMENTI::CTotContoSet>("CTotContoSet",
                 L"SELECT SUM(SottoPrimaNota.Importo) AS Tot FROM PrimaNota LEFT JOIN SottoPrimaNota ON "
                 L"PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota WHERE SottoPrimaNota.IDConto = ? AND "
                 L"SottoPrimaNota.Arrotondamento = ? AND SottoPrimaNota.DarAve = ? AND (PrimaNota.Data BETWEEN ? AND "
                 L"?) AND PrimaNota.IDPrimaNota <> ?",
                 "#1:CY@0",
                 "I4 BOOL BOOL DATE DATE I4", "FETCHBACK SCROLLBACK"),
        Case<MOVIMENTI::CNumProtPNSet>("CNumProtPNSet",
                 L"SELECT MAX(NumProt) FROM PrimaNota WHERE IDDitta = ? AND (Data BETWEEN ? AND ?) AND IDRegIva = ?",
                 "#1:I4@0",
                 "I4 DATE DATE I4", "FETCHBACK SCROLLBACK"),
        Case<MOVIMENTI::CNumPNSet>("CNumPNSet",
                 L"SELECT COUNT(Numero) FROM PrimaNota WHERE IDDitta = ? AND (Data BETWEEN ? AND ?) AND Numerazione = ?",
                 "#1:I4@0",
                 "I4 DATE DATE I2", "FETCHBACK SCROLLBACK"),
        Case<::CDipendentiAutoSet>("CDipendentiAutoSet",
                 L"SELECT Dipendenti.IDDipendente, Dipendenti.Codice, Dipendenti.Cognome, Dipendenti.Nome, "
                 L"SUM(SottoPiani.Ore) AS Tot, Dipendenti.Tipo FROM (SottoPiani RIGHT JOIN Pianificazioni ON "
                 L"SottoPiani.IDPianificazione = Pianificazioni.IDPianificazione) LEFT JOIN Dipendenti ON "
                 L"SottoPiani.IDDipendente = Dipendenti.IDDipendente WHERE SottoPiani.IDAutomezzo = ? AND "
                 L"Pianificazioni.Esportato = ? AND (Pianificazioni.Data BETWEEN ? AND ?) GROUP BY "
                 L"Dipendenti.IDDipendente, Dipendenti.Codice, Dipendenti.Cognome, Dipendenti.Nome, Dipendenti.Tipo "
                 L"ORDER BY Dipendenti.Cognome, Dipendenti.Nome",
                 "#1:I4@0 #2:W10@0 #3:W50@0 #4:W50@0 #5:R8@0 #6:I2@0",
                 "I4 BOOL DATE DATE", "FETCHBACK SCROLLBACK"),
    };
    // The comparisons are EXPECTs, so one run reports every class that differs and every part in
    // which it differs.
    for (const auto& c : cases) {
        // The comparisons below are the same lines for every class; without the trace a failure
        // would not say which one it belongs to.
        SCOPED_TRACE(c.name);
        // The wanted text is empty for the lists and CTotAutomezziSet, whose callers pass a
        // command such as kBolleListText.
        EXPECT_EQ(c.command, c.wantCommand);
        // A "#n" entry is bound by position and depends on the order of the select list; a named
        // entry does not.
        EXPECT_EQ(c.columns, c.wantColumns);
        // Parameters have no names, so their order must follow the markers. For CVerifyNumBolla,
        // "I4 I4 DATE DATE I2 W10" stands for the company, the note to leave out, the two dates,
        // the numbering and the number.
        EXPECT_EQ(c.params, c.wantParams);
        // The order in which properties are added counts too: CAutomezziSet adds SERVERDATA before
        // SCROLLBACK, CDitteSet after it.
        EXPECT_EQ(c.properties, c.wantProperties);
    }
}

// One writable class with the table it writes. The factory gives a new record at each call,
// because a case needs three independent ones: the writer, the changer and the reader. The table
// name is spliced into SQL text, so it has to be a plain table name.
struct WriteCase {
    const char* name;
    const wchar_t* table;
    std::function<std::unique_ptr<AnyClass>()> make;
};

// Copies every value of one record into another (the reader asks for what the writer stored).
void CopyValues(AnyClass& from, AnyClass& to)
{
    // Columns are paired by index and the byte count comes from the source, so both records must
    // be of the same class. Only values are copied, through the bound pointers; statuses and
    // lengths stay as they are in the target.
    for (std::size_t k = 0; k < to.Map().columns.size(); ++k)
        std::memcpy(to.Map().columns[k].value, from.Map().columns[k].value, from.Map().columns[k].ValueBytes());
}

// Gives each accessor-1 column its own running number, starting at the offset. The eight such
// columns of COrdiniSet get 0 to 7 with offset 0 and 40 to 47 with offset 40, so a second fill
// uses other numbers than the first.
void FillAccessorOne(AnyClass& record, int offset)
{
    // The number advances only for a filled column; skipped ones leave no gap.
    int i = offset;
    // Accessor 0 holds the key in the records used here. Leaving it alone keeps the key of the row
    // that was read.
    for (const auto& b : record.Map().columns)
        if (b.accessor == 1)
            shvwtest::Fill(b, i++);
}

// Adds nothing to RecordsDb; it gives these tests a suite name of their own, which the engine
// instantiation at the end refers to.
class RecordWrites : public RecordsDb {};

// Takes each class through a full cycle: insert, reopen by key, compare, change, reopen, compare.
// Three separate records are used so that each read goes into a record other than the one that
// wrote. The checks on MAX and COUNT rely on the table holding just the row of the current case,
// hence the delete at the end of each round.
TEST_P(RecordWrites, InsertThroughAccessorOneReadsTheKeyBackAndAChangeThroughItStays)
{
    using namespace MOVIMENTI;
    // The lambdas turn the key given to Open into the parameters of the class's command. A
    // document is selected by its own key, so the key is passed on. A row class is selected by its
    // parent: key 0 asks for parent 0, to get an empty rowset, and any other key asks for the
    // parent held in the record, which therefore has to be filled before Open.
    const WriteCase cases[] = {
        {"CBolleSet", L"Bolle", Make<CBolleSet>([](CBolleSet& s, LONG k) { s.m_IDBollaParam = k; })},
        {"CFattureSet", L"Fatture", Make<CFattureSet>([](CFattureSet& s, LONG k) { s.m_IDFatturaParam = k; })},
        {"CSottoBolleSet", L"SottoBolle",
         Make<CSottoBolleSet>([](CSottoBolleSet& s, LONG k) { s.m_IDBollaParam = k == 0 ? 0 : s.m_IDBolla; })},
        {"CSottoFattureSet", L"SottoFatture",
         Make<CSottoFattureSet>([](CSottoFattureSet& s, LONG k) { s.m_IDFatturaParam = k == 0 ? 0 : s.m_IDFattura; })},
        {"COrdiniSet", L"Ordini", Make<COrdiniSet>([](COrdiniSet& s, LONG k) { s.m_IDOrdineParam = k; })},
        {"CSottoOrdiniSet", L"SottoOrdini",
         Make<CSottoOrdiniSet>([](CSottoOrdiniSet& s, LONG k) { s.m_IDOrdineParam = k == 0 ? 0 : s.m_IDOrdine; })},
        {"CPNSet", L"PrimaNota", Make<CPNSet>([](CPNSet& s, LONG k) { s.m_IDPrimaNotaParam = k; })},
        {"CSottoPNSet", L"SottoPrimaNota",
         Make<CSottoPNSet>([](CSottoPNSet& s, LONG k) { s.m_IDPrimaNotaParam = k == 0 ? 0 : s.m_IDPrimaNota; })},
        {"CScadenzeSet", L"Scadenze", Make<CScadenzeSet>([](CScadenzeSet& s, LONG k) {
             // The command wants both the company and the key. The company comes from the record
             // itself, so it too must be in place before Open.
             s.m_IDDittaParam = s.m_IDDitta;
             // Key 0 is enough for an empty rowset, whatever the company, because the two
             // conditions are joined by AND.
             s.m_IDScadenzaParam = k;
         })},
        {"CScadSet", L"Scadenze", Make<CScadSet>([](CScadSet& s, LONG k) {
             // This command has no marker for the key, so a key of 0 is expressed as company -1,
             // which is meant to match no row.
             s.m_IDDittaParam = k == 0 ? -1 : s.m_IDDitta;
             // The command asks for DataInit <= ? and DataEnd >= ?. Passing the row's own dates
             // meets both conditions at their limit, by equality.
             s.m_DataInitParam = s.m_DataInit;
             s.m_DataEndParam = s.m_DataEnd;
             // The column is bound as I2 but the marker as BOOL. Any non-zero value therefore
             // becomes -1, the OLE value for true, and zero stays 0.
             s.m_ChiusoParam = s.m_Chiuso != 0 ? -1 : 0;
         })},
    };
    // A failed ASSERT leaves the whole test, not just the round, so later classes are not tried on
    // a table that was left with rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto written = c.make();
        // Key 0 opens a rowset meant only for inserting; nothing has been read into the record
        // yet.
        ASSERT_EQ(written->Open(m_session, 0), S_OK);
        // Confirms that the rowset really is empty before the insert, so the row found later can
        // only be the one written here.
        EXPECT_NE(written->MoveFirst(), S_OK);
        // Offset 0 for the first set of values; the key is not filled, since the insert is
        // expected to supply it.
        FillAccessorOne(*written, 0);
        ASSERT_EQ(written->Insert(), S_OK);
        // The key is the first column of the map, and each class in this table binds it as I4,
        // which makes the cast valid. It was not filled above, so what is read here came back from
        // the insert; these classes ask for that with the SERVERDATA property.
        const LONG key = *static_cast<const LONG*>(written->Map().columns.front().value);
        EXPECT_GT(key, 0);
        // The key's column name is taken from the map, so a class added to this table must bind
        // its key by name; a key bound by position has an empty name and would give broken SQL.
        const std::wstring keyName = db::FromUtf8(written->Map().columns.front().name);
        // With a single row in the table, the highest key is the key just inserted. This ties the
        // number in the record to the one stored.
        EXPECT_EQ(key, Scalar((L"SELECT MAX(" + keyName + L") FROM " + c.table).c_str()));

        // Opened by its key, changed through accessor 1, and read again.
        auto changed = c.make();
        // Has to come before Open: the row classes take their parent from the record, and CScadSet
        // its company, dates and closed flag. In an unfilled record those parameters would not
        // lead to the row.
        CopyValues(*written, *changed);
        ASSERT_EQ(changed->Open(m_session, key), S_OK);
        ASSERT_EQ(changed->MoveFirst(), S_OK);
        // Compares the key as well as the filled columns, and goes on after a difference so that
        // each column that differs is reported.
        for (std::size_t k = 0; k < changed->Map().columns.size(); ++k)
            EXPECT_TRUE(shvwtest::Same(written->Map().columns[k], changed->Map().columns[k]));
        // Offset 40 replaces the values of accessor 1. For a row class this includes the parent's
        // number, so after the change the row belongs to another parent.
        FillAccessorOne(*changed, 40);
        // Acts on the row that MoveFirst made current, so it must follow a successful move.
        ASSERT_EQ(changed->Change(), S_OK);

        auto read = c.make();
        // The source is the changed record, not the first one. The parent, company or dates may
        // have new values by now, and parameters taken from the first record would look for the
        // row where it no longer is.
        CopyValues(*changed, *read);
        // The key is still the inserted one, because the second fill skipped accessor 0.
        ASSERT_EQ(read->Open(m_session, key), S_OK);
        ASSERT_EQ(read->MoveFirst(), S_OK);
        // Proves that the change reached the table: this record takes its values from a rowset
        // opened after the change.
        for (std::size_t k = 0; k < read->Map().columns.size(); ++k)
            EXPECT_TRUE(shvwtest::Same(changed->Map().columns[k], read->Map().columns[k]));
        // One row after an insert and a change means that the change updated the row in place and
        // added none.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM " + std::wstring(c.table)).c_str()), 1);
        // Needed between rounds: CScadenzeSet and CScadSet both use Scadenze, and a row left by
        // the first would make the count for the second 2.
        ASSERT_EQ(m_session.Execute((L"DELETE FROM " + std::wstring(c.table)).c_str()), S_OK);
    }
}

// A link has no key: it is written whole, and a change reaches only the link it was read
// from, not its twin with another destination; two identical links are never changed blindly.
TEST_P(RecordWrites, LinksAreWrittenWholeAndAChangeTouchesOnlyTheCurrentLink)
{
    // One record object serves first as writer and later as reader, so its members are overwritten
    // as rows are fetched.
    auto links = std::make_unique<MOVIMENTI::CAssMovSet>();
    ASSERT_EQ(links->OpenRowset(m_session), S_OK); // (0, 0): no link
    // All five columns are on accessor 0, so each insert writes the complete link and every member
    // is set again each time. The result is returned so that the caller can ASSERT on it, which a
    // lambda returning a value could not do itself.
    const auto add = [&](LONG ida, float qt) {
        links->m_TipoDa = 2;
        links->m_IDDa = 7;
        links->m_TipoA = 1;
        links->m_IDA = ida;
        links->m_Qt = qt;
        return links->Insert(0);
    };
    // The two links share their source (2, 7) and the destination kind 1. They differ only in IDA
    // and Qt: 100 with 1, and 101 with 2.
    ASSERT_EQ(add(100, 1.0f), S_OK);
    ASSERT_EQ(add(101, 2.0f), S_OK);
    // The insert rowset was opened for (0, 0). It is closed here so that the same object can be
    // opened again with other parameters.
    links->Close();

    // Source kind 2 and source 7 select both links, so the change below is made with the twin in
    // the same rowset.
    links->m_TipoDaParam = 2;
    links->m_IDDaParam = 7;
    ASSERT_EQ(links->OpenRowset(m_session), S_OK);
    ASSERT_EQ(links->MoveFirst(), S_OK);
    // The command has no ORDER BY, so either link may come first. With two links, a single step is
    // enough to reach the other.
    if (links->m_IDA != 101) {
        ASSERT_EQ(links->MoveNext(), S_OK);
    }
    // Guards the write: if the current link were not 101, the checks below would say nothing about
    // the right row.
    ASSERT_EQ(links->m_IDA, 101);
    links->m_Qt = 5.0f;
    // Accessor 0 holds all five columns, so they are all written back; only Qt differs from what
    // was read.
    ASSERT_EQ(links->SetData(0), S_OK);
    // Link 100 must keep its quantity of 1. An update that found its row by source alone would
    // have set both links to 5.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AssMov WHERE IDA = 100 AND Qt = 1"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AssMov WHERE IDA = 101 AND Qt = 5"), 1);

    // The links that reach one destination row.
    auto reaching = std::make_unique<MOVIMENTI::CAssMovSet>();
    // With the kLinksReaching text the same two parameters carry the destination, here (1, 101),
    // although their names speak of the source.
    reaching->m_TipoDaParam = 1; // the kind of the destination
    reaching->m_IDDaParam = 101;
    ASSERT_EQ(reaching->OpenRowset(m_session, MOVIMENTI::CAssMovSet::kLinksReaching), S_OK);
    ASSERT_EQ(reaching->MoveFirst(), S_OK);
    // The link found leads back to source 7, the one it was written with.
    EXPECT_EQ(reaching->m_IDDa, 7);
    // There is no second row, since link 100 has the same kind of destination but another number.
    EXPECT_NE(reaching->MoveNext(), S_OK);

    // Twins: nothing tells them apart, so neither is changed.
    ASSERT_EQ(m_session.Execute(L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (100, 7, 1, 1, 2)"), S_OK);
    // The parameters are still (2, 7), so the rowset now covers three links: two equal ones to 100
    // with quantity 1, and the one to 101 with quantity 5.
    ASSERT_EQ(links->OpenRowset(m_session), S_OK);
    ASSERT_EQ(links->MoveFirst(), S_OK);
    // Only one of the three links goes to 101. If it comes first, the next is necessarily one of
    // the twins, so one step is again enough.
    if (links->m_IDA != 100) {
        ASSERT_EQ(links->MoveNext(), S_OK);
    }
    links->m_Qt = 9.0f;
    // Each column of the current link also matches its twin, so the row to change cannot be
    // singled out and the call must report failure instead of changing both.
    EXPECT_TRUE(FAILED(links->SetData(0)));
    // Checks the table and not just the result code: neither twin may have taken the new quantity.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AssMov WHERE Qt = 9"), 0);
}

// The vehicle number is the row's key here, and the writer supplies it. All columns sit on
// accessor 0, so the insert and the change both write the whole row, and the second vehicle shows
// whether a change spills over.
TEST_P(RecordWrites, AVehicleSummaryIsWrittenWholeAndAChangeTouchesOnlyItsRow)
{
    auto giac = std::make_unique<ANAGRAFICHE::CAutoGiacSet>();
    ASSERT_EQ(giac->OpenRowset(m_session), S_OK); // vehicle 0: no row
    // Values follow from the vehicle number, so the rows differ in every column: vehicle 2 gets 2
    // January, 2 February and 2 March 2025, Olio 20 and TotKm 2000.
    for (LONG vehicle : {1, 2}) {
        giac->m_IDAutomezzo = vehicle;
        giac->m_DataBollo = Day(2025, 1, vehicle);
        giac->m_DataAss = Day(2025, 2, vehicle);
        giac->m_DataRev = Day(2025, 3, vehicle);
        giac->m_Olio = 10.0f * static_cast<float>(vehicle);
        giac->m_TotKm = 1000.0f * static_cast<float>(vehicle);
        // Both rows go in through the same open rowset; each round sets all the members again
        // before inserting.
        ASSERT_EQ(giac->Insert(0), S_OK);
    }
    // The first opening asked for vehicle 0. The new parameter takes effect only with the next
    // OpenRowset.
    giac->Close();
    giac->m_IDAutomezzoParam = 2;
    ASSERT_EQ(giac->OpenRowset(m_session), S_OK);
    ASSERT_EQ(giac->MoveFirst(), S_OK);
    // Exact comparison works, since 2000 has an exact float representation.
    EXPECT_EQ(giac->m_TotKm, 2000.0f);
    EXPECT_EQ(giac->m_DataRev, Day(2025, 3, 2));
    // Only this member changes; the other five go back as they were read.
    giac->m_TotKm = 2500.0f;
    ASSERT_EQ(giac->SetData(0), S_OK);
    // The row of vehicle 1 must keep its 1000, which shows that the update was confined to the row
    // that was read.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AutoGiac WHERE IDAutomezzo = 1 AND TotKm = 1000"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AutoGiac WHERE IDAutomezzo = 2 AND TotKm = 2500"), 1);
}

// A fresh company marked all-null keeps only what its writer sets since.
TEST_P(RecordWrites, ACompanyMarkedNullStoresNullsButForTheColumnsSetSince)
{
    // Two stages: first SetRowsetNull is checked in memory, then a row with just two columns set
    // is inserted and read back by a second record to see what was stored.
    auto company = std::make_unique<ANAGRAFICHE::CDitteSet>();
    ASSERT_EQ(company->OpenRowset(m_session), S_OK); // company 0: no row
    // Recognisable values, set before the call, so that a value cleared or overwritten by
    // SetRowsetNull would show.
    company->m_IDDitta = 77;
    company->m_IDDittaParam = 5;
    company->m_MesiIva = 3;
    company->m_MesiIvaLength = 2;
    company->SetRowsetNull();
    // Values, lengths, the key and the parameter stay; every non-key status is null.
    EXPECT_EQ(company->m_IDDitta, 77);
    EXPECT_EQ(company->m_IDDittaParam, 5);
    EXPECT_EQ(company->m_MesiIva, 3);
    EXPECT_EQ(company->m_MesiIvaLength, 2u);
    // This map points into the company's own members, so the statuses seen through it are those
    // the record holds at this moment.
    db::RecordMap map;
    db::ColumnMap columns(map);
    company->BindColumns(columns);
    // Accessor 1 is every column but the key. The test on the accessor keeps the key out of the
    // count even if its status were null.
    int nulls = 0;
    for (const auto& b : map.columns)
        nulls += b.accessor == 1 && b.Status() == DBSTATUS_S_ISNULL ? 1 : 0;
    // CDitteSet binds 34 columns, and all but the key IDDitta are on accessor 1, which leaves 33.
    // A column added to the class changes this number as well as its entry in the table of
    // classes.
    EXPECT_EQ(nulls, 33);
    // The key is the first column of the map, and its status must not have been touched.
    EXPECT_EQ(map.columns.front().Status(), DBSTATUS_S_OK);

    std::wcscpy(company->m_RagSoc, L"Caldaie Brivio S.r.l.");
    // The length is in bytes at two per character, without the terminator: 21 characters give 42.
    // Value, length and status are set together, because the status left by SetRowsetNull would
    // still mark the column null.
    company->m_RagSocLength = static_cast<DBLENGTH>(std::wcslen(company->m_RagSoc) * 2);
    company->m_RagSocStatus = DBSTATUS_S_OK;
    // Zero is used on purpose as a real value: with status OK it has to be stored as 0 and not end
    // up as null.
    company->m_PerSoc = 0;
    company->m_PerSocStatus = DBSTATUS_S_OK;
    // MesiIva still holds 3 in memory but its status is null, so the row must get a null there;
    // the loop below checks this.
    ASSERT_EQ(company->Insert(1), S_OK);
    // The insert replaces the 77 set earlier with the key of the new row, and the reader needs
    // that key.
    const LONG key = company->m_IDDitta;
    EXPECT_NE(key, 77);

    // A separate record, so that no status or value left in the writer can pass for one read from
    // the table.
    auto read = std::make_unique<ANAGRAFICHE::CDitteSet>();
    read->m_IDDittaParam = key;
    ASSERT_EQ(read->OpenRowset(m_session), S_OK);
    ASSERT_EQ(read->MoveFirst(), S_OK);
    db::RecordMap readMap;
    db::ColumnMap readColumns(readMap);
    read->BindColumns(readColumns);
    // Goes through the map of the reader after MoveFirst, so each status is the one fetched with
    // the row. The key is skipped because it is never null.
    for (const auto& b : readMap.columns) {
        if (b.accessor != 1)
            continue;
        // Just the two columns given a status since SetRowsetNull may hold a value; each of the
        // other 31 has to come back null. The column name in the message tells which one failed.
        const bool set = b.name == "RagSoc" || b.name == "PerSoc";
        EXPECT_EQ(b.Status(), set ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL) << b.name;
    }
    // The whole text came back and was terminated, so the byte length given at the insert was
    // right.
    EXPECT_STREQ(read->m_RagSoc, L"Caldaie Brivio S.r.l.");
    EXPECT_EQ(read->m_PerSoc, 0);
}

// A TEST_P body runs only through an instantiation of its suite. A test added to RecordWrites is
// covered by this line, while another fixture class would need a line of its own.
SHVW_ENGINES(RecordWrites);

} // namespace
