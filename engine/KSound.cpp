// KSound: loading, playing and volume of samples; the Ogg Vorbis music stream.
#include "engine/KSound.h"

#include "engine/SoundMixer.h"
#include "engine/platform/Files.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

// Holds the OggVorbis_File that openDecoder opens through the memory callbacks and closeDecoder
// clears. It is created on the first openDecoder and then reused by every later load of this
// KSound.
struct KSound::Decoder {
    OggVorbis_File file{};
};

// Master volumes, 0..100. setVolume reads them on the main thread; the stream callback also reads
// the music one on the audio thread, hence atomic.
std::atomic<long> KSound::masterEffectsVolume{100};
std::atomic<long> KSound::masterMusicVolume{100};
// Counted up by advanceFrameClock. isPlaying works with unsigned differences from startFrame, so a
// wrap of the counter still gives the right elapsed count.
uint32_t KSound::frameClock = 0;

namespace {
// The last master music volume the stream callback applied.
std::atomic<long> gMusicMasterSeen{-1};

// Both caps are 64 MiB: one for the bytes read from disk, one for the PCM an Ogg sample may decode
// to.
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr uint64_t kMaxDecodedBytes = 64u << 20;
// ov_read writes samples in the byte order the mixer reads: the host's.
constexpr int kBigEndianPcm = std::endian::native == std::endian::big ? 1 : 0;

// Assembles little-endian values byte by byte, whatever the host order. For example, the bytes
// 0x44 0xAC give 0xAC44 = 44100.
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads up to `space` bytes of 16-bit PCM; returns the last ov_read result.
long decodeInto(OggVorbis_File* file, uint8_t* out, size_t space, size_t& filled) {
    // ov_read is asked for at most 1 MiB per call, because its length is an int. Reading stops
    // when the area is full, at the stream's end (0) or on an error (negative). The caller reads
    // the returned value to tell these apart. filled is both in and out.
    long result = 0;
    int bitstream = 0;
    while (filled < space) {
        int ask = static_cast<int>(std::min<size_t>(space - filled, 1u << 20));
        result = ov_read(file, reinterpret_cast<char*>(out + filled), ask, kBigEndianPcm, 2, 1,
                         &bitstream);
        if (result <= 0) break;
        filled += static_cast<size_t>(result);
    }
    return result;
}
} // namespace

// A channel of -1 means no open voice. The mixer may be null when there is no sound output; the
// destructor's release pairs with this acquire.
KSound::KSound() {
    std::fill(std::begin(channels), std::end(channels), -1);
    mixer_ = SoundOutput::acquire();
}

KSound::~KSound() {
    // Stop, close the channels (no callback runs after that), then release decoder and buffers.
    if (soundKind == kStream)
        stopStream();
    else
        stopSample();
    disposeChannels();
    unload();
    handles[0].reset();
    handles[1].reset();
    // Released only after every voice is closed and every buffer freed, so no callback can reach
    // this object afterwards.
    SoundOutput::release();
}

// --- channels and handles ---

uint8_t* KSound::makeSoundHandle(int channelsIn, long rate, int bits, uint32_t bytes, int index) {
    // The buffer is zero-filled and allocated with nothrow, so a failed allocation leaves a null
    // handle and 0 bytes instead of throwing. The channels, bits and rate stored here are what
    // startHandle later hands to the mixer.
    handles[index].reset(new (std::nothrow) uint8_t[bytes]());
    handleBytes[index] = handles[index] ? bytes : 0;
    if (!handles[index]) {
        std::snprintf(error_, sizeof(error_), "can't create sound header ( makeSoundHandle ) ");
        return nullptr;
    }
    format.channels = static_cast<uint16_t>(channelsIn);
    format.bitsPerSample = static_cast<uint16_t>(bits);
    sampleRate = rate;
    return handles[index].get();
}

