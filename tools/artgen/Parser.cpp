// Tokenizer and recursive-descent parser of the vector drawing format.
#include "Parser.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "Font.h"

namespace artgen {

namespace {

using artlib::Blend;
using artlib::Color;
using artlib::Paint;

// Each token remembers the file it came from as well as its line, so an error in an included file
// names that file and not the one that included it.
struct Token {
    std::string text;
    std::string file;
    int line;
};

// A distinct exception type, so `parseDrawing` catches only the errors raised while parsing and
// turns them into its error string.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the whole file in binary mode, so the text reaches the tokenizer byte for byte; returns
// false only when the file cannot be opened.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Splits text into tokens: words, numbers, colours, and the braces; `//` starts a comment.
// `include NAME` is replaced by the tokens of that file, found beside the including file.
void tokenize(const std::string& text, const std::string& file, std::vector<Token>& out,
              int depth) {
    int line = 1;
    size_t i = 0;
    std::vector<Token> local;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') ++line;
        // Commas count as whitespace, so `10,20` and `10 20` give the same two number tokens.
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '"') {
            // A quoted token keeps its quotes; `quoted()` strips them later. The search ends at
            // the first following quote, so a string cannot contain one.
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
                throw ParseError(file + ":" + std::to_string(line) + ": unterminated string");
            local.push_back({text.substr(i, end - i + 1), file, line});
            i = end + 1;
        } else if (c == '{' || c == '}') {
            local.push_back({std::string(1, c), file, line});
            ++i;
        } else {
            // Anything else runs up to whitespace, a brace or a comma. Because `//` is checked
            // only where a token would start, `a//b` stays a single word.
            const size_t start = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) &&
                   text[i] != '{' && text[i] != '}' && text[i] != ',')
                ++i;
            local.push_back({text.substr(start, i - start), file, line});
        }
    }
    // Includes are expanded after the whole file is split, so `include` is recognised only as a
    // token of its own, and its name token is consumed along with it (the `++k` below).
    for (size_t k = 0; k < local.size(); ++k) {
        if (local[k].text != "include") {
            out.push_back(local[k]);
            continue;
        }
        // The depth limit stops include cycles: files at depth 0 to 8 may include, so the deepest
        // included file is at depth 9.
        if (k + 1 >= local.size() || depth > 8)
            throw ParseError(file + ":" + std::to_string(local[k].line) + ": bad include");
        // The name is resolved against the including file's directory, not the working directory;
        // e.g. `include parts.vec` inside `art/a.vec` reads `art/parts.vec`.
        const std::string name =
            (std::filesystem::path(file).parent_path() / local[k + 1].text).string();
        std::string inner;
        if (!readFile(name, inner))
            throw ParseError(file + ":" + std::to_string(local[k].line) + ": cannot read " +
                             local[k + 1].text);
        // Passing `out` lets the included tokens land in place, between the tokens before and
        // after the `include`.
        tokenize(inner, name, out, depth + 1);
        ++k;
    }
}

// Fonts stay loaded for the whole run: one tool call may draw many pictures.
const artlib::Font* findFont(const std::string& name, const std::vector<std::string>& dirs) {
    // Only fonts that loaded are cached; a name that was not found is searched again in every
    // directory on the next call.
    static std::map<std::string, std::unique_ptr<artlib::Font>> cache;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second.get();
    for (const std::string& dir : dirs) {
        auto font = std::make_unique<artlib::Font>();
        // The directories are tried in the given order and the first `NAME.ttf` that loads wins.
        if (font->load(dir + "/" + name + ".ttf")) {
            return (cache[name] = std::move(font)).get();
        }
    }
    return nullptr;
}

// Walks the token list once with `pos_`, filling the referenced `Drawing` as it goes; each method
// consumes exactly the tokens of its construct and leaves `pos_` on the next one.
class Parser {
  public:
    Parser(std::vector<Token> tokens, Drawing& d, const std::vector<std::string>& fontDirs)
        : t_(std::move(tokens)), d_(d), fontDirs_(fontDirs) {}

