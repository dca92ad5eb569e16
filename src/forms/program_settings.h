// What the window remembers from one start to the next (the fleet dialog's files): an INI file of
// the user's own (~/.config/zr250pro/zr250pro.ini, %APPDATA%\zr250pro\zr250pro.ini on Windows).
#pragma once

#include <QSettings>
#include <memory>

namespace zr::gui {

std::unique_ptr<QSettings> OpenProgramSettings();

}  // namespace zr::gui
