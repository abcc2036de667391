/*
 * Runs RunWorldGraph on small worlds written to a temporary folder and checks its status, its
 * summary line and the picture it leaves. An SVG is read back as text: SvgGroups cuts out the
 * groups of one class, Unescape decodes their titles and labels, and the tests compare the
 * resulting SvgItem records by title. The statuses expected are 0 when every link finds its
 * module, 1 when some link names none, and 2 for a refusal. File names are relative, so the tests
 * depend on the current folder. The last two tests call ParseCommandLine and DrawGraph directly,
 * without a world.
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
#include "catalogue/WorldGraph.h"
#include "platform/Fatal.h"
#include "platform/GraphLayout.h"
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

// The title is the key the tests look up: a node's id such as "m1", or "m1->m2" for an edge. The
// texts keep their order in the SVG, and the fill stays empty when no shape gives one.
struct SvgItem {
    std::string title;
    std::vector<std::string> texts;
    std::string fill;  // of its first shape
};

std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {{"&#45;", "-"}, {"&gt;", ">"}, {"&lt;", "<"},
                                                            {"&amp;", "&"}, {"&#160;", " "}};
    // The search starts again from the front after each replacement and ends because every
    // replacement is shorter than its entity. An edge title "m1&#45;&gt;m2" comes out as "m1->m2".
    for (const auto& [from, to] : entities)
        for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::string(from).size(), to);
    return s;
}

// The SVG's groups of one class ("node", "edge", "cluster"), each with its
// title, its texts and the fill of its first shape.
std::vector<SvgItem> SvgGroups(const std::string& svg, const std::string& kind) {
    std::vector<SvgItem> items;
    // The closing quote and bracket are part of the pattern, so only a group with exactly this
    // class matches.
    const std::string open = "class=\"" + kind + "\">";
    for (size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        // The first closing tag ends the item, which holds as long as a group of these classes has
        // no group nested in it.
        const size_t end = svg.find("</g>", at);
        const std::string group = svg.substr(at, end - at);
        SvgItem item;
        std::smatch m;
        if (std::regex_search(group, m, std::regex("<title>([^<]*)</title>"))) item.title = Unescape(m[1]);
        // The expression needs a name of its own: the iterator keeps a pointer to it for the whole
        // loop.
        std::regex text("<text[^>]*>([^<]*)</text>");
        for (auto it = std::sregex_iterator(group.begin(), group.end(), text); it != std::sregex_iterator(); ++it)
            item.texts.push_back(Unescape((*it)[1]));
        if (std::regex_search(group, m, std::regex("<(?:polygon|ellipse|path)[^>]* fill=\"([^\"]*)\"")))
            item.fill = m[1];
        items.push_back(item);
    }
    return items;
}

// Three modules give six arrows. AA01 has three links, AB02 two (BACK and the SHOP line's
// lower-case zz09) and BB01 one; the BB01 on the SECURE line is expected to count for nothing.
TEST(WorldGraph, SvgHoldsEveryModuleArrowAndRedMissingLabel) {
    test::TempWorld world(kWorld.c_str());
    std::ostringstream out, err;
    // The status is 1 because ZZ09 is missing; the picture is written all the same.
    EXPECT_EQ(RunWorldGraph(".", "links.svg", out, err), 1);
    EXPECT_EQ(out.str(), "links.svg: 3 modules, 6 links, 2 naming no module (drawn red)\n");
    EXPECT_EQ(err.str(), "");
    const std::string svg = world.Read("links.svg");
    ASSERT_NE(svg.find("<svg"), std::string::npos);

    std::map<std::string, SvgItem> nodes;
    for (const SvgItem& n : SvgGroups(svg, "node")) nodes[n.title] = n;
    // Three modules and one node for ZZ09, although two links name it.
    ASSERT_EQ(nodes.size(), 4u);
    const std::map<std::string, std::vector<std::string>> texts = {
        {"m1", {"AA01", "GATE"}}, {"m2", {"AB02", "HALL"}}, {"m3", {"BB01", "DOOR"}}, {"missing1", {"ZZ09"}}};
    for (const auto& [id, lines] : texts) {
        ASSERT_TRUE(nodes.count(id)) << id;
        EXPECT_EQ(nodes[id].texts, lines) << id;
        // Compares two truths, so the missing node has to be red and no other node may be.
        EXPECT_EQ(nodes[id].fill == "red", id == "missing1") << id << " fill " << nodes[id].fill;
    }

    // A multiset, so that an arrow drawn twice fails the comparison where a set would hide it.
    std::multiset<std::string> arrows;
    for (const SvgItem& e : SvgGroups(svg, "edge")) arrows.insert(e.title);
    EXPECT_EQ(arrows, (std::multiset<std::string>{"m1->m2", "m1->m3", "m1->missing1", "m2->m1", "m2->missing1",
                                                  "m3->m1"}));

    std::vector<std::string> boxes;
    for (const SvgItem& c : SvgGroups(svg, "cluster"))
        boxes.push_back(c.texts.empty() ? "" : c.texts.front());
    // Sorted because the order of the server boxes in the SVG is not what is tested here.
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes, (std::vector<std::string>{"#010.010.000.1 ALPHA", "#020.020.000.2 BETA"}));
    EXPECT_FALSE(world.Exists("links.svg.tmp"));
}

TEST(WorldGraph, PngAndGraphvizSourceByTheExtension) {
    test::TempWorld world(kWorld.c_str());
    std::ostringstream out, err;
    // The upper-case extension has to choose the PNG form just as a lower-case one would.
    EXPECT_EQ(RunWorldGraph(".", "links.PNG", out, err), 1);
    test::DecodedPng png = test::ReadPng(world.Folder() + "/links.PNG");
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_GT(png.width, 100);
    EXPECT_GT(png.height, 50);

    EXPECT_EQ(RunWorldGraph(".", "links.dot", out, err), 1);
    const std::string dot = world.Read("links.dot");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the word.
    EXPECT_EQ(dot.rfind("digraph", 0), 0u) << dot.substr(0, 40);
    for (const char* part : {"subgraph cluster1", "subgraph cluster2", "m1 -> m2", "m3 -> m1", "m2 -> missing1",
                             "\"#010.010.000.1 ALPHA\""})
        EXPECT_NE(dot.find(part), std::string::npos) << part;
    // No label in this world holds a brace, so unequal counts mean a block left open or a text cut
    // short.
    EXPECT_EQ(std::count(dot.begin(), dot.end(), '{'), std::count(dot.begin(), dot.end(), '}'));
}

TEST(WorldGraph, CleanWorldExitsZeroAndEveryRefusalExitsTwoWritingNothing) {
    // The only module links to itself, so no link is missing and the status can be 0.
    test::TempWorld world("#010.010.000.1 ALPHA\r\nAA01**** GATE\r\n(GO):AA01\r\n****END\r\n#CLOSE#\r\n");
    std::filesystem::create_directory("sub");
    world.Write("sub/gametext.dat", kWorld);
    const std::string start = world.Folder();
    std::ostringstream out, err;
    // OUT is named from where the program started, the world read from its folder.
    EXPECT_EQ(RunWorldGraph("sub", "from-sub.svg", out, err), 1);
    // The names below are relative to the start folder, so it is made current again before they
    // are looked up.
    std::filesystem::current_path(start);
    EXPECT_TRUE(world.Exists("from-sub.svg"));
    EXPECT_FALSE(world.Exists("sub/from-sub.svg"));
    EXPECT_EQ(RunWorldGraph(".", "clean.svg", out, err), 0);
    // An old picture is replaced whole.
    world.Write("clean.dot", "old");
    EXPECT_EQ(RunWorldGraph(".", "clean.dot", out, err), 0);
    EXPECT_EQ(world.Read("clean.dot").rfind("digraph", 0), 0u);

    const std::string gametext = world.Read("gametext.dat");
    // A second name for the same file, with an extension that is accepted: the refusal has to
    // recognise the file itself, not its name.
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
    // This folder exists but has no gametext.dat, while no-such-world is never made; the two
    // failures have different messages.
    std::filesystem::create_directory("empty-world");
    for (const Refusal& r : refusals) {
        std::filesystem::current_path(start);
        // Fresh streams for each case, so a message from an earlier refusal cannot satisfy a later
        // one.
        std::ostringstream o, e;
        EXPECT_EQ(RunWorldGraph(r.folder, r.out, o, e), 2) << r.out;
        EXPECT_NE(e.str().find(r.says), std::string::npos) << e.str();
        EXPECT_EQ(o.str(), "");
    }
    std::filesystem::current_path(start);
    EXPECT_EQ(world.Read("gametext.dat"), gametext);
    EXPECT_EQ(world.Read("same.svg"), gametext);
    EXPECT_FALSE(world.Exists("links.svg"));
    EXPECT_FALSE(world.Exists("links.txt"));
}

// Parallel links, their kinds, and modules nothing leads to.
const std::string kBundled =
    "#090.010.000.1 ZULU\r\n"
    "AA01**** GATE\r\n"
    "(GO):AB02\r\n"
    "(GO):ab02\r\n"
    "(SEL)(L):(LINK):AB02:AGAIN\r\n"
    "(GO):AA01\r\n"
    "****END\r\n"
    "AB02**** HALL\r\n"
    "(BACK)(B):AA01\r\n"
    "****END\r\n"
    "LONE**** NOBODY COMES\r\n"
    "****END\r\n"
    "#CLOSE#\r\n"
    "#010.010.000.2 ALPHA\r\n"
    "BB01**** DOOR\r\n"
    "(GO):AA01\r\n"
    "****END\r\n"
    "#CLOSE#\r\n";

TEST(WorldGraph, ParallelLinksAreOneArrowWithTheirKindsAndUnreachedModulesAreMarked) {
    test::TempWorld world(kBundled.c_str());
    std::ostringstream out, err;
    EXPECT_EQ(RunWorldGraph(".", "links.svg", out, err), 0) << err.str();
    const std::string svg = world.Read("links.svg");
    std::map<std::string, std::vector<std::string>> arrows;
    for (const SvgItem& e : SvgGroups(svg, "edge")) {
        // Checked before the assignment, which would otherwise overwrite the first arrow and hide
        // the second.
        EXPECT_FALSE(arrows.count(e.title)) << e.title << " drawn twice";
        arrows[e.title] = e.texts;
    }
    // AA01's two GO links to AB02, one written in lower case, and its SEL link share one label.
    // Ids follow the order in the file, so BB01 is m4 although its server's address is the lower
    // one.
    const std::map<std::string, std::vector<std::string>> want = {
        {"m1->m2", {"GO x2, SEL"}}, {"m1->m1", {"GO"}}, {"m2->m1", {"BACK"}}, {"m4->m1", {"GO"}}};
    EXPECT_EQ(arrows, want);
    std::map<std::string, SvgItem> nodes;
    for (const SvgItem& n : SvgGroups(svg, "node")) nodes[n.title] = n;
    // A module's link to itself does not reach it from anywhere.
    EXPECT_EQ(nodes["m3"].texts, (std::vector<std::string>{"LONE", "NOBODY COMES", "(no link leads here)"}));
    // BB01 links out to AA01, but nothing links to it, and only incoming links count.
    EXPECT_EQ(nodes["m4"].texts.back(), "(no link leads here)");
    EXPECT_EQ(nodes["m1"].texts, (std::vector<std::string>{"AA01", "GATE"}));
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);

}

// A world past the size drawn whole: servers as boxes in directory order,
// counted arrows between them, the links within a server counted in its box.
std::string ManyModules(int servers, int perServer) {
    std::string bytes;
    for (int s = 0; s < servers; ++s) {
        bytes += "\r\n#0" + std::to_string(10 + s) + ".010.000." + std::to_string(s + 1) + " S" + std::to_string(s) + "\r\n";
        for (int m = 0; m < perServer; ++m) {
            // One letter for the server and three digits: module 7 of S0 is A007 and module 42 is
            // A042. Labels keep four characters only while perServer is at most 100 and servers at
            // most 26.
            const std::string label = std::string(1, static_cast<char>('A' + s)) + (m < 10 ? "00" : "0") + std::to_string(m);
            bytes += label + "**** ROOM\r\n";
            // Every module of S0 leads twice to S1's first; every other to its server's first.
            if (s == 0) bytes += "(GO):B000\r\n(SEL)(L):(LINK):B000:THERE\r\n";
            else bytes += "(GO):" + std::string(1, static_cast<char>('A' + s)) + "000\r\n";
            bytes += "****END\r\n";
        }
        bytes += "#CLOSE#\r\n";
    }
    return bytes;
}

TEST(WorldGraph, ALargeWorldIsAnOverviewAndOneServerIsDrawnInFull) {
    const int servers = 4, perServer = 60;  // 240 modules: past what is laid out whole
    // Stops the build if the limit is raised past this world, which would then be drawn whole and
    // no longer test the overview.
    static_assert(servers * perServer > static_cast<int>(kLaidOutNodes));
    test::TempWorld world(ManyModules(servers, perServer).c_str());
    std::ostringstream out, err;
    EXPECT_EQ(RunWorldGraph(".", "all.svg", out, err), 0) << err.str();
    // S0's 60 modules have two links each, 120 in all, and the other three servers 60 each, which
    // makes 300.
    EXPECT_EQ(out.str(), "all.svg: 240 modules, 300 links; drawn as an overview of 4 servers (--server ADDRESS draws "
                         "one in full)\n");
    const std::string svg = world.Read("all.svg");
    std::vector<SvgItem> boxes = SvgGroups(svg, "node");
    ASSERT_EQ(boxes.size(), 4u);
    // In directory order, row by row from the top left.
    for (int s = 0; s < servers; ++s) {
        EXPECT_EQ(boxes[static_cast<size_t>(s)].title, "s" + std::to_string(s + 1));
        EXPECT_EQ(boxes[static_cast<size_t>(s)].texts.at(0).substr(0, 4), "#0" + std::to_string(10 + s));
    }
    // No link leads into S0, so all its modules are unreached. In S1 only B000 is reached, which
    // leaves 59.
    EXPECT_EQ(boxes[0].texts.at(1), "60 modules, 60 unreached");
    EXPECT_EQ(boxes[1].texts.at(1), "60 modules, 59 unreached");
    // S1's own modules each link once to B000, itself included; the 120 links from S0 belong to
    // the arrow instead.
    EXPECT_EQ(boxes[1].texts.at(2), "60 links within");
    std::map<std::string, std::vector<std::string>> arrows;
    for (const SvgItem& e : SvgGroups(svg, "edge")) arrows[e.title] = e.texts;
    // The other servers link only within themselves, so a single arrow remains.
    EXPECT_EQ(arrows, (std::map<std::string, std::vector<std::string>>{{"s1->s2", {"120 links"}}}));

    // One server whole: its modules, and the server its links come from.
    std::ostringstream one;
    EXPECT_EQ(RunWorldGraph(".", "b.svg", one, err, "#011.010.000.2"), 0) << err.str();
    // The 60 links are S1's own; those arriving from S0 are drawn but not counted here.
    EXPECT_EQ(one.str(), "b.svg: #011.010.000.2 S1: 60 modules, 60 links\n");
    const std::string b = world.Read("b.svg");
    std::set<std::string> titles;
    for (const SvgItem& n : SvgGroups(b, "node")) titles.insert(n.title);
    // S1's 60 modules and one box standing for S0.
    EXPECT_EQ(titles.size(), 61u);
    // Module ids count through the whole world even when one server is drawn: S0 takes m1 to m60,
    // so S1 has m61 to m120.
    EXPECT_TRUE(titles.count("m61") && titles.count("m120") && titles.count("s1"));
    std::map<std::string, std::vector<std::string>> inB;
    for (const SvgItem& e : SvgGroups(b, "edge")) inB[e.title] = e.texts;
    // S0's 120 links end at B000, which is m61, and are gathered by kind into one arrow.
    EXPECT_EQ(inB["s1->m61"], (std::vector<std::string>{"GO x60, SEL x60"}));

    std::ostringstream none, why;
    EXPECT_EQ(RunWorldGraph(".", "x.svg", none, why, "999.999.000.9"), 2);
    EXPECT_NE(why.str().find("no server of gametext.dat has that address"), std::string::npos) << why.str();
    EXPECT_FALSE(world.Exists("x.svg"));
}

TEST(WorldGraph, ServerGoesWithGraphOnly) {
    // The option may stand before or after --graph, but is wrong without it, without a value, or
    // given twice.
    const struct {
        std::vector<std::string> args;
        CommandLine::Action action;
        std::string server;
    } cases[] = {
        {{"--graph", "a.svg", "--server", "010.010.000.1"}, CommandLine::Action::Graph, "010.010.000.1"},
        {{"--server", "#010.010.000.1", "--graph", "a.svg", "w"}, CommandLine::Action::Graph, "#010.010.000.1"},
        {{"--server", "010.010.000.1"}, CommandLine::Action::Wrong, ""},
        {{"--graph", "a.svg", "--server"}, CommandLine::Action::Wrong, ""},
        {{"--graph", "a.svg", "--server", "a", "--server", "b"}, CommandLine::Action::Wrong, ""},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << c.args.size();
        // The address is compared only for an accepted line, and is expected as typed, with or
        // without its "#".
        if (c.action == CommandLine::Action::Graph) {
            EXPECT_EQ(line.graphServer, c.server);
        }
    }
}

TEST(WorldGraph, APngTooLargeToDrawWholeIsRefusedNotShrunk) {
    Graph graph;
    // Marks the nodes as having their positions already, so the far corner at 40000 by 30000 sets
    // the size of the drawing.
    graph.placed = true;
    graph.loose = {{"a", "A", false, false, 0, 0}, {"b", "B", false, false, 40000, 30000}};
    graph.arrows = {{"a", "b"}};
    try {
        DrawGraph(graph, GraphForm::Png);
        // Reached only when nothing was thrown, which is the failure this test looks for.
        ADD_FAILURE() << "drawn";
    } catch (const FatalError& e) {
        EXPECT_NE(e.detail.find("too large for a PNG"), std::string::npos) << e.detail;
    }
    // The same graph still has to come out as an SVG: the size limit is the PNG's alone.
    EXPECT_NE(DrawGraph(graph, GraphForm::Svg).find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace bw
