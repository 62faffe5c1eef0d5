#include "shell/settings/SettingEncodings.h"

#include <cmath>

namespace qb {

std::string encodeNumber(long value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string encodePlainInteger(long value) { return std::to_string(value); }

double parseNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

std::optional<std::int16_t> toInt16(double value) {
    const double rounded = std::nearbyint(value);  // the default rounding: half to even
    // The negated range test makes NaN fail too. The cast below would be undefined for a value out
    // of range, such as 32767.5, which rounds to 32768.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::optional<std::int16_t> parseInt16(std::string_view text) { return toInt16(parseNumber(text)); }

std::string encodeSignature(std::string_view text) {
    // A CR LF, and a CR or LF alone (typed or pasted from elsewhere), is one line break: each
    // becomes "</p>", so that no character after a lone CR is taken for its LF.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "</p>";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string decodeSignature(std::string_view stored) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t marker = stored.find("</p>", pos);
        if (marker == std::string_view::npos) break;
        out.append(stored.substr(pos, marker - pos));
        out += "\r\n";
        pos = marker + 4;
    }
    out.append(stored.substr(pos));
    return out;
}

}  // namespace qb
