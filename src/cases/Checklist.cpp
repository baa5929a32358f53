/*
 * Runs the finding checklists of a case. Each box stands for one column of a working table row and
 * for one caption line of the finding text the case keeps; with no case row open, that text lives
 * in a main-window summary instead. Loading ticks the boxes whose captions are lines of that text
 * and remembers lines no box shows. Done writes the flags and the rebuilt text in one transaction,
 * and any other close writes the working row back from the stored text. RowTabs lays tab buttons
 * out in rows over stacked pages, and the tabbed, morphology and rhythm windows arrange the same
 * boxes as tab pages, one column or framed groups.
 */
#include "cases/Checklist.h"

#include "cases/CaseFeatureRow.h"
#include "cases/RhythmWiz.h"
#include "core/Globals.h"
#include "core/MainWindowCalls.h"
#include "core/OpenCase.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/PlainTextLabel.h"
#include "platform/Recordset.h"
#include "platform/RowEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// NoData is what an empty finding list stores, and FindingLines drops it as a line when reading,
// so the two stay in step.
const QString NoData = QStringLiteral("No Data");
constexpr int BoxesPerColumn = 10;
// The windows' own help topics: the clinical and history windows, the morphology and rhythm windows.
constexpr int TabbedChecklistTopic = 3007;
constexpr int TraceChecklistTopic = 1134;

// Legend colours: green for a tab not yet left, red once it has been.
const QColor LegendGreen(0x00, 0xC0, 0x00);
const QColor LegendRed(0xFF, 0x00, 0x00);

// A QLabel paints its palette's Window colour only with autoFillBackground on.
void setBackground(QLabel* label, const QColor& colour) {
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, colour);
    label->setPalette(pal);
}

// The boxes first..last in columns of ten, top to bottom, then left to right.
QGridLayout* boxColumns(const std::vector<QCheckBox*>& boxes, int first, int last) {
    // Box i goes to row (i - first) % 10 and column (i - first) / 10: with first 5, box 17 lands
    // in row 2 of column 1.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(4);
    for (int i = first; i <= last; ++i)
        grid->addWidget(boxes[size_t(i)], (i - first) % BoxesPerColumn, (i - first) / BoxesPerColumn);
    // The stretch row and column just past the last ones used keep the boxes packed at the top
    // left.
    grid->setRowStretch(BoxesPerColumn, 1);
    grid->setColumnStretch((last - first) / BoxesPerColumn + 1, 1);
    return grid;
}

} // namespace

// --- Finding texts and flags ------------------------------------------------------------------------

QString FindingListText(const QStringList& tickedCaptions, const QStringList& keptLines) {
    // The result is "No Data" only when nothing is ticked and nothing was kept. Otherwise every
    // line ends with CR LF, the last included: ticks "A" and "B" give "A", CR LF, "B", CR LF.
    if (tickedCaptions.isEmpty() && keptLines.isEmpty())
        return NoData;
    QString text;
    // Ticked captions come first, in box order, then the kept lines, so lines no box shows end up
    // after the ticks.
    for (const QString& line : tickedCaptions + keptLines)
        text += line + CrLf;
    return text;
}

QStringList FindingLines(const QString& findingText) {
    // Another program, or an old file, may end its lines with LF alone, or leave the last one open.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    // SkipEmptyParts drops blank lines and the empty piece after a final line end. "No Data" is
    // then dropped, so an empty list reads as no lines at all.
    for (const QString& line : findingText.split(lineEnd, Qt::SkipEmptyParts))
        if (line != NoData)
            lines << line;
    return lines;
}

bool FindingTextHolds(const QString& findingText, const QString& caption) {
    // Whole-line, case-sensitive match: a text holding "Ascites" does not hold "ascites" or
    // "Ascites mild".
    return FindingLines(findingText).contains(caption, Qt::CaseSensitive);
}

QList<int> TickedByFindingText(const ChecklistDesign& design, const QString& findingText) {
    const QStringList lines = FindingLines(findingText);
    QList<int> ticked;
    // Only indices firstIndex to lastIndex are tried, so a caption before firstIndex never ticks
    // anything; the result is ascending.
    for (int i = design.firstIndex; i <= design.lastIndex(); ++i)
        if (lines.contains(design.captions[i], Qt::CaseSensitive))
            ticked << i;
    return ticked;
}

