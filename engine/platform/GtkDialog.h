// The launcher dialog over GTK 3, built by GtkBuilder from a .ui description.
#pragma once

#include "engine/platform/Dialog.h"

#include <string>
#include <vector>

namespace platform {

// Controls are the description's objects whose id is their number ("230"); a button sends the
// command named by its "clicked" handler ("help", "ok  ", "quit").
class GtkDialogToolkit final : public DialogToolkit {
  public:
    // endRequested tells whether an end signal came: the dialog then closes as by its close box.
    explicit GtkDialogToolkit(EndRequestedFunction endRequested);
    ~GtkDialogToolkit() override;
    GtkDialogToolkit(const GtkDialogToolkit&) = delete;
    GtkDialogToolkit& operator=(const GtkDialogToolkit&) = delete;

    bool openDescription(const char* path) override;
    const char* error() override { return error_.c_str(); }
    void initCursor() override {} // GTK gives its windows the desktop's arrow
    bool createWindow(const char* name) override;
    DialogControl* findControl(int id) override;
    int32_t controlValue(DialogControl* control) override;
    void setControlValue(DialogControl* control, int32_t value) override;
    void installHandlers(DialogCommandHandler onCommand, DialogWindowHandler onWindow,
                         void* user) override;
    void removeHandlers() override;
    void showWindow() override;
    void runEventLoop() override;
    void quitEventLoop() override;
    void disposeWindow() override;
    void closeDescription() override;

    // The commands the description's buttons send, in the order they were found.
    std::vector<uint32_t> commands() const;
    // The button that sends the command is clicked, as by the player (tests).
    bool clickButtonFor(uint32_t command);
    // The number of items of a popup control; 0 for any other control.
    int popupItemCount(DialogControl* control);

    struct State; // public so the signal callbacks can reach it

  private:
    State* state_;
    std::string error_;
};

} // namespace platform
