/*
 * Runs the merge and diff commands on files named by the argument list and turns the outcome into
 * an exit status. Both commands check the argument count first, then read every input into memory,
 * so a merge can write over one of its own inputs. The merge result goes through a replace that is
 * either finished or abandoned. Exceptions thrown while reading, merging, comparing or writing end
 * as one line on err and status 2.
 */
#include "app/MergeCommands.h"

#include <exception>

#include "catalogue/GameText.h"
#include "catalogue/Replace.h"
#include "catalogue/WorldMerge.h"
#include "core/Text.h"
#include "platform/Files.h"
#include "platform/SystemClock.h"

namespace bw {
namespace {

// Compares only the part after the last slash, in upper case, so "world/Company.dat" matches and
// "company.dat.old" does not.
bool IsCompanyList(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return UpperCase(slash == std::string::npos ? path : path.substr(slash + 1)) == "COMPANY.DAT";
}

// Appends by length until a read returns 0, so NUL bytes survive and an empty file gives an empty
// string.
std::string ReadBytes(FileServices& files, const std::string& path) {
    std::unique_ptr<RawFile> in = files.Open(path, OpenMode::Read);
    std::string bytes;
    std::vector<uint8_t> buffer(TextReader::kBlockSize);
    for (size_t n; (n = in->Read(buffer.data(), buffer.size())) > 0;)
        bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
    in->Close();
    return bytes;
}

// The merged bytes over `path`, the crash-safe way. The backup the replace
// keeps is removed again unless one was there before: a merge driver's
// files are temporary, and a stray backup would be left in the work tree.
void WriteOver(FileServices& files, const std::string& path, const std::string& bytes) {
    const std::string backup = BackupPathFor(ReplacedFile(files, path));
    // Asked before the replace starts, since afterwards an older backup could not be told from the
    // new one.
    const bool hadBackup = files.Exists(backup);
    Replacement r = BeginReplace(files, path);
    try {
        r.out.File().Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        r.out.Commit();
        FinishReplaceUnnoted(files, path);
    } catch (...) {
        // The rethrow lets the caller report the failure, and it skips the backup removal below.
        AbandonReplace(files, path);
        throw;
    }
    if (!hadBackup) files.Remove(backup);
}

}  // namespace

int RunWorldMerge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    (void)out;
    std::vector<std::string> names, files;
    for (size_t i = 0; i < args.size(); ++i) {
        // A "-L" that comes last has no name after it and counts as a file, so "-L A base ours
        // theirs" gives one name and three files.
        if (args[i] == "-L" && i + 1 < args.size()) names.push_back(args[++i]);
        else files.push_back(args[i]);
    }
    if (files.size() < 3 || files.size() > 4 || names.size() > 3) {
        err << "brasswhirl: --merge needs BASE OURS THEIRS [PATH] (and at most three -L NAME)\n";
        return 2;
    }
    // Names arrive as ours, base, theirs, while the files arrive as base, ours, theirs. A name not
    // given leaves that marker at its default.
    MarkerNames markers;
    // Upper-cased as every rewrite would write them.
    if (names.size() > 0) markers.ours = UpperCase(names[0]);
    if (names.size() > 1) markers.base = UpperCase(names[1]);
    if (names.size() > 2) markers.theirs = UpperCase(names[2]);
    const std::string& oursPath = files[1];
    // PATH, when given, picks the kind of merge and appears in messages; reading and writing still
    // use the OURS path.
    const std::string shown = files.size() == 4 ? files[3] : oursPath;
    FileServices& fs = SystemFiles();
    try {
        if (IsCompanyList(shown)) {
            const std::string merged =
                MergeCompanyLists(ReadBytes(fs, files[0]), ReadBytes(fs, oursPath), ReadBytes(fs, files[2]), CompanyHeadLine(LocalClockReading()));
            WriteOver(fs, oursPath, merged);
            return 0;
        }
        const WorldUnits base = ReadWorldUnits(fs, files[0]);
        const WorldUnits ours = ReadWorldUnits(fs, oursPath);
        const WorldUnits theirs = ReadWorldUnits(fs, files[2]);
        const WorldMerge merge = MergeWorlds(base, ours, theirs, markers);
        // Tested before the write, so OURS keeps its bytes on this return.
        if (merge.markedTailClash) {
            err << "brasswhirl: " << shown
                << ": the bytes after the end-of-data mark (byte 26) changed on both sides; nothing written\n";
            return 2;
        }
        // Conflicts do not stop the write: the file is replaced first, then each conflict is
        // listed and the status becomes 1.
        WriteOver(fs, oursPath, merge.bytes);
        for (const MergeConflict& c : merge.conflicts) err << shown << ":" << c.line << ": conflict: " << c.what << "\n";
        return merge.conflicts.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        err << "brasswhirl: cannot merge " << shown << ": " << e.what() << "\n";
        return 2;
    }
}

int RunWorldDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string oldPath, newPath, shownOld, shownNew;
    // With seven arguments, index 0 is the shown path, 1 the old file and 4 the new one; the hex
    // and mode values are not used.
    const bool external = args.size() == 7;
    if (external) {
        oldPath = args[1];
        newPath = args[4];
        shownOld = "a/" + args[0];
        shownNew = "b/" + args[0];
    } else if (args.size() == 2) {
        oldPath = shownOld = args[0];
        newPath = shownNew = args[1];
    } else {
        err << "brasswhirl: --diff needs OLD NEW (or git's seven arguments)\n";
        return 2;
    }
    FileServices& fs = SystemFiles();
    try {
        // git names a file that is not there on one side /dev/null.
        const WorldUnits before = oldPath == "/dev/null" ? WorldUnits{} : ReadWorldUnits(fs, oldPath);
        const WorldUnits after = newPath == "/dev/null" ? WorldUnits{} : ReadWorldUnits(fs, newPath);
        const std::string changes = DiffWorlds(before, after);
        // The two header lines appear only when there are changes, so equal worlds print nothing.
        if (!changes.empty()) out << "--- " << shownOld << "\n+++ " << shownNew << "\n" << changes;
        return external || changes.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        err << "brasswhirl: cannot compare " << shownOld << " and " << shownNew << ": " << e.what() << "\n";
        return 2;
    }
}

}  // namespace bw
