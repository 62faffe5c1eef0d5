// The settings file written key by key, as the programs save their settings and a Pilot user's
// category choices, over any file that may stand there.
//
// Each write succeeds and the value reads back as written (up to its first line break; cut to
// 127 characters at the default capacity), through a fresh read of the file. Every other key
// of the file reads as before, and every line of the old file is still there in its order, with
// its line breaks, save the one line that held the key: the write changes that line, or adds
// the key (and its section at the end of the file when there is none). A file saved as UTF-16
// is refused whole: nothing reads from it, nothing replaces it.
//
// Framing: a byte whose low two bits + 1 say how many writes are made and whose bit 2 starts
// without a settings file; per write a section byte (below 5: one of the program's sections;
// otherwise a section named by a text with a length byte, as a Pilot user's name is), a byte
// choosing one of the program's keys, and the value with a length byte; then the file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzFiles.h"
#include "platform/Cp1252.h"
#include "shell/settings/Settings.h"

using namespace qb;

namespace {

constexpr std::array<const char*, 5> kSections{"Files", "Options", "PFC", "Main Window", "Support"};
constexpr std::array<const char*, 15> kKeys{"Pilot", "AOL",         "User Name",   "Auto",    "Signature",
                                            "User",  "Load Unread", "Last Folder", "Top",     "Left",
                                            "inbox", "outbox",      "sentmail",    "HotSync", "Contact"};
constexpr std::string_view kUnset{"\x01unset"};  // a default no file can hold: line breaks end values

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// The (section, key) pairs a text seems to hold, to ask the settings about before and after.
std::vector<std::pair<std::string, std::string>> namesIn(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> names;
    std::string section;
    for (const std::string& line : linesOf(text)) {
        const std::string_view t = trimmed(line);
        if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string_view::npos) {
            section = std::string(trimmed(t.substr(1, t.rfind(']') - 1)));
        } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
            names.emplace_back(section, std::string(trimmed(std::string_view(line).substr(0, eq))));
        }
    }
    return names;
}

// The key of a value line: its text before "=", trimmed.
bool isLineOfKey(std::string_view line, std::string_view key) {
    const std::size_t eq = line.find('=');
    return eq != std::string_view::npos && equalsIgnoreCaseCp1252(trimmed(line.substr(0, eq)), key);
}

std::size_t crLfCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2))
        ++n;
    return n;
}

struct Write {
    std::string section;
    std::string key;
    std::string value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FrameReader in(data, size);
    const std::uint8_t how = in.byte();
    std::vector<Write> writes((how & 3) + 1);
    for (Write& w : writes) {
        const std::uint8_t section = in.byte();
        w.section = section < kSections.size() ? kSections[section] : in.shortText();
        w.key = kKeys[in.byte() % kKeys.size()];
        w.value = in.shortText();
    }
    std::string original = in.rest();
    // A file that breaks its lines with LF alone and ends in CR: the reader takes the CR for half
    // a line break, the rewrite's LF completes it and the file turns to CR LF. No value of ours
    // ends in CR and no writer of ours leaves such a file, so the CRs are dropped.
    if (original.find("\r\n") == std::string::npos && original.find('\n') != std::string::npos)
        while (!original.empty() && original.back() == '\r') original.pop_back();
    const auto file = fuzz::freshDirectory("settings_file") / "quillbay.ini";
    if ((how & 4) == 0) fuzz::writeWhole(file, original);
    Settings settings(file);
    // A file saved as UTF-16 is refused: no key reads from it and no write replaces it.
    if ((how & 4) == 0 && (original.starts_with("\xFF\xFE") || original.starts_with("\xFE\xFF"))) {
        for (const Write& w : writes) {
            QB_FUZZ_CHECK(settings.readSetting(w.section, w.key, kUnset, 0) == kUnset);
            QB_FUZZ_CHECK(!settings.writeSetting(w.section, w.key, w.value));
        }
        QB_FUZZ_CHECK(fuzz::readWhole(file).value() == original);
        return 0;
    }

