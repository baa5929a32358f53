#pragma once
// The six findings checklists share one life cycle: the boxes are ticked again from the case's finding text
// when the window loads; Done writes one 0/1 flag per box into the species' working row "AAUnknown" (box i
// writes the field at ordinal i) and the ticked captions into the case; Cancel stores nothing of the case.
// Either way the working row leaves the window holding exactly the flags of the case's finding text, so the
// differential of the open case is never scored on another animal's findings.
#include "platform/Forms.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class DataControl;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSqlQuery;
class QGridLayout;
class QStackedWidget;
class QToolButton;
class Recordset;

// A tab of the tabbed windows or a frame of the rhythm windows: the boxes first to last.
struct ChecklistGroup {
    QString caption;
    QString legend; // the tab's legend label (tabbed windows only)
    int first = 0;
    int last = 0;
};

// What distinguishes one checklist from another.
struct ChecklistDesign {
    QString caption;     // window caption
    QString clientField; // the CLIENT field that keeps the finding text ("Clin", "Hx", "Morph", "Rhythm")
    char summaryKey = 0; // access key of the main window's summary tab that shows it
    int firstIndex = 1;
    QStringList captions; // captions[i] is the caption of box i; empty below firstIndex
    QList<int> topics;    // F1 topic of box i; empty when the boxes have none
    QList<ChecklistGroup> groups;
    int lastIndex() const { return int(captions.size()) - 1; }
};

// The finding text of the ticked captions, in box order, then the lines kept from the stored text that no box
// shows: each followed by CR LF; "No Data" when there is neither.
QString FindingListText(const QStringList& tickedCaptions, const QStringList& keptLines = {});
// The lines of a finding text, whatever its line ends (CR LF, LF, CR, or none after the last line); blank
// lines and the "No Data" of a text without findings are none.
QStringList FindingLines(const QString& findingText);
// Whether a line of a finding text is the caption, capitals as given.
bool FindingTextHolds(const QString& findingText, const QString& caption);
// The boxes of a design that a finding text ticks, in ascending order.
QList<int> TickedByFindingText(const ChecklistDesign& design, const QString& findingText);
// The lines of a finding text that no box of the design shows, in their order.
QStringList UnknownFindingLines(const ChecklistDesign& design, const QString& findingText);

// Refuses a flag table whose current row is not the working row, or that has too few columns for the boxes:
// AppError with a message that names the table and says that nothing was written.
void RequireChecklistRow(const Recordset& rs, int lastIndex);
// Writes the flags of boxes first..last into the working row: 1 for the ticked ones, 0 for the others.
void WriteChecklistFlags(Recordset& rs, int first, int last, const QList<int>& ticked);
// The boxes first..last whose flag is 1 in the current row.
QList<int> ChecklistFlagsOf(const Recordset& rs, int first, int last);
// The same in the row a statement stands on, its fields in table order.
QList<int> ChecklistFlagsOf(const QSqlQuery& row, int first, int last);
// Puts into the working row (the current row of rs) the flags that the case's finding text ticks, as Done
// would have written them; a row that already holds them is left unwritten. Refuses a row that is not the
// working row, as RequireChecklistRow does.
void WriteWorkingRowFromText(Recordset& rs, const ChecklistDesign& design, const QString& findingText);

class Checklist : public Form {
    Q_OBJECT
public:
    void Form_Load() override;
    // By Done or by Cancel (or the close box): the marker blinks again and, unless Done stored them, the
    // working row gets the flags of the case's text back.
    void Form_Unload(int& cancel) override;

    QPushButton* Done;
    QPushButton* CCancel;
    QPushButton* HHelp;
    DataControl* Data1; // the species' flag table, set by the opener

    void Done_Click();
    void CCancel_Click();
    virtual void HHelp_Click() = 0;
    // Unloads a window its opener could not connect to a working row: the marker blinks again and the row
    // is left as it stands.
    void closeUnshown();

    const ChecklistDesign& design() const { return design_; }
    QCheckBox* box(int index) const;
    QList<int> tickedBoxes() const;
    // The case's finding text that this window shows: the main window's case row as stored (with its
    // CR LF), or its summary box when no case row is open.
    QString caseFindingText() const;
    // The flag table the window works on.
    QString tableName() const;

protected:
    Checklist(const ChecklistDesign& design, QWidget* parent);
    // A box per index from the first to the last, parented later by the window's layout.
    std::vector<QCheckBox*> boxes_;
    QWidget* buttonRow();
    void setWhatsThisHelp(int topic);
    // Tab order: what comes before the boxes, the boxes in index order, then the given buttons.
    void setTabOrderThroughBoxes(QWidget* before, const QList<QWidget*>& after);

private:
    void storeFindings();
    void restoreWorkingRow();
    void storeCaseFindingText(const QString& text);
    const ChecklistDesign& design_;
    QStringList keptLines_; // lines of the stored text that no box shows
    bool stored_ = false;
};

// A tab control whose tabs stand in rows of five, so that fifteen tab captions stay readable in a window of
// ordinary width. Ctrl+Tab and Ctrl+Shift+Tab (or Ctrl+PgDown and Ctrl+PgUp) move between the tabs.
class RowTabs : public QWidget {
    Q_OBJECT
public:
    explicit RowTabs(int tabsPerRow, QWidget* parent = nullptr);
    void addTab(QWidget* page, const QString& caption);
    int count() const { return int(tabs_.size()); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QToolButton* tabButton(int index) const { return tabs_.value(index); }
    QWidget* page(int index) const;

signals:
    void tabLeft(int previousTab); // after another tab became current

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void markCurrent(QToolButton* tab, bool current);
    int tabsPerRow_;
    QList<QToolButton*> tabs_;
    QGridLayout* headers_;
    QStackedWidget* pages_;
    int current_ = 0;
};

// The clinical and history windows: the boxes on 15 tabs with a legend that turns red for every tab left.
class TabbedChecklist : public Checklist {
    Q_OBJECT
public:
    std::vector<QCheckBox*>& Check1 = boxes_;
    RowTabs* SSTab1;
    QLabel* Label2;        // heading
    QList<QLabel*> Label1; // legend, one label per tab in tab order
    void SSTab1_Click(int PreviousTab);
    void HHelp_Click() override;

protected:
    TabbedChecklist(const ChecklistDesign& design, const QString& heading, QWidget* parent);
};

// The morphology and rhythm windows: a hint label, the boxes with their own F1 topics, help topic 1134.
class TraceChecklist : public Checklist {
    Q_OBJECT
public:
    QLabel* Label1; // the hint
    void HHelp_Click() override;

protected:
    TraceChecklist(const ChecklistDesign& design, const QString& hint, QWidget* parent);
    void layOut(QWidget* boxesArea);
};

class MorphChecklist : public TraceChecklist {
    Q_OBJECT
protected:
    MorphChecklist(const ChecklistDesign& design, QWidget* parent);
};

class RhythmChecklist : public TraceChecklist {
    Q_OBJECT
public:
    QList<QGroupBox*> Frame; // Frame[0] is Frame1
    QPushButton* RhythmWizBut;
    void RhythmWizBut_Click();

protected:
    RhythmChecklist(const ChecklistDesign& design, bool canine, QWidget* parent);

private:
    bool canine_;
};
