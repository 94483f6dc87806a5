// The program's work and its baseline's timed in one benchmark, their repetitions interleaved,
// so that the ratio of one run holds on a busy machine: whatever slows one side down in a stretch
// of the run slows the other as much.
//
//   void BM_FirstScreen(benchmark::State& state)
//   {
//       ...
//       bench::Interleave(state, bench::ClockFor(state.range(0)),
//                         [&] { return list.Count(query) + ReadScreen(list); },   // the program
//                         [&] { return RawFirstScreen(raw); });                    // the baseline
//   }
//   BENCHMARK(BM_FirstScreen)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
//
// Before the first iteration each side runs once untimed, so that both are timed warm: a
// baseline's connection opened just before the call (an SQLite page cache still empty, a server
// backend that has read no catalog yet) against the program's session kept from the cases
// before would otherwise time the baseline cold, most of all where a turn is long and a
// repetition holds one iteration.
//
// Each iteration runs the program's work once and the baseline's once, the one first and then the
// other in turn. The iteration's time (with UseManualTime) is the turn's, both sides: the library
// counts the iterations that fill its minimum time from it, and a case whose program takes a
// fraction of a millisecond against a baseline of a second would otherwise run for an hour.
// The counters are:
//   program_ms   the median of the program's times, in milliseconds
//   baseline_ms  the median of the baseline's times
//   ratio        program_ms / baseline_ms: what the bound of a benchmark is set on
//   turns        the turns a side the medians are of: kMinTurns at the least, the turns the
//                library asked for run first and the missing ones after them.
// With --benchmark_repetitions=N the aggregates give the median ratio of N runs.
//
// The clock: CPU time of this process where the work is all the client's (an SQLite file: the
// engine runs in the process), which a loaded machine hardly changes; elapsed time where part of
// it is another process's (the PostgreSQL server), which only interleaving keeps fair.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

enum class Clock {
    Cpu,  // the process's CPU time (every thread of it)
    Wall, // elapsed time
};

// The clock of an engine argument as the benchmarks number them: 0 the SQLite file (CPU time),
// anything else a server (elapsed time).
inline Clock ClockFor(std::int64_t engine)
{
    return engine == 0 ? Clock::Cpu : Clock::Wall;
}