    for (const Write& w : writes) {
        // A line break cannot stand in a section header: such a name is no Pilot user's.
        if (w.section.find_first_of("\r\n") != std::string::npos) continue;
        const std::string before = fuzz::readWhole(file).value_or("");
        auto names = namesIn(before);
        names.emplace_back(w.section, w.key);
        std::vector<std::string> valuesBefore;
        for (const auto& [section, key] : names)
            valuesBefore.push_back(settings.readSetting(section, key, kUnset, 0));

        QB_FUZZ_CHECK(settings.writeSetting(w.section, w.key, w.value));
        const std::string after = fuzz::readWhole(file).value();

        // Read back from the file.
        const std::string stored = w.value.substr(0, w.value.find_first_of("\r\n"));
        QB_FUZZ_CHECK(settings.readSetting(w.section, w.key, kUnset, 0) == stored);
        QB_FUZZ_CHECK(settings.readSetting(w.section, w.key, kUnset) == stored.substr(0, 127));
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto& [section, key] = names[i];
            if (equalsIgnoreCaseCp1252(trimmed(section), trimmed(w.section)) &&
                equalsIgnoreCaseCp1252(key, w.key))
                continue;
            QB_FUZZ_CHECK(settings.readSetting(section, key, kUnset, 0) == valuesBefore[i]);
        }

        // The old lines, in order: at most the key's own line changed, at most its line, its
        // section header and a blank line before it added.
        // A byte order mark at the start is kept and is no line of its own (a file may hold
        // nothing else).
        const auto text = [](std::string_view s) { return s.starts_with("\xEF\xBB\xBF") ? s.substr(3) : s; };
        const std::vector<std::string> a = linesOf(text(after)), b = linesOf(text(before));
        std::size_t prefix = 0, suffix = 0;
        while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
        while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
               a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
            ++suffix;
        const std::size_t removed = b.size() - prefix - suffix, added = a.size() - prefix - suffix;
        QB_FUZZ_CHECK(removed <= 1 && added <= 3 && added >= removed);
        if (removed == 1) QB_FUZZ_CHECK(isLineOfKey(b[prefix], w.key));
        if (added > 0) QB_FUZZ_CHECK(isLineOfKey(a[prefix + added - 1], w.key));
        // The file's line breaks are kept: CR LF unless it broke its lines with LF alone.
        const bool lfOnly =
            before.find("\r\n") == std::string::npos && before.find('\n') != std::string::npos;
        const auto lf = static_cast<std::size_t>(std::count(after.begin(), after.end(), '\n'));
        QB_FUZZ_CHECK(lf == a.size() && crLfCount(after) == (lfOnly ? 0 : lf));
    }
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    const auto framed = [](std::uint8_t how, const std::vector<Write>& ws, std::string_view file) {
        fuzz::FrameWriter w;
        w.byte(how);
        for (const Write& x : ws) {
            std::uint8_t section = 5;
            for (std::uint8_t i = 0; i < kSections.size(); ++i)
                if (x.section == kSections[i]) section = i;
            w.byte(section);
            if (section == 5) w.shortText(x.section);
            std::uint8_t key = 0;
            for (std::uint8_t i = 0; i < kKeys.size(); ++i)
                if (x.key == kKeys[i]) key = i;
            w.byte(key).shortText(x.value);
        }
        return w.with(file);
    };
    const std::string full =
        "; Quillbay settings\r\n"
        "[Files]\r\nPilot=/home/jo/pilot/\r\nAOL=/home/jo/aol30/\r\nUser Name=jdoe\r\n\r\n"
        "[Options]\r\n  User = 1\r\nSignature=--\\nJo\r\nLoad Unread\r\n; left alone\r\n\r\n"
        "[UserA]\r\ninbox=001\r\noutbox=002\r\n[Files]\r\nAuto=12:30\r\n[Jo [home]]\r\nHotSync=-1\r\n";
    return {
        framed(2, {{"Files", "Pilot", "/srv/pilot/"}, {"UserA", "sentmail", "003"}, {"Options", "User", "0"}},
               full),
        framed(1, {{"Files", "Auto", "07:45\r\nUser Name=evil"}, {"Jo [home]", "hotsync", "0"}}, full),
        framed(4 | 1, {{"Main Window", "Top", "120"}, {"Main Window", "Left", "80"}}, ""),
        framed(0, {{"Support", "Contact", std::string(200, 'c')}}, "[PFC]\nLast Folder=3\nno value line\n"),
        framed(0, {{"PFC", "Last Folder", "4"}}, "[PFC]\r\nLast Folder=3"),
        framed(0, {{"Files", "Auto", "9:05"}}, std::string("\xFF\xFE[\0P\0F\0C\0]\0", 12)),
    };
}
