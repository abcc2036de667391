/*
 * Follows gametext.dat through its links and compares where it ends with the names the editor
 * writes itself. WorldFileClash words the clash and RefuseWorldFileClash turns a non-empty answer
 * into an exception, so it has to run before a write begins. The remaining two functions find a
 * target outside the folder and fit it into one message line.
 */
#include "catalogue/WorldFiles.h"

#include "catalogue/GameText.h"
#include "core/Limits.h"
#include "platform/Fatal.h"

namespace bw {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One file under two names (a hard link, or a symbolic one followed).
bool SameFile(FileServices& files, const std::string& a, const std::string& b) {
    // Inode numbers repeat across devices, so both must match; an unknown stamp counts as no
    // match.
    FileStamp x = files.Stamp(a), y = files.Stamp(b);
    return x.known && y.known && x.device == y.device && x.inode == y.inode;
}

}  // namespace

std::string WorldFileClash(FileServices& files, const std::string& gameText, const std::string& scratch) {
    const std::string target = files.ReplaceTarget(gameText);
    const std::string how = gameText + (target == gameText ? " is " : " leads to ");
    for (const char* kind : {".tmp", ".bak"})
        if (EndsWith(target, kind)) return how + "a " + kind + " file";
    // The name comparison still catches a clash when a stamp is unknown; the stamps catch a hard
    // link, whose name differs.
    for (const std::string& other : {scratch, std::string(kCompanyFileName)})
        if (target == other || SameFile(files, gameText, other)) return how + other;
    return "";
}

void RefuseWorldFileClash(Editor& ed) {
    std::string clash = WorldFileClash(ed.platform.Files(), ed.GameTextFileName, ed.ScratchFileName);
    if (!clash.empty()) throw RefusedWrite(clash);
}

std::string GameTextElsewhere(FileServices& files, const std::string& gameText) {
    const std::string target = files.ReplaceTarget(gameText);
    return target.find('/') == std::string::npos ? "" : target;
}

std::string ElsewhereMessage(const std::string& gameText, const std::string& where) {
    const std::string head = gameText + " leads to ";
    const size_t room = static_cast<size_t>(kMessageChars) - head.size();
    if (where.size() <= room) return head + where;
    // The dots use three characters of the room, so a cut line is exactly kMessageChars long and
    // keeps the path's end.
    return head + "..." + where.substr(where.size() - (room - 3));
}

}  // namespace bw
