/*
 * Lays out a Palm database in memory from settings and records gathered through chained calls. The
 * calls mostly just store values; buildWithOffsets() then works in two stages, first fixing every
 * record's id and offset, then appending the bytes in file order. The offsets are computed rather
 * than measured, so the sizes used in the first stage must match what the second one writes.
 * Building changes no member, so a builder can be built again or extended afterwards.
 */
#include "samples/PalmDatabaseBuilder.h"

#include <stdexcept>

#include "pilot/format/BigEndian.h"
#include "pilot/format/PalmDatabase.h"
#include "samples/SampleFile.h"

namespace qb::samples {

namespace {

using pilot::appendBigEndian;

// The header's attribute for "back this database up at each sync", which the memo
// applications set on their databases.
constexpr std::uint16_t kBackupAttribute = 0x0008;
// The first id a hand-held hands out in these samples; each record takes the next.
constexpr std::uint32_t kFirstUniqueId = 0x00C80001;

// The text must be shorter than the field, so that at least one NUL follows it: a 32-byte field
// takes 31 characters at most, and "MemoDB" there is followed by 26 NULs.
void appendFixed(std::string& out, const std::string& text, std::size_t size) {
    if (text.size() >= size)
        throw std::length_error("\"" + text + "\" does not fit " + std::to_string(size) +
                                " bytes with its NUL");
    out += text;
    out.append(size - text.size(), '\0');
}

// No padding or NUL here: any other length would shift every header field that follows.
void appendTag(std::string& out, const std::string& tag) {
    if (tag.size() != 4) throw std::length_error("a type or creator is 4 characters: " + tag);
    out += tag;
}

}  // namespace

PalmDatabaseBuilder PalmDatabaseBuilder::memoPad() {
    return PalmDatabaseBuilder(std::string(pilot::kMemoPadDatabase), std::string(pilot::kDataType),
                               std::string(pilot::kMemoPadCreator));
}

PalmDatabaseBuilder PalmDatabaseBuilder::memos() {
    return PalmDatabaseBuilder(std::string(pilot::kMemosDatabase), std::string(pilot::kDataType),
                               std::string(pilot::kMemosCreator));
}

// The 16 slots must exist before the body runs, as setCategory() checks against their number. The
// lengths of the three strings are not checked until the build.
PalmDatabaseBuilder::PalmDatabaseBuilder(std::string name, std::string type, std::string creator)
    : name_(std::move(name)), type_(std::move(type)), creator_(std::move(creator)), categories_(16) {
    // The categories a hand-held starts with.
    setCategory(0, "Unfiled").setCategory(1, "Business").setCategory(2, "Personal");
}

// Replaces both name and id, so renaming a slot without giving an id resets the id to the slot
// number. A name too long for its field throws at the build, not here.
PalmDatabaseBuilder& PalmDatabaseBuilder::setCategory(std::size_t slot, std::string name,
                                                      std::optional<std::uint8_t> id) {
    if (slot >= categories_.size()) throw std::out_of_range("there are 16 category slots");
    categories_[slot] = {std::move(name), id.value_or(static_cast<std::uint8_t>(slot))};
    return *this;
}

PalmDatabaseBuilder& PalmDatabaseBuilder::setRenamedCategories(std::uint16_t mask) {
    renamed_ = mask;
    return *this;
}

PalmDatabaseBuilder& PalmDatabaseBuilder::setSortOrder(std::uint8_t order) {
    sortOrder_ = order;
    return *this;
}

// Categories, renamed mask and sort order stay stored but are then left out of the file.
PalmDatabaseBuilder& PalmDatabaseBuilder::withoutAppInfo() {
    appInfo_ = false;
    return *this;
}

PalmDatabaseBuilder& PalmDatabaseBuilder::setModificationNumber(std::uint32_t value) {
    modificationNumber_ = value;
    return *this;
}

PalmDatabaseBuilder& PalmDatabaseBuilder::setDates(std::uint32_t created, std::uint32_t modified,
                                                   std::uint32_t backedUp) {
    created_ = created;
    modified_ = modified;
    backedUp_ = backedUp;
    return *this;
}

// Flags give the high nibble and the category the low one, so neither can spill into the other:
// flags 0x10 with category 2 give 0x12.
PalmDatabaseBuilder& PalmDatabaseBuilder::addMemo(const std::string& text, std::uint8_t category,
                                                  std::uint8_t flags) {
    return addRecord({pilot::encodeMemoRecord(text),
                      static_cast<std::uint8_t>((flags & 0xF0) | (category & pilot::kRecordCategoryMask)),
                      std::nullopt});
}

// Bytes and attributes go into the file as given, without the masking that addMemo() does.
PalmDatabaseBuilder& PalmDatabaseBuilder::addRecord(PalmDatabaseRecordSpec record) {
    records_.push_back(std::move(record));
    return *this;
}

PalmDatabaseBuilt PalmDatabaseBuilder::buildWithOffsets() const {
    PalmDatabaseBuilt built;
    std::uint32_t nextId = kFirstUniqueId;
    for (const auto& r : records_) {
        const std::uint32_t id = r.uniqueId.value_or(nextId);
        built.uniqueIds.push_back(id);
        // A given id at or above the counter moves it on: after 0x00C80001, a given 0x00C80010
        // makes the next automatic id 0x00C80011. A lower one leaves the counter alone.
        if (id >= nextId) nextId = id + 1;
    }

    const auto count = static_cast<std::uint32_t>(records_.size());
    // The record list, then the two bytes Palm tools leave after it, then the application info.
    const std::uint32_t appInfoAt = static_cast<std::uint32_t>(pilot::kPdbHeaderSize) + 8 * count + 2;
    built.appInfoOffset = appInfo_ ? appInfoAt : 0;
    // Without application info the records start where it would have been. A first record of 10
    // bytes puts the second 10 bytes further on.
    std::uint32_t at = appInfoAt + (appInfo_ ? static_cast<std::uint32_t>(pilot::kMemoAppInfoSize) : 0);
    for (const auto& r : records_) {
        built.recordOffsets.push_back(at);
        at += static_cast<std::uint32_t>(r.bytes.size());
    }

    std::string& out = built.bytes;
    appendFixed(out, name_, 32);
    appendBigEndian(out, kBackupAttribute, 2);
    appendBigEndian(out, 0, 2);  // version
    appendBigEndian(out, created_, 4);
    appendBigEndian(out, modified_, 4);
    appendBigEndian(out, backedUp_, 4);
    appendBigEndian(out, modificationNumber_, 4);
    appendBigEndian(out, built.appInfoOffset, 4);
    appendBigEndian(out, 0, 4);  // no sort info
    appendTag(out, type_);
    appendTag(out, creator_);
    appendBigEndian(out, nextId, 4);  // the seed the next id comes from
    appendBigEndian(out, 0, 4);       // no further record list
    appendBigEndian(out, count, 2);
    for (std::size_t k = 0; k < records_.size(); ++k) {
        appendBigEndian(out, built.recordOffsets[k], 4);
        out += static_cast<char>(records_[k].attributes);
        // Three bytes complete the 8-byte entry, after four of offset and one of attributes;
        // 0x00C80001 is stored as C8 00 01.
        appendBigEndian(out, built.uniqueIds[k] & 0xFFFFFF, 3);
    }
    out.append(2, '\0');

    if (appInfo_) {
        appendBigEndian(out, renamed_, 2);
        std::uint8_t lastId = 0;
        // All the names come before all the ids, hence two loops over the same slots.
        for (const auto& [name, id] : categories_) appendFixed(out, name, pilot::kCategoryNameSize);
        for (const auto& [name, id] : categories_) {
            out += static_cast<char>(name.empty() ? 0 : id);
            // The highest id below 128 among the named slots; the default categories give 2, and
            // adding one with id 130 leaves it at 2.
            if (!name.empty() && id < 128 && id > lastId) lastId = id;
        }
        out += static_cast<char>(lastId);
        out.append(1, '\0');  // pad
        out.append(4, '\0');  // reserved
        out += static_cast<char>(sortOrder_);
        out.append(1, '\0');  // pad
    }
    for (const auto& r : records_) out += r.bytes;
    return built;
}

void PalmDatabaseBuilder::write(const std::filesystem::path& path) const { writeSampleFile(path, build()); }

}  // namespace qb::samples
