// export: every folder of the store written as one mbox file, as quillbay-cli export writes it
// (without the closing flush to the disk, which the reference does not pay either, and its
// batches rendered on up to eight threads), against rendering every mail item on one thread as
// the viewer and the transfer render it. The memory the export
// holds above what the program held before it is measured too, against the store's size.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "Figures.h"
#include "Fixtures.h"
#include "MemoryPeak.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcIndex.h"
#include "app/cli/Mbox.h"
#include "platform/BinaryFile.h"

namespace qb::bench {

namespace {

constexpr double kTarget = 3.0;
constexpr double kMemoryTarget = 2.0;  // times the mail store's size

void exportStore(benchmark::State& state, samples::LargeSize size) {
    const auto& path = largeStoreFile(size);
    const auto output = freshDirectory("export") / "store.mbox";
    std::vector<std::uint32_t> keys;
    std::vector<std::size_t> folders;
    {
        const BinaryFile file(path, OpenMode::Read);
        const pfc::PfcBytes bytes = pfc::PfcBytes::of(file);
        const pfc::PfcIndex index = pfc::PfcIndex::scan(bytes);
        const pfc::FolderTree tree = pfc::readFolderTree(bytes, index);
        for (std::size_t i = 0; i < tree.entries.size(); ++i) {
            folders.push_back(i);
            for (const auto& item : pfc::listFolderItems(bytes, index, tree.folderTable[i]).items)
                keys.push_back(item.key);
        }
    }
    std::size_t peakGrowth = 0;
    Comparison c;
    // The command writes a new file; what removing the last one costs is the file system's.
    c.prepare = [&] {
        std::filesystem::remove(output);
        resetMemoryPeak();
    };
    c.figure = [&] {
        const BinaryFile file(path, OpenMode::Read);
        const pfc::PfcBytes bytes = pfc::PfcBytes::of(file);
        const pfc::PfcIndex index = pfc::PfcIndex::scan(bytes);
        const pfc::FolderTree tree = pfc::readFolderTree(bytes, index);
        BinaryFile mbox(output, OpenMode::Create);
        std::uint64_t at = 0;
        const cli::MboxExport result =
            cli::exportMbox(bytes, index, tree, folders, [&](std::string_view piece) {
                mbox.writeAt(at, piece);
                at += piece.size();
            });
        if (result.messages != keys.size()) state.SkipWithError("the export left messages out");
        peakGrowth = std::max(peakGrowth, memoryPeakGrowth());
    };
    c.reference = [&] {
        const BinaryFile file(path, OpenMode::Read);
        const pfc::PfcBytes bytes = pfc::PfcBytes::of(file);
        const pfc::PfcIndex index = pfc::PfcIndex::scan(bytes);
        std::size_t characters = 0;
        pfc::MessageRenderer(bytes, index).renderEach(keys, [&](std::size_t, const pfc::RenderedMessage& m) {
            characters += m.text.size();
        });
        benchmark::DoNotOptimize(characters);
    };
    runComparison(state, c, static_cast<double>(keys.size()), kTarget);
    state.counters[kPeakMemoryCounter] = static_cast<double>(peakGrowth);
    state.counters[kPeakMemoryTargetCounter] =
        kMemoryTarget * static_cast<double>(std::filesystem::file_size(path));
}

[[maybe_unused]] const bool registered = registerAtEverySize("export", exportStore);

}  // namespace

}  // namespace qb::bench
