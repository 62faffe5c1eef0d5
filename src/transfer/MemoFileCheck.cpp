#include "transfer/MemoFileCheck.h"

#include "pilot/PilotFiles.h"
#include "platform/BinaryFile.h"
#include "ui/forms/Hub.h"

namespace qb {

void checkMemoFileWritable(const Hub& hub) {
    const auto memoFile = pilot::currentMemoFilePath(hub);
    if (!memoFile)
        throw FileError(FileErrorKind::NotFound, {}, std::nullopt,
                        "the current Pilot user has no memo file that can be named");
    const BinaryFile file(*memoFile, OpenMode::ReadWrite, ShareMode::DenyWrite);
    const pilot::ByteView data = file.length() == 0 ? pilot::ByteView{} : file.view(0, file.length());
    pilot::readMemoFileLayout(data, *pilot::currentUserDirectory(hub), file.path());
}

}  // namespace qb
