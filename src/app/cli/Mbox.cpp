#include "app/cli/Mbox.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "aolstore/format/ContentWalk.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "app/cli/MailDate.h"
#include "app/cli/MailHeader.h"
#include "app/cli/MboxBatches.h"

namespace qb::cli {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kNewsMarker = "AOLNewsProfiles";
constexpr std::string_view kBodyHeaders = "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n";
// RFC 5322 allows at most 998 characters a line; a body with longer lines, or with NUL (which
// no line may hold), goes quoted-printable.
constexpr std::size_t kLongestLine = 998;
constexpr std::size_t kQuotedLine = 76;

// The body's lines without their line breaks.
template <typename Visit>
void eachLine(std::string_view body, Visit&& visit) {
    for (std::size_t pos = 0; pos < body.size();) {
        const void* lf = std::memchr(body.data() + pos, '\n', body.size() - pos);
        const std::size_t end =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - body.data()) : body.size();
        std::string_view line = body.substr(pos, end - pos);
        if (line.ends_with('\r')) line.remove_suffix(1);
        visit(line);
        pos = end + 1;
    }
}

// One line quoted-printable, in lines of at most 76 characters joined by soft breaks. No line
// of the file starts with "From " or ">" (their first character is encoded), so the mbox needs
// no quoting of its own there, and NUL is left out.
void appendQuotedPrintableLine(std::string& out, std::string_view line) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == 0) continue;
        const bool last = i + 1 == line.size();
        const bool encode = c == '=' || c >= 0x7F || (c < 0x20 && c != '\t') ||
                            ((c == ' ' || c == '\t') && last) || (width == 0 && (c == 'F' || c == '>'));
        const std::size_t n = encode ? 3 : 1;
        if (width + n > kQuotedLine - 1) {
            out += "=\n";
            width = 0;
        }
        if (encode || (width == 0 && (c == 'F' || c == '>'))) {
            out += '=';
            out += kHex[c >> 4];
            out += kHex[c & 15];
            width += 3;
        } else {
            out += static_cast<char>(c);
            ++width;
        }
    }
    out += '\n';
}

bool isFromLine(std::string_view line) {
    if (line.empty() || (line.front() != 'F' && line.front() != '>')) return false;
    const std::size_t quotes = line.find_first_not_of('>');
    return quotes != std::string_view::npos && line.substr(quotes).starts_with("From ");
}

// The body in 8 bits: its lines ended by a line feed alone, those that look like a From line
// quoted. False, with out left as it was, for a body that must go quoted-printable: one that
// holds NUL or a line longer than a line may be.
bool appendEightBitBody(std::string& out, std::string_view body) {
    if (std::memchr(body.data(), '\0', body.size()) != nullptr) return false;
    const std::size_t mark = out.size();
    bool fits = true;
    eachLine(body, [&](std::string_view line) {
        fits = fits && line.size() <= kLongestLine;
        if (!fits) return;
        if (isFromLine(line)) out += '>';
        out.append(line);
        out += '\n';
    });
    if (!fits) out.resize(mark);
    return fits;
}

}  // namespace

void appendMboxMessage(std::string& out, const MboxHeaders& headers, const pfc::RenderedMessage& rendered,
                       HeaderScratch& scratch) {
    const auto date = parseStoreDate(headers.date);
    // The From header, read first for the address of the From line that goes before it.
    std::string& fromHeader = scratch.line;
    fromHeader.clear();
    appendAddressHeader(fromHeader, "From", headers.from, scratch);
    out += "From ";
    // The sender's first address, else the mailer's.
    out += scratch.firstAddress.empty() ? std::string_view("MAILER-DAEMON") : scratch.firstAddress;
    // The epoch for a message without date.
    out += ' ';
    appendFromLineDate(
        out,
        date.value_or(StoreDate{
            .year = 1970, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0, .zoneMinutes = {}}));
    out += '\n';
    out += fromHeader;
    // A newsgroup posting is addressed to its group.
    if (headers.from.find(kNewsMarker) != std::string_view::npos)
        appendHeaderLine(out, "Newsgroups", headers.to, scratch);
    else
        appendAddressHeader(out, "To", headers.to, scratch);
    appendAddressHeader(out, "Cc", headers.cc, scratch);
    appendHeaderLine(out, "Subject", headers.subject, scratch);
    if (date) {
        out += "Date: ";
        appendDateHeaderValue(out, *date);
        out += '\n';
    }
    // How mail programs keep "read" in an mbox.
    if (pfc::isReadStatus(headers.status)) out += "Status: RO\n";
    out += kBodyHeaders;
    const std::string_view body =
        std::string_view(rendered.text).substr(std::min(rendered.bodyStart, rendered.text.size()));
    // Most bodies go as they are; the rest is undone and written quoted-printable.
    const std::size_t mark = out.size();
    out += "Content-Transfer-Encoding: 8bit\n\n";
    if (!appendEightBitBody(out, body)) {
        out.resize(mark);
        out += "Content-Transfer-Encoding: quoted-printable\n\n";
        eachLine(body, [&](std::string_view line) { appendQuotedPrintableLine(out, line); });
    }
    out += '\n';
}

void appendMboxMessage(std::string& out, const MboxHeaders& headers, const pfc::RenderedMessage& rendered) {
    HeaderScratch scratch;
    appendMboxMessage(out, headers, rendered, scratch);
}

MboxExport exportMbox(const pfc::PfcBytes& file, const pfc::PfcIndex& index, const pfc::FolderTree& tree,
                      const std::vector<std::size_t>& folders,
                      const std::function<void(std::string_view)>& sink,
                      const std::function<void(std::size_t, std::size_t)>& onMessage) {
    MboxExport result;
    // The folders' chains are listed side by side too: each is a walk of its own through the
    // index, most of it waiting for memory.
    struct FolderKeys {
        std::vector<std::uint32_t> keys;
        std::optional<pfc::PfcError> damage;
    };
    std::vector<FolderKeys> listed(folders.size());
    forEachOnWorkers(folders.size(), mboxWorkers(index), [&](std::size_t f) {
        pfc::FolderListing listing = pfc::listFolderItems(file, index, tree.folderTable[folders[f]]);
        listed[f].keys.reserve(listing.items.size());
        for (const pfc::ListedItem& item : listing.items) listed[f].keys.push_back(item.key);
        listed[f].damage = std::move(listing.damage);
    });
    std::size_t total = 0;
    const auto list = [&](MboxKeyList& keys) {
        for (std::size_t f = 0; f < folders.size(); ++f) {
            if (listed[f].damage)
                result.problems.push_back("folder " + std::to_string(folders[f]) +
                                          " breaks off: " + listed[f].damage->what());
            keys.add(listed[f].keys, f + 1 == folders.size());
        }
        if (folders.empty()) keys.add({}, true);
        total = keys.size();
    };
    renderMboxBatches(file, index, list,
                      [&](std::size_t b, std::span<const std::uint32_t> keys, MboxBatch& batch) {
                          if (onMessage)
                              for (std::size_t i = 0; i < keys.size(); ++i)
                                  onMessage(b * kMboxBatch + i + 1, total);
                          for (std::string& problem : batch.problems)
                              result.problems.push_back(std::move(problem));
                          result.messages += batch.messages;
                          if (!batch.text.empty()) sink(batch.text);
                      });
    return result;
}

}  // namespace qb::cli
