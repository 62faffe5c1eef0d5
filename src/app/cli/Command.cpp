#include "app/cli/Command.h"

#include <algorithm>
#include <iostream>

#include "app/cli/InstallationCheck.h"
#include "platform/Cp1252.h"
#include "platform/Host.h"
#include "shell/settings/Settings.h"

namespace qb::cli {

namespace {

std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}

void printHelp(std::ostream& out) {
    out << "Usage: quillbay-cli [--settings FILE] [--raw] COMMAND [ARGS]\n\n"
           "Carries mail between an AOL mail store and a Pilot Desktop Memo Pad, without a display.\n\n"
           "Global options:\n"
           "  --settings FILE  the settings file to use (default: the one the quillbay program uses)\n"
           "  --raw            print texts as the files hold them (code page 1252) instead of UTF-8\n"
           "  --help           this text\n"
           "  --version        the program's version\n\n"
           "Commands:\n";
    std::vector<const Command*> sorted;
    for (const auto& c : registry()) sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (const auto* c : sorted) {
        std::string line = "  " + c->usage;
        if (line.size() < 40)
            line.resize(40, ' ');
        else
            line += "  ";
        out << line << c->summary << "\n";
    }
    out << "\nExit status: 0 success, 1 a failure the program reports, 2 a wrong command line.\n";
}

}  // namespace

void Invocation::print(std::string_view cp1252Text) const {
    if (raw)
        *out << cp1252Text;
    else
        *out << cp1252ToUtf8(cp1252Text);
}

void Invocation::printLine(std::string_view cp1252Text) const {
    print(cp1252Text);
    *out << '\n';
}

void Invocation::error(std::string_view cp1252Text) const {
    *err << "quillbay-cli: " << (raw ? std::string(cp1252Text) : cp1252ToUtf8(cp1252Text)) << '\n';
}

void Invocation::report(std::string_view text) const { *err << "quillbay-cli: " << text << '\n'; }

void Invocation::requireSettingsFile() const {
    std::error_code ec;
    if (!std::filesystem::exists(settingsPath, ec))
        throw Failure("no settings file at " + settingsPath.string() +
                      "; name one with --settings FILE, or lay out a sample with quillbay-cli demo");
    // A file that cannot be read would read as all defaults: every setting "not set".
    openForReading(settingsPath, "the settings file");
}

bool Invocation::settingsFileFound() const {
    try {
        requireSettingsFile();
        return true;
    } catch (const Failure& e) {
        report(e.what());
        return false;
    }
}

const std::vector<Command>& commands() { return registry(); }

const Command* findCommand(std::string_view name) {
    for (const auto& c : registry())
        if (c.name == name) return &c;
    return nullptr;
}

CommandRegistration::CommandRegistration(Command command) { registry().push_back(std::move(command)); }

int runCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    Invocation inv;
    inv.out = &out;
    inv.err = &err;
    std::optional<std::filesystem::path> settingsPath;
    std::size_t i = 0;
    // Global options come before the command; --raw and --settings are also accepted after it.
    const Command* command = nullptr;
    for (; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a == "--help" || a == "-h") {
            printHelp(out);
            return kExitOk;
        }
        if (a == "--version") {
            out << "quillbay-cli 2.2\n";
            return kExitOk;
        }
        if (a == "--raw") {
            inv.raw = true;
        } else if (a == "--settings" || a.rfind("--settings=", 0) == 0) {
            if (a == "--settings") {
                if (i + 1 >= argv.size()) {
                    err << "quillbay-cli: --settings needs a file name\n";
                    return kExitUsage;
                }
                settingsPath = argv[++i];
            } else {
                settingsPath = a.substr(11);
            }
        } else if (!command && !a.empty() && a[0] != '-') {
            command = findCommand(a);
            if (!command) {
                err << "quillbay-cli: unknown command '" << a << "' (see quillbay-cli --help)\n";
                return kExitUsage;
            }
        } else if (command) {
            inv.args.push_back(a);
        } else {
            err << "quillbay-cli: unknown option '" << a << "' (see quillbay-cli --help)\n";
            return kExitUsage;
        }
    }
    if (!command) {
        printHelp(err);
        return kExitUsage;
    }
    inv.settingsPath = settingsPath ? *settingsPath : defaultSettingsPath();
    try {
        return command->run(inv);
    } catch (const UsageError& e) {
        err << "quillbay-cli: " << e.message << "\nusage: quillbay-cli " << command->usage << "\n";
        return kExitUsage;
    } catch (const ProgramEnd& e) {
        return e.status;
    } catch (const std::exception& e) {
        // Failures, and file errors, which name the file as the file system spells it.
        inv.report(e.what());
        return kExitFailure;
    }
}

}  // namespace qb::cli
