/*
 * Tells the lines of the game text file apart by fixed columns, then finds and reads one module on
 * the strength of those tests. An OpenModuleHeader is fed trimmed lines in file order, first
 * seeking the server's line and then the label's header inside that block; WalkToOpenHeader drives
 * it over a WorldReader. ReadModuleBody must start right after a header, and its two forms stop by
 * the same rules. BodyLineRefusal applies the tests before a line is written, so that entered text
 * cannot turn into structure.
 */
#include "catalogue/LineKinds.h"

#include "catalogue/SeenUnits.h"
#include "catalogue/WorldReader.h"

#include "core/Text.h"

namespace bw {
namespace {

// Whether `text` upper-cased (a to z only) is `upper`, with no copy: these
// tests run on every line of a pass.
bool EqualsUpperCased(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

}  // namespace

// "#123.045" passes: "#" is character 0 and "." character 4. The length test comes first because
// both are read by index.
bool IsDirectoryLine(std::string_view trimmed) { return trimmed.size() >= 5 && trimmed[0] == '#' && trimmed[4] == '.'; }

bool IsModuleHeader(std::string_view trimmed) { return trimmed.size() >= 8 && trimmed.substr(4, 4) == "****"; }

bool IsHeaderOf(std::string_view trimmed, const std::string& label) {
    // Characters 1 to 8 against label + "****", without building it.
    std::string_view head = trimmed.substr(0, 8);
    // The length test also keeps the last substr within range. A label "AB" matches only the whole
    // line "AB****", and one longer than four characters matches nothing, since the head has at
    // most eight.
    return head.size() == label.size() + 4 && head.substr(0, label.size()) == label &&
           head.substr(label.size()) == "****";
}

bool IsCloseLine(std::string_view trimmed) { return EqualsUpperCased(trimmed, kCloseLine); }

// substr shortens itself on a short line, so "****" is compared whole and fails, while "****ENDX"
// passes on its first seven characters.
bool IsEndMarker(std::string_view trimmed) { return EqualsUpperCased(trimmed.substr(0, 7), kEndMarker); }

std::optional<std::string> BodyLineRefusal(std::string_view line) {
    std::string_view trimmed = TrimmedView(line);
    // Only the marker itself ends the body where it is put; a line that
    // merely starts like it ("****ENDX", "  ****END NOW") would end it too,
    // and take every line below out of the module without a word.
    if (IsEndMarker(trimmed)) {
        // Compares the line as entered, not the trimmed one: "  ****END" and "****end" both reach
        // the refusal below.
        if (line == kEndMarker) return std::nullopt;
        return std::string("a module line cannot read as ") + kEndMarker;
    }
    if (IsDirectoryLine(trimmed)) return "a module line cannot read as a server line";
    if (IsCloseLine(trimmed)) return "a module line cannot read as #CLOSE#";
    if (IsModuleHeader(trimmed)) return "a module line cannot read as a module header";
    return std::nullopt;
}

// Character 5 alone separates the structural lines (E for the end marker, * for a header, S for
// the close line, a dot for a server), so the order of the tests does not change the answer.
BodyLineKind ClassifyBodyLine(std::string_view trimmed) {
    if (IsEndMarker(trimmed)) return BodyLineKind::EndMarker;
    if (IsModuleHeader(trimmed) || IsCloseLine(trimmed) || IsDirectoryLine(trimmed)) return BodyLineKind::Outside;
    return BodyLineKind::Script;
}

OpenModuleHeader::OpenModuleHeader(const std::string& server, const std::string& label)
    : key_(Left(server, kServerKeyChars)), label_(label) {}

bool OpenModuleHeader::Is(std::string_view trimmed) {
    switch (stage_) {
        case Stage::SeekingServer:
            // The server's line itself is never the header, so this returns false even when it
            // moves the search on.
            if (trimmed.substr(0, kServerKeyChars) == key_) stage_ = Stage::InBlock;
            return false;
        case Stage::InBlock:
            if (IsHeaderOf(trimmed, label_)) {
                stage_ = Stage::Found;
                return true;
            }
            // Passed is final: a header with the same label further down the file is no longer
            // accepted.
            if (IsCloseLine(trimmed))
                stage_ = Stage::Passed;
            return false;
        case Stage::Found:
        case Stage::Passed:
            return false;
    }
    return false;
}

// A coarse filter by first byte. It may let through lines that Is() turns down, but must not hold
// back one that Is() needs.
WantedLines OpenModuleHeader::Wanted() const {
    WantedLines lines;
    switch (stage_) {
        case Stage::SeekingServer:
            // An empty key is the start of every line.
            if (key_.empty()) return lines;
            lines.every = false;
            lines.firstBytes = key_.substr(0, 1);
            return lines;
        case Stage::InBlock:
            // A header begins with its label ("****" when it has none), a
            // close line with "#".
            lines.every = false;
            lines.firstBytes = label_.empty() ? std::string("*") : label_.substr(0, 1);
            lines.firstBytes += '#';
            return lines;
        case Stage::Found:
        case Stage::Passed:
            lines.every = false;
            return lines;
    }
    return lines;
}

FileBody ReadModuleBody(TextReader& in, UnitPrinter* print) {
    FileBody body;
    while (!in.AtEnd()) {
        std::string line = TrimLeft(in.ReadLine());
        const BodyLineKind kind = ClassifyBodyLine(line);
        // Printed before the switch, which moves the text out of the line.
        if (print && kind != BodyLineKind::Outside) print->Read(line, in.LineStart(), in.Offset());
        switch (kind) {
            case BodyLineKind::Script:
                body.lines.push_back(std::move(line));
                break;
            case BodyLineKind::EndMarker:
                body.endMarker = std::move(line);
                return body;
            case BodyLineKind::Outside:
                // This line has already been consumed from the reader, so the caller gets it here
                // or not at all.
                body.after = std::move(line);
                return body;
        }
    }
    // The data ran out: endMarker and after are both empty, which is how a caller recognises a
    // body without an end.
    return body;
}

FileBody ReadModuleBody(WorldReader& world, UnitPrinter* print) {
    // Followed as a body whatever the walk was asked before.
    world.Want(WorldReader::Anywhere, {});
    world.Resume(world.LinesRead(), true);
    world.Want(WorldReader::Body, {});
    FileBody body;
    for (WorldLine line; world.Next(line);) {
        if (line.kind != WorldLineKind::Body && line.kind != WorldLineKind::End) {
            body.after = std::string(line.text);
            return body;
        }
        // Comes after the test for a foreign line, so the line that cut the body short is not
        // printed, as in the other form.
        if (print) print->Read(line.text, line.start, line.next);
        if (line.kind == WorldLineKind::End) {
            body.endMarker = std::string(line.text);
            return body;
        }
        body.lines.emplace_back(line.text);
    }
    return body;
}

bool WalkToOpenHeader(WorldReader& world, OpenModuleHeader& open, WorldLine& line) {
    while (open.Searching()) {
        // Asked again on each turn, because Is() may have just moved from the server's line to the
        // block, where other first bytes count.
        world.Want(WorldReader::Anywhere, open.Wanted());
        if (!world.Next(line)) return false;
        if (open.Is(line.text)) return true;
    }
    return false;
}

}  // namespace bw
