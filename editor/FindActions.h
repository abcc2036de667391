// Find across the world as the author moves through it: the "FIND:" prompt,
// opening a result in the module editor, and the ways back.
#pragma once
#include "catalogue/Find.h"
#include "core/Editor.h"

namespace bw {

// Ctrl+F on `origin` (the results screen itself when `again`): the "FIND:"
// prompt in the message bar row. Escape or an empty answer gives up and
// the screen comes back as it was (in the editor, with nothing selected);
// Enter searches and shows the results. The caller has passed the guard:
// searching from the editor closes the open module.
void AskFind(Editor& ed, FindState::Origin origin, bool again);
// F8 on `origin` (the results screen itself when `again`): the problems
// list, what the world checker finds in the file as it is now, on the
// results screen; each row opens its place as a search result does. The
// caller has passed the guard, as for a search.
void ShowProblems(Editor& ed, FindState::Origin origin, bool again);
// The results on show read again from the file as it is now: the search run
// again, or the checker's findings made again for the problems list; the
// page stays where it was as far as they reach. Draws nothing.
void ReadFindResultsAgain(Editor& ed);
// A click on result "FIND:n": a module line opens its module in the editor,
// scrolled so that the line shows, and selected; a module header opens the
// module at its top; a directory line opens the server's module list.
void OpenFindResult(Editor& ed);
// Back from the results: the screen the search began on, as it was left
// (an editor's module opened again from the file, at the same place).
void LeaveFindResults(Editor& ed);
// The editor shows a module opened from a result: its server bar leads
// back to the results.
bool ReturnsToFindResults(const Editor& ed);
// Back to the results from that module, the search run again so that they
// show the file as it is now.
void BackToFindResults(Editor& ed);
// A module opened another way: its server bar leads to its module list again.
void ForgetFindResult(Editor& ed);

}  // namespace bw