// Stream voices get the double-buffer callback and samples get the done callback. Both receive
// this object back as their first argument.
bool KSound::newChannel(uint8_t kind, int index) {
    if (!mixer_) return false;
    int voice =
        mixer_->openVoice(kind == kStream ? streamBufferCallback : sampleDoneCallback, this);
    if (voice < 0) return false;
    channels[index] = voice;
    return true;
}

// A voice is only ever open when newChannel succeeded, which needs a mixer, so mixer_ is non-null
// in the loop body whenever it is used.
void KSound::disposeChannels() {
    for (int& voice : channels) {
        if (voice >= 0) mixer_->closeVoice(voice);
        voice = -1;
    }
    playing = false;
}

void KSound::unload() {
    closeDecoder();
    // Swapping with an empty vector frees the memory; clear would keep the capacity.
    std::vector<uint8_t>().swap(fileBuffer);
    // With position and size at 0, memoryRead reports end of file to any decoder still reading.
    memoryPosition = 0;
    memorySize = 0;
}

bool KSound::readWholeFile(const char* path) {
    unload();
    // A null path, a failed read and an empty file all end here, with an empty buffer.
    if (!path || !platform::readWholeFile(path, fileBuffer, kMaxFileBytes) || fileBuffer.empty()) {
        std::vector<uint8_t>().swap(fileBuffer);
        return false;
    }
    // The 64 MiB cap keeps the size within uint32_t.
    memorySize = static_cast<uint32_t>(fileBuffer.size());
    return true;
}

void KSound::stopChannel(int index) {
    if (channels[index] >= 0) mixer_->stop(channels[index]);
    playing = false;
}

void KSound::startHandle(int channel, int index) {
    SoundBuffer buffer;
    buffer.data = handles[index].get();
    buffer.bytes = handleBytes[index];
    buffer.channels = format.channels;
    buffer.bitsPerSample = format.bitsPerSample;
    buffer.rate = sampleRate;
    mixer_->start(channel, buffer);
}

// --- samples ---

bool KSound::loadSample(const char* path, long volumeIn, bool loop, long channelsIn) {
    // Everything from the previous load is torn down first, a running stream included, so a KSound
    // can switch between stream and sample. channelCount is clamped: 0 becomes 1 and 12 becomes
    // 10.
    if (soundKind == kStream) stopStream();
    stopSample();
    disposeChannels();
    unload();
    handles[0].reset();
    handleBytes[0] = dataLength = lengthFrames = 0;
    channelCount = static_cast<short>(std::clamp(channelsIn, 1L, long{kMaxChannels}));
    nextChannel = 0;
    soundKind = kSample;
    looping = loop;
    volume = volumeIn;
    // Any path containing ".ogg" goes to the Vorbis decoder; everything else is parsed as
    // RIFF/WAVE.
    if (path && std::strstr(path, ".ogg")) return decodeOggSample(path);

    if (!readWholeFile(path)) return false;
    size_t offset = 0;
    dataLength = parseWave(fileBuffer.data(), fileBuffer.size(), offset);
    uint8_t* area = dataLength > 0 ? makeSoundHandle(format.channels, format.sampleRate,
                                                     format.bitsPerSample, dataLength, 0)
                                   : nullptr;
    bool opened = area != nullptr;
    // Without a sound output the sample still loads: its play state keeps the frame clock.
    for (int i = 0; opened && mixer_ && i < channelCount; i++) opened = newChannel(kSample, i);
    if (!opened) {
        disposeChannels();
        unload();
        handles[0].reset();
        handleBytes[0] = dataLength = 0;
        return false;
    }
    // The sample data is copied only after every voice opened. A failure before this point leaves
    // nothing loaded.
    std::memcpy(area, fileBuffer.data() + offset, dataLength);
    // WAV stores 16-bit samples little-endian and the mixer reads host order, so big-endian hosts
    // swap each byte pair.
    if (format.bitsPerSample == 16 && std::endian::native == std::endian::big)
        for (uint32_t i = 0; i + 1 < dataLength; i += 2) std::swap(area[i], area[i + 1]);
    // From here on the sample lives only in handle 0; the file bytes are dropped.
    unload();
    measureLength();
    return true;
}

