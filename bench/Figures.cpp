/*
 * Times a figure and its reference in one Google Benchmark run and leaves the outcome on the state
 * as counters. The registration functions put benchmarks on manual time, so the time reported is
 * what runComparison hands to SetIterationTime, without set-up or the reference.
 */
#include "Figures.h"

#include <chrono>

namespace qb::bench {

namespace {

// The set-up ends before the clock starts; an empty prepare is skipped, so a comparison may leave
// it unset.
double secondsOf(const std::function<void()>& prepare, const std::function<void()>& run) {
    if (prepare) prepare();
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace

void runComparison(benchmark::State& state, const Comparison& c, double items, double target) {
    double figureTotal = 0;
    double referenceTotal = 0;
    bool figureFirst = true;
    for (auto _ : state) {
        double figure = 0;
        if (figureFirst) {
            figure = secondsOf(c.prepare, c.figure);
            referenceTotal += secondsOf(c.prepareReference, c.reference);
        } else {
            referenceTotal += secondsOf(c.prepareReference, c.reference);
            figure = secondsOf(c.prepare, c.figure);
        }
        figureFirst = !figureFirst;
        figureTotal += figure;
        state.SetIterationTime(figure);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters[kReferenceCounter] = iterations > 0 ? referenceTotal / iterations : 0;
    // The ratio is of the totals, not the mean of each iteration's ratio: figures of 2 and 4 ms
    // against references of 1 and 3 ms give 6 / 4 = 1.5. A total of zero gives 0 instead of a
    // division by zero.
    state.counters[kRatioCounter] = referenceTotal > 0 ? figureTotal / referenceTotal : 0;
    state.counters[kTargetCounter] = target;
    state.counters[kItemsCounter] = items;
}

benchmark::internal::Benchmark* registerFigure(const std::string& figure, const std::string& size,
                                               std::function<void(benchmark::State&)> run) {
    return benchmark::RegisterBenchmark((figure + "/" + size).c_str(),
                                        [run = std::move(run)](benchmark::State& state) { run(state); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

bool registerAtEverySize(const std::string& figure, void (*run)(benchmark::State&, samples::LargeSize)) {
    for (const auto size : samples::kLargeSizes)
        registerFigure(figure, std::string(samples::largeSizeName(size)),
                       [run, size](benchmark::State& state) { run(state, size); });
    // The value lets a namespace-scope constant be initialised by this call, which registers the
    // benchmarks before main runs.
    return true;
}

}  // namespace qb::bench
