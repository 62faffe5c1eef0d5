/*
 * Puts a byte string into a file in binary mode, so no line break is translated on the way.
 */
#include "samples/SampleFile.h"

#include <fstream>

#include "platform/FaultInjection.h"
#include "platform/FileError.h"

namespace qb::samples {

void writeSampleFile(const std::filesystem::path& path, std::string_view bytes) {
    faults::check("write", path.string());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream's fail state set, so it is reported here too.
    if (!file)
        throw FileError(FileErrorKind::Io, path.string(), std::nullopt, "cannot write " + path.string());
}

}  // namespace qb::samples
