#pragma once
// The program's shared settings and paths (the open case has its own owner, core/OpenCase.h). One thread, so
// no locking.
#include <QString>
#include <cstdint>
#include <memory>

class Database;

inline const QString AppTitle = QStringLiteral("Vantrel Vet");
inline const QString MsgTitle = QStringLiteral("Message from the Vantrel");
inline constexpr int VersionMajor = 2;
inline constexpr int VersionMinor = 0;
inline constexpr int VersionRevision = 35;
// The most diseases a differential shows: the generator's number prompt takes no more, and a stored list
// (the review's graphs and lists, the case report's keys) is read up to this many.
inline constexpr int MostDiseasesShown = 100;
// The application name the settings of this program are stored under.
inline const QString SettingsApp = QStringLiteral("Vantrel");
inline const QString DatabaseFileName = QStringLiteral("Tavrin.db");
inline const QString HelpFileName = QStringLiteral("Tavrin.html");
inline const QString LocalWebPageName = QStringLiteral("Zelvar Local Web.htm");

inline QString AppFolder;
inline QString DbFolder;
inline QString DatabasePath;
inline QString HelpFilePath;
inline QString WinDir;
inline float RateLimit = 0;
inline float QrsLimit = 0;
inline float RHeightLimit = 0;
inline QString DisclaimerSetting;
inline QString LinkedMode;
inline QString LinkedRecNoText;
inline int16_t DiagnosisFilterNo = 0;
inline QString DiagnosisFilterName;
inline QString EditionSuffix;
inline QString BreedPredispositionText;
// Why the database at DatabasePath cannot be used, as told to the user; empty when it can (DatabaseCheck.h).
inline QString DatabaseProblem;

// Back to the state of a program that has just started (texts empty, numbers 0); used by tests.
void resetSharedState();

// The program's own data folder (ends in "/"): the default of the program and database folders.
QString defaultDataFolder();

// The database password, kept as a setting rather than in the program; SQLite ignores it.
QString DatabasePassword();
// The connect string the windows pass with the database name.
QString DatabaseConnect();

// The database at DatabasePath, opened on first use and again whenever DatabasePath changes.
std::shared_ptr<Database> db();
