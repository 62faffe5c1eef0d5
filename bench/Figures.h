#pragma once
// What each benchmark reports beside its time, so that the table can be printed from the runs:
// the reference measured in the same run, the ratio to it, the target, and the number of items
// the figure handled (for the cost per item across sizes).

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "samples/LargeInstallation.h"

namespace qb::bench {

inline constexpr const char* kReferenceCounter = "reference";  // seconds per iteration
inline constexpr const char* kRatioCounter = "ratio";
inline constexpr const char* kTargetCounter = "target";
inline constexpr const char* kItemsCounter = "items";
inline constexpr const char* kPeakMemoryCounter = "peak_memory";  // bytes above the start
inline constexpr const char* kPeakMemoryTargetCounter = "peak_memory_target";

struct Comparison {
    std::function<void()> prepare;  // before each run of the figure, not timed
    std::function<void()> figure;
    std::function<void()> prepareReference;  // before each run of the reference, not timed
    std::function<void()> reference;
};

// Runs the figure and the reference once per iteration, taking turns at going first so that
// neither always finds the caches the other left. The benchmark's time is the figure's.
void runComparison(benchmark::State& state, const Comparison& comparison, double items, double target);

// Registers "<figure>/<size>" with manual timing, reported in milliseconds.
benchmark::internal::Benchmark* registerFigure(const std::string& figure, const std::string& size,
                                               std::function<void(benchmark::State&)> run);

// Registers "<figure>/full", "<figure>/tenth" and "<figure>/hundredth".
bool registerAtEverySize(const std::string& figure, void (*run)(benchmark::State&, samples::LargeSize));

}  // namespace qb::bench
