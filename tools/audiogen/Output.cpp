// Finishing and writing sound: loop wrapping, levels, limiting, RIFF WAVE and Ogg Vorbis files.
#include "Output.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>

namespace audiogen {

// Each sample beyond keep is added at index i % keep, so a tail longer than keep wraps more than
// once. Audio no longer than keep, or a keep of zero, is only zero-padded or emptied.
void wrapTail(Audio& audio, size_t frames) {
    size_t keep = frames * audio.channels;
    if (keep == 0 || audio.samples.size() <= keep) {
        audio.samples.resize(keep, 0.0f);
        return;
    }
    for (size_t i = keep; i < audio.samples.size(); ++i)
        audio.samples[i % keep] += audio.samples[i];
    audio.samples.resize(keep);
}

void crossfadeTail(Audio& audio, size_t frames) {
    size_t keep = frames * audio.channels;
    // The overlap is the excess beyond keep, limited to keep. The head fades in from 0 while the
    // tail's matching samples fade out from 1.
    size_t extra = audio.samples.size() > keep ? audio.samples.size() - keep : 0;
    extra = std::min(extra, keep);
    // Linear gains keep the level of matching (periodic) material; for unrelated material
    // (noise) they dip, so the sum is divided by the level it would have at this correlation.
    double both = 0.0, head = 0.0, tail = 0.0;
    for (size_t i = 0; i < extra; ++i) {
        both += double(audio.samples[i]) * audio.samples[keep + i];
        head += double(audio.samples[i]) * audio.samples[i];
        tail += double(audio.samples[keep + i]) * audio.samples[keep + i];
    }
    // r is the normalised correlation of head and tail over the overlap, clamped to 0..1. If
    // either side is silent, r is 1 so no boost is applied.
    double r = head > 0.0 && tail > 0.0 ? std::clamp(both / std::sqrt(head * tail), 0.0, 1.0) : 1.0;
    for (size_t i = 0; i < extra; ++i) {
        // The gain is computed per frame, so all channels of a frame share the same a and b.
        double a = double(i / audio.channels) / double(extra / audio.channels), b = 1.0 - a;
        // At the midpoint a = b = 0.5: r = 1 gives norm 1, and r = 0 gives norm ≈ 0.707, which
        // raises the sum by about 3 dB.
        double norm = std::sqrt(a * a + b * b + 2.0 * a * b * r);
        audio.samples[i] =
            static_cast<float>((audio.samples[i] * a + audio.samples[keep + i] * b) / norm);
    }
    audio.samples.resize(keep, 0.0f);
}

double peakOf(const Audio& audio) {
    double peak = 0.0;
    for (float s : audio.samples) peak = std::max(peak, double(std::fabs(s)));
    return peak;
}

// Averages over every sample of all channels; empty audio gives 0.
double rmsOf(const Audio& audio) {
    double sum = 0.0;
    for (float s : audio.samples) sum += double(s) * s;
    return audio.samples.empty() ? 0.0 : std::sqrt(sum / audio.samples.size());
}

void scale(Audio& audio, double factor) {
    for (float& s : audio.samples) s = static_cast<float>(s * factor);
}

void limit(Audio& audio, double ceiling) {
    const int ch = audio.channels;
    const size_t n = audio.frames();
    // The window is 4 ms: 176 frames at 44100 Hz, and never less than one frame.
    const size_t window = std::max<size_t>(1, size_t(audio.rate * 0.004));
    // need[f] is the gain that brings the loudest channel of frame f down to the ceiling, and 1 if
    // none exceeds it. For example, ceiling 0.9 and a sample of 1.2 give 0.75.
    std::vector<double> need(n, 1.0);
    for (size_t f = 0; f < n; ++f)
        for (int c = 0; c < ch; ++c) {
            double m = std::fabs(audio.samples[f * ch + c]);
            if (m > ceiling) need[f] = std::min(need[f], ceiling / m);
        }
    // Minimum over +-window (a monotonic queue), then a centred average over one window: the
    // result never exceeds the need at any frame and moves without steps.
    std::vector<double> lowest(n, 1.0);
    std::deque<size_t> queue;
    size_t added = 0;
    for (size_t f = 0; f < n; ++f) {
        // The deque holds indices whose needs increase from front to back. Frames are pushed up to
        // f+window, and indices older than f-window are dropped, so the front is the minimum over
        // f±window.
        for (; added < n && added <= f + window; ++added) {
            while (!queue.empty() && need[queue.back()] >= need[added]) queue.pop_back();
            queue.push_back(added);
        }
        while (queue.front() + window < f) queue.pop_front();
        lowest[f] = need[queue.front()];
    }
    // The gain drops at once but rises by at most 1/(0.08·rate) per frame, taking 80 ms to recover
    // from 0 to 1.
    const double release = 1.0 / (audio.rate * 0.08);
    double sum = 0.0, gain = 1.0;
    size_t half = window / 2;
    // This is a running sum over one window of lowest. Output lags by half a window so the average
    // is centred on frame at. Near the start it divides by the frames summed so far.
    for (size_t f = 0; f < n + half; ++f) {
        sum += f < n ? lowest[f] : 1.0; // past the end nothing needs lowering
        if (f >= window) sum -= lowest[f - window];
        if (f < half) continue;
        size_t at = f - half;
        double avg = sum / double(std::min(f + 1, window));
        gain = std::min(avg, gain + release);
        for (int c = 0; c < ch; ++c) audio.samples[at * ch + c] *= static_cast<float>(gain);
    }
}

void fadeEnds(Audio& audio, double seconds) {
    size_t n = audio.frames();
    // The ramp length is capped at half the frames so the two fades never overlap. For example,
    // 0.002 s at 44100 Hz is 88 frames.
    size_t len = std::min(n / 2, size_t(seconds * audio.rate));
    for (size_t f = 0; f < len; ++f) {
        double w = double(f) / len;
        for (int c = 0; c < audio.channels; ++c) {
            audio.samples[f * audio.channels + c] *= static_cast<float>(w);
            audio.samples[(n - 1 - f) * audio.channels + c] *= static_cast<float>(w);
        }
    }
}

namespace {

// Writes the value little-endian, low byte first, as RIFF requires.
void put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void put32(std::string& out, uint32_t v) {
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

// Writes beside the target first so that a failed run never leaves half a file behind.
bool commit(const std::string& path, const std::string& bytes, std::string& error) {
    // The target path is changed only by the rename. If writing or renaming fails, the target
    // keeps its previous content.
    std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary;
        return false;
    }
    return true;
}

} // namespace

bool writeWave(const std::string& path, const Audio& audio, int bits, std::string& error) {
    // Any bits value other than 8 is written as 16-bit.
    const uint32_t bytesPer = bits == 8 ? 1 : 2;
    const uint32_t dataBytes = uint32_t(audio.samples.size() * bytesPer);
    std::string out;
    out.reserve(44 + dataBytes + 1);
    out += "RIFF";
    // The RIFF size counts the 36 header bytes after this field, the data, and a pad byte when the
    // data length is odd.
    put32(out, 36 + dataBytes + (dataBytes & 1));
    out += "WAVEfmt ";
    // fmt chunk of 16 bytes; format tag 1 is integer PCM.
    put32(out, 16);
    put16(out, 1);
    put16(out, uint16_t(audio.channels));
    put32(out, uint32_t(audio.rate));
    put32(out, uint32_t(audio.rate) * audio.channels * bytesPer);
    put16(out, uint16_t(audio.channels * bytesPer));
    put16(out, uint16_t(bits));
    out += "data";
    put32(out, dataBytes);
    for (float s : audio.samples) {
        double v = std::clamp(double(s), -1.0, 1.0);
        if (bits == 8)
            out += char(uint8_t(std::lround(128.0 + v * 127.0)));
        else
            put16(out, uint16_t(int16_t(std::lround(v * 32767.0))));
    }
    if (dataBytes & 1) out += '\0';
    return commit(path, out, error);
}

namespace {

// Appends each finished page's header and body. With flush set, ogg_stream_flush also emits a
// partly filled page; otherwise only pages libogg considers full are taken.
void drainPages(ogg_stream_state& stream, std::string& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
}

bool encodeVorbis(const Audio& audio, float quality, std::string& out) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, audio.channels, audio.rate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x56454C55);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // The three header packets are flushed onto their own pages so audio packets start on a fresh
    // page.
    drainPages(stream, out, true);

