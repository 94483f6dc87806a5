// The plant sheet's page 2, the occupant (block Occ): while its box is clear it shows the owner's data.
#pragma once

#include "plants/PersonPage.h"

class COccupantePage : public CPersonPage {
public:
    enum { IDD = 138 };
    static const Definition kDefinition;

    COccupantePage();
};
