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
#include "platform/Charset.h"
#include "platform/Cp1252.h"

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

// The title line into title (the room of its last text kept), and unless bodyOnly the text
// lines of the header into raw.
void renderHeader(const ContentFields& c, bool bodyOnly, std::string& raw, std::string& title) {
    const bool news = c.from.find(kNewsMarker) != std::string_view::npos;
    title.clear();
    if (news) title.append("News: ");
    appendCp1252AsUtf8(title, c.subject);
    if (!c.subject.empty()) title.append(kCrLf);
    if (bodyOnly) return;
    if (news) raw.append("News: ");
    appendLine(raw, "", c.subject);
    if (news) {
        raw.append(kCrLf);
    } else {
        appendLine(raw, "From: ", c.from);
        appendLine(raw, "To: ", c.to);
        appendLine(raw, "Cc: ", c.cc);
        raw.append(kCrLf);
    }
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

// The stored text breaks lines with DEL; the viewer and the memos want CR LF. Appends text
// with its breaks converted, and in code page 1252 decoded unless utf8. One pass: runs of ASCII
// are found eight bytes at a time and copied whole.
void appendWithLineBreaks(std::string& out, std::string_view text, bool utf8) {
    const char* p = text.data();
    const char* const end = p + text.size();
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    while (p < end) {
        const char* const run = p;
        // A word holds no byte from 7F on when neither it nor it plus one in each byte has a
        // high bit (a carry only makes a word look worse, never better).
        for (std::uint64_t word; p + 8 <= end; p += 8) {
            std::memcpy(&word, p, 8);
            if (((word + kOnes) | word) & kHigh) break;
        }
        while (p < end && static_cast<unsigned char>(*p) < 0x7F) ++p;
        if (utf8)
            while (p < end && *p != '\x7F') ++p;
        out.append(run, p);
        if (p == end) return;
        if (*p == '\x7F')
            out.append(kCrLf);
        else
            appendCp1252AsUtf8(out, std::string_view(p, 1));
        ++p;
    }
}

bool hasHighByte(std::string_view s) {
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= s.size(); i += 8) {
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ull) return true;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return true;
    return false;
}

// How a body's bytes are read, one rule for the whole body: in the character set an HTML body
// declares; else as UTF-8 when they are valid UTF-8 beyond ASCII (a later client's letter);
// else as code page 1252, what the clients write.
class BodyDecoder {
public:
    BodyDecoder(std::span<const std::string_view> stretches, bool html) {
        if (html && !stretches.empty()) {
            const std::string declared = declaredCharset(stretches.front());
            if (declared == "utf-8" || declared == "utf8") {
                kind_ = Kind::DeclaredUtf8;
                return;
            }
            // Mail programs read the Latin-1 of a declaration as the Windows set that holds it.
            if (declared == "iso-8859-1" || declared == "latin1" || declared == "us-ascii" ||
                declared == "windows-1252" || declared == "cp1252")
                return;
            if (!declared.empty() && decodeCharset("", declared)) {
                kind_ = Kind::Named;
                charset_ = declared;
                return;
            }
        }
        bool beyondAscii = false;
        for (const std::string_view s : stretches) {
            if (!hasHighByte(s)) continue;
            if (!isUtf8WithNonAscii(s)) return;
            beyondAscii = true;
        }
        if (beyondAscii) kind_ = Kind::Utf8;
    }

    // The bytes as UTF-8 in out, with the client's line breaks as CR LF unless html.
    void decode(std::string_view bytes, bool html, std::string& out) const {
        out.clear();
        std::string decoded;
        bool utf8 = kind_ == Kind::Utf8;
        if (kind_ == Kind::DeclaredUtf8) {
            decoded = utf8OrCp1252ToUtf8(bytes);
            utf8 = true;
        } else if (kind_ == Kind::Named) {
            // Bytes that are not of the set they declare read as code page 1252.
            if (auto text = decodeCharset(bytes, charset_)) {
                decoded = std::move(*text);
                utf8 = true;
            }
        }
        if (utf8 && kind_ != Kind::Utf8) bytes = decoded;
        if (!html)
            appendWithLineBreaks(out, bytes, utf8);
        else if (utf8)
            out.append(bytes);
        else
            appendCp1252AsUtf8(out, bytes);
    }

    bool plainCp1252() const { return kind_ == Kind::Cp1252; }

private:
    enum class Kind { Cp1252, Utf8, DeclaredUtf8, Named } kind_ = Kind::Cp1252;
    std::string charset_;
};

}  // namespace

// The text in UTF-8 from what was gathered as stored: the header lines and attachment lines
// in code page 1252, the body stretches between the attachment lines decoded by one rule and,
// when the body is HTML, converted one by one. Returns where the body starts in out.
std::size_t MessageRenderer::composeText(std::size_t bodyStart) {
    const std::string_view raw = raw_;
    std::string& out = out_.text;
    out.clear();
    out.reserve(raw.size() + raw.size() / 8);
    appendWithLineBreaks(out, raw.substr(0, bodyStart), false);
    const std::size_t textBodyStart = out.size();
    // The stretches between attachment lines (cut short, with the trailer, where raw ends).
    stretches_.clear();
    std::size_t attachments = 0;
    std::size_t at = std::min(bodyStart, raw.size());
    for (const auto& [first, second] : attachmentLines_) {
        if (first >= raw.size()) break;
        stretches_.push_back(raw.substr(at, first - at));
        ++attachments;
        at = std::min(second, raw.size());
    }
    stretches_.push_back(raw.substr(at));
    const auto blank = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x7F';
        });
    };
    const auto firstText = std::find_if_not(stretches_.begin(), stretches_.end(), blank);
    const bool html = firstText != stretches_.end() && isHtmlBody(*firstText);
    const BodyDecoder decoder(std::span<const std::string_view>(firstText, stretches_.end()), html);
    for (std::size_t i = 0; i < stretches_.size(); ++i) {
        if (html) {
            decoder.decode(stretches_[i], true, scratch_);
            out += htmlToText(scratch_);
        } else if (decoder.plainCp1252()) {
            appendWithLineBreaks(out, stretches_[i], false);
        } else {
            decoder.decode(stretches_[i], false, scratch_);
            out += scratch_;
        }
        if (i < attachments) {
            const auto& [first, second] = attachmentLines_[i];
            appendWithLineBreaks(out, raw.substr(first, std::min(second, raw.size()) - first), false);
        }
    }
    return textBodyStart;
}

namespace {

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

void MessageRenderer::dropTitle() {
    if (!out_.titleLine) return;
    spareTitle_ = std::move(*out_.titleLine);
    out_.titleLine.reset();
}

const RenderedMessage& MessageRenderer::render(std::uint32_t messageKey) {
    dropTitle();
    out_.damage.reset();
    clearFields();
    out_.bodyStart = 0;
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
        out_.bodyStart = 0;
        dropTitle();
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
    std::string& title = out_.titleLine.emplace(std::move(spareTitle_));
    renderHeader(c, parts_ == RenderedParts::Body, raw_, title);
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
    out_.bodyStart = composeText(bodyStart);
}

RenderedMessage renderMessage(const PfcBytes& file, const PfcIndex& index, std::uint32_t messageKey) {
    MessageRenderer renderer(file, index);
    return renderer.render(messageKey);
}

}  // namespace qb::pfc
