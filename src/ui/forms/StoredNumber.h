#pragma once
// Window positions kept in the settings file as numbers (" 1095"), twips.

#include "shell/settings/SettingKeys.h"
#include "shell/settings/Settings.h"

namespace qb {

inline constexpr int kStoredNumberLimit = 1'000'000'000;

// The number stored under the key (its default when missing, 0 for text that is not a
// number), rounded to whole twips and kept within +-kStoredNumberLimit.
int readStoredNumber(const Settings& settings, const SettingKey& key);
void writeStoredNumber(Settings& settings, const SettingKey& key, int value);

}  // namespace qb
