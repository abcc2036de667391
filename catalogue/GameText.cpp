#include "catalogue/GameText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "catalogue/GameTextIndex.h"
#include "catalogue/LineKinds.h"
#include "catalogue/WorldFiles.h"
#include "catalogue/Replace.h"
#include "catalogue/WorldReader.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "platform/Fatal.h"

namespace bw {
namespace {

constexpr const char* kCompanyHeadStart = "*created on: ";
constexpr const char* kCompanyHeadEnd = ": w/ brasswhirl v1";

// The file just put in place is the one written (`made` is the stamp it was
// closed with: the rename may move its change time on, nothing else): its
// index is the one made as it was written. Any other file there (another
// program replaced it meanwhile) is left for the next screen to read.
bool SameWrite(const FileStamp& made, const FileStamp& now) {
    return made.known && now.known && now.device == made.device && now.inode == made.inode &&
           now.size == made.size && now.modifiedNs == made.modifiedNs;
}

void KeepWrittenIndex(Editor& ed, WrittenIndex& written, const FileStamp& made) {
    FileStamp now = ed.platform.Files().Stamp(ed.GameTextFileName);
    if (SameWrite(made, now)) {
        written.Keep(ed, now);
    } else {
        ed.GameTextLayout.reset();
    }
}

constexpr size_t kCopyBlock = 256 * 1024;

using ByteSink = std::function<void(const uint8_t* bytes, size_t n)>;

// Reads `path` once from its start: the bytes before its first byte 26 go
// to `data`, then `atMark` runs (also when there is no mark: at the end),
// then the mark and every byte after it go to `tail`. Returns the offset of
// the mark (the size when there is none). `data` may be empty: the bytes are
// then only looked through.
int64_t SplitAtMark(FileServices& files, const std::string& path, const ByteSink& data,
                    const std::function<void()>& atMark, const ByteSink& tail, FileStamp* read = nullptr) {
    std::unique_ptr<RawFile> in = files.Open(path, OpenMode::Read);
    const FileStamp atStart = in->Stamp();
    std::vector<uint8_t> buffer(kCopyBlock);
    int64_t offset = 0;
    bool marked = false;
    int64_t mark = 0;
    for (;;) {
        size_t n = in->Read(buffer.data(), buffer.size());
        if (n == 0) break;
        const uint8_t* bytes = buffer.data();
        if (!marked) {
            const void* found = std::memchr(bytes, kEndOfData, n);
            size_t before = found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes) : n;
            if (data && before > 0) data(bytes, before);
            if (found) {
                marked = true;
                mark = offset + static_cast<int64_t>(before);
                if (atMark) atMark();
                tail(bytes + before, n - before);
            }
        } else {
            tail(bytes, n);
        }
        offset += static_cast<int64_t>(n);
    }
    if (read) *read = in->Stamp() == atStart ? atStart : FileStamp{};
    in->Close();
    if (!marked) {
        mark = offset;
        if (atMark) atMark();
    }
    return mark;
}

ByteSink WriteTo(RawFile& out) {
    return [&out](const uint8_t* bytes, size_t n) { out.Write(bytes, n); };
}

// The file as it is with the `cut` bytes from `at` on left out, replacing
// it the crash-safe way.
void ReplaceCutting(Editor& ed, const std::string& path, int64_t at, int64_t cut) {
    FileServices& files = ed.platform.Files();
    Replacement r = BeginReplace(files, path);
    TextWriter& out = r.out;
    try {
        std::unique_ptr<RawFile> in = files.Open(path, OpenMode::Read);
        std::vector<uint8_t> buffer(kCopyBlock);
        int64_t offset = 0;
        auto copy = [&](int64_t until) {
            while (offset < until) {
                size_t want = static_cast<size_t>(std::min<int64_t>(until - offset, static_cast<int64_t>(buffer.size())));
                size_t n = in->Read(buffer.data(), want);
                if (n == 0) return;
                out.File().Write(buffer.data(), n);
                offset += static_cast<int64_t>(n);
            }
        };
        copy(at);
        in->Seek(at + cut);
        offset = at + cut;
        copy(INT64_MAX);
        in->Close();
        out.Commit();
        FinishReplace(ed, path, &r);
    } catch (...) {
        AbandonReplace(files, path);
        throw;
    }
}

// The company list's server line for a directory line.
std::string CompanyLine(const std::string& directoryLine) { return UpperCase(Chars(directoryLine, 2, 45)); }

std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// MM-DD-YYYY HH:MM:SS, the seconds rounded from the hundredths. The carry goes
// into minutes and hours but never into the next day.
std::string StampText(const ClockReading& now) {
    int total = (now.hour * 60 + now.minute) * 60 + now.second + (now.hundredths >= 50 ? 1 : 0);
    total = std::min(total, 24 * 3600 - 1);
    char year[8];
    std::snprintf(year, sizeof year, "%04d", now.year);
    return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + year + " " + TwoDigits(total / 3600) + ":" +
           TwoDigits(total / 60 % 60) + ":" + TwoDigits(total % 60);
}

}  // namespace