// Rounds up, so a sample sounds for every frame it overlaps. For 16-bit stereo at 44100 Hz with
// 176400 bytes: frameBytes 4 gives 44100 audio frames, and perFrame is 44100*12 = 529200. The
// result is ceil(44100000/529200) = 84 game frames. The clamp keeps even an empty-rate or tiny
// sample at 1 or more.
void KSound::measureLength() {
    uint64_t frameBytes = uint64_t{format.channels} * format.bitsPerSample / 8;
    uint64_t audioFrames = frameBytes ? dataLength / frameBytes : 0;
    uint64_t perFrame = static_cast<uint64_t>(std::max(sampleRate, 0L)) * kFrameMilliseconds;
    uint64_t frames = perFrame ? (audioFrames * 1000 + perFrame - 1) / perFrame : 0;
    lengthFrames = static_cast<uint32_t>(std::clamp<uint64_t>(frames, 1, UINT32_MAX));
}

// Walks the RIFF chunk list; never reads outside the buffer. A data chunk longer than the file is
// cut to what the file holds. Returns the data length (whole frames), 0 when the file is unusable.
uint32_t KSound::parseWave(const uint8_t* buffer, size_t size, size_t& offset) {
    // Needs at least the 12-byte RIFF/WAVE header; shorter or other files give 0.
    if (size < 12 || std::memcmp(buffer, "RIFF", 4) != 0 || std::memcmp(buffer + 8, "WAVE", 4) != 0)
        return 0;
    bool haveFormat = false, haveData = false;
    uint32_t length = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = buffer + pos;
        size_t chunkSize = le32(chunk + 4);
        size_t body = pos + 8;
        size_t available = size - body;
        // Only the first fmt and the first data chunk count; later duplicates are skipped.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (chunkSize < 16 || available < 16) return 0;
            const uint8_t* f = buffer + body;
            // Field order matches the fmt chunk layout: tag, channels, rate, byte rate, block
            // align, bits.
            format = {le16(f), le16(f + 2), le32(f + 4), le32(f + 8), le16(f + 12), le16(f + 14)};
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            offset = body;
            length = static_cast<uint32_t>(std::min(chunkSize, available));
            haveData = true;
        }
        // A chunk that reaches or passes the end leaves nothing after it. Breaking here also keeps
        // pos from running past the buffer.
        if (chunkSize >= available) break;
        // RIFF pads odd-sized chunks with one byte, so a chunk of 17 bytes moves pos by 8+17+1.
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat || !haveData) return 0;
    bool usable = (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                  (format.channels == 1 || format.channels == 2) && format.sampleRate > 0;
    if (!usable) return 0;
    uint32_t frameBytes = format.channels * format.bitsPerSample / 8u;
    // Trims to whole frames: for 16-bit stereo (4 bytes a frame) a length of 1003 becomes 1000.
    return length - length % frameBytes;
}

bool KSound::openDecoder() {
    // Rewinding the in-memory file lets this be called again to decode from the start, which
    // decodeOggSample's second pass relies on.
    closeDecoder();
    memoryPosition = 0;
    if (!decoder) decoder = std::make_unique<Decoder>();
    ov_callbacks callbacks = {memoryRead, memorySeek, memoryClose, memoryTell};
    if (ov_open_callbacks(this, &decoder->file, nullptr, 0, callbacks) != 0) return false;
    // Set before the info check so that the closeDecoder on the failure path clears the opened
    // file.
    vorbisOpen = true;
    vorbis_info* info = ov_info(&decoder->file, -1);
    if (!info || info->channels < 1 || info->rate <= 0) {
        closeDecoder();
        return false;
    }
    // Describes the 16-bit PCM that decodeInto produces. For 44100 Hz stereo the byte rate is
    // 176400 and the block align is 4.
    format = {1,
              static_cast<uint16_t>(info->channels),
              static_cast<uint32_t>(info->rate),
              static_cast<uint32_t>(info->rate * info->channels * 2),
              static_cast<uint16_t>(info->channels * 2),
              16};
    return true;
}

