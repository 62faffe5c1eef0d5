/*
 * Turns finished benchmark runs into an aligned table with a verdict for each target.
 * ReportContext records the machine line, ReportRuns keeps the successful runs, and Finalize works
 * on the kept runs once they are all in, because the per-item rows compare different sizes of one
 * figure. The figures arrive as counters attached to each run. Failed runs and missed targets add
 * to the same missed_ count, which decides the closing line.
 */
#include "TableReporter.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "Figures.h"

namespace qb::bench {

namespace {

// One table line, already formatted; an empty string leaves its column blank. The member order
// matters, since rows are built by position.
struct Cell {
    std::string figure, size, time, reference, ratio, target, verdict;
};

// The pattern must hold exactly one conversion for a double. Text beyond 63 characters is cut off.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Seconds as milliseconds with three significant digits (microseconds below 1 ms).
std::string duration(double seconds) {
    // The decimals shrink as the value grows: 0.00456 s gives "4.56 ms", 0.0456 s "45.6 ms" and
    // 0.456 s "456 ms".
    if (seconds >= 1e-3)
        return format(seconds >= 0.1 ? "%.0f ms" : seconds >= 0.01 ? "%.1f ms" : "%.2f ms", seconds * 1e3);
    return format(seconds >= 1e-5 ? "%.1f us" : "%.3f us", seconds * 1e6);
}

// An absent counter stays distinct from one that is zero, so callers can leave out a row or choose
// their own default.
std::optional<double> counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
    const auto it = run.counters.find(name);
    if (it == run.counters.end()) return std::nullopt;
    return it->second.value;
}

// The accumulated time covers all iterations of the run, hence the division; a run without
// iterations counts as 0.
double secondsPerIteration(const benchmark::BenchmarkReporter::Run& run) {
    return run.iterations > 0 ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0;
}

std::string cpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // The first match is enough, as the file repeats this line for each processor. The offset
        // of 2 skips the colon and the space after it.
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos) return line.substr(colon + 2);
        }
    }
    return "unknown CPU";
}

// How much the cost per item may grow from a tenth to the full size.
constexpr double kPerItemGrowth = 1.2;

}  // namespace

// A run's name split in two, with its time per iteration; items stays 0 when the run carries no
// item count.
struct TableReporter::Row {
    std::string figure, size;
    double seconds = 0;
    double items = 0;
};

bool TableReporter::ReportContext(const Context& context) {
    utsname names{};
    uname(&names);
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    machine_ = cpuModel() + ", " + std::to_string(context.cpu_info.num_cpus) + " CPUs, " + names.sysname +
               " " + names.release + ", " + date;
    std::cerr << "benchmarks on " << machine_ << "\n";
    return true;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregates such as the mean over repetitions are skipped, so only measured runs are
        // judged.
        if (run.run_type != Run::RT_Iteration) continue;
        if (run.error_occurred) {
            std::cerr << run.benchmark_name() << " failed: " << run.error_message << "\n";
            ++missed_;
            continue;
        }
        std::cerr << run.benchmark_name() << ": " << duration(secondsPerIteration(run)) << "\n";
        runs_.push_back(run);
    }
}

