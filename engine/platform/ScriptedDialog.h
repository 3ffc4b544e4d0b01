// The scripted twin of the dialog toolkit: controls held in a table, and an event loop that plays
// the player's actions from a list instead of waiting for them.
#pragma once

#include "engine/platform/Dialog.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

// One thing the player does while the dialog is shown.
struct DialogAction {
    enum Kind { SetControl, Command, Close } kind = Command;
    int control = 0;      // SetControl: the control's number
    int32_t value = 0;    // SetControl: its new value
    uint32_t command = 0; // Command: what the pressed button sends
};

class ScriptedDialog final : public DialogToolkit {
  public:
    struct Control {
        int items = 0; // a popup's item count; 0 for a check box
        int32_t value = 0;
    };

    // The shipped dialog's controls: the window-size popup and the two check boxes.
    ScriptedDialog();

    // --- what the test arranges ---
    bool toolkitWorks = true;     // false: as without a display
    bool descriptionLoads = true; // false: the description file is unusable
    std::string windowName = "Dialog";
    std::map<int, Control> controls;
    std::vector<DialogAction> actions; // played in order by runEventLoop

    // --- what the program did ---
    std::vector<std::string> calls;     // every toolkit call, in order ("show", "set 230 2", ...)
    std::map<int, int32_t> shownValues; // the controls' values when the window was shown
    std::string descriptionPath;
    bool windowAlive = false;
    bool loopEndedByHandler = false; // false: the actions ran out, a real loop would still wait
    int unhandledCommands = 0;

    // Plain actions for scripts.
    static DialogAction set(int control, int32_t value);
    static DialogAction press(uint32_t command);
    static DialogAction close();

    bool openDescription(const char* path) override;
    const char* error() override { return toolkitWorks ? "unusable description" : "no display"; }
    void initCursor() override { calls.push_back("initCursor"); }
    bool createWindow(const char* name) override;
    DialogControl* findControl(int id) override;
    int32_t controlValue(DialogControl* control) override;
    void setControlValue(DialogControl* control, int32_t value) override;
    void installHandlers(DialogCommandHandler onCommand, DialogWindowHandler onWindow,
                         void* user) override;
    void removeHandlers() override;
    void showWindow() override;
    void runEventLoop() override;
    void quitEventLoop() override { quit_ = true; }
    void disposeWindow() override;
    void closeDescription() override;

  private:
    int idOf(DialogControl* control);
    void play(const DialogAction& action);

    DialogCommandHandler onCommand_ = nullptr;
    DialogWindowHandler onWindow_ = nullptr;
    void* user_ = nullptr;
    bool quit_ = false;
    size_t next_ = 0;
};

} // namespace platform
