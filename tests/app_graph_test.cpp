/*
 * Tests RunWorldGraph, which draws a world's modules and the links between them into an SVG, PNG
 * or DOT file picked by the extension of the output name. It returns 0 when every link finds its
 * module, 1 when the picture is written but some links name no module, and 2 when it refuses. The
 * SVG is taken apart by SvgGroups into nodes, arrows and server boxes and compared with kWorld;
 * the PNG and DOT outputs get coarser checks. Paths are relative, so the tests depend on the
 * current folder and set it back where a call may have moved it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/PngRead.h"
#include "support/World.h"

namespace bw {
namespace {

// Two servers; AA01 links within its server, across to BB01 and to ZZ09,
// which no module has (AB02 names it too: one red node, two arrows).
const std::string kWorld =
    "#010.010.000.1 ALPHA\r\n"
    "AA01**** GATE\r\n"
    "(GO):AB02\r\n"
    "(SEL)(L):(LINK):BB01:OVER THERE\r\n"
    "(GO):ZZ09\r\n"
    "****END\r\n"
    "AB02**** HALL\r\n"
    "(BACK)(B):AA01\r\n"
    "(SHOP),A,1,T,2,3,zz09\r\n"
    "(SECURE),6,LOG USER,NONE,BB01\r\n"
    "****END\r\n"
    "#CLOSE#\r\n"
    "#020.020.000.2 BETA\r\n"
    "BB01**** DOOR\r\n"
    "(addlink):aa01\r\n"
    "****END\r\n"
    "#CLOSE#\r\n";

struct SvgItem {
    std::string title;
    std::vector<std::string> texts;
    std::string fill;  // of its first shape
};

// Turns the entities in SVG text back into characters: "m1&#45;&gt;m2" becomes "m1-&gt;m2" and
// then "m1->m2". The angle brackets come before the ampersand, so an escaped "&amp;lt;" ends as
// "&lt;" and not as "<". Each replacement is shorter than its entity, so the inner loop ends.
std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {{"&#45;", "-"}, {"&gt;", ">"}, {"&lt;", "<"},
                                                            {"&amp;", "&"}, {"&#160;", " "}};
    for (const auto& [from, to] : entities)
        for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::string(from).size(), to);
    return s;
}

// The SVG's groups of one class ("node", "edge", "cluster"), each with its
// title, its texts and the fill of its first shape.
std::vector<SvgItem> SvgGroups(const std::string& svg, const std::string& kind) {
    std::vector<SvgItem> items;
    // Includes the closing quote and bracket, so it matches where class is the last attribute of
    // the tag and holds this one word.
    const std::string open = "class=\"" + kind + "\">";
    for (size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        // The group ends at the first closing tag, so a group nested inside it would cut it short.
        const size_t end = svg.find("</g>", at);
        const std::string group = svg.substr(at, end - at);
        SvgItem item;
        std::smatch m;
        if (std::regex_search(group, m, std::regex("<title>([^<]*)</title>"))) item.title = Unescape(m[1]);
        // Kept in a variable because sregex_iterator holds a pointer to the regex, which must
        // outlive the loop.
        std::regex text("<text[^>]*>([^<]*)</text>");
        for (auto it = std::sregex_iterator(group.begin(), group.end(), text); it != std::sregex_iterator(); ++it)
            item.texts.push_back(Unescape((*it)[1]));
        if (std::regex_search(group, m, std::regex("<(?:polygon|ellipse|path)[^>]* fill=\"([^\"]*)\"")))
            item.fill = m[1];
        items.push_back(item);
    }
    return items;
}

TEST(WorldGraph, SvgHoldsEveryModuleArrowAndRedMissingLabel) {
    test::TempWorld world(kWorld.c_str());
    std::ostringstream out, err;
    EXPECT_EQ(RunWorldGraph(".", "links.svg", out, err), 1);
    EXPECT_EQ(out.str(), "links.svg: 3 modules, 6 links, 2 naming no module (drawn red)\n");
    EXPECT_EQ(err.str(), "");
    const std::string svg = world.Read("links.svg");
    ASSERT_NE(svg.find("<svg"), std::string::npos);

    // Keyed by title, since the order of nodes in the SVG is no part of the test. Three modules
    // and the one shared node for ZZ09 make the 4 expected.
    std::map<std::string, SvgItem> nodes;
    for (const SvgItem& n : SvgGroups(svg, "node")) nodes[n.title] = n;
    ASSERT_EQ(nodes.size(), 4u);
    const std::map<std::string, std::vector<std::string>> texts = {
        {"m1", {"AA01", "GATE"}}, {"m2", {"AB02", "HALL"}}, {"m3", {"BB01", "DOOR"}}, {"missing1", {"ZZ09"}}};
    for (const auto& [id, lines] : texts) {
        // Checked first because nodes[id] would quietly insert an empty item for an absent id.
        ASSERT_TRUE(nodes.count(id)) << id;
        EXPECT_EQ(nodes[id].texts, lines) << id;
        // Compares two truths, so the missing node must be red and the modules may have whatever
        // other fill they like.
        EXPECT_EQ(nodes[id].fill == "red", id == "missing1") << id << " fill " << nodes[id].fill;
    }

    // A multiset keeps repeats, so an arrow drawn twice would fail. The (SECURE) line in AB02
    // names BB01 yet gives no m2->m3, and the lower-case zz09 and aa01 reach the same nodes as
    // their upper-case forms.
    std::multiset<std::string> arrows;
    for (const SvgItem& e : SvgGroups(svg, "edge")) arrows.insert(e.title);
    EXPECT_EQ(arrows, (std::multiset<std::string>{"m1->m2", "m1->m3", "m1->missing1", "m2->m1", "m2->missing1",
                                                  "m3->m1"}));

    std::vector<std::string> boxes;
    for (const SvgItem& c : SvgGroups(svg, "cluster"))
        boxes.push_back(c.texts.empty() ? "" : c.texts.front());
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes, (std::vector<std::string>{"#010.010.000.1 ALPHA", "#020.020.000.2 BETA"}));
    EXPECT_FALSE(world.Exists("links.svg.tmp"));
}

TEST(WorldGraph, PngAndGraphvizSourceByTheExtension) {
    test::TempWorld world(kWorld.c_str());
    std::ostringstream out, err;
    // The upper-case extension must be recognised as well.
    EXPECT_EQ(RunWorldGraph(".", "links.PNG", out, err), 1);
    test::DecodedPng png = test::ReadPng(world.Folder() + "/links.PNG");
    ASSERT_TRUE(png.ok) << png.error;
    // Loose lower bounds, because the exact size depends on layout and fonts.
    EXPECT_GT(png.width, 100);
    EXPECT_GT(png.height, 50);

    EXPECT_EQ(RunWorldGraph(".", "links.dot", out, err), 1);
    const std::string dot = world.Read("links.dot");
    // With a start position of 0, rfind can match just at the beginning, so this means "starts
    // with".
    EXPECT_EQ(dot.rfind("digraph", 0), 0u) << dot.substr(0, 40);
    for (const char* part : {"subgraph cluster1", "subgraph cluster2", "m1 -> m2", "m3 -> m1", "m2 -> missing1",
                             "\"#010.010.000.1 ALPHA\""})
        EXPECT_NE(dot.find(part), std::string::npos) << part;
    // No text in kWorld has a brace, so unequal counts mean broken or cut-off output.
    EXPECT_EQ(std::count(dot.begin(), dot.end(), '{'), std::count(dot.begin(), dot.end(), '}'));
}

TEST(WorldGraph, CleanWorldExitsZeroAndEveryRefusalExitsTwoWritingNothing) {
    // The one link leads from AA01 to itself; it finds its module, so this world returns 0.
    test::TempWorld world("#010.010.000.1 ALPHA\r\nAA01**** GATE\r\n(GO):AA01\r\n****END\r\n#CLOSE#\r\n");
    std::filesystem::create_directory("sub");
    world.Write("sub/gametext.dat", kWorld);
    const std::string start = world.Folder();
    std::ostringstream out, err;
    // OUT is named from where the program started, the world read from its folder.
    EXPECT_EQ(RunWorldGraph("sub", "from-sub.svg", out, err), 1);
    std::filesystem::current_path(start);
    EXPECT_TRUE(world.Exists("from-sub.svg"));
    EXPECT_FALSE(world.Exists("sub/from-sub.svg"));
    EXPECT_EQ(RunWorldGraph(".", "clean.svg", out, err), 0);
    // An old picture is replaced whole.
    world.Write("clean.dot", "old");
    EXPECT_EQ(RunWorldGraph(".", "clean.dot", out, err), 0);
    EXPECT_EQ(world.Read("clean.dot").rfind("digraph", 0), 0u);

    const std::string gametext = world.Read("gametext.dat");
    // A second name for the same file, with an accepted extension. Comparing paths would not
    // reveal it, so the refusal has to come from recognising the file itself.
    std::filesystem::create_hard_link(start + "/gametext.dat", start + "/same.svg");
    struct Refusal {
        const char* out;
        const char* folder;
        const char* says;
    };
    const Refusal refusals[] = {
        {"links.txt", ".", "the name must end in .svg, .png or .dot"},
        {"gametext.dat", ".", "the name must end in .svg, .png or .dot"},
        {"same.svg", ".", "is the world's gametext.dat; nothing written"},
        {"no-such-folder/links.svg", ".", "cannot write no-such-folder/links.svg"},
        {"links.svg", "no-such-world", "world folder 'no-such-world'"},
        {"links.svg", "empty-world", "cannot read empty-world/gametext.dat: File not found"},
    };
    // Made before the loop so that its row gets past the folder check and fails on the absent
    // gametext.dat.
    std::filesystem::create_directory("empty-world");
    for (const Refusal& r : refusals) {
        std::filesystem::current_path(start);
        // Fresh streams for each row, so a message from an earlier refusal cannot satisfy a later
        // one.
        std::ostringstream o, e;
        EXPECT_EQ(RunWorldGraph(r.folder, r.out, o, e), 2) << r.out;
        EXPECT_NE(e.str().find(r.says), std::string::npos) << e.str();
        EXPECT_EQ(o.str(), "");
    }
    std::filesystem::current_path(start);
    EXPECT_EQ(world.Read("gametext.dat"), gametext);
    // Both names are read because replacing same.svg by a rename would leave gametext.dat as it
    // was and break just this one.
    EXPECT_EQ(world.Read("same.svg"), gametext);
    EXPECT_FALSE(world.Exists("links.svg"));
    EXPECT_FALSE(world.Exists("links.txt"));
}

}  // namespace
}  // namespace bw