    const size_t chunk = 4096, frames = audio.frames();
    // Feeds up to 4096 frames per pass, de-interleaved into per-channel buffers. The last pass has
    // now == 0, and vorbis_analysis_wrote(0) marks the end of the stream. That pass still drains
    // the remaining blocks before the break.
    for (size_t done = 0;;) {
        size_t now = std::min(chunk, frames - done);
        if (now > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(now));
            for (size_t f = 0; f < now; ++f)
                for (int c = 0; c < audio.channels; ++c)
                    buffer[c][f] = audio.samples[(done + f) * audio.channels + c];
        }
        vorbis_analysis_wrote(&dsp, int(now));
        done += now;
        // Each ready block is analysed and handed to the bitrate manager. Its packets go into the
        // Ogg stream, and full pages are copied out.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) ogg_stream_packetin(&stream, &packet);
            drainPages(stream, out, false);
        }
        if (now == 0) break;
    }
    // The final flush writes the last, partial page.
    drainPages(stream, out, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

} // namespace

bool writeOgg(const std::string& path, const Audio& audio, float quality, std::string& error) {
    std::string bytes;
    if (!encodeVorbis(audio, quality, bytes)) {
        error = "the Vorbis encoder refused the format";
        return false;
    }
    return commit(path, bytes, error);
}

