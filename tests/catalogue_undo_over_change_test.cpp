// The version an undo puts in place over another program's change, from
// three versions of a world: before the write (the backup), as the write
// left it, and as the other program left it. Each case names what the
// write and the other program did, and what must come of it.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/UndoOverChange.h"

namespace bw {
namespace {

std::string Server(const std::string& line, const std::string& modules) {
    return "\r\n" + line + "\r\n" + modules + "#CLOSE#\r\n";
}
std::string Module(const std::string& label, const std::string& body = "") {
    return label + "**** " + label + " DESC\r\n" + body + "****END\r\n";
}

const std::string kA = "#010.016.000.5 FIRST HUB", kB = "#020.016.000.6 SECOND HUB";

struct Case {
    const char* name;
    std::string before, wrote, theirs;
    std::string clash;     // the part the bar names; empty: none
    std::string expected;  // what goes in place (also over a clash)
};

const Case kCases[] = {
    {"a body line changed by each, in different modules",
     Server(kA, Module("AB12", "MINE\r\n") + Module("CD34", "TEXT\r\n")),
     Server(kA, Module("AB12", "MINE CHANGED\r\n") + Module("CD34", "TEXT\r\n")),
     Server(kA, Module("AB12", "MINE CHANGED\r\n") + Module("CD34", "THEIRS\r\n")), "",
     Server(kA, Module("AB12", "MINE\r\n") + Module("CD34", "THEIRS\r\n"))},
    {"the same module changed by both", Server(kA, Module("AB12", "MINE\r\n")),
     Server(kA, Module("AB12", "MINE CHANGED\r\n")), Server(kA, Module("AB12", "THEIRS\r\n")), "AB12",
     Server(kA, Module("AB12", "MINE\r\n"))},
    // A deleted module goes back after the one before it, past a module
    // the other program added at the end.
    {"a deleted module comes back between its neighbours",
     Server(kA, Module("AB12") + Module("CD34") + Module("EF56")), Server(kA, Module("AB12") + Module("EF56")),
     Server(kA, Module("AB12") + Module("EF56") + Module("GH78")), "",
     Server(kA, Module("AB12") + Module("CD34") + Module("EF56") + Module("GH78"))},
    {"a made module goes, one of theirs stays", Server(kA, Module("AB12")),
     Server(kA, Module("AB12") + Module("NEW1")), Server(kA, Module("AB12") + Module("NEW1") + Module("GH78")), "",
     Server(kA, Module("AB12") + Module("GH78"))},
    // A server the write made, holding a module the other program put in
    // it: taking the server away would take theirs too.
    {"a made server holding a module of theirs", Server(kA, Module("AB12")),
     Server(kA, Module("AB12")) + Server(kB, ""), Server(kA, Module("AB12")) + Server(kB, Module("GH78")), "GH78",
     Server(kA, Module("AB12"))},
    // The other program took away the server a changed module lies in.
    {"their deleted server held the write's module",
     Server(kA, Module("AB12", "MINE\r\n")) + Server(kB, Module("XY01")),
     Server(kA, Module("AB12", "MINE CHANGED\r\n")) + Server(kB, Module("XY01")), Server(kB, Module("XY01")),
     "AB12", Server(kA, Module("AB12", "MINE\r\n")) + Server(kB, Module("XY01"))},
    {"a deleted server comes back, their change elsewhere stays",
     Server(kA, Module("AB12")) + Server(kB, Module("XY01", "TEXT\r\n")), Server(kB, Module("XY01", "TEXT\r\n")),
     Server(kB, Module("XY01", "THEIRS\r\n")), "",
     Server(kA, Module("AB12")) + Server(kB, Module("XY01", "THEIRS\r\n"))},
    {"several parts changed by both are counted",
     Server(kA, Module("AB12", "A\r\n") + Module("CD34", "C\r\n") + Module("EF56", "E\r\n")),
     Server(kA, Module("AB12", "A2\r\n") + Module("CD34", "C2\r\n") + Module("EF56", "E2\r\n")),
     Server(kA, Module("AB12", "A3\r\n") + Module("CD34", "C3\r\n") + Module("EF56", "E2\r\n")), "AB12 and 1 more",
     Server(kA, Module("AB12", "A\r\n") + Module("CD34", "C\r\n") + Module("EF56", "E\r\n"))},
    // The bytes behind a byte 26 are a part of their own.
    {"their bytes behind a byte 26 stay", Server(kA, Module("AB12", "A\r\n")) + "\x1aOLD",
     Server(kA, Module("AB12", "A2\r\n")) + "\x1aOLD", Server(kA, Module("AB12", "A2\r\n")) + "\x1aNEW", "",
     Server(kA, Module("AB12", "A\r\n")) + "\x1aNEW"},
};

class UndoPlan : public testing::TestWithParam<Case> {};

TEST_P(UndoPlan, TakesBackWhatTheWriteTouchedAndKeepsTheRest) {
    const Case& c = GetParam();
    const WorldPrints left = PrintsOf(WorldUnitsOf(c.wrote));
    const UndoOverChange told = PlanUndoOverChange(WorldUnitsOf(c.before), WorldUnitsOf(c.theirs), left, false);
    EXPECT_EQ(told.clash, c.clash);
    if (c.clash.empty()) {
        EXPECT_EQ(told.bytes, c.expected);
    } else {
        EXPECT_TRUE(told.bytes.empty()) << "nothing is made until the author was told";
    }
    const UndoOverChange over = PlanUndoOverChange(WorldUnitsOf(c.before), WorldUnitsOf(c.theirs), left, true);
    EXPECT_EQ(over.bytes, c.expected);
    // The opposite key is the same step the other way: from what was put
    // in place, with the other program's version as the backup, it gives
    // that version back.
    const UndoOverChange back = PlanUndoOverChange(WorldUnitsOf(c.theirs), WorldUnitsOf(over.bytes), *over.coming, false);
    EXPECT_EQ(back.clash, "");
    EXPECT_EQ(back.bytes, c.theirs);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoPlan, testing::ValuesIn(kCases), [](const testing::TestParamInfo<Case>& p) {
    std::string name;
    for (const char* ch = p.param.name; *ch; ++ch)
        if (std::isalnum(static_cast<unsigned char>(*ch))) name += *ch;
    return name;
});

TEST(UndoPlan, TheBarLineFitsAndNamesThePart) {
    EXPECT_EQ(UndoClashText("GR03", "Ctrl+Z"), "GR03 changed on disk: Ctrl+Z again to write over it");
    EXPECT_EQ(UndoClashText("company.dat", "Ctrl+Y"), "company.dat changed: Ctrl+Y again to write over it");
    const std::string longName = UndoClashText(std::string(40, 'N'), "Ctrl+Z");
    EXPECT_EQ(longName.size(), 56u);
    const std::string tail = " changed: Ctrl+Z again to write over it";
    EXPECT_EQ(longName.substr(longName.size() - tail.size()), tail);
}

}  // namespace
}  // namespace bw
