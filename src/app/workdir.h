#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// The private working directory that receives the extracted payload and the
// files the DFU tool reads and writes. Created before main() runs and removed
// with everything in it when the process ends.
namespace workdir {

enum FileId
{
    dfu_util = 0,
    firmware_dfu = 1,
    firmware_bin = 2,
    uploaded_FW = 3,
    uploaded_FW_info = 4,
    uploaded_OTP = 5,
};

extern QTemporaryDir tempDir;
extern QMap<FileId, QString> fileNames;

extern const QString firmwareDfu;    // "firmware.dfu"
extern const QString firmwareBin;    // "firmware.bin"
extern const QString uploadedFw;     // "uploaded_FW.bin"
extern const QString uploadedFwInfo; // "uploaded_FW_info.bin"
extern const QString uploadedOtp;    // "uploaded_OTP.bin"
extern const QString dfuUtilExe;     // "dfu-util.exe" on Windows, "dfu-util" elsewhere

// The working directory's path, "/", and the file name.
QString path(const QString& name);
// "%1/%2" with the working directory's path and dfuUtilExe.
QString dfuUtilPath();

} // namespace workdir

// Copies the named resources into the working directory, in order.
bool extractPayload(const QList<workdir::FileId>& ids, bool strict);

// Adds the three execute bits to the file's permissions.
bool makeExecutable(const QString& path);
