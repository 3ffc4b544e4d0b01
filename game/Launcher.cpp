// The launcher dialog: its settings file, the dialog's steps and its two event handlers.
#include "game/Launcher.h"

#include "engine/KMiscTools.h"
#include "engine/KWindow.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "game/Game.h"

#include <cstdio>

sDlgPreferences dlgPreferences = kDefaultDlgPreferences;

namespace {

constexpr char kSettingsFile[] = "preferencesdlg.raw";
constexpr char kDescriptionFile[] = "data\\launcher.ui";
constexpr char kHelpPage[] = "data\\help\\index.html";

bool gPlay = false; // lives only while the dialog runs

// The controls into the record, as ok and quit both do.
void readControls(platform::DialogToolkit& window) {
    // The popup's item is taken as it stands; each box becomes 1 or 0.
    dlgPreferences.popupChoice = window.controlValue(getControl(window, kControlWindowSize));
    dlgPreferences.startFullScreen =
        window.controlValue(getControl(window, kControlFullScreen)) ? 1 : 0;
    dlgPreferences.useGamePad = window.controlValue(getControl(window, kControlGamePad)) ? 1 : 0;
}

void applyDlgPreferences() {
    isGamePad = dlgPreferences.useGamePad;
    // Only a stored 1 means full screen; any other byte opens a window.
    isWindowed = dlgPreferences.startFullScreen != 1;
    KWindow::setWindowScale(windowScaleForPopup(dlgPreferences.popupChoice));
}

} // namespace

// Starts from base's own bytes so a short read keeps the rest. Five bytes replace both flags, the
// unused pair and the popup's top byte, while its lower three bytes stay base's. A count of 0 or
// less returns base unchanged.
sDlgPreferences decodeDlgPreferences(const uint8_t* bytes, int count, const sDlgPreferences& base) {
    uint8_t image[kDlgPreferencesSize];
    encodeDlgPreferences(base, image);
    for (int i = 0; i < count && i < kDlgPreferencesSize; i++) image[i] = bytes[i];
    sDlgPreferences record = base;
    record.startFullScreen = image[0];
    record.useGamePad = image[1];
    record.unused[0] = image[2];
    record.unused[1] = image[3];
    // Big-endian: the bytes 00 00 00 03 give item 3.
    uint32_t choice = static_cast<uint32_t>(image[4]) << 24 |
                      static_cast<uint32_t>(image[5]) << 16 | static_cast<uint32_t>(image[6]) << 8 |
                      image[7];
    record.popupChoice = static_cast<int32_t>(choice);
    return record;
}

void encodeDlgPreferences(const sDlgPreferences& record, uint8_t (&bytes)[kDlgPreferencesSize]) {
    uint32_t choice = static_cast<uint32_t>(record.popupChoice);
    bytes[0] = record.startFullScreen;
    bytes[1] = record.useGamePad;
    bytes[2] = record.unused[0];
    bytes[3] = record.unused[1];
    // Top byte first, matching the decode: 3 becomes 00 00 00 03.
    for (int i = 0; i < 4; i++) bytes[4 + i] = static_cast<uint8_t>(choice >> (24 - 8 * i));
}

void readDlgPreferences() {
    platform::removeInterruptedWrites(KMiscTools::makeUserFilePath(kSettingsFile));
    FILE* file = std::fopen(KMiscTools::makeUserFilePath(kSettingsFile), "rb");
    if (!file) return;
    uint8_t bytes[kDlgPreferencesSize];
    // A short or empty file gives a smaller count, and only that many bytes replace the record.
    size_t count = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    dlgPreferences = decodeDlgPreferences(bytes, static_cast<int>(count), dlgPreferences);
}

void writeDlgPreferences() {
    uint8_t bytes[kDlgPreferencesSize];
    encodeDlgPreferences(dlgPreferences, bytes);
    platform::writeFileAtomically(KMiscTools::makeUserFilePath(kSettingsFile), bytes, sizeof bytes);
}

int windowScaleForPopup(int32_t popupChoice) {
    // Items 2, 3 and 4 give scales 1, 2 and 3; item 1 and anything else give 0.
    return popupChoice >= 2 && popupChoice <= 4 ? popupChoice - 1 : 0;
}

platform::DialogControl* getControl(platform::DialogToolkit& window, long id) {
    return window.findControl(static_cast<int>(id));
}

bool dialogCommandHandler(void* toolkit, uint32_t command) {
    auto& window = *static_cast<platform::DialogToolkit*>(toolkit);
    // Help opens the page and leaves the dialog running.
    if (command == kCommandHelp) {
        KMiscTools::launchFile(KMiscTools::makeFilePath(kHelpPage), true);
        return true;
    }
    if (command != kCommandOk && command != kCommandQuit) return false;
    // Quit reads the controls too, so its changes are saved by writeDlgPreferences after the loop,
    // just as ok's are.
    readControls(window);
    window.quitEventLoop();
    gPlay = command == kCommandOk;
    return true;
}

// Closing keeps the settings as they were read, and the play flag false.
bool dialogClosedHandler(void* toolkit, platform::DialogWindowEvent event) {
    // Other events are reported as unhandled. Closing reads nothing from the controls, so the
    // record as loaded is what gets written back.
    if (event != platform::DialogWindowEvent::Closed) return false;
    static_cast<platform::DialogToolkit*>(toolkit)->quitEventLoop();
    return true;
}

bool ShowWelcomeDialog() {
    platform::DialogToolkit* toolkit = platform::current().dialogToolkit();
    // Cleared on each run so that an ok from an earlier run does not carry over.
    gPlay = false;
    bool described =
        toolkit && toolkit->openDescription(KMiscTools::makeFilePath(kDescriptionFile));
    if (toolkit) toolkit->initCursor();
    // Read before the window exists, so both the fallback and the controls start from the stored
    // settings.
    readDlgPreferences();
    bool created = described && toolkit->createWindow("Dialog");
    if (!created) {
        // Nothing could be shown, and an event loop without a window would wait forever.
        std::fprintf(stderr,
                     "velunor: no launcher dialog (%s); starting with the stored settings\n",
                     toolkit ? toolkit->error() : "no dialog toolkit");
        if (described) toolkit->closeDescription();
        // The fallback applies the stored settings and plays rather than quitting.
        applyDlgPreferences();
        return true;
    }
    platform::DialogToolkit& window = *toolkit;
    // Toolkit popups mark only their chosen item, so there is no stray mark to clear first.
    window.setControlValue(getControl(window, kControlWindowSize), dlgPreferences.popupChoice);
    window.setControlValue(getControl(window, kControlFullScreen), dlgPreferences.startFullScreen);
    window.setControlValue(getControl(window, kControlGamePad), dlgPreferences.useGamePad);
    window.installHandlers(dialogCommandHandler, dialogClosedHandler, &window);
    window.showWindow();
    window.runEventLoop();
    // Written however the loop ended: ok, quit or closing the window.
    writeDlgPreferences();
    window.removeHandlers();
    window.disposeWindow();
    window.closeDescription();
    // Applied after teardown, with whatever the dialog left in the record.
    applyDlgPreferences();
    return gPlay;
}

void useStoredDlgPreferences() {
    // The same read and apply as the fallback, without touching the dialog toolkit.
    readDlgPreferences();
    applyDlgPreferences();
}
