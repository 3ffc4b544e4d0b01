// Sound files made by tests: RIFF WAVE chunks and small Ogg Vorbis files encoded on the spot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// One RIFF chunk: id, little-endian size (the real size unless claimedSize is given), body, pad.
Bytes wavChunk(const char id[4], const Bytes& body, int64_t claimedSize = -1);
// A PCM "fmt " body.
Bytes wavFormat(int channels, int rate, int bits);
// "RIFF" size "WAVE" followed by the chunks.
Bytes riffWave(const std::vector<Bytes>& chunks);
// A complete WAV file of the given PCM bytes.
Bytes wavFile(int channels, int rate, int bits, const Bytes& pcm);
// 16-bit little-endian PCM of one constant value per channel, frames long.
Bytes constantPcm16(int channels, int frames, int16_t value);

// An Ogg Vorbis file holding a sine tone of the given length, amplitude 0..1.
Bytes oggTone(int channels, int rate, int frames, float amplitude = 0.5f, float hertz = 440.0f);

bool writeBytes(const std::string& path, const Bytes& bytes);

} // namespace testing_support
