// The help page: its template's placeholders filled from the game's own tables.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace helpgen {

// A stretch of the energy bar (in bar pixels, 8 per percent of energy) over which the ship
// keeps one weapon.
struct WeaponSpan {
    int fromBar, toBar;
    int kind, level;
};

// The weapons the bar gives from its shortest to its longest, as the game chooses them.
std::vector<WeaponSpan> weaponSpans();

// Replaces {{weapons}}, {{truxton-kept}}, {{praise}} and {{bonus NAME}} in the template. A bonus
// picture is named by its file's stem; picture(name) makes it and returns its path relative to
// the page, or "" when it cannot. False, with the reason in error, on an unknown placeholder or
// a picture that cannot be made.
bool expandHelpPage(const std::string& page, const std::function<std::string(int kind)>& picture,
                    std::string& out, std::string& error);

// The stem of a bonus kind's picture ("shield" for kind 0); "" for no such kind.
std::string bonusPictureName(int kind);

} // namespace helpgen
