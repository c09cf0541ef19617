/*
 * Collects the keys in the first column of the localisation table, then searches the source and
 * template folders for quoted keys and lists those without a row. It works on the text of the
 * files alone, so a key that is put together at run time is not seen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "engine/core/Files.h"

namespace {

namespace fs = std::filesystem;

// Every localisation key that the code or a template names must have a row in the shipped table, or the
// user would see the raw key.
TEST(LocalisationKeys, EveryKeyNamedInTheAppHasARow) {
    fs::path root(OSTRINE_SOURCE_DIR);
    auto table = engine::files::readText(root / "resources/Configs/LOCALIZATION.csv");
    ASSERT_TRUE(table);
    std::set<std::string> rows;
    // A key counts only at the start of a line and directly before a comma, so "_PLAY,Play" yields
    // _PLAY.
    std::regex rowKey(R"((?:^|\n)(_[A-Z][A-Z0-9_]*),)");
    for (std::sregex_iterator it(table->begin(), table->end(), rowKey), end; it != end; ++it)
        rows.insert((*it)[1]);

    // The last character must be a letter or digit, so a quoted prefix such as "_MENU_" is not
    // taken for a key.
    std::regex named(R"re("(_[A-Z][A-Z0-9_]*[A-Z0-9])")re");
    std::set<std::string> missing;
    for (const char* folder : {"app", "toolkit", "menus", "consent", "account", "backend", "engagement",
                               "play", "input", "multiplayer", "emulation", "resources/Templates"}) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h" && ext != ".json")
                continue;
            auto text = engine::files::readText(entry.path());
            for (std::sregex_iterator it(text->begin(), text->end(), named), end; it != end; ++it)
                if (!rows.count((*it)[1]))
                    missing.insert((*it)[1].str() + " (" + entry.path().filename().string() + ")");
        }
    }
    // The list is built only when the expectation fails, with one key and file name on each line.
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string list;
        for (const auto& m : missing)
            list += m + "\n";
        return list;
    }();
}

}  // namespace
