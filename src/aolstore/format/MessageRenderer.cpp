#include "aolstore/format/MessageRenderer.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "aolstore/format/ContentWalk.h"
#include "aolstore/format/HtmlText.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PackedBody.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kNewsMarker = "AOLNewsProfiles";
// What a trailer adds beyond the length of the block that carries it.
constexpr std::size_t kTrailerExtra = 46;

void appendLine(std::string& out, std::string_view label, std::string_view value) {
    if (value.empty()) return;
    out.append(label);
    out.append(value);
    out.append(kCrLf);
}

// The text lines of the header, and the title line.
void renderHeader(const ContentFields& c, std::string& raw, RenderedMessage& out) {
    const bool news = c.from.find(kNewsMarker) != std::string_view::npos;
    std::string title = news ? "News: " : "";
    appendLine(title, "", c.subject);
    raw.append(title);
    if (news) {
        raw.append(kCrLf);
    } else {
        appendLine(raw, "From: ", c.from);
        appendLine(raw, "To: ", c.to);
        appendLine(raw, "Cc: ", c.cc);
        raw.append(kCrLf);
    }
    out.titleLine = std::move(title);
}

// Room for the whole text, so that it is built without growing.
std::size_t textCapacity(const ContentFields& c) {
    constexpr std::size_t kLabels = 32, kAttachmentLine = 40;
    std::size_t n = kLabels + c.from.size() + c.to.size() + c.cc.size() + c.subject.size();
    for (const BodyBlock& block : c.blocks)
        n += block.data.size() + (block.kind == kAttachmentBlock ? kAttachmentLine : 0);
    return n;
}

// A stretch of the gathered text, [first, second).
using Span = std::pair<std::size_t, std::size_t>;

void appendAttachmentLine(const PfcBytes& file, const BodyBlock& block, std::string& raw) {
    const AttachmentInfo a = readAttachment(file, block);
    raw.append("File: ");
    raw.append(a.name);
    raw.append(" (");
    raw.append(std::to_string(a.size));
    raw.append(" bytes)\r\n\r\n");
}

// Inflates the packed blocks from first on into raw; throws BadPacking when they do not make a
// body, so that the message reads as unreadable rather than as part of a text.
void appendPackedBody(const PfcBytes& file, std::span<const BodyBlock> blocks, std::string& raw) {
    std::vector<std::span<const std::uint8_t>> pieces;
    std::size_t packed = 0;
    for (const BodyBlock& block : blocks)
        if (blockRole(block.kind) == BlockRole::Packed) {
            pieces.push_back(block.data);
            packed += block.data.size();
        }
    const std::size_t limit = packedBodyLimit(packed);
    switch (inflatePackedBody(pieces, limit, raw)) {
        case InflateResult::Done: return;
        case InflateResult::Damaged:
            file.fail(PfcFault::BadPacking, blocks.front().offset, "the packed body does not inflate");
        case InflateResult::TooLarge:
            file.fail(PfcFault::BadPacking, blocks.front().offset,
                      "the packed body would inflate past " + std::to_string(limit) + " bytes");
    }
}

// Appends the body blocks. Body-kind 1 drops the first text block, body-kind 2 drops block 1
// unless it describes an attachment. Text meant for clients that cannot read a packed body is
// dropped; of the packed blocks the first is not part of the body, the others are inflated
// together where the second stands.
void renderBody(const PfcBytes& file, const ContentFields& c, int bodyKind, std::string& raw,
                std::vector<Span>& attachmentLines) {
    bool attachmentSeen = false, forOlderClients = false, packedSeen = false, packedDone = false;
    int b = 0;
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
        const BodyBlock& block = c.blocks[i];
        ++b;
        switch (blockRole(block.kind)) {
            case BlockRole::Text: break;
            case BlockRole::Attachment: {
                const std::size_t start = raw.size();
                appendAttachmentLine(file, block, raw);
                attachmentLines.push_back({start, raw.size()});
                attachmentSeen = true;
                continue;
            }
            case BlockRole::OlderStart: forOlderClients = true; continue;
            case BlockRole::OlderEnd: forOlderClients = false; continue;
            case BlockRole::Hidden: continue;
            case BlockRole::Packed:
                if (packedSeen && !packedDone) {
                    appendPackedBody(file, std::span(c.blocks).subspan(i), raw);
                    packedDone = true;
                }
                packedSeen = true;
                continue;
        }
        const bool skipped = forOlderClients ||
                             (bodyKind == 1 && ((b == 1 && !attachmentSeen) || (b == 2 && attachmentSeen))) ||
                             (bodyKind == 2 && b == 1);
        if (!skipped) raw.append(reinterpret_cast<const char*>(block.data.data()), block.data.size());
    }
}

