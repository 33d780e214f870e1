// The screens' names are what the web page and the plain form know the screens by: each is
// told apart from every other, in the kebab-case the page matches, and none of the names they
// use goes missing.
#include "screen/screen_name.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace quenthar {
namespace {

std::set<std::string> all_names() {
    std::set<std::string> names;
    for (std::size_t i = 0; i < kScreenNameCount; ++i) {
        names.emplace(name_of(static_cast<ScreenName>(i)));
    }
    return names;
}

TEST(ScreenName, EachScreenHasANameOfItsOwnInKebabCase) {
    const std::regex kebab("[a-z]+(-[a-z]+)*");
    for (std::size_t i = 0; i < kScreenNameCount; ++i) {
        const std::string name(name_of(static_cast<ScreenName>(i)));
        EXPECT_TRUE(std::regex_match(name, kebab))
            << "screen " << i << " is called \"" << name << "\"";
    }
    EXPECT_EQ(all_names().size(), kScreenNameCount);
}

TEST(ScreenName, TheNamesThePageKnowsAreThere) {
    const std::set<std::string> known{"introduction", "port-menu", "buy",         "sell",
                                      "manifest",     "star-map",  "destination", "arrival-report",
                                      "ship-status",  "shipyard",  "drydock",     "strike",
                                      "negotiation",  "popup",     "notice",      "lease",
                                      "game-over",    "victory",   "play-again",  "too-small"};
    EXPECT_EQ(all_names(), known);
}

}  // namespace
}  // namespace quenthar
