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

// Makes a file written for a figure look like one that has been stored for a while: written
// back to the disk and its modification time an hour back. The program reads a file changed
// within the last two seconds afresh at every operation (two changes in one tick of the file
// system's clock keep its time), which a stored file never is.
void storeAway(const std::filesystem::path& path);

// Reads the whole file into memory with plain reads: the reference of the scan and render
// figures. Returns the number of bytes read.
std::size_t readWholeFile(const std::filesystem::path& path);

// Copies a file in one go and flushes it (not timed by anyone; the copy is only set-up). The
// flush keeps the set-up's own write-back out of the flush of the figure that follows it.
void copyForSetUp(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace qb::bench
