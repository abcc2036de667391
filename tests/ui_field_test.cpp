// The text entry field, driven by scripted keys on a headless screen. Each
// case is run twice: once with the closing key held back, so the field is
// caught open (the script runs out) and the caret can be seen, and once to
// the end for the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/ModuleBody.h"
#include "platform/Fatal.h"
#include "platform/Headless.h"
#include "core/Text.h"
#include "ui/Display.h"
#include "ui/EditField.h"
#include "ui/Text.h"

namespace bw {
namespace {

using Screen = std::vector<uint8_t>;
const std::string kLeft = HeadlessPlatform::ExtendedKey(75);
const std::string kRight = HeadlessPlatform::ExtendedKey(77);

std::string Repeat(const std::string& key, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += key;
    return out;
}

// Keys as one string; an extended key is "\0" + scan code.
std::vector<std::string> Keys(const std::string& script) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '\0' && i + 1 < script.size()) {
            keys.push_back(script.substr(i, 2));
            ++i;
        } else {
            keys.push_back(script.substr(i, 1));
        }
    }
    return keys;
}

class Field : public ::testing::Test {
protected:
    void SetUp() override {
        // Every code but the space gets its own ink pattern in glyph rows
        // 1 to 6 (row 0 stays blank, as the field's moved band starts one
        // row below the glyphs), so a misplaced character shows.
        for (int c = 0; c < 256; ++c)
            for (int r = 1; r < 7; ++r)
                for (int q = 0; q < 4; ++q)
                    if (c != ' ' && (c * 7 + r * 5 + q * 3) % 3 == 0) ed.FontData[static_cast<size_t>(35 * c + 5 * r + q)] = 1;
        ed.CursorSprite.bytes = {48, 0, 8, 0};
        ed.CursorSprite.bytes.resize(4 + 48, 0x40);
        ed.CurrentLine = 3;
        PutRowLine(ed, 3, "LINE");
    }

    // Runs the field on `keys`; false when the script ran out with it open.
    bool Run(int x, int width, const std::string& keys) {
        for (const std::string& key : Keys(keys)) platform.QueueKey(key);
        try {
            EditField(ed, x, kY, width, 15);
            return true;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }
    Screen Shot() const { return Screen(platform.Screen(), platform.Screen() + kScreenWidth * kScreenHeight); }

    // "" when the screen shows what Expected draws, else where it differs.
    std::string Differs(int x, const std::string& text, int caretPos, bool open) {
        Screen got = Shot();
        Screen want = Expected(x, text, caretPos, open);
        std::string report;
        int wrong = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i] == want[i]) continue;
            if (++wrong <= 5)
                report += " (" + std::to_string(i % kScreenWidth) + "," + std::to_string(i / kScreenWidth) + ") is " +
                          std::to_string(got[i]) + " not " + std::to_string(want[i]) + ";";
        }
        return wrong ? std::to_string(wrong) + " pixels differ:" + report : "";
    }

    // What the screen must show: the text drawn whole, then the caret at
    // CaretPos, or the cleared caret cell once the field was left.
    Screen Expected(int x, const std::string& text, int caretPos, bool open) {
        ClearScreen(ed);
        DrawText(ed, " " + text, x, kY, 15, 0, 0);
        int X = x + 5 * caretPos;
        if (open)
            PutBlockClipped(ed, X, kY + 1, ed.CursorSprite, kXorMode);
        else
            FillRect(ed, X - 1, kY + 1, X + 5, kY + 7, 0);
        Screen picture = Shot();
        ClearScreen(ed);
        return picture;
    }

    static constexpr int kY = 180;
    HeadlessPlatform platform;
    Editor ed{platform};
};

struct FieldCase {
    const char* what;
    int prefill;
    std::string start;  // the selected row's text for prefill 1, ActionText for 2
    int x, width;
    std::string keys;  // without the closing key
    std::string close;
    std::string result;
    std::string shown;  // the text left on the screen
    int caretPos;       // where the caret stands before the closing key
};

