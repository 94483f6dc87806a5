/*
 * Describes one person page as data: the constructor hands the table to CPersonPage, and this
 * class adds no behaviour of its own.
 */
#include "plants/AmministratorePage.h"

#include "PropSheetEx.h"
#include "core/records/ImpiantiSet.h"

// The values are positional: each must stay in the order in which Definition declares its members.
// The control ids are not in numeric order either, 439 standing between 428 and 429, so sorting
// them would change the sequence.
const CPersonPage::Definition CAmministratorePage::kDefinition = {
    IDD,
    "Amministratore",
    4,
    5,
    657,
    PSWIZB_BACK | PSWIZB_NEXT,
    PersonBlock::Amm,
    PersonBlock::TR,
    {425, 426, 427, 428, 439, 429, 430, 431, 432, 433, 434, 435, 436, 437, 440},
    {"&Nome.................",
      "&Cognome............",
      "Ra&gione Sociale....",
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
    438,
    "Amministratore &diverso da terzo responsabile",
    &_CImpiantiSetAccessor::m_AmmDiverso,
    &_CImpiantiSetAccessor::m_AmmDiversoStatus,
    "Brivolta: dati amministratore",
    CPersonPage::kFiscalQuestion,
    false,
    false,
    false,
};

CAmministratorePage::CAmministratorePage() : CPersonPage(kDefinition) {}
