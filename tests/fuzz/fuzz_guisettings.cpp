// The window layout file: what GuiSettings reads from any file content, through the
// same constructor the program uses for its resource.

#include "gui/guisettings.h"

#include "fuzzsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

// Qt 5.15's JSON reader itself leaks the earlier value of a key that appears twice in one
// object when that value is an object or an array ({"p":{"":7},"p":{}}). Its stack ends in
// Qt's internals (no frame pointers there), so every leak of memory that Qt allocated is
// ignored in this target; the reader keeps only Qt values.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Core.so\n";
}

namespace {

// The layout file is rewritten for every input: in memory where the system offers it
// (several times faster than a disk file system).
QString scratchDirectory()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/kelvaro-fuzz-XXXXXX");
}

// Writes bytes to the one layout file of this process and loads it.
GuiSettings load(const QByteArray& bytes)
{
    static QTemporaryDir dir(scratchDirectory());
    static const QString path = dir.filePath(QStringLiteral("settings_GUI.json"));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size())
        fuzz::fail("the layout file can be written", __FILE__, __LINE__);
    file.close();
    return GuiSettings(path);
}

// A JSON string of text with every character outside printable ASCII escaped by its
// UTF-16 code unit, so that any text comes back exactly as it was.
QByteArray jsonString(const QString& text)
{
    QByteArray out("\"");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u > 0x7E || u == '"' || u == '\\')
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        else
            out += char(u);
    }
    return out + '"';
}

QByteArray jsonBool(bool b)
{
    return b ? "true" : "false";
}

// The settings written back as a layout file with every key of every entry.
QByteArray layoutFile(const GuiSettings& s)
{
    QByteArray out("{\"circles\": [");
    for (int i = 0; i < s.circles.size(); ++i) {
        const CircleInfo& c = s.circles[i];
        const QString color = c.color.isValid() ? c.color.name(QColor::HexArgb) : QString();
        out += (i ? ",\n" : "\n") + QByteArray("{\"name\": ") + jsonString(c.name) +
               ", \"center\": {\"x\": " + QByteArray::number(c.x) +
               ", \"y\": " + QByteArray::number(c.y) +
               "}, \"radius\": " + QByteArray::number(c.radius) +
               ", \"pen_width\": " + QByteArray::number(c.penWidth) +
               ", \"color\": " + jsonString(color) + "}";
    }
    out += "],\n\"labels\": [";
    for (int i = 0; i < s.labels.size(); ++i) {
        const LabelInfo& l = s.labels[i];
        out += (i ? ",\n" : "\n") + QByteArray("{\"id\": ") + jsonString(l.id) +
               ", \"position\": {\"x\": " + QByteArray::number(l.x) +
               ", \"y\": " + QByteArray::number(l.y) +
               "}, \"size\": " + QByteArray::number(l.size) + ", \"font\": " + jsonString(l.font) +
               ", \"create\": " + jsonBool(l.create) + ", \"white\": " + jsonBool(l.white) +
               ", \"text\": " + jsonString(l.text) + "}";
    }
    return out + "]}\n";
}

bool sameColor(const QColor& a, const QColor& b)
{
    return a.isValid() == b.isValid() && (!a.isValid() || a.rgba() == b.rgba());
}

bool sameSettings(const GuiSettings& a, const GuiSettings& b)
{
    if (a.loaded != b.loaded || a.circles.size() != b.circles.size() ||
        a.labels.size() != b.labels.size())
        return false;
    for (int i = 0; i < a.circles.size(); ++i) {
        const CircleInfo& p = a.circles[i];
        const CircleInfo& q = b.circles[i];
        if (p.name != q.name || p.x != q.x || p.y != q.y || p.radius != q.radius ||
            p.penWidth != q.penWidth || !sameColor(p.color, q.color))
            return false;
    }
    for (int i = 0; i < a.labels.size(); ++i) {
        const LabelInfo& p = a.labels[i];
        const LabelInfo& q = b.labels[i];
        if (p.id != q.id || p.x != q.x || p.y != q.y || p.size != q.size || p.font != q.font ||
            p.text != q.text || p.create != q.create || p.white != q.white)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    fuzz::clearMessages();
    const GuiSettings settings = load(bytes);

    // Whatever the file holds, the load completes and reports nothing.
    FUZZ_CHECK(settings.loaded);
    FUZZ_CHECK(fuzz::messages().isEmpty());

    // Every label is found by its id: the first label with that id, and its text.
    for (int i = 0; i < settings.labels.size(); ++i) {
        const LabelInfo& l = settings.labels[i];
        const LabelInfo* found = settings.findLabel(l.id);
        FUZZ_CHECK(found != nullptr);
        FUZZ_CHECK(found >= settings.labels.constData() && found <= &l);
        FUZZ_CHECK(found->id == l.id);
        FUZZ_CHECK(settings.labelText(l.id) == found->text);
        for (const LabelInfo* before = settings.labels.constData(); before < found; ++before)
            FUZZ_CHECK(before->id != l.id);
    }
    FUZZ_CHECK(fuzz::messages().isEmpty());

    // The renderings show every text of a record as it is, also one that holds "%1";
    // a colour always reads as #aarrggbb.
    static const QRegularExpression colorForm(QStringLiteral(", color=#[0-9a-f]{8}$"));
    const QString all = settingsDebugText(settings);
    FUZZ_CHECK(all.startsWith(QStringLiteral("GUI settings:\n")));
    int length = QStringLiteral("GUI settings:\n").size();
    for (const CircleInfo& c : settings.circles) {
        const QString line = circleDebugText(c);
        FUZZ_CHECK(line.startsWith(QStringLiteral("Circle '") + c.name + QStringLiteral("': (")));
        FUZZ_CHECK(colorForm.match(line).hasMatch());
        length += line.size() + 2;
    }
    for (const LabelInfo& l : settings.labels) {
        const QString line = labelDebugText(l);
        FUZZ_CHECK(line.startsWith(QStringLiteral("Label '") + l.id + QStringLiteral("': (")));
        FUZZ_CHECK(line.contains(QStringLiteral("} font='") + l.font + QStringLiteral("':")));
        FUZZ_CHECK(line.endsWith(QStringLiteral(": '") + l.text + QLatin1Char('\'')));
        length += line.size() + 2;
    }
    FUZZ_CHECK(all.size() == length);

    // The file ends at its first NUL byte.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        FUZZ_CHECK(sameSettings(load(bytes.left(nul)), settings));

    // What was read, written back in the file's own format, reads the same.
    FUZZ_CHECK(sameSettings(load(layoutFile(settings)), settings));
    return 0;
}
