// quillbay-cli config (and settings, its old name), run in-process on a small installation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/cli/Command.h"
#include "samples/MemoPadBuilder.h"
#include "samples/UsersDatBuilder.h"
#include "support/PfcFixtures.h"
#include "support/TempDir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// What one run of the program left behind. The two streams are kept apart so that a test can
// demand an empty out beside a message in err.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// An AOL directory with the mail stores of jdoe and zed, and a Pilot Desktop directory with
// two users; the settings file beside them.
class ConfigCommand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(aolDir / "organize");
        writeFile(aolDir / "organize" / "Jdoe", pfc::test::standardStore().builder.build());
        writeFile(aolDir / "organize" / "zed", pfc::test::standardStore().builder.build());
        fs::create_directories(pilotDir);
        samples::UsersDatBuilder()
            .addUser("Jo Doe", "DoeJ")
            .addUser("Zo\xE9", "ZoeD")
            .addUser("Max", "MaxM")
            .write(pilotDir / "users.dat");
        // Jo's categories name an inbox (in lower case) and an OutBox, Zoe's a SentMail; Max has
        // no memo file yet.
        fs::create_directories(pilotDir / "DoeJ" / "memopad");
        samples::MemoPadBuilder("DoeJ")
            .addCategory("Business", "Bus")
            .addCategory("inbox", "In")
            .addCategory("OutBox", "Out")
            .write(pilotDir / "DoeJ" / "memopad" / "memopad.dat");
        fs::create_directories(pilotDir / "ZoeD" / "memopad");
        samples::MemoPadBuilder("ZoeD")
            .addCategory("Caf\xE9", "Caf")
            .addCategory("SentMail", "Sent")
            .write(pilotDir / "ZoeD" / "memopad" / "memopad.dat");
    }
    CliRun config(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--settings", ini.string()});
        std::ostringstream out, err;
        const int status = cli::runCli(args, out, err);
        return {status, out.str(), err.str()};
    }

    // config set ARGS, which must print printed; returns the settings file as it then is.
    std::string setAs(const std::vector<std::string>& args, const std::string& printed) const {
        std::vector<std::string> line{"config", "set"};
        line.insert(line.end(), args.begin(), args.end());
        const CliRun r = config(line);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, printed);
        return readFile(ini);
    }

    // dir has to stay the first member: the three paths below are built from it, and members are
    // initialised in the order they are declared.
    test::TempDir dir;
    fs::path ini = dir / "quillbay.ini";
    fs::path aolDir = dir / "aol30";
    fs::path pilotDir = dir / "pilot";
};