QStringList UnknownFindingLines(const ChecklistDesign& design, const QString& findingText) {
    // Lines are compared with the captions from firstIndex on, the range the boxes show. A line
    // equal to an earlier caption therefore counts as unknown and is kept.
    const QStringList shown = design.captions.mid(design.firstIndex);
    QStringList unknown;
    for (const QString& line : FindingLines(findingText))
        if (!shown.contains(line, Qt::CaseSensitive))
            unknown << line;
    return unknown;
}

void RequireChecklistRow(const Recordset& rs, int lastIndex) {
    // The row must pass the case-feature check and have a field at index lastIndex. With 30 fields
    // and lastIndex 30 it throws, and the message reports 29 finding columns.
    requireCaseFeatureRow(rs, rs.tableName());
    if (rs.FieldCount() <= lastIndex)
        throw AppError(
            ErrNo::NotADatabase,
            QStringLiteral("The table [%1] has %2 finding columns, fewer than the %3 of this window, so "
                           "nothing has been written. The database may be damaged.")
                .arg(rs.tableName())
                .arg(rs.FieldCount() - 1)
                .arg(lastIndex));
}

void WriteChecklistFlags(Recordset& rs, int first, int last, const QList<int>& ticked) {
    // Every flag from first to last is written in one writeRow call, 1 if ticked and 0 otherwise,
    // so flags left over from before are cleared.
    writeRow(rs, [&](Recordset& row) {
        for (int i = first; i <= last; ++i)
            row.SetField(i, ticked.contains(i) ? 1 : 0);
    });
}

namespace {

template <class Field> QList<int> flagsOf(const Field& field, int first, int last) {
    QList<int> set;
    // Only a value whose toInt is exactly 1 counts as set; null, 0 or any other number does not.
    // The ascending result compares equal to TickedByFindingText's list for the same ticks.
    for (int i = first; i <= last; ++i)
        if (field(i).toInt() == 1)
            set << i;
    return set;
}

} // namespace

QList<int> ChecklistFlagsOf(const Recordset& rs, int first, int last) {
    // Both overloads share one loop: this one reads the Recordset's current row, the other the
    // current row of a QSqlQuery.
    return flagsOf([&rs](int i) { return rs.Field(i); }, first, last);
}

QList<int> ChecklistFlagsOf(const QSqlQuery& row, int first, int last) {
    return flagsOf([&row](int i) { return row.value(i); }, first, last);
}

void WriteWorkingRowFromText(Recordset& rs, const ChecklistDesign& design, const QString& findingText) {
    RequireChecklistRow(rs, design.lastIndex());
    const QList<int> ticked = TickedByFindingText(design, findingText);
    // Writes only when the flags differ, so a row that already matches the text is left untouched.
    if (ChecklistFlagsOf(rs, design.firstIndex, design.lastIndex()) != ticked)
        WriteChecklistFlags(rs, design.firstIndex, design.lastIndex(), ticked);
}

// --- The family -------------------------------------------------------------------------------------

Checklist::Checklist(const ChecklistDesign& design, QWidget* parent) : Form(parent), design_(design) {
    setCaption(design.caption);
    // boxes_ is sized to lastIndex + 1, so a column index reads its box directly. Places below
    // firstIndex stay null, and box() refuses them.
    boxes_.assign(size_t(design.lastIndex() + 1), nullptr);
    for (int i = design.firstIndex; i <= design.lastIndex(); ++i) {
        auto* box = new QCheckBox(design.captions[i], this);
        box->setObjectName(QStringLiteral("Box%1").arg(i));
        // A box gets a help topic only where the design lists a positive one for its index.
        if (i < design.topics.size() && design.topics[i] > 0)
            Help::setTopic(box, design.topics[i]);
        boxes_[size_t(i)] = box;
    }
    Done = new QPushButton(QStringLiteral("&Done"), this);
    Done->setObjectName("Done");
    // Done is the default button and the other two are not auto-default, so Enter presses Done.
    Done->setDefault(true);
    CCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    CCancel->setObjectName("CCancel");
    CCancel->setAutoDefault(false);
    setCancelButton(CCancel);
    HHelp = new QPushButton(QStringLiteral("&Help"), this);
    HHelp->setObjectName("HHelp");
    HHelp->setAutoDefault(false);
    Data1 = new DataControl(this);
    connect(Done, &QPushButton::clicked, this, &Checklist::Done_Click);
    connect(CCancel, &QPushButton::clicked, this, &Checklist::CCancel_Click);
    connect(HHelp, &QPushButton::clicked, this, [this] { HHelp_Click(); });
}

