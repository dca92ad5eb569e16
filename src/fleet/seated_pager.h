// What the pager behind the board holds, looked at quietly before a unit is written: whether a pager
// is there at all, and whose image it holds by the fleet log.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "device_operations.h"
#include "device_view.h"
#include "fleet_log.h"

namespace zr {

struct SeatedPager {
    PeekResult result = PeekResult::NoBoard;
    // Every Write the log records of the image it holds, oldest first: by the image's identity, or
    // by its checksum where the log names no image (an older log's lines).
    std::vector<LoggedWrite> writtenWith;

    bool Present() const { return result == PeekResult::Read; }
    // Whether the log records it as written as this unit (now or with an earlier image of it).
    bool WrittenAs(std::string_view unit) const;
    // Whether it holds the image of this very Write.
    bool Holds(const LoggedWrite& write) const;
};

// A look behind the board shows nothing but keeps the front end's events flowing.
class EventsOnlyView final : public QuietView {
public:
    explicit EventsOnlyView(DeviceOperationView& shown) : shown_(shown) {}
    void ProcessEvents() override { shown_.ProcessEvents(); }

private:
    DeviceOperationView& shown_;
};

// Looks at the pager behind the board on `port` for `log`'s sake: a glance at its two checksum bytes
// tells whether a pager is there, and its whole memory is read only when that checksum is one an
// image the log names carries (a line without an image is matched by its checksum alone). Shows nothing but keeps `view`'s events flowing. `again`
// after a look that found the cradle empty takes the port as that look left it, open.
SeatedPager LookBehindBoard(CommPort& port, const PortNameTable& ports, const FleetLog& log,
                            DeviceOperationView& view, bool again = false);

}  // namespace zr