void KSound::closeDecoder() {
    // decoder is always allocated when vorbisOpen is true, since openDecoder creates it before
    // opening.
    if (vorbisOpen) ov_clear(&decoder->file);
    vorbisOpen = false;
}

// Decodes the whole file twice: once to count the bytes, once into a buffer of that size.
bool KSound::decodeOggSample(const char* path) {
    if (!readWholeFile(path) || !openDecoder()) {
        unload();
        return false;
    }
    uint64_t count = 0;
    uint8_t scratch[4096];
    // Each decodeInto fills all 4096 bytes unless it hits the end or an error, so a short read
    // ends the count. The loop also stops once the count passes the cap.
    while (count <= kMaxDecodedBytes) {
        size_t got = 0;
        if (decodeInto(&decoder->file, scratch, sizeof(scratch), got) < 0 && got == 0) break;
        count += got;
        if (got < sizeof(scratch)) break;
    }
    uint32_t frameBytes = format.channels * 2u;
    count -= count % frameBytes;
    // An empty result or one over the cap is rejected. Reopening rewinds the decoder for the
    // second pass.
    bool ok = count > 0 && count <= kMaxDecodedBytes && openDecoder();
    uint8_t* area = ok ? makeSoundHandle(format.channels, format.sampleRate, 16,
                                         static_cast<uint32_t>(count), 0)
                       : nullptr;
    ok = area != nullptr;
    for (int i = 0; ok && mixer_ && i < channelCount; i++) ok = newChannel(kSample, i);
    size_t filled = 0;
    if (ok) decodeInto(&decoder->file, area, count, filled);
    unload();
    // Sized from what the second pass actually produced, which may be less than the count.
    // handleBytes follows, so the mixer never plays the zero tail.
    dataLength = static_cast<uint32_t>(filled - filled % frameBytes);
    handleBytes[0] = dataLength;
    // Nothing decoded: the voices opened above are closed, so the sound is left unloaded.
    if (dataLength == 0) {
        disposeChannels();
        handles[0].reset();
        return false;
    }
    measureLength();
    return true;
}

void KSound::playSample() {
    if (!sampleLoaded()) return;
    // The frame-clock state starts even without a sound output, so isPlaying behaves the same
    // either way.
    startFrame = frameClock;
    clockPlaying = true;
    if (channels[0] < 0) return; // no sound output: only the play state runs
    // Channels are used round-robin. With 3 channels, plays go to 0, 1, 2, 0; the fourth stops and
    // restarts the copy on channel 0.
    int channel = static_cast<int>(nextChannel);
    stopChannel(channel);
    // Flag and gain first, so the callback sees a playing sample and no frame plays too loud.
    playing = true;
    setVolume(volume);
    startHandle(channels[channel], 0);
    nextChannel = (nextChannel + 1) % channelCount;
}

void KSound::stopSample() {
    clockPlaying = false;
    // Without voices only the clock state needed clearing.
    if (channels[0] < 0) return;
    for (int voice : channels)
        if (voice >= 0) mixer_->stop(voice);
    playing = false;
}

bool KSound::isPlaying() {
    if (soundKind == kStream) return isSounding();
    // Unsigned difference: started at frame 10 with a length of 84, the sample still counts at
    // frame 93 (83 < 84) and is over at frame 94.
    return clockPlaying && (looping || frameClock - startFrame < lengthFrames);
}

// Runs on the audio thread when a voice reaches the end of its buffer. A looping sample restarts
// the same handle on that same voice. playing is one flag for all channels, so a stopped sound
// ignores late callbacks.
void KSound::sampleDoneCallback(void* object, int voice) {
    auto* sound = static_cast<KSound*>(object);
    if (!sound->playing) return;
    if (sound->looping)
        sound->startHandle(voice, 0);
    else
        sound->playing = false;
}

// --- volume ---

