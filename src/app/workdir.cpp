/*
 * Keeps one private temporary directory for the whole process and fills it with files from the
 * program's resources. The directory is made during static initialisation, so a failure to create
 * it is reported only when extractPayload() checks it. On Unix a copied tool still needs
 * makeExecutable() before it can be started.
 */
#include "app/workdir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString dfuUtilFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("dfu-util.exe");
#else
    // The runner starts "<dir>/dfu-util"; only Windows appends ".exe" by itself.
    return QStringLiteral("dfu-util");
#endif
}
} // namespace

namespace workdir {

// Constructed in this order before main() runs; destroyed in reverse order after it returns.
QTemporaryDir tempDir(QDir::tempPath() + QStringLiteral("/upgrade_XXXXXX"));

QMap<FileId, QString> fileNames{
    {dfu_util, dfuUtilFileName()},
    {firmware_dfu, QStringLiteral("firmware.dfu")},
    {firmware_bin, QStringLiteral("firmware.bin")},
    {uploaded_FW, QStringLiteral("uploaded_FW.bin")},
    {uploaded_FW_info, QStringLiteral("uploaded_FW_info.bin")},
    {uploaded_OTP, QStringLiteral("uploaded_OTP.bin")},
};

const QString firmwareDfu = QStringLiteral("firmware.dfu");
const QString firmwareBin = QStringLiteral("firmware.bin");
const QString uploadedFw = QStringLiteral("uploaded_FW.bin");
const QString uploadedFwInfo = QStringLiteral("uploaded_FW_info.bin");
const QString uploadedOtp = QStringLiteral("uploaded_OTP.bin");
const QString dfuUtilExe = dfuUtilFileName();

QString path(const QString& name)
{
    return tempDir.path() + QLatin1Char('/') + name;
}

QString dfuUtilPath()
{
    // Both values go in with one call, so a "%2" inside the directory's path is not taken for a
    // placeholder.
    return QStringLiteral("%1/%2").arg(tempDir.path(), dfuUtilExe);
}

} // namespace workdir

bool extractPayload(const QList<workdir::FileId>& ids, bool strict)
{
    if (!workdir::tempDir.isValid()) {
        qInfo() << "Failed to create temporary directory:" << workdir::tempDir.errorString();
        return false;
    }
    bool allCopied = true;
    for (const workdir::FileId id : ids) {
        const QString name = workdir::fileNames[id];
        // QFile::copy() does not overwrite, so extracting the same name twice counts as a failure;
        // the loop still goes on to the remaining files.
        if (QFile::copy(QStringLiteral(":resources/") + name, workdir::path(name))) {
            qDebug() << "Extracted " << name;
        } else {
            qInfo() << "Failed to extract " << name;
            allCopied = false;
        }
    }
    // Without strict, failed copies are only logged.
    return strict ? allCopied : true;
}

bool makeExecutable(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        qWarning() << "Failed to mark file (doesn't exist) as executable:" << path;
        return false;
    }
    qDebug() << "Changing file permissions to make it executable:" << path;
    // One hex digit each for user, group and others: 0x6644 (rw-r--r--) becomes 0x6755
    // (rwxr-xr-x).
    const QFileDevice::Permissions execBits(0x111);
    return file.setPermissions(file.permissions() | execBits);
}
