#include "platform/Settings.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {

// The stored spelling of a name that matches regardless of case; the name itself when none is stored.
QString storedSpelling(const QStringList& names, const QString& wanted) {
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return wanted;
}

// The files are plain "key=value" lines under "[Section]" headers, as installers and practice-management
// programs write them by hand: a value is the text after the first "=", commas, semicolons and backslashes
// included. Blanks around it are dropped unless it stands in double quotes, which are taken off.
bool isQuoted(const QString& text) {
    return text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
}

bool readPlainIni(QIODevice& device, QSettings::SettingsMap& map) {
    QString text = QString::fromUtf8(device.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString prefix;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString section = line.mid(1, line.size() - 2).trimmed();
            prefix = section.isEmpty() ? QString() : section + QLatin1Char('/');
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (isQuoted(value))
            value = value.mid(1, value.size() - 2);
        map.insert(prefix + line.left(equals).trimmed(), value);
    }
    return true;
}

bool writePlainIni(QIODevice& device, const QSettings::SettingsMap& map) {
    QMap<QString, QStringList> sections; // "" holds the keys outside any section
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        QString value = it.value().toString();
        if (value != value.trimmed() || isQuoted(value))
            value = QLatin1Char('"') + value + QLatin1Char('"');
        sections[section] << key + QLatin1Char('=') + value;
    }
    QString text;
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it) {
        if (!it.key().isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QLatin1Char('[') + it.key() +
                    QStringLiteral("]\n");
        for (const QString& line : it.value())
            text += line + QLatin1Char('\n');
    }
    return device.write(text.toUtf8()) >= 0;
}

// Read afresh at every call, never from a cache: another program (the practice program, an installer, the
// user) may change or remove the file while this one runs, and a cached copy would be written back over it.
// A file that is not there reads as empty; false when it is there but cannot be read.
bool readFile(const QString& path, QSettings::SettingsMap& map) {
    QFile file(path);
    if (QFileInfo(path).isDir())
        return false;
    if (file.open(QIODevice::ReadOnly))
        return readPlainIni(file, map);
    return !QFileInfo(path).isFile();
}

QSettings::SettingsMap readFile(const QString& path) {
    QSettings::SettingsMap map;
    readFile(path, map);
    return map;
}

// The stored "Section/Key" of a section and key given in any capitals; "" when none is stored.
QString storedName(const QSettings::SettingsMap& map, const QString& section, const QString& key) {
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash >= 0 && it.key().left(slash).compare(section, Qt::CaseInsensitive) == 0 &&
            it.key().mid(slash + 1).compare(key, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return {};
}

// The stored spelling of a section given in any capitals; the section itself when none is stored.
QString storedSection(const QSettings::SettingsMap& map, const QString& section) {
    QStringList sections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash >= 0)
            sections << it.key().left(slash);
    }
    return storedSpelling(sections, section);
}

} // namespace

namespace Settings {

QString folderInPlaceOf(const QString& path) {
    return QStringLiteral(
               "The settings file %1 is a folder, not a file. Move or rename that folder so that the "
               "settings can be kept.")
        .arg(path);
}

QString fileName(const QString& app) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + app + ".ini";
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
    const QSettings::SettingsMap map = readFile(fileName(app));
    const QString stored = storedName(map, section, key);
    return stored.isEmpty() ? def : map.value(stored).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    const QString path = fileName(app);
    const auto failed = [&] {
        return AppError(ErrNo::PathFileAccess,
                        QStringLiteral("The settings file %1 cannot be written. Check that the disk has free "
                                       "space and that you may write to the file and its folder.")
                            .arg(path));
    };
    if (QFileInfo(path).isDir())
        throw AppError(ErrNo::PathFileAccess, folderInPlaceOf(path));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw failed();
    // Two copies of the program saving at once each keep the other's change.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        throw failed();
    // Written whole from what was read: a file that cannot be read is left as it is, or every other value
    // in it would be lost.
    QSettings::SettingsMap map;
    if (!readFile(path, map))
        throw AppError(ErrNo::PathFileAccess,
                       QStringLiteral("The settings file %1 cannot be read, so it was left unchanged. Check "
                                      "that you may read and write the file.")
                           .arg(path));
    QString stored = storedName(map, section, key);
    if (stored.isEmpty())
        stored = storedSection(map, section) + QLatin1Char('/') + key;
    // A line break would start a line of its own in the file, so it is kept as a blank.
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    map.insert(stored, oneLine);
    // Written whole beside the file and then put in its place, so a crash or a full disk leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writePlainIni(file, map) || !file.commit())
        throw failed();
}

bool cannotBeRead(const QString& app) {
    QSettings::SettingsMap map;
    return !readFile(fileName(app), map);
}

} // namespace Settings
