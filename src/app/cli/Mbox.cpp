#include "app/cli/Mbox.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "aolstore/format/ContentWalk.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "platform/Cp1252.h"

namespace qb::cli {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// The longest encoded word of RFC 2047 is 75 characters: "=?UTF-8?B?" and "?=" around 60 of
// base64 for 45 bytes of text.
constexpr std::size_t kEncodedChunk = 45;
constexpr std::size_t kLongestPlainHeader = 900;
constexpr std::string_view kBodyHeaders =
    "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n";

std::optional<int> digits(std::string_view text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

const char* weekday(const StoreDate& d) {
    const std::chrono::sys_days day{std::chrono::year(d.year) / d.month / d.day};
    return kWeekdays[std::chrono::weekday(day).c_encoding()];
}

// The address of the From line: the sender's first word that holds an @, else the sender
// without blanks; printable ASCII only.
void appendEnvelopeSender(std::string& out, std::string_view from) {
    std::string_view chosen = from;
    for (std::size_t pos = 0; pos < from.size();) {
        const std::size_t end = std::min(from.find(' ', pos), from.size());
        const std::string_view word = from.substr(pos, end - pos);
        if (word.find('@') != std::string_view::npos) {
            chosen = word;
            break;
        }
        pos = end + 1;
    }
    const std::size_t before = out.size();
    for (const char c : chosen)
        if (c > ' ' && c < 0x7F) out += c;
    if (out.size() == before) out += "MAILER-DAEMON";
}

void appendBase64(std::string& out, std::string_view bytes) {
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
}

// How many bytes of text, from its start, make at most max bytes without cutting a UTF-8
// character.
std::size_t wholeCharacters(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text.size();
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n == 0 ? max : n;
}

bool isFromLine(std::string_view line) {
    const std::size_t quotes = line.find_first_not_of('>');
    return quotes != std::string_view::npos && line.substr(quotes).starts_with("From ");
}

}  // namespace

std::optional<StoreDate> parseStoreDate(std::string_view text) {
    const std::size_t first = text.find('/');
    const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto month = digits(text.substr(0, first));
    const auto day = digits(text.substr(first + 1, second - first - 1));
    const std::string_view yearText = text.substr(second + 1);
    auto year = digits(yearText);
    if (!month || !day || !year || (yearText.size() != 2 && yearText.size() != 4)) return std::nullopt;
    if (yearText.size() == 2) *year += *year >= 70 ? 1900 : 2000;
    const std::chrono::year_month_day date{std::chrono::year(*year) / *month / *day};
    if (!date.ok()) return std::nullopt;
    return StoreDate{*year, *month, *day};
}

void appendHeaderLine(std::string& out, std::string_view name, std::string_view cp1252Value) {
    bool plain = cp1252Value.size() <= kLongestPlainHeader;
    bool blank = true;
    for (const char c : cp1252Value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) plain = false;
        if (byte != ' ') blank = false;
    }
    if (blank) return;
    out.append(name);
    out += ": ";
    if (plain) {
        out.append(cp1252Value);
        out += '\n';
        return;
    }
    std::string utf8;
    appendCp1252AsUtf8(utf8, cp1252Value);
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    // Plain once its controls are blanks.
    if (utf8.size() <= kLongestPlainHeader &&
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out += utf8;
        out += '\n';
        return;
    }
    // Encoded words, each on a line of its own after the first.
    std::string_view rest = utf8;
    for (bool first = true; !rest.empty(); first = false) {
        const std::size_t n = wholeCharacters(rest, kEncodedChunk);
        out += first ? "=?UTF-8?B?" : "\n =?UTF-8?B?";
        appendBase64(out, rest.substr(0, n));
        out += "?=";
        rest.remove_prefix(n);
    }
    out += '\n';
}

