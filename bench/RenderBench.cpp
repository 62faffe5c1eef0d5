// render: every mail item of the store rendered as the transfer and the export render a list of
// them (the file read and its index scanned first), against reading the whole file into memory
// once (warm cache).
#include <vector>

#include "Figures.h"
#include "Fixtures.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcIndex.h"
#include "platform/BinaryFile.h"

namespace qb::bench {

namespace {

constexpr double kTarget = 2.0;

std::vector<std::uint32_t> itemKeys(const std::filesystem::path& path) {
    BinaryFile file(path, OpenMode::Read);
    const pfc::PfcBytes bytes = pfc::PfcBytes::of(file);
    const pfc::PfcIndex index = pfc::PfcIndex::scan(bytes);
    std::vector<std::uint32_t> keys;
    for (const auto firstChild : pfc::readFolderTree(bytes, index).folderTable)
        for (const auto& item : pfc::listFolderItems(bytes, index, firstChild).items)
            keys.push_back(item.key);
    return keys;
}

void render(benchmark::State& state, samples::LargeSize size) {
    const auto& path = largeStoreFile(size);
    const std::vector<std::uint32_t> keys = itemKeys(path);
    Comparison c;
    c.figure = [&] {
        BinaryFile file(path, OpenMode::ReadWrite);
        const pfc::PfcBytes bytes = pfc::PfcBytes::of(file);
        const pfc::PfcIndex index = pfc::PfcIndex::scan(bytes);
        std::size_t characters = 0;
        pfc::MessageRenderer(bytes, index).renderEach(keys, [&](std::size_t, const pfc::RenderedMessage& m) {
            characters += m.text.size();
        });
        benchmark::DoNotOptimize(characters);
    };
    c.reference = [&] { readWholeFile(path); };
    runComparison(state, c, static_cast<double>(keys.size()), kTarget);
}

[[maybe_unused]] const bool registered = registerAtEverySize("render", render);

}  // namespace

}  // namespace qb::bench
