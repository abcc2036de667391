// Merge conflict hunks in the module editor: marker rows carry their own
// mark, and F5, F6 and F7 resolve the hunk under the selection as one
// line edit that Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/Conflicts.h"
#include "editor/ModuleEditor.h"
#include "platform/Keyboard.h"
#include "support/World.h"

namespace bw {
namespace {

// Drives a headless editor over a one-module world whose body holds a three-way conflict in rows 2
// to 9, between plain rows 1 and 10. Each test builds its own Resolving, which starts the editor
// and opens the module. It then selects a row, sends a function key, and compares the body, the
// message bar and, where a side was taken, the saved file.
constexpr const char* kServer = "#010.010.000.1 ALPHA";
const std::string kWorld = std::string(kServer) +
                           "\r\nAA01**** GATE\r\n"
                           "(GO):AA02\r\n"        // 1
                           "<<<<<<< OURS\r\n"     // 2
                           "2 OURS\r\n"           // 3
                           "||||||| BASE\r\n"     // 4
                           "TWO\r\n"              // 5
                           "=======\r\n"          // 6
                           "2 THEIRS\r\n"         // 7
                           "2 MORE\r\n"           // 8
                           ">>>>>>> THEIRS\r\n"   // 9
                           "THREE\r\n"            // 10
                           "****END\r\n#CLOSE#\r\n";

struct Resolving : test::HeadlessWorld {
    Resolving() : HeadlessWorld(kWorld) {
        Start();
        ClickLabel(kServer);
        ClickLabel("AA01**** GATE");
    }
    // Takes the function key's number, counted from 1: 5 gives kF1 + 4, the scan code of F5.
    void Key(int f) {
        platform.QueueKey(ExtendedKeyBytes(scan::kF1 + f - 1));
        Run();
    }
    // Counts pixels of colour 14 inside the mark's box, leaving out its leftmost column. Rows are
    // 8 pixels apart, so row 2 is read from y 34 to 40.
    int YellowInMark(int row) const {
        int yellow = 0;
        for (int y = 8 * row + 18; y < 8 * row + 25; ++y)
            for (int x = kConflictMark.x + 1; x < kConflictMark.x + kConflictMark.w; ++x)
                yellow += platform.Pixel(x, y) == 14;
        return yellow;
    }
};

TEST(ConflictRows, MarkerRowsAloneAreMarked) {
    Resolving r;
    ASSERT_EQ(r.ed.CurrentModule, "AA01");
    // Runs past the ten body lines, so the empty rows 11 and 12 must stay unmarked too.
    for (int row = 1; row <= 12; ++row) {
        const bool marker = row == 2 || row == 4 || row == 6 || row == 9;
        EXPECT_EQ(r.YellowInMark(row) > 20, marker) << "row " << row;
    }
}

TEST(ConflictRows, EachKeyTakesItsSideAsOneUndoableEdit) {
    struct Case {
        int key, row;
        std::vector<std::string> lines;
        const char* message;
    } cases[] = {
        {5, 3, {"(GO):AA02", "2 OURS", "THREE"}, "conflict resolved: ours taken"},
        {6, 9, {"(GO):AA02", "2 THEIRS", "2 MORE", "THREE"}, "conflict resolved: theirs taken"},
        {7, 5, {"(GO):AA02", "2 OURS", "2 THEIRS", "2 MORE", "THREE"}, "conflict resolved: both taken, ours first"},
    };
    for (const Case& c : cases) {
        Resolving r;
        const BodyLines before = r.ed.ModuleLines.Value();
        r.ClickLabel("ID: " + std::to_string(c.row));
        r.Key(c.key);
        EXPECT_EQ(r.ed.ModuleLines.Value().lines, c.lines) << "F" << c.key;
        EXPECT_EQ(r.ed.MessageText, c.message);
        EXPECT_EQ(r.ed.CurrentLine, 0);
        r.ClickLabel("SAVE");
        std::string saved = std::string(kServer) + "\r\nAA01**** GATE\r\n";
        for (const std::string& line : c.lines) saved += line + "\r\n";
        EXPECT_EQ(r.GameText(), saved + "****END\r\n#CLOSE#\r\n") << "F" << c.key;
        // A single Ctrl+Z, pressed after SAVE, must restore the whole hunk with its markers.
        r.platform.QueueKey(CtrlKeyBytes('Z', false));
        r.Run();
        EXPECT_EQ(r.ed.ModuleLines.Value(), before) << "F" << c.key << " undone";
    }
}

TEST(ConflictRows, ALineInNoHunkChangesNothing) {
    Resolving r;
    const BodyLines before = r.ed.ModuleLines.Value();
    // Row 10 is THREE, the line directly after the closing marker.
    r.ClickLabel("ID: 10");
    r.Key(6);
    EXPECT_EQ(r.ed.ModuleLines.Value(), before);
    EXPECT_EQ(r.ed.MessageText, "no merge conflict on this line");
    // Without a selection the keys are no action at all.
    r.Key(5);
    EXPECT_EQ(r.ed.ModuleLines.Value(), before);
}

}  // namespace
}  // namespace bw