void KSound::setVolume(long value) {
    // A value of -1 leaves the stored volume untouched and only re-applies it.
    if (value >= 0)
        volume = value;
    else if (value < -1)
        volume = 0;
    // Example: volume 80 gives 204. With master 100 the level is 204, and pan -50 lowers the right
    // side to 50*204/100 = 102.
    double scaled = std::clamp(static_cast<double>(volume) * 255 / 100, 0.0, 255.0);
    // When no voice is open or nothing plays, only the stored value changes. playSample and
    // playStream apply it at their start.
    if (channels[0] < 0 || !playing) return;
    long master = soundKind == kStream ? masterMusicVolume.load() : masterEffectsVolume.load();
    long level = std::clamp(static_cast<long>(master * scaled / 100), 0L, 255L);
    long left = level, right = level, p = pan;
    if (p < 0) right = (p + 100) * level / 100;
    if (p > 0) left = (100 - p) * level / 100;
    for (int voice : channels)
        if (voice >= 0) mixer_->setGain(voice, static_cast<int>(left), static_cast<int>(right));
}

void KSound::setPan(long value) {
    // With neither a voice nor a loaded sample the pan is not stored.
    if (channels[0] < 0 && !sampleLoaded()) return;
    pan = std::clamp(value, -100L, 100L);
    setVolume(-1);
}

// Only stores the values. A playing sample keeps its gain until the next setVolume or play; music
// picks up the change in its buffer callback.
void KSound::setGlobalVolumes(long music, long effects) {
    if (music >= 0) masterMusicVolume = std::min(music, 100L);
    if (effects >= 0) masterEffectsVolume = std::min(effects, 100L);
}

void KSound::setMuted(bool muted) {
    SoundOutput::setMuted(muted);
}

bool KSound::isMuted() {
    return SoundOutput::muted();
}

bool KSound::channelGains(int& left, int& right) const {
    // A voice on channel 0 implies a mixer, so the mixer call is reached only when one exists.
    return channels[0] >= 0 && mixer_->gain(channels[0], left, right);
}

void KSound::resetForTests() {
    masterEffectsVolume = 100;
    masterMusicVolume = 100;
    SoundOutput::setMuted(false);
    frameClock = 0;
    // -1 matches no real volume, so the next music callback re-applies its gain.
    gMusicMasterSeen = -1;
}

// --- music stream ---

bool KSound::loadStream(const char* path) {
    if (soundKind == kStream) stopStream();
    stopSample();
    disposeChannels();
    unload();
    soundKind = kStream;
    // Short-circuits at the first failing step: file, decoder, voice, then the two 4096-byte
    // buffers.
    bool ok = readWholeFile(path) && openDecoder() && newChannel(kStream, 0) &&
              makeSoundHandle(format.channels, format.sampleRate, 16, kStreamBufferBytes, 0) &&
              makeSoundHandle(format.channels, format.sampleRate, 16, kStreamBufferBytes, 1);
    if (!ok) {
        disposeChannels();
        unload();
        return false;
    }
    // Both buffers are decoded ahead, so playback can start with buffer 0 while buffer 1 is
    // already waiting.
    ov_time_seek(&decoder->file, 0.0);
    bufferToggle = 0;
    finished = false;
    fillStreamBuffer(0);
    fillStreamBuffer(1);
    return true;
}

// Decodes the next 4096 bytes into buffer n. At the end of the stream the rest of the buffer
// stays silent; a looping stream then continues from its beginning with the next fill.
void KSound::fillStreamBuffer(int index) {
    // Needs a voice, the buffer and an open decoder; otherwise the buffer is left as it is.
    if (channels[0] < 0 || !handles[index] || !vorbisOpen) return;
    uint8_t* buffer = handles[index].get();
    // Cleared first, so a short decode at the end leaves silence after the last samples.
    std::memset(buffer, 0, kStreamBufferBytes);
    if (finished) return;
    size_t filled = 0;
    long last = decodeInto(&decoder->file, buffer, kStreamBufferBytes, filled);
    // After a decode error the whole buffer is silent, and decoding is tried again with the next
    // fill.
    if (last < 0) {
        std::memset(buffer, 0, kStreamBufferBytes);
    } else if (last == 0) {
        if (looping)
            ov_time_seek(&decoder->file, 0.0);
        else
            finished = true;
    }
}

