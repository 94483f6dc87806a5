// "Dati Anagrafici e Contatti": the first page of the customer card (the page shared with the
// supplier card, with the customer's controls, texts and code rule).
#pragma once

#include "data/ClientiSet.h"
#include "registers/FirstAnaPage.h"

class CFirstCli : public CFirstAnaPage<ANAGRAFICHE::CClientiSet> {
public:
    enum {
        IDD = 510,
        IDC_CHECK_PERSOC = 3029,
        IDC_EDIT_PROV = 3027,
        IDC_EDIT_CODICE = 3032,
        IDC_STATIC_RAGSOC = 3035,
        IDC_EDIT_INDIRIZZO = 3038,
        IDC_EDIT_CAP = 3041,
        IDC_EDIT_NOME = 3042,
        IDC_EDIT_RAGSOC = 3050,
        IDC_STATIC_NOME = 3052,
        IDC_EDIT_COMUNE = 3066,
        IDC_EDIT_COMNASC = 3072,
        IDC_CHECK_SESSO = 3080,
        IDC_STATIC_DATANASC = 3081,
        IDC_DATANASC = 3082,
        IDC_STATIC_COMNASC = 3084,
        IDC_EDIT_CODFISC = 3087,
        IDC_EDIT_PARTIVA = 3089,
        IDC_COMBO_ISTAT = 3147,
        IDC_EDIT_ISTAT = 3148,
        IDC_COMBO_TELUFF = 3814,
        IDC_COMBO_FAX = 3815,
        IDC_COMBO_TELCEL = 3816,
        IDC_COMBO_MAIL = 3817,
        IDC_COMBO_WEB = 3818,
        IDC_EDIT_NAZIONE = 3921,
    };

    CFirstCli();
};
