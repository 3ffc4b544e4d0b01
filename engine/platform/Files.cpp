// File-system services over POSIX.
#include "engine/platform/Files.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A write goes to "<name>.tmp-XXXXXX" beside its target (mkstemp fills the six characters).
const char kTemporaryTag[] = ".tmp-";
// mkstemp needs the template to end in exactly six 'X' characters, and isTemporaryOf uses the same
// count to recognise leftovers, so the two stay in step only through this constant.
constexpr size_t kTemporaryRandomChars = 6;

// Folder part of a path: "/a/b.cfg" gives "/a", "/b.cfg" gives "/" (a slash at 0 keeps one
// character), and "b.cfg" gives ".".
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
}

// Everything after the last slash, or the whole path when there is none.
std::string nameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Matches only name + ".tmp-" + exactly six letters or digits. For "settings.cfg",
// "settings.cfg.tmp-a1B2c3" matches, while "settings.cfg.tmp-a1" and "settings.cfg.bak" do not.
bool isTemporaryOf(const char* entry, const std::string& name) {
    size_t tag = std::strlen(kTemporaryTag);
    if (std::strncmp(entry, name.c_str(), name.size()) != 0) return false;
    const char* rest = entry + name.size();
    if (std::strncmp(rest, kTemporaryTag, tag) != 0) return false;
    rest += tag;
    if (std::strlen(rest) != kTemporaryRandomChars) return false;
    for (const char* c = rest; *c; c++)
        if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
    return true;
}

// Moves from to to unless to exists; false (errno EEXIST) when it does.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    // Any failure other than "flag unsupported" (EINVAL, ENOSYS), EEXIST included, goes back with
    // errno intact, which setAside relies on.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a hard link fails on an existing name just the same.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    // Both names now reach the file; dropping the old one completes the move. A failed unlink is
    // ignored and leaves both names.
    unlink(from.c_str());
    return true;
}

} // namespace

// readlink does not add a terminator, so its returned length builds the string. One byte is kept
// spare so a full buffer is not mistaken for a complete path. "/game" gives "/", and any failure
// gives ".".
std::string executableDirectory() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string userDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/velunor";
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the data lands under /tmp rather than a relative path.
    if (!home || home[0] == 0) home = "/tmp";
    return std::string(home) + "/.local/share/velunor";
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Parents are made first by recursion: "a/b/c" makes "a", then "a/b", then "a/b/c". The slash > 0
// test stops at the root of an absolute path. EEXIST still counts as success when another process
// made the folder meanwhile and it is a folder.
bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash)))
        return false;
    return mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && isDirectory(path));
}

// The size comes from seeking to the end, and it is checked against maxBytes before any
// allocation. A zero-length file skips fread and succeeds with an empty vector.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    out.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long length = ok ? std::ftell(file) : -1;
    ok = length >= 0 && static_cast<size_t>(length) <= maxBytes &&
         std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(length));
        ok = length == 0 || std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

// The buffer starts at maxBytes and shrinks to what was read, so a file shorter than maxBytes is
// not an error; only a read error or a failed open is.
bool readFileStart(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    out.assign(maxBytes, 0);
    FILE* file = std::fopen(path.c_str(), "rb");
    size_t got = file ? std::fread(out.data(), 1, maxBytes, file) : 0;
    bool ok = file && !std::ferror(file);
    if (file) std::fclose(file);
    out.resize(ok ? got : 0);
    return ok;
}

// Retries after EINTR and continues after partial writes. A write of zero bytes counts as failure,
// so the loop cannot spin forever.
static bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
    // For "settings.cfg" the template is "settings.cfg.tmp-XXXXXX"; mkstemp rewrites the X's in
    // place through data().
    std::string temporary = path + kTemporaryTag + std::string(kTemporaryRandomChars, 'X');
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    // Held until the rename is done, so that a start-up clean-up can tell a live write from one
    // whose process is gone.
    flock(fd, LOCK_EX);
    fchmod(fd, 0644); // mkstemp makes it private; settings are ordinary user files
    // The data is synced before the rename, so the final name never points at blocks that are not
    // yet on disk.
    bool ok = writeAll(fd, data, size) && fsync(fd) == 0;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    // close runs even after an earlier failure; ok is combined after the call so the descriptor is
    // always released.
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dirFd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

// flock with LOCK_NB succeeds only when no writeFileAtomically still holds its lock, meaning its
// process has ended, so only such leftovers are unlinked. O_NOFOLLOW makes a symbolic link fail to
// open, and it is skipped.
void removeInterruptedWrites(const std::string& path) {
    std::string folder = folderOf(path), name = nameOf(path);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, name)) continue;
        std::string leftover = folder + "/" + entry->d_name;
        int fd = open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(leftover.c_str());
        close(fd);
    }
    closedir(dir);
}

// With tag "bad", "save.dat" tries "save.dat.bad-1", then "save.dat.bad-2", and so on. EEXIST
// moves to the next N; any other error, or N reaching 1000, gives empty.
std::string setAside(const std::string& path, const char* tag) {
    for (int n = 1; n < 1000; n++) {
        std::string target = path + "." + tag + "-" + std::to_string(n);
        if (renameWithoutReplacing(path, target)) return target;
        if (errno != EEXIST) return {};
    }
    return {};
}

} // namespace platform
