// The scripted dialog toolkit: a table of controls and a list of the player's actions.
#include "engine/platform/ScriptedDialog.h"

#include <algorithm>

namespace platform {

namespace {
// A popup holds its value to its items, as the real one does; a check box is ticked or not.
int32_t heldValue(const ScriptedDialog::Control& control, int32_t value) {
    // For a popup with 4 items, 7 is held to 4 and 0 to 1; for a check box (0 items) any nonzero
    // value such as 5 becomes 1 through the bool result.
    return control.items > 0 ? std::clamp(value, 1, control.items) : value != 0;
}
} // namespace

// Control 230 is a popup of 4 items that starts on item 1; 555 and 556 start unticked.
ScriptedDialog::ScriptedDialog() {
    controls[230] = Control{4, 1};
    controls[555] = Control{0, 0};
    controls[556] = Control{0, 0};
}

DialogAction ScriptedDialog::set(int control, int32_t value) {
    return DialogAction{DialogAction::SetControl, control, value, 0};
}

DialogAction ScriptedDialog::press(uint32_t command) {
    return DialogAction{DialogAction::Command, 0, 0, command};
}

DialogAction ScriptedDialog::close() {
    return DialogAction{DialogAction::Close, 0, 0, 0};
}

bool ScriptedDialog::openDescription(const char* path) {
    descriptionPath = path ? path : "";
    calls.push_back("openDescription");
    // The path is recorded even when opening fails, and success needs both arranged flags.
    return toolkitWorks && descriptionLoads;
}

bool ScriptedDialog::createWindow(const char* name) {
    calls.push_back(std::string("createWindow ") + (name ? name : ""));
    // The window lives only when the name matches windowName exactly; a null name or a failed
    // toolkit or description leaves it dead, so every findControl afterwards returns null.
    windowAlive = toolkitWorks && descriptionLoads && name && windowName == name;
    return windowAlive;
}

// The control's number stands in for the toolkit's handle; 0 is never a control.
DialogControl* ScriptedDialog::findControl(int id) {
    // A dead window finds nothing, so lookups after a close or dispose fail; id 0 would cast to a
    // null pointer.
    if (!windowAlive || id == 0 || !controls.count(id)) return nullptr;
    return reinterpret_cast<DialogControl*>(static_cast<intptr_t>(id));
}

int ScriptedDialog::idOf(DialogControl* control) {
    // Reverses the cast in findControl.
    return static_cast<int>(reinterpret_cast<intptr_t>(control));
}

int32_t ScriptedDialog::controlValue(DialogControl* control) {
    auto found = controls.find(idOf(control));
    // Unknown controls read as 0.
    return found == controls.end() ? 0 : found->second.value;
}

void ScriptedDialog::setControlValue(DialogControl* control, int32_t value) {
    int id = idOf(control);
    // The call is logged before the lookup, so setting an unknown control still shows in calls but
    // changes no value.
    calls.push_back("set " + std::to_string(id) + " " + std::to_string(value));
    auto found = controls.find(id);
    if (found == controls.end()) return;
    found->second.value = heldValue(found->second, value);
}

void ScriptedDialog::installHandlers(DialogCommandHandler onCommand, DialogWindowHandler onWindow,
                                     void* user) {
    calls.push_back("installHandlers");
    onCommand_ = onCommand;
    onWindow_ = onWindow;
    user_ = user;
}

void ScriptedDialog::removeHandlers() {
    calls.push_back("removeHandlers");
    onCommand_ = nullptr;
    onWindow_ = nullptr;
    user_ = nullptr;
}

void ScriptedDialog::showWindow() {
    calls.push_back("showWindow");
    // A snapshot: values the actions change later do not alter shownValues.
    for (const auto& [id, control] : controls) shownValues[id] = control.value;
}

void ScriptedDialog::play(const DialogAction& action) {
    switch (action.kind) {
    case DialogAction::SetControl:
        // An unknown control number is ignored here instead of being inserted by operator[].
        if (controls.count(action.control)) {
            Control& control = controls[action.control];
            control.value = heldValue(control, action.value);
        }
        break;
    case DialogAction::Command:
        // A command counts as unhandled when no handler is installed or the handler returns false.
        if (!onCommand_ || !onCommand_(user_, action.command)) unhandledCommands++;
        break;
    case DialogAction::Close:
        // As with a real close box: the window is gone before the handler hears of it.
        windowAlive = false;
        if (onWindow_) onWindow_(user_, DialogWindowEvent::Closed);
        break;
    }
}

void ScriptedDialog::runEventLoop() {
    calls.push_back("runEventLoop");
    // quit_ is cleared so an earlier quit does not end this loop, but next_ is not, so a second
    // loop resumes after the last action played.
    quit_ = false;
    while (!quit_ && next_ < actions.size()) play(actions[next_++]);
    loopEndedByHandler = quit_;
}

void ScriptedDialog::disposeWindow() {
    calls.push_back("disposeWindow");
    windowAlive = false;
}

void ScriptedDialog::closeDescription() {
    // Only logged; there is no state to release.
    calls.push_back("closeDescription");
}

} // namespace platform
