/*
 * Loads images whole into memory, with an empty array standing for failure, and compares a flash
 * dump with the embedded image byte by byte.
 */
#include "firmwareimages.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QByteArray embeddedImage()
{
    return fileBytes(QStringLiteral(KELVARO_PAYLOAD_DIR "/firmware.bin"));
}

QByteArray firmwareWithRevision(const char* revision)
{
    // Removed with its contents on return, so the image is read into memory before that.
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(KELVARO_PYTHON),
            {QStringLiteral(KELVARO_FIRMWARE_GENERATOR), QStringLiteral("--out"),
             dir.path() + QStringLiteral("/fw.bin"), QStringLiteral("--revision"),
             QString::fromLatin1(revision)});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    return fileBytes(dir.path() + QStringLiteral("/fw.bin"));
}

QString imageCheck(const QByteArray& flash)
{
    const QByteArray image = embeddedImage();
    // Any flash starts with an empty array, so startsWith below could not catch a missing image.
    if (image.isEmpty())
        return QStringLiteral("no embedded image");
    if (!flash.startsWith(image))
        return QStringLiteral("the flash (%1 bytes) does not hold the image (%2 bytes)")
            .arg(flash.size())
            .arg(image.size());
    // The cast is needed where char is signed: 0xFF would read as -1 and differ from 255.
    for (int i = image.size(); i < flash.size(); ++i)
        if (static_cast<unsigned char>(flash.at(i)) != 0xFF)
            return QStringLiteral("a byte after the image is written at %1").arg(i);
    return QString();
}