TEST_F(Field, KeysEditTheTextAndTheScreenFollows) {
    const FieldCase cases[] = {
        {"empty start", 0, "", 53, 28, "", "\r", "", "", 1},
        {"typing", 0, "", 53, 28, "AB", "\r", "AB", "AB", 3},
        {"fifth character refused in width 5", 0, "", 148, 5, "ABCDE", "\r", "ABCD", "ABCD", 5},
        {"Tab ends like Enter", 0, "", 208, 20, "AB", "\t", "AB", "AB", 3},
        {"Escape gives the module line; typed text stays shown", 0, "", 53, 28, "AB", "\x1b", "LINE", "AB", 3},
        {"start from the module line", 1, "LINE", 16, 55, "", "\r", "LINE", "LINE", 5},
        {"start from the action label", 2, "(GO):A", 16, 55, "", "\r", "(GO):A", "(GO):A", 7},
        {"Backspace before C in ABCD", 1, "ABCD", 16, 55, kLeft + kLeft + "\b", "\r", "ACD", "ACD", 2},
        {"insert in the middle", 1, "ABCD", 16, 55, kLeft + kLeft + "XY", "\r", "ABXYCD", "ABXYCD", 5},
        {"Left back and Right again", 1, "ABCD", 16, 55, Repeat(kLeft, 3) + Repeat(kRight, 2), "\r", "ABCD", "ABCD", 4},
        {"no move past either end, no Backspace at the start", 1, "AB", 16, 55,
         kRight + Repeat(kLeft, 3) + "\b" + Repeat(kRight, 3), "\r", "AB", "AB", 3},
        {"other extended keys ignored", 0, "", 53, 28,
         "A" + HeadlessPlatform::ExtendedKey(71) + HeadlessPlatform::ExtendedKey(79) +
             HeadlessPlatform::ExtendedKey(83) + HeadlessPlatform::ExtendedKey(72) +
             HeadlessPlatform::ExtendedKey(80) + HeadlessPlatform::ExtendedKey(59) +
             HeadlessPlatform::ExtendedKey(68) + "B",
         "\r", "AB", "AB", 3},
        {"trailing spaces dropped by an insertion", 1, "AB  ", 16, 55, kLeft + kLeft + "X", "\r", "ABX", "ABX", 4},
        {"one Left keeps the space before X", 1, "AB  ", 16, 55, kLeft + "X", "\r", "AB X", "AB X", 5},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        ed.FieldPrefill = c.prefill;
        if (c.prefill == 1) PutRowLine(ed, ed.CurrentLine, c.start);
        if (c.prefill == 2) ed.ActionText = c.start;

        ClearScreen(ed);
        ASSERT_FALSE(Run(c.x, c.width, c.keys));
        EXPECT_EQ(Differs(c.x, c.shown, c.caretPos, true), "") << "the field while open";

        ClearScreen(ed);
        ASSERT_TRUE(Run(c.x, c.width, c.keys + c.close));
        EXPECT_EQ(ed.InputText, c.result);
        EXPECT_EQ(ed.FieldExitKey, static_cast<unsigned char>(c.close[0]));
        EXPECT_EQ(Differs(c.x, c.shown, c.caretPos, false), "") << "the field once left";
        PutRowLine(ed, ed.CurrentLine, "LINE");
    }
}

