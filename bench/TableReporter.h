#pragma once
// Prints the benchmarks as one table: figure, size, time, reference, ratio and target, then the
// growth of each figure's cost per item across the sizes and the peak memory growth of the figures
// that measure it.
// Progress goes to standard error, the table to standard output.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace qb::bench {

class TableReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Row;
    std::vector<Run> runs_;
    int missed_ = 0;
    std::string machine_;
};

}  // namespace qb::bench
