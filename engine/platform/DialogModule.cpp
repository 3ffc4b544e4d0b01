// Loads the launcher dialog's module on first use, so that GTK is mapped only when the dialog is
// shown and a game started without it stays small.
#include "engine/platform/DialogModule.h"

#include "engine/platform/Files.h"
#include "engine/platform/Signals.h"

#include <dlfcn.h>

#ifndef VELUNOR_DIALOG_FROM_BIN
#define VELUNOR_DIALOG_FROM_BIN "../lib/velunor"
#endif

namespace platform {

std::string dialogModulePath(const std::string& executableFolder) {
    std::string beside = executableFolder + "/" + kDialogModuleFile;
    if (isRegularFile(beside)) return beside;
    return executableFolder + "/" + VELUNOR_DIALOG_FROM_BIN + "/" + kDialogModuleFile;
}

LoadedDialog loadDialogModule(const std::string& path) {
    LoadedDialog loaded;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = DialogToolkit* (*)(EndRequestedFunction);
    auto entry = module ? reinterpret_cast<Entry>(dlsym(module, kDialogModuleEntry)) : nullptr;
    if (!entry) {
        const char* why = dlerror(); // names the file
        loaded.error = why ? why : path + ": no dialog in it";
        return loaded;
    }
    loaded.toolkit = entry(endRequested);
    return loaded;
}

} // namespace platform
