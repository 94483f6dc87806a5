// The vehicles list in the test frame over a fixture of two companies: four listed vehicles of
// company 1 (every kind of cell: dates, one at 15:00, kilometres, kinds, nulls), one without its
// summary row and one of company 2.
#pragma once

#include "RegisterListTest.h"

#include "MessageBoxHook.h"

#include "ViewProtocol.h"
#include "registers/AutomezziView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace automezzitest {

class AutomezziTest : public shvwtest::RegisterListTest<CAutomezziView> {
protected:
    void SetUp() override
    {
        RegisterListTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ab1 = Vehicle(1, L"'AB1', 'D''Angelo furgone', 'AA111AA', 0, '2024-03-05 00:00:00', '2024-03-05 00:00:00'",
                      L"'2030-03-05 00:00:00', '2030-03-31 00:00:00', 12000, '2030-01-01 00:00:00', 118000");
        ab2 = Vehicle(1, L"'AB2', 'Daily camion', 'BB222BB', 3, '2024-03-06 00:00:00', NULL",
                      L"'2031-06-01 00:00:00', NULL, 97000, NULL, 85000");
        cx3 = Vehicle(1, L"'CX3', 'Carrello', 'CC333CC', 7, '2024-03-31 00:00:00', NULL", L"NULL, NULL, NULL, NULL, NULL");
        dz4 = Vehicle(1, L"'DZ4', 'Generatore', NULL, 9, '2024-04-01 00:00:00', '2024-03-05 15:00:00'",
                      L"NULL, NULL, NULL, NULL, NULL");
        Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome, Tipo, Dismesso", L"1, 'NO5', 'Senza riepilogo', 0, 0");
        Vehicle(2, L"'AB1', 'Altra ditta', 'ZZ999ZZ', 0, NULL, NULL", L"NULL, NULL, NULL, NULL, NULL");
        SetUpList({L"Codice", L"Descrizione", L"Targa", L"Acquisto", L"Immatricolazione", L"Bollo", L"Assicurazione",
                   L"Olio", L"Revisione", L"Km", L"Tipo"});
    }

    // A vehicle (code, name, plate, kind, purchase, registration) with its summary row (road
    // tax, insurance, oil, inspection, odometer; "" none).
    long Vehicle(long ditta, const std::wstring& values, const std::wstring& giac)
    {
        const long id = Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome, Targa, Tipo, DataAcq, DataImm, Dismesso",
                               std::to_wstring(ditta) + L", " + values + L", 0");
        if (!giac.empty())
            Insert(L"AutoGiac", L"IDAutomezzo", L"IDAutomezzo, DataBollo, DataAss, Olio, DataRev, TotKm",
                   std::to_wstring(id) + L", " + giac);
        return id;
    }

    long ab1 = 0, ab2 = 0, cx3 = 0, dz4 = 0;
};

} // namespace automezzitest
