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
#include "platform/Cp1252.h"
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
    bool quiet = false;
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
    o.quiet = inv.has("--quiet");
    // Every --keys list, joined in the order given; a key given again is carried once, where
    // it first stands.
    for (const std::string& list : inv.values("--keys")) {
        for (const std::uint32_t key : parseKeys(list))
            if (std::find(o.keys.begin(), o.keys.end(), key) == o.keys.end()) o.keys.push_back(key);
        o.haveKeys = true;
    }
    if (o.sendOnly && o.receiveOnly) throw UsageError{"--send-only and --receive-only exclude each other"};
    return o;
}

// The chosen messages on the transfer list, each with its listing line, in the order given.
// Failure when a key names no mail item of the store.
void queueMessages(Program& program, const std::vector<std::uint32_t>& keys) {
    Form1& main = program.hub().form1;
    if (program.hub().state.AolDir.empty())
        throw Failure(
            "no AOL directory is set, so no message can be chosen (set one with quillbay-cli config set "
            "aol-dir DIR)");
    main.clearTransferList();
    const BinaryFile file = program.pfc().open();
    const pfc::PfcBytes bytes = pfc::PfcBytes::of(file);
    const auto& slots = program.pfc().index().slots();
    for (const std::uint32_t key : keys) {
        const bool indexed = std::find(slots.begin(), slots.end(), key) != slots.end();
        const std::uint32_t offset = pfc::offsetOfKey(key);
        if (!indexed || !bytes.has(offset, pfc::kSummaryRecordSize) ||
            !pfc::isItemType(pfc::recordType(bytes, offset)))
            throw Failure("no message has the key " + pfc::keyText(key) + " (see quillbay-cli messages)");
        main.List13.addItem(pfc::recordText(bytes, offset));
        main.List14.addItem(pfc::keyText(key));
    }
    main.showTransferCount();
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

// The run in JSON: what it did, what failed, and the statuses it showed.
Json summaryJson(const TransferSummary& summary, const std::vector<std::string>& statuses) {
    Json errors = Json::array();
    for (const TransferFailure& f : summary.failures)
        errors.push(Json::object()
                        .set("step", stepName(f.step))
                        .set("file", f.file.empty() ? Json() : Json(f.file))
                        .set("cause", textOf(f.cause)));
    Json shown = Json::array();
    for (const std::string& status : statuses) shown.push(textOf(status));
    Json left = Json::array();
    for (const MemoLeftInOutbox& memo : summary.memosLeftInOutbox)
        left.push(Json::object()
                      .set("key", memo.key)
                      .set("title", textOf(memo.title))
                      .set("reason", textOf(memo.reason)));
    return Json::object()
        .set("succeeded", summary.succeeded())
        .set("messagesCarried", summary.messagesCarried)
        .set("memosWritten", summary.memosWritten)
        .set("messagesMarkedRead", summary.messagesMarkedRead)
        .set("messagesSent", summary.messagesSent)
        .set("memosMarkedSent", summary.memosMarkedSent)
        .set("memosLeftInOutbox", summary.memosLeftInOutbox.size())
        .set("memosLeft", std::move(left))
        .set("busy", summary.busy)
        .set("charactersReplaced", summary.charactersReplaced)
        .set("errors", std::move(errors))
        .set("statuses", std::move(shown));
}

// The run itself, once the command line is read; JSON, when asked for, is printed at its end.
int transferWith(Invocation& inv, const TransferOptions& options, bool json) {
    inv.requireSettingsFile();
    Settings settings(inv.settingsPath);
    const Settings::Watch watch(settings);
    ProgressLine progress(inv);
    TransferHost host(inv, progress);
    Application app(host, settings);
    // A directory that is not there, or one written as Windows writes it, is named with the key
    // to change, and so is a mail store that is not there; the start-up would only say that AOL
    // holds the store. A run without an AOL directory works the Pilot side alone.
    loadSettings(app.hub());
    requireSettingsRead(watch);
    if (!app.hub().state.AolDir.empty()) requireMailStorePath(settings, app.hub().state);
    requirePilotUsers(settings, app.hub().state.PilotDir);
    try {
        startUpOn(app, watch);
    } catch (const ProgramEnd& end) {
        // The start-up met the store held: by another run of ours, the run can be tried again.
        if (end.status != kExitOk && app.pfc().lastProbeMetOurRun()) throw ProgramEnd{kExitTempFail};
        throw;
    }

    Form1& main = app.hub().form1;
    // For this run only: the check boxes are never written back.
    if (options.sendOnly) main.Check3d2.setValue(1);
    if (options.receiveOnly) main.Check3d3.setValue(1);

    TransferRun& run = app.transfer();
    // Every failure is printed from the summary at the end.
    run.boxesUntoldFailures = false;
    std::vector<std::string> statuses;
    run.onStatus = [&](const std::string& status) {
        if (json) {
            statuses.push_back(status);
            return;
        }
        if (options.quiet) return;
        progress.clear();
        inv.printLine(status);
        inv.out->flush();
    };
    run.onProgress = [&](TransferDirection d, std::size_t i, std::size_t n) {
        progress.show(d == TransferDirection::Incoming ? "incoming" : "outgoing", i, n);
    };

    if (options.haveKeys) {
        queueMessages(app, options.keys);
        run.runTransfer();
    } else {
        // As the daily schedule does it: the stored last folder's unread messages.
        app.scheduler().scheduledTransfer();
    }
    progress.clear();
    // Each memo that gave no letter is the user's to mend: said on standard error, so that a
    // scheduled job's mail shows it, without failing the run.
    for (const MemoLeftInOutbox& memo : run.summary().memosLeftInOutbox)
        inv.error("warning: OutBox memo " + memo.key + " \"" + memo.title +
                  "\" gave no letter and stays in the OutBox: " + memo.reason);
    if (json)
        inv.printJson(summaryJson(run.summary(), statuses));
    else if (const std::size_t n = run.summary().charactersReplaced; n > 0 && !options.quiet)
        inv.printLine(std::to_string(n) + (n == 1 ? " character" : " characters") +
                      " of the messages that the memos cannot hold (code page 1252) went in as the nearest "
                      "letter or as ?");
    return reportTransferOutcome(inv, run.summary(), watch);
}

int runTransfer(Invocation& inv) {
    const TransferOptions options = parseOptions(inv);
    const bool json = inv.json();
    if (!json) return transferWith(inv, options, false);
    // A run that cannot start still answers with one document, which says why.
    const auto notStarted = [&](const std::string& utf8Cause, bool busy = false) {
        TransferSummary summary;
        summary.busy = busy;
        summary.failures.push_back({TransferStep::Start, {}, utf8ToCp1252(utf8Cause).value_or(utf8Cause)});
        inv.printJson(summaryJson(summary, {}));
    };
    try {
        return transferWith(inv, options, true);
    } catch (const Failure& e) {
        notStarted(e.what());
        throw;
    } catch (const FileError& e) {
        notStarted(e.what());
        throw;
    } catch (const ProgramEnd& end) {
        const bool busy = end.status == kExitTempFail;
        notStarted(busy ? "another Quillbay run is working on this mail store"
                        : "the program ended at its start (see the message above)",
                   busy);
        throw;
    }
}

const CommandRegistration registration{{
    .name = "transfer",
    .options = withFormatOptions(
        {{.name = "--keys",
          .value = "K,K,...",
          .help = "carry the messages with these keys (as messages lists them); given "
                  "again, the lists are joined",
          .repeatable = true},
         {.name = "--send-only", .help = "only the outgoing direction, for this run"},
         {.name = "--receive-only", .help = "only the incoming direction, for this run"},
         {.name = "--quiet", .help = "print nothing when the run goes through (for cron)"}}),
    .summary = "run one transfer in both directions, as START does",
    .description = "Without --keys the run takes the unread messages of the folder last shown, as the "
                   "daily schedule does. The statuses the main window shows are printed as they come "
                   "(not with --quiet). An OutBox memo that gives no letter stays in the OutBox: a "
                   "warning on standard error names it, by key and title, with the reason.\n"
                   "Exit status: 0 when every step of the run went through; 1 after any failure, when "
                   "the last lines on standard error say which step failed, on which file, and why; 75 "
                   "when another run holds the installation and nothing was done (try again later); 2 "
                   "for a wrong command line.\n"
                   "With --format json the statuses are not printed as they come: one object at the end "
                   "tells what the run did (messages carried, memos written, messages marked read, "
                   "messages sent, memos marked sent, memos left in the OutBox with their reasons, "
                   "characters the memos' code page 1252 lacks that went in as their nearest form or as "
                   "?), whether another run held the installation, its errors (step, file, cause) and the "
                   "statuses; a run that cannot start prints one too, with the reason as its error.",
    .run = runTransfer,
}};

}  // namespace

