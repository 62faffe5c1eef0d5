/*
 * Gives the lower-cased directory of a chosen file and the lower-cased file names found in an AOL
 * directory's organize folder.
 */
#include "transfer/AolScreenNames.h"

#include "platform/Cp1252.h"
#include "platform/FileSystem.h"

namespace qb {

std::string directoryOfChosenFile(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    return toLowerCp1252(path.substr(0, slash + 1));
}

std::vector<std::string> aolScreenNames(const std::string& aolDir) {
    // aolDir must already end with a separator, since "organize/" is appended directly.
    std::vector<std::string> names = listFiles(resolvePath(aolDir + "organize/"), "*.*");
    for (std::string& name : names) name = toLowerCp1252(name);
    return names;
}

}  // namespace qb
