/*
 * Reads a unit's OTP block and firmware info through the external tool and checks that both name
 * the same product. Each read removes the old file in the work directory, lets the tool write a
 * new one and decodes it only when the exit code is 0. checkDevice() and readIdentity() use the
 * same OTP file, so their transfers must not overlap. Comparing two identities works on decoded
 * records alone.
 */
#include "info/devicecheck.h"

#include "base/workdir.h"
#include "device/transfers.h"
#include "info/otpinfo.h"
#include "info/productinfo.h"

#include <QDebug>

FwInfo uploadFwInfo(const QString& serial)
{
    const QString path = workdir::path(workdir::uploadedFwInfo);
    // A file left from an earlier read could otherwise be decoded as this unit's.
    removeFileIfPresent(path);
    const ToolResult result =
        runTool(ToolCommand::UploadFwInfo, QStringList{path} + unitArguments(serial));
    if (result.exitCode != 0)
        return FwInfo();
    return readFwInfoFile(path);
}

ToolResult checkDevice(DeviceInfo& info, const QString& serial)
{
    const QString otpPath = workdir::path(workdir::uploadedOtp);
    removeFileIfPresent(otpPath);
    ToolResult result =
        runTool(ToolCommand::UploadOtp, QStringList{otpPath} + unitArguments(serial));
    // Nothing in info has been changed yet, so a failed read leaves the caller's record as it was.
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

    // A failure of this second read does not show in the returned exit code, which remains that of
    // the OTP read.
    const FwInfo fw = uploadFwInfo(serial);
    info.fw = fw;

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
    // Only the firmware part is marked invalid; info.valid stays true and fwRevision keeps the
    // value it came with.
    info.fw.valid = false;
    return result;
}

ToolResult readIdentity(OtpInfo& otp, const QString& serial)
{
    const QString otpPath = workdir::path(workdir::uploadedOtp);
    removeFileIfPresent(otpPath);
    const ToolResult result =
        runTool(ToolCommand::UploadOtp, QStringList{otpPath} + unitArguments(serial));
    // A failed read replaces otp with an empty record, so the exit code has to be checked before
    // otp is compared.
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
    // Blank state and type are equal from here on; what can still differ is the raw bytes, the
    // extra data or the validity.
    const ProductInfo& a = announced.product;
    const ProductInfo& b = now.product;
    if (announced.valid != now.valid || a.rawType != b.rawType || a.byte1 != b.byte1 ||
        a.byte2 != b.byte2 || a.byte3 != b.byte3 || announced.extra != now.extra)
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "its identity bytes have changed"));
    return QString();
}
