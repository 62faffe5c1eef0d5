#include "ui/forms/StoredNumber.h"

#include <cmath>

#include "shell/settings/SettingEncodings.h"

namespace qb {

int readStoredNumber(const Settings& settings, const SettingKey& key) {
    double value = std::nearbyint(parseNumber(settings.readSetting(key)));
    // A hand-edited value of many digits must not overflow the conversion, nor the offsets
    // the windows add to it.
    if (!(value >= -kStoredNumberLimit)) return -kStoredNumberLimit;
    if (!(value <= kStoredNumberLimit)) return kStoredNumberLimit;
    return static_cast<int>(value);
}

void writeStoredNumber(Settings& settings, const SettingKey& key, int value) {
    // A window's place that cannot be stored is lost without a word (a Watch of the settings
    // hears of it).
    (void)settings.writeSetting(key, encodeNumber(value));
}

}  // namespace qb
