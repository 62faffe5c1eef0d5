#pragma once
// A file's bytes read once and kept from one operation to the next. An operation uses them
// again, without reading, while the file under the name provably is the one they came from:
// the same device, inode, size and modification time, checked before each use, and no change
// since that could have kept all four (see FileCopy). No file stays open between operations;
// only the bytes are kept.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/BinaryFile.h"

namespace qb {

class KeptFile {
    struct Copy {
        FileCopy copy;
        std::string path;
        bool checked = false;
    };

public:
    // A file longer than limit, when given, is refused before it is read (see BinaryFile).
    explicit KeptFile(std::optional<SizeLimit> limit = std::nullopt) : limit_(limit) {}

    // The bytes for one operation. They stay valid for as long as the view lives, even when an
    // event that runs meanwhile reads the file afresh.
    class View {
    public:
        std::span<const std::uint8_t> bytes() const { return copy_->copy.bytes(); }
        // The file's name as it was opened.
        const std::string& path() const { return copy_->path; }

        // Stands for these very bytes without keeping them: what was worked out from them holds
        // for as long as a later view holds the same bytes.
        using Mark = std::weak_ptr<const void>;
        Mark mark() const { return copy_; }
        bool holds(const Mark& mark) const { return mark.lock() == copy_; }

    private:
        friend class KeptFile;
        explicit View(std::shared_ptr<const Copy> copy) : copy_(std::move(copy)) {}
        std::shared_ptr<const Copy> copy_;
    };

    // The kept bytes when they stand for the file at path, else the file read afresh (opened
    // for reading, others free to write). Throws FileError.
    View view(const std::filesystem::path& path) const;
    // The file opened to be written, holding the kept bytes when they stand for the file as
    // opened and no view still reads them (else it reads the file itself when asked). checked,
    // when given, tells whether the bytes it holds were kept as checked (see keepWritten).
    // Throws FileError.
    BinaryFile openForWriting(const std::filesystem::path& path, ShareMode share, bool* checked = nullptr);
    // Keeps the bytes of a file we wrote, as our writes left it (nothing when it has none).
    // checked records that the caller found them sound by a check of its own that the writes
    // did not undo, so that a later writer need not check them again.
    void keepWritten(BinaryFile& file, bool checked = false);

    // False in a build made to keep nothing from one operation to the next (QB_KEEP_BYTES
    // off): outside a Visit every use reads the file.
    static bool keepsBytes();

    // While a Visit lives (a transfer run, which holds the file against other writers of ours;
    // the operations of one event, run back to back), bytes our own writes left and bytes of a
    // file changed just before it was read are used again too, as long as the file keeps their
    // identity; outside one they are read afresh at the next use. The owners of a run's or an
    // event's files (transfer/RunFiles.h) hold the visits.
    class Visit {
    public:
        explicit Visit(KeptFile& file) : file_(file) { ++file_.visits_; }
        ~Visit() { --file_.visits_; }
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        KeptFile& file_;
    };

private:
    enum class Use { Reading, Writing };
    // The one rule of reuse: whether the kept bytes may stand for the file at path, which has
    // the identity now (nothing: nothing has the name), for a use of the kind.
    bool mayUse(const std::string& path, const std::optional<BinaryFile::Identity>& now, Use use) const;

    std::optional<SizeLimit> limit_;
    mutable std::shared_ptr<Copy> kept_;
    int visits_ = 0;
};

}  // namespace qb
