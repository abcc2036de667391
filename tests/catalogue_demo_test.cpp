// The demo world shipped with the editor is stored exactly as the editor
// writes it, so a first save changes only what the author changed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/GameText.h"
#include "support/Screens.h"
#include "support/World.h"
#include "core/Text.h"

namespace bw {
namespace {

// Holds the demo world to the stored form in two ways. SplitCrLf cuts its bytes into lines, and
// the first test walks them block by block, checking layout, ranges and the uniqueness of labels
// and map columns. The second sends the same bytes through ChangePass and CopyBackGameText and
// wants them back unchanged. Bytes after the last CR LF fail SplitCrLf's own check and are left
// out of the lines it returns.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "the last line lacks CR LF";
    return lines;
}

TEST(DemoWorld, IsInTheFormTheEditorWrites) {
    const std::string bytes = test::DemoBytes();
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::string> lines = SplitCrLf(bytes);
    std::set<std::string> labels;
    std::set<int> mapColumns;
    size_t i = 0;
    // at() throws past the end, so a file that breaks off inside a block fails the test instead of
    // reading outside the vector.
    auto next = [&]() -> const std::string& { return lines.at(i++); };
    while (i < lines.size()) {
        // The index has already moved on when the message is built, so it shows the line's number
        // counted from 1.
        EXPECT_EQ(next(), "") << "line " << i << ": a server block starts with an empty line";
        const std::string& directory = next();
        SCOPED_TRACE(directory);
        ASSERT_TRUE(Chars(directory, 1, 1) == "#" && Chars(directory, 5, 5) == ".") << "no directory line";
        ASSERT_EQ(Chars(directory, 9, 13), ".000.");
        int x = TextNumber(Chars(directory, 2, 4)), y = TextNumber(Chars(directory, 6, 8));
        EXPECT_TRUE(x >= 10 && x <= 187 && y >= 16 && y <= 138) << "marker off the map";
        EXPECT_TRUE(mapColumns.insert(x).second) << "map x used twice";
        EXPECT_LE(directory.size(), 44u);
        while (lines.at(i) != "#CLOSE#") {
            const std::string& header = next();
            ASSERT_EQ(Chars(header, 5, 9), "**** ") << "not a module header: " << header;
            // Four columns of label and five of "**** " leave 19 for the name.
            EXPECT_LE(header.size(), 9u + 19u);
            EXPECT_TRUE(labels.insert(Left(header, 4)).second) << "label used twice: " << header;
            int body = 0;
            // The loop stops at a line that merely begins with the marker; the exact comparison
            // after it then fails a marker with text behind it.
            while (Left(lines.at(i), 7) != "****END") {
                next();
                ++body;
            }
            EXPECT_EQ(next(), "****END");
            EXPECT_GE(body, 1);
            EXPECT_LE(body, 18) << header;
        }
        next();
    }
    EXPECT_EQ(mapColumns.size(), 12u);
    for (const std::string& line : lines) {
        // A rewrite stores lines in upper case without leading blanks, so a line in another form
        // would change at the first save.
        EXPECT_EQ(line, UpperCase(TrimLeft(line)));
        EXPECT_LE(line.size(), 54u) << line;
        EXPECT_EQ(line.find_first_of("\r\n\t\x1a"), std::string::npos) << line;
        EXPECT_NE(line.back(), ' ') << line;  // the text field drops trailing spaces
    }
    // Opening a module takes the first line of the file that begins with its
    // label: that must be the module's own header.
    for (const std::string& label : labels) {
        for (const std::string& line : lines) {
            if (Left(line, 4) != label) continue;
            EXPECT_EQ(Chars(line, 5, 8), "****") << label << " is first met in: " << line;
            break;
        }
    }
}

TEST(DemoWorld, ARewriteChangesNoByte) {
    const std::string bytes = test::DemoBytes();
    test::HeadlessWorld w(bytes);
    // The callback hands each line on as it came, so a difference in the bytes comes from the pass
    // or the copy back.
    ChangePass(w.ed, [](const std::string& line, TextReader&, TextWriter& out) { out.WriteLine(line); });
    CopyBackGameText(w.ed);
    EXPECT_EQ(w.GameText(), bytes);
}

}  // namespace
}  // namespace bw
