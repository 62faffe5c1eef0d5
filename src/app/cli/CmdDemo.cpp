// quillbay-cli demo: lays out the sample installation in a directory and runs one transfer over
// it, as the scheduler would run it, then says what went where and how to look at it.
#include <filesystem>
#include <optional>
#include <string>

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/PfcRecord.h"
#include "app/cli/Command.h"
#include "app/cli/ConsoleHost.h"
#include "app/cli/InstallationCheck.h"
#include "app/cli/TransferOutcome.h"
#include "pilot/PilotSide.h"
#include "platform/BinaryFile.h"
#include "samples/SampleFile.h"
#include "samples/SampleInstallation.h"
#include "samples/SampleJPilotDirectory.h"
#include "transfer/TransferRun.h"
#include "ui/Application.h"

namespace qb::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultDirectory = "quillbay-demo";
// Written first into every directory demo lays out: demo replaces only what it made.
constexpr const char* kMarkerName = ".quillbay-demo";
constexpr const char* kMarkerText =
    "Laid out by quillbay-cli demo; running it again lays the sample out afresh.\n";
// What the sample consists of, below the directory.
constexpr const char* kSampleEntries[] = {"aol", "pilot", "quillbay.ini", "jpilot", "quillbay-jpilot.ini"};

bool madeByDemo(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / kMarkerName, ec) && !fs::is_symlink(dir / kMarkerName, ec);
}

// The directory ready for a fresh sample, or an explanation of why it may not be used.
std::optional<std::string> prepare(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(dir, ec))) {
        if (!fs::is_directory(fs::symlink_status(dir, ec)) || !madeByDemo(dir))
            return dir.string() + " exists and was not made by quillbay-cli demo; name a new directory";
        // remove_all does not follow symbolic links: a link planted in the sample leads nowhere.
        for (const char* entry : kSampleEntries) fs::remove_all(dir / entry);
    }
    fs::create_directories(dir);
    samples::writeSampleFile(dir / kMarkerName, kMarkerText);
    return std::nullopt;
}

struct OutgoingFolder {
    std::string name;
    std::size_t unsent = 0;  // messages waiting to be sent
    std::uint32_t firstUnsentKey = 0;
};

