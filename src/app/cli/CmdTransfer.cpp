// quillbay-cli transfer: one transfer run, as START or the daily schedule makes it.

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "app/cli/Command.h"
#include "app/cli/ConsoleHost.h"
#include "app/cli/InstallationCheck.h"
#include "app/cli/Json.h"
#include "app/cli/ProgressLine.h"
#include "app/cli/TransferOutcome.h"
#include "shell/SettingsLoad.h"
#include "transfer/TransferRun.h"
#include "ui/Application.h"

namespace qb::cli {

namespace {

struct TransferOptions {
    std::vector<std::uint32_t> keys;
    bool haveKeys = false;
    bool sendOnly = false;
    bool receiveOnly = false;
};

std::vector<std::uint32_t> parseKeys(const std::string& list) {
    std::vector<std::uint32_t> keys;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto key = pfc::parseMessageKey(item);
        if (!key) throw UsageError{"'" + item + "' is not a message key (see quillbay-cli messages)"};
        keys.push_back(*key);
    }
    if (keys.empty()) throw UsageError{"--keys needs at least one message key"};
    return keys;
}

TransferOptions parseOptions(const Invocation& inv) {
    TransferOptions o;
    o.sendOnly = inv.has("--send-only");
    o.receiveOnly = inv.has("--receive-only");
    // Every --keys list, joined in the order given.
    for (const std::string& list : inv.values("--keys")) {
        const std::vector<std::uint32_t> keys = parseKeys(list);
        o.keys.insert(o.keys.end(), keys.begin(), keys.end());
        o.haveKeys = true;
    }
    if (o.sendOnly && o.receiveOnly) throw UsageError{"--send-only and --receive-only exclude each other"};
    return o;
}

// The chosen messages on the transfer list, each with its listing line, in the order given.
// False (reported) when a key names no mail item of the store.
bool queueMessages(const Invocation& inv, Program& program, const std::vector<std::uint32_t>& keys) {
    Form1& main = program.hub().form1;
    if (program.hub().state.AolDir.empty()) {
        inv.error("no AOL directory is set, so no message can be chosen (run quillbay to set it up)");
        return false;
    }
    main.clearTransferList();
    const BinaryFile file = program.pfc().open();
    const pfc::PfcBytes bytes = pfc::PfcBytes::of(file);
    const auto& slots = program.pfc().index().slots();
    for (const std::uint32_t key : keys) {
        const bool indexed = std::find(slots.begin(), slots.end(), key) != slots.end();
        const std::uint32_t offset = pfc::offsetOfKey(key);
        if (!indexed || !bytes.has(offset, pfc::kSummaryRecordSize) ||
            !pfc::isItemType(pfc::recordType(bytes, offset))) {
            inv.error("no message has the key " + pfc::keyText(key) + " (see quillbay-cli messages)");
            return false;
        }
        main.List13.addItem(pfc::recordText(bytes, offset));
        main.List14.addItem(pfc::keyText(key));
    }
    main.showTransferCount();
    return true;
}

// A message of the run starts on a line of its own, not behind the progress line.
class TransferHost : public ConsoleHost {
public:
    TransferHost(const Invocation& inv, ProgressLine& progress)
        : ConsoleHost(*inv.err, inv.raw), progress_(progress) {}
    void messageBox(const std::string& text) override {
        progress_.clear();
        ConsoleHost::messageBox(text);
    }
    void explain(const std::string& cause) override {
        progress_.clear();
        ConsoleHost::explain(cause);
    }

private:
    ProgressLine& progress_;
};

// The exit status of a run: 0 only when every step went through. After a failure the last
// line on standard error says which step failed, on which file, and why.
// The run in JSON: what it did, what failed, and the statuses it showed.
Json summaryJson(const TransferSummary& summary, const std::vector<std::string>& statuses) {
    Json errors = Json::array();
    for (const TransferFailure& f : summary.failures)
        errors.push(Json::object()
                        .set("step", f.step)
                        .set("file", f.file.empty() ? Json() : Json(f.file))
                        .set("cause", textOf(f.cause)));
    Json shown = Json::array();
    for (const std::string& status : statuses) shown.push(textOf(status));
    return Json::object()
        .set("succeeded", summary.succeeded())
        .set("messagesCarried", summary.messagesCarried)
        .set("memosWritten", summary.memosWritten)
        .set("messagesMarkedRead", summary.messagesMarkedRead)
        .set("messagesSent", summary.messagesSent)
        .set("memosMarkedSent", summary.memosMarkedSent)
        .set("errors", std::move(errors))
        .set("statuses", std::move(shown));
}

int runTransfer(Invocation& inv) {
    const TransferOptions options = parseOptions(inv);
    const bool json = inv.json();
    Settings settings(inv.settingsPath);
    // Without a settings file the program would open the Setup dialog; there is none here.
    if (!inv.settingsFileFound()) return kExitFailure;
    ProgressLine progress(inv);
    TransferHost host(inv, progress);
    Application app(host, settings);
    // A mail store that is not there, or an AOL directory written as Windows writes it, is
    // named with the key to change; the start-up would only say that AOL holds the store. A
    // run without an AOL directory works the Pilot side alone.
    loadSettings(app.hub());
    requireSettingsRead(settings);
    if (!app.hub().state.AolDir.empty()) requireMailStorePath(settings, app.hub().state);
    startUpOn(app, settings);

    Form1& main = app.hub().form1;
    // For this run only: the check boxes are never written back.
    if (options.sendOnly) main.Check3d2.setValue(1);
    if (options.receiveOnly) main.Check3d3.setValue(1);

    TransferRun& run = app.transfer();
    std::vector<std::string> statuses;
    run.onStatus = [&](const std::string& status) {
        if (json) {
            statuses.push_back(status);
            return;
        }
        progress.clear();
        inv.printLine(status);
        inv.out->flush();
    };
    run.onProgress = [&](TransferDirection d, std::size_t i, std::size_t n) {
        progress.show(d == TransferDirection::Incoming ? "incoming" : "outgoing", i, n);
    };

    if (options.haveKeys) {
        if (!queueMessages(inv, app, options.keys)) return kExitFailure;
        run.runTransfer();
    } else {
        // As the daily schedule does it: the stored last folder's unread messages.
        app.scheduler().scheduledTransfer();
    }
    progress.clear();
    if (json) inv.printJson(summaryJson(run.summary(), statuses));
    return reportTransferOutcome(inv, run.summary(), settings);
}

const CommandRegistration registration{{
    .name = "transfer",
    .options =
        withFormatOptions({{.name = "--keys",
                            .value = "K,K,...",
                            .help = "carry the messages with these keys (as messages lists them); given "
                                    "again, the lists are joined",
                            .repeatable = true},
                           {.name = "--send-only", .help = "only the outgoing direction, for this run"},
                           {.name = "--receive-only", .help = "only the incoming direction, for this run"}}),
    .summary = "run one transfer in both directions, as START does",
    .description = "Without --keys the run takes the unread messages of the folder last shown, as the "
                   "daily schedule does. The statuses the main window shows are printed as they come. "
                   "Exits 0 only when every step of the run went through; after any failure it exits 1 "
                   "and the last lines on standard error say which step failed, on which file, and why.\n"
                   "With --format json the statuses are not printed as they come: one object at the end "
                   "tells what the run did (messages carried, memos written, messages marked read, "
                   "messages sent, memos marked sent), its errors (step, file, cause) and the statuses.",
    .run = runTransfer,
}};

}  // namespace

void startUpOn(Application& program, const Settings& settings) {
    try {
        program.startUp();
    } catch (const ProgramEnd&) {
        // A start-up that found no usable settings may have met a settings file it could not read.
        requireSettingsRead(settings);
        throw;
    }
    requireSettingsRead(settings);
}

int reportTransferOutcome(const Invocation& inv, const TransferSummary& summary, const Settings& settings) {
    for (const TransferFailure& f : summary.failures) {
        std::string line = "transfer failed: the " + f.step + " step";
        if (!f.file.empty() && f.cause.find(f.file) == std::string::npos) line += ", " + f.file;
        inv.error(line + ": " + f.cause);
    }
    const bool settingsFailed = std::any_of(summary.failures.begin(), summary.failures.end(),
                                            [](const TransferFailure& f) { return f.step == "settings"; });
    if (!settingsFailed && settings.failedReads() > 0) inv.error(settings.lastReadFailure());
    if (!settingsFailed && settings.failedWrites() > 0)
        inv.error("the settings file could not be saved: " + settings.lastWriteFailure());
    const bool settingsWhole = settings.failedReads() == 0 && settings.failedWrites() == 0;
    return summary.succeeded() && settingsWhole ? kExitOk : kExitFailure;
}

}  // namespace qb::cli
