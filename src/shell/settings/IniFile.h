#pragma once
// A private-profile (INI) file as the data in memory: sections of "key=value" lines.
// Section and key names match without regard to case or to the spaces and tabs around them
// (a Pilot user's name may end in a space); values are kept byte for byte; every other line
// (comments, blank lines, unknown sections) survives a rewrite. A UTF-8 byte order mark at the
// start (Notepad writes one) is no part of the first line, and is written back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class IniFile {
public:
    static IniFile parse(std::string_view text);
    std::string serialize() const;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Replaces the key's value, or adds the key (and the section) at its end. The value is
    // kept up to its first line break.
    void set(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Line {
        std::string text;     // the line as stored, without its line break
        std::string section;  // for a header line: the section name; empty otherwise
        std::string key;      // for a value line: the key (trimmed); empty otherwise
        std::size_t valueStart = 0;
        bool isHeader = false;
    };
    std::vector<Line> lines_;
    bool byteOrderMark_ = false;
    std::string lineBreak_ = "\r\n";
};

}  // namespace qb
