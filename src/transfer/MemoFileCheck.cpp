#include "transfer/MemoFileCheck.h"

#include "pilot/PilotFiles.h"
#include "pilot/format/MemoFileLayout.h"
#include "platform/KeptFile.h"
#include "ui/forms/Hub.h"

namespace qb {

void checkMemoFileWritable(const Hub& hub) { pilot::OpenMemoFile::openForWriting(hub); }

void checkMemoFileReadable(const Hub& hub) {
    const auto memoFile = pilot::currentMemoFilePath(hub);
    if (!memoFile) throw pilot::noMemoFileNamed(hub);
    const KeptFile::View file = hub.memoFile.view(*memoFile);
    pilot::readMemoFileLayout(file.bytes(), *pilot::currentUserDirectory(hub), file.path());
}

}  // namespace qb
