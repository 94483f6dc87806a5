// The employees list in the test frame over a fixture of two companies: four listed employees
// of company 1 (every kind of cell: a town, telephones, the three kinds and none, dates at
// midnight and at 15:00, nulls, a stored fiscal code with a wrong check character) and one of company 2.
#pragma once

#include "RegisterListTest.h"

#include "MessageBoxHook.h"

#include "ViewProtocol.h"
#include "registers/DipendentiView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dipendentitest {

class DipendentiTest : public shvwtest::RegisterListTest<CDipendentiView> {
protected:
    void SetUp() override
    {
        RegisterListTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        lodi = Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, CF", L"'Lodi', '26900', 'LO', 'E648'");
        const std::wstring town = std::to_wstring(lodi);
        d01 = Employee(1, L"'D01', 'D''Angelo', 'Mario', 'Via Roma 1', " + town +
                              L", 'Elettricista', 'DNGMRA80A01E648X', '0371 123456', '333 1234567', 1, "
                              L"NULL, '2020-03-05 00:00:00'");
        d02 = Employee(1, L"'D02', 'Rossi', 'Anna', NULL, NULL, NULL, NULL, NULL, NULL, 0, "
                          L"'2024-06-30 15:00:00', '2024-03-05 15:00:00'");
        d03 = Employee(1, L"'D03', 'O''Neil', 'Sean', NULL, NULL, 'Agente di zona', NULL, NULL, '(+39) 347-000', 2, "
                          L"'2024-07-01 00:00:00', '2024-03-06 00:00:00'");
        x04 = Employee(1, L"'X04', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL");
        Employee(2, L"'D01', 'Altra', 'Ditta', NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL");
        SetUpList({L"Codice", L"Cognome", L"Nome", L"Indirizzo", L"Comune", L"Qualifica", L"Codice fiscale", L"Telefono",
                   L"Cellulare", L"Tipo", L"Licenziamento", L"Assunzione"});
    }

    // An employee: code, surname, name, address, town, job title, fiscal code, telephone,
    // mobile, kind, leaving and hiring dates.
    long Employee(long ditta, const std::wstring& values)
    {
        return Insert(L"Dipendenti", L"IDDipendente",
                      L"IDDitta, Codice, Cognome, Nome, Indirizzo, IDComune, Qualifica, CodFisc, Telefono, Cellulare, "
                      L"Tipo, DataLic, DataAss",
                      std::to_wstring(ditta) + L", " + values);
    }

    long lodi = 0, d01 = 0, d02 = 0, d03 = 0, x04 = 0;
};

} // namespace dipendentitest