void appendMboxMessage(std::string& out, const MboxHeaders& headers, const pfc::RenderedMessage& rendered) {
    const auto date = parseStoreDate(headers.date);
    const StoreDate d = date.value_or(StoreDate{1970, 1, 1});
    const char* day = weekday(d);
    const char* month = kMonths[d.month - 1];
    const std::string year = std::to_string(d.year);
    const char dayDigits[] = {static_cast<char>(d.day < 10 ? ' ' : '0' + d.day / 10),
                              static_cast<char>('0' + d.day % 10)};
    out += "From ";
    appendEnvelopeSender(out, headers.from);
    // "Tue Mar 10 00:00:00 1998", as the From line has it; the epoch for a message without date.
    out.append(" ").append(day).append(" ").append(month).append(" ").append(dayDigits, 2);
    out.append(" 00:00:00 ").append(year).append("\n");
    appendHeaderLine(out, "From", headers.from);
    appendHeaderLine(out, "To", headers.to);
    appendHeaderLine(out, "Cc", headers.cc);
    appendHeaderLine(out, "Subject", headers.subject);
    if (date) {
        // The store keeps no time of day and no zone.
        out.append("Date: ").append(day).append(", ");
        out.append(dayDigits + (d.day < 10 ? 1 : 0), d.day < 10 ? 1 : 2);
        out.append(" ").append(month).append(" ").append(year).append(" 00:00:00 -0000\n");
    }
    // How mail programs keep "read" in an mbox.
    if (pfc::isReadStatus(headers.status)) out += "Status: RO\n";
    out += kBodyHeaders;
    const std::string_view body =
        std::string_view(rendered.text).substr(std::min(rendered.bodyStart, rendered.text.size()));
    for (std::size_t pos = 0; pos < body.size();) {
        const void* lf = std::memchr(body.data() + pos, '\n', body.size() - pos);
        const std::size_t end =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - body.data()) : body.size();
        std::string_view line = body.substr(pos, end - pos);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (isFromLine(line)) out += '>';
        out.append(line);
        out += '\n';
        pos = end + 1;
    }
    out += '\n';
}

MboxExport exportMbox(const pfc::PfcBytes& file, const pfc::PfcIndex& index, const pfc::FolderTree& tree,
                      const std::vector<std::size_t>& folders,
                      const std::function<void(std::string_view)>& sink,
                      const std::function<void(std::size_t, std::size_t)>& onMessage) {
    MboxExport result;
    std::vector<std::uint32_t> keys;
    for (const std::size_t folder : folders) {
        const pfc::FolderListing listing = pfc::listFolderItems(file, index, tree.folderTable[folder]);
        for (const pfc::ListedItem& item : listing.items) keys.push_back(item.key);
        if (listing.damage)
            result.problems.push_back("folder " + std::to_string(folder) +
                                      " breaks off: " + listing.damage->what());
    }
    constexpr std::size_t kPiece = 1 << 20;
    std::string pending;
    pending.reserve(kPiece + kPiece / 2);
    pfc::MessageRenderer renderer(file, index);
    renderer.renderEach(keys, [&](std::size_t i, const pfc::RenderedMessage& rendered) {
        if (onMessage) onMessage(i + 1, keys.size());
        const auto key = [&] { return "message " + pfc::keyText(keys[i]); };
        // A message that rendered was read from its content record, whose fields the renderer
        // keeps.
        const pfc::ContentFields& fields = renderer.fields();
        MboxHeaders headers{.status = 0,
                            .date = fields.date,
                            .from = fields.from,
                            .to = fields.to,
                            .cc = fields.cc,
                            .subject = fields.subject};
        try {
            headers.status = pfc::recordStatus(file, pfc::offsetOfKey(keys[i]));
        } catch (const pfc::PfcError&) {
            // The renderer names the damage.
        }
        if (!pfc::isMailStatus(headers.status) || !rendered.titleLine) {
            result.problems.push_back(key() + " is no readable mail and was left out" +
                                      (rendered.damage ? ": " + std::string(rendered.damage->what()) : ""));
            return;
        }
        if (rendered.damage)
            result.problems.push_back(key() +
                                      " is written as far as it could be read: " + rendered.damage->what());
        appendMboxMessage(pending, headers, rendered);
        ++result.messages;
        if (pending.size() >= kPiece) {
            sink(pending);
            pending.clear();
        }
    });
    if (!pending.empty()) sink(pending);
    return result;
}

}  // namespace qb::cli
