// The software mixer and the shared sound output on the platform's audio device.
#include "engine/SoundMixer.h"

#include "engine/platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// A rate of zero or below falls back to kWantedRate, so rate_ is always positive and can safely
// divide in start.
SoundMixer::SoundMixer(int rate) : rate_(rate > 0 ? rate : SoundOutput::kWantedRate) {}

int SoundMixer::rate() {
    std::lock_guard lock(mutex_);
    return rate_;
}

void SoundMixer::setRate(int rate) {
    std::lock_guard lock(mutex_);
    if (rate > 0) rate_ = rate;
}

// Takes the lowest-numbered free slot. Resetting it to Voice{} clears any buffer, position and
// gain left by an earlier owner.
int SoundMixer::openVoice(DoneCallback done, void* user) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kVoiceCount; i++) {
        Voice& voice = voices_[i];
        if (voice.open) continue;
        voice = Voice{};
        voice.open = true;
        voice.done = done;
        voice.user = user;
        return i;
    }
    return -1;
}

void SoundMixer::closeVoice(int voice) {
    std::lock_guard lock(mutex_);
    if (valid(voice)) voices_[voice] = Voice{};
}

// The voice is silenced before the buffer is checked, so a rejected buffer still stops what the
// voice was playing. Widths other than 8 or 16 bits give 0 bytes per sample and are rejected.
void SoundMixer::start(int index, const SoundBuffer& buffer) {
    std::lock_guard lock(mutex_);
    if (!valid(index)) return;
    Voice& voice = voices_[index];
    voice.active = false;
    int bytesPerSample = buffer.bitsPerSample == 8 ? 1 : buffer.bitsPerSample == 16 ? 2 : 0;
    if (!buffer.data || buffer.channels < 1 || bytesPerSample == 0 || buffer.rate <= 0) return;
    voice.buffer = buffer;
    voice.frameBytes = static_cast<uint32_t>(buffer.channels * bytesPerSample);
    // Integer division drops a trailing partial frame. For example, 10 bytes of 16-bit stereo
    // (4-byte frames) gives 2 frames.
    voice.frames = buffer.bytes / voice.frameBytes;
    voice.position = 0;
    // Source frames per output frame in 32.32 fixed point. For example, a 22050 Hz buffer on a
    // 44100 Hz mixer gives step 2^31 (0.5), so each source frame is heard twice. The step uses
    // rate_ as it is now; a later setRate does not change voices already playing.
    voice.step = (static_cast<uint64_t>(buffer.rate) << 32) / static_cast<uint64_t>(rate_);
    voice.active = voice.frames > 0;
}

void SoundMixer::stop(int voice) {
    std::lock_guard lock(mutex_);
    if (valid(voice)) voices_[voice].active = false;
}

void SoundMixer::setGain(int voice, int left, int right) {
    std::lock_guard lock(mutex_);
    if (!valid(voice)) return;
    voices_[voice].left = std::clamp(left, 0, kUnityGain);
    voices_[voice].right = std::clamp(right, 0, kUnityGain);
}

bool SoundMixer::gain(int voice, int& left, int& right) {
    std::lock_guard lock(mutex_);
    if (!valid(voice)) return false;
    left = voices_[voice].left;
    right = voices_[voice].right;
    return true;
}

bool SoundMixer::isSounding(int voice) {
    std::lock_guard lock(mutex_);
    return valid(voice) && voices_[voice].active;
}

// Mixes frames of one voice until the count is reached or its buffer ends; returns frames mixed.
int SoundMixer::mixRun(Voice& voice, int32_t* acc, int frames) {
    const uint8_t* data = voice.buffer.data;
    const bool eightBit = voice.buffer.bitsPerSample == 8;
    const bool stereo = voice.buffer.channels > 1;
    int n = 0;
    for (; n < frames; n++) {
        // The integer part of the position picks the frame, which is the nearest earlier one.
        uint64_t index = voice.position >> 32;
        if (index >= voice.frames) break;
        const uint8_t* frame = data + index * voice.frameBytes;
        int left, right;
        if (eightBit) {
            // Unsigned 8-bit samples are centred on 128 and scaled into the 16-bit range. For
            // example, 255 becomes 127*256 = 32512.
            left = (frame[0] - 128) * 256;
            right = stereo ? (frame[1] - 128) * 256 : left;
        } else {
            int16_t sample[2];
            // memcpy avoids unaligned reads. Only the first two channels are read; frameBytes
            // skips the rest.
            std::memcpy(sample, frame, stereo ? 4 : 2);
            left = sample[0];
            right = stereo ? sample[1] : left;
        }
        // Gain is a fraction of kUnityGain. A gain of 128 halves the sample, and 0 mutes it.
        acc[2 * n] += left * voice.left / kUnityGain;
        acc[2 * n + 1] += right * voice.right / kUnityGain;
        voice.position += voice.step;
    }
    // This check also catches a run that used up its frame count exactly at the buffer's end.
    if ((voice.position >> 32) >= voice.frames) voice.active = false;
    return n;
}

