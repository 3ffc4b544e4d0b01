// Reading the program's options.
#include "game/CommandLine.h"

#ifndef VELUNOR_VERSION
// This is the fallback when the build defines no version, so versionText prints "velunor unknown"
// instead of failing to compile.
#define VELUNOR_VERSION "unknown"
#endif

namespace {

// Only action Wrong and error carry meaning in the result. Every message gets the --help hint,
// e.g. wrong("unknown option '-x'") gives "unknown option '-x' (see velunor --help)".
CommandLine wrong(const std::string& what) {
    CommandLine line;
    line.action = CommandLine::Action::Wrong;
    line.error = what + " (see velunor --help)";
    return line;
}

} // namespace

// Arguments are read left to right from argv[1]. A wrong option met before -h or --version still
// wins, and nothing after them is examined. Flags may repeat harmlessly. Example: "--play-now
// --record a.rep --frame-report" gives Record with file a.rep and both flags set.
CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        if (option == "-h" || option == "--help") {
            line.action = CommandLine::Action::Help;
            return line; // asking for help is never wrong
        }
        if (option == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (option == "--play-now") {
            line.playNow = true;
            continue;
        }
        if (option == "--frame-report") {
            line.frameReport = true;
            continue;
        }
        if (option == "--record" || option == "--replay") {
            // Action is still Play only when no earlier --record or --replay has set it. So a
            // second one, even the same option twice, is refused.
            if (line.action != CommandLine::Action::Play)
                return wrong("only one replay option at a time");
            // The name must be a following non-empty argument, taken as is. "--record --play-now"
            // therefore records into a file named --play-now.
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return wrong(option + " needs a file name");
            line.action =
                option == "--record" ? CommandLine::Action::Record : CommandLine::Action::Replay;
            // The pre-increment consumes the file name, so the loop does not read it again as an
            // option.
            line.file = argv[++i];
            continue;
        }
        // A lone "-" falls through to "unexpected argument", like any bare word, since no
        // positional arguments are accepted.
        if (option.size() > 1 && option[0] == '-') return wrong("unknown option '" + option + "'");
        return wrong("unexpected argument '" + option + "'");
    }
    return line;
}

// dataFolder is spliced into the Files section, so the text shows the folder this run would really
// use.
std::string helpText(const std::string& dataFolder) {
    return "Usage: velunor [--play-now | --record FILE | --replay FILE] [--frame-report]\n"
           "Shoot down waves of diving aliens.\n"
           "\n"
           "Without an option the launcher opens first: window or full screen, the window's\n"
           "size, the gamepad, the help pages, then play or quit.\n"
           "\n"
           "Options:\n"
           "  --play-now       start at once with the launcher's stored settings, no dialog\n"
           "  --record FILE    play as usual; the run is saved into FILE when the game closes\n"
           "  --replay FILE    play FILE back and say whether the same game unfolded\n"
           "                   (exit status 1 if not); recorded and replayed runs skip the\n"
           "                   launcher and the stored options\n"
           "  --frame-report   at exit, print how many frames were shown, their mean, 95th and\n"
           "                   99th percentile frame time and how many were dropped (took\n"
           "                   longer than the frame rate allows), for bug reports\n"
           "  -h, --help       show this help and exit\n"
           "  --version        show the version and exit\n"
           "\n"
           "Files:\n"
           "  " +
           dataFolder +
           "\n"
           "      the game's pictures, sounds, levels and help pages (read only)\n"
           "  $XDG_DATA_HOME/velunor/preferences.raw\n"
           "      options and high scores: read at start, written when the game closes\n"
           "  $XDG_DATA_HOME/velunor/preferencesdlg.raw\n"
           "      the launcher's settings: read at start, written when the launcher closes\n"
           "  XDG_DATA_HOME defaults to ~/.local/share; files are replaced atomically.\n"
           "\n"
           "Exit status: 0 done, 1 no game window could be opened (no display) or a replay\n"
           "went another way or could not be read or written, 2 a wrong option.\n";
}

std::string versionText() {
    return std::string("velunor ") + VELUNOR_VERSION + "\n";
}