TEST_F(ConfigCommand, ShowsEverySettingByBothNamesAsTheProgramLoadsIt) {
    writeFile(
        ini,
        "[Files]\r\nPilot=pilot\r\nAOL=/home/jo/aol30/\r\nUser Name=Andr\xe9\r\nAuto=14:30\r\n"
        "[Options]\r\nMark=yes\r\nUser= 3 users\r\nSend Only= 1\r\nReceive Only= 1\r\nDelete Sent= -1\r\n"
        "Purge inbox= 1\r\nLoad Unread= 1\r\nSignature=Jo \\o/</p>Caf\xe9\r\n[PFC]\r\nLast Folder= 4\r\n");
    const std::string expected =
        "pilot-dir\t[Files] Pilot\t" + (dir / "pilot/").string() +
        "\n"
        "aol-dir\t[Files] AOL\t/home/jo/aol30/\n"
        "aol-user\t[Files] User Name\tAndr\xc3\xa9\n"
        "transfer-time\t[Files] Auto\t14:30\n"
        "pilot-user\t[Options] User\t3\n"
        "last-folder\t[PFC] Last Folder\t4\n"
        "mark-read\t[Options] Mark\t0\n"
        "send-only\t[Options] Send Only\t0\n"  // Receive Only, checked after it, unchecks it
        "receive-only\t[Options] Receive Only\t1\n"
        "purge-inbox\t[Options] Purge Inbox\t1\n"
        "delete-sent\t[Options] Delete Sent\t-1\n"
        "move-sent\t[Options] Move Sent\t0\n"
        "load-unread\t[Options] Load Unread\t1\n"
        "signature\t[Options] Signature\tJo \\\\o/\\nCaf\xc3\xa9\n"
        // Nobody chose yet: the categories named InBox, OutBox and SentMail, else Unfiled.
        "inbox\t[Jo Doe] inbox\t2\tinbox\n"
        "outbox\t[Jo Doe] outbox\t3\tOutBox\n"
        "sentmail\t[Jo Doe] sentmail\t0\tUnfiled\n"
        "inbox\t[Zo\xc3\xa9] inbox\t0\tUnfiled\n"
        "outbox\t[Zo\xc3\xa9] outbox\t0\tUnfiled\n"
        "sentmail\t[Zo\xc3\xa9] sentmail\t2\tSentMail\n"
        "inbox\t[Max] inbox\t0\tUnfiled\n"
        "outbox\t[Max] outbox\t0\tUnfiled\n"
        "sentmail\t[Max] sentmail\t0\tUnfiled\n";
    for (const char* command : {"config", "settings"}) {
        const CliRun r = config({command});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected) << command;
    }
    EXPECT_EQ(config({"config", "show"}).out, expected);
    EXPECT_EQ(config({"config", "get", "signature"}).out, "Jo \\o/\nCaf\xc3\xa9\n");
    EXPECT_EQ(config({"--raw", "config", "get", "aol-user"}).out, "Andr\xe9");
    EXPECT_EQ(config({"config", "get", "delete-sent", "--json"}).out,
              "{\n  \"name\": \"delete-sent\",\n  \"section\": \"Options\",\n  \"key\": \"Delete Sent\",\n"
              "  \"value\": -1\n}\n");
    const CliRun json = config({"config", "--json"});
    EXPECT_NE(
        json.out.find(
            "\n  {\"name\": \"signature\", \"section\": \"Options\", \"key\": \"Signature\", "
            "\"value\": \"Jo \\\\o/\\nCaf\xc3\xa9\"},\n  {\"name\": \"inbox\", \"section\": \"Jo Doe\", "
            "\"key\": \"inbox\", \"value\": 2, \"categoryName\": \"inbox\"},\n"),
        std::string::npos)
        << json.out;
}

