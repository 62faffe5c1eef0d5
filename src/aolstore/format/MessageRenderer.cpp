#include "aolstore/format/MessageRenderer.h"

#include <algorithm>

#include "aolstore/format/ContentWalk.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "platform/BinaryFile.h"

namespace qb::pfc {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kNewsMarker = "AOLNewsProfiles";
// What a trailer adds beyond the length of the block that carries it.
constexpr std::size_t kTrailerExtra = 46;

std::string lineOf(std::string_view label, const std::string& value) {
    return value.empty() ? std::string() : std::string(label) + value + std::string(kCrLf);
}

RenderedMessage unreadable(std::optional<PfcError> damage = std::nullopt) {
    return {kUnreadableText, std::nullopt, std::move(damage)};
}

// The text lines of the header and the title line.
void renderHeader(const ContentFields& c, RenderedMessage& out) {
    const std::string subjectLine = lineOf("", c.subject);
    const std::string fromLine = lineOf("From: ", c.from);
    if (fromLine.find(kNewsMarker) != std::string::npos) {
        out.titleLine = "News: " + subjectLine;
        out.text = *out.titleLine + std::string(kCrLf);
    } else {
        out.titleLine = subjectLine;
        out.text = subjectLine + fromLine + lineOf("To: ", c.to) + lineOf("Cc: ", c.cc) + std::string(kCrLf);
    }
}

// Appends the body blocks. Body-kind 1 drops the first text block, body-kind 2 drops block 1
// unless it describes an attachment.
void renderBody(const PfcBytes& file, const ContentFields& c, int bodyKind, RenderedMessage& out) {
    bool attachmentSeen = false;
    int b = 0;
    for (const BodyBlock& block : c.blocks) {
        ++b;
        if (block.kind == kAttachmentBlock) {
            const AttachmentInfo a = readAttachment(file, block);
            out.text += "File: " + a.name + " (" + std::to_string(a.size) + " bytes)\r\n\r\n";
            attachmentSeen = true;
            continue;
        }
        const bool skipped = (bodyKind == 1 && ((b == 1 && !attachmentSeen) || (b == 2 && attachmentSeen))) ||
                             (bodyKind == 2 && b == 1);
        if (!skipped) out.text.append(reinterpret_cast<const char*>(block.data.data()), block.data.size());
    }
}

// Cuts the trailer that follows the last block's text. Asked to cut more than there is, the
// text is left empty; with no block there is no trailer to cut.
void cutTrailer(const ContentFields& c, std::string& text) {
    if (c.blocks.empty()) return;
    const std::size_t cut = c.blocks.back().length + kTrailerExtra;
    text.resize(text.size() > cut ? text.size() - cut : 0);
}

std::string withLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\x7F')));
    for (const char ch : text) {
        if (ch == '\x7F')
            out += kCrLf;
        else
            out += ch;
    }
    return out;
}

// The content record of the summary record at offset s, when its reference resolves.
std::optional<std::uint32_t> contentRecordOf(const PfcBytes& file, const PfcIndex& index, std::uint32_t s) {
    return index.recordOffset(contentReference(file, s));
}

RenderedMessage renderItem(const PfcBytes& file, const PfcIndex& index, std::uint32_t s) {
    std::uint8_t status = 0;
    std::optional<std::uint32_t> content;
    try {
        status = recordStatus(file, s);
        if (!isMailStatus(status)) return unreadable();
        content = contentRecordOf(file, index, s);
    } catch (const PfcError& e) {
        return unreadable(e);
    }
    if (!content)
        return unreadable(PfcError(PfcFault::BadReference, file.name(), s + kContentRefOffset,
                                   "the content reference names no record"));
    int bodyKind = status == kStatusQueuedNew || status == kStatusQueuedOld ? 2 : 0;
    const ContentFields c = walkContentRecord(file, *content);
    if (c.tag15Set) bodyKind = 1;
    RenderedMessage out;
    out.damage = c.damage;
    renderHeader(c, out);
    try {
        renderBody(file, c, bodyKind, out);
    } catch (const PfcError& e) {
        noteDamage(out.damage, e);
    }
    // A walk cut short did not reach the last block, so its trailer is not known.
    if (c.trailerFlag && !out.damage) cutTrailer(c, out.text);
    out.text = withLineBreaks(out.text);
    return out;
}

}  // namespace

RenderedMessage renderMessage(const PfcBytes& file, const PfcIndex& index, std::uint32_t messageKey) {
    if (messageKey == 0) return unreadable();
    return renderItem(file, index, messageKey - 1);
}

RenderedMessage renderMessage(BinaryFile& file, const PfcIndex& index, std::uint32_t messageKey,
                              bool markRead) {
    RenderedMessage out = renderMessage(PfcBytes::of(file), index, messageKey);
    // Only an item that rendered whole is marked: a damaged store is never written. Both codes
    // of a pair render alike, so marking after the walk gives the text marking first would.
    if (!markRead || !out.titleLine || out.damage) return out;
    const std::uint32_t s = messageKey - 1;
    const PfcBytes bytes = PfcBytes::of(file);
    if (!bytes.has(s + kStatusOffset, 3)) return out;  // marking never grows the file
    const std::uint8_t mark[] = {readCodeOf(recordStatus(bytes, s)), 0x10, 0x00};
    file.writeAt(s + kStatusOffset, mark);
    return out;
}

}  // namespace qb::pfc