PassedFile PassedThrough(TextReader& in, const FileStamp& atStart) {
    PassedFile passed;
    passed.markSeen = in.MarkSeen();
    if (atStart.known && in.Stamp() == atStart) passed.stamp = atStart;
    return passed;
}

namespace {
// Whether a pass begun at `startedNs` (as file times count) began so soon
// after the last change of a file of `stamp` that another change within
// the same tick of the file's clock would not show in its stamp: then only
// the bytes can tell that the file is still the one read.
bool BegunWithinTick(int64_t startedNs, const FileStamp& stamp) {
    const int64_t lastChange = std::max(stamp.modifiedNs, stamp.changedNs);
    return startedNs == 0 || startedNs <= lastChange + RacyNs(stamp);
}
}  // namespace

PassCheck::PassCheck(Editor& ed, TextReader& in)
    : atStart_(in.Stamp()), startedNs_(ed.platform.Files().FileClockNs()), hash_(std::make_shared<ContentHash>()) {
    // Only a pass whose stamp cannot vouch for the file has its bytes
    // compared before the rename (RefuseIfMoved): the others need no sum.
    if (atStart_.known && BegunWithinTick(startedNs_, atStart_))
        in.WatchReads([hash = hash_](const uint8_t* bytes, size_t n) { hash->Add(bytes, n); });
}

PassedFile PassCheck::Passed(TextReader& in) {
    PassedFile passed = PassedThrough(in, atStart_);
    PassedFile::Read read;
    read.stamp = atStart_;
    read.moved = !passed.stamp.known;
    read.startedNs = startedNs_;
    read.inOrder = in.ReadInOrder();
    read.bytes = in.BytesTaken();
    read.hash = hash_->Value();
    in.WatchReads(nullptr);
    if (atStart_.known) passed.read = read;
    return passed;
}

namespace {
// The first `bytes` bytes of the file at `path`, as a checksum; nullopt
// when it holds fewer.
std::optional<uint64_t> HashOfStart(FileServices& files, const std::string& path, int64_t bytes) {
    std::unique_ptr<RawFile> in = files.Open(path, OpenMode::Read);
    std::vector<uint8_t> buffer(kCopyBlock);
    ContentHash hash;
    int64_t got = 0;
    while (got < bytes) {
        size_t want = static_cast<size_t>(std::min<int64_t>(bytes - got, static_cast<int64_t>(buffer.size())));
        size_t n = in->Read(buffer.data(), want);
        if (n == 0) break;
        hash.Add(buffer.data(), n);
        got += static_cast<int64_t>(n);
    }
    in->Close();
    if (got < bytes) return std::nullopt;
    return hash.Value();
}

// Just before the new version goes in: the file must still be the one the
// change pass read. Its stamp tells where it can: a save of any kind gives
// another one, unless it lands within the tick of the file's clock in
// which the file last changed; a pass begun that soon after the last
// change has the bytes compared as well.
void RefuseIfMoved(Editor& ed, const PassedFile::Read& read) {
    if (read.moved) throw WorldMoved{};
    FileServices& files = ed.platform.Files();
    if (!(files.Stamp(ed.GameTextFileName) == read.stamp)) throw WorldMoved{};
    if (!BegunWithinTick(read.startedNs, read.stamp) || !read.inOrder) return;
    if (HashOfStart(files, ed.GameTextFileName, read.bytes) != read.hash) throw WorldMoved{};
}

// The same, once the backup's link is made and just before the rename: the
// link changed the file's change time and nothing else, so the rest of the
// stamp must still be as the pass read it. A save in place or a rename over
// the file that landed since the check above is seen here, and only the
// rename's own call is left. (A save of the same size in the same tick of a
// coarse file clock keeps even this stamp: the bytes were compared above, and
// reading them again here would widen the gap it closes.)
void RefuseIfMovedSinceBackup(Editor& ed, const PassedFile::Read& read) {
    FileStamp now = ed.platform.Files().Stamp(ed.GameTextFileName);
    now.changedNs = read.stamp.changedNs;
    if (!(now == read.stamp)) throw WorldMoved{};
}
}  // namespace

