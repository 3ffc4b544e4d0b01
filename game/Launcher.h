// The launcher dialog before the game window: window or full screen, the window's size, the
// gamepad, the help pages, then play or quit. Its settings are kept in "preferencesdlg.raw".
#pragma once

#include "engine/platform/Dialog.h"

#include <cstdint>

// The launcher's settings; the file is this record byte for byte, numbers big-endian.
struct sDlgPreferences {
    uint8_t startFullScreen; // 1: full screen (box 555 ticked), 0: a window
    uint8_t useGamePad;      // 1: the gamepad is read (box 556 ticked)
    uint8_t unused[2];       // written as held
    int32_t popupChoice;     // item of popup 230, the window size (windowScaleForPopup)
};

constexpr sDlgPreferences kDefaultDlgPreferences{0, 0, {0, 0}, 1};
constexpr int kDlgPreferencesSize = 8;

extern sDlgPreferences dlgPreferences;

// The controls and commands of the dialog's window "Dialog".
constexpr int kControlWindowSize = 230;
constexpr int kControlFullScreen = 555;
constexpr int kControlGamePad = 556;
constexpr uint32_t kCommandHelp = platform::fourCharCode("help");
constexpr uint32_t kCommandOk = platform::fourCharCode("ok  ");
constexpr uint32_t kCommandQuit = platform::fourCharCode("quit");

// Runs the dialog; true when the player chose to play. Where no dialog can be shown, says so on
// stderr and plays with the stored settings.
bool ShowWelcomeDialog();
// Starts without the dialog: the stored settings decide window, size and gamepad.
void useStoredDlgPreferences();

// Load and store the record; failures are silent. A short file fills only the first bytes, a
// missing one leaves the record as it is.
void readDlgPreferences();
void writeDlgPreferences();
sDlgPreferences decodeDlgPreferences(const uint8_t* bytes, int count, const sDlgPreferences& base);
void encodeDlgPreferences(const sDlgPreferences& record, uint8_t (&bytes)[kDlgPreferencesSize]);

// The window's scale for an item of the window-size popup: 0 (the largest that fits the
// desktop) for "Automatic" and anything unknown, then 1, 2 or 3 times 800x600.
int windowScaleForPopup(int32_t popupChoice);

platform::DialogControl* getControl(platform::DialogToolkit& window, long id);
bool dialogCommandHandler(void* window, uint32_t command);
bool dialogClosedHandler(void* window, platform::DialogWindowEvent event);
