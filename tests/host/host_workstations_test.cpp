// Two host processes on one database, as two workstations on the office's server or on one shared
// file, numbering orders and delivery notes at once: a sheet open on one stops no other, the first
// to finish keeps the proposed number, the other is saved with the next one, and a typed number
// the other saved meanwhile is refused on the page that shows it.
#include "HostWorkstations.h"

#include <gtest/gtest.h>

namespace {

using hosttest::After;
using hosttest::HostRun;
using hosttest::RunHost;
using hosttest::SharedDatabase;
using hosttest::TwoWorkstations;

TEST(HostWorkstations, TwoHostsOnTheServerNeverSaveAnOrderNumberTwice)
{
    REQUIRE_PG();
    SharedDatabase base(true);
    ASSERT_TRUE(base.Build());
    const std::vector<std::string> order = base.Args(2025, {"--view", "ordini", "--set", "ordine=fine"});

    // Both propose the same number; the one that finishes first keeps it, the other takes the next.
    auto [waited, quick] = TwoWorkstations(order, order);
    ASSERT_EQ(waited.code, 0) << waited.err;
    ASSERT_EQ(quick.code, 0) << quick.err << waited.out;
    const std::string proposed = After(quick.out, "proposto ");
    ASSERT_FALSE(proposed.empty()) << quick.out;
    EXPECT_EQ(After(waited.out, "proposto "), proposed) << waited.out;
    const std::string next = std::to_string(std::stol(proposed) + 1);
    EXPECT_NE(quick.out.find(" numero " + proposed + " data 31/12/2025"), std::string::npos) << quick.out;
    EXPECT_NE(waited.out.find(" numero " + next + " data 31/12/2025"), std::string::npos) << waited.out;
    EXPECT_TRUE(After(waited.out, "messaggio ").empty()) << waited.out;

    // A number both typed: the second to finish is refused on page 1 with it selected, and keeps
    // nothing.
    std::vector<std::string> typed = order;
    typed.insert(typed.end(), {"--set", "numero=900"});
    auto [refused, saved] = TwoWorkstations(typed, typed);
    ASSERT_EQ(refused.code, 0) << refused.err;
    ASSERT_EQ(saved.code, 0) << saved.err;
    EXPECT_NE(saved.out.find(" numero 900 data 31/12/2025"), std::string::npos) << saved.out;
    EXPECT_TRUE(refused.Has("rifiutato pagina 1 numero 900 selezione 0-3")) << refused.out;
    EXPECT_TRUE(refused.Has("messaggio Numero di ordine duplicato!")) << refused.out;
    EXPECT_TRUE(refused.Has("ordine nuovo 0")) << refused.out;
    EXPECT_EQ(base.Count(L"Ordini WHERE IDDitta = ? AND Numero = ?", {LONG(base.fixture.ditta), std::wstring(L"900")}), 1);
    EXPECT_EQ(base.Count(L"Ordini WHERE IDDitta = ? AND Data >= ? AND Data < ?",
                         {LONG(base.fixture.ditta), COleDateTime(2025, 1, 1, 0, 0, 0), COleDateTime(2026, 1, 1, 0, 0, 0)}),
              3);
}

// Two workstations create a delivery note each of one series: the first keeps its sheet open with
// a row typed while the second saves its own within a short lock wait, keeping the number both
// were proposed; the first is then saved with the next one, and a number both typed is kept by
// the second and refused to the first on the header page; on both engines.
TEST(HostWorkstations, AnOpenDeliveryNoteStopsNoOtherWorkstationAndNoNumberIsSavedTwice)
{
    for (const bool server : {false, true}) {
        if (server && !std::getenv("BRIVOLTA_TEST_PG"))
            continue;
        SCOPED_TRACE(server ? "pg" : "sqlite");
        SharedDatabase base(server);
        ASSERT_TRUE(base.Build());
        const std::vector<std::string> note =
            base.Args(2026, {"--view", "bolle", "--set", "ddt=fine", "--set",
                             "causale=" + std::to_string(base.fixture.causali.at("semplice"))});
        std::vector<std::string> quick = note;
        quick.insert(quick.end(), {"--set", "attesa=1000"});
        auto [waited, saved] = TwoWorkstations(note, quick);
        ASSERT_EQ(waited.code, 0) << waited.err;
        ASSERT_EQ(saved.code, 0) << saved.err;
        const std::string proposed = After(saved.out, "proposto ");
        ASSERT_FALSE(proposed.empty()) << saved.out;
        EXPECT_EQ(After(waited.out, "proposto "), proposed) << waited.out;
        const std::string next = std::to_string(std::stol(proposed) + 1);
        EXPECT_NE(saved.out.find(" numero " + proposed + "\n"), std::string::npos) << saved.out;
        EXPECT_TRUE(After(saved.out, "messaggio ").empty()) << saved.out;
        EXPECT_NE(waited.out.find(" numero " + next + "\n"), std::string::npos) << waited.out;
        // Each kept its own row.
        for (const HostRun* run : {&saved, &waited}) {
            const std::string id = After(run->out, "bolla nuova ");
            ASSERT_FALSE(id.empty()) << run->out;
            EXPECT_EQ(base.Count(L"SottoBolle WHERE IDBolla = ?", {LONG(std::stol(id))}), 1);
        }

        std::vector<std::string> typed = note;
        typed.insert(typed.end(), {"--set", "numero=900"});
        std::vector<std::string> typedQuick = typed;
        typedQuick.insert(typedQuick.end(), {"--set", "attesa=1000"});
        auto [refused, kept] = TwoWorkstations(typed, typedQuick);
        EXPECT_NE(kept.out.find(" numero 900\n"), std::string::npos) << kept.out;
        EXPECT_TRUE(refused.Has("rifiutato pagina 2 numero 900 selezione 0-3")) << refused.out;
        EXPECT_FALSE(After(refused.out, "messaggio ").empty()) << refused.out;
        EXPECT_TRUE(refused.Has("bolla nuova 0")) << refused.out;
        EXPECT_EQ(base.Count(L"Bolle WHERE IDDitta = ? AND Numero = ?", {LONG(base.fixture.ditta), std::wstring(L"900")}),
                  1);
    }
}

} // namespace