// The rate and channel count come from ov_info for the current section. Decoded frames are
// interleaved back into samples.
bool readOgg(const std::string& path, Audio& audio, std::string& error) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        error = "cannot decode " + path;
        return false;
    }
    vorbis_info* info = ov_info(&file, -1);
    audio.rate = int(info->rate);
    audio.channels = info->channels;
    audio.samples.clear();
    ogg_int64_t total = ov_pcm_total(&file, -1);
    if (total > 0) audio.samples.reserve(size_t(total) * size_t(audio.channels));
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Requests up to 4096 bytes of float samples per call. got is the number of frames
        // returned, 0 at the end of the stream and negative on an error; either ends the loop.
        long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got <= 0) break;
        for (long f = 0; f < got; ++f)
            for (int c = 0; c < audio.channels; ++c) audio.samples.push_back(pcm[c][f]);
    }
    ov_clear(&file);
    return true;
}

bool writeSound(const std::string& path, Audio audio, int wavBits, float quality, double peakLimit,
                std::string& error) {
    // The ".ogg" test is case-sensitive. Every other name is written as WAVE, where peakLimit is
    // not applied.
    bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    if (!ogg) return writeWave(path, audio, wavBits, error);
    // Up to six encode-and-decode rounds run. Each overshoot rescales by peakLimit/peak·0.995; for
    // example, limit 0.95 with a decoded peak of 1.0 gives 0.945. The audio is taken by value, so
    // the caller's copy is unchanged.
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (!writeOgg(path, audio, quality, error)) return false;
        Audio decoded;
        if (!readOgg(path, decoded, error)) return false;
        double peak = peakOf(decoded);
        if (peak <= peakLimit) return true;
        scale(audio, peakLimit / peak * 0.995);
    }
    // After six overshoots the last written file is deleted.
    std::remove(path.c_str());
    error = path + ": the encoded peak stays above the limit";
    return false;
}

} // namespace audiogen
