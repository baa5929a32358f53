#pragma once
// The open case: its number, names, age text, species and size code, and the data control that stands on its
// CLIENT row (the main window's). Every window reads and writes the case through this one owner, and a window
// bound to a case learns from it when another case comes to be open.
#include "platform/DataControl.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

class Form;
class Recordset;

// The case number of the case row rs stands on.
int16_t CaseNoOf(const Recordset& rs);

// Which case the row control stands on: the case number of its row, in its database file.
struct OpenCaseId {
    QString database;
    std::optional<int16_t> caseNo; // none while it stands on no row
    bool operator==(const OpenCaseId&) const = default;
};

class OpenCase : public QObject {
    Q_OBJECT
public:
    // The case the windows work on. Openers set these as they go; while a new case is being entered the
    // number is already the new one, although the row control still shows the case before it.
    int16_t caseNo = 0;
    QString surname;
    QString animalName;
    QString ageText;
    QString species;  // "D", "C", or what an imported row holds
    QString sizeCode; // a dog's size code

    // The data control that shows the open case's row; the main window registers its own.
    void setRowControl(DataControl* control);
    // Throws 3021 "No current record" while none is registered.
    DataControl& rowControl() const;
    bool hasRowControl() const { return rowControl_ != nullptr; }
    // The row the control stands on, nullptr without one.
    Recordset* row() const;
    OpenCaseId id() const;

    // Ties a window to the case open now: it closes once another case (or none) is shown, so that it never
    // writes what it holds of one case over another. This is for windows that hold typed edits of the case;
    // a window that holds only results of its case (the differential) stays and refuses its commands while
    // caseNo is another case, since the vet may return to that case.
    void closeOnChange(Form* window);

    // Back to no case at all (the row control stays registered).
    void clear();

signals:
    // The row control stands on another case than before (another row, another file, or no row).
    void changed();

private:
    void rowShown();

    QPointer<DataControl> rowControl_;
    OpenCaseId shown_;
};

// The one open case of the program.
OpenCase& currentCase();