// A stored choice is the one taken, a name the memo file lacks is shown empty (null in JSON),
// and a choice not stored is the category named after the role.
TEST_F(ConfigCommand, CategoryChoicesAreShownAsTheProgramTakesThem) {
    writeFile(ini, "[Files]\r\nPilot=" + pilotDir.string() +
                       "\r\n[Jo Doe]\r\nsentmail= 1\r\n[Zo\xe9]\r\noutbox= 1\r\n[MAX]\r\ninbox= 4\r\n");
    const CliRun show = config({"config"});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("\nsignature\t[Options] Signature\t\n"
                            "inbox\t[Jo Doe] inbox\t2\tinbox\n"
                            "outbox\t[Jo Doe] outbox\t3\tOutBox\n"
                            "sentmail\t[Jo Doe] sentmail\t1\tBusiness\n"
                            "inbox\t[Zo\xc3\xa9] inbox\t0\tUnfiled\n"
                            "outbox\t[Zo\xc3\xa9] outbox\t1\tCaf\xc3\xa9\n"
                            "sentmail\t[Zo\xc3\xa9] sentmail\t2\tSentMail\n"
                            "inbox\t[Max] inbox\t4\t\n"
                            "outbox\t[Max] outbox\t0\tUnfiled\n"
                            "sentmail\t[Max] sentmail\t0\tUnfiled\n"),
              std::string::npos)
        << show.out;
    EXPECT_NE(config({"config", "--json"})
                  .out.find("{\"name\": \"inbox\", \"section\": \"Max\", \"key\": \"inbox\", \"value\": 4, "
                            "\"categoryName\": null}"),
              std::string::npos);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"config", "get", "inbox"}, "2\n"},  // the current Pilot user: 0, Jo Doe
        {{"config", "get", "outbox", "--pilot-user", "zo\xc3\xa9"}, "1\n"},
        {{"config", "get", "sentmail", "--pilot-user", "1"}, "2\n"},
        {{"config", "get", "outbox", "--pilot-user", "1", "--json"},
         "{\n  \"name\": \"outbox\",\n  \"section\": \"Zo\xc3\xa9\",\n  \"key\": \"outbox\",\n  \"value\": "
         "1,\n"
         "  \"categoryName\": \"Caf\xc3\xa9\"\n}\n"},
        {{"categories", "--json"},
         "[\n  {\"number\": 0, \"name\": \"Unfiled\", \"roles\": []},\n"
         "  {\"number\": 1, \"name\": \"Business\", \"roles\": [\"sentmail\"]},\n"
         "  {\"number\": 2, \"name\": \"inbox\", \"roles\": [\"inbox\"]},\n"
         "  {\"number\": 3, \"name\": \"OutBox\", \"roles\": [\"outbox\"]}\n]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        const CliRun r = config(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
    // One category may play two roles; JSON lists both.
    writeFile(ini, "[Files]\r\nPilot=" + pilotDir.string() + "\r\n[Jo Doe]\r\noutbox= 2\r\n");
    EXPECT_NE(
        config({"categories", "--json"}).out.find("\"name\": \"inbox\", \"roles\": [\"inbox\", \"outbox\"]"),
        std::string::npos);
    // The settings are shown when the Pilot side cannot be read, then the failure is told.
    writeFile(ini, "[Files]\r\nPilot=C:\\PILOT\\\r\n");
    const CliRun windows = config({"config"});
    EXPECT_EQ(windows.status, 1);
    EXPECT_NE(windows.out.find("\nsignature\t[Options] Signature\t\n"), std::string::npos) << windows.out;
    EXPECT_EQ(windows.out.find("\ninbox\t"), std::string::npos) << windows.out;
    EXPECT_NE(windows.err.find("quillbay-cli: the Pilot users' category choices cannot be listed: "),
              std::string::npos)
        << windows.err;
    // Without a Pilot Desktop directory there is no Pilot user to list.
    writeFile(ini, "[Files]\r\nAOL=" + aolDir.string() + "\r\n");
    const CliRun noPilot = config({"config"});
    EXPECT_EQ(noPilot.status, 0) << noPilot.err;
    EXPECT_EQ(noPilot.err, "");
}