std::optional<OutgoingFolder> outgoingFolder(PfcStore& pfc) {
    try {
        BinaryFile file = pfc.open();
        const pfc::PfcBytes bytes = pfc::PfcBytes::of(file);
        const auto index = pfc::PfcIndex::scan(bytes);
        const auto folder = pfc::collectFlashMailFolder(bytes, index, pfc::FlashMailFolder::Outgoing);
        if (!folder.nameAccepted) return std::nullopt;
        OutgoingFolder out{pfc::recordText(bytes, folder.folderOffset), folder.unread.size(), 0};
        if (!folder.unread.empty()) out.firstUnsentKey = folder.unread.front().key;
        return out;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// Live memos of the category of the current user.
std::size_t memosIn(const Hub& hub, int category) {
    if (category < 0) return 0;
    try {
        std::size_t count = 0;
        for (const pilot::PilotMemo& memo : pilot::pilotSide(hub).memos(hub))
            count += memo.category == static_cast<unsigned>(category);
        return count;
    } catch (const FileError&) {
        return 0;
    }
}

std::string plural(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A path as a shell takes it: as it is when it holds only safe characters, else in quotes.
std::string shellWord(const std::string& path) {
    const bool safe = !path.empty() && path.find_first_not_of(
                                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "0123456789/._-+,:@%") == std::string::npos;
    if (safe) return path;
    std::string quoted = "'";
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The quillbay-cli that runs now, so that the hints work without it on the PATH.
std::string runningProgram() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("quillbay-cli") : shellWord(exe.string());
}

int outlineIndexOf(const Outline& outline, const std::string& name) {
    for (std::size_t i = 0; i < outline.count(); ++i)
        if (outline.item(i).text == name) return static_cast<int>(i);
    return -1;
}

// One transfer over one of the sample's installations, as quillbay would run it at the scheduled
// time (and quillbay-cli transfer without keys): started up on its settings, then Update,
// Select Unread, add to the transfer list and START. Says what went where.
class SampleTransfer {
public:
    SampleTransfer(Invocation& inv, const fs::path& settingsFile)
        : inv_(inv),
          settingsFile_(settingsFile),
          host_(*inv.err, inv.raw),
          settings_(settingsFile),
          watch_(settings_),
          program_(host_, settings_) {}

    void run() {
        startUpOn(program_, watch_);
        Hub& hub = program_.hub();
        const Form1& f = hub.form1;
        const auto outgoingBefore = outgoingFolder(program_.pfc());
        std::size_t messages = 0, outboxMemos = 0;
        std::string lastStatus;
        program_.transfer().onProgress = [&](TransferDirection direction, std::size_t, std::size_t total) {
            (direction == TransferDirection::Incoming ? messages : outboxMemos) = total;
        };
        program_.transfer().onStatus = [&](const std::string& status) { lastStatus = status; };
        // Every failure is printed from the summary at the end (report).
        program_.transfer().boxesUntoldFailures = false;
        const std::size_t inboxBefore = memosIn(hub, f.Combo1.listIndex());
        const std::string folderName = f.Outline1.text();
        program_.scheduler().scheduledTransfer();
        const std::size_t inboxAfter = memosIn(hub, f.Combo1.listIndex());
        outgoingAfter_ = outgoingFolder(program_.pfc());

        const std::size_t memos = inboxAfter >= inboxBefore ? inboxAfter - inboxBefore : 0;
        const std::size_t written =
            outgoingBefore && outgoingAfter_ && outgoingAfter_->unsent >= outgoingBefore->unsent
                ? outgoingAfter_->unsent - outgoingBefore->unsent
                : 0;
        outgoingName_ = outgoingAfter_ ? outgoingAfter_->name : "Outgoing FlashMail";
        const bool jpilot = pilot::pilotSide(hub).kind() == pilot::PilotKind::JPilot;
        inv_.printLine("Transfer between " + hub.state.AolUser +
                       (jpilot ? " and the J-Pilot user " : " and the Pilot user ") + f.Combo2.text() + ": " +
                       lastStatus);
        inv_.printLine("  Incoming: " + plural(messages, "unread message", "unread messages") + " of \"" +
                       folderName + "\" became " + plural(memos, "memo", "memos") + " in category " +
                       f.Combo1.text() + " of " + f.Combo2.text() + ".");
        inv_.printLine("  Outgoing: " + std::to_string(written) + " of " +
                       plural(outboxMemos, "OutBox memo", "OutBox memos") + " became messages in the " +
                       outgoingName_ + " folder" +
                       (outboxMemos > written
                            ? "; " + std::to_string(outboxMemos - written) + " gave no letter and " +
                                  (outboxMemos - written == 1 ? "stays" : "stay") + " in the OutBox:"
                            : std::string(".")));
        for (const MemoLeftInOutbox& memo : program_.transfer().summary().memosLeftInOutbox)
            inv_.printLine("    " + memo.key + " \"" + memo.title + "\": " + memo.reason + ".");
    }

    // The commands that show the result.
    void printHints(std::ostream& out) {
        const Form1& f = program_.hub().form1;
        const std::string cli = runningProgram() + " --settings " + shellWord(settingsFile_.string());
        out << "  " << cli << " memos " << f.Combo1.listIndex() << "\n"
            << "  " << cli << " messages " << outlineIndexOf(f.Outline1, outgoingName_) << "\n";
        if (outgoingAfter_ && outgoingAfter_->firstUnsentKey)
            out << "  " << cli << " show " << outgoingAfter_->firstUnsentKey << "\n";
    }

    int report() { return reportTransferOutcome(inv_, program_.transfer().summary(), watch_); }

private:
    Invocation& inv_;
    fs::path settingsFile_;
    ConsoleHost host_;
    Settings settings_;
    Settings::Watch watch_;
    Application program_;
    std::optional<OutgoingFolder> outgoingAfter_;
    std::string outgoingName_;
};

int runDemo(Invocation& inv) {
    const fs::path dir =
        fs::absolute(inv.operands.empty() ? fs::path(kDefaultDirectory) : fs::path(inv.operands[0]));
    if (const auto refused = prepare(dir)) {
        inv.error(*refused);
        return kExitFailure;
    }
    const samples::SampleInstallation sample = samples::writeSampleInstallation(dir);
    std::ostream& out = *inv.out;
    out << "Sample installation laid out in " << sample.root.string() << ":\n"
        << "  AOL directory   " << sample.aolDir.string() << " (screen names "
        << samples::kSampleBobScreenName << " and " << samples::kSampleAnneScreenName << ")\n"
        << "  Pilot Desktop   " << sample.pilotDir.string() << " (users " << samples::kSampleBobPilotUser
        << " and " << samples::kSampleAnnePilotUser << ")\n"
        << "  Settings        " << sample.settingsFile.string() << "\n"
        << "  J-Pilot         " << sample.jpilotDir.string() << " (user " << samples::kSampleJPilotUser
        << ")\n"
        << "  Settings        " << sample.jpilotSettingsFile.string() << " ("
        << samples::kSampleAnneScreenName << " and J-Pilot)\n\n";

    SampleTransfer desktop(inv, sample.settingsFile);
    desktop.run();
    out << "\n";
    SampleTransfer jpilot(inv, sample.jpilotSettingsFile);
    jpilot.run();

    out << "\nLook at the result:\n";
    desktop.printHints(out);
    jpilot.printHints(out);
    // The sample is laid out either way; a run that did not go through says what failed.
    const int first = desktop.report();
    const int second = jpilot.report();
    return first != kExitOk ? first : second;
}

const CommandRegistration registration{{
    .name = "demo",
    .operands = {"[DIR]"},
    .summary = "lay out a sample installation and run one transfer over it",
    .description = "DIR is ./quillbay-demo unless given. It holds an AOL directory with two screen "
                   "names, a Pilot Desktop directory with two users and a quillbay.ini naming them, and "
                   "a J-Pilot directory with quillbay-jpilot.ini, which names it and the second screen "
                   "name; demo runs a transfer over each. "
                   "demo refuses a directory it did not make, and lays the sample out afresh in one "
                   "it made.",
    .run = runDemo,
}};

}  // namespace

}  // namespace qb::cli
