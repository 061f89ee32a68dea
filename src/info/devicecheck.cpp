#include "info/devicecheck.h"

#include "base/workdir.h"
#include "device/transfers.h"
#include "info/otpinfo.h"
#include "info/productinfo.h"

#include <QDebug>
#include <QFile>

namespace {

// The bytes the firmware information read asks for (ToolCommand::UploadFwInfo).
constexpr int fwInfoReadBytes = 2048;

} // namespace

FwInfo uploadFwInfo(const QString& serial)
{
    FirmwareRead how = FirmwareRead::Unread;
    return uploadFwInfo(serial, &how);
}

FwInfo uploadFwInfo(const QString& serial, FirmwareRead* how)
{
    *how = FirmwareRead::Unread;
    const QString path = workdir::path(workdir::uploadedFwInfo);
    removeFileIfPresent(path);
    const ToolResult result =
        runTool(ToolCommand::UploadFwInfo, QStringList{path} + unitArguments(serial));
    if (result.exitCode != 0)
        return FwInfo();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FwInfo();
    const QByteArray bytes = file.readAll();
    if (bytes.size() != fwInfoReadBytes) {
        qInfo().noquote() << QStringLiteral("The firmware information read delivered %1 of %2 "
                                            "bytes: the unit's firmware is taken as unread")
                                 .arg(bytes.size())
                                 .arg(fwInfoReadBytes);
        return FwInfo();
    }
    const FwInfo fw = parseFwInfo(bytes);
    if (fw.valid)
        *how = FirmwareRead::Block;
    else if (bytes.count('\xFF') == bytes.size())
        *how = FirmwareRead::Erased;
    else
        *how = FirmwareRead::NoBlock;
    return fw;
}

ToolResult checkDevice(DeviceInfo& info, const QString& serial)
{
    const QString otpPath = workdir::path(workdir::uploadedOtp);
    removeFileIfPresent(otpPath);
    ToolResult result =
        runTool(ToolCommand::UploadOtp, QStringList{otpPath} + unitArguments(serial));
    if (result.exitCode != 0)
        return result;

    const OtpInfo otp = readOtpInfoFile(otpPath);
    info.serial = serial;
    info.otp = otp;
    if (otp.blank)
        qInfo().noquote() << result.output << "OTP is blank.\n";

    info.valid = true;
    info.deviceType = otp.product.type;
    qInfo() << otpInfoText(otp);

    FirmwareRead how = FirmwareRead::Unread;
    const FwInfo fw = uploadFwInfo(serial, &how);
    info.fw = fw;
    info.firmwareRead = how;

    if (isSameProduct(fw.product, otp.product)) {
        info.fwRevision = fw.revision;
        qInfo().noquote() << deviceInfoText(info);
        qInfo().noquote() << fwInfoText(fw);
        return result;
    }

    result.output += QStringLiteral("FW assumed invalid because of product type mismatch.") +
                     QStringLiteral("\nOTP contains") + productInfoText(otp.product) +
                     QStringLiteral("\nwhereas FW contains\n") + fwInfoText(fw);
    qInfo().noquote() << result.output;
    info.fw.valid = false;
    return result;
}

ToolResult readIdentity(OtpInfo& otp, const QString& serial)
{
    const QString otpPath = workdir::path(workdir::uploadedOtp);
    removeFileIfPresent(otpPath);
    const ToolResult result =
        runTool(ToolCommand::UploadOtp, QStringList{otpPath} + unitArguments(serial));
    otp = result.exitCode == 0 ? readOtpInfoFile(otpPath) : OtpInfo();
    return result;
}

QString identityMismatch(const OtpInfo& announced, const OtpInfo& now)
{
    if (announced.blank != now.blank)
        return now.blank ? QStringLiteral(QT_TRANSLATE_NOOP("Reason", "its identity is now blank"))
                         : QStringLiteral(QT_TRANSLATE_NOOP(
                               "Reason", "its identity was blank and is not any more"));
    const auto name = [](const ProductInfo& p) {
        const QString shortName = typeShortName(p.type);
        return shortName.isEmpty() || !isTypeKnown(p.type)
                   ? QStringLiteral("unit of type %1").arg(p.rawType)
                   : shortName;
    };
    if (announced.product.type != now.product.type)
        return QStringLiteral("it is now a %1, not a %2")
            .arg(name(now.product), name(announced.product));
    const ProductInfo& a = announced.product;
    const ProductInfo& b = now.product;
    if (announced.valid != now.valid || a.rawType != b.rawType || a.byte1 != b.byte1 ||
        a.byte2 != b.byte2 || a.byte3 != b.byte3 || announced.extra != now.extra)
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "its identity bytes have changed"));
    return QString();
}
