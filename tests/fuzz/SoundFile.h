// The sound harnesses load through KSound's file interface (it reads no memory buffer): each input
// becomes a file in the temporary folder, and sounds play on a scripted platform's device, which
// the harness drains itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the input to this process's file with the given extension; its path.
std::string soundFileFor(const uint8_t* data, size_t size, const char* extension);

// Lets the scripted device pull that many frames from the mixer, as the audio thread would.
void drainSoundDevice(int frames);
