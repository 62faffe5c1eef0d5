/*
 * Reads a Palm database held in memory into a header, optional category data and a list of
 * records, and converts memo texts to and from record bytes. Reading goes from the fixed header to
 * the record list, and checks the offsets found there before the blocks and records they point to
 * are cut out. Those later cuts carry no range checks of their own, so the order of the steps
 * matters. What breaks the layout is thrown as an error that names the place in the file.
 */
#include "pilot/format/PalmDatabase.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "pilot/format/BigEndian.h"
#include "pilot/format/PilotFormatError.h"

namespace qb::pilot {

namespace {

// Bytes up to the first NUL of a fixed-size field.
std::string fixedText(ByteView data, std::uint64_t offset, std::size_t size) {
    // The caller must know that the whole field lies inside the data. A field without a NUL gives
    // all size bytes.
    const auto begin = data.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(size), std::uint8_t{0});
    return {begin, end};
}

PalmDatabaseHeader readHeader(const PilotBytes& in) {
    const ByteView data = in.data();
    // Must come first: the name, type and creator below are taken straight from the data without a
    // check of their own.
    if (data.size() < kPdbHeaderSize)
        in.truncated(data.size(), "the database header of " + std::to_string(kPdbHeaderSize) +
                                      " bytes ends after " + std::to_string(data.size()));
    PalmDatabaseHeader h;
    h.name = fixedText(data, 0, 32);
    h.attributes = static_cast<std::uint16_t>(in.number(32, 2, "attributes"));
    h.version = static_cast<std::uint16_t>(in.number(34, 2, "version"));
    h.creationDate = in.number(36, 4, "creation date");
    h.modificationDate = in.number(40, 4, "modification date");
    h.backupDate = in.number(44, 4, "backup date");
    h.modificationNumber = in.number(48, 4, "modification number");
    h.appInfoOffset = in.number(kPdbAppInfoOffsetAt, 4, "application info offset");
    h.sortInfoOffset = in.number(56, 4, "sort info offset");
    // Type and creator are four raw bytes each, kept whole even if one is NUL, unlike the name.
    h.type.assign(reinterpret_cast<const char*>(data.data()) + 60, 4);
    h.creator.assign(reinterpret_cast<const char*>(data.data()) + 64, 4);
    h.uniqueIdSeed = in.number(68, 4, "unique id seed");
    h.nextRecordListId = in.number(72, 4, "next record list id");
    h.recordCount = static_cast<std::uint16_t>(in.number(kPdbRecordCountAt, 2, "record count"));
    return h;
}

PalmCategories readCategories(ByteView block) {
    PalmCategories c;
    // The result is dereferenced unchecked, so the block must hold at least kCategoryBlockSize
    // bytes; readPalmDatabase tests that before it calls. The names follow these two bytes, then
    // one id byte for each name, then the last unique id.
    c.renamed = static_cast<std::uint16_t>(*bigEndianAt(block, 0, 2));
    for (std::size_t k = 0; k < kCategoryCount; ++k) {
        c.names[k] = fixedText(block, 2 + k * kCategoryNameSize, kCategoryNameSize);
        c.ids[k] = block[2 + kCategoryCount * kCategoryNameSize + k];
    }
    c.lastUniqueId = block[2 + kCategoryCount * kCategoryNameSize + kCategoryCount];
    return c;
}

}  // namespace

