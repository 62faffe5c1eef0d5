#pragma once
// A small installation for the desktop tests and the screenshots, made with the builders: an
// AOL directory with one screen name's mail store, a Pilot Desktop directory with one user
// and a Memo Pad file, and (unless told otherwise) a quillbay.ini that points at both.

#include <filesystem>
#include <string>

namespace qb::test {

struct SampleInstallation {
    std::filesystem::path aolDir;    // holds aol.exe and organize/
    std::filesystem::path pilotDir;  // holds pilot.exe, users.dat and the user's directory
    std::filesystem::path settingsFile;
    std::filesystem::path memoFile;
    std::string screenName;  // "quillfan"
    std::string pilotUser;   // "Ann Pilot"
};

// Folder outline of the mail store, depth first: Incoming FlashMail (three unread, one
// read), Outgoing FlashMail, Correspondence (two read) with the subfolder Family (one
// unread), Newsletters (empty).
inline constexpr int kIncomingFolder = 0;
inline constexpr int kCorrespondenceFolder = 2;
inline constexpr int kFamilyFolder = 3;

SampleInstallation makeSampleInstallation(const std::filesystem::path& dir, bool withSettings = true);
// The settings file of a configured installation (Setup's OK writes the same keys).
void writeSampleSettings(const SampleInstallation& sample);

}  // namespace qb::test
