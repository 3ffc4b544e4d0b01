// Program entry.
#include "game/Entry.h"

// Hands the command-line arguments to velunorMain and returns its result as the exit status.
int main(int argc, char** argv) {
    return velunorMain(argc, argv);
}