    void parseFile() {
        while (!atEnd()) parseTopLevel();
        if (d_.width <= 0 || d_.height <= 0) fail("the drawing needs `size W H`");
        // With no `frame` blocks there is still one empty frame, so the common items alone make a
        // one-frame picture.
        if (d_.frameItems.empty()) d_.frameItems.resize(1);
        // The block count must match `frames`, e.g. `frames 3` with two `frame` blocks fails; with
        // no blocks at all the count is 1, which fails for any `frames` above 1.
        if (static_cast<int>(d_.frameItems.size()) != d_.frames)
            fail("`frames " + std::to_string(d_.frames) + "` but " +
                 std::to_string(d_.frameItems.size()) + " frame blocks");
    }

  private:
    std::vector<Token> t_;
    size_t pos_ = 0;
    Drawing& d_;
    // Held by reference; `parseDrawing` keeps the vector alive for the whole parse.
    const std::vector<std::string>& fontDirs_;
    // Named colours from `color NAME VALUE`; a later entry may use an earlier name, since its
    // value is read with `color()`.
    std::map<std::string, Color> palette_;

    bool atEnd() const { return pos_ >= t_.size(); }
    // Past the end this returns an empty string, so word comparisons such as `peek() == "}"` need
    // no bounds check.
    const std::string& peek(size_t ahead = 0) const {
        static const std::string empty;
        return pos_ + ahead < t_.size() ? t_[pos_ + ahead].text : empty;
    }
    [[noreturn]] void fail(const std::string& msg) const {
        // Blames the current token, or the last one when the input is used up, so "unexpected end
        // of file" points at the end of the file.
        const Token& at = t_.empty() ? Token{"", "?", 0} : t_[std::min(pos_, t_.size() - 1)];
        throw ParseError(at.file + ":" + std::to_string(at.line) + ": " + msg);
    }
    std::string word() {
        if (atEnd()) fail("unexpected end of file");
        return t_[pos_++].text;
    }
    // On a mismatch `pos_` is stepped back so that the message and its line show the offending
    // token.
    void expect(const std::string& s) {
        if (word() != s) {
            --pos_;
            fail("expected `" + s + "`, found `" + peek() + "`");
        }
    }
    // The whole token must convert, so `12px` or `1.5.3` is not a number while `-3`, `.5` and
    // `1e3` are.
    static bool isNumber(const std::string& s) {
        if (s.empty()) return false;
        char* end = nullptr;
        std::strtod(s.c_str(), &end);
        return end && *end == '\0';
    }
    bool nextIsNumber(size_t ahead = 0) const { return isNumber(peek(ahead)); }
    float number() {
        const std::string s = word();
        if (!isNumber(s)) {
            --pos_;
            fail("expected a number, found `" + s + "`");
        }
        return std::strtof(s.c_str(), nullptr);
    }
    // Truncates toward zero: `2.7` gives 2 and `-2.7` gives -2.
    int integer() { return static_cast<int>(number()); }

    bool isColor(const std::string& s) const {
        const std::string base = s.substr(0, s.find('@'));
        return (!base.empty() && base[0] == '#') || palette_.count(base) > 0;
    }
    Color color() {
        const std::string s = word();
        const size_t at = s.find('@');
        const std::string base = s.substr(0, at);
        Color c;
        // Palette names are tried first; they can never begin with `#` (see `color` at the top
        // level), so the two forms do not overlap.
        if (palette_.count(base)) {
            c = palette_.at(base);
        } else if (!base.empty() && base[0] == '#') {
            c = hexColor(base);
        } else {
            --pos_;
            fail("expected a colour, found `" + s + "`");
        }
        if (at != std::string::npos) {
            const std::string a = s.substr(at + 1);
            if (!isNumber(a)) fail("bad alpha in `" + s + "`");
            c.a *= std::strtof(a.c_str(), nullptr);
        }
        return c;
    }
    // Accepts 3, 4, 6 or 8 hex digits after `#`; the short forms double each digit, so `#f80`
    // becomes `ff8800` and `#f808` becomes `ff880088`.
    Color hexColor(const std::string& s) {
        const std::string hex = s.substr(1);
        for (char ch : hex)
            if (!std::isxdigit(static_cast<unsigned char>(ch))) fail("bad colour `" + s + "`");
        std::string full;
        if (hex.size() == 3 || hex.size() == 4) {
            for (char ch : hex) full += std::string(2, ch);
        } else if (hex.size() == 6 || hex.size() == 8) {
            full = hex;
        } else {
            fail("bad colour `" + s + "`");
        }
        const uint32_t v = static_cast<uint32_t>(std::stoul(full, nullptr, 16));
        // With eight digits the top six are the RGB value and the low byte is the alpha: `80`
        // gives 128 / 255, about 0.5.
        if (full.size() == 8) return Color::fromHex(v >> 8, (v & 0xff) / 255.0f);
        return Color::fromHex(v);
    }

