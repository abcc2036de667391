#include "catalogue/ServerCreation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "catalogue/GameText.h"
#include "catalogue/ServerScreen.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/EditField.h"
#include "ui/Image.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

// A map coordinate as exactly three digits.
std::string ThreeDigits(int n) {
    std::string digits = Digits(n);
    while (digits.size() < 3) digits.insert(0, "0");
    return digits;
}

// A server column is taken when any server of the file has the same map x,
// whatever its map y.
bool MapColumnTaken(const std::vector<std::string>& servers, const std::string& xDigits) {
    for (const std::string& server : servers)
        if (Chars(server, 2, 4) == xDigits) return true;
    return false;
}

// The directory shows 100 servers; a 101st could never be listed or given
// modules, so none is added once the file holds 100. True when refused: the
// directory is showing again.
bool RefusedAsFull(Editor& ed, const std::vector<std::string>& servers) {
    if (static_cast<int>(servers.size()) < kTableEntries) return false;
    KeepMessage(ed, "error: directory full... nothing added.");
    HoldScreen(ed, 2);
    ed.ActionText.clear();
    GoToServerScreen(ed, kDirectoryScreen);
    return true;
}

// 0 to 898 from a generator seeded with the time of day, once per creation.
int AddressSuffix(Editor& ed) {
    ClockReading now = ed.platform.Now();
    ed.platform.SeedRandom(static_cast<uint32_t>((now.hour * 60 + now.minute) * 60 + now.second));
    return static_cast<int>(std::floor(ed.platform.Random() * 899));
}

// The map's inside: where a click can land (the outline is the hotspot's
// border, which never hits).
constexpr int kMapLeft = 21, kMapTop = 41, kMapRight = 198, kMapBottom = 163;
// The taken places stand out on the map's greens in yellow, away from the
// click's green circle.
constexpr int kTakenColour = 14;

// A server's map point from its address digits ("#xxx.yyy..."); none for a
// hand-written line whose digits are not a point on the map.
std::optional<std::pair<int, int>> MapPoint(const std::string& server) {
    const std::string x = Chars(server, 2, 4), y = Chars(server, 6, 8);
    auto digits = [](const std::string& d) {
        return d.size() == 3 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(x) || !digits(y) || Chars(server, 5, 5) != ".") return std::nullopt;
    int sx = std::stoi(x) + 11, sy = std::stoi(y) + 25;
    if (sx < kMapLeft || sx > kMapRight || sy < kMapTop || sy > kMapBottom) return std::nullopt;
    return std::make_pair(sx, sy);
}

// Every server already placed: a cross at its point, and a tick at the
// top and the bottom of the map in its column, the column a new server
// cannot have.
void MarkPlacedServers(Editor& ed, const std::vector<std::string>& servers) {
    for (const std::string& server : servers) {
        std::optional<std::pair<int, int>> point = MapPoint(server);
        if (!point) continue;
        auto [x, y] = *point;
        DrawLine(ed, std::max(x - 2, kMapLeft), y, std::min(x + 2, kMapRight), y, kTakenColour);
        DrawLine(ed, x, std::max(y - 2, kMapTop), x, std::min(y + 2, kMapBottom), kTakenColour);
        DrawLine(ed, x, kMapTop, x, kMapTop + 2, kTakenColour);
        DrawLine(ed, x, kMapBottom - 2, x, kMapBottom, kTakenColour);
    }
}


// The map over the directory, each of `servers` marked on it.
void DrawMap(Editor& ed, const std::vector<std::string>& servers) {
    ed.HotspotCount = 0;
    AddHotspot(ed, {304, 1, 10, 10}, "QUIT");
    DrawWindow(ed, {8, 15, 290, 150}, "add new server", WindowPart::Framed);
    LoadImage(ed, "BIGMAP.img", 20, 40, 22500, kCopyMode);
    MarkPlacedServers(ed, servers);
    // A failed creation comes back here with its reason in the bar.
    if (!RedrawMessage(ed)) ShowMessage(ed, "select a map location for the new server");
    DrawBox(ed, {20, 40, 179, 124}, "MAP", Outlined(15), kHot);
    DrawBox(ed, {269, 180, 37, 8}, "CANCLE", Filled(0, 10), kHot);
}

// The map from the state: the directory under it as it showed when the
// map opened over it (its row below the bar too: a kept message there stays
// while the map's own bar asks for a place or says why a creation failed),
// and the map over it with the servers read for it.
void DrawMapOverDirectory(Editor& ed) {
    DrawDirectoryShowing(ed, ed.Screen.belowBar);
    DrawMap(ed, ed.NewServerMap.placed);
}

}  // namespace

void ShowNewServerScreen(Editor& ed) {
    std::vector<std::string> servers = ReadDirectoryLines(ed);
    if (RefusedAsFull(ed, servers)) return;
    ed.NewServerMap.placed = std::move(servers);
    ScreenIsNow(ed, ScreenKind::CreationMap, DrawMapOverDirectory);
}

void ReadNewServerMap(Editor& ed) { ed.NewServerMap.placed = ReadDirectoryLines(ed); }

void LeaveNewServerScreen(Editor& ed) {
    ed.NewServerMap = {};
    ed.HotspotCount = 0;
    GoToServerScreen(ed, kDirectoryScreen);
}

bool CreateServerAtMapPoint(Editor& ed) {
    // The map point counts from a fixed origin at (11, 25), not from the
    // picture's corner.
    int mapX = ed.MouseX - 11;
    int mapY = ed.MouseY - 25;
    // The file may have changed since the map was shown.
    std::vector<std::string> servers = ReadDirectoryLines(ed);
    if (RefusedAsFull(ed, servers)) return false;
    DrawCircle(ed, ed.MouseX, ed.MouseY, 2, 10);
    ShowMessage(ed, "Enter a name for the new server");
    DrawBox(ed, {19, 30, 180, 8}, "SERVER:", Filled(0, 10));
    // An empty answer asks again; Escape gives up with nothing written.
    do {
        EditField(ed, 53, 30, 28, 15);
        if (ed.FieldExitKey == kFieldEscape) {
            ed.InputText.clear();
            ed.ActionText.clear();
            LeaveNewServerScreen(ed);
            return false;
        }
    } while (ed.InputText.empty());
    ed.NewServerName = ed.InputText;

    std::string xDigits = ThreeDigits(mapX);
    std::string yDigits = ThreeDigits(mapY);
    if (MapColumnTaken(servers, xDigits)) {
        ShowMessage(ed, "error: duplicate location... try again.");
        HoldScreen(ed, 2);
        ed.ActionText = "ADD NEW SERVER";
        return true;
    }

    ed.NewServerAddress = xDigits + "." + yDigits + ".000." + Digits(AddressSuffix(ed));
    std::string directoryLine = "#" + ed.NewServerAddress + " " + ed.NewServerName;
    bool recorded = WriteOrReport(ed, ed.GameTextFileName, [&] { RecordServer(ed, servers, directoryLine); });
    ed.NewServerAddress.clear();
    ed.NewServerName.clear();
    ed.InputText.clear();
    ed.ActionText.clear();
    if (!recorded) {
        // Neither file changed: the map stays, its bar saying why, for
        // another try or CANCLE.
        ShowNewServerScreen(ed);
        return false;
    }
    KeepMessage(ed, UpperCase(directoryLine) + " has been created");
    HoldScreen(ed, 1);
    GoToServerScreen(ed, kDirectoryScreen);
    return false;
}

}  // namespace bw
