// The record classes of documents, numbering, vehicles and deadlines, and the texts their
// callers pass where a class has no default command of its own (or the view always passes
// one): the lists return every column their maps name, the vehicles list its fifteen
// columns in the map's order with its eleven markers.
#pragma once

#include "data/AssMovSet.h"
#include "data/AutoGiacSet.h"
#include "data/AutomezziList.h"
#include "data/AutomezziSelPiani.h"
#include "data/BolleList.h"
#include "data/BolleSet.h"
#include "data/CommesseAutoSet.h"
#include "data/DipendentiAutoSet.h"
#include "data/FattureList.h"
#include "data/FattureSet.h"
#include "data/FillAutoCarSet.h"
#include "data/FillAutoScaSet.h"
#include "data/FillRifAutoSet.h"
#include "data/NumBolleSet.h"
#include "data/NumFattSet.h"
#include "data/NumOrdiniSet.h"
#include "data/NumPNSet.h"
#include "data/NumProtPNSet.h"
#include "data/OrdiniList.h"
#include "data/OrdiniSet.h"
#include "data/PNList.h"
#include "data/PNSet.h"
#include "data/ScadSet.h"
#include "data/ScadenzeSet.h"
#include "data/SottoBolleSet.h"
#include "data/SottoFattureSet.h"
#include "data/SottoOrdiniSet.h"
#include "data/SottoPNSet.h"
#include "data/TotContoSet.h"
#include "data/TotAutomezziSet.h"
#include "data/VerifyNumBolla.h"
#include "data/VerifyNumFattura.h"

namespace recordstest {

// The inner join drops a note that has no AppBolle row, and BETWEEN takes in both end dates. The
// three markers are the company and the two dates, bound as I4 DATE DATE.
inline constexpr const wchar_t* kBolleListText =
    L"SELECT Bolle.IDBolla, Bolle.Numero, Bolle.Data, Bolle.Descrizione, AppBolle.Da, AppBolle.A, AppBolle.Causale, "
    L"AppBolle.Imponibile, AppBolle.Imposta, AppBolle.Totale, AppBolle.Numerazione, AppBolle.Fatturare FROM Bolle "
    L"INNER JOIN AppBolle ON Bolle.IDBolla = AppBolle.IDBolla WHERE Bolle.IDDitta = ? AND (Bolle.Data BETWEEN ? AND "
    L"?) ORDER BY Bolle.Data";

// Same markers as the notes' text, but eleven columns: CFattureList binds no Fatturare, so none is
// selected here.
inline constexpr const wchar_t* kFattureListText =
    L"SELECT Fatture.IDFattura, Fatture.Numero, Fatture.Data, Fatture.Descrizione, AppFatture.Da, AppFatture.A, "
    L"AppFatture.Causale, AppFatture.Imponibile, AppFatture.Imposta, AppFatture.Totale, AppFatture.Numerazione FROM "
    L"Fatture INNER JOIN AppFatture ON Fatture.IDFattura = AppFatture.IDFattura WHERE Fatture.IDDitta = ? AND "
    L"(Fatture.Data BETWEEN ? AND ?) ORDER BY Fatture.Data";

// CliFor must come from AppOrd: the list binds it as text of ten characters, while the column of
// the same name that COrdiniSet reads from Ordini is a short.
inline constexpr const wchar_t* kOrdiniListText =
    L"SELECT Ordini.IDOrdine, Ordini.Numero, Ordini.Data, Ordini.Descrizione, AppOrd.CliFor, AppOrd.RagSoc, "
    L"AppOrd.Evasione, AppOrd.TipoSped FROM Ordini INNER JOIN AppOrd ON Ordini.IDOrdine = AppOrd.IDOrdine WHERE "
    L"Ordini.IDDitta = ? AND (Ordini.Data BETWEEN ? AND ?) ORDER BY Ordini.Data";

// The joined table names its key IDPN, unlike the other lists, whose two sides share one column
// name.
inline constexpr const wchar_t* kPNListText =
    L"SELECT PrimaNota.IDPrimaNota, PrimaNota.Numero, PrimaNota.NumProt, PrimaNota.Data, PrimaNota.Descrizione, "
    L"AppPN.RifFatt, PrimaNota.Numerazione, AppPN.Dare, AppPN.Avere, AppPN.Saldo FROM PrimaNota INNER JOIN AppPN ON "
    L"PrimaNota.IDPrimaNota = AppPN.IDPN WHERE PrimaNota.IDDitta = ? AND (PrimaNota.Data BETWEEN ? AND ?) ORDER BY "
    L"PrimaNota.Data";

// A macro, because only literals join at compile time; the list and the count thus filter alike.
// The eleven markers are the company and five date pairs (1 + 5 * 2). The left join keeps a
// vehicle with no AutoGiac row, and the IS NULL tests let its missing dates pass.
#define RECORDSTEST_VEHICLES_FROM                                                                                  \
    L" FROM Automezzi LEFT JOIN AutoGiac ON Automezzi.IDAutomezzo = AutoGiac.IDAutomezzo WHERE "                  \
    L"Automezzi.IDDitta = ? AND (Automezzi.DataAcq IS NULL OR Automezzi.DataAcq BETWEEN ? AND ?) AND "           \
    L"(Automezzi.DataImm IS NULL OR Automezzi.DataImm BETWEEN ? AND ?) AND (AutoGiac.DataBollo IS NULL OR "       \
    L"AutoGiac.DataBollo BETWEEN ? AND ?) AND (AutoGiac.DataAss IS NULL OR AutoGiac.DataAss BETWEEN ? AND ?) AND " \
    L"(AutoGiac.DataRev IS NULL OR AutoGiac.DataRev BETWEEN ? AND ?)"

// CAutomezziList binds by position, #1 to #15, so moving a column here puts its value in another
// member: Olio must stay ninth (R4) and DataRev tenth (DATE).
inline constexpr const wchar_t* kAutomezziListText =
    L"SELECT Automezzi.IDAutomezzo, Automezzi.Codice, Automezzi.Nome, Automezzi.Targa, Automezzi.DataAcq, "
    L"Automezzi.DataImm, AutoGiac.DataBollo, AutoGiac.DataAss, AutoGiac.Olio, AutoGiac.DataRev, AutoGiac.TotKM, "
    L"Automezzi.Tipo, Automezzi.Dare, Automezzi.Avere, Automezzi.Saldo" RECORDSTEST_VEHICLES_FROM
    L" ORDER BY Automezzi.Nome";

// CTotAutomezziSet binds its column by name, so the alias Tot is required. It takes the same
// eleven parameters as the list.
inline constexpr const wchar_t* kTotAutomezziText =
    L"SELECT COUNT(Automezzi.IDAutomezzo) AS Tot" RECORDSTEST_VEHICLES_FROM;

} // namespace recordstest
