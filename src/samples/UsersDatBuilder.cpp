#include "samples/UsersDatBuilder.h"

#include <stdexcept>

#include "samples/SampleFile.h"

namespace qb::samples {

namespace {

// One conduit setting as the builder writes it: the conduit's creator code stored low byte
// first ("memo" reads "omem"), the action byte, then three reserved zero bytes.
void appendConduit(std::string& out, std::string_view reversedCreator, std::uint8_t action) {
    out += reversedCreator;
    out += static_cast<char>(action);
    out.append(3, '\0');
}

// The settings block that follows a user's directory name: two bytes that the conduit search
// steps over, then the conduit settings. Address book and date book always have one; the Memo
// Pad only when the user chose a default for it.
std::string settingsBlock(const UsersDatUser& user) {
    std::string out(2, '\0');
    appendConduit(out, "rdda", 0);
    appendConduit(out, "etad", 0);
    if (user.memoAction) appendConduit(out, "omem", *user.memoAction);
    return out;
}

void appendShort(std::string& out, const std::string& text) {
    if (text.size() > 255) throw std::length_error("users.dat names hold at most 255 characters: " + text);
    out += static_cast<char>(text.size());
    out += text;
}

}  // namespace

UsersDatBuilder& UsersDatBuilder::addUser(UsersDatUser user) {
    users_.push_back(std::move(user));
    return *this;
}

UsersDatBuilder& UsersDatBuilder::addUser(std::string name, std::string directory,
                                          std::optional<std::uint8_t> memoAction) {
    return addUser(UsersDatUser{std::move(name), std::move(directory), memoAction});
}

UsersDatBuilder& UsersDatBuilder::setCount(std::uint8_t count) {
    count_ = count;
    return *this;
}

UsersDatBuilder& UsersDatBuilder::setHeader(const std::array<std::uint8_t, 16>& bytes) {
    header_ = bytes;
    return *this;
}

std::string UsersDatBuilder::build() const {
    std::string out;
    // Byte 0: the user count. Bytes 1..16: not interpreted.
    out += static_cast<char>(count_.value_or(static_cast<std::uint8_t>(users_.size())));
    out.append(header_.begin(), header_.end());
    for (std::size_t i = 0; i < users_.size(); ++i) {
        const UsersDatUser& user = users_[i];
        if (i > 0) {
            // A further entry: the marker 00 01 80, four bytes not interpreted (a flag word and
            // the user's number as the builder fills them), then name and directory.
            out += std::string_view("\x00\x01\x80", 3);
            out += std::string{'\x01', '\0', static_cast<char>(i), '\0'};
        }
        appendShort(out, user.name);
        appendShort(out, user.directory);
        std::string settings = settingsBlock(user);
        if (i + 1 < users_.size() && settings.size() < user.gapAfter) settings.resize(user.gapAfter, '\0');
        out += settings;
    }
    return out;
}

void UsersDatBuilder::write(const std::filesystem::path& path) const { writeSampleFile(path, build()); }

}  // namespace qb::samples