PassedFile ChangePass(Editor& ed, const ChangeStep& change, const WantedLinesNow& wanted, const ChangeEnd& atEnd) {
    RefuseWorldFileClash(ed);
    FileServices& files = ed.platform.Files();
    TextReader in(files, ed.GameTextFileName);
    PassCheck check(ed, in);
    TextWriter out(files, ed.ScratchFileName, TextWriter::Start::Overwritten);
    // Testing before the first read lets an empty file be an empty world.
    std::string line;  // one string for every line, so no line costs an allocation
    for (;;) {
        // Most changes touch one place of the file: the lines around it are
        // copied in whole ranges instead of one call each.
        if (wanted) {
            WantedLines now = wanted();
            if (!now.every) CopyUnwantedLines(in, out, now.firstBytes);
        }
        if (in.AtEnd()) break;
        line.assign(TrimmedView(in.ReadLineView()));
        change(line, in, out);
    }
    if (atEnd) atEnd(out);
    PassedFile passed = check.Passed(in);
    in.Close();
    out.Close();
    return passed;
}

void CopyBackGameText(Editor& ed, const PassedFile& passed) {
    RefuseWorldFileClash(ed);
    FileServices& files = ed.platform.Files();
    TextReader in(files, ed.ScratchFileName);
    Replacement r = BeginReplace(files, ed.GameTextFileName);
    TextWriter& out = r.out;
    // The screens' index of the new file, made from the lines as they go
    // out: nothing is read back to make it.
    WrittenIndex written;
    out.Watch([&](const uint8_t* bytes, size_t n) { written.Take(bytes, n); });
    try {
        CopyLinesTrimmedUpper(in, out);
        in.Close();
        // What lies behind the first byte 26 was never shown: it goes on
        // after the new lines as it was.
        const bool nothingBehind =
            !passed.markSeen && passed.stamp.known && files.Stamp(ed.GameTextFileName) == passed.stamp;
        if (!nothingBehind) SplitAtMark(files, ed.GameTextFileName, nullptr, nullptr, WriteTo(out.File()));
        const FileStamp made = out.Commit();
        if (passed.read) RefuseIfMoved(ed, *passed.read);
        FinishReplace(ed, ed.GameTextFileName, &r, [&] {
            if (passed.read) RefuseIfMovedSinceBackup(ed, *passed.read);
        });
        KeepWrittenIndex(ed, written, made);
    } catch (...) {
        AbandonReplace(files, ed.GameTextFileName);
        throw;
    }
    // The open server's directory line now reads upper-cased in the file; a
    // lower-case CurrentServer from a never-rewritten file would no longer
    // find its own block in the module list or the next module insertion.
    ed.CurrentServer = UpperCase(ed.CurrentServer);
}

AppendedBlock AppendServerBlock(Editor& ed, const std::string& directoryLine) {
    return RewriteAgainIfMoved([&] { return AppendServerBlockOnce(ed, directoryLine); });
}

