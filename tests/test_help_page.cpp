// The help pages: the weapon rows follow the game's own weapon choice, a wrong template stops the
// build, and the built page names only pictures that exist.
#include "HelpPage.h"
#include "ship/WeaponTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Every bar length lies in exactly one span, and the span holds the weapon the game picks there.
TEST(HelpPage, WeaponSpansFollowTheGamesChoice) {
    std::vector<helpgen::WeaponSpan> spans = helpgen::weaponSpans();
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().fromBar, 1);
    EXPECT_EQ(spans.back().toBar, 799);
    EXPECT_EQ(spans.back().kind, 5) << "the longest bar gives the homing beams";
    for (size_t i = 0; i < spans.size(); i++) {
        if (i > 0) {
            EXPECT_EQ(spans[i].fromBar, spans[i - 1].toBar + 1);
        }
        for (int bar : {spans[i].fromBar, spans[i].toBar}) {
            int row = weaponRowFor(static_cast<float>(bar));
            ASSERT_GE(row, 0) << bar;
            EXPECT_EQ(spans[i].kind, weaponTable[row].kind) << bar;
            EXPECT_EQ(spans[i].level, weaponTable[row].level) << bar;
        }
    }
}

TEST(HelpPage, Placeholders) {
    auto picture = [](int kind) {
        return kind == 0 ? std::string("pictures/shield.png") : std::string();
    };
    struct Case {
        const char* page;
        bool ok;
        const char* found; // in the page, or in the error
    };
    for (const Case& c : {
             Case{"<p>{{praise}}</p>", true, "Holala!"},
             Case{"a {{bonus shield}} b", true,
                  "a <img src=\"pictures/shield.png\" alt=\"shield\"> b"},
             Case{"{{truxton-kept}}", true, "83 %"},
             Case{"<table>{{weapons}}</table>", true, "Homing beams"},
             Case{"{{bonus speedup}}", false, "speedup"},
             Case{"{{bonus nothing}}", false, "nothing"},
             Case{"{{weapon}}", false, "{{weapon}}"},
             Case{"text {{praise", false, "unclosed"},
             Case{"plain", true, "plain"},
         }) {
        std::string out, error;
        EXPECT_EQ(helpgen::expandHelpPage(c.page, picture, out, error), c.ok) << c.page;
        EXPECT_NE((c.ok ? out : error).find(c.found), std::string::npos)
            << c.page << ": " << out << error;
    }
}

// Every picture and page the built help names is there, beside it.
TEST(HelpPage, BuiltPageNamesOnlyFilesThatExist) {
    std::filesystem::path help = std::filesystem::path(VELUNOR_TEST_BINARY_DIR) / "data/help";
    std::ifstream in(help / "index.html");
    ASSERT_TRUE(in.good());
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    EXPECT_EQ(text.find("{{"), std::string::npos);
    std::regex link("(src|href)=\"([^\"#:]+)\"");
    int pictures = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link);
         it != std::sregex_iterator(); ++it) {
        std::string target = (*it)[2];
        EXPECT_TRUE(std::filesystem::is_regular_file(help / target)) << target;
        pictures += (*it)[1] == "src";
    }
    EXPECT_EQ(pictures, 9) << "the logo and the eight bonus items";
}

} // namespace
