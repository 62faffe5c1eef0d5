/*
 * Turns a failure into the number and text shown to the user: an exception's kind picks the
 * number, and the number picks the wording.
 */
#include "transfer/TransferErrors.h"

namespace qb {

int transferErrorNumber(FileErrorKind kind) {
    switch (kind) {
        case FileErrorKind::NotFound: return 53;
        case FileErrorKind::BadName: return 52;
        case FileErrorKind::DiskFull: return 61;
        case FileErrorKind::AlreadyExists: return 58;
        case FileErrorKind::AccessDenied: return 70;
        case FileErrorKind::PastEnd: return 75;
        case FileErrorKind::PathNotFound: return 76;
        case FileErrorKind::Io: return 57;
    }
    // Reached only by a value outside the cases above, which then counts like Io.
    return 57;
}

int transferErrorNumber(const std::exception& error) {
    if (const auto* file = dynamic_cast<const FileError*>(&error)) return transferErrorNumber(file->kind());
    return 57;
}

std::string transferErrorMessage(int number, bool nothingDoneYet) {
    std::string text = "Error " + std::to_string(number);
    if (number == 52 || number == 64) return text + " : Bad file name";
    if (number == 53) return text + " : File not found";
    // Appended without a separator: 61 with the flag set gives "Error 61PARTIE1 =0". 52, 53 and 64
    // have returned already, so the flag never changes their text.
    if (nothingDoneYet) text += "PARTIE1 =0";
    return text;
}

}  // namespace qb
