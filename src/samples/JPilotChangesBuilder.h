#pragma once
// Builds J-Pilot's change files (.pc3) record by record, as J-Pilot writes them: a 21-byte
// header of version 2 before each record, the type, id and attributes it gives each kind of
// change. Any field can be set otherwise, and bytes can follow the last record, for the cases
// a reader must refuse or grade as torn.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pilot/format/JPilotChanges.h"

namespace qb::samples {

struct Pc3RecordSpec {
    std::uint32_t type = static_cast<std::uint32_t>(pilot::Pc3Type::NewPc);
    std::uint32_t uniqueId = 0;
    std::uint8_t attributes = 0;
    std::string bytes;
    std::uint32_t headerLength = pilot::kPc3HeaderLength;  // above 21: zero bytes fill the header
    std::uint32_t headerVersion = pilot::kPc3HeaderVersion;
    std::optional<std::uint32_t> recordLength;  // the stored rec_len, when it is not the bytes' size
};

class JPilotChangesBuilder {
public:
    // A memo made on the desktop (NEW_PC_REC).
    JPilotChangesBuilder& addNewMemo(std::uint32_t id, const std::string& text, std::uint8_t category,
                                     bool secret = false);
    // A memo of the database deleted on the desktop: DELETED_PALM_REC with its copy.
    JPilotChangesBuilder& addDeletion(std::uint32_t id, const std::string& oldText, std::uint8_t attributes);
    // A memo of the database edited on the desktop: MODIFIED_PALM_REC with the old copy, then
    // REPLACEMENT_PALM_REC with the new text and attributes.
    JPilotChangesBuilder& addEdit(std::uint32_t id, const std::string& oldText, std::uint8_t oldAttributes,
                                  const std::string& newText, std::uint8_t newAttributes);
    JPilotChangesBuilder& addRecord(Pc3RecordSpec record);
    // Bytes after the last record: a record cut short, or anything else.
    JPilotChangesBuilder& setTrailer(std::string bytes);

    // Offset of each record's header.
    std::vector<std::uint64_t> recordOffsets() const;
    std::string build() const;
    void write(const std::filesystem::path& path) const;

private:
    std::vector<Pc3RecordSpec> records_;
    std::string trailer_;
};

}  // namespace qb::samples
