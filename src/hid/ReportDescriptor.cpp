/*
 * Finds a report ID of one type by binary search, which needs that type's IDs in ascending order.
 */
#include "hid/ReportDescriptor.h"

#include <algorithm>

bool HidCollectionInfo::HasReportId(HidReportType type, uint8_t id) const
{
    const auto& ids = ReportIds(type);
    return std::binary_search(ids.begin(), ids.end(), id);
}
