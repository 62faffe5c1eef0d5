// The help texts of quillbay-cli, laid out for an 80-column terminal.
#include <algorithm>
#include <cctype>
#include <ostream>

#include "app/cli/Command.h"

namespace qb::cli {

namespace {

constexpr std::size_t kWidth = 80;

// The text broken at blanks into lines of at most kWidth columns: the first line starts with
// lead, the others with as many blanks. A word longer than a line stands on a line of its own.
std::string wrapped(std::string_view lead, std::string_view text) {
    std::string out(lead);
    const std::string indent(lead.size(), ' ');
    std::size_t column = lead.size();
    // Tells a line that holds only its lead from one that holds words. No blank is added after the
    // lead, and a word too long for the width is not pushed to yet another line.
    bool lineEmpty = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The last word has no blank after it, so the end is capped at the text's size; pos then
        // lands one past the end and the loop stops.
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        const std::string_view word = text.substr(pos, end - pos);
        pos = end + 1;
        // Two blanks in a row produce an empty word, so runs of blanks shrink to one.
        if (word.empty()) continue;
        // The 1 is the blank before the word. At column 74 a word of 5 just fits, since 74 + 1 + 5
        // is 80, and a word of 6 starts a new line.
        if (!lineEmpty && column + 1 + word.size() > kWidth) {
            out += "\n" + indent;
            column = indent.size();
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + "\n";
}

// "  NAME        text", the texts of one table starting in one column.
std::string tableRow(std::string_view name, std::size_t column, std::string_view text) {
    std::string lead = "  " + std::string(name);
    // At least two blanks must separate name and text. For column 20, "  --settings FILE" has 17
    // characters and is padded; a lead of 19 or more gets a line of its own, with the text below
    // it.
    if (lead.size() + 2 > column) return wrapped(lead, "") + wrapped(std::string(column, ' '), text);
    lead.resize(column, ' ');
    return wrapped(lead, text);
}

std::string optionLabel(const OptionSpec& o) { return o.value.empty() ? o.name : o.name + " " + o.value; }

struct GlobalOption {
    const char* label;
    const char* help;
};
// Serves the help only. takeOption recognizes these options by name in its own code, so a new one
// has to be added in both places.
constexpr GlobalOption kGlobalOptions[] = {
    {"--settings FILE",
     "the settings file (default: the one the quillbay program uses, beside it or in "
     "~/.config/quillbay/)"},
    {"--raw", "print texts as the files hold them (code page 1252, CR LF line ends) instead of UTF-8"},
    {"--help", "this text; with a command, that command's help"},
    {"--version", "the program's version"},
};
constexpr std::size_t kOptionColumn = 20;
// Leaves room for command names of up to 10 characters: 2 blanks before, 10 for the name and 2
// after.
constexpr std::size_t kCommandColumn = 14;

}  // namespace

// Each option appears in brackets, followed by operandsUsage if set, else by the operand names.
// The users command yields "users [--format FORMAT] [--json]".
std::string Command::usage() const {
    std::string text = name;
    for (const OptionSpec& o : options) text += " [" + optionLabel(o) + "]";
    if (!operandsUsage.empty()) return text + " " + operandsUsage;
    for (const std::string& operand : operands) text += " " + operand;
    return text;
}

void printHelp(std::ostream& out) {
    out << "Usage: quillbay-cli [--settings FILE] [--raw] COMMAND [ARGUMENTS]\n"
           "       quillbay-cli help [COMMAND]\n\n"
        << wrapped("",
                   "Carries mail between an AOL mail store and a Pilot Desktop Memo Pad, as the quillbay "
                   "program does, without a display.")
        << "\nOptions, before or after the command:\n";
    for (const GlobalOption& o : kGlobalOptions) out << tableRow(o.label, kOptionColumn, o.help);
    out << "\nCommands:\n";
    // Commands register in the order of static initialization, which is not fixed across source
    // files. Sorting pointers gives a stable list and leaves the registry untouched.
    std::vector<const Command*> sorted;
    for (const auto& c : commands()) sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (const auto* c : sorted) out << tableRow(c->name, kCommandColumn, c->summary);
    out << "\n"
        << wrapped("",
                   "'quillbay-cli help COMMAND' or 'quillbay-cli COMMAND --help' shows a command's "
                   "arguments and options.")
        << "Exit status: 0 success, 1 a failure the program reports, 2 a wrong command line.\n";
}

void printCommandHelp(std::ostream& out, const Command& command) {
    // The summary as a sentence.
    std::string summary = command.summary;
    // An empty summary has no first letter to change. The cast to unsigned char is needed because
    // toupper is undefined for negative values other than EOF.
    if (!summary.empty())
        summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    out << wrapped("Usage: quillbay-cli ", command.usage()) << "\n" << wrapped("", summary + ".");
    // The description's paragraphs are separated by line breaks.
    std::string_view rest = command.description;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        out << "\n" << wrapped("", rest.substr(0, end));
        // Skips the line break too, but never more than is left, since removing more than the view
        // holds is undefined. The last paragraph leaves the view empty and ends the loop.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    if (!command.options.empty()) {
        out << "\nOptions:\n";
        for (const OptionSpec& o : command.options) out << tableRow(optionLabel(o), kOptionColumn, o.help);
    }
    out << "\n" << wrapped("", "Global options (--settings FILE, --raw): see quillbay-cli --help.");
}

namespace {

// Reading only operands[0] is enough: the declaration allows a single operand, and checkOperands
// refuses more before this runs. An unknown name ends with status 2 and the usage of help itself.
int runHelp(Invocation& inv) {
    if (inv.operands.empty()) {
        printHelp(*inv.out);
        return kExitOk;
    }
    const Command* command = findCommand(inv.operands[0]);
    if (!command) throw UsageError{"no command is named '" + inv.operands[0] + "'"};
    printCommandHelp(*inv.out, *command);
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "help",
    .operands = {"[COMMAND]"},
    .summary = "show this text, or a command's arguments and options",
    .run = runHelp,
}};

}  // namespace

}  // namespace qb::cli
