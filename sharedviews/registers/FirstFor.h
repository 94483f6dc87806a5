// "Dati Anagrafici": the first page of the supplier card, the twin of the customer's with the
// supplier's controls and texts, the carrier flag and the suppliers' code rule (the next number
// keeps the digits of the highest code found, F0009 giving F0010).
#pragma once

#include "data/FornitoriSet.h"
#include "registers/FirstAnaPage.h"

class CFirstFor : public CFirstAnaPage<ANAGRAFICHE::CFornitoriSet> {
public:
    enum {
        IDD = 545,
        IDC_CHECK_PERSOC = 3290,
        IDC_EDIT_CODICE = 3291,
        IDC_STATIC_RAGSOC = 3292,
        IDC_EDIT_RAGSOC = 3293,
        IDC_EDIT_NOME = 3294,
        IDC_STATIC_NOME = 3295,
        IDC_EDIT_INDIRIZZO = 3296,
        IDC_EDIT_COMUNE = 3297,
        IDC_EDIT_CAP = 3298,
        IDC_EDIT_PROV = 3299,
        IDC_CHECK_SESSO = 3300,
        IDC_EDIT_PARTIVA = 3301,
        IDC_STATIC_COMNASC = 3302,
        IDC_EDIT_COMNASC = 3303,
        IDC_STATIC_DATANASC = 3304,
        IDC_DATANASC = 3305,
        IDC_EDIT_CODFISC = 3306,
        IDC_COMBO_ISTAT = 3312,
        IDC_EDIT_ISTAT = 3313,
        IDC_CHECK_VETTORE = 3314,
        IDC_COMBO_TELUFF = 3880,
        IDC_COMBO_FAX = 3881,
        IDC_COMBO_TELCEL = 3882,
        IDC_COMBO_MAIL = 3883,
        IDC_COMBO_WEB = 3884,
        IDC_EDIT_NAZIONE = 3922,
    };

    CFirstFor();
};
