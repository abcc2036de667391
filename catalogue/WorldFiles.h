// The world's own files and the files the editor writes beside them.
//
// A world folder may come from someone else's archive. gametext.dat as a
// symbolic link is the author's own setup and is followed (the file it
// leads to gets the new content), but never to a file the editor writes
// itself: reading the world from the scratch file while writing it, or
// renaming a temporary file over a backup, loses the world. company.dat
// is derived from the world: a link in its place is replaced by a plain
// file, and whatever it led to is never touched.
#pragma once
#include <string>

#include "core/Editor.h"
#include "platform/Files.h"

namespace bw {

// Why the editor may write nothing to this world, in a few words that fit
// the message bar with " - nothing written" after them ("gametext.dat leads
// to gamecode.dat"); empty when it may. gametext.dat must not be, or lead
// to, the scratch file, the company list, or a temporary or backup file.
std::string WorldFileClash(FileServices& files, const std::string& gameText, const std::string& scratch);

// Throws RefusedWrite with WorldFileClash's reason, if there is one: every
// write to the world's files asks first, before any byte goes out.
void RefuseWorldFileClash(Editor& ed);

// Where gametext.dat leads when a link takes it out of the world folder
// (the path as the links give it); empty when it is a file of the folder.
std::string GameTextElsewhere(FileServices& files, const std::string& gameText);

// The same, as one message-bar line: "gametext.dat leads to ../x/real.dat",
// the path's start left out when it is long.
std::string ElsewhereMessage(const std::string& gameText, const std::string& where);

}  // namespace bw
