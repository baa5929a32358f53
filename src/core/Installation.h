#pragma once
#include <QString>

// The program folder a setting names: its text with a final "/" added when it has none, so that the files
// that belong in the folder go into it and not beside it.
QString ProgramFolderOf(const QString& setting);

// Why the value of a folder setting cannot be used, in words that follow the setting ("is not a full path",
// "names a folder that does not exist", "names a file, not a folder"); empty when it can. A path that is not
// full (a Windows path such as "C:\Program Files\Vantrel 2\" left by an older installation) would name a
// folder under whatever folder the program happened to be started in. mustExist asks for an existing folder.
QString FolderSettingProblem(const QString& value, bool mustExist);

// Puts into the program's folders what an installation would have put there: the help file and the local web
// page in appFolder when fillProgramFolder is true, and a new database in dbFolder when createDatabaseFile is
// true (after removing what an interrupted creation left there). Folders are created as needed; an existing
// file is never overwritten. What can be done is done; then an AppError lists, one a line, whatever could
// not be written.
void provisionFolders(const QString& appFolder, const QString& dbFolder, bool fillProgramFolder,
                      bool createDatabaseFile);
