// The articles' printing through a page template of their entity: the register list walks the
// template; an article and its stock summary row give the texts (registers/ArticlePrintFields),
// and the EAN field is drawn as bars.
#include "registers/ArticoliView.h"

#include "DrawObj.h"
#include "data/ArticoliList.h"
#include "data/ArticoliSet.h"
#include "registers/ArticlePrintFields.h"

namespace {

struct PrintedArticle {
    ANAGRAFICHE::CArticoliSet article;
    ANAGRAFICHE::CArticoliList summary;
};

// The article of the company and its stock summary row; null when either cannot be read.
std::shared_ptr<PrintedArticle> ReadPrintedArticle(db::CSession& session, long idDitta, long id, bool withArticle,
                                            bool withSummary)
{
    auto printed = std::make_shared<PrintedArticle>();
    if (withArticle) {
        printed->article.m_IDDittaParam = idDitta;
        printed->article.m_IDArticoloParam = id;
        if (printed->article.OpenRowset(session) != S_OK || printed->article.MoveFirst() != S_OK)
            return nullptr;
    }
    if (withSummary) {
        printed->summary.m_IDArticoloParam = id;
        if (printed->summary.OpenRowset(session, L"SELECT * FROM Giacenze WHERE IDArticolo = ?") != S_OK ||
            printed->summary.MoveFirst() != S_OK)
            return nullptr;
    }
    return printed;
}

} // namespace

CRegisterListView::PrintRecord CArticoliView::ReadPrintRecord(long id)
{
    std::shared_ptr<PrintedArticle> printed = ReadPrintedArticle(m_session, m_nIDDitta, id, true, true);
    if (!printed)
        return {};
    return [this, printed](LONG field) {
        return registers::ArticoloFieldValue(m_session, m_nIDDitta, printed->article, printed->summary, field);
    };
}

bool CArticoliView::ListPageReadable(int page)
{
    const size_t index = static_cast<size_t>(page - 1);
    if (m_arrPrintIds.empty() || index >= m_arrPrintIds.size())
        return false;
    return ReadPrintedArticle(m_session, m_nIDDitta, m_arrPrintIds.front(), true, false) &&
           ReadPrintedArticle(m_session, m_nIDDitta, m_arrPrintIds[index], false, true);
}

void CArticoliView::DrawPrintObject(wxDC& dc, const CDocMapping& mapping, CDrawObj& obj)
{
    if (obj.GetShape() == SHAPE_FIELD && obj.m_nIDStampa == registers::kArticleBarCodeField)
        registers::DrawArticleBarCode(dc, mapping, obj);
    else
        obj.Draw(dc, mapping);
}
