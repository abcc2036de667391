/*
 * Shows a line of help for the hotspot under the pointer and puts back what it covered. PointAt
 * asks HoverHelpText for the words, HelpPlace for the spot, then saves the pixels there and draws
 * the box; EndHover copies them back. Both share ed.Hover, whose hotspot number is nonzero only
 * while help is on screen, when its place and saved block belong together. EndHover has to run
 * before the screen beneath changes, or it would put old pixels over the new ones.
 */
#include "editor/HoverHelp.h"

#include <string_view>

#include "catalogue/DeletionPrompt.h"
#include "catalogue/Find.h"
#include "core/Limits.h"
#include "editor/LineCommands.h"
#include "editor/TemplateListScreen.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

// One row of the table: a label is compared whole and case by case, so "EDIT" and "EDIT2" need a
// row each.
struct Help {
    std::string_view label;
    std::string_view text;
};

// Every fixed hotspot label and what it does. CANCLE means two things: on
// the tool strip it is here; on the new server's map it is below.
constexpr Help kHelp[] = {
    {"QUIT", "QUIT: leaves the editor (asks first if work is unsaved)"},
    {"SAVE", "SAVE: writes the module's lines to the world file"},
    {"EDIT", "EDIT: changes the module's label and description"},
    {"EDIT2", "EDIT: changes a module's label and description"},
    {"DEL", "DEL: deletes a module or the whole server (asks first)"},
    {"preview", "preview: runs the game on this world"},
    {"Server Directory", "Server Directory: the world's servers, listed below"},
    {"ADD NEW SERVER", "ADD NEW SERVER: places a new server on the map"},
    {"ADD NEW SUB MODULE", "ADD NEW SUB MODULE: adds a module to this server"},
    {"BACK", "BACK: returns to the server directory"},
    {"scrollUP", "scroll up: shows the entries before"},
    {"scrollDN", "scroll down: shows the entries after"},
    {"MANUAL LINE EDIT", "MANUAL LINE EDIT: types over the selected line"},
    {"ERASE LINE", "ERASE LINE: empties the selected line"},
    {"INSERT BLANK LINE", "INSERT BLANK LINE: adds an empty line above it"},
    {"DELETE BLANK LINE", "DELETE BLANK LINE: removes the selected empty line"},
    {"COPY", "COPY: copies the selected line"},
    {"PASTE", "PASTE: puts the copied line over the selected one"},
    {"COPY ALL", "COPY ALL: copies every line of the module"},
    {"PASTE ALL", "PASTE ALL: puts the copied lines over the module's"},
    {"CANCLE", "CANCLE: ends the selection, nothing changed"},
    {"<", "<: the template before"},
    {">", ">: the template after"},
    {kPaletteBarLabel, "template bar: click to type this template into the line"},
    {kTemplatesButton, "ALL: lists every template to pick from (Ctrl+T)"},
    {kTemplatesBack, "back: returns to the line, still selected (Escape)"},
    {kTemplatesUp, "scroll up: shows the templates before"},
    {kTemplatesDown, "scroll down: shows the templates after"},
    {kFindBack, "back: returns to where the search began"},
    {kFindUp, "scroll up: shows the results before"},
    {kFindDown, "scroll down: shows the results after"},
    {kDeleteServerLabel, "the server bar: click to delete the whole server"},
    {kDeleteLabel, "DEL: click again to delete"},
    {"MAP", "MAP: click where the new server goes"},
};

constexpr std::string_view kMapCancel = "CANCLE: back to the directory, no server made";

// compare stops at the end of a shorter string, so "ID" against "ID: " is simply unequal and needs
// no length test first.
bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool IsListed(const StringTable& table, const std::string& label) {
    // An empty label would otherwise match any empty entry of the table.
    if (label.empty()) return false;
    for (int i = 1; i <= kTableEntries; ++i)
        if (table(i) == label) return true;
    return false;
}

