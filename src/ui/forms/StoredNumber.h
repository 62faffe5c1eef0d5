#pragma once
// Window positions kept in the settings file as numbers (" 1095"), twips.

#include <string_view>

#include "shell/settings/Settings.h"

namespace qb {

inline constexpr int kStoredNumberLimit = 1'000'000'000;

// The number stored under section/key (def when missing, 0 for text that is not a number),
// rounded to whole twips and kept within +-kStoredNumberLimit.
int readStoredNumber(const Settings& settings, std::string_view section, std::string_view key,
                     std::string_view def);
void writeStoredNumber(Settings& settings, std::string_view section, std::string_view key, int value);

}  // namespace qb
