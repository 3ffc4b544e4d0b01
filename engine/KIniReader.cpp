// Ini reader: the raw file contents are searched on every lookup, nothing is parsed up front.
#include "engine/KIniReader.h"

#include "engine/platform/Files.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Cap on the bytes held: setIni passes it to the file read and loadFromMemory refuses anything
// larger. At 16 << 20 = 16,777,216 bytes, it also bounds how far any lookup scans.
constexpr size_t kMaxIniBytes = 16u << 20;

// First occurrence of needle in [from, end); null when absent.
const char* findIn(const char* from, const char* end, const char* needle) {
    size_t size = std::strlen(needle);
    // An empty needle, or a window shorter than the needle, gives null. This lets the loop below
    // assume at least one full-length comparison fits.
    if (size == 0 || from >= end || static_cast<size_t>(end - from) < size) return nullptr;
    // The condition p + size <= end keeps each memcmp inside the buffer. For example, with 10
    // bytes and a 4-byte needle, the last start tried is offset 6.
    for (const char* p = from; p + size <= end; p++)
        if (std::memcmp(p, needle, size) == 0) return p;
    return nullptr;
}

} // namespace

KIniReader::~KIniReader() {
    delete[] _contents;
}

bool KIniReader::setIni(const char* path) {
    // The path is kept cut to 259 characters; a null path is stored as an empty string.
    std::snprintf(_path, sizeof(_path), "%s", path ? path : "");
    std::vector<uint8_t> bytes;
    // Ini files are a few kilobytes; anything huge is not one of ours.
    if (!path || !platform::readWholeFile(path, bytes, kMaxIniBytes)) bytes.clear();
    // After a failed or refused read, bytes is empty, so loadFromMemory returns false and leaves
    // the reader empty.
    return loadFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool KIniReader::loadFromMemory(const char* data, size_t size) {
    // The old contents are freed first, so every false return below leaves the reader empty rather
    // than holding the previous file.
    delete[] _contents;
    _contents = nullptr;
    _length = 0;
    if (!data || size == 0 || size > kMaxIniBytes) return false;
    _contents = new (std::nothrow) char[size];
    if (!_contents) return false;
    // The copy has no terminator; _length alone bounds every search.
    std::memcpy(_contents, data, size);
    _length = static_cast<long>(size);
    return true;
}

bool KIniReader::getString(const char* section, const char* key, char* dst, long len) const {
    // With len 0 or 1, dst is not touched at all.
    if (len <= 1) return false;
    // Clearing dst first means every later false return hands back an empty string.
    std::memset(dst, 0, static_cast<size_t>(len));
    if (!_contents) return false;
    const char* end = _contents + _length;

    char header[260];
    // The section name is cut to 255 characters so the brackets and terminator still fit.
    std::snprintf(header, sizeof(header), "[%.255s]", section);
    const char* start = findIn(_contents, end, header);
    if (!start) return false;

    char keyText[260];
    std::snprintf(keyText, sizeof(keyText), "%.255s=", key);
    // The key search runs from the header to the end of the contents, not to the next header. The
    // match is exact text, so no spaces may stand around '='.
    const char* found = findIn(start, end, keyText);
    if (!found) return false;

    const char* value = found + std::strlen(keyText);
    const char* stop = value;
    while (stop < end && *stop != '\r' && *stop != '\n') stop++;
    size_t size = static_cast<size_t>(stop - value);
    // For example, with len 8 and the value "1234567890", "1234567" is copied.
    if (size > static_cast<size_t>(len - 1)) size = static_cast<size_t>(len - 1);
    std::memcpy(dst, value, size);
    dst[size] = 0;
    return true;
}

long KIniReader::getValue(const char* section, const char* key) const {
    if (!_contents) return 0;
    char buffer[256];
    // Values longer than 255 characters are cut before being parsed.
    if (!getString(section, key, buffer, sizeof(buffer))) return 0;
    // atoi's reading, without its undefined behaviour on overflow.
    long result = std::strtol(buffer, nullptr, 10);
    // Where long is wider than int, "3000000000" yields INT_MAX.
    if (result > INT_MAX) return INT_MAX;
    if (result < INT_MIN) return INT_MIN;
    return result;
}
