#include "data/NextNumeroOrdine.h"

#include "data/NumOrdiniSet.h"

#include "db/Dialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/oledate.h"

wxString NextNumeroOrdine(db::CSession& session, long idDitta, int year)
{
    MOVIMENTI::CNumOrdiniSet num;
    num.m_IDDittaParam = static_cast<LONG>(idDitta);
    num.m_DataInizioParam = COleDateTime(year, 1, 1, 0, 0, 0);
    num.m_DataFineParam = COleDateTime(year, 12, 31, 23, 59, 59);
    const std::wstring command = L"SELECT " + db::FromUtf8(db::MaxWholeNumberSql(session.GetEngine(), "Numero")) +
                                 L" AS Tot FROM Ordini WHERE IDDitta = ? AND Data BETWEEN ? AND ?";
    if (num.OpenRowset(session, command.c_str()) != S_OK || num.MoveFirst() != S_OK)
        return wxString();
    if (num.m_TotStatus != DBSTATUS_S_OK)
        return L"1";
    return wxString::Format(L"%ld", static_cast<long>(num.m_Tot) + 1);
}
