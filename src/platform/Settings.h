#pragma once
// Per-user settings addressed by application, section and key, kept as one INI file per application
// ("Vantrel.ini", "Lumetra.ini") in the user's configuration folder. Names match regardless of case,
// as they always have for these settings. Reading never creates a file, a section or a key. Values are read
// as written by hand (commas, semicolons and backslashes are part of the value).
#include <QString>

namespace Settings {
QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def = {});
// Raises AppError 75, naming the file, when the file cannot be written, or cannot be read.
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
QString fileName(const QString& app); // full path of the application's INI file
// True when the file is there but cannot be read (a folder stands in its place, or the user may not read
// it): every value then reads as its default, and nothing is saved (SaveSetting raises AppError 75) so that
// the file's values are kept.
bool cannotBeRead(const QString& app);
// What is said of a folder that stands where the settings file `path` should be.
QString folderInPlaceOf(const QString& path);
} // namespace Settings
