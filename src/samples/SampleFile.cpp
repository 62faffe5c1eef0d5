#include "samples/SampleFile.h"

#include <fstream>
#include <stdexcept>

namespace qb::samples {

void writeSampleFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace qb::samples
