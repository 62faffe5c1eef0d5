// quillbay_bench: every figure against its reference, printed as one table. Google Benchmark's
// own flags work as usual (--benchmark_filter=scan, --benchmark_out=FILE for JSON).
#include <benchmark/benchmark.h>

#include "TableReporter.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    qb::bench::TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    // A missed target is a finding to look at, not a failure of the program.
    return 0;
}
