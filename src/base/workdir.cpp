#include "base/workdir.h"

#include "base/translation.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

#include <cstdlib>
#include <cstring>

#include <zlib.h>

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

// Writes size bytes, the pieces in order; false (with the system's reason) when the
// file did not take them all.
bool writePieces(QFile& out, const QList<QPair<const char*, qint64>>& pieces, QString* reason)
{
    for (const auto& piece : pieces) {
        // A short write (the disk fills up) sets no error; the next write tells why.
        qint64 written = 0;
        while (written < piece.second) {
            const qint64 n = out.write(piece.first + written, piece.second - written);
            if (n <= 0)
                break;
            written += n;
        }
        if (written < piece.second) {
            *reason = out.errorString();
            return false;
        }
    }
    if (!out.flush()) {
        *reason = out.errorString();
        return false;
    }
    return true;
}

quint32 littleEndian32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The DfuSe file carries the raw image as its one element. Its pieces around the image
// come from the DfuSe resource and the image from the raw image's resource, which the
// extraction reads anyway: the DfuSe file's copy of the image is never read. Empty when
// the file is not laid out so, or when its checksum does not hold for these pieces.
QList<QPair<const char*, qint64>> dfuseFromRawImage(const uchar* dfu, qint64 dfuSize)
{
    const qint64 headSize = 11 + 274 + 8; // file prefix, target prefix, element header
    const qint64 suffixSize = 16;
    if (dfuSize < headSize + suffixSize || std::memcmp(dfu, "DfuSe", 5) != 0 || dfu[10] != 1 ||
        std::memcmp(dfu + 11, "Target", 6) != 0 || littleEndian32(dfu + 11 + 270) != 1)
        return {};
    const qint64 imageSize = littleEndian32(dfu + headSize - 4);
    if (headSize + imageSize + suffixSize != dfuSize)
        return {};
    QFile raw(QStringLiteral(":resources/") + workdir::firmwareBin);
    if (!raw.open(QIODevice::ReadOnly) || raw.size() != imageSize)
        return {};
    const uchar* image = raw.map(0, imageSize);
    if (!image)
        return {};
    const uchar* tail = dfu + headSize + imageSize;
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, dfu, uInt(headSize));
    crc = crc32(crc, image, uInt(imageSize));
    crc = crc32(crc, tail, uInt(suffixSize - 4));
    if ((~crc & 0xFFFFFFFFu) != littleEndian32(tail + suffixSize - 4))
        return {};
    // Resources live as long as the program: the pointers outlive the QFile.
    return {{reinterpret_cast<const char*>(dfu), headSize},
            {reinterpret_cast<const char*>(image), imageSize},
            {reinterpret_cast<const char*>(tail), suffixSize}};
}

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
    const uchar* mapped = in.map(0, size);
    QList<QPair<const char*, qint64>> pieces;
    if (mapped && name == workdir::firmwareDfu)
        pieces = dfuseFromRawImage(mapped, size);
    if (pieces.isEmpty()) {
        const char* content = reinterpret_cast<const char*>(mapped);
        if (!content) {
            copy = in.readAll();
            content = copy.constData();
            size = copy.size();
        }
        pieces = {{content, size}};
    }
    if (!writePieces(out, pieces, reason)) {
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
    return translation::text("Startup",
                             QT_TRANSLATE_NOOP("Startup",
                                               "Cannot create the working directory \"%1\": %2. "
                                               "Set TMPDIR to an existing, writable "
                                               "directory."))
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
        *failure =
            translation::text(
                "Startup",
                QT_TRANSLATE_NOOP("Startup", "Cannot fill the working directory \"%1\": %2. Free "
                                             "some space there or set TMPDIR to "
                                             "another directory."))
                .arg(dir.path(), reason);
        return false;
    }
    if (carriesTool() && !makeExecutable(workdir::dfuUtilPath())) {
        dir.remove();
        *failure = translation::text(
                       "Startup",
                       QT_TRANSLATE_NOOP("Startup", "Cannot mark \"%1\" executable in the working "
                                                    "directory \"%2\"."))
                       .arg(workdir::dfuUtilExe, dir.path());
        return false;
    }
    return true;
}
