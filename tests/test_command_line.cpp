// The program's options: what each asks for, and the one-line complaint about a wrong one.
#include "game/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program name is put in front as argv[0]. The char pointers point into words, which lives
// until parseCommandLine returns.
CommandLine parse(std::vector<std::string> words) {
    words.insert(words.begin(), "velunor");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The cases show that -h wins over an unknown option after it, that a file name beginning with a
// dash is taken as the file, and that --frame-report can come before or after the other options.
TEST(CommandLine, Options) {
    using Action = CommandLine::Action;
    struct Case {
        std::vector<std::string> words;
        Action action;
        bool playNow;
        std::string file;
        bool frameReport = false;
    };
    for (const Case& c : {
             Case{{}, Action::Play, false, ""},
             Case{{"--play-now"}, Action::Play, true, ""},
             Case{{"--record", "run.vrp"}, Action::Record, false, "run.vrp"},
             Case{{"--replay", "-odd.vrp"}, Action::Replay, false, "-odd.vrp"},
             Case{{"--help"}, Action::Help, false, ""},
             Case{{"-h", "--nonsense"}, Action::Help, false, ""},
             Case{{"--version"}, Action::Version, false, ""},
             Case{{"--frame-report", "--play-now"}, Action::Play, true, "", true},
             Case{
                 {"--replay", "run.vrp", "--frame-report"}, Action::Replay, false, "run.vrp", true},
         }) {
        CommandLine line = parse(c.words);
        // For failure messages, each case is named by its first word, or "(none)" when there are
        // no words.
        std::string name = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_EQ(line.action, c.action) << name;
        EXPECT_EQ(line.playNow, c.playNow) << name;
        EXPECT_EQ(line.file, c.file) << name;
        EXPECT_EQ(line.frameReport, c.frameReport) << name;
    }
}

// The wrong cases are an unknown long option, a short option, a bare file, --record with no file,
// --replay with an empty file, and both modes at once. Each must give Action::Wrong with a
// non-empty error of exactly one line.
TEST(CommandLine, WrongOptionsSayWhatIsWrongOnOneLine) {
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"--fullscreen"},
                                               {"-x"},
                                               {"game.vrp"},
                                               {"--record"},
                                               {"--replay", ""},
                                               {"--record", "a.vrp", "--replay", "b.vrp"}}) {
        CommandLine line = parse(words);
        EXPECT_EQ(line.action, CommandLine::Action::Wrong) << words[0];
        EXPECT_FALSE(line.error.empty()) << words[0];
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << words[0];
    }
    // The error names the option that was wrong.
    EXPECT_NE(parse({"--fullscreen"}).error.find("--fullscreen"), std::string::npos);
}

// --help names every option and every file the game reads or writes.
TEST(CommandLine, HelpNamesEveryOptionAndFile) {
    std::string help = helpText("/somewhere/data");
    for (const char* named :
         {"--play-now", "--record FILE", "--replay FILE", "--frame-report", "--help", "--version",
          "/somewhere/data", "preferences.raw", "preferencesdlg.raw", "XDG_DATA_HOME"})
        EXPECT_NE(help.find(named), std::string::npos) << named;
    // rfind with position 0 can only match at the start, so comparing the result with 0 checks
    // that the version text begins with "velunor ".
    EXPECT_EQ(versionText().rfind("velunor ", 0), 0u);
}

} // namespace
