// Filling the help page's template from the weapon table, the praise words and the bonus list.
#include "HelpPage.h"

#include "ship/CParticles.h"
#include "ship/WeaponTable.h"

#include <cstdio>
#include <iterator>

namespace helpgen {

namespace {

// Bars 1 through 799 are scanned, and kBarPerPercent turns a bar length into a percentage.
constexpr int kLongestBar = 799; // the bar is held to 1..799 pixels
constexpr float kBarPerPercent = 8;

// Looks the name up by weapon kind; a kind outside 0..5 shows as "?".
const char* weaponName(int kind) {
    static const char* const names[] = {"Bullets", "Strong bullets", "Fire balls",
                                        "Razor",   "Lasers",         "Homing beams"};
    return kind >= 0 && kind < static_cast<int>(std::size(names)) ? names[kind] : "?";
}

std::string percent(float bar) {
    char text[32];
    // Bar pixels are divided by 8 and rounded to a whole number: bar 400 gives "50 %" and bar 799
    // gives "100 %".
    std::snprintf(text, sizeof text, "%.0f %%", bar / kBarPerPercent);
    return text;
}

std::string weaponRows() {
    std::string rows;
    for (const WeaponSpan& span : weaponSpans()) {
        // One star for each level counted from 0, so level 2 shows "***".
        std::string power(static_cast<size_t>(span.level + 1), '*');
        rows += "<tr><td>from " + percent(static_cast<float>(span.fromBar)) + "</td><td>" +
                weaponName(span.kind) + "</td><td class=\"power\">" + power + "</td></tr>\n";
    }
    return rows;
}

std::string praiseWords() {
    std::string words;
    for (size_t i = 0; i < std::size(bonusMessages); i++) {
        // Joins the words with commas and puts " and " before the last one: three messages give
        // "a, b and c", and a single message stands alone.
        if (i > 0) words += i + 1 == std::size(bonusMessages) ? " and " : ", ";
        words += std::string("<span class=\"praise\">") + bonusMessages[i] + "</span>";
    }
    return words;
}

int bonusKindNamed(const std::string& name) {
    // Linear search over the kinds by picture stem; -1 when no stem matches.
    for (int kind = 0; kind < static_cast<int>(std::size(bonusPictures)); kind++)
        if (bonusPictureName(kind) == name) return kind;
    return -1;
}

// The text that replaces one placeholder; false when it is unknown or its picture fails.
bool replacement(const std::string& key, const std::function<std::string(int)>& picture,
                 std::string& out, std::string& error) {
    if (key == "weapons") {
        out = weaponRows();
    } else if (key == "truxton-kept") {
        out = percent(kTruxtonKeptTo);
    } else if (key == "praise") {
        out = praiseWords();
    } else if (key.rfind("bonus ", 0) == 0) {
        std::string name = key.substr(6);
        int kind = bonusKindNamed(name);
        // picture is not called for an unknown stem, and an empty path returned by it also counts
        // as failure.
        std::string path = kind >= 0 ? picture(kind) : "";
        if (path.empty()) {
            error = "no bonus picture \"" + name + "\"";
            return false;
        }
        out = "<img src=\"" + path + "\" alt=\"" + name + "\">";
    } else {
        error = "unknown placeholder {{" + key + "}}";
        return false;
    }
    return true;
}

} // namespace

std::vector<WeaponSpan> weaponSpans() {
    std::vector<WeaponSpan> spans;
    for (int bar = 1; bar <= kLongestBar; bar++) {
        // A negative row means the game gives no weapon at that bar; the bar is skipped, and it
        // breaks any span because the next bar's toBar check against bar - 1 fails.
        int row = weaponRowFor(static_cast<float>(bar));
        if (row < 0) continue;
        const sWeaponRow& weapon = weaponTable[row];
        // Consecutive bars with the same kind and level extend the last span, so spans come out as
        // maximal runs in increasing bar order.
        if (!spans.empty() && spans.back().kind == weapon.kind &&
            spans.back().level == weapon.level && spans.back().toBar == bar - 1) {
            spans.back().toBar = bar;
            continue;
        }
        spans.push_back(WeaponSpan{bar, bar, weapon.kind, weapon.level});
    }
    return spans;
}

std::string bonusPictureName(int kind) {
    if (kind < 0 || kind >= static_cast<int>(std::size(bonusPictures))) return "";
    std::string file = bonusPictures[kind];
    // With no slash or backslash, npos + 1 wraps to 0 and the stem starts at the beginning; with
    // no dot, the rest of the name is kept.
    size_t start = file.find_last_of("\\/") + 1;
    return file.substr(start, file.rfind('.') - start);
}

bool expandHelpPage(const std::string& page, const std::function<std::string(int kind)>& picture,
                    std::string& out, std::string& error) {
    out.clear();
    size_t at = 0;
    for (;;) {
        size_t open = page.find("{{", at);
        if (open == std::string::npos) break;
        // The key is the raw text between the braces and is not trimmed, so "{{ weapons }}" is
        // unknown and "{{}}" gives an empty key.
        size_t close = page.find("}}", open);
        if (close == std::string::npos) {
            error = "unclosed {{";
            return false;
        }
        std::string text;
        if (!replacement(page.substr(open + 2, close - open - 2), picture, text, error))
            return false;
        // Text before a placeholder is copied only after its replacement succeeds, so on failure
        // out holds just the text before earlier placeholders.
        out += page.substr(at, open - at) + text;
        at = close + 2;
    }
    // Appends the tail after the last placeholder, or the whole page when there is none.
    out += page.substr(at);
    return true;
}

} // namespace helpgen
