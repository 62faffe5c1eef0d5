// lists: the folder view filled with listing lines and every line selected, against building
// the same list of strings. The lines are made beforehand; both sides copy them.
#include <string>
#include <vector>

#include "Figures.h"
#include "samples/LargeInstallation.h"
#include "ui/forms/Controls.h"

namespace qb::bench {

namespace {

constexpr double kTarget = 2.0;

std::vector<std::string> listingLines(std::size_t count) {
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(std::string(i % 2 ? "05/14" : "11/02") + "\t" + (i % 3 ? "AnneLeroux" : "KlausM") +
                        "\tRe: the garden plans, part " + std::to_string(i + 1));
    }
    return lines;
}

void formsList(benchmark::State& state, samples::LargeSize size) {
    const std::vector<std::string> lines = listingLines(kListCapacity / samples::largeSizeDivisor(size));
    ListBox list("List11", ListBox::SelectionMode::Extended);
    std::vector<std::string> plain;
    Comparison c;
    c.prepare = [&] { list.clear(); };
    c.figure = [&] {
        for (const auto& line : lines) list.addItem(line);
        list.setAllSelected(true);
        benchmark::DoNotOptimize(list.selectedCount());
    };
    c.prepareReference = [&] { plain = {}; };
    c.reference = [&] {
        for (const auto& line : lines) plain.push_back(line);
        benchmark::DoNotOptimize(plain.data());
    };
    runComparison(state, c, static_cast<double>(lines.size()), kTarget);
}

[[maybe_unused]] const bool registered = registerAtEverySize("lists", formsList);

}  // namespace

}  // namespace qb::bench
