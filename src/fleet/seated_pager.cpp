/*
 * Looks quietly at the pager in the cradle to learn which Writes of the fleet log its image came
 * from. LookBehindBoard first glances at the two checksum bytes and stops there when no pager
 * answers or the log cannot hold that checksum. Only when the log names an image with that
 * checksum does it read the whole memory, in two halves, to get the image's identity. SeatedPager
 * keeps the last read's result and the matching log lines.
 */
#include "seated_pager.h"

#include <algorithm>

#include "device_view.h"
#include "image_identity.h"
#include "image_offsets.h"
#include "squelch_levels.h"

namespace zr {

bool SeatedPager::WrittenAs(std::string_view unit) const {
    return std::any_of(writtenWith.begin(), writtenWith.end(), [unit](const LoggedWrite& w) { return w.unit == unit; });
}

bool SeatedPager::Holds(const LoggedWrite& write) const {
    return std::find(writtenWith.begin(), writtenWith.end(), write) != writtenWith.end();
}

SeatedPager LookBehindBoard(CommPort& port, const PortNameTable& ports, const FleetLog& log,
                            DeviceOperationView& view, bool again) {
    SeatedPager seated;
    PagerImage held{};
    EventsOnlyView quiet(view);
    const SquelchLevelTable levels = BuiltInSquelchLevelTable();
    const DeviceContext context{port, ports, 0, held, levels, quiet};
    seated.result = GlancePagerMemory(context, kChecksumOffset, 2, again);
    if (!seated.Present()) return seated;
    const std::uint16_t checksum = GetWord16(held, kChecksumOffset);
    if (!log.MayHold(checksum)) return seated;
    std::string identity;  // of its whole memory, read only when an image the log names may be it
    if (log.NamesImageWith(checksum)) {
        constexpr auto kHalf = static_cast<std::uint8_t>(kImageSize / 2);
        for (std::uint16_t address = 0; address < kImageSize; address += kHalf) {
            // A pager pulled during the read is a pager gone: no Read's 3 s for it.
            seated.result = GlancePagerMemory(context, address, kHalf);
            if (!seated.Present()) return seated;
        }
        identity = ImageIdentity(held);
    }
    // Lines with an identity must match it; when the memory was not read, the identity stays
    // empty, so only lines without one, matched by checksum, can be kept.
    for (const LoggedWrite& write : log.writes)
        if (write.identity.empty() ? write.checksum == checksum : write.identity == identity)
            seated.writtenWith.push_back(write);
    return seated;
}

}  // namespace zr