// Cuts the trailer that follows the last block's text. Asked to cut more than there is, the
// text is left empty; with no block there is no trailer to cut, and none follows the blocks of
// the later clients (the header they keep apart, a packed body).
void cutTrailer(const ContentFields& c, std::string& text) {
    if (c.blocks.empty()) return;
    const BlockRole last = blockRole(c.blocks.back().kind);
    if (last != BlockRole::Text && last != BlockRole::Attachment) return;
    const std::size_t cut = c.blocks.back().length + kTrailerExtra;
    text.resize(text.size() > cut ? text.size() - cut : 0);
}

// The body's first stretch between attachment lines that holds more than white space: what
// tells whether the body is HTML.
std::string_view firstTextStretch(std::string_view all, std::size_t bodyStart,
                                  const std::vector<Span>& lines) {
    const auto blank = [](std::string_view s) { return s.find_first_not_of(" \t\r\n\x7F") == s.npos; };
    std::size_t at = bodyStart;
    for (const auto& [first, second] : lines) {
        if (first >= all.size()) break;
        if (const std::string_view s = all.substr(at, first - at); !blank(s)) return s;
        at = std::min(second, all.size());
    }
    return all.substr(at);
}

// The body from bodyStart on as text, when it is HTML: the stretches between the attachment
// lines converted one by one, the lines themselves kept.
void convertHtmlBody(std::string& raw, std::size_t bodyStart, const std::vector<Span>& attachmentLines) {
    const std::string_view all(raw);
    if (bodyStart >= raw.size() || !isHtmlBody(firstTextStretch(all, bodyStart, attachmentLines))) return;
    std::string out(all.substr(0, bodyStart));
    std::size_t at = bodyStart;
    for (const auto& [first, second] : attachmentLines) {
        if (first >= raw.size()) break;  // cut with the trailer
        out += htmlToText(all.substr(at, first - at));
        out += all.substr(first, second - first);
        at = std::min(second, raw.size());
    }
    out += htmlToText(all.substr(at));
    raw = std::move(out);
}

// The stored text breaks lines with DEL; the viewer and the memos want CR LF.
void withLineBreaks(std::string_view text, std::string& out) {
    const char* at = text.data();
    const char* const end = at + text.size();
    std::size_t breaks = 0;
    for (const void* d = std::memchr(at, '\x7F', text.size()); d;
         d = std::memchr(static_cast<const char*>(d) + 1, '\x7F',
                         static_cast<std::size_t>(end - static_cast<const char*>(d) - 1)))
        ++breaks;
    out.clear();
    out.reserve(text.size() + breaks);
    const void* del = breaks ? std::memchr(at, '\x7F', text.size()) : nullptr;
    while (del) {
        const char* d = static_cast<const char*>(del);
        out.append(at, d);
        out.append(kCrLf);
        at = d + 1;
        del = std::memchr(at, '\x7F', static_cast<std::size_t>(end - at));
    }
    out.append(at, end);
}

// The content record of the summary record at offset s, when its reference resolves.
std::optional<std::uint32_t> contentRecordOf(const PfcBytes& file, const PfcIndex& index, std::uint32_t s) {
    return index.recordOffset(contentReference(file, s));
}

