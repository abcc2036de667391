/*
 * Walks the world text line by line, tells each line's kind from its text and from whether a body
 * is open, and hands out the wanted ones. Next() alternates a wide sweep, which passes and counts
 * lines that cannot matter, with a single read that judges the line the sweep stopped at. Both
 * steps advance the same line count and feed the same copy writer, so numbers and copied lines
 * stay in file order. While an Anywhere want is narrowed, a simpler loop that follows no bodies
 * takes over.
 */
#include "catalogue/WorldReader.h"

#include "catalogue/LineKinds.h"

namespace bw {
namespace {

// The first bytes a sweep must stop at: those that can begin a line of
// structure (a directory or close line "#", an end marker "*"; a header is
// told by its fifth byte), and the wanted ones.
std::string SweepStops(const WantedLines& wanted) {
    std::string stops = "#*";
    for (char c : wanted.firstBytes)
        if (stops.find(c) == std::string::npos) stops += c;
    return stops;
}

// An empty line has no first byte, so it is wanted only when every line is.
bool Wanted(const WantedLines& wanted, std::string_view trimmed) {
    if (wanted.every) return true;
    return !trimmed.empty() && wanted.firstBytes.find(trimmed[0]) != std::string::npos;
}

}  // namespace

WorldReader::WorldReader(FileServices& files, const std::string& path) : in_(files, path) {}

WorldReader::WorldReader(std::unique_ptr<RawFile> file) : in_(std::move(file)) {}

// Body and Outside wants set while Anywhere is narrowed are stored but take effect only once
// Anywhere asks for every line again.
void WorldReader::Want(Context context, const WantedLines& wanted) {
    if (context == Anywhere) {
        anywhere_ = wanted;
        inBody_ = false;
        return;
    }
    (context == Body ? body_ : outside_) = wanted;
    (context == Body ? bodyStops_ : outsideStops_) = SweepStops(wanted);
}

// The count is of lines already behind the reader: after Resume(10, true) the next line read is
// number 11, judged as inside a body.
void WorldReader::Resume(int64_t linesBefore, bool inBody) {
    number_ = linesBefore;
    inBody_ = inBody;
}

bool WorldReader::Next(WorldLine& line) {
    if (!anywhere_.every) return NextByFirstByte(line);
    for (;;) {
        // Taken before the line is read, since the line itself may change inBody_; its kind and
        // `cutBody` depend on the state it was met in.
        const bool body = inBody_;
        const WantedLines& wanted = body ? body_ : outside_;
        const LineTraits& traits = body ? bodyTraits_ : outsideTraits_;
        if (!wanted.every) {
            const std::string& stops = body ? bodyStops_ : outsideStops_;
            number_ += traits.Any() ? PassLinesWithout(in_, stops, traits, copy_) : PassPlainLines(in_, stops, copy_);
        }
        if (in_.AtEnd()) return false;
        // The offset must be taken before the read, which moves it on to the following line.
        const int64_t start = in_.Offset();
        std::string_view text = TrimmedView(in_.ReadLineView());
        // Mostly the reader's own account of the line; a copy only where
        // the text is cut here.
        const StoredLine* stored = &in_.LastStored();
        if (text.size() > keep_) {
            // Cut in a copy, leaving the reader's account as it is: with keep_ 8 and a text of 20
            // bytes, `dropped` grows by 12.
            cut_ = *stored;
            cut_.dropped += static_cast<int64_t>(text.size() - keep_);
            text = text.substr(0, keep_);
            stored = &cut_;
        }
        ++number_;
        WorldLineKind kind = body ? WorldLineKind::Body : WorldLineKind::Outside;
        bool cut = false;
        // Tested only inside a body, so a stray end marker outside one falls through to Outside.
        if (body && IsEndMarker(text)) {
            kind = WorldLineKind::End;
            inBody_ = false;
        } else if (IsModuleHeader(text)) {
            kind = WorldLineKind::Header;
            cut = body;
            inBody_ = true;
        } else if (IsCloseLine(text)) {
            kind = WorldLineKind::Close;
            cut = body;
            inBody_ = false;
        } else if (IsDirectoryLine(text)) {
            kind = WorldLineKind::Directory;
            cut = body;
            inBody_ = false;
        }
        // A stop is only a candidate: a body line beginning "*" that is no end marker halts the
        // sweep, yet is passed over here unless wanted.
        if ((kind == WorldLineKind::Body || kind == WorldLineKind::Outside) && !Wanted(wanted, text) &&
            !(traits.Any() && HasTrait(traits, text, *stored))) {
            if (copy_) copy_->WriteLine(text);
            continue;
        }
        line.kind = kind;
        line.text = text;
        line.start = start;
        line.next = in_.Offset();
        line.number = number_;
        line.cutBody = cut;
        line.stored = *stored;
        return true;
    }
}

bool WorldReader::NextByFirstByte(WorldLine& line) {
    for (;;) {
        // Only the wanted first bytes stop the sweep: headers and end
        // markers go by with the rest.
        number_ += PassPlainLines(in_, anywhere_.firstBytes, copy_, false);
        if (in_.AtEnd()) return false;
        const int64_t start = in_.Offset();
        const std::string_view text = TrimmedView(in_.ReadLineView());
        ++number_;
        // The sweep may also stop at a line that is not wanted, so the first byte is checked again
        // after trimming.
        if (!Wanted(anywhere_, text)) {
            if (copy_) copy_->WriteLine(text);
            continue;
        }
        line.kind = IsModuleHeader(text) ? WorldLineKind::Header
                    : IsCloseLine(text)  ? WorldLineKind::Close
                    : IsDirectoryLine(text) ? WorldLineKind::Directory
                                            : WorldLineKind::Outside;
        line.text = text;
        line.start = start;
        line.next = in_.Offset();
        line.number = number_;
        line.cutBody = false;
        line.stored = in_.LastStored();
        return true;
    }
}

}  // namespace bw