// A choice is taken by number or by name in any letter case, for the current Pilot user or the
// one named, and stored as the main window stores it: a number after a blank, in the user's
// section. The program then takes it.
TEST_F(ConfigCommand, SetChoosesACategoryOfThePilotUsersMemoFile) {
    writeFile(ini, "[Files]\r\nPilot=" + pilotDir.string() + "\r\n[Options]\r\nUser=0\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string printed;
        std::string section, line;  // the line the user's section then holds
        std::vector<std::string> get;
        std::string got;  // what config get then prints
    };
    const Case cases[] = {
        {{"inbox", "BUSINESS"}, "inbox=1\tBusiness\n", "[Jo Doe]", "inbox= 1", {"inbox"}, "1\n"},
        {{"outbox", "3"}, "outbox=3\tOutBox\n", "[Jo Doe]", "outbox= 3", {"outbox"}, "3\n"},
        {{"sentmail", "unfiled"}, "sentmail=0\tUnfiled\n", "[Jo Doe]", "sentmail= 0", {"sentmail"}, "0\n"},
        {{"inbox", "caf\xc3\x89", "--pilot-user", "ZO\xc3\x89"},
         "inbox=1\tCaf\xc3\xa9\n",
         "[Zo\xe9]",
         "inbox= 1",
         {"inbox", "--pilot-user", "1"},
         "1\n"},
        {{"--pilot-user", "1", "sentmail", "0"},
         "sentmail=0\tUnfiled\n",
         "[Zo\xe9]",
         "sentmail= 0",
         {"sentmail", "--pilot-user", "zo\xc3\xa9"},
         "0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const std::string file = setAs(c.args, c.printed);
        const std::size_t section = file.find("\r\n" + c.section + "\r\n");
        ASSERT_NE(section, std::string::npos) << file;
        const std::size_t next = file.find("\r\n[", section + 2);
        EXPECT_NE(file.substr(section, next - section).find("\r\n" + c.line + "\r\n"), std::string::npos)
            << file;
        std::vector<std::string> get{"config", "get"};
        get.insert(get.end(), c.get.begin(), c.get.end());
        EXPECT_EQ(config(get).out, c.got);
    }
    // The Pilot settings as the program loads them for the current user stand on those choices.
    EXPECT_EQ(config({"categories", "--json"}).out,
              "[\n  {\"number\": 0, \"name\": \"Unfiled\", \"roles\": [\"sentmail\"]},\n"
              "  {\"number\": 1, \"name\": \"Business\", \"roles\": [\"inbox\"]},\n"
              "  {\"number\": 2, \"name\": \"inbox\", \"roles\": []},\n"
              "  {\"number\": 3, \"name\": \"OutBox\", \"roles\": [\"outbox\"]}\n]\n");
}

// Each set writes its key and the keys the choice changes with it, as the Setup dialog would,
// and prints the values as they now load.
TEST_F(ConfigCommand, SetStoresAChoiceInTheFilesOwnEncodings) {
    writeFile(ini,
              "; written by hand\r\n[Files]\r\nUser Name=zed\r\n[Options]\r\nReceive Only= 1\r\nDelete Sent= "
              "1\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string printed;
        std::vector<std::string> lines;  // lines the file then holds
    };
    const std::string aol = aolDir.string() + "/";
    const Case cases[] = {
        {{"aol-dir", aolDir.string()},
         "aol-dir=" + aol + "\naol-user=zed\n",
         {"AOL=" + aol, "User Name=zed"}},
        {{"aol-user", "JDOE"}, "aol-user=jdoe\n", {"User Name=jdoe"}},
        {{"pilot-dir", (dir / "." / "pilot").string()},
         "pilot-dir=" + pilotDir.string() + "/\n",
         {"Pilot=" + pilotDir.string() + "/"}},
        {{"pilot-user", "zo\xc3\xa9"}, "pilot-user=1\n", {"User=1"}},
        {{"pilot-user", "0"}, "pilot-user=0\n", {"User=0"}},
        {{"last-folder", "empty"}, "last-folder=3\n", {"Last Folder= 3"}},
        {{"last-folder", "5"}, "last-folder=5\n", {"Last Folder= 5"}},
        {{"send-only", "yes"}, "send-only=1\nreceive-only=0\n", {"Send Only= 1", "Receive Only= 0"}},
        {{"move-sent", "on"}, "move-sent=1\ndelete-sent=0\n", {"Move Sent= 1", "Delete Sent= 0"}},
        {{"mark-read", "1"}, "mark-read=1\n", {"Mark= 1"}},
        {{"load-unread", "false"}, "load-unread=0\n", {"Load Unread= 0"}},
        {{"transfer-time", "2:30 PM"}, "transfer-time=2:30 PM\n", {"Auto=2:30 PM"}},
        {{"transfer-time", ""}, "transfer-time=\n", {"Auto="}},
        {{"--", "signature", "-- \nJo Doe\n\xc3\xa0 bient\xc3\xb4t"},
         "signature=-- \\nJo Doe\\n\xc3\xa0 bient\xc3\xb4t\n",
         {"Signature=-- </p>Jo Doe</p>\xe0 bient\xf4t"}},
        // A lone CR is a line break of its own; it used to take the next character with it.
        {{"signature", "Jo\rDoe\r\nx"}, "signature=Jo\\nDoe\\nx\n", {"Signature=Jo</p>Doe</p>x"}},
        {{"signature", std::string(999, 's')}, "signature=" + std::string(999, 's') + "\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const std::string file = setAs(c.args, c.printed);
        for (const std::string& line : c.lines)
            EXPECT_NE(file.find("\r\n" + line + "\r\n"), std::string::npos) << file;
        EXPECT_EQ(file.rfind("; written by hand\r\n", 0), 0u);
    }
}

// A directory is the file system's bytes: stored as typed, shown as they are (in JSON, UTF-8 as it
// stands and other bytes as U+FFFD), so that what get prints set takes again. Texts that are
// code page 1252 by format (a screen name) are still shown in UTF-8.
TEST_F(ConfigCommand, DirectoriesAreKeptAndShownAsTheirBytes) {
    struct Case {
        std::string name;    // of the directory, as the file system holds it
        std::string inJson;  // as JSON shows it
    };
    const Case cases[] = {
        {"B\xc3\xbcro", "B\xc3\xbcro"},              // UTF-8: "Büro"
        {"B\xfcro", "B\xef\xbf\xbdro"},              // a byte no UTF-8 has: shown as U+FFFD in JSON only
        {"snow \xe2\x98\x83", "snow \xe2\x98\x83"},  // a character code page 1252 lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inJson);
        const fs::path pilot = dir / c.name / "pilot", aol = dir / c.name / "aol";
        fs::create_directories(pilot);
        fs::copy_file(pilotDir / "users.dat", pilot / "users.dat");
        fs::create_directories(aol / "organize");
        fs::copy_file(aolDir / "organize" / "zed", aol / "organize" / "zed");
        for (const auto& [name, path, key, also] :
             {std::tuple{"pilot-dir", pilot, "Pilot=", ""}, {"aol-dir", aol, "AOL=", "aol-user=zed\n"}}) {
            const std::string shown = path.string() + "/";
            const std::string printed = std::string(name) + "=" + shown + "\n" + also;
            EXPECT_NE(setAs({name, path.string()}, printed).find("\r\n" + std::string(key) + shown + "\r\n"),
                      std::string::npos);
            const CliRun got = config({"config", "get", name});
            EXPECT_EQ(got.out, shown + "\n");
            // What get printed, set again: config set pilot-dir "$(config get pilot-dir)".
            setAs({name, got.out.substr(0, got.out.size() - 1)}, printed);
            EXPECT_NE(config({"config"}).out.find(std::string("\t") + shown + "\n"), std::string::npos);
            const std::string inJson = (dir / c.inJson / path.filename()).string() + "/";
            EXPECT_NE(config({"config", "get", name, "--json"}).out.find("\"value\": \"" + inJson + "\""),
                      std::string::npos);
        }
        EXPECT_EQ(config({"config", "get", "aol-user"}).out, "zed\n");
    }
    writeFile(ini, "[Files]\r\nUser Name=Andr\xe9\r\n");
    EXPECT_EQ(config({"config", "get", "aol-user"}).out, "Andr\xc3\xa9\n");
}

TEST_F(ConfigCommand, RefusesWhatTheSetupDialogCouldNotChooseAndWritesNothing) {
    writeFile(ini, "[Files]\r\nAOL=" + aolDir.string() + "/\r\nUser Name=jdoe\r\nPilot=" + pilotDir.string() +
                       "/\r\n");
    const std::string before = readFile(ini);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errorPart;
    };
    const Case cases[] = {
        {{"set", "colour", "red"}, 2, "no setting is named 'colour'; the settings are pilot-dir, aol-dir"},
        {{"get", "colour"},
         2,
         "no setting is named 'colour'; the settings are pilot-dir, aol-dir, aol-user, transfer-time, "
         "pilot-user, last-folder, mark-read, send-only, receive-only, purge-inbox, delete-sent, move-sent, "
         "load-unread, signature, inbox, outbox, sentmail"},
        {{"set", "mark-read", "maybe"}, 2, "mark-read takes 1 or 0 (yes or no, on or off), not 'maybe'"},
        {{"set", "transfer-time", "25:00"}, 2, "'25:00' is no time of day such as 14:30 or 2:30 PM"},
        {{"set", "signature", std::string(1000, 's')}, 2, "the signature is 1000 characters long"},
        // 400 characters typed, 1000 stored: each line break takes the 4 characters "</p>".
        {{"set", "signature",
          [] {
              std::string lines;
              for (int i = 0; i < 200; ++i) lines += "a\n";
              return lines;
          }()},
         2,
         "the signature is 1000 characters long as the settings file stores it (each line break as the 4 "
         "characters </p>); the program reads back 999"},
        {{"set", "signature", "\xe2\x82\xac\xe2\x98\x83"},
         2,
         "the signature holds a character that code page 1252 has not"},
        {{"set", "aol-dir", dir.path().string()},
         1,
         dir.path().string() + " holds no organize/, so it is no AOL directory"},
        {{"set", "aol-dir", "C:\\AOL30\\"},
         1,
         "C:\\AOL30\\ is a Windows directory; name the directory here that holds organize/"},
        {{"set", "pilot-dir", (dir / "nowhere").string()},
         1,
         "the Pilot Desktop directory " + (dir / "nowhere").string() + " does not exist"},
        {{"set", "pilot-dir", aolDir.string()},
         1,
         aolDir.string() + " holds no users.dat, so it is no Pilot Desktop directory"},
        {{"set", "aol-user", "nobody"},
         1,
         "no mail store of AOL user \"nobody\" in " + aolDir.string() +
             "/organize/ (screen names there: jdoe, zed)"},
        {{"set", "pilot-user", "3"}, 1, "users.dat lists no Pilot user \"3\""},
        {{"set", "last-folder", "99"}, 1, "there is no folder 99"},
        {{"set", "inbox", "Personal"},
         1,
         "the memo file of Pilot user \"Jo Doe\" has no category \"Personal\" (its categories: 0 Unfiled, 1 "
         "Business, 2 inbox, 3 OutBox)"},
        {{"set", "outbox", "4"}, 1, "the memo file of Pilot user \"Jo Doe\" has no category \"4\""},
        {{"set", "sentmail", "--", "-1"}, 1, "the memo file of Pilot user \"Jo Doe\" has no category \"-1\""},
        {{"set", "inbox", "1", "--pilot-user", "Nobody"}, 1, "users.dat lists no Pilot user \"Nobody\""},
        {{"set", "inbox", "0", "--pilot-user", "Max"}, 1, "the memo file "},
        {{"set", "mark-read", "1", "--pilot-user", "0"},
         2,
         "--pilot-user goes with config get or set of inbox, outbox or sentmail"},
        {{"set", "mark-read"}, 2, "config set takes NAME and VALUE"},
        {{"set", "mark-read", "1", "--json"}, 2, "config set prints no JSON"},
        {{"get"}, 2, "config get takes one NAME"},
        {{"frob"}, 2, "config takes show, get NAME or set NAME VALUE, not 'frob'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        std::vector<std::string> args{"config"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = config(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("quillbay-cli: " + c.errorPart), std::string::npos) << r.err;
    }
    EXPECT_EQ(readFile(ini), before);
}

// Without a display, config is how an installation is set up: set creates the file.
TEST_F(ConfigCommand, SetCreatesTheSettingsFileWhereNoneIsYet) {
    const CliRun show = config({"config"});
    EXPECT_EQ(show.status, 1);
    EXPECT_NE(
        show.err.find("no settings file at " + ini.string() + "; create it with quillbay-cli config set"),
        std::string::npos)
        << show.err;
    ASSERT_EQ(config({"config", "set", "aol-dir", aolDir.string()}).status, 0);
    ASSERT_EQ(config({"config", "set", "pilot-dir", pilotDir.string()}).status, 0);
    EXPECT_EQ(readFile(ini), "[Files]\r\nAOL=" + aolDir.string() +
                                 "/\r\nUser Name=jdoe\r\nPilot=" + pilotDir.string() + "/\r\n");
    // What it set up works: the mail store of the user it chose, the Pilot users.
    EXPECT_EQ(config({"folders"}).status, 0);
    EXPECT_EQ(config({"users"}).out, "0\tJo Doe\tDoeJ\n1\tZo\xc3\xa9\tZoeD\n2\tMax\tMaxM\n");
}

}  // namespace
}  // namespace qb
