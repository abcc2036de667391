#include "support/Monkey.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

#include "app/EventLoop.h"
#include "app/Program.h"
#include "core/Text.h"
#include "editor/HoverHelp.h"
#include "catalogue/DeletionPrompt.h"
#include "platform/Fatal.h"
#include "platform/Headless.h"
#include "platform/Keyboard.h"
#include "ui/LabelList.h"
#include "support/MemoryFiles.h"
#include "support/World.h"
#include "support/WorldCheck.h"

namespace bw::test {
namespace {

// Hex keeps control bytes and NULs printable, so a key event fits on one log line; a carriage
// return becomes 0d.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(const std::string& text) {
    std::string out;
    // Reads two digits per byte; an odd digit at the end is dropped.
    for (size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// The headless platform with a look at what the author is shown at every
// frame the event loop waits. A message lasts until the next action, and
// one event can run several actions (a turn of several wheel notches, one
// a frame): looking only when the next event is due would miss what the
// first of them said.
class WatchedPlatform : public HeadlessPlatform {
public:
    explicit WatchedPlatform(std::function<void()> look) : look_(std::move(look)) {}
    void WaitInput() override {
        if (PointerVisible()) look_();
        HeadlessPlatform::WaitInput();
    }

private:
    std::function<void()> look_;
};

// One run of the editor on one world, fed event by event.
class Monkey {
public:
    Monkey(const MonkeyWorld& world, const MonkeyRun& run) : world_(world), run_(run), random_(run.seed) {
        std::istringstream replay(run.replay);
        for (std::string line; std::getline(replay, line);)
            if (!line.empty() && line[0] != '#') replay_.push_back(line);
        files_.Put("gametext.dat", world.gametext);
        last_ = world.gametext;
        before_ = world.gametext;
        leftByEditor_ = world.gametext;
        files_.onChange = [this](const std::string& name) {
            if (name == "gametext.dat") Changed();
        };
    }

    MonkeyReport Run() {
        long limit = replay_.empty() ? run_.events : static_cast<long>(replay_.size());
        while (report_.events < limit && report_.problems.empty()) {
            WatchedPlatform platform([this] {
                if (ed_) LearnWhatWasShown();
            });
            platform.SetFiles(files_);
            platform.SetArtFallback(AssetFolder());
            Editor ed(platform);
            ed_ = &ed;
            platform_ = &platform;
            platform.SetScriptSource([&] {
                if (report_.events >= limit || !report_.problems.empty()) return false;
                Next();
                return true;
            });
            try {
                StartUp(ed);
                for (;;) {
                    OuterLoopHead(ed);
                    EventLoop(ed);
                }
            } catch (const ScriptExhausted&) {
            } catch (const ProgramExit&) {
                if (lastPress_ != "QUIT")
                    Problem("the program ended on a click on \"" + lastPress_ + "\"");
                ++report_.restarts;
            } catch (const FatalError& e) {
                Note(std::string("fatal stop: ") + e.what() + " " + e.detail);
                ++report_.restarts;
            }
            ed_ = nullptr;
            platform_ = nullptr;
        }
        return report_;
    }

private:
    void Log(const std::string& line) { report_.log += line + "\n"; }
    // The leading # is what makes the constructor skip the line on replay.
    void Note(const std::string& line) { Log("# " + line); }
    void Problem(const std::string& what) {
        report_.problems.push_back(what);
        Note("PROBLEM: " + what);
    }

    // After each complete write of the game text file.
    void Changed() {
        ++report_.fileChanges;
        std::string now = files_.Get("gametext.dat");
        // Undo and redo of the last write give back exactly the file as it
        // was before the change just before: the write itself, or its undo.
        // Over another program's save since, every line of theirs stays,
        // but one in a part the swap took back once the bar said so, and
        // one that came with the editor's last change (a deleted server
        // brought back with their lines in it) that the swap takes back.
        if (swapKey_ && outsideSinceWrite_) {
            ++report_.swaps;
            ++report_.swapsOverChange;
            auto in = [](const std::string& file, const std::string& line) { return file.find(line) != std::string::npos; };
            for (const OutsideLine& mark : outside_) {
                const bool cameWithIt = in(leftByEditor_, mark.text) && !in(before_, mark.text);
                if (!mark.told && !cameWithIt && in(last_, mark.text) && !in(now, mark.text))
                    Problem("undo or redo took another program's line in " + mark.label + " away unseen");
            }
        } else if (swapKey_) {
            ++report_.swaps;
            if (now != before_) Problem("undo or redo of the last write did not give back the file before it");
        } else if (deleting_ && lastPress_ == kDeleteLabel) {
            // A confirmed deletion: exactly what was asked about is gone.
            std::vector<std::string> expected = deleting_->wholeServer
                                                    ? WithoutServer(DataLines(last_), deleting_->server)
                                                    : WithoutModule(DataLines(last_), deleting_->server, deleting_->row);
            if (DataLines(now) != expected)
                Problem("the deletion of " + (deleting_->wholeServer ? deleting_->server : deleting_->header) +
                        " changed more than it deleted");
            deleting_.reset();
            ++report_.deletions;
        } else {
            for (const std::string& lost : LostData(last_, now, openServer_, openLabel_)) Problem(lost);
            // The open module's write: another program's line in it goes
            // only once the author was told, or had it on the screen.
            for (const OutsideLine& mark : outside_)
                if (!mark.told && mark.label == openLabel_ && last_.find(mark.text) != std::string::npos &&
                    now.find(mark.text) == std::string::npos)
                    Problem("another program's line in " + mark.label + " was written over unseen");
        }
        if (TailFromByte26(last_) != TailFromByte26(now))
            Problem("the bytes from the first byte 26 on changed");
        before_ = last_;
        last_ = now;
        leftByEditor_ = now;
        outsideSinceWrite_ = false;
    }

    // Gives 0 to n - 1; n must be positive, as the remainder by 0 is undefined.
    int Pick(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }

    // A point inside hotspot i (its border never hits), or anywhere.
    std::pair<int, int> Target(bool onHotspot) {
        Editor& ed = *ed_;
        if (onHotspot && ed.HotspotCount > 0) {
            int i = 1 + Pick(ed.HotspotCount);
            int w = ed.HotW(i), h = ed.HotH(i);
            // For X = 10 and width 5 this gives 11 to 14, exactly the columns LabelAt accepts. A
            // hotspot narrower or lower than 2 has no inside, so the choice falls through to a
            // random point.
            if (w >= 2 && h >= 2) return {ed.HotX(i) + 1 + Pick(w - 1), ed.HotY(i) + 1 + Pick(h - 1)};
        }
        // x runs from -1 to 320 and y from -1 to 199.
        return {Pick(322) - 1, Pick(201) - 1};
    }

    // The label a left press at (x, y) dispatches, when the event loop is
    // the one waiting (its pointer is shown); "" for none.
    std::string LabelAt(int x, int y) const {
        const Editor& ed = *ed_;
        if (!platform_->PointerVisible()) return "";
        // Where hotspots overlap, the lowest index wins.
        for (int i = 1; i <= ed.HotspotCount; ++i)
            if (ed.HotX(i) < x && x < ed.HotX(i) + ed.HotW(i) && ed.HotY(i) < y && y < ed.HotY(i) + ed.HotH(i))
                return ed.HotAction(i);
        return "";
    }

    // Shifted by one so that x = -1 maps to 0 and the raw value never goes negative.
    static int Raw(int x) { return (x + 1) * 2; }

    // Only a new press of the left button is hit-tested; moving with it
    // held is not.
    void Pointer(int x, int y, int buttons) {
        bool down = (buttons & 1) != 0;
        // The label is looked up before the press is queued, while the hotspots are still those
        // the editor shows now.
        if (down && !leftDown_ && platform_->PointerVisible()) lastPress_ = LabelAt(x, y);
        leftDown_ = down;
        platform_->QueuePointer(Raw(x), y + 1, buttons);
    }

    std::string RandomKeys() {
        static const std::string plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ():,.#*";
        static const char* special[] = {"\r", "\x1b", "\t", "\b", "X"};
        // Arrows, Delete, Home, End; F3 and F4, the editor's link keys; Page
        // Up and Page Down; F5 to F7, the merge conflict keys; F8, the
        // problems list; F9, a module for a link.
        static const int scans[] = {72, 75, 77, 80, 83, 71, 79, 61, 62, 73, 81, 63, 64, 65, 66, 67};
        static const std::string ctrl[] = {CtrlKeyBytes('Z', false), CtrlKeyBytes('Y', false),
                                           CtrlKeyBytes('Z', true), CtrlKeyBytes('F', false),
                                           CtrlKeyBytes('L', false)};
        switch (Pick(7)) {
            case 0: return special[Pick(5)];
            case 6: return ctrl[Pick(5)];
            case 1: return HeadlessPlatform::ExtendedKey(scans[Pick(16)]);
            case 2: {
                std::string text;
                for (int n = 1 + Pick(6); n > 0; --n) text += plain[static_cast<size_t>(Pick(static_cast<int>(plain.size())))];
                return text + "\r";
            }
            default: return std::string(1, plain[static_cast<size_t>(Pick(static_cast<int>(plain.size())))]);
        }
    }

    // Queues the next event, from the replay log or made up.
    void Next() {
        ++report_.events;
        LearnWhatWasShown();
        // EDIT looked at and left: the event that ended it wrote nothing.
        const std::string& said = ed_->MessageText;
        if ((said == "EDIT given up: nothing written" || said == "header unchanged: nothing written") &&
            report_.fileChanges != changesBeforeEvent_ && !lastWasOutside_)
            Problem("EDIT said nothing written, and the file changed");
        changesBeforeEvent_ = report_.fileChanges;
        // The help on show is for the hotspot under the pointer, and fits
        // the bar, whenever the event loop waits.
        if (const int shown = ed_->Hover.hotspot; shown != 0 && platform_->PointerVisible()) {
            const Editor& ed = *ed_;
            const bool under = shown <= ed.HotspotCount && ed.HotX(shown) < ed.MouseX &&
                               ed.MouseX < ed.HotX(shown) + ed.HotW(shown) && ed.HotY(shown) < ed.MouseY &&
                               ed.MouseY < ed.HotY(shown) + ed.HotH(shown);
            const std::string help = HoverHelpText(ed, shown);
            if (!under) Problem("the help shown is for a hotspot the pointer is not on");
            if (help.empty() || help.size() > 56) Problem("the help shown does not fit the bar: " + help);
        }
        // A click on a row of the label list took that label into the field.
        if (!listTaken_.empty() && UpperCase(ed_->InputText).find(UpperCase(listTaken_)) == std::string::npos)
            Problem("a click on the label list's " + listTaken_ + " did not take it");
        listTaken_.clear();

        // The module a change may touch: the one open when the event came.
        openServer_ = ed_->EditorActive == 1 ? ed_->CurrentServer : "";
        openLabel_ = ed_->EditorActive == 1 ? ed_->CurrentModule : "";
        // What a click on "DEL" now would delete.
        if (ed_->Deletion && ed_->Deletion->stage == PendingDeletion::Stage::Confirm)
            deleting_ = *ed_->Deletion;
        else
            deleting_.reset();
        std::string line;
        if (!replay_.empty()) {
            line = replay_[static_cast<size_t>(report_.events - 1)];
        } else {
            int kind = Pick(100);
            std::ostringstream out;
            if (lastWasOutside_ && kind < 25) {
                // Right after another program's save: undo or redo over it.
                out << "key " << Hex(CtrlKeyBytes(Pick(2) == 0 ? 'Z' : 'Y', false));
            } else if (ed_->LabelChoice.open && kind < 30) {
                // A row of the label list the line field offers.
                const LabelListBox box = LabelListPlace(*ed_, ed_->LabelChoice.x, ed_->LabelChoice.y);
                out << "click " << box.x + 1 + Pick(std::max(box.w - 1, 1)) << " " << box.y + 1 + Pick(std::max(box.h - 1, 1));
            } else if (kind < 52) {
                auto [x, y] = Target(true);
                out << "click " << x << " " << y;
            } else if (kind < 60) {
                // Resting on a button (or anywhere): its help in the bar.
                auto [x, y] = Target(Pick(4) != 0);
                out << "hover " << x << " " << y;
            } else if (kind < 68) {
                auto [x, y] = Target(false);
                out << "click " << x << " " << y;
            } else if (kind < 73) {
                auto [x, y] = Target(Pick(2) == 0);
                out << "right " << x << " " << y;
            } else if (kind < 78) {
                auto [x1, y1] = Target(true);
                auto [x2, y2] = Target(true);
                out << "drag " << x1 << " " << y1 << " " << x2 << " " << y2;
            } else if (kind < 93) {
                out << "key " << Hex(RandomKeys());
            } else if (kind < 95) {
                out << "outside " << Pick(1 << 20);
            } else if (kind < 97) {
                // Mostly over the editor's body rows, where the wheel scrolls.
                int x = Pick(4) == 0 ? Pick(322) - 1 : 18 + Pick(281);
                int y = Pick(4) == 0 ? Pick(201) - 1 : 25 + Pick(153);
                out << "wheel " << x << " " << y << " " << (Pick(2) == 0 ? -1 : 1) * (1 + Pick(3));
            } else {
                out << "idle " << 1 + Pick(5);
            }
            line = out.str();
        }
        Log(line);
        swapKey_ = false;
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        lastWasOutside_ = verb == "outside";
        if (verb == "hover") {
            int x, y;
            in >> x >> y;
            Pointer(x, y, 0);
            platform_->QueueIdleFrames(1);
        } else if (verb == "click" || verb == "right") {
            int x, y;
            in >> x >> y;
            if (verb == "click" && ed_->LabelChoice.open)
                listTaken_ = LabelListRowAt(*ed_, ed_->LabelChoice.x, ed_->LabelChoice.y, x, y);
            int button = verb == "click" ? 1 : 2;
            Pointer(x, y, button);
            Pointer(x, y, 0);
        } else if (verb == "drag") {
            int x1, y1, x2, y2;
            in >> x1 >> y1 >> x2 >> y2;
            Pointer(x1, y1, 1);
            for (int step = 1; step <= 4; ++step) Pointer(x1 + (x2 - x1) * step / 4, y1 + (y2 - y1) * step / 4, 1);
            Pointer(x2, y2, 0);
        } else if (verb == "wheel") {
            int x, y, notches;
            in >> x >> y >> notches;
            Pointer(x, y, 0);
            platform_->QueueWheel(notches);
            platform_->QueueIdleFrames(notches < 0 ? -notches : notches);
        } else if (verb == "key") {
            std::string hex;
            in >> hex;
            std::string keys = Unhex(hex);
            swapKey_ = keys == CtrlKeyBytes('Z', false) || keys == CtrlKeyBytes('Y', false) ||
                       keys == CtrlKeyBytes('Z', true);
            // An extended key is a NUL and its scan code: one key, two bytes.
            for (size_t i = 0; i < keys.size(); ++i) {
                if (keys[i] == '\0' && i + 1 < keys.size()) {
                    platform_->QueueKey(keys.substr(i, 2));
                    ++i;
                } else {
                    platform_->QueueKey(keys.substr(i, 1));
                }
            }
        } else if (verb == "outside") {
            int pick = 0;
            in >> pick;
            OtherProgramSaves(pick);
            // Its notice comes as the operating system's would.
            platform_->QueueWorldChange();
        } else {
            int frames = 1;
            in >> frames;
            platform_->QueueIdleFrames(frames);
        }
    }

    // A second program saves the world between two events: a line of its
    // own after the header of one module, picked by `pick`; the file is
    // replaced as a new file.
    void OtherProgramSaves(int pick) {
        std::string text = files_.Get("gametext.dat");
        std::vector<size_t> headers;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            if (end - at >= 8 && text.compare(at + 4, 4, "****") == 0) headers.push_back(at);
            at = end + 1;
        }
        if (headers.empty()) return;
        const size_t at = headers[static_cast<size_t>(pick) % headers.size()];
        const size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string::npos) return;
        OutsideLine mark{text.substr(at, 4), "OUTSIDE " + std::to_string(++outsideSaves_)};
        text.insert(lineEnd + 1, mark.text + "\r\n");
        files_.Put("gametext.dat", text);
        Note("another program adds \"" + mark.text + "\" to " + mark.label);
        outside_.push_back(mark);
        // What the editor's next write is measured against.
        last_ = text;
        outsideSinceWrite_ = true;
    }