    // Reads colours for as long as they come, each optionally preceded by its offset; a number is
    // taken as an offset only when a colour follows it, so a later numeric argument ends the list.
    std::vector<artlib::GradientStop> stops() {
        std::vector<artlib::GradientStop> out;
        std::vector<bool> fixed;
        while (!atEnd()) {
            if (nextIsNumber() && isColor(peek(1))) {
                const float off = number();
                out.push_back({off, color()});
                fixed.push_back(true);
            } else if (isColor(peek())) {
                out.push_back({0, color()});
                fixed.push_back(false);
            } else {
                break;
            }
        }
        if (out.empty()) fail("expected gradient colours");
        // Stops without an offset spread evenly between their fixed neighbours.
        if (!fixed.front()) out.front().offset = 0, fixed.front() = true;
        if (!fixed.back()) out.back().offset = 1, fixed.back() = true;
        // Each pass jumps from one fixed stop `i` to the next fixed stop `j` and spaces the stops
        // between them evenly.
        for (size_t i = 0; i < out.size();) {
            size_t j = i + 1;
            while (j < out.size() && !fixed[j]) ++j;
            if (j >= out.size()) break;
            for (size_t k = i + 1; k < j; ++k)
                out[k].offset = out[i].offset + (out[j].offset - out[i].offset) *
                                                    static_cast<float>(k - i) /
                                                    static_cast<float>(j - i);
            i = j;
        }
        return out;
    }

    // A bare colour is the fallback, so a solid fill needs no keyword.
    Paint paint() {
        Paint p;
        const std::string kind = peek();
        if (kind == "linear") {
            word();
            p.kind = Paint::Kind::Linear;
            p.p0 = {number(), number()};
            p.p1 = {number(), number()};
            p.stops = stops();
        } else if (kind == "radial") {
            word();
            p.kind = Paint::Kind::Radial;
            p.centre = {number(), number()};
            p.rx = number();
            // One radius makes a circle; a second number makes the shape an ellipse.
            p.ry = nextIsNumber() ? number() : p.rx;
            p.stops = stops();
        } else if (kind == "noise" || kind == "cells") {
            word();
            p.kind = kind == "noise" ? Paint::Kind::Noise : Paint::Kind::Cells;
            // Noise and cell paints use one scale for both axes, then an integer seed.
            p.rx = p.ry = number();
            p.seed = static_cast<uint32_t>(integer());
            // At least one octave is kept, so `octaves 0` is treated as 1.
            if (peek() == "octaves") word(), p.octaves = std::max(1, integer());
            p.stops = stops();
        } else {
            p.color = color();
        }
        return p;
    }

    Blend blendMode() {
        const std::string s = word();
        if (s == "over") return Blend::Over;
        if (s == "add") return Blend::Add;
        if (s == "multiply") return Blend::Multiply;
        if (s == "erase") return Blend::Erase;
        --pos_;
        fail("unknown blend `" + s + "` (over, add, multiply, erase)");
    }

