// A customer or supplier read for printing through a page template of the view's entity: the
// register list walks the template and draws it; the texts come from the print fields
// (registers/PartyPrintFields).
#include "registers/AnagraficaView.h"

#include "data/ClientiSet.h"
#include "data/FornitoriSet.h"
#include "registers/PartyPrintFields.h"

namespace {

registers::PrintFieldValue RecordFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CClientiSet& set,
                                            LONG field)
{
    return registers::ClienteFieldValue(session, idDitta, set, field);
}

registers::PrintFieldValue RecordFieldValue(db::CSession& session, long idDitta,
                                            const ANAGRAFICHE::CFornitoriSet& set, LONG field)
{
    return registers::FornitoreFieldValue(session, idDitta, set, field);
}

} // namespace

template <class TSet>
CRegisterListView::PrintRecord CAnagraficaView<TSet>::ReadPrintRecord(long id)
{
    std::shared_ptr<TSet> set = ReadRecord(id, false);
    if (!set)
        return {};
    return [this, set](LONG field) { return RecordFieldValue(m_session, m_nIDDitta, *set, field); };
}

template CRegisterListView::PrintRecord CAnagraficaView<ANAGRAFICHE::CClientiSet>::ReadPrintRecord(long);
template CRegisterListView::PrintRecord CAnagraficaView<ANAGRAFICHE::CFornitoriSet>::ReadPrintRecord(long);
