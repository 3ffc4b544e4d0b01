// Line-by-line reader of font recipes.
#include "FontRecipe.h"

#include <sstream>

namespace fontgen {

namespace {

// Accepts only "#" followed by exactly six hex digits, so "#ff8000" gives fromHex(0xff8000), while
// "#fff" or "ff8000" are refused and c is left untouched.
bool parseColor(const std::string& s, artlib::Color& c) {
    if (s.size() != 7 || s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    c = artlib::Color::fromHex(static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16)));
    return true;
}

// Reads left, top, right and bottom, plus advance and height when full is set; the result is the
// stream's state, so any missing or non-numeric value fails it.
bool readBox(std::istringstream& in, GlyphBox& b, bool full) {
    in >> b.left >> b.top >> b.right >> b.bottom;
    if (full) in >> b.advance >> b.height;
    return static_cast<bool>(in);
}

// One line; returns an error message or an empty string.
std::string parseLine(const std::string& line, Recipe& r) {
    std::istringstream in(line);
    std::string key;
    // A blank line, or one left empty after its comment was cut off, has no key and is accepted as
    // nothing.
    if (!(in >> key)) return "";
    if (key == "image") {
        in >> r.image >> r.width >> r.height;
        // Both sizes must lie in 1..4096, and the name is read as a single word.
        return in && r.width > 0 && r.height > 0 && r.width <= 4096 && r.height <= 4096
                   ? ""
                   : "image NAME WIDTH HEIGHT";
    }
    if (key == "table") return (in >> r.table) ? "" : "table NAME";
    if (key == "font") return (in >> r.font) ? "" : "font FILE-STEM";
    if (key == "cap") return (in >> r.cap) && r.cap >= 3 ? "" : "cap PIXELS (3 or more)";
    if (key == "gap") return (in >> r.gap) && r.gap >= 2 ? "" : "gap COLUMNS (2 or more)";
    if (key == "fill") {
        std::string c;
        // A later fill line replaces the earlier colours rather than adding to them, and every
        // token after the key must be a colour.
        r.fill.clear();
        while (in >> c) {
            artlib::Color col;
            if (!parseColor(c, col)) return "fill #rrggbb...";
            r.fill.push_back(col);
        }
        return r.fill.empty() ? "fill needs colours" : "";
    }
    if (key == "width")
        return (in >> r.widthFactor) && r.widthFactor > 0.5f && r.widthFactor <= 1.5f
                   ? ""
                   : "width FACTOR (0.5 to 1.5)";
    if (key == "bold") return (in >> r.bold) && r.bold >= 0 ? "" : "bold PIXELS (0 or more)";
    if (key == "outline") {
        std::string c;
        in >> c >> r.outlineWidth;
        return in && parseColor(c, r.outlineColor) && r.outlineWidth >= 0 ? ""
                                                                          : "outline #rrggbb WIDTH";
    }
    if (key == "row") {
        Row row;
        in >> row.top >> row.start;
        std::string rest;
        std::getline(in, rest);
        // The glyphs are everything between the first and the last quote, so inner quotes stay:
        // `"a"b"` gives a"b, and `""` gives an empty row.
        const size_t a = rest.find('"'), b = rest.rfind('"');
        if (!in.eof() && !in) return "row TOP START \"glyphs\"";
        if (a == std::string::npos || b <= a) return "row TOP START \"glyphs\"";
        row.glyphs = rest.substr(a + 1, b - a - 1);
        r.rows.push_back(row);
        return "";
    }
    if (key == "space") {
        std::string where;
        in >> where;
        r.hasSpace = true;
        // Only the word first sets spaceFirst; the six numbers that follow give the space record's
        // box, advance and height directly.
        r.spaceFirst = where == "first";
        return (where == "first" || where == "last") && readBox(in, r.space, true)
                   ? ""
                   : "space first|last L T R B ADVANCE HEIGHT";
    }
    if (key == "fix") {
        Fixed f;
        std::string c;
        in >> c;
        if (c.size() != 1) return "fix CHAR L T R B";
        f.character = c[0];
        if (!readBox(in, f.box, false)) return "fix CHAR L T R B";
        // A fixed glyph's advance and height are its inclusive box size: left 10 and right 17 give
        // advance 8.
        f.box.advance = f.box.right - f.box.left + 1;
        f.box.height = f.box.bottom - f.box.top + 1;
        r.fixed.push_back(f);
        return "";
    }
    // Any other key ends the whole parse with this message.
    return "unknown line `" + key + "`";
}

} // namespace

bool parseRecipe(const std::string& text, const std::string& name, Recipe& out,
                 std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // out starts from the defaults, so nothing from an earlier recipe carries into the result.
    out = Recipe{};
    while (std::getline(lines, line)) {
        ++number;
        const size_t comment = line.find("//");
        // Everything from the first // onward is dropped before parsing, including text inside a
        // row's quotes.
        if (comment != std::string::npos) line.erase(comment);
        const std::string msg = parseLine(line, out);
        if (!msg.empty()) {
            // Lines count from 1, which gives messages such as "name:4: cap PIXELS (3 or more)".
            error = name + ":" + std::to_string(number) + ": " + msg;
            return false;
        }
    }
    // table, cap, gap, the style lines and space are optional and keep Recipe's defaults; these
    // four are not.
    if (out.image.empty() || out.font.empty() || out.rows.empty() || out.fill.empty()) {
        error = name + ": needs image, font, fill and at least one row";
        return false;
    }
    return true;
}

} // namespace fontgen
