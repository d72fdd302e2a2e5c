// The overlay scripts of the menu and the intro, with the caption and logo pictures their
// overlays show.
#pragma once

#include <string>
#include <vector>

namespace datagen
{

struct MenuOverlay
{
    const char* name;
    const char* in;  // the animation that brings it in
    const char* out; // the one that takes it away (and off the render list)
};

// Every overlay the menu screens start, with the animation names they use.
const std::vector<MenuOverlay>& MenuOverlays();
// The intro's logos in the order they play.
const std::vector<const char*>& IntroLogos();

// run/qx/data/menu.ovl and its pictures in run/qx/overlays.
bool MakeMenuOverlays(const std::string& runDir);
// run/qx/data/intro.ovl and its logo pictures in run/qx/overlays.
bool MakeIntroOverlays(const std::string& runDir);

} // namespace datagen
