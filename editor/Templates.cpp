#include "editor/Templates.h"

#include <array>

namespace bw {

namespace {
// Slot 0 is overwritten by each selection with the selected line; slot 37
// lies past the palette's wrap and is never shown.
constexpr std::array<const char*, 38> kTemplates = {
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
}  // namespace

void FillTemplateList(Editor& ed) {
    for (int slot = 0; slot < static_cast<int>(kTemplates.size()); ++slot) {
        ed.TemplateList(slot) = kTemplates[static_cast<size_t>(slot)];
    }
}

}  // namespace bw
