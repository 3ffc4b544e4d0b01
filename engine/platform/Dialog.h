// The dialog toolkit behind the launcher: a window built from a description file, its controls
// found by number, and the commands its buttons send to the program's handlers.
#pragma once

#include <cstdint>

namespace platform {

// Four letters packed into one number, first letter highest: the commands buttons send ('ok  ').
constexpr uint32_t fourCharCode(const char (&letters)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(letters[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(letters[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(letters[2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(letters[3]));
}

enum class DialogWindowEvent {
    Closed, // the player closed the window with its close box; the window is gone
};

// Called from the toolkit's event loop; true when the handler dealt with the command or event.
using DialogCommandHandler = bool (*)(void* user, uint32_t command);
using DialogWindowHandler = bool (*)(void* user, DialogWindowEvent event);

// Whether the program was asked to end (by a signal): a dialog's event loop then stops.
using EndRequestedFunction = bool (*)();

// A control of the dialog's window, known only to the toolkit.
struct DialogControl;

class DialogToolkit {
  public:
    virtual ~DialogToolkit() = default;

    // Reads the description file. False when the toolkit cannot start (no display) or the file
    // cannot be read; error() then says why.
    virtual bool openDescription(const char* path) = 0;
    virtual const char* error() = 0;
    // The arrow pointer over the dialog.
    virtual void initCursor() = 0;
    // Makes the window of that name from the description, hidden; false when there is none.
    virtual bool createWindow(const char* name) = 0;

    // The window's control with that number, or null. A popup's value is its item number,
    // counted from 1 and held to its items; a check box's is 1 when ticked, else 0.
    virtual DialogControl* findControl(int id) = 0;
    virtual int32_t controlValue(DialogControl* control) = 0;
    virtual void setControlValue(DialogControl* control, int32_t value) = 0;

    // One pair of handlers at a time, for the window made by createWindow.
    virtual void installHandlers(DialogCommandHandler onCommand, DialogWindowHandler onWindow,
                                 void* user) = 0;
    virtual void removeHandlers() = 0;
    virtual void showWindow() = 0;
    // Runs the event loop until a handler calls quitEventLoop.
    virtual void runEventLoop() = 0;
    virtual void quitEventLoop() = 0;
    // Destroys the window, if it is still there, and waits until it has left the screen.
    virtual void disposeWindow() = 0;
    virtual void closeDescription() = 0;
};

} // namespace platform