AppendedBlock AppendServerBlockOnce(Editor& ed, const std::string& directoryLine) {
    RefuseWorldFileClash(ed);
    FileServices& files = ed.platform.Files();
    const std::string& path = ed.GameTextFileName;
    AppendedBlock block;
    block.created = !files.Exists(path);
    block.bytes = LinesAsWritten({"", UpperCase(directoryLine), kCloseLine});
    Replacement r = BeginReplace(files, path);
    TextWriter& out = r.out;
    try {
        FileStamp read;
        PassedFile::Read seen;
        if (block.created) {
            out.File().Write(block.bytes);
        } else {
            seen.startedNs = files.FileClockNs();
            seen.inOrder = true;
            ContentHash hash;
            auto copy = [&](const uint8_t* bytes, size_t n) {
                hash.Add(bytes, n);
                seen.bytes += static_cast<int64_t>(n);
                out.File().Write(bytes, n);
            };
            block.start = SplitAtMark(files, path, copy, [&] { out.File().Write(block.bytes); }, copy, &read);
            seen.hash = hash.Value();
            seen.stamp = read;
            seen.moved = !read.known;
        }
        const FileStamp made = out.Commit();
        // Another program's save since the copy was read is not renamed over.
        const bool stamped = !block.created && files.Stamp(path).known;
        if (stamped) RefuseIfMoved(ed, seen);
        if (block.created && files.Exists(path)) throw WorldMoved{};
        FinishReplace(ed, path, &r, [&] {
            if (stamped) RefuseIfMovedSinceBackup(ed, seen);
        });
        // The screens' index: the one kept for the version read, with the
        // new server's line where the block put it.
        FileStamp now = files.Stamp(path);
        if (SameWrite(made, now)) {
            KeepIndexAfterAppend(ed, read, block.start, UpperCase(directoryLine), now);
        } else {
            ed.GameTextLayout.reset();
        }
    } catch (...) {
        AbandonReplace(files, path);
        throw;
    }
    return block;
}

void TakeBackServerBlock(Editor& ed, const AppendedBlock& block) {
    FileServices& files = ed.platform.Files();
    const std::string& path = ed.GameTextFileName;
    try {
        // Only the block this append put there is taken out: a file that
        // no longer holds it where it went is left alone.
        std::unique_ptr<RawFile> in = files.Open(path, OpenMode::Read);
        std::string there(block.bytes.size(), '\0');
        in->Seek(block.start);
        size_t got = 0;
        while (got < there.size()) {
            size_t n = in->Read(reinterpret_cast<uint8_t*>(there.data()) + got, there.size() - got);
            if (n == 0) break;
            got += n;
        }
        int64_t size = in->Size();
        in->Close();
        if (there != block.bytes) return;
        if (block.created && size == static_cast<int64_t>(block.bytes.size())) {
            files.Remove(path);
            return;
        }
        ReplaceCutting(ed, path, block.start, static_cast<int64_t>(block.bytes.size()));
    } catch (...) {
        // Nothing more can be done; the failure that led here is reported.
    }
}

void PutBackGameText(Editor& ed) {
    FileServices& files = ed.platform.Files();
    const std::string& path = ed.GameTextFileName;
    try {
        const std::string backup = BackupPathFor(files.ReplaceTarget(path));
        Replacement r = BeginReplace(files, path);
        TextWriter& out = r.out;
        try {
            std::unique_ptr<RawFile> in = files.Open(backup, OpenMode::Read);
            std::vector<uint8_t> buffer(kCopyBlock);
            for (size_t n; (n = in->Read(buffer.data(), buffer.size())) > 0;) out.File().Write(buffer.data(), n);
            in->Close();
            out.Commit();
            FinishReplace(ed, path, &r);
        } catch (...) {
            AbandonReplace(files, path);
            throw;
        }
    } catch (...) {
        // Nothing more can be done; the failure that led here is reported.
    }
}