    // Reads one placement modifier if the next word is one; returns whether it did.
    bool modifier(Placement& pl) {
        // Each transform is multiplied on the right of the transform built so far, so the order
        // the modifiers are written in changes the result.
        const std::string s = peek();
        using artlib::Affine;
        if (s == "translate") {
            word();
            const float x = number(), y = number();
            pl.transform = pl.transform * Affine::translate(x, y);
        } else if (s == "rotate") {
            word();
            const float a = number();
            float cx = 0, cy = 0;
            if (nextIsNumber() && nextIsNumber(1)) cx = number(), cy = number();
            pl.transform = pl.transform * Affine::rotate(a, cx, cy);
        } else if (s == "scale") {
            word();
            const float sx = number();
            const float sy = nextIsNumber() ? number() : sx;
            pl.transform = pl.transform * Affine::scale(sx, sy);
        } else if (s == "mirror") {
            word();
            const float axis = number();
            // `scale(-1,1)` flips x and the shift by twice the axis moves the flipped point back
            // across x = axis: with axis 10, x 3 becomes -3 and then 17.
            pl.transform = pl.transform * Affine::translate(2 * axis, 0) * Affine::scale(-1, 1);
        } else if (s == "opacity") {
            word();
            // Opacity compounds: `opacity 0.5 opacity 0.5` gives 0.25, while a later `blur` or
            // `blend` simply replaces the earlier one.
            pl.opacity *= number();
        } else if (s == "blend") {
            word();
            pl.blend = blendMode();
        } else if (s == "blur") {
            word();
            pl.blur = number();
        } else {
            return false;
        }
        return true;
    }

    // Geometry commands inside a path block, applied to `path`; returns whether one was read.
    bool geometry(artlib::Path& path) {
        const std::string s = peek();
        if (s == "M") {
            word();
            const float x = number(), y = number();
            path.moveTo(x, y);
            // `lastX_` and `lastY_` track the current point for `H` and `V`, which give only one
            // coordinate; numbers left after the `M` pair continue as line points.
            lastX_ = x, lastY_ = y;
            while (nextIsNumber()) pointTo(path);
        } else if (s == "L") {
            word();
            // `L`, `Q` and `C` each need at least one full set of numbers and take further sets
            // for as long as numbers follow.
            do pointTo(path);
            while (nextIsNumber());
        } else if (s == "H") {
            word();
            lineTo(path, number(), lastY_);
        } else if (s == "V") {
            word();
            lineTo(path, lastX_, number());
        } else if (s == "Q") {
            word();
            do {
                const float cx = number(), cy = number(), x = number(), y = number();
                path.quadTo(cx, cy, x, y);
                lastX_ = x, lastY_ = y;
            } while (nextIsNumber());
        } else if (s == "C") {
            word();
            do {
                const float ax = number(), ay = number(), bx = number(), by = number();
                const float x = number(), y = number();
                path.cubicTo(ax, ay, bx, by, x, y);
                lastX_ = x, lastY_ = y;
            } while (nextIsNumber());
        } else if (s == "Z") {
            word();
            path.close();
        } else if (s == "symmetric") {
            word();
            path.mirrorX(number());
        } else {
            return false;
        }
        return true;
    }
    void pointTo(artlib::Path& path) {
        const float x = number(), y = number();
        lineTo(path, x, y);
    }
    void lineTo(artlib::Path& path, float x, float y) {
        path.lineTo(x, y);
        lastX_ = x, lastY_ = y;
    }
    // Kept on the parser, not per shape, and updated only by the point commands in this block, not
    // by shapes such as `rect`.
    float lastX_ = 0, lastY_ = 0;

    // The `{ ... }` block of a shape: paint, outlines, glow, modifiers and path geometry.
    void shapeBlock(Item& item) {
        expect("{");
        // At the end of the input `peek()` is empty and so differs from `}`, which is why the end
        // check sits inside the loop.
        while (peek() != "}") {
            if (atEnd()) fail("missing `}`");
            const std::string s = peek();
            if (s == "fill") {
                word();
                item.fill = paint();
            } else if (s == "outline") {
                word();
                Outline o;
                o.color = color();
                o.width = number();
                if (peek() == "under") word(), o.under = true;
                item.outlines.push_back(o);
            } else if (s == "glow") {
                word();
                Glow g;
                g.color = color();
                g.radius = number();
                if (nextIsNumber()) g.strength = number();
                item.glow = g;
            } else if (!modifier(item.place) && !geometry(item.path)) {
                fail("unknown word `" + s + "` in a shape");
            }
        }
        expect("}");
    }

    // Used for every braced list of items: groups, frames, the matte, layers, cells, repeats and
    // scatters.
    std::vector<Item> itemBlock() {
        expect("{");
        std::vector<Item> items;
        while (peek() != "}") {
            if (atEnd()) fail("missing `}`");
            items.push_back(item());
        }
        expect("}");
        return items;
    }

