#pragma once

#include "device/toolrunner.h"
#include "info/fwinfo.h"

// Reads the first 2 KB of the unit's flash (all units when the serial is empty) and
// decodes its FW info block; the empty record when the read fails.
FwInfo uploadFwInfo(const QString& serial = QString());
// The same, saying how the read went: a failed or short read is Unread, never Erased.
FwInfo uploadFwInfo(const QString& serial, FirmwareRead* how);

// Reads the unit's OTP block and FW info, decodes both and fills info in place.
// Returns the ToolResult of the OTP transfer. Both reads address only the unit
// with this serial number, which is recorded in info with the rest.
ToolResult checkDevice(DeviceInfo& info, const QString& serial = QString());

// Reads the unit's OTP block again (one short read of the unit with this serial
// number) into otp. Returns the ToolResult of the transfer.
ToolResult readIdentity(OtpInfo& otp, const QString& serial);

// Why the identity read now is not the one a unit was announced with (product
// type, blank or not, the identity bytes); empty when it is the same.
QString identityMismatch(const OtpInfo& announced, const OtpInfo& now);
