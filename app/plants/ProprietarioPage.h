// The plant sheet's page 1, the owner (block Tit): no box; its first store in an edit sheet questions only changed codes.
#pragma once

#include "plants/PersonPage.h"

class CProprietarioPage : public CPersonPage {
public:
    enum { IDD = 137 };
    static const Definition kDefinition;

    CProprietarioPage();
};
