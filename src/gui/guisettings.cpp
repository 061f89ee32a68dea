/*
 * Reads the window layout from a JSON file into lists of rings and labels, and hands out label
 * texts by id in the user's language. The constructor passes the file's text through the JSON
 * parser and then converts each array element with readCircle() or readLabel(). Only a file that
 * cannot be opened throws; missing or mistyped values become defaults, and an unknown id gives
 * empty text. The debug functions format the same data as readable lines.
 */
#include "gui/guisettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

SettingsFileError::SettingsFileError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString())
{
}

// Decodes the UTF-8 bytes the constructor stored, so a path with non-ASCII characters comes back
// intact.
QString SettingsFileError::message() const
{
    return QString::fromUtf8(what());
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsFileError(QStringLiteral("Couldn't open file: %1").arg(path));
    QByteArray bytes = file.readAll();
    // indexOf() gives -1 without a NUL, and the text stays whole; a NUL at position 0 leaves empty
    // text.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

namespace {

// Needs no contains() checks: a missing number reads as 0, the same as CircleInfo's default, and a
// missing colour gives an invalid QColor.
CircleInfo readCircle(const QJsonObject& o)
{
    CircleInfo c;
    c.name = o.value(QLatin1String("name")).toString();
    const QJsonObject center = o.value(QLatin1String("center")).toObject();
    c.x = center.value(QLatin1String("x")).toInt();
    c.y = center.value(QLatin1String("y")).toInt();
    c.radius = o.value(QLatin1String("radius")).toInt();
    c.penWidth = o.value(QLatin1String("pen_width")).toInt();
    c.color = QColor(o.value(QLatin1String("color")).toString());
    return c;
}

// The contains() checks keep LabelInfo's own defaults for missing keys, which differ from what the
// JSON getters return. Without "x", x stays -1; with "x": "12", a string, toInt() gives 0.
// Likewise a missing "create" stays true, but a non-boolean one becomes false.
LabelInfo readLabel(const QJsonObject& o)
{
    LabelInfo l;
    if (o.contains(QLatin1String("id")))
        l.id = o.value(QLatin1String("id")).toString();
    if (o.contains(QLatin1String("position"))) {
        const QJsonObject pos = o.value(QLatin1String("position")).toObject();
        if (pos.contains(QLatin1String("x")))
            l.x = pos.value(QLatin1String("x")).toInt();
        if (pos.contains(QLatin1String("y")))
            l.y = pos.value(QLatin1String("y")).toInt();
    }
    if (o.contains(QLatin1String("size")))
        l.size = o.value(QLatin1String("size")).toInt();
    if (o.contains(QLatin1String("font")))
        l.font = o.value(QLatin1String("font")).toString();
    if (o.contains(QLatin1String("create")))
        l.create = o.value(QLatin1String("create")).toBool();
    if (o.contains(QLatin1String("white")))
        l.white = o.value(QLatin1String("white")).toBool();
    if (o.contains(QLatin1String("text")))
        l.text = o.value(QLatin1String("text")).toString();
    return l;
}

} // namespace

GuiSettings::GuiSettings(const QString& path)
{
    const QString text = readTextFile(path);
    // Qt's reader keeps raw control characters (CR, LF, tab) inside strings, which
    // the shipped layout file relies on. A text that does not parse is an empty object.
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();

    // An element that is not an object still adds an entry, made of defaults, so the list is as
    // long as the array.
    for (const QJsonValue& v : root.value(QLatin1String("circles")).toArray())
        circles.append(readCircle(v.toObject()));
    for (const QJsonValue& v : root.value(QLatin1String("labels")).toArray())
        labels.append(readLabel(v.toObject()));
    // Also set when the text did not parse; false therefore means that no file was read.
    loaded = true;
}

const LabelInfo* GuiSettings::findLabel(const QString& id) const
{
    // The returned pointer refers into labels and is valid only while that list is neither changed
    // nor destroyed.
    for (const LabelInfo& l : labels)
        if (l.id == id)
            return &l;
    qWarning() << "No matching label with id" << id << "found";
    return nullptr;
}

QString GuiSettings::labelText(const QString& id) const
{
    const LabelInfo* l = findLabel(id);
    return l ? translatedText(*l) : QString();
}

QString translatedText(const LabelInfo& label)
{
    if (label.text.isEmpty())
        return label.text;
    QString source = label.text;
    // The pair is replaced before the single CR: "a\r\nb" becomes "a\nb", while the reverse order
    // would give two line breaks.
    source.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray key = source.toUtf8();
    const QByteArray id = label.id.toUtf8();
    const QString translated =
        QCoreApplication::translate("settings_GUI", key.constData(), id.constData());
    // translate() returns its source when it finds no translation; the caller then gets the
    // label's text with its original line breaks.
    return translated == source ? label.text : translated;
}

// Every placeholder is filled in one pass: a "%1" inside a filled-in text stays as it is.
QString circleDebugText(const CircleInfo& c)
{
    return QStringLiteral("Circle '%1': (%2,%3), r=%4, w=%5, color=%6")
        .arg(c.name, QString::number(c.x), QString::number(c.y), QString::number(c.radius),
             QString::number(c.penWidth), c.color.name(QColor::HexArgb));
}

QString labelDebugText(const LabelInfo& l)
{
    // The braces name only departures from the defaults: "{}" for a white, created label,
    // "{not-white no-create}" when both are off. The space appears only between two words.
    return QStringLiteral("Label '%1': (%2,%3) {%4%5%6} font='%7':%8: '%9'")
        .arg(l.id, QString::number(l.x), QString::number(l.y),
             l.white ? QString() : QStringLiteral("not-white"),
             !l.white && !l.create ? QStringLiteral(" ") : QString(),
             l.create ? QString() : QStringLiteral("no-create"), l.font, QString::number(l.size),
             l.text);
}

QString settingsDebugText(const GuiSettings& s)
{
    QString out = QStringLiteral("GUI settings:\n");
    if (!s.loaded)
        return out + QStringLiteral("\tInvalid\n");
    for (const CircleInfo& c : s.circles)
        out += QLatin1Char('\t') + circleDebugText(c) + QLatin1Char('\n');
    for (const LabelInfo& l : s.labels)
        out += QLatin1Char('\t') + labelDebugText(l) + QLatin1Char('\n');
    return out;
}
