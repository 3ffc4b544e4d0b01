// Level compiler: wave and kamikaze path sources to data files, back again, and path drawings.
#include "aliens/WaveSource.h"
#include "tools/levelc/PathDrawing.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readFile(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    // Fails only when the file cannot be opened; an empty file reads as empty text.
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const char* path, const void* data, size_t size) {
    // trunc replaces any older file; the result is the stream's state after the write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

int usage() {
    std::fprintf(stderr, "usage: levelc wave SOURCE OUT.wave\n"
                         "       levelc path SOURCE OUT.spl\n"
                         "       levelc unwave IN.wave OUT\n"
                         "       levelc unpath IN.spl OUT\n"
                         "       levelc draw SOURCE OUT.png [DIVE-PATH-SOURCE...]\n");
    // Exit code 2 means wrong usage, 1 a failed read, write or compile, and 0 success.
    return 2;
}

int report(const char* file, const std::string& error) {
    std::fprintf(stderr, "levelc: %s: %s\n", file, error.c_str());
    return 1;
}

// A source that does not compile is named with the line at fault: "FILE:LINE: message".
bool compiles(bool wave, const char* source, const std::string& text, std::vector<uint8_t>& out) {
    std::string error;
    bool ok = wave ? wavesource::compileWave(text, out, error)
                   : wavesource::compilePath(text, out, error);
    // The compiler's error is printed right after "SOURCE:", which gives the file-and-line form.
    if (!ok) std::fprintf(stderr, "%s:%s\n", source, error.c_str());
    return ok;
}

int compile(const char* command, const char* source, const char* target) {
    std::string text;
    if (!readFile(source, text)) return report(source, "cannot read");
    std::vector<uint8_t> bytes;
    // Any command other than "wave" compiles a kamikaze path; main only passes "wave" or "path"
    // here.
    if (!compiles(std::strcmp(command, "wave") == 0, source, text, bytes)) return 1;
    if (!writeFile(target, bytes.data(), bytes.size())) return report(target, "cannot write");
    return 0;
}

// Reads the binary whole and turns it back into source text; "unwave" picks the wave decoder and
// anything else the path decoder.
int decompile(const char* command, const char* binary, const char* target) {
    std::string bytes, text, error;
    if (!readFile(binary, bytes)) return report(binary, "cannot read");
    auto data = reinterpret_cast<const uint8_t*>(bytes.data());
    bool ok = std::strcmp(command, "unwave") == 0
                  ? wavesource::decompileWave(data, bytes.size(), text, error)
                  : wavesource::decompilePath(data, bytes.size(), text, error);
    if (!ok) return report(binary, error);
    if (!writeFile(target, text.data(), text.size())) return report(target, "cannot write");
    return 0;
}

int draw(int argc, char** argv) {
    std::string text, error;
    std::vector<uint8_t> ignored;
    if (!readFile(argv[2], text)) return report(argv[2], "cannot read");
    // Compiling each source here reports errors with file and line before drawLevel compiles them
    // again; the bytes are thrown away.
    if (!compiles(true, argv[2], text, ignored)) return 1;
    std::vector<std::string> dives;
    // Every argument after the PNG path is a dive path source.
    for (int i = 4; i < argc; i++) {
        std::string dive;
        if (!readFile(argv[i], dive)) return report(argv[i], "cannot read");
        if (!compiles(false, argv[i], dive, ignored)) return 1;
        dives.push_back(dive);
    }
    if (!drawLevel(text, dives, argv[3], error)) return report(argv[2], error);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const char* command = argv[1];
    if (argc == 4 && (!std::strcmp(command, "wave") || !std::strcmp(command, "path")))
        return compile(command, argv[2], argv[3]);
    if (argc == 4 && (!std::strcmp(command, "unwave") || !std::strcmp(command, "unpath")))
        return decompile(command, argv[2], argv[3]);
    // draw accepts any number of dive sources after its three arguments.
    if (!std::strcmp(command, "draw")) return draw(argc, argv);
    return usage();
}
