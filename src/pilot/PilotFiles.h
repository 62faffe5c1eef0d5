#pragma once
// The Pilot Desktop files of the current settings and selection: users.dat, the current Pilot
// user's memopad.dat, and the layout of that file as it is on disk now.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoRecords.h"
#include "platform/BinaryFile.h"
#include "platform/KeptFile.h"

namespace qb {
struct Hub;
}

namespace qb::pilot {

// PilotDir + "users.dat", found without regard to letter case.
std::filesystem::path usersDatPath(const Hub& hub);

// The whole of users.dat, or nothing when it cannot be read. Never creates it.
std::optional<std::vector<std::uint8_t>> readUsersDat(const Hub& hub);

// Entry i of the user directory list (List5); "" when there is none.
std::string userDirectory(const Hub& hub, std::size_t i);

// The directory of the Pilot user selected in Combo2 (List5 at Combo2's index).
std::optional<std::string> currentUserDirectory(const Hub& hub);

// PilotDir + directory + "/memopad/memopad.dat" of the selected Pilot user; nothing when no
// user is selected or the directory name is not a plain name.
std::optional<std::filesystem::path> currentMemoFilePath(const Hub& hub);
// The failure of a step that needs the current user's memo file when currentMemoFilePath names
// none: why not, with the Pilot directory and the setting that holds it.
FileError noMemoFileNamed(const Hub& hub);

// The layout of the current user's memo file as the file is now (what loadCategories reads,
// without touching the lists); nothing when the file is missing or unusable.
std::optional<MemoFileLayout> currentMemoLayout(const Hub& hub);

// The current user's memo file with its layout read afresh from the file as it is now (its
// bytes kept between operations while the file stays the one they were read from: see
// Hub::memoFile). Used by every operation that writes a status or category byte: positions
// from the memo index are only trusted when they still start a record of the indexed category
// in the file as it is now.
class OpenMemoFile {
public:
    // Nothing when the file is missing, cannot be opened in that mode, or is unusable; opened
    // for writing, also when its records are not sound.
    static std::optional<OpenMemoFile> open(const Hub& hub, OpenMode mode);
    // The file for reading, for a step that must tell a file it cannot read from one that is not
    // there: nothing when no memo file is named, none is there or it is no usable memo file;
    // throws FileError when it is there and its bytes cannot be read.
    static std::optional<OpenMemoFile> read(const Hub& hub);
    // The file opened for writing, or FileError saying why it cannot take a write (no memo
    // file can be named, missing, read-only, locked, of another user, damaged).
    static OpenMemoFile openForWriting(const Hub& hub);

    OpenMemoFile(OpenMemoFile&&) noexcept = default;
    OpenMemoFile& operator=(OpenMemoFile&&) noexcept = default;
    // A file opened for writing leaves its bytes, as its writes made them, to be kept.
    ~OpenMemoFile();

    // Opened for writing only.
    BinaryFile& file() { return file_; }
    ByteView bytes() const;
    const MemoFileLayout& layout() const { return layout_; }
    // The record whose text prefix lies at prefixOffset, when a whole record of category
    // starts there in the file now, at or after the first record. Only that one record is
    // read, so that fetching memo after memo does not walk the whole file each time.
    std::optional<MemoRecordRef> recordAt(std::uint64_t prefixOffset, unsigned category) const;
    // Writes one byte of a record's values (its status, its category), which leaves the
    // records sound. Throws FileError.
    void writeByte(std::uint64_t offset, std::uint8_t value);

private:
    OpenMemoFile(KeptFile::View view, MemoFileLayout layout);
    OpenMemoFile(KeptFile& keeper, BinaryFile file, MemoFileLayout layout);
    std::optional<KeptFile::View> view_;  // read only
    KeptFile* keeper_ = nullptr;          // opened for writing: where its bytes go back to
    BinaryFile file_;
    MemoFileLayout layout_;
};

}  // namespace qb::pilot