PalmDatabase readPalmDatabase(ByteView data, const std::string& name) {
    // The byte order set here governs the numbers readHeader reads through in as well as those
    // read below.
    const PilotBytes in(data, name, ByteOrder::MostFirst);
    PalmDatabase db;
    db.header = readHeader(in);
    const PalmDatabaseHeader& h = db.header;
    // A resource database (.prc) lists its entries in another form.
    if ((h.attributes & kPdbResourceAttribute) != 0)
        in.corrupt(32, "the attributes mark a resource database, not a database of records");
    // Files keep one record list; a chained one is the hand-held's memory layout, never a file's.
    if (h.nextRecordListId != 0)
        in.corrupt(72, "the next record list id is " + std::to_string(h.nextRecordListId) +
                           ", where a file holds a single record list");

    // The lowest offset at which a block or a record may start.
    const std::uint64_t listEnd = kPdbHeaderSize + std::uint64_t{h.recordCount} * kPdbRecordEntrySize;
    if (listEnd > data.size())
        in.truncated(kPdbRecordCountAt, "the record list of " + std::to_string(h.recordCount) +
                                            " entries runs past the end of the file");

    // The first byte that belongs to a record: nothing may lie between there and the list's end
    // but the application and sort info.
    const std::uint64_t firstRecord =
        h.recordCount > 0 ? in.number(kPdbHeaderSize, 4, "offset of record 1") : data.size();

    // Application info, then sort info, each up to what follows it.
    const auto checkBlock = [&](std::uint32_t offset, std::uint64_t fieldAt, const char* what) {
        // Offset 0 means that the file has no such block.
        if (offset == 0) return;
        if (offset < listEnd)
            in.corrupt(fieldAt, std::string("the ") + what + " at " + std::to_string(offset) +
                                    " lies inside the header or the record list");
        // An offset equal to firstRecord passes and stands for an empty block. firstRecord itself
        // is not yet checked here; the loop over the records does that before any block is cut
        // out.
        if (offset > firstRecord)
            in.corrupt(fieldAt, std::string("the ") + what + " at " + std::to_string(offset) +
                                    (h.recordCount > 0 ? " lies past the first record"
                                                       : " lies past the end of the file"));
    };
    checkBlock(h.appInfoOffset, kPdbAppInfoOffsetAt, "application info");
    checkBlock(h.sortInfoOffset, 56, "sort info");
    // Equal offsets pass and leave the application info empty. A smaller sort info offset would
    // make the length computed for the application info wrap around.
    if (h.appInfoOffset != 0 && h.sortInfoOffset != 0 && h.sortInfoOffset < h.appInfoOffset)
        in.corrupt(56, "the sort info at " + std::to_string(h.sortInfoOffset) +
                           " lies before the application info at " + std::to_string(h.appInfoOffset));

    std::set<std::uint32_t> ids;
    std::uint64_t previous = 0;
    for (std::uint16_t k = 0; k < h.recordCount; ++k) {
        const std::uint64_t entry = kPdbHeaderSize + std::uint64_t{k} * kPdbRecordEntrySize;
        const std::string label = "record " + std::to_string(k + 1);
        PalmRecord r;
        r.offset = in.number(entry, 4, "offset of " + label);
        r.attributes = in.u8(entry + 4, "attributes of " + label);
        r.uniqueId = in.number(entry + 5, 3, "unique id of " + label);
        if (r.offset < listEnd)
            in.corrupt(entry, label + " at " + std::to_string(r.offset) +
                                  " lies inside the header or the record list");
        // A record must start on a byte of the file, so the last one holds at least one byte too.
        if (r.offset >= data.size())
            in.truncated(entry,
                         label + " at " + std::to_string(r.offset) + " starts past the end of the file");
        // Offsets must rise strictly: after a record at 200, another at 200 is refused. The length
        // subtraction further down relies on this.
        if (k > 0 && r.offset <= previous)
            in.corrupt(entry, label + " at " + std::to_string(r.offset) + " does not follow record " +
                                  std::to_string(k) + " at " + std::to_string(previous) +
                                  " (records overlap or are out of order)");
        // Id 0 may occur any number of times; other ids must be unique within the file.
        if (r.uniqueId != 0 && !ids.insert(r.uniqueId).second)
            in.corrupt(entry + 5,
                       label + " has the unique id " + std::to_string(r.uniqueId) + " of an earlier record");
        previous = r.offset;
        db.records.push_back(std::move(r));
    }
    // The records lie inside the data now, and so does everything before the first one.
    if (h.appInfoOffset != 0) {
        // With application info at 100, sort info at 400 and the first record at 420, the block is
        // the 300 bytes from 100 to 399; without sort info it would run to 419.
        const std::uint64_t appInfoEnd = h.sortInfoOffset != 0 ? h.sortInfoOffset : firstRecord;
        const ByteView block = data.subspan(h.appInfoOffset, appInfoEnd - h.appInfoOffset);
        // A block too short for the category table or for the sort order byte is no error; the
        // field concerned is just not set.
        if (block.size() >= kCategoryBlockSize) db.categories = readCategories(block);
        if (block.size() >= kMemoAppInfoSize) db.sortOrder = block[kMemoSortOrderAt];
    }
    // A second pass, because the list stores no lengths: a record ends where the next one starts,
    // the last at the end of the file. Offsets 120 and 150 in a 200-byte file give lengths 30 and
    // 50.
    for (std::size_t k = 0; k < db.records.size(); ++k) {
        PalmRecord& r = db.records[k];
        const std::uint64_t end = k + 1 < db.records.size() ? db.records[k + 1].offset : data.size();
        r.length = static_cast<std::uint32_t>(end - r.offset);
        r.bytes.assign(reinterpret_cast<const char*>(data.data()) + r.offset, r.length);
    }
    return db;
}

bool isMemoDatabase(const PalmDatabaseHeader& header) {
    return header.type == kDataType && (header.creator == kMemoPadCreator || header.creator == kMemosCreator);
}

std::string_view memoRecordText(std::string_view recordBytes) {
    // Without a NUL, find gives npos and substr returns all the bytes. The result is a view into
    // recordBytes and is valid only as long as they are.
    return recordBytes.substr(0, recordBytes.find('\0'));
}

std::string encodeMemoRecord(std::string_view text) {
    // memoRecordText stops at the first NUL, so a text holding one would come back cut short; it
    // is refused instead.
    if (text.find('\0') != std::string_view::npos)
        throw std::invalid_argument("a memo text ends at its first NUL; this one holds another");
    std::string out(text);
    out += '\0';
    return out;
}

}  // namespace qb::pilot
