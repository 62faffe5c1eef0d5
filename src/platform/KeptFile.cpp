#include "platform/KeptFile.h"

#ifndef QB_KEEP_BYTES
#define QB_KEEP_BYTES 1
#endif

namespace qb {

bool KeptFile::keepsBytes() { return QB_KEEP_BYTES != 0; }

// Kept bytes stand for the file only while it has the identity they were read or written with
// (device, inode, size, modification and birth time). Inside a Visit (a run, or the operations
// of one event, which hold the file against other writers of ours) they are the visit's own:
// its steps work from one reading of the file, and from what its own writes left. Outside one
// they are kept from an earlier operation, and serve only when no change can have kept the
// identity (a copy read just after a change, within the timestamps' grain, or left by our own
// writes does not), and only in a build that keeps bytes at all. A writer takes the bytes only
// when no view still reads them, and never a mapping.
bool KeptFile::mayUse(const std::string& path, const std::optional<BinaryFile::Identity>& now,
                      Use use) const {
    if (!kept_ || kept_->path != path) return false;
    const FileCopy& copy = kept_->copy;
    if (!copy.identity() || now != copy.identity() || copy.bytes().size() != copy.identity()->size)
        return false;
    if (visits_ == 0 && (!keepsBytes() || !copy.settled())) return false;
    return use == Use::Reading || (kept_.use_count() == 1 && !copy.isMapping());
}

KeptFile::View KeptFile::view(const std::filesystem::path& path) const {
    if (mayUse(path.string(), BinaryFile::identityOf(path), Use::Reading)) return View(kept_);
    BinaryFile file(path, OpenMode::Read, ShareMode::Shared, limit_);
    file.view(0, static_cast<std::size_t>(file.length()));
    kept_ = std::make_shared<Copy>(Copy{file.releaseCopy(), file.path()});
    return View(kept_);
}

BinaryFile KeptFile::openForWriting(const std::filesystem::path& path, ShareMode share, bool* checked) {
    BinaryFile file(path, OpenMode::ReadWrite, share, limit_);
    bool adoptedChecked = false;
    if (mayUse(file.path(), file.identity(), Use::Writing))
        adoptedChecked = file.adoptCopy(std::move(kept_->copy)) && kept_->checked;
    kept_.reset();
    if (checked) *checked = adoptedChecked;
    return file;
}

void KeptFile::keepWritten(BinaryFile& file, bool checked) {
    FileCopy written = file.releaseCopy();
    if (!written.empty()) kept_ = std::make_shared<Copy>(Copy{std::move(written), file.path(), checked});
}

}  // namespace qb
