#pragma once
// Whether the database at DatabasePath can be worked on. A start that finds it missing, not one of ours or
// lacking what the program needs says so once, in one message; every command that needs the database then
// says the same and does nothing, until another database is chosen (File > Network the Vantrel).
#include <QString>

// Opens the database at path, brings a database of an earlier version up to date and checks that it holds
// what the program needs. Empty when it can be used; otherwise the message for the user: the file, what is
// wrong in plain words, and what to do.
QString PrepareDatabase(const QString& path);

// True when no problem with the database is known (DatabaseProblem is empty). Otherwise shows that problem
// and returns false: the caller leaves its command.
bool DatabaseReady();
