// Finding and loading the module that holds the launcher dialog's toolkit.
#pragma once

#include "engine/platform/Dialog.h"

#include <string>

namespace platform {

// The module's file name, and the function it exports: it takes the end-request test and gives
// the toolkit, which lives as long as the program.
inline constexpr const char* kDialogModuleFile = "velunor-launcher-gtk.so";
inline constexpr const char* kDialogModuleEntry = "velunor_gtk_dialog_toolkit";

// The places the module is looked for: beside the executable (the build tree), then where an
// install puts it relative to the executable.
std::string dialogModulePath(const std::string& executableFolder);

// The module's toolkit, which lives as long as the program; or none, and why not (naming the
// file). A loaded module stays loaded: GTK cannot be unloaded safely.
struct LoadedDialog {
    DialogToolkit* toolkit = nullptr;
    std::string error;
};
LoadedDialog loadDialogModule(const std::string& path);

} // namespace platform
