#include "platform/Settings.h"

#include "platform/AppError.h"

#include <QIODevice>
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

QString storedGroup(QSettings& ini, const QString& section) {
    return storedSpelling(ini.childGroups(), section);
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

QSettings::Format plainIni() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), readPlainIni, writePlainIni, Qt::CaseSensitive);
    return format;
}

} // namespace

namespace Settings {

QString fileName(const QString& app) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + app + ".ini";
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
    QSettings ini(fileName(app), plainIni());
    ini.beginGroup(storedGroup(ini, section));
    const QString storedKey = storedSpelling(ini.childKeys(), key);
    if (!ini.contains(storedKey))
        return def;
    return ini.value(storedKey).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    QSettings ini(fileName(app), plainIni());
    ini.beginGroup(storedGroup(ini, section));
    // A line break would start a line of its own in the file, so it is kept as a blank.
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    ini.setValue(storedSpelling(ini.childKeys(), key), oneLine);
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw AppError(ErrNo::PathFileAccess,
                       QStringLiteral("The settings file %1 cannot be written. Check that the disk has free "
                                      "space and that you may write to the file and its folder.")
                           .arg(fileName(app)));
}

} // namespace Settings
