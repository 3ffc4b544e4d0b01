// The software mixer that plays PCM buffers on voices, and the shared output it feeds.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

// A buffer of interleaved PCM: 8-bit unsigned or 16-bit signed in host order, any channel count
// (the first two channels are heard), any rate.
struct SoundBuffer {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    int channels = 1;
    int bitsPerSample = 16;
    long rate = 44100;
};

// Mixes voices into stereo 16-bit frames at one output rate, converting each buffer's rate by
// picking the nearest earlier frame (no interpolation). Commands and mixing may run on different
// threads: every call takes the mixer's lock. A voice's completion callback runs inside mix(),
// with the lock held, and may itself start a buffer on its voice (the lock is recursive).
class SoundMixer {
  public:
    using DoneCallback = void (*)(void* user, int voice);
    static constexpr int kVoiceCount = 128;
    static constexpr int kUnityGain = 256;

    explicit SoundMixer(int rate);
    int rate();
    void setRate(int rate); // output rate; buffers started later are converted to it

    // A free voice with its completion callback, at unity gain; -1 when none is free.
    int openVoice(DoneCallback done, void* user);
    // Silences and frees the voice. Once this returns, its callback does not run again.
    void closeVoice(int voice);
    // Plays the buffer from its start, replacing what the voice played. The callback runs when the
    // buffer has been played out. The buffer must stay valid until then or until stop/close.
    void start(int voice, const SoundBuffer& buffer);
    // Silences the voice at once; no callback comes for the buffer it was playing.
    void stop(int voice);
    void setGain(int voice, int left, int right); // 0..kUnityGain each, clamped
    bool gain(int voice, int& left, int& right);
    bool isSounding(int voice);

    // Mixes the next frames into stereoOut (2 x frames values), replacing its contents.
    void mix(int16_t* stereoOut, int frames);
    // Platform audio callback: user is the SoundMixer.
    static void deviceCallback(void* user, int16_t* stereoOut, int frames);

  private:
    struct Voice {
        bool open = false;
        bool active = false;
        DoneCallback done = nullptr;
        void* user = nullptr;
        SoundBuffer buffer;
        uint32_t frames = 0;     // whole frames in the buffer
        uint32_t frameBytes = 0; // bytes per frame
        uint64_t position = 0;   // 32.32 fixed-point frame position
        uint64_t step = 0;       // 32.32 source frames per output frame
        int left = kUnityGain;
        int right = kUnityGain;
    };
    static constexpr int kChunk = 256;

    bool valid(int voice) const { return voice >= 0 && voice < kVoiceCount && voices_[voice].open; }
    void mixVoice(int index, int32_t* acc, int frames);
    int mixRun(Voice& voice, int32_t* acc, int frames);

    int rate_;
    std::recursive_mutex mutex_;
    std::array<Voice, kVoiceCount> voices_;
    std::array<int32_t, 2 * kChunk> acc_{};
};

// The one mixer that every KSound plays on, fed to the platform's audio device. The first user
// opens the device; the last one closes it. Without a device there is no mixer: sounds stay silent.
class SoundOutput {
  public:
    static constexpr int kWantedRate = 44100;
    static SoundMixer* acquire(); // the mixer, or null when no device could be opened
    // The same without a device, for a program that renders sound itself by calling mix(); the
    // sounds made while it is held play on this mixer.
    static SoundMixer* acquireOffline(int rate);
    static void release();
    static SoundMixer* mixer();
    // Muted, the device hears silence while every voice plays on unheard, so that the music keeps
    // its place and nothing else changes.
    static void setMuted(bool muted);
    static bool muted();
};
