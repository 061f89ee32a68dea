#pragma once

#include "info/productinfo.h"

#include <QByteArray>
#include <QString>

// The identity record found in a unit's 512-byte OTP block.
struct OtpInfo
{
    ProductInfo product;
    QByteArray extra = QByteArray(8, '\0'); // record bytes 8..15
    bool valid = false;
    bool blank = false;
};

OtpInfo parseOtpInfo(const QByteArray& bytes);
OtpInfo readOtpInfoFile(const QString& path);
QString otpInfoText(const OtpInfo& info);
