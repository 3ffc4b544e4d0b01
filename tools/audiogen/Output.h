// Finishing and writing sound: loop wrapping, levels, limiting, RIFF WAVE and Ogg Vorbis files.
#pragma once

#include <string>
#include <vector>

namespace audiogen {

// Interleaved float samples with their layout.
struct Audio {
    int rate = 22050;
    int channels = 1;
    std::vector<float> samples;

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Keeps the first `frames` frames and adds whatever lies beyond them onto the start, so the
// sound can loop: a note or echo still ringing at the end carries on at the beginning.
void wrapTail(Audio& audio, size_t frames);
// Cross-fades the frames beyond `frames` into the start (for looped noise-like effects).
void crossfadeTail(Audio& audio, size_t frames);

double peakOf(const Audio& audio);
double rmsOf(const Audio& audio);
void scale(Audio& audio, double factor);
// Lowers the gain around any sample whose magnitude would pass `ceiling`, smoothly.
void limit(Audio& audio, double ceiling);
// Short fades at both ends so a one-shot starts and stops without a click.
void fadeEnds(Audio& audio, double seconds);

bool writeWave(const std::string& path, const Audio& audio, int bits, std::string& error);
// Encodes at the given Vorbis quality (-0.1..1) with a fixed stream serial number.
bool writeOgg(const std::string& path, const Audio& audio, float quality, std::string& error);
// Decodes an Ogg Vorbis file back to floats (used to check levels after lossy encoding).
bool readOgg(const std::string& path, Audio& audio, std::string& error);

// Writes the sound in the format its file name asks for, keeping its decoded peak at or below
// `peakLimit` (linear): a lossy encoding whose peak overshoots is redone a little quieter.
bool writeSound(const std::string& path, Audio audio, int wavBits, float quality, double peakLimit,
                std::string& error);

} // namespace audiogen
