// Level and kamikaze path sources: a line-based text format and its exact translation to bytes.
#include "aliens/WaveSource.h"

#include "aliens/AlienKinds.h"
#include "aliens/AlienWave.h"
#include "aliens/WaveBytes.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <sstream>

namespace wavesource {
namespace {

// Alien fields that a "set" line may give; the "alien" line covers the others.
struct NamedField {
    // Exactly one of i, f and b is set in each entry. It picks the parser in set and the printer
    // in writeSlot.
    const char* name;
    int32_t sAlien::*i;
    float sAlien::*f;
    uint8_t sAlien::*b;
};

const NamedField kSetFields[] = {
    {"x", nullptr, &sAlien::x, nullptr},
    {"y", nullptr, &sAlien::y, nullptr},
    {"homeX", nullptr, &sAlien::homeX, nullptr},
    {"homeY", nullptr, &sAlien::homeY, nullptr},
    {"diveCount", nullptr, &sAlien::diveCount, nullptr},
    {"vx", nullptr, &sAlien::vx, nullptr},
    {"vy", nullptr, &sAlien::vy, nullptr},
    {"phase", &sAlien::phase, nullptr, nullptr},
    {"life", nullptr, &sAlien::life, nullptr},
    {"maxLife", nullptr, &sAlien::maxLife, nullptr},
    {"pathPos", nullptr, &sAlien::pathPos, nullptr},
    {"free", nullptr, nullptr, &sAlien::free},
    {"alive", nullptr, nullptr, &sAlien::alive},
    {"killed", nullptr, nullptr, &sAlien::killed},
    {"state", &sAlien::state, nullptr, nullptr},
    {"angle", nullptr, &sAlien::angle, nullptr},
    {"spin", nullptr, &sAlien::spin, nullptr},
    {"dir", &sAlien::dir, nullptr, nullptr},
    {"param", nullptr, &sAlien::param, nullptr},
    {"alpha", nullptr, &sAlien::alpha, nullptr},
    {"moveStep", nullptr, &sAlien::moveStep, nullptr},
    {"locked", nullptr, nullptr, &sAlien::locked},
    {"beaming", nullptr, nullptr, &sAlien::beaming},
    {"frame", &sAlien::frame, nullptr, nullptr},
    {"lastFrame", &sAlien::lastFrame, nullptr, nullptr},
    {"firstFrame", &sAlien::firstFrame, nullptr, nullptr},
    {"frameDelay", &sAlien::frameDelay, nullptr, nullptr},
    {"frameTick", &sAlien::frameTick, nullptr, nullptr},
    {"beamTimer", &sAlien::beamTimer, nullptr, nullptr},
    {"hasShip", nullptr, nullptr, &sAlien::hasShip},
    {"capturing", nullptr, nullptr, &sAlien::capturing},
    {"diveTimer", &sAlien::diveTimer, nullptr, nullptr},
    {"drawAngle", nullptr, &sAlien::drawAngle, nullptr},
};

template <typename T> std::string number(T value) {
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back to the same value, so
    // numbers survive the round trip. 64 characters cover any double.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

template <typename T> bool parseNumber(const std::string& word, T& out) {
    const char* end = word.data() + word.size();
    auto result = std::from_chars(word.data(), end, out);
    // The whole word must be consumed, so "12x" and "" fail rather than reading 12 or 0.
    return result.ec == std::errc() && result.ptr == end;
}

bool sameBits(float a, float b) {
    // A bitwise compare makes -0 differ from 0 and a NaN match itself, which == would not do;
    // exact round trips need this.
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Splits a line into words; a double-quoted word keeps its spaces. '#' starts a comment.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The quotes stay in the word, and title strips them. A '#' inside quotes does not
            // start a comment.
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            words.push_back(line.substr(i, close - i + 1));
            i = close + 1;
        } else {
            // '#' also ends a bare word, so "x#c" yields "x" followed by a comment.
            size_t end = line.find_first_of(" \t\r#", i);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

class Compiler {
  public:
    // With pathOnly the source fills the single pathLayer_; otherwise it builds a whole wave.
    explicit Compiler(bool pathOnly) : pathOnly_(pathOnly) {}

    bool run(const std::string& text, std::string& error) {
        std::istringstream in(text);
        std::string line;
        int lineNumber = 0;
        std::vector<std::string> words;
        while (std::getline(in, line)) {
            lineNumber++;
            // Compiling stops at the first bad line, and error reads "line: message", for example
            // "7: bad number 'x'".
            if (!splitWords(line, words)) return fail(error, lineNumber, "unclosed quote");
            if (words.empty()) continue;
            std::string problem = apply(words);
            if (!problem.empty()) return fail(error, lineNumber, problem);
        }
        // Named at the last line, and at line 1 of an empty source.
        if (!pathOnly_ && layerCount_ == 0) return fail(error, std::max(lineNumber, 1), "no layer");
        return true;
    }

    CAlienWave& wave() { return *wave_; }
    sWaveLayer& pathLayer() { return *pathLayer_; }

  private:
    static bool fail(std::string& error, int line, const std::string& what) {
        error = std::to_string(line) + ": " + what;
        return false;
    }

    // Lines after "layer" edit the newest layer; in path mode the only layer is pathLayer_.
    sWaveLayer& layer() { return pathOnly_ ? *pathLayer_ : *wave_->getLayerPtr(layerCount_ - 1); }

    std::string apply(const std::vector<std::string>& w) {
        const std::string& key = w[0];
        // title, clock, layer and size may appear anywhere. Every other line needs a layer first.
        if (pathOnly_) return key == "segment" ? segment(w) : "only segment lines belong in a path";
        if (key == "title") return title(w);
        if (key == "clock") return integer(w, scrollHeight_, "clock");
        if (key == "layer") return newLayer(w);
        if (key == "size") return size(w);
        if (layerCount_ == 0) return "'" + key + "' before the first layer";
        if (key == "segment") return segment(w);
        if (key == "trigger") return integer(w, layer().triggerPos, "trigger");
        if (key == "bonus") return integer(w, layer().bonus, "bonus");
        if (key == "praise") return praise(w);
        if (key == "alien" || key == "row") return alien(w);
        if (key == "spacer" || key == "empty") return plainSlot(w);
        if (key == "set") return set(w);
        return "unknown word '" + key + "'";
    }

    std::string title(const std::vector<std::string>& w) {
        if (w.size() != 2 || w[1].size() < 2 || w[1][0] != '"') return "title needs \"text\"";
        std::string t = w[1].substr(1, w[1].size() - 2);
        if (t.size() > 255) return "title longer than 255 characters";
        // What the wave file cannot give back as the same text.
        if (t.find_first_of(std::string("\"\r\n\0", 4)) != std::string::npos)
            return "title holds a quote, a line break or a NUL";
        title_ = t;
        headerDone();
        return {};
    }

    std::string integer(const std::vector<std::string>& w, int32_t& out, const char* what) {
        // This handles clock, trigger and bonus. Each call pushes the header again, so the wave's
        // header always holds the latest title, clock and layer count.
        if (w.size() != 2 || !parseNumber(w[1], out)) return std::string(what) + " needs a number";
        headerDone();
        return {};
    }

    void headerDone() { wave_->setHeader(scrollHeight_, title_.c_str(), layerCount_); }

    std::string newLayer(const std::vector<std::string>& w) {
        if (w.size() != 1) return "layer takes nothing";
        if (layerCount_ == kMaxLayers) return "more than 32 layers";
        layerCount_++;
        slot_ = 0;
        current_ = nullptr; // a "set" belongs to a slot of this layer
        headerDone();
        return {};
    }

    std::string praise(const std::vector<std::string>& w) {
        if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) return "praise needs yes or no";
        // yes stores bonus 0 and no stores -1; writeLayer prints any other value as a bonus line.
        layer().bonus = w[1] == "yes" ? 0 : -1;
        return {};
    }

    std::string segment(const std::vector<std::string>& w) {
        if (w.size() != 9) return "segment needs 8 numbers";
        sWaveLayer& l = layer();
        if (l.segmentCount == kMaxSegments) return "more than 10 segments";
        KSegment& s = l.segments[l.segmentCount];
        // The words run start, start control, end control, end. So "segment 0 0 10 0 90 100 100
        // 100" ends at (100, 100) with controls (10, 0) and (90, 100).
        double* v[8] = {&s.startX,   &s.startY,   &s.startCtrlX, &s.startCtrlY,
                        &s.endCtrlX, &s.endCtrlY, &s.endX,       &s.endY};
        for (int i = 0; i < 8; i++)
            if (!parseNumber(w[i + 1], *v[i])) return "bad number '" + w[i + 1] + "'";
        l.segmentCount++;
        return {};
    }

    sAlien* nextSlot() {
        if (slot_ == kSlotsPerLayer) return nullptr;
        // Each new slot starts from a default alien and becomes the target of later set lines.
        current_ = &layer().aliens[slot_++];
        *current_ = sAlien{};
        return current_;
    }

    std::string plainSlot(const std::vector<std::string>& w) {
        if (w.size() != 1) return w[0] + " takes nothing";
        sAlien* a = nextSlot();
        if (!a) return "more than 32 slots";
        // An empty slot stays all default, while a spacer gets type Spacer and alive 1.
        if (w[0] == "spacer") a->type = alien::Spacer, a->alive = 1;
        return {};
    }

    // size TYPE W H: the sprite size of aliens of that type given without a size.
    std::string size(const std::vector<std::string>& w) {
        int32_t type = 0;
        float width = 0, height = 0;
        // Types run from 0 to 149. Only a positive width later counts as a size for alien lines.
        if (w.size() != 4 || !parseNumber(w[1], type) || !parseNumber(w[2], width) ||
            !parseNumber(w[3], height) || type < 0 || type >= kTypeSizes)
            return "size needs TYPE W H";
        sizes_[type][0] = width;
        sizes_[type][1] = height;
        return {};
    }

    // alien TYPE at X Y [size W H] [hit L R T B]
    // row TYPE at X Y step DX DY count N [size W H] [hit L R T B]
    std::string alien(const std::vector<std::string>& w) {
        bool row = w[0] == "row";
        Placement p;
        if (w.size() < 5 || !parseNumber(w[1], p.type) || w[2] != "at" || !parseNumber(w[3], p.x) ||
            !parseNumber(w[4], p.y))
            return w[0] + " needs TYPE at X Y";
        // The type's table size is the default. An out-of-range type starts at 0 and needs its own
        // size option.
        if (p.type >= 0 && p.type < kTypeSizes) p.w = sizes_[p.type][0], p.h = sizes_[p.type][1];
        bool sized = p.type >= 0 && p.type < kTypeSizes && sizes_[p.type][0] > 0;
        // Each option either advances i past its words or returns an error, so the loop always
        // ends.
        for (size_t i = 5; i < w.size();) {
            std::string problem = option(w, i, p, sized);
            if (!problem.empty()) return problem;
        }
        if (!sized) return "no size for type " + w[1];
        if (row != (p.count > 0))
            return row ? "row needs step DX DY count N" : "count only in a row";
        // Row aliens fill consecutive slots, so "row 5 at 100 50 step 40 0 count 3" targets x 100,
        // 140 and 180. Later set lines apply to the last of them.
        for (int n = 0; n < (row ? p.count : 1); n++) {
            sAlien* a = nextSlot();
            if (!a) return "more than 32 slots";
            a->type = p.type, a->alive = 1;
            a->targetX = p.x + float(n) * p.dx, a->targetY = p.y + float(n) * p.dy;
            a->width = p.w, a->height = p.h;
            a->hitLeft = p.hit[0], a->hitRight = p.hit[1], a->hitTop = p.hit[2];
            a->hitBottom = p.hit[3];
        }
        return {};
    }

    struct Placement {
        int32_t type = 0;
        float x = 0, y = 0, w = 0, h = 0, dx = 0, dy = 0;
        float hit[4] = {};
        int count = 0;
    };

    // One "size", "hit", "step" or "count" option of an alien line, from word i on.
    std::string option(const std::vector<std::string>& w, size_t& i, Placement& p, bool& sized) {
        auto take = [&](size_t n, float* out) {
            // At least n words must follow the key. The key and its n numbers are then consumed.
            if (i + n >= w.size()) return false;
            for (size_t k = 0; k < n; k++)
                if (!parseNumber(w[i + 1 + k], out[k])) return false;
            i += n + 1;
            return true;
        };
        const std::string& key = w[i];
        float v[4];
        if (key == "size" && take(2, v)) {
            p.w = v[0], p.h = v[1], sized = true;
        } else if (key == "hit" && take(4, p.hit)) {
        } else if (key == "step" && take(2, v)) {
            p.dx = v[0], p.dy = v[1];
        } else if (key == "count" && take(1, v) && v[0] >= 1 && v[0] <= 32) {
            p.count = int(v[0]);
        } else {
            return "bad or incomplete '" + key + "'";
        }
        return {};
    }

    std::string set(const std::vector<std::string>& w) {
        if (w.size() != 3) return "set needs a field and a value";
        if (!current_) return "set before any slot";
        for (const NamedField& f : kSetFields) {
            if (w[1] != f.name) continue;
            bool ok = true;
            if (f.i) ok = parseNumber(w[2], current_->*f.i);
            if (f.f) ok = parseNumber(w[2], current_->*f.f);
            if (f.b) {
                int value = 0;
                // Byte fields take 0..255 only.
                ok = parseNumber(w[2], value) && value >= 0 && value <= 255;
                current_->*f.b = uint8_t(value);
            }
            return ok ? std::string() : "bad value for " + w[1];
        }
        return "unknown field '" + w[1] + "'";
    }

    bool pathOnly_;
    std::unique_ptr<CAlienWave> wave_ = std::make_unique<CAlienWave>();
    std::unique_ptr<sWaveLayer> pathLayer_ = std::make_unique<sWaveLayer>();
    // The clock used when the source has no clock line.
    int32_t scrollHeight_ = 480;
    std::string title_;
    int32_t layerCount_ = 0;
    int slot_ = 0;
    sAlien* current_ = nullptr;
    static constexpr int kTypeSizes = 150;
    // Per-type default width and height, filled by size lines.
    float sizes_[kTypeSizes][2] = {};
};

void writeSegments(std::ostringstream& out, const sWaveLayer& l, const char* indent) {
    for (int s = 0; s < l.segmentCount; s++) {
        const KSegment& g = l.segments[s];
        // The numbers are printed in the order segment reads them, with two spaces between point
        // pairs.
        out << indent << "segment " << number(g.startX) << ' ' << number(g.startY) << "  "
            << number(g.startCtrlX) << ' ' << number(g.startCtrlY) << "  " << number(g.endCtrlX)
            << ' ' << number(g.endCtrlY) << "  " << number(g.endX) << ' ' << number(g.endY) << '\n';
    }
}

bool isEmpty(const sAlien& a) {
    // The encoded bytes are compared with those of a default alien, so every byte that encodeAlien
    // writes counts, whether or not it is a named field.
    sAlien zero{};
    uint8_t x[kAlienFileSize], y[kAlienFileSize];
    encodeAlien(a, x);
    encodeAlien(zero, y);
    return std::memcmp(x, y, sizeof(x)) == 0;
}

void writeSlot(std::ostringstream& out, const sAlien& a) {
    // The spacer shorthand is used only when everything except type and alive would encode as
    // empty. Otherwise the full alien form follows.
    if (a.type == alien::Spacer && a.alive == 1) {
        sAlien probe = a;
        probe.type = alien::Empty;
        probe.alive = 0;
        if (isEmpty(probe)) {
            out << "  spacer\n";
            return;
        }
    }
    sAlien base{};
    // Size is always written, because an alien line needs one and no size lines are emitted.
    out << "  alien " << a.type << " at " << number(a.targetX) << ' ' << number(a.targetY)
        << " size " << number(a.width) << ' ' << number(a.height);
    // hit is written when any inset differs from 0 in its bits, so -0 counts as set.
    if (!sameBits(a.hitLeft, 0) || !sameBits(a.hitRight, 0) || !sameBits(a.hitTop, 0) ||
        !sameBits(a.hitBottom, 0))
        out << " hit " << number(a.hitLeft) << ' ' << number(a.hitRight) << ' ' << number(a.hitTop)
            << ' ' << number(a.hitBottom);
    out << '\n';
    // The alien line sets alive to 1, so using that baseline leaves only real differences for set
    // lines.
    base.alive = 1;
    for (const NamedField& f : kSetFields) {
        if (f.i && a.*f.i != base.*f.i) out << "  set " << f.name << ' ' << a.*f.i << '\n';
        if (f.f && !sameBits(a.*f.f, base.*f.f))
            out << "  set " << f.name << ' ' << number(a.*f.f) << '\n';
        if (f.b && a.*f.b != base.*f.b) out << "  set " << f.name << ' ' << int(a.*f.b) << '\n';
    }
}

void writeLayer(std::ostringstream& out, const sWaveLayer& l) {
    out << "\nlayer\n  trigger " << l.triggerPos << '\n';
    // Bonus values 0 and -1 print as praise; any other value prints as "bonus N".
    if (l.bonus == 0 || l.bonus == -1)
        out << "  praise " << (l.bonus == 0 ? "yes" : "no") << '\n';
    else
        out << "  bonus " << l.bonus << '\n';
    writeSegments(out, l, "  ");
    // Trailing empty slots are dropped. Inner ones stay as "empty" lines so later slots keep their
    // positions.
    int used = kSlotsPerLayer;
    while (used > 0 && isEmpty(l.aliens[used - 1])) used--;
    for (int s = 0; s < used; s++) {
        if (isEmpty(l.aliens[s]))
            out << "  empty\n";
        else
            writeSlot(out, l.aliens[s]);
    }
}

// The first offset at which two byte strings differ, or -1.
long firstDifference(const uint8_t* a, const std::vector<uint8_t>& b, size_t size) {
    // A size mismatch counts as a difference at byte 0.
    if (b.size() != size) return 0;
    for (size_t i = 0; i < size; i++)
        if (a[i] != b[i]) return long(i);
    return -1;
}

} // namespace

bool compileWave(const std::string& text, std::vector<uint8_t>& out, std::string& error) {
    auto compiler = std::make_unique<Compiler>(false);
    if (!compiler->run(text, error)) return false;
    // The buffer is sized to the whole file and zero-filled before encode writes into it.
    out.assign(kWaveFileSize, 0);
    compiler->wave().encode(out.data());
    return true;
}

bool compilePath(const std::string& text, std::vector<uint8_t>& out, std::string& error) {
    auto compiler = std::make_unique<Compiler>(true);
    if (!compiler->run(text, error)) return false;
    out.assign(kLayerFileSize, 0);
    encodeLayer(compiler->pathLayer(), out.data());
    return true;
}

bool decompileWave(const uint8_t* data, size_t size, std::string& text, std::string& error) {
    auto wave = std::make_unique<CAlienWave>();
    if (!data || !wave->loadFromMemory(data, size)) {
        error = "not a wave file: " + std::to_string(size) + " bytes";
        return false;
    }
    std::string title = wave->getTitle();
    // A quote or a line break cannot sit inside a quoted title line.
    if (title.find_first_of("\"\n\r") != std::string::npos) {
        error = "title holds a quote or a line break";
        return false;
    }
    std::ostringstream out;
    out << "title \"" << title << "\"\nclock " << wave->getScrollHeight() << '\n';
    for (int l = 0; l < wave->getLayerCount(); l++) writeLayer(out, *wave->getLayerPtr(l));
    std::vector<uint8_t> again;
    std::string ignored;
    long at = compileWave(out.str(), again, ignored) ? firstDifference(data, again, size) : 0;
    if (at >= 0) {
        error = "byte " + std::to_string(at) + " cannot be expressed in the source format";
        return false;
    }
    text = out.str();
    return true;
}

bool decompilePath(const uint8_t* data, size_t size, std::string& text, std::string& error) {
    // Only buffers of exactly kLayerFileSize bytes are accepted. The text holds segments alone, so
    // all other layer bytes must match what a path-only compile writes.
    if (!data || size != kLayerFileSize) {
        error = "not a path file: " + std::to_string(size) + " bytes";
        return false;
    }
    auto layer = std::make_unique<sWaveLayer>();
    decodeLayer(data, *layer);
    std::ostringstream out;
    writeSegments(out, *layer, "");
    std::vector<uint8_t> again;
    std::string ignored;
    long at = compilePath(out.str(), again, ignored) ? firstDifference(data, again, size) : 0;
    if (at >= 0) {
        error = "byte " + std::to_string(at) + " cannot be expressed in the source format";
        return false;
    }
    text = out.str();
    return true;
}

} // namespace wavesource
