#pragma once
// A small installation to try the program on: an AOL directory with two screen names (one of
// them with a French client's folder names), a Pilot Desktop directory with two users, and a
// settings file that points at both. quillbay-cli demo lays it out; tests and screenshots use
// it too.
//
//   DIR/aol/organize/bobhale       Bob's mail store: folders and subfolders, read and unread
//                                  mail, an attachment, a long letter, newsgroup postings
//   DIR/aol/organize/anneleroux    Anne's, with "Courrier retiré" and "Courrier à envoyer"
//   DIR/pilot/users.dat            the users Bob Hale (HaleB) and Anne Leroux (LerouxA)
//   DIR/pilot/<dir>/memopad/memopad.dat   InBox, OutBox, SentMail and two more categories
//   DIR/quillbay.ini               Bob and his first Pilot user, the folder of unread mail last
//                                  shown, mark read and move sent mail on
//   DIR/jpilot/                    a J-Pilot directory: the hand-held of Jenny Hale, its Memo
//                                  Pad database and the changes made in J-Pilot since its sync
//   DIR/quillbay-jpilot.ini        Anne's mail and Jenny's hand-held, the folder of Anne's unread
//                                  mail last shown, mark read and move sent mail on

#include <filesystem>
#include <string>
#include <string_view>

namespace qb::samples {

inline constexpr std::string_view kSampleBobScreenName = "bobhale";
inline constexpr std::string_view kSampleAnneScreenName = "anneleroux";
inline constexpr std::string_view kSampleBobPilotUser = "Bob Hale";
inline constexpr std::string_view kSampleBobPilotDirectory = "HaleB";
inline constexpr std::string_view kSampleAnnePilotUser = "Anne Leroux";
inline constexpr std::string_view kSampleAnnePilotDirectory = "LerouxA";
// Category numbers of both memo files (0 is Unfiled).
inline constexpr int kSampleInBoxCategory = 1;
inline constexpr int kSampleOutBoxCategory = 2;
inline constexpr int kSampleSentMailCategory = 3;
// The folder outline index of the folder with Anne's unread mail.
inline constexpr int kSampleAnneUnreadFolder = 3;

struct SampleInstallation {
    std::filesystem::path root;
    std::filesystem::path aolDir;        // DIR/aol/
    std::filesystem::path pilotDir;      // DIR/pilot/
    std::filesystem::path settingsFile;  // DIR/quillbay.ini
    std::filesystem::path mailStore;     // the configured screen name's PFC file
    std::filesystem::path memoFile;      // the configured Pilot user's memopad.dat
    std::string screenName;              // the configured AOL user
    std::string pilotUser;               // the configured Pilot user
    int lastFolder = 0;                  // PFC/Last Folder: the folder outline index of the unread mail
    int unreadInLastFolder = 0;
    // The second installation of the sample, on the same AOL directory: J-Pilot's.
    std::filesystem::path jpilotDir;           // DIR/jpilot/
    std::filesystem::path jpilotSettingsFile;  // DIR/quillbay-jpilot.ini
};

// Writes the sample into dir (created when missing). Its files replace files of the same names;
// nothing else in dir is touched. Throws std::runtime_error (or a filesystem error) when a file
// cannot be written.
SampleInstallation writeSampleInstallation(const std::filesystem::path& dir);

}  // namespace qb::samples