// Where the help goes: in the bar, or below it on the screens whose bar row
// holds buttons, or for a button of the bar row itself.
void HelpPlace(const Editor& ed, int hotspot, int& x, int& y) {
    x = kMessageX;
    const bool barHoldsButtons = ed.Screen.kind == ScreenKind::Directory || ed.Screen.kind == ScreenKind::ModuleList ||
                                 ed.Screen.kind == ScreenKind::CreationMap;
    // Tests for overlap with the bar's rows, edges excluded: a button whose foot is exactly at
    // kMessageY, or whose top is at kMessageY + kMessageH, does not count. Help for an overlapping
    // button goes below, so that it does not cover the button it explains.
    const bool inBarRow = ed.HotY(hotspot) < kMessageY + kMessageH && ed.HotY(hotspot) + ed.HotH(hotspot) > kMessageY;
    y = barHoldsButtons || inBarRow ? kBelowBarY : kMessageY;
}

}  // namespace

// Each far edge may fall one pixel short: a hotspot at 0,0 that is kScreenWidth - 1 wide and
// kScreenHeight - 1 high still counts. The number is not range-checked here; HoverHelpText does
// that before it calls.
bool IsCatchAllHotspot(const Editor& ed, int hotspot) {
    return ed.HotX(hotspot) <= 0 && ed.HotY(hotspot) <= 0 && ed.HotX(hotspot) + ed.HotW(hotspot) >= kScreenWidth - 1 &&
           ed.HotY(hotspot) + ed.HotH(hotspot) >= kScreenHeight - 1;
}

std::string HoverHelpText(const Editor& ed, int hotspot) {
    if (hotspot < 1 || hotspot > ed.HotspotCount || IsCatchAllHotspot(ed, hotspot)) return "";
    const std::string& label = ed.HotAction(hotspot);
    // Has to come before the table, whose own CANCLE row would otherwise answer with the tool
    // strip's meaning.
    if (label == "CANCLE" && ed.Screen.kind == ScreenKind::CreationMap) return std::string(kMapCancel);
    for (const Help& help : kHelp)
        if (label == help.label) return std::string(help.text);
    // The rows: what they list decides what a click on one does.
    if (StartsWith(label, "ID: ")) return "a line: click to select it, then pick a tool";
    if (StartsWith(label, "TPL:")) return "a template: click to take it into the line";
    if (StartsWith(label, "DEL:")) return "a module: click to delete it";
    if (StartsWith(label, "FIND:")) return "a found line: click to open its module there";
    // Server and module rows carry their own names as labels, so the screen decides the meaning:
    // the same server name is the way back in the editor and a row to open in the directory.
    if (ed.EditorActive == 1 && label == ed.CurrentServer) return "the server bar: back to its module list";
    if (ed.Screen.kind == ScreenKind::Directory && IsListed(ed.ServerEntries, label))
        return "a server: click to list its modules";
    if (ed.Screen.kind == ScreenKind::ModuleList && IsListed(ed.ModuleEntries, label))
        return "a module: click to open its lines";
    return "";
}

void EndHover(Editor& ed) {
    HoverHelpShown& shown = ed.Hover;
    // Makes a second call harmless: without a help on show, the saved block is out of date and
    // must not be drawn.
    if (shown.hotspot == 0) return;
    shown.hotspot = 0;
    PutBlockClipped(ed, shown.x, shown.y, shown.under, kCopyMode);
}

void PointAt(Editor& ed, int hotspot) {
    if (hotspot == ed.Hover.hotspot) return;
    // The old help goes first, because HelpPlace overwrites the x and y it is restored at, and the
    // capture below would otherwise save the old help as background.
    EndHover(ed);
    const std::string text = HoverHelpText(ed, hotspot);
    if (text.empty()) return;
    HoverHelpShown& shown = ed.Hover;
    HelpPlace(ed, hotspot, shown.x, shown.y);
    // The capture has to precede DrawBox, or EndHover would put the help itself back instead of
    // what lay under it.
    CaptureBlock(ed, shown.x, shown.y, shown.x + kMessageW, shown.y + kMessageH, shown.under);
    shown.hotspot = hotspot;
    DrawBox(ed, {shown.x, shown.y, kMessageW, kMessageH}, text, Filled(0, 15));
}

}  // namespace bw
