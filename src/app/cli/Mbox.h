#pragma once
// Mail items as an mbox file of the mboxrd kind, which mail programs and their tools read: a
// "From " line opens each message, body lines that start with ">From " or "From " after any
// number of ">" get one ">" more, and each message ends with an empty line. The body is the
// text the viewer shows below its header lines (attachments named in it), in UTF-8.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"
#include "app/cli/MailDate.h"
#include "app/cli/MailHeader.h"

namespace qb::cli {

// The header fields of a message as the store holds them (code page 1252), views of its bytes.
struct MboxHeaders {
    std::uint8_t status = 0;  // the mail status code: read ones are marked read
    std::string_view date = {}, from = {}, to = {}, cc = {}, subject = {};
};

// Appends one message in mboxrd form, ending with its empty line.
void appendMboxMessage(std::string& out, const MboxHeaders& headers, const pfc::RenderedMessage& rendered);
// The same with room kept from one message to the next.
void appendMboxMessage(std::string& out, const MboxHeaders& headers, const pfc::RenderedMessage& rendered,
                       HeaderScratch& scratch);

struct MboxExport {
    std::size_t messages = 0;           // written
    std::vector<std::string> problems;  // what was left out or not read whole, one line each
};

// Every mail item of the folders (indexes into the tree), in tree and chain order, written to
// sink in pieces; onMessage is told each message's number and how many there are. Reads only.
MboxExport exportMbox(const pfc::PfcBytes& file, const pfc::PfcIndex& index, const pfc::FolderTree& tree,
                      const std::vector<std::size_t>& folders,
                      const std::function<void(std::string_view)>& sink,
                      const std::function<void(std::size_t number, std::size_t total)>& onMessage = {});

}  // namespace qb::cli
