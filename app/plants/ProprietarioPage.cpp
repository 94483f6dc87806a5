/*
 * Describes the owner's page as one constant table and passes it to CPersonPage; the class adds no
 * behaviour of its own.
 */
#include "plants/ProprietarioPage.h"

#include "PropSheetEx.h"
#include "core/records/ImpiantiSet.h"

// Filled by position, so the order must follow CPersonPage::Definition. Tit stands in both block
// places, and 0 with three nulls fills the places where CResponsabilePage gives its box's id,
// caption and record members.
const CPersonPage::Definition CProprietarioPage::kDefinition = {
    IDD,
    "Proprietario",
    1,
    2,
    654,
    PSWIZB_NEXT,
    PersonBlock::Tit,
    PersonBlock::Tit,
    {151, 152, 155, 156, 165, 153, 157, 158, 159, 160, 161, 162, 163, 423, 424},
    {"&Nome...................",
      "&Cognome.............",
      "Ra&gione Sociale....",
      "&Telefono............",
      "C&ellulare............",
      "Indiri&zzo............",
      "N&umero.............",
      "&Piano...",
      "Inte&rno...",
      "Co&mune.............",
      "C.&A.P. ..............",
      "Pro&vincia...",
      "Codice Fi&scale......",
      "Partita &IVA ........."},
    0,
    nullptr,
    nullptr,
    nullptr,
    "Brivolta: dati proprietario",
    CPersonPage::kFiscalQuestion,
    false,
    true,
    true,
};

CProprietarioPage::CProprietarioPage() : CPersonPage(kDefinition) {}
