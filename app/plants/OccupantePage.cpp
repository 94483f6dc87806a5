/*
 * Describes the occupant's page as data; CPersonPage does all the work from this table.
 */
#include "plants/OccupantePage.h"

#include "PropSheetEx.h"
#include "core/records/ImpiantiSet.h"

// The control ids stand in the order of CPersonPage's fields. There are fifteen ids but fourteen
// labels, because the address kind and the address share one line. Block Occ is the page's own,
// Tit the one shown while the box is clear.
const CPersonPage::Definition COccupantePage::kDefinition = {
    IDD,
    "Occupante",
    2,
    3,
    655,
    PSWIZB_BACK | PSWIZB_NEXT,
    PersonBlock::Occ,
    PersonBlock::Tit,
    {164, 165, 166, 167, 176, 168, 169, 170, 171, 172, 173, 174, 175, 424, 425},
    {"&Nome..................",
      "&Cognome.............",
      "Ra&gione Sociale.....",
      "&Telefono.............",
      "Ce&llulare.............",
      "Indiri&zzo.............",
      "N&umero..............",
      "&Piano...",
      "Inte&rno...",
      "Co&mune.............",
      "C.&A.P. ..............",
      "Pro&vincia...",
      "Codice Fi&scale......",
      "Partita &IVA ........."},
    154,
    "Occupant&e diverso da proprietario",
    &_CImpiantiSetAccessor::m_Occupante,
    &_CImpiantiSetAccessor::m_OccupanteStatus,
    "Brivolta: dati occupante",
    CPersonPage::kFiscalQuestion,
    false,
    false,
    false,
};

COccupantePage::COccupantePage() : CPersonPage(kDefinition) {}
