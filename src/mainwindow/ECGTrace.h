#pragma once
// The main window: the open case's details, the ten trace measurements over a schematic P-QRS-T complex,
// the five summary tabs, the menus and the toolbar from which every other command starts.
#include "core/Analysis.h"
#include "core/MainWindowCalls.h"
#include "mainwindow/Snapshot.h"
#include "platform/Forms.h"

// Tests and the start windows read and write these controls directly, so their full types come with this
// header.
#include "platform/DataControl.h"
#include "platform/PlainTextLabel.h"
#include "platform/Timer.h"

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct AppError;
class Checklist;
class TracePicture;

// One of the marker lines over the complex; the blink timer paints the current one.
struct MarkerLine {
    QString name;
    QLineF line; // pixels inside the picture
    QColor BorderColor;
};

// Scrolls a narrow box to the start of its text (after it was filled or left).
void showTextStart(QLineEdit* box);

// The colour the marker lines rest in (the window-text colour).
QColor windowTextColour();
// The colour of a line while it blinks, and of an abnormal measurement box.
inline const QColor MarkerYellow = QColor(255, 255, 0);

class ECGTrace : public Form, public MainWindowCalls {
    Q_OBJECT
public:
    explicit ECGTrace(QWidget* parent = nullptr);
    ~ECGTrace() override;

    void Form_Load() override;
    void Form_Unload(int& cancel) override; // the exit question and the closing steps

    // Stands in for the Alt+letter keystroke a child window sends back: 'A' analysis, 'M' morphology,
    // 'R' rhythm, 'I' history, 'C' clinical. Any other letter does nothing.
    void selectSummaryTab(char accessKey) override;
    // The summary box of a tab by the same letters, nullptr for any other.
    QPlainTextEdit* summaryBox(char accessKey) const;
    QString summaryText(char accessKey) const override;
    void setSummaryText(char accessKey, const QString& text) override;
    void markAnalysisStale() override;
    void showMainWindow() override { Show(); }
    void restartMarkerBlink() override;
    void showClientDetails(const QString& text) override;
    void pushRecentCase(const QString& caption) override;
    void focusFirstMeasurement() override;
    void resetMeasureColours() override;

    // The ten measurement boxes in tab order, and their texts.
    const std::array<QLineEdit*, MeasureBoxCount>& measureBoxes() const { return boxes_; }
    MeasureTexts measureTexts() const;

    // Public procedures, run by the hidden buttons. The analysis runs for a value the vet entered, or for a
    // case just shown (the hidden button), where the vet has changed nothing.
    enum class AnalysisCause { Entry, CaseShown };
    void AnalyseMeas(AnalysisCause cause = AnalysisCause::Entry);
    void Photograph();
    void PhotoCompare();
    const MeasureSnapshot& snapshot() const { return snapshot_; }
    QString AnalysisText;

    // Menus. The File menu's recent cases are RecentCli[1] .. RecentCli[10] (index 0 is unused).
    QMenuBar* menuBar;
    QMenu* FFile;
    QAction* OpenRec;
    QAction* NewCase;
    std::array<QAction*, 11> RecentCli{};
    QAction* PrintSetMenu;
    QAction* DataLocn;
    QAction* NetWorkECG;
    QAction* ImportOld;
    QAction* Exit;
    QMenu* EEdit;
    QAction* EditAnCli;
    QAction* mnuPersonalize;
    QMenu* Functions;
    QAction* MenuRhythm;
    QAction* Morphology;
    QAction* HxMenu;
    QAction* ClinMenu;
    QAction* MenuDiffDx;
    QAction* Review;
    QMenu* Tools;
    QAction* Disprofile;
    QAction* mnuFeatureLookup;
    QMenu* HelpMenu; // the "&Help" menu (a member named Help would hide the Help namespace)
    QAction* ECGHelp;
    QAction* Lumetra;
    QAction* mnuBrowser;
    QAction* mnuDisclaimer;
    QAction* AboutECG;

    QToolBar* Toolbar1;
    // Toolbar button of a key ("Exit", "Open", ...), nullptr for an unknown key.
    QAction* toolbarButton(const QString& key) const;

    // Picture area with the client details and the marker lines.
    TracePicture* Picture2;
    PlainTextLabel* CliDetails; // shows the open case's texts as stored
    MarkerLine PHt, PWidth, PRIntv, RHt, QRSWidth, THt, SSupp, QTIntv;
    MarkerLine* CurrentMarker = nullptr;
    int16_t BlinkPhase = 0;

    // Summary tabs.
    QTabWidget* SumTabBox;
    QPlainTextEdit* SumMeasure;
    QPlainTextEdit* SumMorph;
    QPlainTextEdit* SumRhythm;
    QPlainTextEdit* SumHx;
    QPlainTextEdit* SumClin;

