// designer/ppDsgner_ShownBands.h
#pragma once

namespace vcl {
class Component;
}

/// The bands the designer window makes for a layout it shows (the default bands, the column bands
/// of several columns) are no change of the user's. Their notice of a new band comes posted, after
/// the window has made the layout current: it is told so here, and a layout opened untouched is
/// not offered for saving when it is closed.
void ppNoteBandMadeForShow(const vcl::Component *aBand);
/// Whether aBand was made for the show (and forgets it).
bool ppTakeBandMadeForShow(const vcl::Component *aBand);
