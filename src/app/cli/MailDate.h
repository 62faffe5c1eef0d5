#pragma once
// The date a message's header holds, in each form the clients store it, and the forms an mbox
// wants of it: the Date header of RFC 5322 and the time of the "From " line.

#include <optional>
#include <string>
#include <string_view>

namespace qb::cli {

struct StoreDate {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    // Minutes east of UTC, when the text names a zone that is known.
    std::optional<int> zoneMinutes;
};

// "03/10/98", "03/10/1998"; the later clients' "12/2/2001 6:18:53 PM Eastern Standard Time" and
// "01-12-02 18:18:53 EST" (year, month, day). Two-digit years from 70 on are 19xx, the others
// 20xx. Nothing for a text that is no date of the calendar.
std::optional<StoreDate> parseStoreDate(std::string_view text);

// "Sun, 2 Dec 2001 18:18:53 -0500"; "-0000" when the zone is not known.
std::string dateHeaderValue(const StoreDate& d);
// "Sun Dec  2 18:18:53 2001", as a "From " line has it.
std::string fromLineDate(const StoreDate& d);
// The same, appended to out.
void appendDateHeaderValue(std::string& out, const StoreDate& d);
void appendFromLineDate(std::string& out, const StoreDate& d);

}  // namespace qb::cli
