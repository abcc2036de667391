// "DEL" on the module list: the question in the message bar, the answer and
// the deletion. The question is one click long: "DEL" asks which module or
// whether the whole server; a click on a module row or on the server bar
// asks to confirm; "DEL" then deletes. Any other click gives up, with
// nothing written. While it asks, the screen's hotspots are the question's
// own (labels beginning "DEL:", which no other test of the dispatcher
// takes), "DEL" and "QUIT".
#pragma once
#include <cstdint>
#include <string>

#include "catalogue/Deletion.h"
#include "core/Editor.h"

namespace bw {

// Labels of the question's hotspots.
inline constexpr const char* kDeleteLabel = "DEL";
inline constexpr const char* kDeleteServerLabel = "DEL:SERVER";
inline constexpr const char* kGiveUpDeletionLabel = "DEL:GIVE UP";
// A module row while the question asks which: "DEL:" and the row, two digits.
std::string DeleteRowLabel(int row);

// The messages, each within the bar's 56 characters.
inline constexpr const char* kDeleteWhich = "click a module to delete, or the server bar";

struct PendingDeletion {
    enum class Stage { Which, Confirm };
    Stage stage = Stage::Which;
    bool wholeServer = false;
    int row = 0;             // the module's row: its place among the server's modules
    std::string header;      // the module row's text
    std::string server;      // CurrentServer when asked
    uint64_t block = 0;      // the whole server's block as counted when asked
    long askedAt = 0;        // the click that asked: only the next one answers
    std::string question;    // the question to confirm, once asked
    DeletionLinks links;     // what the question counted of the world's links
};

// Whether the question asks which module (or the server) to delete: the
// list under it can be read and drawn again with the question over it. Once
// a row is chosen, the question stands as drawn until it is answered.
bool AskingWhichToDelete(const Editor& ed);
// Whether the question (which, or to confirm) stands over the module list
// on show, with its own hotspots in place of the list's.
bool DeletionQuestionShowing(const Editor& ed);
// "DEL" (on the module list): asks which, or deletes what was confirmed.
void DeleteClicked(Editor& ed);
// A label beginning "DEL:": the answer to the question.
void DeletionAnswered(Editor& ed);

}  // namespace bw
