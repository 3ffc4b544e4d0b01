// The program's options, and the help and version texts that describe them.
#pragma once

#include <string>

struct CommandLine {
    enum class Action { Play, Help, Version, Record, Replay, Wrong };
    Action action = Action::Play;
    bool playNow = false;     // start with the stored launcher settings, without the dialog
    bool frameReport = false; // print the frame times at exit
    std::string file;         // the replay file of Record and Replay
    std::string error;        // Wrong: one line saying what is wrong
};

CommandLine parseCommandLine(int argc, char** argv);

// The text of --help: every option and every file the game reads and writes; dataFolder is the
// data folder this run would use.
std::string helpText(const std::string& dataFolder);
std::string versionText();