// A field opening with part of its text selected: the first key that types
// or deletes replaces the selection (and the screen shows the new text as
// if drawn whole), an arrow drops the selection and keeps the text.
TEST_F(Field, ASelectedStartIsReplacedByTheFirstKey) {
    struct Case {
        const char* what;
        FieldStart start;
        int width;
        std::string keys, close, result;
        int caretPos;
    };
    const Case cases[] = {
        {"Enter keeps the whole", AllSelected("LOGIN"), 20, "", "\r", "LOGIN", 6},
        {"typing replaces the whole", AllSelected("LOGIN"), 20, "ab", "\r", "ab", 3},
        {"Backspace empties it", AllSelected("LOGIN"), 20, "\b", "\r", "", 1},
        {"Backspace then typing", AllSelected("LOGIN"), 20, "\bX", "\r", "X", 2},
        {"an arrow keeps it and moves", AllSelected("LOGIN"), 20, kLeft + "X", "\r", "LOGIXN", 6},
        {"a middle part replaced, the rest stays", {"(GO):GOTO", 5, 4, {}, {}}, 55, "AB12", "\r", "(GO):AB12", 10},
        {"a middle part, then on past it", {"(GO):GOTO)", 5, 4, {}, {}}, 55, "A" + kRight + "Z", "\r", "(GO):A)Z", 9},
        {"the width still holds", AllSelected("ABCD"), 5, "WXYZQ", "\r", "WXYZ", 5},
        {"a selection past the end is cut to the text", {"AB", 1, 9, {}, {}}, 20, "Q", "\r", "AQ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScreen(ed);
        for (const std::string& key : Keys(c.keys + c.close)) platform.QueueKey(key);
        EditField(ed, 208, kY, c.width, 15, c.start);
        EXPECT_EQ(ed.InputText, c.result);
        EXPECT_EQ(Differs(208, c.result, c.caretPos, false), "") << "no selection ground left behind";
    }
}

TEST_F(Field, TheSelectionShowsOnItsGroundUntilAKey) {
    ClearScreen(ed);
    try {
        EditField(ed, 208, kY, 55, 15, {"(GO):GOTO", 5, 4, {}, {}});
        FAIL() << "the field waits for a key";
    } catch (const ScriptExhausted&) {
    }
    auto pixel = [&](int x, int y) { return platform.Screen()[y * kScreenWidth + x]; };
    const int firstSelected = 208 + 5 * 6, afterSelected = 208 + 5 * 10;
    EXPECT_EQ(pixel(firstSelected, kY), 1) << "the ground behind GOTO";
    EXPECT_EQ(pixel(afterSelected - 2, kY), 1);
    EXPECT_EQ(pixel(firstSelected - 2, kY), 0) << "(GO): stands on black";
    EXPECT_EQ(pixel(afterSelected + 1, kY), 0);
}

TEST_F(Field, EscapeAfterAnEmptyStartIsToldFromAnEmptyEnter) {
    PutRowLine(ed, ed.CurrentLine, "");
    ASSERT_TRUE(Run(53, 28, "\x1b"));
    EXPECT_EQ(ed.InputText, "");
    EXPECT_EQ(ed.FieldExitKey, 27);
    ASSERT_TRUE(Run(53, 28, "\r"));
    EXPECT_EQ(ed.FieldExitKey, 13);
}

// A line longer than the field: shown through a window that follows the
// caret, never further than it must, with a mark at either end where the
// line goes on; every edit keeps the whole line.
TEST_F(Field, ALineLongerThanTheFieldScrollsSidewaysAndEditsWhole) {
    std::string line;
    for (int i = 0; i < 300; ++i) line += i % 9 == 8 ? ' ' : static_cast<char>('A' + i % 26);
    ASSERT_NE(line.back(), ' ');
    struct Case {
        int x, width, lefts;
        std::string edit;
        std::string start;  // the line, unless given
    } cases[] = {
        {16, 55, 0, "\b", ""},                    // at the end
        {16, 55, 5, "\b", ""},
        {16, 55, 53, "\b", ""},                   // the window's left edge
        {16, 55, 54, "\b\b", ""},                // past it: the window moves
        {16, 55, 150, "\b", ""},                  // the middle
        {16, 55, 299, "\b", ""},                  // one character before the caret
        {16, 55, 300, "\bX", ""},                 // nothing before the caret; too long to type into
        {16, 55, 300, Repeat(kRight, 120), ""},    // right again across the window
        {16, 55, 0, Repeat("\b", 260), ""},       // short enough to show whole again
        {16, 55, 10, Repeat("\b", 250) + "XYZ", ""},  // and to type into, a tail of 10
        {150, 90, 20, "\bQR", line.substr(0, 60)},  // the screen's edge narrows the window
        {100, 90, 45, "QR", line.substr(0, 70)},
        {148, 5, 0, "X", "ABCDEFG"},               // a label field's start text too long to type into
        {148, 5, 0, "X\b\b\b\bXY", "ABCDEFG"},  // until it is short enough
    };
    for (const Case& c : cases) {
        const std::string start = c.start.empty() ? line : c.start;
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", " << start.size() << " characters, " << c.lefts
                                        << " Left, then " << c.edit.size() << " keys");
        // The expected result, edited as a plain string, and the window:
        // as many cells as the field or the screen has, the caret kept out
        // of the last one, which marks that the line goes on.
        const size_t cells = static_cast<size_t>(std::min(c.width, (kScreenWidth - c.x) / 5 - 1));
        std::string text = start;
        size_t caret = text.size();  // characters before the caret
        size_t first = 0;
        auto follow = [&] {
            if (text.size() < cells) {
                first = 0;
                return;
            }
            if (caret < first) first = caret;
            if (caret >= first + cells - 1) first = caret - (cells - 1) + 1;
        };
        follow();
        std::vector<std::string> keys = Keys(Repeat(kLeft, c.lefts) + c.edit);
        for (const std::string& key : keys) {
            std::string rest = caret >= text.size() ? "" : TrimRight(text.substr(caret));
            if (key == kLeft) {
                if (caret > 0) --caret;
            } else if (key == kRight) {
                if (!rest.empty()) ++caret;
            } else if (key == "\b") {
                if (caret > 0) text = text.substr(0, caret - 1) + rest, --caret;
            } else if (static_cast<int>(text.size()) < c.width - 1) {
                text = text.substr(0, caret) + key + rest, ++caret;
            }
            follow();
        }
        const bool scrolled = text.size() >= cells;
        const size_t shown = !scrolled ? text.size() : std::min(text.size() - first, cells - (text.size() - first > cells ? 1 : 0));
        auto expected = [&](bool open) {
            ClearScreen(ed);
            DrawText(ed, " " + text.substr(first, shown), c.x, kY, 15, 0, 0);
            if (first > 0) DrawGoesOnMark(ed, c.x, kY, 15, false);
            if (first + shown < text.size()) DrawGoesOnMark(ed, c.x + 5 * static_cast<int>(cells), kY, 15, true);
            int X = c.x + 5 * static_cast<int>(caret - first + 1);
            if (open)
                PutBlockClipped(ed, X, kY + 1, ed.CursorSprite, kXorMode);
            else
                FillRect(ed, X - 1, kY + 1, X + 5, kY + 7, 0);
            Screen picture = Shot();
            ClearScreen(ed);
            return picture;
        };
        auto differs = [&](bool open) {
            Screen got = Shot(), want = expected(open);
            int wrong = 0;
            for (size_t i = 0; i < got.size(); ++i) wrong += got[i] != want[i];
            return wrong;
        };
        ed.FieldPrefill = 1;
        PutRowLine(ed, ed.CurrentLine, start);
        ClearScreen(ed);
        ASSERT_FALSE(Run(c.x, c.width, Repeat(kLeft, c.lefts) + c.edit));
        EXPECT_EQ(differs(true), 0) << "the field while open";
        ClearScreen(ed);
        ASSERT_TRUE(Run(c.x, c.width, Repeat(kLeft, c.lefts) + c.edit + "\r"));
        EXPECT_EQ(ed.InputText, text);
        EXPECT_EQ(differs(false), 0) << "the field once left";
        // Nothing drawn outside the field's row.
        Screen got = Shot();
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth && (y < kY || y > kY + 8); ++x)
                ASSERT_EQ(got[static_cast<size_t>(y * kScreenWidth + x)], 0) << x << "," << y;
    }
}

}  // namespace
}  // namespace bw