QWidget* Checklist::buttonRow() {
    // The buttons are reparented into each new row. The rhythm window later finds the row again
    // through Done's parent.
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(Done);
    layout->addWidget(CCancel);
    layout->addWidget(HHelp);
    return row;
}

QCheckBox* Checklist::box(int index) const {
    // Returns null outside firstIndex to lastIndex rather than indexing boxes_.
    return index >= design_.firstIndex && index <= design_.lastIndex() ? boxes_[size_t(index)] : nullptr;
}

QList<int> Checklist::tickedBoxes() const {
    QList<int> ticked;
    for (int i = design_.firstIndex; i <= design_.lastIndex(); ++i)
        if (boxes_[size_t(i)]->isChecked())
            ticked << i;
    return ticked;
}

QString Checklist::tableName() const {
    Recordset* rs = Data1->recordset();
    // Before Data1 has a recordset, the name falls back to its record source text.
    return rs ? rs->tableName() : Data1->RecordSource;
}

QString Checklist::caseFindingText() const {
    // The stored text keeps its CR LF; the summary box shows lines only.
    if (Recordset* rs = currentCase().row())
        return rs->Field(design_.clientField).toString();
    // With no case row open, the text comes from the main window's summary for the design's key,
    // or is empty when there is no main window.
    MainWindowCalls* main = mainWindow();
    return main ? main->summaryText(design_.summaryKey) : QString();
}

void Checklist::storeCaseFindingText(const QString& text) {
    MainWindowCalls* main = mainWindow();
    if (main && currentCase().row()) {
        // Written exactly, CR LF included, through the main window's one writer of the case row; the
        // summary box then shows the stored text.
        main->writeOpenRow([&](Recordset& row) { row.SetField(design_.clientField, text); });
        return;
    }
    // With no case row, only the summary takes the text; with no main window nothing is written.
    if (main)
        main->setSummaryText(design_.summaryKey, text);
}

void Checklist::Form_Load() {
    const QString stored = caseFindingText();
    // The ticks follow the stored text; boxes it does not name stay unticked.
    for (int i : TickedByFindingText(design_, stored))
        boxes_[size_t(i)]->setChecked(true);
    // Lines another program or an old file wrote are no box here: Done keeps them, and the vet is told.
    keptLines_ = UnknownFindingLines(design_, stored);
    if (keptLines_.isEmpty())
        return;
    QString text =
        QStringLiteral("This case's findings hold lines that no box of this window shows. They are "
                       "kept as stored when Done stores the ticks:");
    // Each kept line is cut to one label line only in the message; keptLines_ keeps them whole for
    // Done.
    for (const QString& line : keptLines_)
        text += CrLf + PlainTextLine(line, PlainTextLabelLineLength);
    Dialogs::MsgBox(text, Dialogs::vbInformation, MsgTitle);
}

void Checklist::Form_Unload(int& cancel) {
    (void)cancel;
    // Any close except one after a successful Done or closeUnshown writes the working row back
    // from the case's text.
    if (!stored_)
        restoreWorkingRow();
    if (MainWindowCalls* main = mainWindow())
        main->restartMarkerBlink();
}

// The flags and the case's text are stored together or not at all, so that the working row always matches
// the finding text the case keeps.
void Checklist::storeFindings() {
    Recordset* rs = Data1->recordset();
    if (!rs)
        throw AppError(ErrNo::NoCurrentRecord);
    // The row is checked before the transaction opens, so a short table throws with nothing begun.
    RequireChecklistRow(*rs, design_.lastIndex());
    const QList<int> ticked = tickedBoxes();
    QStringList captions;
    // Captions follow box order, since tickedBoxes lists indices ascending.
    for (int i : ticked)
        captions << design_.captions[i];
    Database::Transaction transaction(Data1->database());
    WriteChecklistFlags(*rs, design_.firstIndex, design_.lastIndex(), ticked);
    storeCaseFindingText(FindingListText(captions, keptLines_));
    // commit is reached only when both writes return; a throw leaves the scope before it.
    transaction.commit();
}

