/*
 * Keeps a tab-separated text record of unit outcomes: append() adds a line and entries() reads the
 * lines back. Both rest on the form that line() and field() give: nine columns in a fixed order,
 * no tab or line break inside a column, and a lone dash for an empty one. A new or moved column
 * has to be changed in line(), header() and entries() together. The file is opened anew for each
 * call, so an object holds only the path.
 */
#include "log/unitrecord.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Tabs and line breaks inside a field would break the line into columns of its own.
QString field(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The dash holds the place of an empty column: entries() trims each line, which would
    // otherwise strip empty columns at the end along with their tabs.
    return out.isEmpty() ? QStringLiteral("-") : out;
}

} // namespace

QString UnitRecord::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/upgrade-record.tsv");
}

UnitRecord::UnitRecord(QString path) : m_path(std::move(path)) {}

QString UnitRecord::line(const UnitRecordEntry& entry)
{
    return QStringList{field(entry.time.toUTC().toString(Qt::ISODate)),
                       field(entry.serial),
                       field(entry.product),
                       field(entry.revisionBefore),
                       field(entry.revisionAfter),
                       field(entry.result),
                       field(entry.program),
                       field(entry.image),
                       field(entry.station)}
        .join(QLatin1Char('\t'));
}

QString UnitRecord::header()
{
    return QStringLiteral("time\tserial\tproduct\trevision_before\trevision_after\tresult\t"
                          "program\timage_sha256\tstation");
}

bool UnitRecord::append(const UnitRecordEntry& entry) const
{
    const QString text = line(entry);
    QString problem;
    if (m_path.isEmpty()) {
        problem = QStringLiteral("no data directory");
    } else if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        problem = QStringLiteral("cannot create its directory");
    } else {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            problem = file.errorString();
        } else {
            // Append mode creates a missing file, so size 0 covers a new record as well as an
            // emptied one.
            const QString head = file.size() == 0 ? header() + QLatin1Char('\n') : QString();
            const QByteArray bytes = (head + text + QLatin1Char('\n')).toUtf8();
            // Writes are buffered; without the flush a full disk could show up only in close(),
            // after the success had been decided.
            if (file.write(bytes) != bytes.size() || !file.flush())
                problem = file.errorString();
            file.close();
        }
    }
    if (problem.isEmpty()) {
        qInfo() << "Upgrade record:" << text;
        return true;
    }
    // The log gets the whole line, so the outcome is not lost with the file.
    qWarning() << "Upgrade record could not be written to" << m_path << ":" << problem
               << "; line:" << text;
    return false;
}

QList<UnitRecordEntry> UnitRecord::entries() const
{
    QList<UnitRecordEntry> out;
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const auto value = [](const QStringList& columns, int i) {
        const QString text = columns.value(i);
        return text == QLatin1String("-") ? QString() : text;
    };
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        // Header rows (of this version or an earlier one) and blank lines.
        if (text.isEmpty() || text.startsWith(QLatin1String("time\t")))
            continue;
        const QStringList columns = text.split(QLatin1Char('\t'));
        // Six columns reach as far as the result. Lines with six to eight pass, and value() yields
        // an empty string for each column they lack.
        if (columns.size() < 6)
            continue;
        UnitRecordEntry entry;
        entry.time = QDateTime::fromString(columns.at(0), Qt::ISODate);
        entry.serial = value(columns, 1);
        entry.product = value(columns, 2);
        entry.revisionBefore = value(columns, 3);
        entry.revisionAfter = value(columns, 4);
        entry.result = value(columns, 5);
        entry.program = value(columns, 6);
        entry.image = value(columns, 7);
        entry.station = value(columns, 8);
        out << entry;
    }
    return out;
}
