#include "shell/settings/IniFile.h"

#include "platform/Cp1252.h"

namespace qb {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    // Otherwise the first line, a section header most often, would not read as one.
    if (text.starts_with(kByteOrderMark)) {
        ini.byteOrderMark_ = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    if (text.find("\r\n") == std::string_view::npos && text.find('\n') != std::string_view::npos)
        ini.lineBreak_ = "\n";
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line;
        line.text = std::string(raw);
        const std::string_view t = trim(raw);
        if (t.size() >= 2 && t.front() == '[') {
            // Up to the last bracket, so that a Pilot user named "Jo [home]" keeps a section.
            const std::size_t close = t.rfind(']');
            if (close != std::string_view::npos) {
                line.isHeader = true;
                line.section = std::string(trim(t.substr(1, close - 1)));
            }
        } else if (const std::size_t eq = raw.find('='); eq != std::string_view::npos && t.front() != ';') {
            line.key = std::string(trim(raw.substr(0, eq)));
            line.valueStart = eq + 1;
        }
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

std::string IniFile::serialize() const {
    std::string out(byteOrderMark_ ? kByteOrderMark : std::string_view());
    for (const auto& line : lines_) {
        out += line.text;
        out += lineBreak_;
    }
    return out;
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    // The file's names are read trimmed, so the names asked for are too.
    section = trim(section);
    key = trim(key);
    bool inSection = false;
    for (const auto& line : lines_) {
        if (line.isHeader) {
            inSection = equalsIgnoreCaseCp1252(line.section, section);
        } else if (inSection && !line.key.empty() && equalsIgnoreCaseCp1252(line.key, key)) {
            return line.text.substr(line.valueStart);
        }
    }
    return std::nullopt;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    // A value ends at its line's end: a line break inside it would add lines of its own.
    value = value.substr(0, value.find_first_of("\r\n"));
    // A name written with spaces around it would read back trimmed, find no match, and be added
    // again by every later write of the key.
    section = trim(section);
    key = trim(key);
    auto makeValueLine = [&](std::string_view keyName) {
        Line line;
        line.key = std::string(keyName);
        line.text = line.key + "=" + std::string(value);
        line.valueStart = line.key.size() + 1;
        return line;
    };
    bool inSection = false;
    std::optional<std::size_t> lastInSection;  // insertion point: after the section's last value
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        if (line.isHeader) {
            if (inSection) break;
            inSection = equalsIgnoreCaseCp1252(line.section, section);
            if (inSection) lastInSection = i;
        } else if (inSection) {
            if (!line.key.empty() && equalsIgnoreCaseCp1252(line.key, key)) {
                // The key keeps the spelling it has in the file.
                line = makeValueLine(line.key);
                return;
            }
            if (!trim(line.text).empty()) lastInSection = i;
        }
    }
    if (lastInSection) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*lastInSection + 1), makeValueLine(key));
        return;
    }
    if (!lines_.empty() && !trim(lines_.back().text).empty()) lines_.push_back(Line{});
    Line header;
    header.isHeader = true;
    header.section = std::string(section);
    header.text = "[" + header.section + "]";
    lines_.push_back(std::move(header));
    lines_.push_back(makeValueLine(key));
}

}  // namespace qb