// Leaving without Done: the working row may still hold another case's flags (the last Done of any case), so
// it gets the flags of this case's text back. The case itself is not touched.
void Checklist::restoreWorkingRow() {
    Recordset* rs = Data1->recordset();
    if (!rs)
        return; // never connected to a table: the opener has already said why
    try {
        Database::Transaction transaction(Data1->database());
        // The working row is set from the case's stored text, not from the ticks, so ticks left
        // without Done are dropped.
        WriteWorkingRowFromText(*rs, design_, caseFindingText());
        transaction.commit();
    } catch (const AppError& e) {
        // Errors are shown rather than thrown, since this runs while the window unloads.
        Dialogs::MsgBox(QStringLiteral("The findings of this case could not be set back in the table used by "
                                       "the differential diagnosis. ") +
                            e.description,
                        Dialogs::vbCritical, MsgTitle);
    }
}

void Checklist::Done_Click() {
    try {
        storeFindings();
    } catch (const AppError& e) {
        // The ticks stay, so the vet can try again or leave with Cancel.
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        return;
    }
    // stored_ is set only after storeFindings returns, so a failed Done followed by Cancel still
    // restores the working row.
    stored_ = true;
    Unload();
    // The summary tab for this checklist is chosen after the window unloads.
    if (MainWindowCalls* main = mainWindow())
        main->selectSummaryTab(design_.summaryKey);
}

void Checklist::CCancel_Click() {
    Unload();
}

void Checklist::closeUnshown() {
    stored_ = true; // nothing to set back
    Unload();
}

void Checklist::setTabOrderThroughBoxes(QWidget* before, const QList<QWidget*>& after) {
    // Tab order is chained from before through every box in index order, then through the widgets
    // in after. With before null, the first box starts the chain.
    QWidget* previous = before;
    auto chain = [&previous, this](QWidget* next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (int i = design_.firstIndex; i <= design_.lastIndex(); ++i)
        chain(boxes_[size_t(i)]);
    for (QWidget* w : after)
        chain(w);
}

void Checklist::setWhatsThisHelp(int topic) {
    Help::setWhatsThisTopic(HHelp, topic);
}

// --- Tabs in rows -----------------------------------------------------------------------------------

RowTabs::RowTabs(int tabsPerRow, QWidget* parent) : QWidget(parent), tabsPerRow_(tabsPerRow) {
    headers_ = new QGridLayout;
    headers_->setSpacing(2);
    pages_ = new QStackedWidget(this);
    pages_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(headers_);
    layout->addWidget(pages_, 1);
    // The shortcuts step forward or back, wrapping: with 7 tabs, +1 from tab 6 gives (6 + 1 + 7) %
    // 7 = 0, and -1 from tab 0 gives 6. Adding count() keeps the sum from going negative.
    auto shortcut = [this](const QKeySequence& keys, int step) {
        // WidgetWithChildrenShortcut makes the keys act only while the focus is inside this
        // widget.
        auto* s = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this,
                [this, step] { setCurrentIndex((current_ + step + count()) % count()); });
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

void RowTabs::addTab(QWidget* page, const QString& caption) {
    // Tabs are placed in reading order: with 5 per row, tab 7 goes to row 1, column 2.
    const int index = count();
    auto* tab = new QToolButton(this);
    tab->setText(caption);
    tab->setCheckable(true);
    // Auto-exclusive buttons under the same parent keep exactly one checked, so checking the new
    // tab unchecks the old.
    tab->setAutoExclusive(true);
    // One stop in the Tab order for the tabs: the current one; arrows and Ctrl+Tab choose another.
    tab->setFocusPolicy(index == current_ ? Qt::TabFocus : Qt::NoFocus);
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tab->setChecked(index == current_);
    markCurrent(tab, index == current_);
    // The filter takes the arrow keys pressed on a tab button; see eventFilter.
    tab->installEventFilter(this);
    connect(tab, &QToolButton::clicked, this, [this, index] { setCurrentIndex(index); });
    headers_->addWidget(tab, index / tabsPerRow_, index % tabsPerRow_);
    // Each new tab follows the last one in the Tab order; only the tab that has TabFocus stops
    // there.
    if (!tabs_.isEmpty())
        setTabOrder(tabs_.last(), tab);
    tabs_ << tab;
    pages_->addWidget(page);
}

// The tab shown stands out in bold; the headers are wide enough for a bold caption either way.
void RowTabs::markCurrent(QToolButton* tab, bool current) {
    QFont f = tab->font();
    f.setBold(current);
    tab->setFont(f);
    // The width is measured with the bold font whatever the state, plus 16 pixels, so a tab keeps
    // its width when it becomes current.
    f.setBold(true);
    tab->setMinimumWidth(QFontMetrics(f).horizontalAdvance(tab->text()) + 16);
}

QWidget* RowTabs::page(int index) const {
    return pages_->widget(index);
}

void RowTabs::setCurrentIndex(int index) {
    // Nothing happens out of range or on the tab already current, so arrows at an edge stop there
    // and no tabLeft is sent.
    if (index < 0 || index >= count() || index == current_)
        return;
    // Focus is read before the change, so it moves to the new tab only when the old one held it.
    const bool hadFocus = tabs_[current_]->hasFocus();
    const int previous = current_;
    current_ = index;
    tabs_[index]->setChecked(true);
    markCurrent(tabs_[previous], false);
    markCurrent(tabs_[index], true);
    pages_->setCurrentIndex(index);
    // The single Tab stop moves from the old tab to the new one.
    tabs_[previous]->setFocusPolicy(Qt::NoFocus);
    tabs_[index]->setFocusPolicy(Qt::TabFocus);
    if (hadFocus)
        tabs_[index]->setFocus(Qt::TabFocusReason);
    // tabLeft carries the index just left, sent after the new page is shown.
    emit tabLeft(previous);
}

bool RowTabs::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on this widget's tab buttons are handled; everything else goes to QWidget's
    // filter.
    if (event->type() != QEvent::KeyPress || !tabs_.contains(watched))
        return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
        setCurrentIndex(current_ - 1);
        return true;
    case Qt::Key_Right:
        setCurrentIndex(current_ + 1);
        return true;
    case Qt::Key_Up:
        // Up and Down move by a whole row: with 5 per row, from tab 7 Up gives 2 and Down gives
        // 12. setCurrentIndex ignores a tab that does not exist, yet the key is still consumed.
        setCurrentIndex(current_ - tabsPerRow_);
        return true;
    case Qt::Key_Down:
        setCurrentIndex(current_ + tabsPerRow_);
        return true;
    default:
        // Other keys on a tab pass on, so Space and Tab work as usual.
        return false;
    }
}

