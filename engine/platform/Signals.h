// Termination signals as requests to end the run, and dialogs shown by child processes that must
// not outlive the game.
#pragma once

namespace platform {

// Catches SIGTERM, SIGINT and SIGHUP. The handler only counts the request (and ends a dialog
// process, see runDialog); the event pumps hand it on as a Quit event, so the run ends the way
// closing the window ends it. A second signal of the same kind ends the program at once.
void catchEndSignals();

// True once for every end request that `seen` has not counted yet; counts it.
bool takeEndRequest(unsigned& seen);
// Whether any end request has arrived.
bool endRequested();

// Runs show(user), a call that may fork a process to draw a dialog. Such a process dies with the
// game, even when the game is killed outright, and an end signal ends it, so that no dialog
// window is left behind and the waiting game can go on to quit. Once an end has been requested,
// show is not called at all.
void runDialog(void (*show)(void* user), void* user);

} // namespace platform
