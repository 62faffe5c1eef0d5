#include "ui/forms/StoredNumber.h"

#include <cmath>

#include "shell/settings/SettingEncodings.h"

namespace qb {

int readStoredNumber(const Settings& settings, std::string_view section, std::string_view key,
                     std::string_view def) {
    double value = std::nearbyint(parseNumber(settings.readSetting(section, key, def, 128)));
    // A hand-edited value of many digits must not overflow the conversion, nor the offsets
    // the windows add to it.
    if (!(value >= -kStoredNumberLimit)) return -kStoredNumberLimit;
    if (!(value <= kStoredNumberLimit)) return kStoredNumberLimit;
    return static_cast<int>(value);
}

void writeStoredNumber(Settings& settings, std::string_view section, std::string_view key, int value) {
    // A window's place that cannot be stored is lost without a word (Settings counts it).
    (void)settings.writeSetting(section, key, encodeNumber(value));
}

}  // namespace qb