// --- Tabbed windows ---------------------------------------------------------------------------------

TabbedChecklist::TabbedChecklist(const ChecklistDesign& design, const QString& heading, QWidget* parent)
    : Checklist(design, parent) {
    Help::setTopic(this, TabbedChecklistTopic);
    Label2 = new QLabel(heading, this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    setBackground(Label2, QColor(0x40, 0x40, 0x40));
    QPalette pal = Label2->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(pal);
    QFont bold = Label2->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    Label2->setFont(bold);
    Label2->setMinimumHeight(Label2->sizeHint().height() + 8);

    // Five tab buttons to a row, which is also the step of the Up and Down keys.
    SSTab1 = new RowTabs(5, this);
    SSTab1->setObjectName("SSTab1");
    auto* legend = new QGridLayout;
    legend->setSpacing(3);
    for (int t = 0; t < design.groups.size(); ++t) {
        const ChecklistGroup& group = design.groups[t];
        auto* page = new QWidget;
        // Each group becomes one tab page, with its boxes in columns of ten, and one legend label
        // t that starts green.
        auto* grid = boxColumns(boxes_, group.first, group.last);
        grid->setContentsMargins(12, 10, 12, 10);
        page->setLayout(grid);
        SSTab1->addTab(page, group.caption);

        auto* label = new QLabel(group.legend, this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(t));
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(6, 2, 6, 2);
        setBackground(label, LegendGreen);
        legend->addWidget(label, t % 3, t / 3); // five columns of three
        Label1 << label;
    }
    // Leaving a tab turns its legend label red through SSTab1_Click, so the labels show which
    // pages have been visited.
    connect(SSTab1, &RowTabs::tabLeft, this, &TabbedChecklist::SSTab1_Click);
    setWhatsThisHelp(1184);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(legend, 1);
    bottom->addSpacing(12);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonRow());
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bottom);

    // The tabs, the boxes of the tab shown, then the buttons.
    setTabOrderThroughBoxes(SSTab1->tabButton(SSTab1->count() - 1), {Done, CCancel, HHelp});
    // The window opens on the tab shown; left to itself the dialog would give the focus to Done, and the
    // first Space would store the findings unseen.
    SSTab1->tabButton(0)->setFocus();
}

