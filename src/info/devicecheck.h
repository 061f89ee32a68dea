#pragma once

#include "device/toolrunner.h"
#include "info/fwinfo.h"

// Reads the unit's OTP block and FW info, decodes both and fills info in place.
// Returns the ToolResult of the OTP transfer. Both reads address only the unit
// with this serial number, which is recorded in info with the rest.
ToolResult checkDevice(DeviceInfo& info, const QString& serial = QString());
