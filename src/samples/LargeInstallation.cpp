#include "samples/LargeInstallation.h"

namespace qb::samples {

unsigned largeSizeDivisor(LargeSize size) {
    switch (size) {
        case LargeSize::Full: return 1;
        case LargeSize::Tenth: return 10;
        case LargeSize::Hundredth: return 100;
    }
    return 1;
}

std::string_view largeSizeName(LargeSize size) {
    switch (size) {
        case LargeSize::Full: return "full";
        case LargeSize::Tenth: return "tenth";
        case LargeSize::Hundredth: return "hundredth";
    }
    return "full";
}

}  // namespace qb::samples
