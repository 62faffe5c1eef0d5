#pragma once
// Builds users.dat files of the Pilot Desktop for tests, benchmarks and the sample
// installation. Every byte is laid out in build(); the comments there say which bytes the
// program reads and which it steps over.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qb::samples {

struct UsersDatUser {
    std::string name;
    std::string directory;
    // The Memo Pad conduit's action byte (0 synchronise, 1 desktop overwrites Pilot); nothing
    // when the user never chose a default for the Memo Pad conduit.
    std::optional<std::uint8_t> memoAction;
    // Bytes from the end of the directory name to the next user's marker; grown to fit the
    // conduit settings when smaller. Ignored for the last user, whose settings end the file.
    std::size_t gapAfter = 0;
};

class UsersDatBuilder {
public:
    UsersDatBuilder& addUser(UsersDatUser user);
    UsersDatBuilder& addUser(std::string name, std::string directory,
                             std::optional<std::uint8_t> memoAction = std::nullopt);
    // Byte 0; by default the number of users added.
    UsersDatBuilder& setCount(std::uint8_t count);
    // Bytes 1..16, which the program never interprets (zeros and a version word by default).
    UsersDatBuilder& setHeader(const std::array<std::uint8_t, 16>& bytes);

    std::string build() const;
    void write(const std::filesystem::path& path) const;

private:
    std::vector<UsersDatUser> users_;
    std::optional<std::uint8_t> count_;
    std::array<std::uint8_t, 16> header_{0x00, 0x00, 0x03, 0x00};
};

}  // namespace qb::samples
