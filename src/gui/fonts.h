#pragma once

#include <QString>

// The family name declared by the regular application font, once loaded.
extern QString appFontFamily;

// Registers the font file with the application font database and returns its first
// family name (empty when there is none or registration failed).
QString loadFont(const QString& path);

// Loads the regular and the bold face on the first call; every call returns appFontFamily.
QString loadApplicationFonts();

// Makes the regular family at 11 points the application's default font.
void setDefaultFont();

// Where the two faces are read from; by default ":resources/KelvaroSans-Regular.otf" and
// ":resources/KelvaroSans-Bold.otf". Changing the paths makes the next
// loadApplicationFonts() load again (the fonts registered before stay registered).
void setApplicationFontPaths(const QString& regular, const QString& bold);
