// The open body as a value and the window onto it: positions, rows and the
// window's bounds, without any screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/OpenBody.h"
#include "platform/Fatal.h"

namespace bw {
namespace {

// Line texts count from 1 as positions do, so in an unedited body "L13" sits at position 13. Zero
// lines leave only the end marker, at position 1.
OpenBody BodyOf(int lines) {
    OpenBody body;
    std::vector<std::string> text;
    for (int i = 1; i <= lines; ++i) text.push_back("L" + std::to_string(i));
    body.Replace({text, "****END"});
    return body;
}

TEST(OpenBodyWindow, NeverGoesPastTheEndMarker) {
    struct Case {
        int lines, scrollTo, first;
    };
    const Case cases[] = {
        {0, 5, 1},      {3, 2, 1},          {18, 9, 1},  // the end marker fits in row 19
        {19, 9, 2},     {19, -4, 1},        {40, 100, 23},  // end marker in the last row
        {40, 10, 10},   {10000, 10000, 9983},
    };
    for (const Case& c : cases) {
        OpenBody body = BodyOf(c.lines);
        body.ScrollTo(c.scrollTo);
        EXPECT_EQ(body.First(), c.first) << c.lines << " lines, scrolled to " << c.scrollTo;
        // This also covers a marker below the window: 40 lines seen from 10 would put position 41
        // in row 32, and RowOfPosition must not report such a row.
        EXPECT_LE(body.RowOfPosition(body.EndPosition()), OpenBody::kRows);
    }
}

TEST(OpenBodyWindow, RowsShowLinesThenTheEndMarkerThenNothing) {
    OpenBody body = BodyOf(30);
    body.ScrollTo(20);
    EXPECT_EQ(body.First(), 13);
    EXPECT_EQ(body.PositionOfRow(1), 13);
    EXPECT_EQ(body.RowText(1), "L13");
    EXPECT_EQ(body.KindOfRow(18), RowKind::Line);
    EXPECT_EQ(body.RowText(18), "L30");
    EXPECT_EQ(body.KindOfRow(19), RowKind::EndMarker);
    EXPECT_EQ(body.RowText(19), "****END");
    EXPECT_EQ(body.RowOfPosition(13), 1);
    EXPECT_EQ(body.RowOfPosition(12), 0) << "above the window";

    // Rows past the marker but inside the window are valid and empty. Only rows outside 1..19 are
    // faults.
    OpenBody shortBody = BodyOf(2);
    EXPECT_EQ(shortBody.KindOfRow(3), RowKind::EndMarker);
    EXPECT_EQ(shortBody.KindOfRow(4), RowKind::BelowEnd);
    EXPECT_EQ(shortBody.RowText(19), "");
}

TEST(OpenBodyWindow, RevealScrollsTheLeastAndShrinkingPullsTheWindowBack) {
    OpenBody body = BodyOf(100);
    body.Reveal(50);
    EXPECT_EQ(body.First(), 32) << "line 50 comes in at the last row";
    body.Reveal(40);
    EXPECT_EQ(body.First(), 32) << "already in the window";
    body.Reveal(5);
    EXPECT_EQ(body.First(), 5) << "line 5 comes in at the first row";

    // 82 is within the limit of 83 for 100 lines, so the window really starts far down and the
    // erasing has to pull it back.
    body.ScrollTo(82);
    for (int i = 0; i < 90; ++i) body.EraseLine(body.LineCount());
    EXPECT_EQ(body.First(), 1) << "ten lines fit: the window is back at the top";
    body.Replace(BodyOf(50).Value());
    body.ScrollTo(32);
    // Replace keeps the window where it can and otherwise clamps it: 20 lines allow at most 21 -
    // 18 = 3, so 32 becomes 3, not 1.
    body.Replace(BodyOf(20).Value());
    EXPECT_EQ(body.First(), 3);
}

TEST(OpenBodyLines, InsertEraseAndSetKeepFileOrder) {
    OpenBody body = BodyOf(3);
    body.InsertLine(1, "FIRST");
    // Position 5 is one past the four lines now held, so this insert appends. The later steps use
    // the shifted positions: 3 is then L2 and 2 is L1.
    body.InsertLine(5, "LAST");
    body.EraseLine(3);
    body.SetLine(2, "ONE");
    EXPECT_EQ(body.Value().lines, (std::vector<std::string>{"FIRST", "ONE", "L3", "LAST"}));
    EXPECT_EQ(body.EndPosition(), 5);
}

TEST(OpenBodyLines, APositionOutsideTheBodyIsSubscriptOutOfRange) {
    OpenBody body = BodyOf(3);
    // With three lines, position 4 is the end marker: it cannot be read, set or erased as a line.
    // InsertLine takes 4 as an append, so its first fault is 5.
    const std::vector<std::function<void()>> faults = {
        [&] { body.Line(0); },          [&] { body.Line(4); },         [&] { body.SetLine(4, "X"); },
        [&] { body.InsertLine(5, "X"); }, [&] { body.EraseLine(4); },  [&] { body.KindOfRow(0); },
        [&] { body.RowText(20); },
    };
    for (size_t i = 0; i < faults.size(); ++i) {
        try {
            faults[i]();
            ADD_FAILURE() << "fault " << i << " was accepted";
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), "Subscript out of range") << "fault " << i;
        }
    }
    EXPECT_EQ(body.Value().lines.size(), 3u) << "nothing changed";
}

}  // namespace
}  // namespace bw