    Item item() {
        Item it;
        // The line is taken before the keyword is consumed, so it is the line on which the item
        // starts.
        it.line = atEnd() ? 0 : t_[pos_].line;
        const std::string s = word();
        if (s == "path") {
            shapeBlock(it);
        } else if (s == "ellipse" || s == "circle") {
            // `circle` reads one radius and `ellipse` two; the outline goes into the path before
            // the block, whose geometry commands add to it.
            const float cx = number(), cy = number(), rx = number();
            const float ry = s == "ellipse" ? number() : rx;
            it.path.addEllipse(cx, cy, rx, ry);
            shapeBlock(it);
        } else if (s == "rect") {
            const float x = number(), y = number(), w = number(), h = number();
            const float r = nextIsNumber() ? number() : 0;
            it.path.addRect(x, y, w, h, r);
            shapeBlock(it);
        } else if (s == "star") {
            const float cx = number(), cy = number();
            const int n = integer();
            const float outer = number(), inner = number();
            const float rot = nextIsNumber() ? number() : 0;
            it.path.addStar(cx, cy, n, outer, inner, rot);
            shapeBlock(it);
        } else if (s == "polygon" || s == "line") {
            const float x = number(), y = number();
            it.path.moveTo(x, y);
            while (nextIsNumber()) pointTo(it.path);
            if (s == "polygon") it.path.close();
            shapeBlock(it);
        } else if (s == "text") {
            textItem(it);
        } else if (s == "cell") {
            it.kind = Item::Kind::Layer;
            // A cell is given by its left, top, right and bottom edges. For example, `cell 10 20
            // 50 60` clips to a 40 by 40 square at (10, 20).
            const float l = number(), t = number(), r = number(), b = number();
            it.clip = true;
            it.clipX = l, it.clipY = t, it.clipW = r - l, it.clipH = b - t;
            // The translation makes the cell's top-left corner the children's origin, so they are
            // written in coordinates local to the cell.
            it.place.transform = artlib::Affine::translate(l, t);
            it.children = itemBlock();
        } else if (s == "scatter") {
            scatterItem(it);
        } else if (s == "use") {
            it.kind = Item::Kind::Use;
            it.group = word();
            // Modifiers are read until a word is not one, so any number of them may follow the
            // group name.
            while (modifier(it.place)) {}
        } else if (s == "layer") {
            it.kind = Item::Kind::Layer;
            while (modifier(it.place)) {}
            it.children = itemBlock();
        } else if (s == "repeat") {
            it.kind = Item::Kind::Repeat;
            it.count = integer();
            while (modifier(it.place)) {}
            it.children = itemBlock();
        } else {
            --pos_;
            fail("unknown item `" + s + "`");
        }
        return it;
    }

