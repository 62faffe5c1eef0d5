// quillbay-cli export: a folder's mail as an mbox file, for other mail programs. Only reads
// the mail store.
#include <string>
#include <vector>

#include "app/cli/AolSession.h"
#include "app/cli/Mbox.h"
#include "app/cli/ProgressLine.h"
#include "platform/BinaryFile.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

namespace qb::cli {

namespace {

namespace fs = std::filesystem;

// A person at a terminal sees the count move; a line per message would cost more than it says.
constexpr std::size_t kProgressStep = 100;

int runExport(Invocation& inv) {
    if (inv.raw)
        throw UsageError{"export writes UTF-8, which its charset header names; --raw does not go with it"};
    // The store is mapped, not copied: the export reads it once, front to back.
    const auto session = AolSession::open(inv, AolSession::Bytes::Mapped);
    const pfc::FolderTree tree = session->readFolderTree();
    const std::vector<std::size_t> folders = session->chosenFolders(tree, inv);

    ProgressLine progress(inv);
    const auto onMessage = [&](std::size_t number, std::size_t total) {
        if (number % kProgressStep == 0 || number == total) progress.show("export", number, total);
    };
    const auto output = inv.value("--output");
    MboxExport result;
    if (!output || *output == "-") {
        result = exportMbox(
            session->bytes(), session->index(), tree, folders,
            [&](std::string_view piece) { *inv.out << piece; }, onMessage);
        progress.clear();
        session->requireReadWhole();
    } else {
        // Written beside the target and renamed over it: an export that fails half-way leaves
        // no half a file behind, nor does it spoil the one already there.
        const fs::path target = fs::absolute(*output);
        bool readWhole = true;
        try {
            replaceAtomically(target, [&](BinaryFile& file) {
                std::uint64_t at = 0;
                result = exportMbox(
                    session->bytes(), session->index(), tree, folders,
                    [&](std::string_view piece) {
                        file.writeAt(at, piece);
                        // Each piece on its way to the disk while the next is written, so
                        // that the closing flush has little left to wait for.
                        file.startWriteBack(at, piece.size());
                        at += piece.size();
                    },
                    onMessage);
                // A store shortened while it was read gives no file: the one there stays.
                readWhole = false;
                session->requireReadWhole();
                readWhole = true;
            });
        } catch (const FileError& e) {
            progress.clear();
            if (!readWhole) throw;
            throw Failure("cannot write " + target.string() + ": " + e.what());
        }
    }
    progress.clear();
    for (const std::string& problem : result.problems) inv.report(problem);
    if (!result.problems.empty())
        throw Failure(
            std::to_string(result.problems.size()) +
            (result.problems.size() == 1 ? " message or folder" : " messages or folders") + " of " +
            (inv.operands.empty() ? "the mail store" : cp1252ToUtf8(tree.entries[folders[0]].name)) +
            " could not be exported whole; " + std::to_string(result.messages) + " messages were written");
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "export",
    .operands = {"[FOLDER]"},
    .options = {{.name = "--subfolders", .help = "also the mail of the folder's subfolders, at every depth"},
                {.name = "--output",
                 .value = "FILE",
                 .help = "write the mbox file there (default: standard output)"}},
    .summary = "write a folder's mail as an mbox file for other mail programs",
    .description =
        "FOLDER is a folder's INDEX as folders lists them, or its name; without it, the mail of every "
        "folder. Each message gets a From "
        "line, its From, To, Cc, Subject and Date headers where it has them, and the text the "
        "viewer shows below its header lines, attachments named in it, in UTF-8; read messages are "
        "marked read (Status: RO). Lines that start with From are quoted as mboxrd files quote "
        "them. The mail store is only read.",
    .run = runExport,
}};

}  // namespace

}  // namespace qb::cli
