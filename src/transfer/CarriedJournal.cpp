#include "transfer/CarriedJournal.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/SizeLimits.h"

namespace qb {

namespace {

// Version 2: each message with its status and fingerprint (version 1 notes had the key alone,
// and are set aside as no note).
constexpr std::string_view kFirstLine = "Quillbay carried messages 2\n";

// The whole text must be digits that fit 64 bits: "", "-1", "12x" and an overflowing number are
// refused.
bool parseNumber(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Three numbers apart by single spaces, and nothing else.
bool parseNumbers(std::string_view line, std::uint64_t (&out)[3]) {
    for (std::uint64_t& n : out) {
        const auto space = line.find(' ');
        if (!parseNumber(line.substr(0, space), n)) return false;
        line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
    }
    return line.empty();
}

}  // namespace

std::filesystem::path carriedJournalPath(const std::filesystem::path& memoFile) {
    return memoFile.parent_path() / "Temp2.jnl";
}

void writeCarriedJournal(const std::filesystem::path& path, const CarriedMessages& carried) {
    std::string text(kFirstLine);
    text += std::to_string(carried.device) + " " + std::to_string(carried.inode) + " " +
            std::to_string(carried.bornNs) + "\n";
    text += carried.store + "\n";
    for (const pfc::UnreadMail& m : carried.messages)
        text += std::to_string(m.key) + " " + std::to_string(m.status) + " " + std::to_string(m.fingerprint) +
                "\n";
    // The last line says the note is whole.
    text += "end\n";
    clearFixedName(path);
    BinaryFile out(path, OpenMode::CreateNew);
    out.writeAt(0, text);
    out.flush();
    // The note's name must be on the disk before the memo file's rename can be: a power cut
    // that kept the rename and lost the note would have the messages carried again.
    syncDirectory(path.parent_path());
}

void removeCarriedJournal(const std::filesystem::path& path) {
    // No note: nothing to make durable (the run that removed one synced its directory then).
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return;
    clearFixedName(path);
    // Gone for good: a note that came back after a power cut would be applied once more.
    syncDirectory(path.parent_path());
}

std::optional<std::string> readNoteText(const std::filesystem::path& path, std::string* problem) {
    try {
        const BinaryFile in(path, OpenMode::Read, ShareMode::Shared, kNoteLimit);
        const auto bytes = in.readBytes(0, static_cast<std::size_t>(in.length()));
        return std::string(bytes.begin(), bytes.end());
    } catch (const FileError& e) {
        if (problem && e.kind() != FileErrorKind::NotFound) *problem = e.what();
        return std::nullopt;
    }
}

std::optional<CarriedMessages> readCarriedJournal(const std::filesystem::path& path, std::string* problem) {
    const auto read = readNoteText(path, problem);
    if (!read) return std::nullopt;
    const std::string& text = *read;
    if (text.rfind(kFirstLine, 0) != 0 || text.size() < 4 || text.compare(text.size() - 4, 4, "end\n") != 0) {
        if (problem) *problem = path.string() + " is not a whole note";
        return std::nullopt;
    }
    std::vector<std::string_view> lines;
    std::string_view rest = std::string_view(text).substr(kFirstLine.size());
    for (std::size_t eol; (eol = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(eol + 1))
        lines.push_back(rest.substr(0, eol));
    if (lines.size() < 3) {
        if (problem) *problem = path.string() + " is not a whole note";
        return std::nullopt;
    }
    CarriedMessages carried;
    const auto notWhole = [&]() -> std::optional<CarriedMessages> {
        if (problem) *problem = path.string() + " is not a whole note";
        return std::nullopt;
    };
    // "device inode born"
    std::uint64_t numbers[3] = {};
    if (!parseNumbers(lines[0], numbers) ||
        numbers[2] > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return notWhole();
    carried.device = numbers[0];
    carried.inode = numbers[1];
    carried.bornNs = static_cast<std::int64_t>(numbers[2]);
    carried.store = std::string(lines[1]);
    // "key status fingerprint"
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        std::uint64_t m[3] = {};
        if (!parseNumbers(lines[i], m) || m[0] == 0 || m[0] > 0xFFFFFFFFu || m[1] > 0xFF) return notWhole();
        carried.messages.push_back({static_cast<std::uint32_t>(m[0]), static_cast<std::uint8_t>(m[1]), m[2]});
    }
    return carried;
}

bool holdsCarried(const std::filesystem::path& memoFile, const CarriedMessages& carried) {
    const auto now = BinaryFile::identityOf(memoFile);
    // A file made after the noted one was removed may have its device and inode; its birth time
    // tells them apart where the file system keeps one.
    return now && now->device == carried.device && now->inode == carried.inode &&
           now->bornNs == carried.bornNs;
}

}  // namespace qb
