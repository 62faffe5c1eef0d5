// scan: the index table, the folder outline and every folder's listing, as the main window
// reads them to show a mail store, against reading the whole file into memory once (warm
// cache). The two-folder store holds the same items as the full one in two long chains.
// "scan" runs the format layer alone; "scan-window" the main window's operations, which also
// fill the outline, the folder table and the folder view.
#include "Figures.h"
#include "Fixtures.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcIndex.h"
#include "platform/BinaryFile.h"
#include "platform/RecordingHost.h"
#include "shell/settings/Settings.h"
#include "ui/Application.h"

namespace qb::bench {

namespace {

constexpr double kScanTarget = 1.5;
constexpr double kWindowTarget = 2.0;

// Returns the number of items listed.
std::size_t scanStore(const std::filesystem::path& path) {
    BinaryFile file(path, OpenMode::ReadWrite);
    const pfc::PfcBytes bytes = pfc::PfcBytes::of(file);
    benchmark::DoNotOptimize(pfc::rootFolderName(bytes));
    const pfc::PfcIndex index = pfc::PfcIndex::scan(bytes);
    benchmark::DoNotOptimize(pfc::fileStamp(bytes));
    const pfc::FolderTree tree = pfc::readFolderTree(bytes, index);
    std::size_t items = 0;
    for (const auto firstChild : tree.folderTable)
        items += pfc::listFolderItems(bytes, index, firstChild).items.size();
    return items;
}

void scan(benchmark::State& state, const std::filesystem::path& path, double items) {
    Comparison c;
    c.figure = [&] {
        if (scanStore(path) != static_cast<std::size_t>(items)) state.SkipWithError("the scan missed items");
    };
    c.reference = [&] { readWholeFile(path); };
    runComparison(state, c, items, kScanTarget);
}

void scanAtSize(benchmark::State& state, samples::LargeSize size) {
    scan(state, largeStoreFile(size), static_cast<double>(samples::largeStorePlan(size).items));
}

void scanWindow(benchmark::State& state, samples::LargeSize size) {
    const auto install = samples::writeLargeInstallation(
        freshDirectory("scan-window-" + std::string(samples::largeSizeName(size))), size);
    storeAway(install.mailStore);
    RecordingHost host;
    Settings settings(install.settingsFile);
    Application app(host, settings);
    app.startUp();
    const auto items = static_cast<double>(samples::largeStorePlan(size).items);
    Comparison c;
    c.figure = [&] {
        app.pfc().loadIndex();
        app.browser().fillFolderTree();
        std::size_t listed = 0;
        for (std::size_t i = 0; i < app.hub().form1.Outline1.count(); ++i) {
            app.browser().showFolder(i);
            listed += app.hub().form1.List11.count();
        }
        if (listed != static_cast<std::size_t>(items)) state.SkipWithError("the window missed items");
    };
    c.reference = [&] { readWholeFile(install.mailStore); };
    runComparison(state, c, items, kWindowTarget);
}

[[maybe_unused]] const bool registered = [] {
    registerAtEverySize("scan", scanAtSize);
    registerAtEverySize("scan-window", scanWindow);
    registerFigure("scan", "two-folders", [](benchmark::State& state) {
        scan(state, twoFolderStoreFile(), static_cast<double>(samples::twoFolderStorePlan().items));
    });
    return true;
}();

}  // namespace

}  // namespace qb::bench
