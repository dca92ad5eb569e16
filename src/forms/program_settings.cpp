/*
 * Each call opens a new per-user INI settings store, owned by the caller.
 */
#include "program_settings.h"

namespace zr::gui {

std::unique_ptr<QSettings> OpenProgramSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("zr250pro"),
                                       QStringLiteral("zr250pro"));
}

}  // namespace zr::gui
