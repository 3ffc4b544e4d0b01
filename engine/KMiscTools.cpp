// Engine utilities over the platform seam.
#include "engine/KMiscTools.h"

#include "engine/ByteOrder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifndef VELUNOR_DATA_FROM_BIN
// Data folder relative to the executable's directory; a build can set its own by defining the
// macro.
#define VELUNOR_DATA_FROM_BIN "../share/velunor"
#endif

// The data root, filled by initMiscTools; currentFilePath below holds the executable's directory.
char KMiscTools::currentAppPath[260] = "";
char KMiscTools::currentFilePath[260] = "";
bool KMiscTools::_inPackage = false;

namespace {
// Each path maker returns one of these shared buffers, so the next call overwrites the previous
// result.
char gPathBuffer[260];
char gUserPathBuffer[4096];

void copyCut(char* dst, size_t size, const std::string& src) {
    std::snprintf(dst, size, "%s", src.c_str());
}

// Appends src at dst[used], cutting at the 259 characters a path buffer holds; returns the new
// length.
size_t appendCut(char* dst, size_t used, const char* src) {
    while (used < 259 && *src) dst[used++] = *src++;
    // dst needs 260 bytes: used never passes 259.
    dst[used] = 0;
    return used;
}

} // namespace

void KMiscTools::initMiscTools() {
    // This runs once; resetForTests clears currentFilePath so it can run again.
    if (currentFilePath[0] != 0) return;
    std::string exeDir = platform::executableDirectory();
    copyCut(currentFilePath, sizeof(currentFilePath), exeDir);
    // A build tree has data/ beside the executable; an install keeps it in the share folder.
    std::string root = exeDir;
    // For example, "/opt/game/bin" with no data folder gives "/opt/game/bin/../share/velunor".
    if (!platform::isDirectory(exeDir + "/data")) root = exeDir + "/" + VELUNOR_DATA_FROM_BIN;
    copyCut(currentAppPath, sizeof(currentAppPath), root);
}

void KMiscTools::setFileSource(bool inPackage) {
    _inPackage = inPackage;
}

char* KMiscTools::makeFilePath(const char* name) {
    // One leading backslash is dropped; a name starting with '/' is then used as an absolute path.
    if (name[0] == '\\') name++;
    size_t used = 0;
    if (name[0] != '/') {
        // Package mode resolves against the data root, otherwise against the executable's
        // directory.
        used = appendCut(gPathBuffer, used, _inPackage ? currentAppPath : currentFilePath);
        used = appendCut(gPathBuffer, used, "/");
    }
    appendCut(gPathBuffer, used, name);
    // For example, "data\x.png" becomes "<root>/data/x.png"; the whole path is cut at 259
    // characters.
    for (char* c = gPathBuffer; *c; c++)
        if (*c == '\\') *c = '/';
    return gPathBuffer;
}

char* KMiscTools::makeUserFilePath(const char* name) {
    if (name[0] == '\\') name++;
    std::string path = platform::userDataDirectory() + "/" + name;
    for (char& c : path)
        if (c == '\\') c = '/';
    // The user path is cut at 4095 characters.
    copyCut(gUserPathBuffer, sizeof(gUserPathBuffer), path);
    std::string folder(gUserPathBuffer);
    folder.erase(folder.find_last_of('/'));
    // The file's folder is created before the path is returned.
    platform::makeDirectories(folder);
    return gUserPathBuffer;
}

void KMiscTools::messageBox(const char* first, const char* second) {
    // Each text is cut to 255 characters, with null read as empty, and is written to stderr as
    // well as shown.
    char a[256], b[256];
    std::snprintf(a, sizeof(a), "%s", first ? first : "");
    std::snprintf(b, sizeof(b), "%s", second ? second : "");
    std::fprintf(stderr, "velunor: %s %s\n", a, b);
    platform::current().messageBox(a, b);
}

uint32_t KMiscTools::getMilliseconds() {
    // Only the low 32 bits of the microsecond count are kept, so the result wraps to 0 after
    // 4,294,967,296 µs (about 71.6 minutes).
    uint32_t lowWord = static_cast<uint32_t>(platform::current().microseconds());
    return lowWord / 1000u;
}

int16_t KMiscTools::flipShort(int16_t value) {
    return fromLittleEndian(value);
}
int32_t KMiscTools::flipLong(int32_t value) {
    return fromLittleEndian(value);
}
float KMiscTools::flipFloat(float value) {
    return fromLittleEndian(value);
}
double KMiscTools::flipDouble(double value) {
    return fromLittleEndian(value);
}

// A null path gives -1 and the flag is ignored; launchURL instead gives 0 for null and cuts the
// URL to 255 characters.
long KMiscTools::launchFile(const char* path, bool) {
    if (!path) return -1;
    return platform::current().openWithDesktop(path);
}

long KMiscTools::launchURL(const char* url, bool) {
    if (!url) return 0;
    char cut[256];
    std::snprintf(cut, sizeof(cut), "%s", url);
    return platform::current().openWithDesktop(cut);
}

void KMiscTools::resetForTests() {
    currentAppPath[0] = 0;
    currentFilePath[0] = 0;
    _inPackage = false;
}
