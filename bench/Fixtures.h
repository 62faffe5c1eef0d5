#pragma once
// The large stores the benchmarks run on, built once per program run into a scratch directory
// that is removed when the program ends. Benchmarks that change a file work on a copy.

#include <filesystem>
#include <string_view>

#include "samples/LargeInstallation.h"

namespace qb::bench {

inline constexpr std::string_view kLargeUserDirectory = "LargeA";

// The scratch directory of this run.
const std::filesystem::path& workDirectory();
// A fresh empty directory below it, for one benchmark.
std::filesystem::path freshDirectory(std::string_view name);

// The large memo file of the user kLargeUserDirectory; never written by a benchmark.
const std::filesystem::path& largeMemoFile(samples::LargeSize size);

// The large mail stores; never written by a benchmark.
const std::filesystem::path& largeStoreFile(samples::LargeSize size);
const std::filesystem::path& twoFolderStoreFile();

// Reads the whole file into memory with plain reads: the reference of the scan and render
// figures. Returns the number of bytes read.
std::size_t readWholeFile(const std::filesystem::path& path);

// Copies a file in one go and flushes it (not timed by anyone; the copy is only set-up). The
// flush keeps the set-up's own write-back out of the flush of the figure that follows it.
void copyForSetUp(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace qb::bench
