#pragma once

#include "device/toolrunner.h"
#include "info/fwinfo.h"

// Reads the unit's OTP block and FW info, decodes both and fills info in place.
// Returns the ToolResult of the OTP transfer.
ToolResult checkDevice(DeviceInfo& info);
