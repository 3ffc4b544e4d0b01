// Builders of WAV files and encoders of small Ogg Vorbis files for the sound tests.
#include "support/SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace testing_support {

namespace {
// Writes the value little-endian, low byte first, so 0x11223344 becomes the bytes 44 33 22 11, the
// order RIFF headers use.
void put32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// The same little-endian order for 16 bits: low byte, then high byte.
void put16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void append(Bytes& out, const unsigned char* data, long size) {
    out.insert(out.end(), data, data + size);
}
} // namespace

// A non-negative claimedSize goes into the header in place of the real size, so tests can build
// chunks whose size field lies about their body. An odd body gets one zero pad byte that the size
// field does not count: a 3-byte body gives 4 id + 4 size (3) + 3 + 1 pad = 12 bytes.
Bytes wavChunk(const char id[4], const Bytes& body, int64_t claimedSize) {
    Bytes out(id, id + 4);
    put32(out, static_cast<uint32_t>(claimedSize >= 0 ? claimedSize : int64_t(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}

// Format tag 1 marks plain PCM. The byte rate is rate*channels*bits/8 and the block align is
// channels*bits/8, so stereo 16-bit at 44100 Hz gives 176400 and 4.
Bytes wavFormat(int channels, int rate, int bits) {
    Bytes body;
    put16(body, 1);
    put16(body, static_cast<uint16_t>(channels));
    put32(body, static_cast<uint32_t>(rate));
    put32(body, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(body, static_cast<uint16_t>(channels * bits / 8));
    put16(body, static_cast<uint16_t>(bits));
    return body;
}

// The RIFF size counts the 4 bytes of "WAVE" and every chunk, but not the 8 bytes of "RIFF" and
// the size field itself. A 24-byte fmt chunk plus a 16-byte data chunk gives size 44 and a 52-byte
// file.
Bytes riffWave(const std::vector<Bytes>& chunks) {
    Bytes out{'R', 'I', 'F', 'F'};
    size_t size = 4;
    for (const Bytes& chunk : chunks) size += chunk.size();
    put32(out, static_cast<uint32_t>(size));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

Bytes wavFile(int channels, int rate, int bits, const Bytes& pcm) {
    return riffWave({wavChunk("fmt ", wavFormat(channels, rate, bits)), wavChunk("data", pcm)});
}

// Writes channels*frames samples, each the same value, so every channel of every frame holds it.
// Negative values are stored as their 16-bit two's complement.
Bytes constantPcm16(int channels, int frames, int16_t value) {
    Bytes out;
    for (int i = 0; i < channels * frames; i++) put16(out, static_cast<uint16_t>(value));
    return out;
}

Bytes oggTone(int channels, int rate, int frames, float amplitude, float hertz) {
    vorbis_info info;
    vorbis_info_init(&info);
    // If the encoder rejects the channel count or rate, an empty vector is returned before
    // anything else is set up, so no cleanup is needed on that path.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) return {};
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234); // a fixed serial keeps the file the same every run
    ogg_packet header, commentHeader, codeHeader;
    // The three Vorbis header packets must enter the stream before any audio. Flushing right away
    // puts them on pages of their own at the start of the file.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    Bytes out;
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        append(out, page.header, page.header_len);
        append(out, page.body, page.body_len);
    }
    int written = 0;
    bool endOfStream = false, ended = false;
    // Each pass feeds at most 1024 frames. Once every frame is in, one call with zero frames marks
    // the end of input. A later pass breaks out if the end-of-stream page never showed up.
    while (!endOfStream) {
        int chunk = std::min(1024, frames - written);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            for (int i = 0; i < chunk; i++)
                for (int c = 0; c < channels; c++)
                    buffer[c][i] =
                        amplitude * std::sin(6.2831853f * hertz * float(written + i) / float(rate));
            vorbis_analysis_wrote(&dsp, chunk);
            written += chunk;
        } else if (!ended) {
            vorbis_analysis_wrote(&dsp, 0);
            ended = true;
        } else {
            break;
        }
        // Drains every block the encoder has ready, runs analysis and bitrate management on it,
        // and appends each finished page. The page flagged end-of-stream ends the outer loop.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(out, page.header, page.header_len);
                    append(out, page.body, page.body_len);
                    if (ogg_page_eos(&page)) endOfStream = true;
                }
            }
        }
    }
    // Frees the encoder state in the reverse order it was set up.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool writeBytes(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // An empty vector skips fwrite and leaves an empty file. The fclose result is checked as well,
    // because buffered write errors can surface only on close.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace testing_support
