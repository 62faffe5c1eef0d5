#include "transfer/AolScreenNames.h"

#include "platform/Charset.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

namespace qb {

std::string directoryOfChosenFile(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    // A path is bytes the file system named. Names in UTF-8 get only their ASCII letters
    // folded: cp1252's folding would turn their lead bytes into others. A name that is no UTF-8
    // is one copied from a Windows disk, in cp1252, and folds as Windows folds it. Either way the
    // directory is found again, as every path is found without regard to letter case.
    std::string directory(path.substr(0, slash + 1));
    if (isUtf8WithNonAscii(directory)) {
        for (char& c : directory)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return directory;
    }
    return toLowerCp1252(directory);
}

std::vector<std::string> aolScreenNames(const std::string& aolDir) {
    // aolDir must already end with a separator, since "organize/" is appended directly.
    std::vector<std::string> names = listFiles(resolvePath(aolDir + "organize/"), "*.*");
    for (std::string& name : names) name = toLowerCp1252(name);
    return names;
}

}  // namespace qb
