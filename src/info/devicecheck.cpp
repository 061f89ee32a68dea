#include "info/devicecheck.h"

#include "app/workdir.h"
#include "device/transfers.h"
#include "info/otpinfo.h"
#include "info/productinfo.h"

#include <QDebug>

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
    info.fw.valid = false;
    return result;
}