    // Tokens from the tokenizer keep their quotes; a token shorter than two characters or without
    // a closing quote is rejected.
    std::string quoted() {
        const std::string s = word();
        if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
            --pos_;
            fail("expected a \"quoted text\"");
        }
        return s.substr(1, s.size() - 2);
    }

    // text X Y SIZE FONT "words" [center|right] [spacing S] { styles }: X is the left end
    // (or the centre, or the right end) and Y the baseline.
    void textItem(Item& it) {
        const float x = number(), y = number(), size = number();
        const std::string fontName = word();
        const std::string words = quoted();
        const artlib::Font* font = findFont(fontName, fontDirs_);
        if (!font) fail("font `" + fontName + "` not found");
        // `align` is the fraction of the text width that lies left of X: 0 for the left end, 0.5
        // for `center`, 1 for `right`.
        float spacing = 0, align = 0;
        for (;;) {
            if (peek() == "center")
                word(), align = 0.5f;
            else if (peek() == "right")
                word(), align = 1;
            else if (peek() == "spacing")
                word(), spacing = number();
            else
                break;
        }
        const float width = font->measure(words, size, spacing);
        // The start shifts left by that fraction of the measured width: 100 wide and centred on x
        // 400 starts at 350.
        font->addText(it.path, words, size, x - width * align, y, spacing);
        shapeBlock(it);
    }

    // scatter N SEED [area X Y W H] [angle A0 A1] [sizes S0 S1] { items }
    void scatterItem(Item& it) {
        // Count and seed come first, then the options and placement modifiers in any order, then
        // the block of items.
        it.kind = Item::Kind::Scatter;
        it.count = integer();
        Scatter& sc = it.scatter;
        sc.seed = static_cast<uint32_t>(integer());
        // The default area is the picture read so far, so `size` must come before a `scatter` for
        // its copies to cover the whole picture.
        sc.w = static_cast<float>(d_.width), sc.h = static_cast<float>(d_.height);
        for (;;) {
            if (peek() == "area") {
                word();
                sc.x = number(), sc.y = number(), sc.w = number(), sc.h = number();
            } else if (peek() == "angle") {
                word();
                sc.angle0 = number(), sc.angle1 = number();
            } else if (peek() == "sizes") {
                word();
                sc.scale0 = number(), sc.scale1 = number();
            } else if (!modifier(it.place)) {
                break;
            }
        }
        it.children = itemBlock();
    }

    void parseTopLevel() {
        const std::string s = peek();
        if (s == "size") {
            word();
            d_.width = integer();
            d_.height = integer();
            // The two sizes are read before being checked, so the message covers a zero, negative
            // or oversized width or height.
            if (d_.width <= 0 || d_.height <= 0 || d_.width > 4096 || d_.height > 4096)
                fail("size must be 1..4096");
        } else if (s == "frames") {
            word();
            d_.frames = integer();
            if (d_.frames < 1 || d_.frames > 64) fail("frames must be 1..64");
        } else if (s == "sheet") {
            word();
            const std::string dir = word();
            if (dir == "vertical")
                d_.sheet = Drawing::Sheet::Vertical;
            else if (dir == "horizontal")
                d_.sheet = Drawing::Sheet::Horizontal;
            else
                fail("sheet is vertical or horizontal");
        } else if (s == "output") {
            word();
            d_.outputs.clear();
            // File names are told apart by containing a dot and not being numbers, so the list
            // stops at the next keyword; a second `output` replaces the first list.
            while (!atEnd() && peek().find('.') != std::string::npos && !nextIsNumber())
                d_.outputs.push_back(word());
            if (d_.outputs.empty()) fail("output needs file names");
        } else if (s == "format") {
            word();
            const std::string f = word();
            if (f == "tga")
                d_.format = artlib::FileFormat::Tga32;
            else if (f == "bmp24")
                d_.format = artlib::FileFormat::Bmp24;
            else if (f == "bmp32")
                d_.format = artlib::FileFormat::Bmp32;
            else
                fail("format is tga, bmp24 or bmp32");
        } else if (s == "tile") {
            word();
            d_.tile = true;
        } else if (s == "background") {
            word();
            d_.background = color();
        } else if (s == "color") {
            word();
            const std::string name = word();
            // A name starting with `#` or reading as a number would clash with hex colours and
            // with gradient offsets, so such names are refused.
            if (name.empty() || name[0] == '#' || isNumber(name)) fail("bad colour name");
            palette_[name] = color();
        } else if (s == "group") {
            word();
            const std::string name = word();
            // A second group with the same name replaces the first.
            d_.groups[name] = itemBlock();
        } else if (s == "frame") {
            word();
            // Frame blocks are kept in the order they are written; a later `matte` replaces an
            // earlier one.
            d_.frameItems.push_back(itemBlock());
        } else if (s == "matte") {
            word();
            d_.matte = itemBlock();
        } else {
            // Any other word starts an item drawn in every frame beneath the frame's own items,
            // and `item()` reports a word that is not an item.
            d_.common.push_back(item());
        }
    }
};

} // namespace

// Returns true with `out` filled, or false with `error` set to a `file:line: message` text.
bool parseDrawing(const std::string& text, const std::string& path,
                  const std::vector<std::string>& fontDirs, Drawing& out, std::string& error) {
    try {
        std::vector<Token> tokens;
        tokenize(text, path, tokens, 0);
        // `out` is reset only after tokenizing succeeds, so a bad include leaves it as it was,
        // while a parse error can leave it partly filled.
        out = Drawing{};
        Parser(std::move(tokens), out, fontDirs).parseFile();
        return true;
    } catch (const ParseError& e) {
        error = e.what();
        return false;
    }
}

} // namespace artgen
