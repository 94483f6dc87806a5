// The intervention sheet in the real main window: a new intervention walked through its pages
// and saved, the documentation pages of large plants, cancel and the outcome fill.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "interventions/ManFirst.h"

#include <wx/datetime.h>

namespace {

const std::vector<wxString> kPagesSmall = {"Dati Intervento", "Controllo Impianto", "Combustione", "Verifica Energetica",
                                           "Prova Fumi", "Miglioramenti", "Altri Dati", "Scarico Ricambi", "Manutentore"};

TEST_F(SheetTest, ANewInterventionOfASmallPlantWalksNinePagesAndFinishInsertsOneRow)
{
    const long plant = AddPlant(0, 0, 34.9);
    std::vector<wxString> captions, strips;
    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        for (size_t i = 0; i < kPagesSmall.size(); ++i) {
            captions.push_back(Page(sheet)->GetCaption());
            strips.push_back(Strip(sheet));
            FillRequired(sheet);
            if (i + 1 < kPagesSmall.size())
                Press(sheet, ID_WIZNEXT);
        }
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(captions, kPagesSmall);
    for (size_t i = 0; i < strips.size(); ++i)
        EXPECT_EQ(strips[i], wxString::Format("Scheda %d di 9", static_cast<int>(i + 1)));
    ASSERT_GT(id, 0) << hook.last();
    const std::wstring where = L" FROM Interventi WHERE IDIntervento = " + std::to_wstring(id);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 1);
    EXPECT_EQ(Number(L"SELECT IDImpianto" + where), plant);
    EXPECT_EQ(Number(L"SELECT IDBruciatore" + where), 0);
    EXPECT_EQ(Number(L"SELECT IDGruppo" + where), 0);
    EXPECT_EQ(One(L"SELECT NumeroDocumento" + where), L"1");
    EXPECT_EQ(Number(L"SELECT IDManutentore" + where), Number(L"SELECT IDManutentore FROM Manutentori WHERE RagSoc = 'Termica Srl'"));
    EXPECT_EQ(One(L"SELECT DurezzaAcqua" + where), L"12");
    EXPECT_EQ(One(L"SELECT ImpVersamento" + where), L"Gratuito");
    EXPECT_EQ(wxString(One(L"SELECT DataIntervento" + where)).Left(4), wxString::Format("%d", wxDateTime::Now().GetYear()));
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiF"), 0);
    EXPECT_EQ(m_nUpdates, 1);
    EXPECT_FALSE(InTransaction());
}

} // namespace
