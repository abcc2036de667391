#include "catalogue/GameText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "catalogue/LineKinds.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "platform/Fatal.h"

namespace bw {
namespace {

// New content is written here, beside the file it replaces, so the rename
// that puts it in place stays within one folder (and one file system).
std::string TempPathFor(const std::string& path) { return path + ".tmp"; }

// Opens the temporary file for the new content of `path`, with the old
// file's permissions before any content goes in. A write-protected `path`
// still refuses the change, as it did when the file was emptied and written
// in place.
TextWriter BeginReplace(FileServices& files, const std::string& path) {
    if (files.Exists(path)) files.Open(path, OpenMode::ReadWrite)->Close();
    TextWriter out(files, TempPathFor(path));
    files.CopyPermissions(path, TempPathFor(path));
    return out;
}

// The temporary file is complete and on the disk: it takes the old file's
// place in one step.
void FinishReplace(FileServices& files, const std::string& path) {
    files.Rename(TempPathFor(path), path);
    files.SyncFolderOf(path);
}

void AbandonReplace(FileServices& files, const std::string& path) {
    try {
        files.Remove(TempPathFor(path));
    } catch (...) {
        // A leftover temporary file harms nothing; the next replace empties it.
    }
}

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

void ChangePass(Editor& ed, const ChangeStep& change) {
    FileServices& files = ed.platform.Files();
    TextReader in(files, ed.GameTextFileName);
    TextWriter out(files, ed.ScratchFileName);
    // Testing before the first read lets an empty file be an empty world.
    std::string line;  // one string for every line, so no line costs an allocation
    while (!in.AtEnd()) {
        line.assign(TrimmedView(in.ReadLineView()));
        change(line, in, out);
    }
    in.Close();
    out.Close();
}

void CopyBackGameText(Editor& ed) {
    FileServices& files = ed.platform.Files();
    TextReader in(files, ed.ScratchFileName);
    TextWriter out = BeginReplace(files, ed.GameTextFileName);
    try {
        while (!in.AtEnd()) out.WriteLineUpper(TrimmedView(in.ReadLineView()));
        in.Close();
        out.Commit();
        FinishReplace(files, ed.GameTextFileName);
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
    FileServices& files = ed.platform.Files();
    const std::string& path = ed.GameTextFileName;
    AppendedBlock block;
    block.created = !files.Exists(path);
    std::unique_ptr<RawFile> file = files.Open(path, OpenMode::ReadWrite);

    // The data ends at the first byte 26 among the last 128 bytes; the block
    // goes there, and the bytes after it are cut.
    int64_t size = file->Size();
    int64_t from = std::max<int64_t>(0, size - 128);
    std::vector<uint8_t> tail(static_cast<size_t>(size - from));
    file->Seek(from);
    size_t got = 0;
    while (got < tail.size()) {
        size_t n = file->Read(tail.data() + got, tail.size() - got);
        if (n == 0) break;
        got += n;
    }
    tail.resize(got);
    auto mark = std::find(tail.begin(), tail.end(), uint8_t{26});
    block.start = from + (mark - tail.begin());
    block.replaced.assign(mark, tail.end());

    std::string bytes = LinesAsWritten({"", UpperCase(directoryLine), kCloseLine});
    try {
        file->Seek(block.start);
        file->Write(bytes);
        int64_t end = block.start + static_cast<int64_t>(bytes.size());
        if (end < size) file->Truncate(end);
        file->Sync();
        file->Close();
    } catch (...) {
        file.reset();
        TakeBackServerBlock(ed, block);
        throw;
    }
    return block;
}

void TakeBackServerBlock(Editor& ed, const AppendedBlock& block) {
    FileServices& files = ed.platform.Files();
    try {
        if (block.created) {
            files.Remove(ed.GameTextFileName);
            return;
        }
        std::unique_ptr<RawFile> file = files.Open(ed.GameTextFileName, OpenMode::ReadWrite);
        file->Truncate(block.start);
        if (!block.replaced.empty()) {
            file->Seek(block.start);
            file->Write(block.replaced);
        }
        file->Sync();
        file->Close();
    } catch (...) {
        // Nothing more can be done; the failure that led here is reported.
    }
}

void WriteCompanyList(Editor& ed) {
    FileServices& files = ed.platform.Files();
    TextWriter out = BeginReplace(files, kCompanyFileName);
    try {
        out.WriteLine("*created on: " + StampText(ed.platform.Now()) + ": w/ brasswhirl v1");
        for (int i = 1; i <= kTableEntries && !ed.ServerEntries(i).empty(); ++i)
            out.WriteLine(UpperCase(Chars(ed.ServerEntries(i), 2, 45)));
        out.Commit();
    } catch (...) {
        AbandonReplace(files, kCompanyFileName);
        throw;
    }
}

void CommitCompanyList(Editor& ed) {
    FileServices& files = ed.platform.Files();
    try {
        FinishReplace(files, kCompanyFileName);
    } catch (...) {
        AbandonReplace(files, kCompanyFileName);
        throw;
    }
}

void DiscardCompanyList(Editor& ed) { AbandonReplace(ed.platform.Files(), kCompanyFileName); }

void RecordServer(Editor& ed, const std::string& directoryLine) {
    WriteCompanyList(ed);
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

}  // namespace bw
