/*
 * Checks the index limits of the editor's tables and the edge cases of its text helpers.
 */
#include <gtest/gtest.h>

#include "core/Editor.h"
#include "core/Text.h"
#include "platform/Headless.h"

namespace bw {
namespace {

TEST(Tables, IndexOutsideRangeIsSubscriptOutOfRange) {
    HeadlessPlatform platform;
    Editor ed(platform);
    // Index 0 is valid for TemplateList, while ServerEntries and ModuleEntries start at 1.
    EXPECT_NO_THROW(ed.TemplateList(0));
    EXPECT_NO_THROW(ed.ModuleEntries(100));
    for (auto bad : {std::pair{&ed.ServerEntries, 0}, {&ed.ServerEntries, 101}, {&ed.ModuleEntries, 0},
                     {&ed.TemplateList, -1}, {&ed.TemplateList, 101}}) {
        try {
            (*bad.first)(bad.second);
            // Reached only when the call did not throw.
            FAIL() << "index " << bad.second << " was accepted";
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), "Subscript out of range");
        }
    }
}

TEST(TextHelpers, FollowTheRuntimeRules) {
    EXPECT_EQ(TrimLeft("  \tab "), "\tab ");
    // Only a to z change: the byte 0xe1 and the brace just after z stay.
    EXPECT_EQ(UpperCase("ab\xe1z{"), "AB\xe1Z{");
    // Positions count from 1, and a count past the end is cut short.
    EXPECT_EQ(Chars("ABC", 2, 5), "BC");
    EXPECT_EQ(Chars("ABC", 4, 5), "");
    EXPECT_EQ(NumberText(7), " 7");
    EXPECT_EQ(NumberText(-3), "-3");
    EXPECT_EQ(TextNumber(" 19"), 19);
    EXPECT_EQ(TextNumber("\t\n 4x"), 4);
    EXPECT_EQ(TextNumber("x"), 0);
}

}  // namespace
}  // namespace bw
