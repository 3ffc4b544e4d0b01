// Ini reader: the raw file contents are searched on every lookup, nothing is parsed up front.
#include "engine/KIniReader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// First occurrence of needle in [from, end); null when absent.
const char* findIn(const char* from, const char* end, const char* needle) {
    size_t size = std::strlen(needle);
    if (size == 0 || from >= end || static_cast<size_t>(end - from) < size) return nullptr;
    for (const char* p = from; p + size <= end; p++)
        if (std::memcmp(p, needle, size) == 0) return p;
    return nullptr;
}

} // namespace

KIniReader::~KIniReader() {
    delete[] _contents;
}

bool KIniReader::setIni(const char* path) {
    delete[] _contents;
    _contents = nullptr;
    _length = 0;
    std::snprintf(_path, sizeof(_path), "%s", path ? path : "");
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return false;
    long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    // Ini files are a few kilobytes; anything huge is not one of ours.
    bool ok = length > 0 && length < 16 * 1024 * 1024 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        _contents = new (std::nothrow) char[static_cast<size_t>(length)];
        ok = _contents && std::fread(_contents, 1, static_cast<size_t>(length), file) ==
                              static_cast<size_t>(length);
    }
    std::fclose(file);
    if (!ok) {
        delete[] _contents;
        _contents = nullptr;
        return false;
    }
    _length = length;
    return true;
}

bool KIniReader::getString(const char* section, const char* key, char* dst, long len) const {
    if (len <= 1) return false;
    std::memset(dst, 0, static_cast<size_t>(len));
    if (!_contents) return false;
    const char* end = _contents + _length;

    char header[260];
    std::snprintf(header, sizeof(header), "[%.255s]", section);
    const char* start = findIn(_contents, end, header);
    if (!start) return false;

    char keyText[260];
    std::snprintf(keyText, sizeof(keyText), "%.255s=", key);
    const char* found = findIn(start, end, keyText);
    if (!found) return false;

    const char* value = found + std::strlen(keyText);
    const char* stop = value;
    while (stop < end && *stop != '\r' && *stop != '\n') stop++;
    size_t size = static_cast<size_t>(stop - value);
    if (size > static_cast<size_t>(len - 1)) size = static_cast<size_t>(len - 1);
    std::memcpy(dst, value, size);
    dst[size] = 0;
    return true;
}

long KIniReader::getValue(const char* section, const char* key) const {
    if (!_contents) return 0;
    char buffer[256];
    if (!getString(section, key, buffer, sizeof(buffer))) return 0;
    // atoi's reading, without its undefined behaviour on overflow.
    long result = std::strtol(buffer, nullptr, 10);
    if (result > INT_MAX) return INT_MAX;
    if (result < INT_MIN) return INT_MIN;
    return result;
}