// Restarts from the beginning every time. looping is set before the two fills, so an end reached
// while pre-filling already follows the new setting.
void KSound::playStream(bool loop) {
    if (channels[0] < 0 || soundKind != kStream) return;
    stopStream();
    ov_time_seek(&decoder->file, 0.0);
    bufferToggle = 0;
    finished = false;
    looping = loop;
    fillStreamBuffer(0);
    fillStreamBuffer(1);
    nextChannel = 0;
    playing = true;
    setVolume(volume);
    startHandle(channels[0], 0);
}

void KSound::stopStream() {
    if (channels[0] < 0 || soundKind != kStream) return;
    // Both buffers are zeroed and finished is set, so a callback already running starts only
    // silence and decodes nothing more.
    mixer_->stop(channels[0]);
    for (int i = 0; i < 2; i++)
        if (handles[i]) std::memset(handles[i].get(), 0, handleBytes[i]);
    playing = false;
    finished = true;
}

// Runs on the audio thread when a buffer has played: the other buffer starts at once, then the
// one just played is decoded again.
void KSound::streamBufferCallback(void* object, int voice) {
    auto* sound = static_cast<KSound*>(object);
    if (!sound->playing) return;
    // The end was decoded into the buffer that starts now: it plays out, and the stream is over.
    bool lastBuffer = sound->finished;
    // Alternates buffers. With bufferToggle 0, buffer 1 starts at once and buffer 0 is refilled
    // while buffer 1 plays.
    int next = sound->bufferToggle == 0 ? 1 : 0;
    sound->bufferToggle = next;
    sound->startHandle(voice, next);
    sound->fillStreamBuffer(1 - next);
    if (lastBuffer) sound->playing = false;
    long master = masterMusicVolume;
    // exchange records the value seen. The gain is re-applied only when the music master changed
    // since the last callback, and gMusicMasterSeen is shared by all streams.
    if (gMusicMasterSeen.exchange(master) != master) sound->setVolume(-1);
}

// --- the in-memory file ---

size_t KSound::memoryRead(void* destination, size_t size, size_t count, void* object) {
    auto* sound = static_cast<KSound*>(object);
    if (!sound) return static_cast<size_t>(-1);
    if (sound->memoryPosition >= sound->memorySize || size == 0) return 0;
    size_t left = sound->memorySize - sound->memoryPosition;
    size_t items = std::min(count, left / size);
    std::memcpy(destination, sound->fileBuffer.data() + sound->memoryPosition, items * size);
    sound->memoryPosition += static_cast<uint32_t>(items * size);
    return items;
}

// An unknown whence returns 0 without moving. Example for a 1000-byte file: SEEK_END with -10
// gives 990, and SEEK_CUR with -5 at position 2 lands at 1000.
int KSound::memorySeek(void* object, int64_t offset, int whence) {
    auto* sound = static_cast<KSound*>(object);
    if (!sound) return -1;
    int64_t base;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = sound->memoryPosition;
        break;
    case SEEK_END:
        base = sound->memorySize;
        break;
    default:
        return 0;
    }
    // Anything outside the file, before its start included, lands at its end.
    int64_t size = sound->memorySize;
    bool inside = offset >= -base && offset < size - base;
    sound->memoryPosition = static_cast<uint32_t>(inside ? base + offset : size);
    return 0;
}

// The bytes belong to fileBuffer and are freed by unload, so there is nothing to close here.
int KSound::memoryClose(void*) {
    return 0;
}

long KSound::memoryTell(void* object) {
    auto* sound = static_cast<KSound*>(object);
    return sound ? static_cast<long>(sound->memoryPosition) : -1;
}
