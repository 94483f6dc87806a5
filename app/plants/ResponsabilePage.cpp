/*
 * Describes the responsible person's page as constant data, with a question text of its own, and
 * passes it to CPersonPage, which the class extends only by its constructor.
 */
#include "plants/ResponsabilePage.h"

#include "PropSheetEx.h"
#include "core/records/ImpiantiSet.h"

namespace {
// Takes the place of CPersonPage::kFiscalQuestion, which the owner's page uses. The wording offers
// 'Si' to go on, so it needs a yes/no choice.
const char* const kResponsabileQuestion =
    "Codice Fiscale non valido, se controllando il campo ritenete che questi sia giusto, potete scegliere 'Si' per "
    "andare avanti ugualmente.";
}

// The two blocks differ here: TR is the page's own, Occ the one shown while box 176 is clear. The
// member pointers tie that box to its value and status in the record.
const CPersonPage::Definition CResponsabilePage::kDefinition = {
    IDD,
    "Terzo Responsabile",
    3,
    4,
    656,
    PSWIZB_BACK | PSWIZB_NEXT,
    PersonBlock::TR,
    PersonBlock::Occ,
    {177, 178, 179, 180, 184, 181, 182, 183, 618, 619, 185, 186, 187, 188, 616},
    {"&Nome..................",
      "&Cognome.............",
      "Ra&gione Sociale.....",
      "&Telefono.............",
      "C&ellulare.............",
      "Indiri&zzo.............",
      "N&umero..............",
      "&Piano...",
      "Inte&rno...",
      "Co&mune.............",
      "C.&A.P. ..............",
      "Pro&vincia...",
      "Codice Fi&scale......",
      "Partita &IVA ........."},
    176,
    "Terzo responsa&bile diverso da occupante",
    &_CImpiantiSetAccessor::m_TerzoResponsabile,
    &_CImpiantiSetAccessor::m_TerzoResponsabileStatus,
    "Brivolta: dati terzo responsabile",
    kResponsabileQuestion,
    true,
    false,
    false,
};

CResponsabilePage::CResponsabilePage() : CPersonPage(kDefinition) {}
