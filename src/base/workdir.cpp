#include "base/workdir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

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

QString baseDirectory()
{
    // The toolkit's value is the canonical path, so empty when TMPDIR (or /tmp) is missing.
    const QString resolved = QDir::tempPath();
    if (!resolved.isEmpty())
        return resolved;
    const QString given = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(given.isEmpty() ? QStringLiteral("/tmp") : given);
}

QString templatePath()
{
    return baseDirectory() + QStringLiteral("/upgrade_XXXXXX");
}

QTemporaryDir& tempDir()
{
    // Made on the first call; removed with its content when the process ends.
    static QTemporaryDir dir(templatePath());
    return dir;
}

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
    if (!tempDir().isValid())
        return QString();
    return tempDir().path() + QLatin1Char('/') + name;
}

QString dfuUtilPath()
{
    if (!tempDir().isValid())
        return QString();
    return QStringLiteral("%1/%2").arg(tempDir().path(), dfuUtilExe);
}

} // namespace workdir

namespace {

// A plain copy as QFile::copy makes it (never over an existing file, with the
// resource's read-only permissions, nothing left behind on failure), but one that
// keeps the system's reason when it fails.
bool copyResource(const QString& name, QString* reason)
{
    QFile in(QStringLiteral(":resources/") + name);
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = in.errorString();
        return false;
    }
    QFile out(workdir::path(name));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *reason = out.errorString();
        return false;
    }
    // The resources are stored uncompressed: written straight from the program's
    // image, without a copy on the heap (a compressed one is read first).
    qint64 size = in.size();
    QByteArray copy;
    const char* content = reinterpret_cast<const char*>(in.map(0, size));
    if (!content) {
        copy = in.readAll();
        content = copy.constData();
        size = copy.size();
    }
    // A short write (the disk fills up) sets no error; the next write tells why.
    qint64 written = 0;
    while (written < size) {
        const qint64 n = out.write(content + written, size - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written < size || !out.flush()) {
        *reason = out.errorString();
        out.close();
        out.remove();
        return false;
    }
    out.close();
    if (!out.setPermissions(in.permissions())) {
        *reason = out.errorString();
        out.remove();
        return false;
    }
    return true;
}

} // namespace

bool carriesTool()
{
    return systemToolPath().isEmpty();
}

QString systemToolPath()
{
#ifdef KELVARO_SYSTEM_DFU_UTIL
    return QStringLiteral(KELVARO_SYSTEM_DFU_UTIL);
#else
    return QString();
#endif
}

QString toolDirectoryPath()
{
    if (!carriesTool())
        return QFileInfo(systemToolPath()).path();
    return workdir::tempDir().path();
}

bool extractPayload(const QList<workdir::FileId>& ids, bool strict, QString* failure)
{
    QTemporaryDir& dir = workdir::tempDir();
    if (!dir.isValid()) {
        qInfo() << "Failed to create temporary directory:" << dir.errorString();
        if (failure)
            *failure = dir.errorString();
        return false;
    }
    bool allCopied = true;
    for (const workdir::FileId id : ids) {
        const QString name = workdir::fileNames[id];
        QString reason;
        if (copyResource(name, &reason)) {
            qDebug() << "Extracted " << name;
        } else {
            qInfo() << "Failed to extract " << name;
            if (failure && allCopied)
                *failure = name + QStringLiteral(": ") + reason;
            allCopied = false;
        }
    }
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
    const QFileDevice::Permissions execBits(0x111);
    return file.setPermissions(file.permissions() | execBits);
}

QString workingDirectoryFailure()
{
    QTemporaryDir& dir = workdir::tempDir();
    if (dir.isValid())
        return QString();
    return QStringLiteral("Cannot create the working directory \"%1\": %2. "
                          "Set TMPDIR to an existing, writable directory.")
        .arg(workdir::templatePath(), dir.errorString());
}

bool prepareWorkingDirectory(QString* failure)
{
    QTemporaryDir& dir = workdir::tempDir();
    if (!dir.isValid()) {
        *failure = workingDirectoryFailure();
        return false;
    }

    // Nothing executable lands in the working directory unless the program carries its tool.
    QList<workdir::FileId> ids{workdir::firmware_dfu, workdir::firmware_bin};
    if (carriesTool())
        ids << workdir::dfu_util;
    QString reason;
    if (!extractPayload(ids, true, &reason)) {
        dir.remove();
        *failure = QStringLiteral("Cannot fill the working directory \"%1\": %2. "
                                  "Free some space there or set TMPDIR to another directory.")
                       .arg(dir.path(), reason);
        return false;
    }
    if (carriesTool() && !makeExecutable(workdir::dfuUtilPath())) {
        dir.remove();
        *failure = QStringLiteral("Cannot mark \"%1\" executable in the working directory \"%2\".")
                       .arg(workdir::dfuUtilExe, dir.path());
        return false;
    }
    return true;
}
