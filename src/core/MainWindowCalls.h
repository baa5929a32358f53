#pragma once
// What the other windows ask of the main window beyond the open case itself: its summary tabs, its marker
// blink, its hidden-button procedures and the opening of a chosen case. The main window registers itself
// while it exists, so that the windows below it need not know it.
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>

class Recordset;

// What the main window shows of a stored case. It is read in full before the open case is let go, so that a
// case that cannot be shown leaves the open case open and shown as it was.
struct CaseToOpen {
    int16_t caseNo = 0;
    QString surname;    // as the row holds them; an opener that names the case otherwise replaces them
    QString animalName; //
    QString ageText;
    QString species;
    QString sizeCode;
    QString details; // the client details text
};

class MainWindowCalls {
public:
    virtual void showMainWindow() = 0;
    // 'A' analysis, 'M' morphology, 'R' rhythm, 'I' history, 'C' clinical; any other letter does nothing.
    virtual void selectSummaryTab(char accessKey) = 0;
    // The text of a summary tab by the same letters ("" for any other letter), and setting it (nothing for
    // any other letter).
    virtual QString summaryText(char accessKey) const = 0;
    virtual void setSummaryText(char accessKey, const QString& text) = 0;
    // The analysis tab shows that the analysis is out of date.
    virtual void markAnalysisStale() = 0;
    // The marker blink starts again, as whenever the main window is returned to.
    virtual void restartMarkerBlink() = 0;
    virtual void showClientDetails(const QString& text) = 0;
    // The caption goes first in the File menu's recent cases.
    virtual void pushRecentCase(const QString& caption) = 0;
    virtual void focusFirstMeasurement() = 0;
    // Paints the ten measurement boxes white.
    virtual void resetMeasureColours() = 0;

    // The hidden-button procedures: the analysis of the shown case, a linked start's new case, and the
    // snapshot of the measurements.
    virtual void Hidden_Click() = 0;
    virtual void Hidden2_Click() = 0;
    virtual void PhotoIn_Click() = 0;

    // Reads the case row that sql selects (the first when several do); 3021 when there is none. Nothing
    // changes.
    virtual CaseToOpen readCaseToOpen(const QString& sql, const QVariantList& params = {}) const = 0;
    // Shows a case read by readCaseToOpen. Throws before anything changes when the row cannot be shown.
    virtual void showCase(const CaseToOpen& c) = 0;
    // The case just shown starts afresh, as after every opener: its findings screens not yet visited, its
    // boxes white, then its analysis and the snapshot of its measurements, the analysis tab in front and the
    // focus in the first box.
    virtual void startShownCase() = 0;
    // Shows the first case of the database at DatabasePath, as after a start or a move to another database.
    virtual void showFirstCase() = 0;
    // Stores the open case's row as it stands, measurement boxes included.
    virtual void commitOpenCase() = 0;
    // The one way of writing the open case's row: one edit-set-update with the changed measurement boxes.
    virtual void writeOpenRow(const std::function<void(Recordset&)>& set) = 0;
    // A measurement box changed but not yet left is settled as leaving it would; false when it was refused.
    virtual bool settleMeasurementBox() = 0;

protected:
    ~MainWindowCalls() = default;
};

// The main window while it is loaded, else nullptr.
MainWindowCalls* mainWindow();
// The main window registers itself on creation and withdraws (nullptr) when destroyed.
void registerMainWindow(MainWindowCalls* window);
