#include "transfer/AolScreenNames.h"

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

namespace qb {

namespace {

// True for well-formed UTF-8 that holds at least one character beyond ASCII.
bool isUtf8BeyondAscii(std::string_view text) {
    bool beyond = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        beyond = beyond || length > 1;
        i += length;
    }
    return beyond;
}

}  // namespace

std::string directoryOfChosenFile(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    // A path is bytes the file system named. Names in UTF-8 get only their ASCII letters
    // folded: cp1252's folding would turn their lead bytes into others. A name that is no UTF-8
    // is one copied from a Windows disk, in cp1252, and folds as Windows folds it. Either way the
    // directory is found again, as every path is found without regard to letter case.
    std::string directory(path.substr(0, slash + 1));
    if (isUtf8BeyondAscii(directory)) {
        for (char& c : directory)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return directory;
    }
    return toLowerCp1252(directory);
}

std::vector<std::string> aolScreenNames(const std::string& aolDir) {
    std::vector<std::string> names = listFiles(resolvePath(aolDir + "organize/"), "*.*");
    for (std::string& name : names) name = toLowerCp1252(name);
    return names;
}

}  // namespace qb
