// The plant sheet's page 3, the appointed responsible person (block TR): while its box is clear it shows the occupant's data; ticking it fills in the maintainer firm's own data.
#pragma once

#include "plants/PersonPage.h"

class CResponsabilePage : public CPersonPage {
public:
    enum { IDD = 139 };
    static const Definition kDefinition;

    CResponsabilePage();
};