    // Measurement boxes.
    QLineEdit* PHeight;
    QLineEdit* PWidthTx;
    QLineEdit* PRIntvTx;
    QLineEdit* RHtTx;
    QLineEdit* QRSWidthTx;
    QLineEdit* THtTx;
    QLineEdit* STDepTx;
    QLineEdit* QTIntvTx;
    QLineEdit* RateTx;
    QLineEdit* EAxisTx;

    QLabel* Banner;
    QLabel* Picture1;

    DataControl* Data1; // the open case's CLIENT row
    DataControl* Data2; // the species' measurement flag table
    Timer* Timer1;      // marker blink

    // Hidden call buttons: other windows press them (click()) to run these handlers.
    QPushButton* Hidden;
    QPushButton* Hidden1;
    QPushButton* Hidden2;
    QPushButton* PhotoIn;
    QPushButton* PhotoOut;

    // Handlers.
    void Exit_Click();
    void Timer1_Timer();
    void Toolbar1_ButtonClick(const QString& key);
    void CliDetails_DblClick();
    void CliDetails_MouseUp(Qt::MouseButton button, const QPoint& globalPos);
    void Picture1_Click();
    void Hidden_Click() override;
    void PhotoIn_Click() override;
    void PhotoOut_Click();
    void PrintSetMenu_Click();
    void DataLocn_Click();
    void mnuPersonalize_Click();
    void ECGHelp_Click();
    void Lumetra_Click();
    void mnuBrowser_Click();
    void mnuDisclaimer_Click();
    void AboutECG_Click();
    // Tools menu: the reference windows (ECGTraceTools.cpp).
    void Disprofile_Click();
    void mnuFeatureLookup_Click();

    // The differential: the gate before the generator, and the review of a stored one (ECGTraceDiffDx.cpp).
    void MenuDiffDx_Click();
    void Review_Click();

    // Moving to a copy of the database on a network server (ECGTraceRelocation.cpp).
    void NetWorkECG_Click();
    void ImportOld_Click();
    static QString PathFromLocn(const QString& Locn);
    // The first case of the database at DatabasePath in the window, started afresh as by every opener; the
    // practice program's linked case instead while it still waits for a database that could not be used.
    void showFirstCase() override;

    // Opening and creating cases (ECGTraceCases.cpp).
    // Reads the case row that sql selects (the first when several do) from Data1's database; 3021 when there
    // is none. Nothing changes.
    CaseToOpen readCaseToOpen(const QString& sql, const QVariantList& params = {}) const override;
    // Shows a case read by readCaseToOpen: Data1 on its row, the shared case state, the client details and,
    // for a dog, its size limits. Throws before anything changes when the row cannot be shown.
    void showCase(const CaseToOpen& c) override;
    // The measurement boxes take typing and calculators only while a case is shown: with none (a start on a
    // database that could not be used), what is typed would belong to no case and be lost when one is shown.
    void setMeasurementsOpen(bool open);
    void startShownCase() override;
    // Stores the open case's row as it stands, boxes included (nothing to do without one). The
    // stale-analysis marker is only ever shown: the row keeps the analysis it holds.
    void commitOpenCase() override;
    // The one way of writing the open case's row, for every window: one edit-set-update with the changed
    // boxes, never storing the stale marker. 3021 without a row.
    void writeOpenRow(const std::function<void(Recordset&)>& set) override;
    void NewCase_Click();
    void OpenRec_Click();
    void EditAnCli_Click();
    void RecentCli_Click(int index);
    // Notes the recent cases as read at start. A copy whose list has not changed since then leaves the stored
    // list alone at exit, so that a second copy left idle does not write back a list another copy changed.
    void RecentCasesLoaded();
    void Hidden1_Click();
    void Hidden2_Click() override;

    // The findings screens: the checklists of the open case (ECGTraceFindings.cpp).
    void MenuRhythm_Click();
    void Morphology_Click();
    void HxMenu_Click();
    void ClinMenu_Click();

    // Measurement boxes: calculator on click or Enter, marker on focus, validation and analysis on leaving.
    void measureBox_Click(MeasureBox box);
    void measureBox_GotFocus(MeasureBox box);
    void measureBox_KeyPress(MeasureBox box, int16_t& KeyAscii);
    void measureBox_LostFocus(MeasureBox box);
    // The box still holding the focus (or left for the menus, or for another window) checked and analysed as
    // on leaving it, when its text changed since it was shown or analysed: false when it was refused, so a
    // command that reads the analysis or writes the row stops there.
    bool settleMeasurementBox() override;
    void EAxisTx_Click();

