// Engine utilities: data-file paths, the user's file folder, message box, clock, byte order,
// desktop.
#pragma once

#include <cstdint>

class KMiscTools {
  public:
    // Resource root: the folder that holds data/ (beside the executable in a build tree, the
    // installed share folder otherwise).
    static char currentAppPath[260];
    // Folder that holds the executable.
    static char currentFilePath[260];
    // True: data is read from the resource root; false: from the executable's folder.
    static bool _inPackage;

    static void initMiscTools();
    static void setFileSource(bool inPackage);

    // Full path of a data-file name such as "data\gfx\shippy.tga". The result lives in a shared
    // buffer that the next call overwrites.
    static char* makeFilePath(const char* name);

    // Full path of a file the game writes ("preferences.raw", "preferencesdlg.raw"), in the
    // user's data folder, whose folders are created on demand. Shared buffer as makeFilePath.
    static char* makeUserFilePath(const char* name);

    static void messageBox(const char* first, const char* second);
    static uint32_t getMilliseconds();

    // Little-endian file data to host order.
    static int16_t flipShort(int16_t value);
    static int32_t flipLong(int32_t value);
    static float flipFloat(float value);
    static double flipDouble(double value);

    static long launchFile(const char* path, bool unused = false);
    static long launchURL(const char* url, bool unused = false);

    // Forgets the paths so that initMiscTools runs again (tests).
    static void resetForTests();
};