// Seconds on the clock.
inline double Now(Clock clock)
{
    timespec t{};
    clock_gettime(clock == Clock::Cpu ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The fewest turns a side a ratio is the median of.
inline constexpr std::size_t kMinTurns = 5;

namespace detail {

// Runs a side's work, its result kept from the optimiser; its time on the clock.
template <class Work>
double Timed(Clock clock, Work& work)
{
    const double start = Now(clock);
    if constexpr (std::is_void_v<decltype(work())>) {
        work();
        benchmark::ClobberMemory();
    } else {
        auto result = work();
        benchmark::DoNotOptimize(result);
    }
    return Now(clock) - start;
}

inline double Median(std::vector<double>& v)
{
    if (v.empty())
        return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    if (v.size() % 2)
        return *mid;
    return (*mid + *std::max_element(v.begin(), mid)) / 2;
}

struct NoPreparation {
    void operator()() const {}
};

} // namespace detail

// Times `program` and `baseline` (callables taking nothing; a result they return is kept from the
// optimiser) alternately for each iteration of `state`, and sets the counters above. `prepare`,
// when given, runs untimed before each side's turn (pages dropped, a cache emptied, ...), the
// warm-up's turns included. Nothing is run when the state was skipped before the call.
template <class Program, class Baseline, class Prepare = detail::NoPreparation>
void Interleave(benchmark::State& state, Clock clock, Program&& program, Baseline&& baseline,
                Prepare&& prepare = Prepare{})
{
    std::vector<double> programTimes, baselineTimes;
    // Which side goes first alternates from run to run as well: a repetition of one iteration
    // would otherwise always time the program on the caches its baseline had not warmed.
    static bool s_programFirst = false;
    s_programFirst = !s_programFirst;
    bool programFirst = s_programFirst;
    if (!state.error_occurred()) {
        prepare();
        detail::Timed(clock, program);
    }
    if (!state.error_occurred()) {
        prepare();
        detail::Timed(clock, baseline);
    }
    const auto turn = [&] {
        double p = 0, b = 0;
        if (programFirst) {
            prepare();
            p = detail::Timed(clock, program);
            prepare();
            b = detail::Timed(clock, baseline);
        } else {
            prepare();
            b = detail::Timed(clock, baseline);
            prepare();
            p = detail::Timed(clock, program);
        }
        programFirst = !programFirst;
        programTimes.push_back(p);
        baselineTimes.push_back(b);
        return p + b;
    };
    for (auto _ : state)
        state.SetIterationTime(turn());
    if (programTimes.empty() || state.error_occurred())
        return;
    // A ratio is the median of kMinTurns turns a side at the least: where the library stopped
    // sooner (a long turn fills its minimum time alone), the turns missing are run here.
    while (programTimes.size() < kMinTurns)
        turn();
    const double p = detail::Median(programTimes) * 1e3;
    const double b = detail::Median(baselineTimes) * 1e3;
    state.counters["program_ms"] = p;
    state.counters["baseline_ms"] = b;
    state.counters["ratio"] = b > 0 ? p / b : 0;
    state.counters["turns"] = static_cast<double>(programTimes.size());
}

// How a work grows with the database: the program's work and its baseline's on a database of a
// smaller size and on one of a larger, the four timed in turn in every iteration, the order moved
// on by one each time. Timing the two sizes in runs of their own, half an hour apart, read the
// same statements growing x6 in one run and x16 in the next, the baseline with them: the machine
// had changed between the runs, not the work. Timed in the same stretch, both sizes see the same
// machine. Each work runs once untimed first, as in Interleave. The counters are Interleave's
// for the larger size, and:
//   small_program_ms, small_baseline_ms   the medians at the smaller size
//   program_growth    the program's median at the larger size over its median at the smaller
//   baseline_growth   the same for the baseline
template <class SmallProgram, class SmallBaseline, class LargeProgram, class LargeBaseline>
void InterleaveGrowth(benchmark::State& state, Clock clock, SmallProgram&& smallProgram, SmallBaseline&& smallBaseline,
                      LargeProgram&& largeProgram, LargeBaseline&& largeBaseline)
{
    enum { kSmallProgram, kSmallBaseline, kLargeProgram, kLargeBaseline, kWorks };
    const std::function<double()> works[kWorks] = {
        [&] { return detail::Timed(clock, smallProgram); },
        [&] { return detail::Timed(clock, smallBaseline); },
        [&] { return detail::Timed(clock, largeProgram); },
        [&] { return detail::Timed(clock, largeBaseline); },
    };
    for (const auto& work : works)
        if (!state.error_occurred())
            work();
    std::vector<double> times[kWorks];
    int first = 0;
    const auto round = [&] {
        double turn = 0;
        for (int k = 0; k < kWorks; ++k) {
            const int w = (first + k) % kWorks;
            const double t = works[w]();
            times[w].push_back(t);
            turn += t;
        }
        first = (first + 1) % kWorks;
        return turn;
    };
    for (auto _ : state)
        state.SetIterationTime(round());
    if (times[kLargeProgram].empty() || state.error_occurred())
        return;
    while (times[kLargeProgram].size() < kMinTurns) // as in Interleave
        round();
    double median[kWorks];
    for (int w = 0; w < kWorks; ++w)
        median[w] = detail::Median(times[w]) * 1e3;
    const auto over = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["program_ms"] = median[kLargeProgram];
    state.counters["baseline_ms"] = median[kLargeBaseline];
    state.counters["ratio"] = over(median[kLargeProgram], median[kLargeBaseline]);
    state.counters["small_program_ms"] = median[kSmallProgram];
    state.counters["small_baseline_ms"] = median[kSmallBaseline];
    state.counters["program_growth"] = over(median[kLargeProgram], median[kSmallProgram]);
    state.counters["baseline_growth"] = over(median[kLargeBaseline], median[kSmallBaseline]);
    state.counters["turns"] = static_cast<double>(times[kLargeProgram].size());
}

// A benchmark's case on the database `d` (Interleave), on the clock of the state's engine:
// withSides(state, db, go) makes a database's two sides ready and calls go(program, baseline)
// with them. Nothing is run when the database is missing (null).
template <class Db, class WithSides>
void InterleaveSides(benchmark::State& state, Db* d, WithSides&& withSides)
{
    if (d)
        withSides(state, *d, [&](auto&& program, auto&& baseline) {
            Interleave(state, ClockFor(state.range(0)), program, baseline);
        });
}

// How a case grows from the `small` database to the `large` one (InterleaveGrowth), as above.
// Nothing is run when either database is missing.
template <class Db, class WithSides>
void InterleaveGrowthOf(benchmark::State& state, Db* small, Db* large, WithSides&& withSides)
{
    if (!small || !large)
        return;
    withSides(state, *small, [&](auto&& smallProgram, auto&& smallBaseline) {
        withSides(state, *large, [&](auto&& largeProgram, auto&& largeBaseline) {
            InterleaveGrowth(state, ClockFor(state.range(0)), smallProgram, smallBaseline, largeProgram, largeBaseline);
        });
    });
}

} // namespace bench