    void PHeight_Click() { measureBox_Click(MeasureBox::PHeight); }
    void PWidthTx_Click() { measureBox_Click(MeasureBox::PWidth); }
    void PRIntvTx_Click() { measureBox_Click(MeasureBox::PRIntv); }
    void RHtTx_Click() { measureBox_Click(MeasureBox::RHt); }
    void QRSWidthTx_Click() { measureBox_Click(MeasureBox::QRSWidth); }
    void THtTx_Click() { measureBox_Click(MeasureBox::THt); }
    void STDepTx_Click() { measureBox_Click(MeasureBox::STDep); }
    void QTIntvTx_Click() { measureBox_Click(MeasureBox::QTIntv); }
    void RateTx_Click() { measureBox_Click(MeasureBox::Rate); }
    void PHeight_LostFocus() { measureBox_LostFocus(MeasureBox::PHeight); }
    void PWidthTx_LostFocus() { measureBox_LostFocus(MeasureBox::PWidth); }
    void PRIntvTx_LostFocus() { measureBox_LostFocus(MeasureBox::PRIntv); }
    void RHtTx_LostFocus() { measureBox_LostFocus(MeasureBox::RHt); }
    void QRSWidthTx_LostFocus() { measureBox_LostFocus(MeasureBox::QRSWidth); }
    void THtTx_LostFocus() { measureBox_LostFocus(MeasureBox::THt); }
    void STDepTx_LostFocus() { measureBox_LostFocus(MeasureBox::STDep); }
    void QTIntvTx_LostFocus() { measureBox_LostFocus(MeasureBox::QTIntv); }
    void RateTx_LostFocus() { measureBox_LostFocus(MeasureBox::Rate); }
    void EAxisTx_LostFocus() { measureBox_LostFocus(MeasureBox::EAxis); }

    QLineEdit* box(MeasureBox b) const { return boxes_[static_cast<size_t>(b)]; }
    void setBoxColour(MeasureBox b, const QColor& colour); // background of a measurement box
    QColor boxColour(MeasureBox b) const;
    // The marker line of a box, nullptr for the rate and axis boxes.
    MarkerLine* markerOf(MeasureBox b);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QStringList recentCaseTexts() const;
    bool recentCasesChanged() const;
    void buildMenus();
    void buildToolbar();
    void buildPicture(QWidget* client);
    void buildSummaryTabs(QWidget* client);
    void buildMeasureColumn(QWidget* client);
    void buildHiddenButtons();
    void bindFields();
    void openLinkedCase();
    bool measureBoxEvent(MeasureBox b, QEvent* event);
    int boxIndexOf(QObject* o) const;
    void repaintMarkers();

    // Data1 read again from DatabasePath; the shared case state follows its row.
    void showRowOfSource();
    // The control's recordset; 3021 "No current record" before it has one.
    static Recordset& currentRow(DataControl& data);
    // The open case counts as changed since its last differential.
    void markCaseModified();
    // The closing steps' store of the open case (ECGTraceExit.cpp): the measurements typed and not yet
    // stored and, as PhotoOut would, the changed mark, in one write; what could not be stored is said once.
    void storeOpenCaseAtExit();
    // The case the row control stands on, as a message names it.
    QString openCaseInWords() const;
    // A write made while the open case is being left: a row another computer has deleted meanwhile has
    // nothing left to store, and the vet must still be able to go on to another case.
    void writeWhileLeaving(const std::function<void()>& write);

    // Analysis steps against the database.
    void SetFeatureFlags(DataControl& data, const QStringList& fieldNames);
    void ClearFeatureFlags(DataControl& data);
    void analyseAndStore();
    void analysisNotStored(const AppError& e, AnalysisCause cause);
    void storeAnalysisText();

    // Shows the checklist of the open case's species on its flag table and ticks the command's menu item.
    void showFindingsScreen(QAction* item, bool hourglass, Checklist* (*windowFor)(const QString& species),
                            const QString& dogSource, const QString& catSource);
    // While the case window holds a new case not yet stored, the open case number already names it, yet this
    // window still shows the case before it: a command on the open case would act on the wrong row or on
    // none. Says so (refusal, or the general wording) and returns true then.
    bool refuseWhileNewCasePending(const QString& refusal = {});

    std::array<QLineEdit*, MeasureBoxCount> boxes_{};
    MeasureSnapshot snapshot_;
    std::optional<QStringList> recentAtStart_;
    QWidget* client_ = nullptr;
    bool centred_ = false;
    int casesShown_ = 0; // counts showCase, so that a command can tell whether it put a case in the window
    QWidget* skipLostFocusOf_ = nullptr; // a box losing the focus only because a refused box takes it back
    bool linkedCaseWaiting_ = false; // the practice program's case arrived while the database was unusable
    int heldBox_ = -1; // a box whose focus went to the menu bar, a pop-up or another window: not left yet
    void focusMoved(QWidget* now);
    // Called whenever Data1 shows a row afresh.
    void caseRowShown();
    MeasureTexts settledTexts_; // the box texts last shown from the row or analysed
};

// The schematic P-QRS-T complex with its marker lines.
class TracePicture : public QWidget {
    Q_OBJECT
public:
    explicit TracePicture(QWidget* parent = nullptr);
    std::vector<const MarkerLine*> markers;

protected:
    void paintEvent(QPaintEvent* event) override;
};
