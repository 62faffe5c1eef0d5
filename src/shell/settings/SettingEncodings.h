#pragma once
// How values are turned into settings text and back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// Number: a blank before non-negative numbers, a minus sign before negative ones (" 1095").
std::string encodeNumber(long value);
// Plain integer: digits only, no blank ("3").
std::string encodePlainInteger(long value);
// Lenient numeric parse: leading blanks skipped, optional sign, digits and an optional
// decimal fraction; stops at the first other character; no leading number gives 0.
double parseNumber(std::string_view text);
// The number as a 16-bit integer (rounded half to even), or nothing when it does not fit.
std::optional<std::int16_t> toInt16(double value);
// parseNumber then toInt16; 0 when out of range is not wanted, so callers see the failure.
std::optional<std::int16_t> parseInt16(std::string_view text);

// Signature: line breaks (CR LF, or a CR or LF alone) stored as "</p>"; read back as CR LF.
std::string encodeSignature(std::string_view text);
std::string decodeSignature(std::string_view stored);

}  // namespace qb
