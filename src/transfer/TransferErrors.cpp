/*
 * Turns a failure into what the user sees: a number, a short message built from it, and advice on
 * mending it. Number and advice both start from the FileError's kind; the advice also weighs which
 * file was met, judged from its path alone. Nothing here touches the disk or keeps state.
 */
#include "transfer/TransferErrors.h"

#include <filesystem>

#include "platform/Cp1252.h"

namespace qb {

int transferErrorNumber(FileErrorKind kind) {
    // There is no default case, so a compiler can warn when a new kind is left out. The return
    // after the switch serves a value outside the enumeration.
    switch (kind) {
        case FileErrorKind::NotFound: return 53;
        case FileErrorKind::BadName: return 52;
        case FileErrorKind::DiskFull: return 61;
        case FileErrorKind::AlreadyExists: return 58;
        case FileErrorKind::AccessDenied: return 70;
        case FileErrorKind::PastEnd: return 75;
        case FileErrorKind::PathNotFound: return 76;
        case FileErrorKind::TooLarge:
        case FileErrorKind::Io: return 57;
    }
    return 57;
}

int transferErrorNumber(const std::exception& error) {
    // The dynamic type decides, so a class derived from FileError is also reported by its kind.
    if (const auto* file = dynamic_cast<const FileError*>(&error)) return transferErrorNumber(file->kind());
    return 57;
}

std::string transferErrorMessage(int number, bool nothingDoneYet) {
    std::string text = "Error " + std::to_string(number);
    // The numbers with a text of their own return before nothingDoneYet is looked at. With it set,
    // 53 still gives "Error 53 : File not found", while 57 gives "Error 57PARTIE1 =0", with no
    // space between.
    if (number == 52 || number == 64) return text + " : Bad file name";
    if (number == 53) return text + " : File not found";
    if (nothingDoneYet) text += "PARTIE1 =0";
    return text;
}

namespace {

enum class FileRole { MemoFile, MailStore, PilotUsers, Other };

// Only the path's text is examined, in lower case. File names are tested before the directory, so
// a ".jnl" file under "/organize/" still counts as a memo file, while other names there belong to
// the mail store.
FileRole roleOf(const std::string& path) {
    const std::string name = toLowerCp1252(std::filesystem::path(path).filename().string());
    if (name == "memopad.dat" || name == "temp2.tmp" || name.ends_with("mmt") || name.ends_with(".carried") ||
        name.ends_with(".jnl"))
        return FileRole::MemoFile;
    if (name == "users.dat") return FileRole::PilotUsers;
    if (toLowerCp1252(path).find("/organize/") != std::string::npos) return FileRole::MailStore;
    return FileRole::Other;
}

}  // namespace

std::string failureAdvice(const std::exception& error) {
    const auto* file = dynamic_cast<const FileError*>(&error);
    // Other exceptions name no kind or path to advise on, so the text is empty and callers must
    // accept that.
    if (!file) return {};
    const std::string& path = file->path();
    const FileRole role = roleOf(path);
    // It opens with a semicolon to continue the sentence before it, so the advice texts below end
    // without a full stop.
    const std::string again = "; then press START again.";
    switch (file->kind()) {
        case FileErrorKind::NotFound:
        case FileErrorKind::PathNotFound:
        case FileErrorKind::BadName:
            // For a missing file the mail store points to the AOL settings; the other roles share
            // the Pilot advice.
            if (role == FileRole::MailStore)
                return "Check the AOL Directory and the AOL User in Setup" + again;
            return "Check the PilotDesktop Directory in Setup and the User Name on the Pilot Settings page" +
                   again;
        case FileErrorKind::AccessDenied:
            if (role == FileRole::MailStore)
                return "Close the AOL application, and check that your user may write " + path + again;
            if (role == FileRole::MemoFile)
                return "Close the Pilot Desktop, and check that your user may write " + path +
                       " and its directory" + again;
            return "Check that your user may write " + path + again;
        case FileErrorKind::PastEnd:
            // Only a memo file gets the HotSync clause, because the handheld holds the memos and
            // can supply them again.
            return path +
                   " is damaged: it is shorter than its contents say. Quillbay leaves it as it is. Put "
                   "back a copy from a backup" +
                   (role == FileRole::MemoFile
                        ? std::string(", or let a HotSync write it anew from the handheld")
                        : std::string()) +
                   again;
        case FileErrorKind::TooLarge:
            return path +
                   " is far longer than any such file can be: it is not one. Put back a copy from a backup" +
                   again;
        case FileErrorKind::DiskFull: return "Make room on the disk that holds " + path + again;
        case FileErrorKind::AlreadyExists:
            return path + " is not a file Quillbay made: move it out of the way" + again;
        case FileErrorKind::Io:
            // A file of no known role gets the general advice, without its path or talk of a
            // backup.
            if (role == FileRole::Other) return "Check the disk" + again;
            return path + " may be damaged, or its disk failing. Put back a copy of it from a backup" + again;
    }
    return {};
}

}  // namespace qb
