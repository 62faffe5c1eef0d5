#pragma once
// How long each kind of file Quillbay reads may be. A mail store's offsets have 24 bits, so no
// store is longer; the others are set far above any real file of their kind.

#include <cstdint>

#include "platform/BinaryFile.h"

namespace qb {

inline constexpr std::uint64_t kMiB = 1 << 20;
inline constexpr SizeLimit kMailStoreLimit{16 * kMiB, "a mail store"};
inline constexpr SizeLimit kMemoFileLimit{256 * kMiB, "a memo file"};
inline constexpr SizeLimit kUsersFileLimit{1 * kMiB, "a Pilot users file"};
inline constexpr SizeLimit kSettingsFileLimit{1 * kMiB, "a settings file"};
inline constexpr SizeLimit kNoteLimit{16 * kMiB, "a note of a transfer run"};

}  // namespace qb
