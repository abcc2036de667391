// Following a link from the module editor: with a link line selected, the
// follow key opens the module its link names, in whatever server holds it;
// the back key returns to the module the link was followed from. Both pass
// the unsaved-changes guard first, as every way out of a module does.
#pragma once
#include <functional>

#include "core/Editor.h"

namespace bw {

// The keys' action labels: no screen registers them, so no click makes them.
inline constexpr const char* kFollowLinkLabel = "FOLLOW LINK";
inline constexpr const char* kLinkBackLabel = "LINK BACK";

// Whether each key means something now: follow with a line selected in
// the editor, back while browsing it with somewhere to go back to.
bool FollowKeyApplies(const Editor& ed);
bool BackKeyApplies(const Editor& ed);

// `mayLeave` is the guard: asked only once there is a module to go to,
// false keeps the author where they are (it said why).
void FollowSelectedLink(Editor& ed, const std::function<bool()>& mayLeave);
void FollowLinkBack(Editor& ed, const std::function<bool()>& mayLeave);

}  // namespace bw
