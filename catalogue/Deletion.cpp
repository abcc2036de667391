#include "catalogue/Deletion.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/GameText.h"
#include "catalogue/GameTextIndex.h"
#include "catalogue/LineKinds.h"
#include "catalogue/Replace.h"
#include "catalogue/LinkCheck.h"
#include "catalogue/Links.h"
#include "catalogue/SeenUnits.h"
#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "core/Text.h"

namespace bw {
namespace {

// Where a pass over the file stands against the server's block.
enum class Stage { SeekingServer, InBlock, Done };

bool IsServerLine(std::string_view trimmed, const std::string& key) {
    return !key.empty() && trimmed.substr(0, kServerKeyChars) == key;
}

// The lines a seeking pass must look at: those that could be the server's.
WantedLines SeekingOnly(Stage stage, const std::string& key) {
    WantedLines lines;
    lines.every = stage == Stage::InBlock;
    if (stage == Stage::SeekingServer) lines.firstBytes = key.substr(0, 1);
    return lines;
}

// A server's block, as a deletion takes it: after the directory line, every
// line up to and including the close line. A hand-edited block without one
// ends before the next server's line, which belongs to that server.
enum class BlockLine { Inside, Close, NextServer };
BlockLine ClassifyBlockLine(std::string_view trimmed) {
    if (IsCloseLine(trimmed)) return BlockLine::Close;
    if (IsDirectoryLine(trimmed)) return BlockLine::NextServer;
    return BlockLine::Inside;
}

// A checksum of a block's lines as a pass reads them, line ends included.
class BlockSum {
public:
    void Add(std::string_view line) {
        hash_.Add(reinterpret_cast<const uint8_t*>(line.data()), line.size());
        hash_.Add(reinterpret_cast<const uint8_t*>("\n"), 1);
    }
    uint64_t Value() const { return hash_.Value(); }

private:
    ContentHash hash_;
};

// What the bar calls a server: its name, or its address when it has none.
std::string NameOf(const std::string& line) {
    size_t space = line.find(' ');
    return space == std::string::npos || space + 1 >= line.size() ? line.substr(1) : line.substr(space + 1);
}

// The stamp of the version a change pass read, where it vouches for it.
FileStamp StampRead(const PassedFile& passed) {
    return passed.read && !passed.read->moved ? passed.read->stamp : FileStamp{};
}

}  // namespace

bool DeleteModule(Editor& ed, const std::string& server, int ordinal, const std::string& header, FileStamp* read) {
    const std::string key = Left(server, kServerKeyChars);
    Stage stage = Stage::SeekingServer;
    int k = 0;
    bool deleted = false;
    auto step = [&](const std::string& line, TextReader& in, TextWriter& out) {
        if (stage == Stage::SeekingServer && IsServerLine(line, key)) {
            stage = Stage::InBlock;
        } else if (stage == Stage::InBlock) {
            // Counted as the module list counts its rows.
            if (IsModuleHeader(line) && ++k == ordinal) {
                stage = Stage::Done;
                if (Left(line, kListedChars) == header) {
                    deleted = true;
                    // The body goes with its header; a line that shows the
                    // body was over before its end marker stays.
                    UnitPrinter found;
                    found.Read(line, in.LineStart(), in.Offset());
                    FileBody body = ReadModuleBody(in, &found);
                    // Only the module the list showed goes.
                    CheckSeen(Seen(ed).rows, RowKey(server, ordinal), found.Value(),
                              ChangedOnDiskText(Left(header, 4), "DEL"));
                    if (body.after) out.WriteLine(*body.after);
                    return;
                }
            }
            if (IsCloseLine(line)) stage = Stage::Done;
        }
        out.WriteLine(line);
    };
    auto wanted = [&] { return SeekingOnly(stage, key); };
    if (ordinal < 1 || key.empty()) return false;
    PassedFile passed = ChangePass(ed, step, wanted);
    if (read) *read = StampRead(passed);
    // Nothing changes when the module is not there: the file is left alone
    // rather than rewritten unchanged.
    if (!deleted) return false;
    CopyBackGameText(ed, passed);
    return true;
}

int ModulesOfServer(Editor& ed, const std::string& server, uint64_t* block) {
    const std::string key = Left(server, kServerKeyChars);
    if (key.empty() || !ed.platform.Files().Exists(ed.GameTextFileName)) return -1;
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    // Until the server's line only directory lines matter; in its block
    // every line goes into the sum.
    world.Want(WorldReader::Body, {false, ""});
    world.Want(WorldReader::Outside, {false, ""});
    int modules = -1;
    BlockSum sum;
    for (WorldLine line; world.Next(line);) {
        if (modules < 0) {
            if (line.kind == WorldLineKind::Directory && IsServerLine(line.text, key)) {
                modules = 0;
                sum.Add(line.text);
                world.Want(WorldReader::Body, {});
                world.Want(WorldReader::Outside, {});
            }
            continue;
        }
        if (line.kind == WorldLineKind::Directory) break;
        sum.Add(line.text);
        if (line.kind == WorldLineKind::Close) break;
        if (line.kind == WorldLineKind::Header) ++modules;
    }
    world.Close();
    if (block) *block = sum.Value();
    return modules;
}

bool DeleteServer(Editor& ed, const std::string& server) {
    return DeleteServerAsAsked(ed, server, std::nullopt) == ServerDeletion::Deleted;
}

ServerDeletion DeleteServerAsAsked(Editor& ed, const std::string& server, std::optional<uint64_t> asked,
                                   FileStamp* read) {
    const std::string key = Left(server, kServerKeyChars);
    if (key.empty() || !ed.platform.Files().Exists(ed.GameTextFileName)) return ServerDeletion::NotFound;
    BlockSum sum;
    bool found = false;

    Stage stage = Stage::SeekingServer;
    // An empty line is held back until the next line shows whether it is
    // the one server creation put before the block.
    bool emptyHeld = false;
    // Empty lines at the end of a block without a close line: the last of
    // them is the one server creation put before the next server's line,
    // and stays with that server.
    int emptiesInBlock = 0;
    // The block as the file holds it, against what the list showed.
    UnitPrinter print;
    auto blockRead = [&] {
        stage = Stage::Done;
        CheckSeen(Seen(ed).blocks, BlockKey(server), print.Value(),
                  ChangedOnDiskText(NameOf(server), "DEL"));
    };
    auto step = [&](const std::string& line, TextReader& in, TextWriter& out) {
        switch (stage) {
            case Stage::SeekingServer:
                if (IsServerLine(line, key)) {
                    stage = Stage::InBlock;
                    found = true;
                    emptyHeld = false;
                    sum.Add(line);
                    print.Read(line, in.LineStart(), in.Offset());
                    return;
                }
                if (emptyHeld) out.WriteLine("");
                emptyHeld = line.empty();
                if (!emptyHeld) out.WriteLine(line);
                return;
            case Stage::InBlock:
                switch (ClassifyBlockLine(line)) {
                    case BlockLine::Inside:
                        sum.Add(line);
                        print.Read(line, in.LineStart(), in.Offset());
                        emptiesInBlock = line.empty() ? emptiesInBlock + 1 : 0;
                        return;
                    case BlockLine::Close:
                        sum.Add(line);
                        print.Read(line, in.LineStart(), in.Offset());
                        blockRead();
                        return;
                    case BlockLine::NextServer:
                        blockRead();
                        if (emptiesInBlock > 0) out.WriteLine("");
                        break;
                }
                break;
            case Stage::Done:
                break;
        }
        out.WriteLine(line);
    };
    // One pass: before the block only the lines that could be the server's
    // (a "#" first) and empty ones (the one before the block goes with it)
    // come to the step, and every line once an empty one is held, so that
    // it goes out before whatever follows; in the block every line, for the
    // sum; after it none.
    auto wanted = [&] {
        WantedLines lines;
        lines.every = stage == Stage::InBlock || (stage == Stage::SeekingServer && emptyHeld);
        if (stage == Stage::SeekingServer) lines.firstBytes = key.substr(0, 1) + "\r";
        return lines;
    };
    auto atEnd = [&](TextWriter& out) {
        if (stage == Stage::InBlock) blockRead();
        if (emptyHeld) out.WriteLine("");
    };

    // The directory lines as the screens' index knows them, read before the
    // pass (after it, the index would have to be made again).
    std::vector<std::string> servers = ReadDirectoryLines(ed);
    PassedFile passed = ChangePass(ed, step, wanted, atEnd);
    if (read) *read = StampRead(passed);
    if (!found) return ServerDeletion::NotFound;
    // The block is no longer the one the question counted (another program
    // changed it since): nothing is written.
    if (asked && sum.Value() != *asked) return ServerDeletion::Changed;
    // The company list as it will be: every server but this one.
    for (auto it = servers.begin(); it != servers.end(); ++it) {
        if (IsServerLine(*it, key)) {
            servers.erase(it);
            break;
        }
    }
    WriteCompanyList(ed, servers);
    try {
        CopyBackGameText(ed, passed);
    } catch (...) {
        DiscardCompanyList(ed);
        throw;
    }
    try {
        CommitCompanyList(ed);
    } catch (...) {
        PutBackGameText(ed);
        throw;
    }
    return ServerDeletion::Deleted;
}

namespace {
// A label as a link field names it: four characters, upper-cased, as one
// number; nothing for another length (no module has such a label).
std::optional<uint32_t> LinkLabelKey(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    uint32_t key = 0;
    for (char c : text) key = key << 8 | static_cast<uint8_t>(UpperChar(c));
    return key;
}
}  // namespace

int LinksIntoDeletion(Editor& ed, const std::string& server, int ordinal) {
    return CountDeletionLinks(ed, server, ordinal).into;
}

DeletionLinks CountDeletionLinks(Editor& ed, const std::string& server, int ordinal) {
    DeletionLinks result;
    const std::string key = Left(server, kServerKeyChars);
    if (key.empty()) return result;
    FileServices& files = ed.platform.Files();
    std::set<std::string> deleted;      // the labels going, link keys
    std::map<std::string, int> named;   // link key -> links on lines that stay
    // For the count after the deletion: every module's label, how many of
    // them go, and the links on lines that stay that name no label at all.
    std::unordered_map<uint32_t, int> labels, labelsGoing;
    int namingNothing = 0;
    bool joinsBody = false;  // what goes begins by cutting a body short
    Stage stage = Stage::SeekingServer;
    int k = 0;
    bool bodyGoes = false;
    const int64_t startedNs = files.FileClockNs();
    WorldReader world(files, ed.GameTextFileName);
    const FileStamp atStart = world.Reader().Stamp();
    // Only a line that begins as a link line can name a module.
    world.Want(WorldReader::Body, {false, "("});
    world.Want(WorldReader::Outside, {false, ""});
    for (WorldLine line; world.Next(line);) {
        switch (line.kind) {
            case WorldLineKind::Directory:
                if (stage == Stage::InBlock) stage = Stage::Done;
                if (stage == Stage::SeekingServer && IsServerLine(line.text, key)) {
                    stage = Stage::InBlock;
                    if (ordinal == 0) joinsBody = line.cutBody;
                }
                break;
            case WorldLineKind::Close:
                if (stage == Stage::InBlock) stage = Stage::Done;
                break;
            case WorldLineKind::Header: {
                // Counted as the module list counts its rows.
                if (stage == Stage::InBlock) ++k;
                bodyGoes = stage == Stage::InBlock && (ordinal == 0 || k == ordinal);
                const std::optional<uint32_t> label = LinkLabelKey(line.text.substr(0, 4));
                if (label) ++labels[*label];
                if (bodyGoes) {
                    deleted.insert(LinkKey(line.text.substr(0, 4)));
                    if (label) ++labelsGoing[*label];
                    if (ordinal != 0) joinsBody = line.cutBody;
                }
                break;
            }
            case WorldLineKind::Body:
                if (bodyGoes) break;
                for (const LineLink& link : LinksOf(line.text)) {
                    if (link.present) {
                        ++named[LinkKey(link.target)];
                    } else {
                        ++namingNothing;
                    }
                }
                break;
            default:
                break;
        }
    }
    const FileStamp atEnd = world.Reader().Stamp();
    world.Close();
    for (const std::string& label : deleted)
        if (auto it = named.find(label); it != named.end()) result.into += it->second;
    // Only a version whose stamp would show any later change is vouched for:
    // one read whole under one stamp, begun past the tick of its last change.
    const bool settled = atStart.known && atEnd == atStart && startedNs > 0 &&
                         startedNs > std::max(atStart.modifiedNs, atStart.changedNs) + RacyNs(atStart);
    if (!settled || joinsBody) return result;
    int left = namingNothing;
    for (const auto& [target, links] : named) {
        const std::optional<uint32_t> label = LinkLabelKey(target);
        const int held = label ? labels[*label] - labelsGoing[*label] : 0;
        if (held <= 0) left += links;
    }
    result.leftAfter = left;
    result.counted = atStart;
    return result;
}

int LinksNamingNoModule(Editor& ed) { return static_cast<int>(CheckLinks(ed.platform.Files(), ed.GameTextFileName).size()); }

}  // namespace bw
