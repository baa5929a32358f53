#include "platform/Settings.h"

#include "platform/AppError.h"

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

} // namespace

namespace Settings {

QString fileName(const QString& app) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + app + ".ini";
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
    QSettings ini(fileName(app), QSettings::IniFormat);
    ini.beginGroup(storedGroup(ini, section));
    const QString storedKey = storedSpelling(ini.childKeys(), key);
    if (!ini.contains(storedKey))
        return def;
    const QVariant value = ini.value(storedKey);
    // A hand-edited value with unquoted commas comes back as a list: give the text as written.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(", ");
    return value.toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    QSettings ini(fileName(app), QSettings::IniFormat);
    ini.beginGroup(storedGroup(ini, section));
    ini.setValue(storedSpelling(ini.childKeys(), key), value);
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw AppError(ErrNo::PathFileAccess);
}

} // namespace Settings