void startUpOn(Application& program, const Settings::Watch& watch) {
    try {
        program.startUp();
    } catch (const ProgramEnd&) {
        // A start-up that found no usable settings may have met a settings file it could not read.
        requireSettingsRead(watch);
        throw;
    }
    requireSettingsRead(watch);
}

int reportTransferOutcome(const Invocation& inv, const TransferSummary& summary,
                          const Settings::Watch& watch) {
    for (const TransferFailure& f : summary.failures) {
        std::string line = "transfer failed: the " + std::string(stepName(f.step)) + " step";
        if (!f.file.empty() && f.cause.find(f.file) == std::string::npos) line += ", " + f.file;
        inv.error(line + ": " + f.cause);
    }
    const bool settingsFailed =
        std::any_of(summary.failures.begin(), summary.failures.end(),
                    [](const TransferFailure& f) { return f.step == TransferStep::Settings; });
    if (!settingsFailed && !watch.readFailure().empty()) inv.error(watch.readFailure());
    if (!settingsFailed && !watch.writeFailure().empty())
        inv.error("the settings file could not be saved: " + watch.writeFailure());
    const bool settingsWhole = !watch.anyFailed();
    if (summary.busy && settingsWhole) return kExitTempFail;
    return summary.succeeded() && settingsWhole ? kExitOk : kExitFailure;
}

}  // namespace qb::cli
