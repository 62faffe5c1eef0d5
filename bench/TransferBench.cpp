// transfer: a headless run over the large installation, 1,000 unread messages (a tenth of them
// long enough for several memos) into the InBox and 200 OutBox memos into the Outgoing FlashMail
// folder, against a durable copy of both files: the mail store and the memo file each copied into
// a new file and flushed to the disk.
#include <memory>

#include "Figures.h"
#include "Fixtures.h"
#include "platform/FileSystem.h"
#include "platform/RecordingHost.h"
#include "shell/settings/Settings.h"
#include "transfer/TransferRun.h"
#include "ui/Application.h"

namespace qb::bench {

namespace {

constexpr double kTarget = 1.5;

// The program started on the installation, the batch folder's unread messages on the transfer
// list: everything a scheduled transfer does before START.
struct ReadyProgram {
    explicit ReadyProgram(const std::filesystem::path& settingsFile)
        : settings(settingsFile), app(host, settings) {
        app.startUp();
        Form1& main = app.hub().form1;
        main.clearTransferList();
        app.browser().refreshMailbox();
        (void)app.pfc().selectByReadState(ReadState::Unread);
        app.browser().addToTransferList();
    }
    RecordingHost host;
    Settings settings;
    Application app;
};

void transfer(benchmark::State& state, samples::LargeSize size) {
    const auto dir = freshDirectory("transfer-" + std::string(samples::largeSizeName(size)));
    const samples::LargeInstallation install = samples::writeLargeInstallation(dir / "install", size);
    const auto storeOriginal = dir / "store.orig";
    const auto memoOriginal = dir / "memopad.orig";
    copyForSetUp(install.mailStore, storeOriginal);
    copyForSetUp(install.memoFile, memoOriginal);
    const auto storeCopy = dir / "store.copy";
    const auto memoCopy = dir / "memopad.copy";
    const auto storePlan = samples::largeStorePlan(size);
    const auto memoPlan = samples::largeMemoPadPlan(size);

    std::unique_ptr<ReadyProgram> program;
    Comparison c;
    c.prepare = [&] {
        program.reset();
        copyForSetUp(storeOriginal, install.mailStore);
        copyForSetUp(memoOriginal, install.memoFile);
        storeAway(install.mailStore);
        storeAway(install.memoFile);
        program = std::make_unique<ReadyProgram>(install.settingsFile);
        if (program->app.hub().form1.List14.count() != storePlan.batch)
            state.SkipWithError("the batch is not queued");
    };
    c.figure = [&] { program->app.transfer().runTransfer(); };
    c.prepareReference = [&] {  // a copy left there fails the next copy
        (void)removeFile(storeCopy);
        (void)removeFile(memoCopy);
    };
    c.reference = [&] {
        qb::copyFile(storeOriginal, storeCopy);
        qb::copyFile(memoOriginal, memoCopy);
    };
    runComparison(state, c, static_cast<double>(storePlan.batch + memoPlan.outboxMemos), kTarget);
    if (program && !program->host.messages.empty())
        state.SkipWithError(("the run reported: " + program->host.messages.front()).c_str());
}

[[maybe_unused]] const bool registered = registerAtEverySize("transfer", transfer);

}  // namespace

}  // namespace qb::bench
