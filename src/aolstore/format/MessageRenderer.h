#pragma once
// Turns one mail item into the text the viewer shows and the incoming transfer splits into
// memos: the subject and address lines, the body text blocks, a line per attached file. The
// text is Unicode (UTF-8); the memos take it in code page 1252 where they are written.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "aolstore/format/ContentWalk.h"

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"

namespace qb::pfc {

inline constexpr const char* kUnreadableText = "Unable to read this object";

struct RenderedMessage {
    // UTF-8, CR LF line breaks: the stored text decoded once (code page 1252, or the body's
    // UTF-8 or declared set), HTML converted.
    std::string text;
    // The subject line with CR LF ("News: " + subject line for a newsgroup posting); nothing
    // when the item could not be read, so that the previous title line stays.
    std::optional<std::string> titleLine;
    // The problem that cut the rendering short; the text holds what was gathered before it.
    std::optional<PfcError> damage;
    // Where the body starts in text, after the header lines and their empty line.
    std::size_t bodyStart = 0;

    // Whether the item rendered whole: only such an item is ever marked read, so that a damaged
    // store is never written.
    bool whole() const { return titleLine && !damage; }
};

// What a rendering holds: the whole text, or the body alone (from the start of the text, for
// the export, which writes header lines of its own).
enum class RenderedParts { Whole, Body };

// Renders mail items one after another with nothing set up per message: the buffers are kept
// from one message to the next, and a list's messages are asked for ahead of their turn (the
// keys of a list leap across the file, and each message would otherwise wait for its bytes).
// Never writes. The file and the index must outlive the renderer.
class MessageRenderer {
public:
    MessageRenderer(const PfcBytes& file, const PfcIndex& index, RenderedParts parts = RenderedParts::Whole)
        : file_(file), index_(index), parts_(parts) {}

    // The item whose summary record has the given key; valid until the next render.
    const RenderedMessage& render(std::uint32_t messageKey);
    // What the content record of the item rendered last holds (header fields, body blocks);
    // empty when it was no readable mail.
    const ContentFields& fields() const { return fields_; }

    // Each key in turn: visit is given its place in the list and its rendering.
    void renderEach(std::span<const std::uint32_t> keys,
                    const std::function<void(std::size_t, const RenderedMessage&)>& visit);

    // Asks for the summary record of a message that comes later (a hint only), and for its
    // content record once the summary record has arrived.
    void prefetchSummary(std::uint32_t messageKey) const;
    void prefetchContent(std::uint32_t messageKey) const;

private:
    void renderItem(std::uint32_t summary);
    // Empties the fields, keeping the room of their block list.
    void clearFields();
    // Leaves the title line empty, keeping its room for the next.
    void dropTitle();
    // The text in UTF-8 from raw_ into out_.text; where its body starts.
    std::size_t composeText(std::size_t bodyStart);

    const PfcBytes& file_;
    const PfcIndex& index_;
    RenderedParts parts_;
    ContentFields fields_;
    std::string raw_;  // the text as stored, gathered before its line breaks are converted
    std::vector<std::pair<std::size_t, std::size_t>> attachmentLines_;
    // Kept from one message to the next: the body's stretches between attachment lines, and
    // a stretch decoded.
    std::vector<std::string_view> stretches_;
    std::string scratch_;
    std::string spareTitle_;
    RenderedMessage out_;
};

// Renders the item whose summary record has the given key. Never writes.
RenderedMessage renderMessage(const PfcBytes& file, const PfcIndex& index, std::uint32_t messageKey);

}  // namespace qb::pfc
