#pragma once

#include "info/otpinfo.h"
#include "info/productinfo.h"

#include <QByteArray>
#include <QDebug>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVector>

// The firmware information block that every firmware image carries.
struct FwInfo
{
    ProductInfo product;
    QString name;
    QString revision;
    QVector<QPair<QString, QString>> details;
    bool valid = false;
};

// What the read of a unit's firmware information block found.
enum class FirmwareRead : uint8_t
{
    Unread,  // the read failed, or did not deliver the whole block
    Erased,  // every byte read is 0xFF: the flash holds no firmware
    NoBlock, // readable, not erased, but no firmware information block in it
    Block,   // a firmware information block was found
};

// What the device check found about a connected unit.
struct DeviceInfo
{
    bool valid = false;
    QString fwRevision;
    OtpInfo otp;
    FwInfo fw;
    uint8_t deviceType = 0;
    QString serial; // the listing's serial number of the unit read; not in the text form
    FirmwareRead firmwareRead = FirmwareRead::Unread; // how the read of `fw` went
};

FwInfo parseFwInfo(const QByteArray& bytes);
FwInfo readFwInfoFile(const QString& path);
QString fwInfoText(const FwInfo& info);
QString deviceInfoText(const DeviceInfo& info);

// The firmware information of the embedded raw image in the working directory,
// read on the first call only.
const FwInfo& desiredFwInfo();

// Written unquoted, as their text form.
QDebug operator<<(QDebug dbg, const FwInfo& info);
QDebug operator<<(QDebug dbg, const DeviceInfo& info);

Q_DECLARE_METATYPE(DeviceInfo)
