#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <cstdint>
#include <stdexcept>

// One entry of the "labels" list of the window layout file.
struct LabelInfo
{
    QString id;
    int32_t x = -1;
    int32_t y = -1;
    int32_t size = -1; // font pixel size before scaling; 0 or less keeps the inherited size
    QString font;      // empty keeps the application font
    QString text;
    bool create = true; // false: text store only
    bool white = true;  // light grey text; false: black
};

// One translucent ring of the "circles" list, in unscaled window pixels.
struct CircleInfo
{
    QString name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t radius = 0;
    int32_t penWidth = 0;
    QColor color;
};

// Raised when a file cannot be opened for reading; what() is "Couldn't open file: <path>".
class SettingsFileError : public std::runtime_error
{
public:
    explicit SettingsFileError(const QString& message);
    QString message() const;
};

// The bytes of a file before its first NUL byte, decoded as UTF-8.
// Throws SettingsFileError when the file cannot be opened.
QString readTextFile(const QString& path);

// The window layout: every text of the main window, where it stands, and the rings.
class GuiSettings
{
public:
    GuiSettings() = default;
    // Loads the layout file at path; throws SettingsFileError when it cannot be opened.
    // A document that does not parse gives empty lists.
    explicit GuiSettings(const QString& path);

    // The first label with exactly this id, or nullptr (after a warning).
    const LabelInfo* findLabel(const QString& id) const;
    // The text of findLabel(id) in the user's language, or empty text.
    QString labelText(const QString& id) const;

    bool loaded = false;
    QVector<CircleInfo> circles;
    QVector<LabelInfo> labels;
};

// The label's text in the user's language: its translation in the context
// "settings_GUI" with the label's id as disambiguation, looked up by the settings
// file's own text (line breaks as \n); the text itself when there is none.
QString translatedText(const LabelInfo& label);

QString circleDebugText(const CircleInfo& c);
QString labelDebugText(const LabelInfo& l);
QString settingsDebugText(const GuiSettings& s);

// The program's configuration: the window layout followed by the facts of the
// embedded firmware image.
struct AppConfig : GuiSettings
{
    AppConfig() = default;
    AppConfig(const GuiSettings& gui, const QString& name, uint8_t productType,
              const QString& revision)
        : GuiSettings(gui), name(name), productType(productType), revision(revision)
    {
    }

    QString name;
    uint8_t productType = 0;
    QString revision;
};
