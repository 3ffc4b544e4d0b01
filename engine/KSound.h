// KSound: a sound effect held in memory (WAV or Ogg Vorbis) or a streamed Ogg Vorbis music.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SoundMixer;

class KSound {
  public:
    static constexpr int kMaxChannels = 10;
    static constexpr int kStreamBufferBytes = 4096;
    enum : uint8_t { kStream = 1, kSample = 2 };

    KSound();
    ~KSound();
    KSound(const KSound&) = delete;
    KSound& operator=(const KSound&) = delete;

    // --- samples ---
    // Loads a WAV file, or an Ogg Vorbis file when the path contains ".ogg". channels is clamped
    // to 1..10: that many copies can sound at once.
    bool loadSample(const char* path, long volume, bool looping, long channels);
    void playSample(); // from the beginning, on the next channel
    void stopSample();
    // A sample answers from the game's frame clock (started, length, looping, stopped), never from
    // the audio thread, so the rules that ask it play the same with or without a sound device. A
    // stream answers from what its voice plays.
    bool isPlaying();
    // What the audio thread plays now: true between a start and the end of the last buffer heard.
    // For diagnostics and tests of the output; rules ask isPlaying.
    bool isSounding() const { return channels[0] >= 0 && playing; }

    // --- the game's frame clock ---
    static constexpr int kFrameMilliseconds = 12; // one frame at the capped 80 frames a second
    // Ends one frame of play for every sample's play state (each shown frame calls it once).
    static void advanceFrameClock() { frameClock++; }
    static uint32_t frameClockNow() { return frameClock; }
    // Frames of play the loaded sample lasts, at least 1; 0 when nothing is loaded.
    uint32_t lengthInFrames() const { return lengthFrames; }

    // --- volume: 0..100, pan -100 (left)..100 (right) ---
    // -1 re-applies the stored volume; any other negative value means 0.
    void setVolume(long volume);
    void setPan(long pan);
    long getVolume() const { return volume; }
    long getPan() const { return pan; }
    // Values above 100 become 100; a negative value leaves that master volume unchanged.
    static void setGlobalVolumes(long music, long effects);
    // Silences every sound, music and effects, until unmuted; the volumes stay as they are.
    static void setMuted(bool muted);
    static bool isMuted();
    static std::atomic<long> masterEffectsVolume;
    static std::atomic<long> masterMusicVolume;

    // --- streamed music ---
    bool loadStream(const char* path);
    void playStream(bool looping);
    void stopStream();

    // Left and right gain (0..256, 256 = unity) that channel 0 plays with; false without channel.
    bool channelGains(int& left, int& right) const;
    const char* errorText() const { return error_; }

    // The decoder's view of the in-memory file (object = the KSound that holds the file).
    static size_t memoryRead(void* destination, size_t size, size_t count, void* object);
    static int memorySeek(void* object, int64_t offset, int whence);
    static int memoryClose(void* object);
    static long memoryTell(void* object);

    // Forgets the master volumes, the mute, the frame clock and what the music callback saw
    // (tests).
    static void resetForTests();

  private:
    struct Format {
        uint16_t formatTag = 0;
        uint16_t channels = 0;
        uint32_t sampleRate = 0;
        uint32_t byteRate = 0;
        uint16_t blockAlign = 0;
        uint16_t bitsPerSample = 0;
    };
    struct Decoder; // the Vorbis decoder state, kept out of this header

    uint8_t* makeSoundHandle(int channels, long rate, int bits, uint32_t bytes, int index);
    bool newChannel(uint8_t kind, int index);
    void disposeChannels();
    void unload();
    bool readWholeFile(const char* path);
    uint32_t parseWave(const uint8_t* buffer, size_t size, size_t& offset);
    bool decodeOggSample(const char* path);
    bool openDecoder();
    void closeDecoder();
    void stopChannel(int index);
    void startHandle(int channel, int index);
    bool sampleLoaded() const { return soundKind == kSample && dataLength > 0; }
    void measureLength();
    void fillStreamBuffer(int index);
    static void sampleDoneCallback(void* object, int voice);
    static void streamBufferCallback(void* object, int voice);

    short channelCount = 1;
    char error_[256] = {};
    std::atomic<long> volume{80};
    uint8_t soundKind = kSample;
    long nextChannel = 0;
    std::atomic<long> pan{0};
    Format format;
    uint32_t dataLength = 0;
    int channels[kMaxChannels];
    // Handle 0 holds a sample or stream buffer 0; handle 1 holds stream buffer 1.
    std::unique_ptr<uint8_t[]> handles[2];
    uint32_t handleBytes[2] = {0, 0};
    std::atomic<bool> finished{false};
    std::atomic<bool> playing{false};
    std::atomic<bool> looping{false};
    long sampleRate = 0;
    std::vector<uint8_t> fileBuffer;

    // The sample's play state on the frame clock (main thread only).
    static uint32_t frameClock;
    uint32_t lengthFrames = 0;
    uint32_t startFrame = 0;
    bool clockPlaying = false;

    // Streams only.
    uint32_t memoryPosition = 0;
    uint32_t memorySize = 0;
    std::unique_ptr<Decoder> decoder;
    bool vorbisOpen = false;
    int bufferToggle = 0;

    SoundMixer* mixer_ = nullptr; // the shared mixer, or null when there is no sound output
};
