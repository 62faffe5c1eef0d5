#include "pilot/format/NewMemoRecord.h"

#include "pilot/format/CountedString.h"

namespace qb::pilot {

namespace {

// type 1 record id 0 | type 1 status 1 | type 1 placement 7FFFFFFF | type 5 and 4 zero bytes
constexpr std::string_view kHead{
    "\x01\0\0\0"
    "\0\0\0\0"
    "\x01\0\0\0"
    "\x01\0\0\0"
    "\x01\0\0\0"
    "\xFF\xFF\xFF\x7F"
    "\x05\0\0\0"
    "\0\0\0\0",
    32};
// type 6 private flag 0 | type 1 and the category (its byte goes at offset 12)
constexpr std::string_view kTail{
    "\x06\0\0\0"
    "\0\0\0\0"
    "\x01\0\0\0"
    "\0\0\0\0",
    16};

}  // namespace

std::string encodeNewMemoRecord(std::string_view text, std::uint8_t category) {
    std::string record(kHead);
    record += encodeCountedString(text);
    record += kTail;
    record[record.size() - 4] = static_cast<char>(category);
    return record;
}

}  // namespace qb::pilot
