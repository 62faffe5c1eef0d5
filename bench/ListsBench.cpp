// lists: the folder view filled with listing lines and every line selected, against building
// the same list of strings. The lines are made beforehand; both sides copy them. "lists" is
// the control alone; "lists-qt" adds what the Qt view does with it: the model brought up to the
// control and the selection mirrored into the view's selection model.
#include <memory>
#include <string>
#include <vector>

#include "Figures.h"
#include "samples/LargeInstallation.h"
#include "ui/forms/Controls.h"

#ifdef QB_BENCH_QT
#include <QCoreApplication>
#include <QItemSelectionModel>

#include "ui/qt/ListBoxModel.h"
#endif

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

// The reference: the same lines copied into a plain list of strings.
void withPlainListReference(Comparison& c, const std::vector<std::string>& lines,
                            std::vector<std::string>& plain) {
    c.prepareReference = [&plain] { plain = {}; };
    c.reference = [&lines, &plain] {
        for (const auto& line : lines) plain.push_back(line);
        benchmark::DoNotOptimize(plain.data());
    };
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
    withPlainListReference(c, lines, plain);
    runComparison(state, c, static_cast<double>(lines.size()), kTarget);
}

[[maybe_unused]] const bool registered = registerAtEverySize("lists", formsList);

#ifdef QB_BENCH_QT
void qtList(benchmark::State& state, samples::LargeSize size) {
    static int argc = 1;
    static char name[] = "quillbay_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);  // kept to the end of the run

    const std::vector<std::string> lines = listingLines(kListCapacity / samples::largeSizeDivisor(size));
    ListBox list("List11", ListBox::SelectionMode::Extended);
    std::vector<std::string> plain;
    std::unique_ptr<qt::ListBoxModel> model;
    std::unique_ptr<QItemSelectionModel> selection;
    Comparison c;
    c.prepare = [&] {
        selection.reset();
        model.reset();
        list.clear();
        model = std::make_unique<qt::ListBoxModel>(list, nullptr);
        selection = std::make_unique<QItemSelectionModel>(model.get());
    };
    c.figure = [&] {
        for (const auto& line : lines) list.addItem(line);
        list.setAllSelected(true);
        model->refresh();
        selection->select(QItemSelection(model->index(0), model->index(static_cast<int>(list.count()) - 1)),
                          QItemSelectionModel::ClearAndSelect);
        benchmark::DoNotOptimize(selection->isSelected(model->index(static_cast<int>(list.count()) - 1)));
    };
    withPlainListReference(c, lines, plain);
    runComparison(state, c, static_cast<double>(lines.size()), kTarget);
}

[[maybe_unused]] const bool registeredQt = registerAtEverySize("lists-qt", qtList);
#endif

}  // namespace

}  // namespace qb::bench