void TableReporter::Finalize() {
    std::vector<Cell> cells;
    std::map<std::string, std::map<std::string, Row>> perItem;  // figure -> size -> row
    std::vector<std::string> figureOrder;

    // Judging also counts the miss, so call this once per row and only where a target applies.
    auto judge = [&](double ratio, double target) {
        const bool met = ratio <= target;
        if (!met) ++missed_;
        return std::string(met ? "met" : "MISSED");
    };

    for (const Run& run : runs_) {
        const std::string name = run.run_name.function_name;
        // Splits at the first slash: "scan/full" becomes figure "scan" and size "full". A name
        // without a slash has an empty size.
        const auto slash = name.find('/');
        Row row{name.substr(0, slash), slash == std::string::npos ? "" : name.substr(slash + 1),
                secondsPerIteration(run), counter(run, kItemsCounter).value_or(0)};
        if (const auto ratio = counter(run, kRatioCounter)) {
            const double target = counter(run, kTargetCounter).value_or(0);
            // A figure without a target of its own is shown for what it is.
            cells.push_back({row.figure, row.size, duration(row.seconds),
                             duration(counter(run, kReferenceCounter).value_or(0)), format("%.2f", *ratio),
                             target > 0 ? format("<= %.1f", target) : "",
                             target > 0 ? judge(*ratio, target) : ""});
        }
        if (const auto peak = counter(run, kPeakMemoryCounter)) {
            const double limit = counter(run, kPeakMemoryTargetCounter).value_or(0);
            // The limit is exclusive but judge accepts equality, hence limit - 1: with 1048576
            // bytes, a peak of 1048575 is met and 1048576 is missed.
            cells.push_back({row.figure + " memory", row.size, format("%.0f KiB", *peak / 1024), "", "",
                             format("< %.0f KiB", limit / 1024), judge(*peak, limit - 1)});
        }
        // The map sorts by name, so this list keeps the order of the runs. The test has to come
        // before the next line inserts the figure.
        if (!perItem.count(row.figure)) figureOrder.push_back(row.figure);
        // Leaving out runs without items keeps the division in cost away from zero.
        if (row.items > 0) perItem[row.figure][row.size] = row;
    }

    for (const std::string& figure : figureOrder) {
        const auto& sizes = perItem[figure];
        auto cost = [&](const char* size) -> std::optional<double> {
            const auto it = sizes.find(size);
            if (it == sizes.end()) return std::nullopt;
            return it->second.seconds / it->second.items;
        };
        // From a tenth to the full size the cost per item may barely grow (the hundredth is
        // shown in the main rows; its fixed costs weigh more than its items).
        const auto tenth = cost("tenth");
        const auto whole = cost("full");
        // For example, 10 ms for 1,000 items against 110 ms for 10,000 is 10 us against 11 us
        // each, a ratio of 1.10, which is met.
        if (tenth && whole && *tenth > 0) {
            const double ratio = *whole / *tenth;
            cells.push_back({figure + " per item", "tenth to full", duration(*whole), duration(*tenth),
                             format("%.2f", ratio), format("<= %.1f", kPerItemGrowth),
                             judge(ratio, kPerItemGrowth)});
        }
        const auto twoFolders = cost("two-folders");
        const auto full = cost("full");
        if (twoFolders && full && *full > 0) {
            // The verdict uses the unrounded ratio, so 1.004 is printed as "1.00" and still
            // missed.
            const double ratio = *twoFolders / *full;
            cells.push_back({figure + " per item", "2 folders vs 300", duration(*twoFolders), duration(*full),
                             format("%.2f", ratio), "<= 1.0", judge(ratio, 1.0)});
        }
    }

    const Cell header{"figure", "size", "time", "reference", "ratio", "target", ""};
    std::size_t widths[7] = {};
    // The pointers refer into the given cell and are valid only while it lives. Their order sets
    // the column order.
    auto fields = [](const Cell& c) {
        return std::array<const std::string*, 7>{&c.figure, &c.size,   &c.time,   &c.reference,
                                                 &c.ratio,  &c.target, &c.verdict};
    };
    for (const Cell& c : cells) {
        const auto f = fields(c);
        for (std::size_t i = 0; i < 7; ++i) widths[i] = std::max(widths[i], f[i]->size());
    }
    {
        // The header is measured too; otherwise a title wider than its column would make the
        // padding subtraction in print wrap around.
        const auto f = fields(header);
        for (std::size_t i = 0; i < 7; ++i) widths[i] = std::max(widths[i], f[i]->size());
    }
    auto print = [&](const Cell& c) {
        const auto f = fields(c);
        std::string line = "|";
        for (std::size_t i = 0; i < 7; ++i)
            line += " " + *f[i] + std::string(widths[i] - f[i]->size(), ' ') + " |";
        std::cout << line << "\n";
    };
    std::cout << "Machine: " << machine_ << "\n\n";
    print(header);
    std::string rule = "|";
    // The extra 2 covers the space on either side of a cell.
    for (std::size_t w : widths) rule += std::string(w + 2, '-') + "|";
    std::cout << rule << "\n";
    for (const Cell& c : cells) print(c);
    std::cout << "\n"
              << (missed_ == 0 ? std::string("Every target met.") : std::to_string(missed_) + " missed.")
              << "\n";
    std::cout.flush();
}

}  // namespace qb::bench
