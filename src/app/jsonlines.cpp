/*
 * Builds JSON lines by hand, since a QJsonObject would sort its keys and lose the field order, and
 * writes bytes to a raw descriptor.
 */
#include "app/jsonlines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <unistd.h>

namespace {

QString jsonValue(const QVariant& value)
{
    // QJsonDocument takes only arrays and objects, so the value is wrapped and the brackets are
    // cut off again: ["a"] yields "a", quoted and escaped.
    const QByteArray array =
        QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString rfc3339(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QByteArray jsonLine(const QString& event, const JsonFields& fields, const QDateTime& time)
{
    QString line = QStringLiteral("{\"event\":") + jsonValue(event) + QStringLiteral(",\"time\":") +
                   jsonValue(rfc3339(time.isValid() ? time : QDateTime::currentDateTimeUtc()));
    for (const auto& field : fields)
        line +=
            QLatin1Char(',') + jsonValue(field.first) + QLatin1Char(':') + jsonValue(field.second);
    line += QStringLiteral("}\n");
    return line.toUtf8();
}

void writeAll(int fd, const QByteArray& bytes)
{
    if (fd < 0)
        return;
    qint64 done = 0;
    while (done < bytes.size()) {
        // write() may accept only part of the bytes; the loop goes on from there.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
}