// How many messages of a list ahead of the one rendered their summary records are asked for,
// and their content records (once the summary record, asked for earlier, has arrived).
constexpr std::size_t kSummaryAhead = 16;
constexpr std::size_t kContentAhead = 8;
// The bytes of a content record that the header walk reads first.
constexpr std::uint64_t kContentHead = 256;

}  // namespace

void MessageRenderer::prefetchSummary(std::uint32_t messageKey) const {
    if (messageKey == 0) return;
    file_.prefetch(std::uint64_t{offsetOfKey(messageKey)} + kStatusOffset);
    file_.prefetch(std::uint64_t{offsetOfKey(messageKey)} + kContentRefOffset);
}

void MessageRenderer::prefetchContent(std::uint32_t messageKey) const {
    const std::uint64_t refAt = std::uint64_t{offsetOfKey(messageKey)} + kContentRefOffset;
    if (messageKey == 0 || !file_.has(refAt, 3)) return;
    const auto content = index_.recordOffset(file_.u24(refAt, "the content reference"));
    if (!content) return;
    for (std::uint64_t at = *content; at < *content + kContentHead; at += 64) file_.prefetch(at);
}

void MessageRenderer::renderEach(std::span<const std::uint32_t> keys,
                                 const std::function<void(std::size_t, const RenderedMessage&)>& visit) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i + kSummaryAhead < keys.size()) prefetchSummary(keys[i + kSummaryAhead]);
        if (i + kContentAhead < keys.size()) prefetchContent(keys[i + kContentAhead]);
        visit(i, render(keys[i]));
    }
}

void MessageRenderer::clearFields() {
    std::vector<BodyBlock> blocks = std::move(fields_.blocks);
    blocks.clear();
    fields_ = ContentFields();
    fields_.blocks = std::move(blocks);
}

const RenderedMessage& MessageRenderer::render(std::uint32_t messageKey) {
    out_.titleLine.reset();
    out_.damage.reset();
    clearFields();
    if (messageKey == 0)
        out_.text = kUnreadableText;
    else
        renderItem(offsetOfKey(messageKey));
    return out_;
}

void MessageRenderer::renderItem(std::uint32_t s) {
    const PfcBytes& file = file_;
    const auto unreadable = [&](std::optional<PfcError> damage = std::nullopt) {
        out_.text = kUnreadableText;
        out_.titleLine.reset();
        out_.damage = std::move(damage);
        clearFields();
    };
    std::uint8_t status = 0;
    std::optional<std::uint32_t> content;
    try {
        status = recordStatus(file, s);
        if (!isMailStatus(status)) return unreadable();
        content = contentRecordOf(file, index_, s);
    } catch (const PfcError& e) {
        return unreadable(e);
    }
    if (!content)
        return unreadable(PfcError(PfcFault::BadReference, file.name(), s + kContentRefOffset,
                                   "the content reference names no record"));
    int bodyKind = status == kStatusQueuedNew || status == kStatusQueuedOld ? 2 : 0;
    walkContentRecord(file, *content, fields_);
    const ContentFields& c = fields_;
    if (c.tag15Set) bodyKind = 1;
    out_.damage = c.damage;
    raw_.clear();
    raw_.reserve(textCapacity(c));
    renderHeader(c, raw_, out_);
    const std::size_t bodyStart = raw_.size();
    attachmentLines_.clear();
    try {
        renderBody(file, c, bodyKind, raw_, attachmentLines_);
    } catch (const PfcError& e) {
        if (e.fault() == PfcFault::BadPacking) return unreadable(e);
        noteDamage(out_.damage, e);
    }
    // A walk cut short did not reach the last block, so its trailer is not known.
    if (c.trailerFlag && !out_.damage) cutTrailer(c, raw_);
    convertHtmlBody(raw_, bodyStart, attachmentLines_);
    withLineBreaks(raw_, out_.text);
}

RenderedMessage renderMessage(const PfcBytes& file, const PfcIndex& index, std::uint32_t messageKey) {
    MessageRenderer renderer(file, index);
    return renderer.render(messageKey);
}

}  // namespace qb::pfc
