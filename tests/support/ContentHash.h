#pragma once
// A 64-bit FNV-1a hash of bytes, as 16 hex digits: what a test pins to say that a builder makes
// the same bytes on every build and platform, not only twice in one process.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qb::test {

inline std::string contentHash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace qb::test
