// File-system services: where the program and the user's files live, whole-file reads, safe writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Folder holding the running executable, without a trailing slash.
std::string executableDirectory();

// $XDG_DATA_HOME/velunor, or ~/.local/share/velunor when XDG_DATA_HOME is unset, empty or relative.
// Not created here.
std::string userDataDirectory();

// Creates a folder and its missing parents. True when the folder exists afterwards.
bool makeDirectories(const std::string& path);

bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);

// Reads a whole file. False when it cannot be opened or read, or is larger than maxBytes.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes);

// Reads at most maxBytes from the start of a file of any length. False when it cannot be opened
// or read.
bool readFileStart(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes);

// Replaces path with the given bytes so that a crash at any moment leaves either the old file
// or the new one whole: write a temporary file beside it, flush it to disk, then rename it.
bool writeFileAtomically(const std::string& path, const void* data, size_t size);

// Deletes the temporary files that writes of path were interrupted in (a crash, a power cut);
// a temporary that a running write still holds is left alone.
void removeInterruptedWrites(const std::string& path);

// Renames path to "path.TAG-N" with the first N from 1 that names nothing yet, so an earlier
// file set aside is never replaced. The new path, or empty when the file could not be moved.
std::string setAside(const std::string& path, const char* tag);

} // namespace platform
