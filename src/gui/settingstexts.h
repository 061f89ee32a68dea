#pragma once

// The texts of the settings file for the translation tools (settingstexts.cpp is
// generated from the settings file): source text with line breaks as \n, and the id
// of the label it belongs to.
struct SettingsText
{
    const char* source;
    const char* id;
};

extern const SettingsText settingsTexts[];
extern const int settingsTextCount;