std::vector<std::string> ReadDirectoryLines(Editor& ed) {
    std::vector<std::string> servers;
    FileServices& files = ed.platform.Files();
    if (!files.Exists(ed.GameTextFileName)) return servers;
    // The screens' index holds the first 100, cut as the directory shows
    // them: all of them unless the file holds more.
    if (const GameTextIndex* index = CurrentGameTextIndex(ed);
        index && index->directoryLines == static_cast<int64_t>(index->directory.size())) {
        for (const GameTextIndex::DirectoryLine& line : index->directory) servers.push_back(line.first50);
        return servers;
    }
    WorldReader world(files, ed.GameTextFileName);
    world.Want(WorldReader::Body, {false, ""});
    world.Want(WorldReader::Outside, {false, ""});
    for (WorldLine line; world.Next(line);)
        if (line.kind == WorldLineKind::Directory) servers.push_back(Left(std::string(line.text), kListedChars));
    world.Close();
    return servers;
}

void WriteCompanyList(Editor& ed, const std::vector<std::string>& servers) {
    RefuseWorldFileClash(ed);
    FileServices& files = ed.platform.Files();
    Replacement r = BeginReplace(files, kCompanyFileName);
    TextWriter& out = r.out;
    try {
        out.WriteLine(kCompanyHeadStart + StampText(ed.platform.Now()) + kCompanyHeadEnd);
        for (const std::string& server : servers) out.WriteLine(CompanyLine(server));
        out.Commit();
    } catch (...) {
        AbandonReplace(files, kCompanyFileName);
        throw;
    }
}

void CommitCompanyList(Editor& ed) {
    FileServices& files = ed.platform.Files();
    try {
        // Written in an earlier step: its checksum is read from it.
        FinishReplace(ed, kCompanyFileName, nullptr);
    } catch (...) {
        AbandonReplace(files, kCompanyFileName);
        throw;
    }
}

std::string CompanyHeadLine(const ClockReading& now) { return kCompanyHeadStart + StampText(now) + kCompanyHeadEnd; }

void DiscardCompanyList(Editor& ed) { AbandonReplace(ed.platform.Files(), kCompanyFileName); }

void RecordServer(Editor& ed, const std::vector<std::string>& servers, const std::string& directoryLine) {
    std::vector<std::string> listed = servers;
    listed.push_back(directoryLine);
    WriteCompanyList(ed, listed);
    AppendedBlock block;
    try {
        block = AppendServerBlock(ed, directoryLine);
    } catch (...) {
        DiscardCompanyList(ed);
        throw;
    }
    try {
        CommitCompanyList(ed);
    } catch (...) {
        TakeBackServerBlock(ed, block);
        throw;
    }
}

void SettleCompanyList(Editor& ed) {
    FileServices& files = ed.platform.Files();
    const std::string waiting = TempPathFor(files, kCompanyFileName);
    try {
        // A link under the waiting list's name is nothing this editor left.
        if (!files.Exists(waiting) || files.ReplaceTarget(waiting) != waiting) return;
        // Put in place only when it is, byte for byte, the list this world
        // implies: a list cut short by a kill, or one shipped in an archive
        // with any other content, is left where it is.
        const std::string stampForm = "00-00-0000 00:00:00";
        std::string expected = kCompanyHeadStart + stampForm + kCompanyHeadEnd + "\r\n";
        const size_t stampAt = std::strlen(kCompanyHeadStart);
        for (const std::string& server : ReadDirectoryLines(ed)) expected += CompanyLine(server) + "\r\n";
        std::string got(expected.size() + 1, '\0');
        std::unique_ptr<RawFile> in = files.Open(waiting, OpenMode::Read);
        size_t have = 0;
        while (have < got.size()) {
            size_t n = in->Read(reinterpret_cast<uint8_t*>(got.data()) + have, got.size() - have);
            if (n == 0) break;
            have += n;
        }
        in->Close();
        if (have != expected.size()) return;
        for (size_t i = 0; i < expected.size(); ++i) {
            const bool inStamp = i >= stampAt && i < stampAt + stampForm.size();
            const char want = expected[i];
            if (inStamp && want == '0' ? !(got[i] >= '0' && got[i] <= '9') : got[i] != want) return;
        }
        FinishReplaceUnnoted(files, kCompanyFileName);
    } catch (...) {
        // company.dat stays as it was; the next server creation writes it anew.
    }
}

}  // namespace bw
