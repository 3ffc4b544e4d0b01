// Reader of ini-style text files: [section] headers and key=value lines, looked up by plain search.
#pragma once

#include <cstddef>

class KIniReader {
  public:
    KIniReader() = default;
    ~KIniReader();
    KIniReader(const KIniReader&) = delete;
    KIniReader& operator=(const KIniReader&) = delete;

    // Loads the whole file, replacing earlier contents. False for a missing, unreadable or empty
    // file (the reader is then empty).
    bool setIni(const char* path);
    // The same from bytes in memory (copied). False, and the reader empty, for no bytes.
    bool loadFromMemory(const char* data, size_t size);

    // Copies the value of key in section into dst (len bytes, always terminated when len > 1).
    bool getString(const char* section, const char* key, char* dst, long len) const;

    // The value read as a decimal integer the way atoi does; 0 when missing.
    long getValue(const char* section, const char* key) const;

  private:
    char _path[260] = {};
    char* _contents = nullptr;
    long _length = 0;
};
