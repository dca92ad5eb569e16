// The menu bar as the keyboard uses it: a lone Alt (or F10) gives it the keyboard with its first
// title chosen, and the chosen title is drawn as chosen, as when its menu is open, so that the
// technician sees where Left, Right and Down will go. Some styles (Fusion) mark a title only while
// its menu is open.
#pragma once

class QMenuBar;

namespace zr::gui {

void MarkChosenMenuTitle(QMenuBar* bar);

}  // namespace zr::gui