void TabbedChecklist::SSTab1_Click(int PreviousTab) {
    // The index is checked against the legend labels before one is coloured.
    if (PreviousTab >= 0 && PreviousTab < Label1.size())
        setBackground(Label1[PreviousTab], LegendRed);
}

void TabbedChecklist::HHelp_Click() {
    Help::showWhatsThis(HHelp);
}

// --- Morphology and rhythm windows ------------------------------------------------------------------

TraceChecklist::TraceChecklist(const ChecklistDesign& design, const QString& hint, QWidget* parent)
    : Checklist(design, parent) {
    Help::setTopic(this, TraceChecklistTopic); // each box has its own topic besides
    Label1 = new QLabel(hint, this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setContentsMargins(0, 0, 0, 6);
}

void TraceChecklist::layOut(QWidget* boxesArea) {
    // Lays out the hint, the boxes area and the buttons; both subclass constructors call it once
    // their area is built.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(boxesArea, 1);
    layout->addWidget(buttonRow());
}

void TraceChecklist::HHelp_Click() {
    Help::showTopic(TraceChecklistTopic);
}

MorphChecklist::MorphChecklist(const ChecklistDesign& design, QWidget* parent)
    : TraceChecklist(
          design,
          QStringLiteral("Use your Tab key to tab to the feature of interest and press 'F1' for its "
                         "identifying features."),
          parent) {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(12, 6, 12, 6);
    // All boxes stand in one column in index order, each with the same F1 tooltip.
    for (int i = design.firstIndex; i <= design.lastIndex(); ++i) {
        boxes_[size_t(i)]->setToolTip(QStringLiteral("Point at this and hit F1 for details!"));
        column->addWidget(boxes_[size_t(i)]);
    }
    column->addStretch();
    layOut(area);
    Label1->setMinimumWidth(380);
    // With a null before, the Tab order starts at the first box.
    setTabOrderThroughBoxes(nullptr, {Done, CCancel, HHelp});
}

RhythmChecklist::RhythmChecklist(const ChecklistDesign& design, bool canine, QWidget* parent)
    : TraceChecklist(design,
                     QStringLiteral("Let the Rhythm Wizard help you identify your trace! Alternativey tab to "
                                    "the rhythm of interest and press 'F1' for its identifying features."),
                     parent),
      canine_(canine) {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int f = 0; f < design.groups.size(); ++f) {
        const ChecklistGroup& group = design.groups[f];
        auto* frame = new QGroupBox(group.caption, area);
        frame->setObjectName(QStringLiteral("Frame%1").arg(f + 1));
        auto* column = new QVBoxLayout(frame);
        for (int i = group.first; i <= group.last; ++i)
            column->addWidget(boxes_[size_t(i)]);
        column->addStretch();
        grid->addWidget(frame, f / 3, f % 3); // two rows of three frames
        Frame << frame;
    }
    RhythmWizBut = new QPushButton(QStringLiteral("&Rhythm Wizard"), this);
    RhythmWizBut->setObjectName("RhythmWizBut");
    RhythmWizBut->setAutoDefault(false);
    connect(RhythmWizBut, &QPushButton::clicked, this, &RhythmChecklist::RhythmWizBut_Click);
    // layOut adds the row buttonRow makes, whose layout is a QHBoxLayout; the row is then found
    // again through Done's parent so the wizard's button can go first.
    layOut(area);
    // The wizard's button stands first in the button row.
    if (auto* row = Done->parentWidget(); row && row->layout())
        static_cast<QHBoxLayout*>(row->layout())->insertWidget(0, RhythmWizBut);
    // RhythmWizBut is chained before Done, matching its place in the row.
    setTabOrderThroughBoxes(nullptr, {RhythmWizBut, Done, CCancel, HHelp});
}

void RhythmChecklist::RhythmWizBut_Click() {
    auto& wizard = Forms::get<RhythmWiz>();
    // The wizard's data control is pointed at DatabasePath before its list is filled.
    wizard.Data1->DatabaseName = DatabasePath;
    try {
        // A dog's wizard starts with every rhythm listed; a cat's with an empty list until the first tick.
        if (canine_)
            wizard.ReList->click();
        else
            wizard.Data1->Refresh();
    } catch (const AppError& e) {
        // On a failure the message is shown and the wizard is unloaded; Show is reached only when
        // the list was filled without error.
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        wizard.Unload();
        return;
    }
    wizard.Show(1);
}
