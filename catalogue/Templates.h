// The command template catalogue's texts: the 36 ready-made starting lines
// of the palette and the two "(CLEAR)" slots around them. They live here,
// below the editor, because they say more than what the palette shows: the
// placeholders "goto", "GOTO" and "LABEL" mark the fields that name another
// module, and the link rule (catalogue/Links.h) reads them from here.
#pragma once
#include <array>

namespace bw {

inline constexpr int kTemplateSlots = 38;
// The slots the palette steps through: 0 (the selected line) to 36.
inline constexpr int kFirstTemplate = 1;
inline constexpr int kLastTemplate = 36;

// Slot 0 is overwritten by each selection with the selected line; slot 37
// lies past the palette's wrap and is never shown.
inline constexpr std::array<const char*, kTemplateSlots> kTemplateTexts = {
    "(CLEAR)",
    "(GO):goto",
    "(BACK)(B):goto",
    "(STOP)",
    "(STALL):##",
    "(EXIT)(B)",
    "(LINE):#",
    "(COLOR):###",
    "(BIG):Server Title Text",
    "(IMAGE):name.img,x,y,size",
    "(PROGRESS):##:Box Title",
    "(SOUND):##",
    "(SEL)(B):disconnect",
    "(SEL)(B):proxy server",
    "(SEL)(B):reset",
    "(SEL)(L):(LINK):GOTO:buttontext",
    "(SHOP),Name,Ver,Type,Size,Cost,goto",
    "(FILE),Name,Ver,Type,Size,Cost,goto",
    "(HARD),Name,val1,type,val2,cost,goto",
    "(TRACE):##",
    "(LOGS):#",
    "(ADDLINK):LABEL",
    "(BOX),x,y,len,wid,color",
    "(BGCOL):###",
    "(SCORE):#####",
    "(CREDIT):#####",
    "(BANK),ID#,Button lable,funds,goto",
    "(BUST)",
    "(SECURE),1,username,password,goto",
    "(SECURE),2,firewall,#,goto",
    "(SECURE),3,proxy,#,goto",
    "(SECURE),4,monitor,#,goto",
    "(SECURE),5,decoder,#,goto",
    "(SECURE),6,log user,none,none",
    "(SECURE),7,username,pass,goto",
    "(PLOTTRIG):###",
    "(PLOTCHEK):###:GOTO",
    "(CLEAR)",
};

}  // namespace bw
