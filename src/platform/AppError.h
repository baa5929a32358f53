#pragma once
// Runtime errors of the program carry the classic error numbers the windows test (Err.Number) and the
// standard message texts that go with them.
#include <QString>
#include <stdexcept>

namespace ErrNo {
constexpr int InvalidArgument = 5;
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFoundFile = 76;
constexpr int InvalidUseOfNull = 94;
constexpr int InvalidPropertyValue = 380;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int DatabaseNotFound = 3024;
constexpr int PathNotFound = 3044;
constexpr int NotADatabase = 3049;
constexpr int RecordChanged = 3197;
constexpr int CancelError = 32755;
} // namespace ErrNo

// The standard message text of an error number ("No current record.", "Invalid use of Null", ...).
// Unknown numbers give "Application-defined or object-defined error".
QString errorText(int number);

struct AppError : std::runtime_error {
    AppError(int number, const QString& description);
    explicit AppError(int number); // with the standard text of the number
    int number;
    QString description; // the error text shown in messages
};