    // What the author has been shown of another program's lines: the bar's
    // refusal naming the module, or the line itself among the open body's.
    void LearnWhatWasShown() {
        const Editor& ed = *ed_;
        const bool refused = ed.MessageText.find(" changed on disk: ") != std::string::npos;
        const bool several = ed.MessageText.find(" more changed: Ctrl+") != std::string::npos;
        for (OutsideLine& mark : outside_) {
            if (refused && UpperCase(ed.MessageText.substr(0, 4)) == UpperCase(mark.label)) mark.told = true;
            // An undo or redo refused over several parts names the first
            // and counts the others: the author is told of them all.
            if (several) mark.told = true;
            if (ed.EditorActive == 1 && ed.CurrentModule == mark.label) {
                const auto& lines = ed.ModuleLines.Value().lines;
                if (std::find(lines.begin(), lines.end(), mark.text) != lines.end()) mark.told = true;
            }
        }
    }

    const MonkeyWorld& world_;
    MonkeyRun run_;
    std::mt19937_64 random_;
    std::vector<std::string> replay_;
    MemoryFiles files_;
    MonkeyReport report_;
    std::string last_;
    std::string before_;  // the file before the change that made last_
    std::string leftByEditor_;  // the file as the editor's last change left it
    bool swapKey_ = false;
    bool outsideSinceWrite_ = false;  // another program saved since the editor's last change of the file
    long changesBeforeEvent_ = 0;  // file changes counted when the event began
    std::string listTaken_;        // the label a click on the label list should take
    bool lastWasOutside_ = false; // the event was another program's save  // the event being run is Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z
    std::string openServer_, openLabel_;
    std::string lastPress_;
    std::optional<PendingDeletion> deleting_;
    // Lines another program put into modules while the editor ran.
    struct OutsideLine {
        std::string label;
        std::string text;
        bool told = false;
    };
    std::vector<OutsideLine> outside_;
    int outsideSaves_ = 0;
    bool leftDown_ = false;
    // Set only while Run has an editor alive; Next, Target and LabelAt rely on it.
    Editor* ed_ = nullptr;
    HeadlessPlatform* platform_ = nullptr;
};

}  // namespace

std::vector<MonkeyWorld> MonkeyWorlds() {
    std::vector<MonkeyWorld> worlds;
    std::filesystem::path folder = std::filesystem::path(BW_SOURCE_DIR) / "tests" / "worlds";
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) paths.push_back(entry.path());
    // Directory iteration has no defined order; sorting keeps the list the same from run to run.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) worlds.push_back({path.filename().string(), ReadFile(path.string())});
    // The demo world comes last, after those from the folder.
    worlds.push_back({"demo", DemoBytes()});
    return worlds;
}

// Each call uses its own Monkey, so runs share neither its files nor its random state.
MonkeyReport RunMonkey(const MonkeyWorld& world, const MonkeyRun& run) { return Monkey(world, run).Run(); }

}  // namespace bw::test
