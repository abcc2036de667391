#include "ui/MessageBar.h"

#include <utility>

#include "platform/Fatal.h"
#include "ui/Boxes.h"
#include "ui/Display.h"

namespace bw {

// Leaves MessageText alone, so an earlier kept message comes back at the next RedrawMessage.
void ShowMessage(Editor& ed, const std::string& text) {
    DrawBox(ed, {kMessageX, kMessageY, kMessageW, kMessageH}, text, Filled(0, 15));
}

// Keeping an empty text makes later RedrawMessage calls draw nothing and return false.
void KeepMessage(Editor& ed, const std::string& text) {
    ed.MessageText = text;
    ShowMessage(ed, text);
}

bool RedrawMessage(Editor& ed, MessagePlace place) {
    if (place == MessagePlace::BelowBar) {
        DrawBelowBar(ed, ed.MessageText);
    } else if (!ed.MessageText.empty()) {
        DrawBox(ed, {kMessageX, kMessageY, kMessageW, kMessageH}, ed.MessageText, Filled(0, 15));
    }
    return !ed.MessageText.empty();
}

void DrawBelowBar(Editor& ed, std::string text) {
    // A screen still due is drawn first, and this goes on top of it.
    DrawScreenDue(ed);
    if (!text.empty()) DrawBox(ed, {kMessageX, kBelowBarY, kMessageW, kMessageH}, text, Filled(0, 15));
    ed.Screen.belowBar = std::move(text);
}

void HoldScreen(Editor& ed, int seconds) {
    DrawScreenDue(ed);
    // The press is a new one: the event loop must take it, not wait for the
    // button to be seen up first.
    if (ed.platform.WaitSeconds(seconds) == WaitEnd::Press) ed.ClickLatch = 0;
}

bool WriteOrReport(Editor& ed, const std::string& file, const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const UnseenChange& unseen) {
        KeepMessage(ed, unseen.what());
        return false;
    } catch (const RefusedWrite& refused) {
        KeepMessage(ed, std::string(refused.what()) + " - nothing written");
        return false;
    } catch (const FatalError& error) {
        const std::string& name = error.detail.empty() ? file : error.detail;
        KeepMessage(ed, std::string(error.what()) + ": " + name + " - nothing written");
        return false;
    }
}

}  // namespace bw
