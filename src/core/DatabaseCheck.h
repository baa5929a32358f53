#pragma once
// Whether the database at DatabasePath can be worked on. A start that finds it unusable says so once, in one
// message; every command that needs the database then checks it again and, while it is still unusable, says
// the same and does nothing. File > Network the Vantrel checks a chosen file the same way and in the same
// words before it moves.
#include <QString>

// Why a database file cannot be used; each reason has its own advice.
enum class DatabaseFault {
    None,
    FolderMissing, // its folder is not there (a network drive not connected)
    FolderIsFile,  // a file stands where its folder should be
    FolderRefused, // this user may not open its folder, or a folder above it
    FileMissing,
    FileIsFolder,
    NotReadable,  // this user may not read it
    ReadOnly,     // it or its folder cannot be written
    Busy,         // another computer is writing to it
    NewerVersion, // made by a newer version of the program
    Damaged,      // not a database of this program, damaged, or lacking what the program needs
    DiskError,    // the disk or the network failed while it was read
    Other,        // any other failure, in the engine's plain words
};

struct DatabaseCheck {
    DatabaseFault fault = DatabaseFault::None;
    QString detail; // what is wrong beyond the reason itself (what the file lacks, the versions, ...)
};

// Opens the database at path, brings a database of an earlier version up to date, checks that it holds what
// the program needs and tries a write (rolled back) so that a read-only file is found before any work on it.
DatabaseCheck CheckDatabase(const QString& path);

// The folder on the way to path that this user may not open (it or a folder above it lacks the right to be
// searched), so that what lies beyond cannot even be looked at; "" when nothing on the way refuses.
QString RefusedFolder(const QString& path);

// The message for the user: the file, what is wrong, and what to do about it.
QString DatabaseFaultMessage(const QString& path, const DatabaseCheck& check);

// CheckDatabase worded: empty when the database can be used, otherwise the message.
QString PrepareDatabase(const QString& path);

// True when the database at DatabasePath can be used. A problem known from the start (DatabaseProblem) is
// checked afresh: gone, the main window shows the database's first case and the caller goes on; still there,
// it is shown and the caller leaves its command.
bool DatabaseReady();
