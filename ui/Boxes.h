// Boxes, framed windows and the hotspot registry.
//
// Screens draw through the named form:
//
//     DrawBox(ed, {18, 17, 280, 8}, "Server Directory", Filled(14, 0), kHot);
//     AddHotspot(ed, {304, 1, 10, 10}, "QUIT");
//     DrawWindow(ed, {1, 1, 304, 180}, "brasswhirl v1", WindowPart::Framed);
//
// The positional form below it is the toolkit routine itself, with its
// numeric background codes and flags; the named form only spells them out.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// A box at (x, y) covering columns x to x + w and rows y to y + h.
struct Rect {
    int x, y, w, h;
};

// How a box looks.
struct BoxLook {
    enum class Kind { Filled, Outlined, CaptionOnly, Invisible };
    Kind kind;
    int background;  // the fill colour of a filled box
    int text;        // the caption's colour
};
// Filled in `background`, edged and outlined, the caption in `text`.
constexpr BoxLook Filled(int background, int text) { return {BoxLook::Kind::Filled, background, text}; }
// A white outline and the caption.
constexpr BoxLook Outlined(int text) { return {BoxLook::Kind::Outlined, 0, text}; }
// The caption alone, indented.
constexpr BoxLook CaptionOnly(int text) { return {BoxLook::Kind::CaptionOnly, 0, text}; }
// Nothing drawn.
constexpr BoxLook Invisible() { return {BoxLook::Kind::Invisible, 0, 15}; }

// Whether the box's rectangle is registered with its caption as action label.
enum class Hot { No, Yes };
inline constexpr Hot kHot = Hot::Yes;

void DrawBox(Editor& ed, Rect box, const std::string& caption, BoxLook look, Hot hot = Hot::No);
// A filled row box whose caption is cut to what fits inside it, with a
// mark in its last cell when the caption goes on: drawing it costs what
// fits, whatever the caption's length. A caption that fits is drawn as
// DrawBox draws it.
void DrawRowBox(Editor& ed, Rect box, const std::string& caption, BoxLook look);
// How many characters of a caption a box `w` wide shows whole.
inline constexpr int CaptionRoom(int w) { return (w - 3) / 5; }
// An invisible hotspot: the rectangle registered under `label`, nothing drawn.
void AddHotspot(Editor& ed, Rect box, const std::string& label);

enum class WindowPart { Framed, TitleOnly };
// Framed: the whole framed window with its title; TitleOnly: the title alone.
void DrawWindow(Editor& ed, Rect window, const std::string& title, WindowPart part);

// The toolkit routines with their numeric codes. bg: a colour, -1 outline
// and caption, -2 caption only, -3 nothing (an invisible hotspot); hot = 1
// registers the rectangle with the caption as its action label.
void DrawBox(Editor& ed, int x, int y, int w, int h, const std::string& caption, int bg, int fg, int delay,
             int hot);
// frame = 1 draws the whole framed window; other values only the title.
void DrawWindow(Editor& ed, int x, int y, int w, int h, const std::string& title, int frame);

}  // namespace bw