void SoundMixer::mixVoice(int index, int32_t* acc, int frames) {
    Voice& voice = voices_[index];
    int done = 0;
    // A callback that starts the next buffer keeps the voice going within the same chunk.
    while (voice.active && done < frames) {
        done += mixRun(voice, acc + 2 * done, frames - done);
        // The callback may call start on this voice. That sets active again, and the loop
        // continues at offset done.
        if (!voice.active && voice.done) voice.done(voice.user, index);
    }
}

void SoundMixer::mix(int16_t* stereoOut, int frames) {
    std::lock_guard lock(mutex_);
    while (frames > 0) {
        int n = std::min(frames, kChunk);
        // The 32-bit accumulator holds the sum of all voices without wrapping. Only the final
        // value is clamped to 16 bits.
        std::fill(acc_.begin(), acc_.begin() + 2 * n, 0);
        for (int i = 0; i < kVoiceCount; i++)
            if (voices_[i].active) mixVoice(i, acc_.data(), n);
        for (int i = 0; i < 2 * n; i++)
            stereoOut[i] = static_cast<int16_t>(std::clamp(acc_[i], -32768, 32767));
        stereoOut += 2 * n;
        frames -= n;
    }
}

void SoundMixer::deviceCallback(void* user, int16_t* stereoOut, int frames) {
    static_cast<SoundMixer*>(user)->mix(stereoOut, frames);
    // Mixing still runs while muted, so voice positions and callbacks keep advancing.
    if (SoundOutput::muted()) std::fill(stereoOut, stereoOut + 2 * frames, 0);
}

namespace {
std::atomic<bool> gOutputMuted{false}; // read on the audio thread
int gOutputUsers = 0;
SoundMixer* gOutputMixer = nullptr;
bool gOutputOffline = false; // no device pulls the mixer
} // namespace

SoundMixer* SoundOutput::acquire() {
    // The first caller creates the mixer. Later callers share it and only add to the count.
    if (gOutputUsers++ > 0) return gOutputMixer;
    auto* mixer = new SoundMixer(kWantedRate);
    int rate = 0;
    if (platform::current().openAudio(kWantedRate, &SoundMixer::deviceCallback, mixer, rate)) {
        // The device may grant a rate other than the one asked for, so the mixer adopts the
        // granted rate.
        mixer->setRate(rate);
        gOutputMixer = mixer;
    } else {
        // The count stays raised after a failure. Until every user has released, acquire keeps
        // returning null.
        delete mixer;
    }
    return gOutputMixer;
}

SoundMixer* SoundOutput::acquireOffline(int rate) {
    if (gOutputUsers++ > 0) return gOutputMixer;
    gOutputMixer = new SoundMixer(rate);
    gOutputOffline = true;
    return gOutputMixer;
}

void SoundOutput::release() {
    // A release with no users left is ignored. Only the last release frees the mixer.
    if (gOutputUsers == 0 || --gOutputUsers > 0) return;
    if (!gOutputMixer) return;
    // Closing the device waits for a running callback, so the mixer is unused afterwards.
    if (!gOutputOffline) platform::current().closeAudio();
    gOutputOffline = false;
    delete gOutputMixer;
    gOutputMixer = nullptr;
}

SoundMixer* SoundOutput::mixer() {
    return gOutputMixer;
}

void SoundOutput::setMuted(bool muted) {
    gOutputMuted = muted;
}

bool SoundOutput::muted() {
    return gOutputMuted;
}
