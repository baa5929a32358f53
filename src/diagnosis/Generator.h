#pragma once
// The differential-diagnosis generator: scores the open case against every disease (Run), ranks the
// diseases under a filter into four views (Graph), stores the differential with the case (Done) and draws
// a stored one again in review (Draw Graphs). One graph and one ranked list per view, shown one view at a
// time, each zoomable by a click.
#include "diagnosis/DiffDx.h"
#include "diagnosis/Tally.h"
#include "platform/DataControl.h"
#include "platform/Forms.h"
#include "platform/GraphControl.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Database;

// A control's place in a client area grown from the design size: what lies between the left and right
// margins widens with the window; the graphs' band deepens by two thirds of the extra height, the lists'
// band by the rest, and what lies below them moves down.
QRect stretchedRect(const QRect& design, const QSize& growth);

// The state line and the start of the message when a run stops on an error.
inline const QString RunStoppedText =
    QStringLiteral("The differential analysis was stopped, and the results of the last analysis are kept.");

class Generator : public Form {
    Q_OBJECT
public:
    explicit Generator(QWidget* parent = nullptr);
    ~Generator() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    // State of the window.
    std::shared_ptr<Database> DiagnosisDb;
    int16_t DiseasesAvailable = 0;
    int16_t DiseasesShown = 0;
    int16_t PointsTotal = 0;
    int16_t PointsEcg = 0;
    int16_t PointsHx = 0;
    int16_t PointsClin = 0;
    QString DiffDxEcg, DiffDxFull, DiffDxHx, DiffDxClin;
    QString GraphDataEcg, GraphDataFull, GraphDataHx, GraphDataClin;
    int16_t AnalysisRun = 0;
    int16_t GraphsMade = 0;

    // The zoom toggles of the four graphs and the four lists (All, ECG, Hx, Clin). They outlive the window:
    // a toggle left at 1 stays so until the program ends.
    static inline std::array<int16_t, 4> GraphZoomed{};
    static inline std::array<int16_t, 4> ListZoomed{};

    // Data controls: Data1 the ECG ranking, then the case row for storing; Data2 the tally table; Data3 the
    // case row (set by the opener); Data4, Data5, Data6 the Full, Hx and Clin rankings.
    DataControl* Data1;
    DataControl* Data2;
    DataControl* Data3;
    DataControl* Data4;
    DataControl* Data5;
    DataControl* Data6;

    QPushButton* Run;
    QPushButton* Graph;
    QPushButton* DrawGraphs;
    QPushButton* Preview;
    QPushButton* HHelp;
    QPushButton* Done;
    QPushButton* RReturn;
    QLabel* Info;
    QProgressBar* Gauge2;
    GraphControl* GraphAll;
    GraphControl* GraphClin;
    GraphControl* GraphECG;
    GraphControl* GraphHx;
    QListWidget* AllList;
    QListWidget* ECGList;
    QListWidget* ClinList;
    QListWidget* HxList;

    QMenuBar* menuBar;
    QMenu* AAction;
    QAction* RunMenu;
    QAction* GraphMenu;
    QAction* DrawGraphsMenu;
    QAction* PreviewRepMenu;
    QAction* PrintSetMenu;
    QAction* ReturnMenu;
    QAction* DoneMenu;
    QMenu* View;
    QAction* TotalDiffMenu;
    QAction* ECGDiffMenu;
    QAction* HxDiffMenu;
    QAction* ClinDiffMenu;
    QMenu* Zoom;
    QAction* ZoomGraph;
    QAction* ZoomKey;
    QAction* mnuHHelp;

    // Handlers.
    void Run_Click();
    void Graph_Click();
    void Done_Click();
    void DrawGraphs_Click();
    void Preview_Click();
    void HHelp_Click();
    void RReturn_Click();
    void mnuHHelp_Click();
    void PrintSetMenu_Click();
    void TotalDiffMenu_Click() { ShowView(QStringLiteral("All")); }
    void ECGDiffMenu_Click() { ShowView(QStringLiteral("ECG")); }
    void HxDiffMenu_Click() { ShowView(QStringLiteral("Hx")); }
    void ClinDiffMenu_Click() { ShowView(QStringLiteral("Clin")); }
    void graph_Click(int view);
    void graph_MouseDown(Qt::MouseButton Button, const QPoint& globalPos);
    void list_Click(int view);
    void AllList_Click() { list_Click(0); }
    void ECGList_Click() { list_Click(1); }
    void HxList_Click() { list_Click(2); }
    void ClinList_Click() { list_Click(3); }

    void ZoomIn(GraphControl* GraphX, QListWidget* XList);
    void ZoomOut(GraphControl* GraphX, QListWidget* XList);
    void ZoomInList(GraphControl* GraphX, QListWidget* XList);
    void ZoomOutList(GraphControl* GraphX, QListWidget* XList);

    // The graph and list of a view by index (0 All, 1 ECG, 2 Hx, 3 Clin).
    GraphControl* graphOf(int view) const;
    QListWidget* listOf(int view) const;

    // The case the window was opened for, as the species and size it had then; the main window may have
    // opened another one since.
    int16_t caseNo() const { return caseNo_; }
    bool belongsToOpenCase() const;

private:
    struct ViewRow; // one view's controls, fields, texts and names
    ViewRow viewRow(int view);

    void buildMenus();
    void buildControls(QWidget* client);
    void makeResizable();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void setDesign(QWidget* w, const QRect& rect);
    void placeControl(QWidget* w);
    void placeControls();
    void setLeft(QWidget* w, int twips);
    void setTop(QWidget* w, int twips);
    void setWidth(QWidget* w, int twips);
    void setFullWidth(QWidget* w);
    void setHeight(QWidget* w, int twips);
    void ShowView(const QString& name);
    bool AskAndDrawDifferential();
    void FillDifferential(const ViewRow& v, int16_t N);
    void StoreDiffDx();
    void RestoreGraph(const QString& text, GraphControl* graph, const QString& word);
    void clearGraphs();
    void nothingDrawn();
    QPushButton* graphButton() const;
    static QString clickUpon(const QPushButton* button);
    void writeBitmap(GraphControl* graph, const QString& bitmap, const QString& word);
    void restoreView(Recordset& caseRow, const ViewRow& v);
    Recordset& caseRow();
    void backToMainWindow();
    static void restartMainWindowBlink();

    bool refuseForAnotherCase();
    // Another computer may delete the case while the window is open.
    bool caseDeleted() const;
    QString deletedCaseText() const;
    bool saidCaseDeleted();
    bool leftDeletedCase();
    // The stored case is no longer of the species and size this window was opened for.
    bool caseKindChanged() const;
    bool leftChangedCase();
    void pointToDoneIfKindChanged();
    void leaveToMainWindow();
    Database& diagnosisDb();

    QWidget* client_ = nullptr;
    // Where the controls that grow with the window stand at the design size (pixels).
    QHash<QWidget*, QRect> design_;
    int16_t caseNo_ = 0;
    Diagnosis::CaseKind kind_; // what the run scores the case as, and the graphs rank it as
    // The case's record as the last run scored it: a stored differential answers that record only.
    std::optional<Diagnosis::StoredCase> scored_;
    QString database_; // the file the case was open in: another file may hold a case of the same number
    QString caseCaption_;
    QString caseInWords_; // "case 12 (Rex Smith)", as messages name it
};
