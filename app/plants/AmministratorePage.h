// The plant sheet's page 4, the building administrator (block Amm): while its box is clear it shows the responsible person's data.
#pragma once

#include "plants/PersonPage.h"

class CAmministratorePage : public CPersonPage {
public:
    enum { IDD = 277 };
    static const Definition kDefinition;

    CAmministratorePage();
};
