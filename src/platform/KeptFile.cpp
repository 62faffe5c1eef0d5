#include "platform/KeptFile.h"

namespace qb {

KeptFile::View KeptFile::view(const std::filesystem::path& path) const {
    if (kept_ && kept_->path == path.string() && reusable(kept_->copy) && kept_->copy.matches(path))
        return View(kept_);
    BinaryFile file(path, OpenMode::Read, ShareMode::Shared, limit_);
    file.view(0, static_cast<std::size_t>(file.length()));
    kept_ = std::make_shared<Copy>(Copy{file.releaseCopy(), file.path()});
    return View(kept_);
}

BinaryFile KeptFile::openForWriting(const std::filesystem::path& path, ShareMode share, bool* checked) {
    BinaryFile file(path, OpenMode::ReadWrite, share, limit_);
    bool adoptedChecked = false;
    // Bytes that a running operation still reads are left to it.
    if (kept_ && kept_.use_count() == 1 && kept_->path == file.path() && reusable(kept_->copy))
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
