#include "diagnosis/Generator.h"

#include "cases/CaseText.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/MainWindowCalls.h"
#include "core/MeasureEntry.h"
#include "core/OpenCase.h"
#include "diagnosis/frmFilters.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/RowEdit.h"
#include "reports/frmReportMain.h"

#include <QDir>
#include <QEvent>
#include <QLayout>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

using namespace Diagnosis;

namespace {

// The window's client area in twips; the zoomed list reaches down to 6975.
constexpr int ClientWidth = 9390;
constexpr int ClientHeight = 7020;

// The bands of the client area at the design size, in pixels: the graphs' band takes two thirds of the
// height the window grows by, the lists' band the rest; the margins keep their size.
constexpr int MarginLeft = TwipsToPixels(120);
constexpr int ControlsRight = TwipsToPixels(9255);
constexpr int GraphBandTop = TwipsToPixels(1200);
constexpr int ListBandTop = TwipsToPixels(5160);
constexpr int GraphBottom = TwipsToPixels(1200 + 3975); // a pixel into the lists' band
constexpr int ListBandBottom = TwipsToPixels(6555);

// A position along one side: fixed before `from`, stretched by `growth` up to `to`, moved on after it.
int stretched(int at, int from, int to, int growth) {
    if (at <= from)
        return at;
    if (at >= to)
        return at + growth;
    return from + int(std::lround(double(at - from) * (to - from + growth) / (to - from)));
}

int stretchedY(int y, int growth) {
    const int graphs = growth * 2 / 3;
    if (y <= ListBandTop)
        return stretched(y, GraphBandTop, ListBandTop, graphs);
    return stretched(y, GraphBottom, ListBandBottom, growth - graphs) + graphs;
}

// Keeps the hourglass on the window until the drawing ends, also when it ends in an error.
class WaitCursor {
public:
    explicit WaitCursor(QWidget* w) : w_(w) { w_->setCursor(Qt::WaitCursor); }
    ~WaitCursor() { w_->unsetCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    QWidget* w_;
};

const QString ViewNames[4] = {QStringLiteral("All"), QStringLiteral("ECG"), QStringLiteral("Hx"),
                              QStringLiteral("Clin")};

} // namespace

QRect stretchedRect(const QRect& design, const QSize& growth) {
    const int dx = std::max(0, growth.width());
    const int dy = std::max(0, growth.height());
    const int left = stretched(design.left(), MarginLeft, ControlsRight, dx);
    const int right = stretched(design.left() + design.width(), MarginLeft, ControlsRight, dx);
    const int top = stretchedY(design.top(), dy);
    const int bottom = stretchedY(design.top() + design.height(), dy);
    return QRect(left, top, right - left, bottom - top);
}

struct Generator::ViewRow {
    DataControl* ranking;
    QListWidget* list;
    GraphControl* graph;
    QString kind; // of the tally column and the CLIENT fields
    int16_t points;
    QString* diffDx;
    QString* graphData;
    QString bitmap;
    QString word;      // the view's name
    QString freshWord; // the fresh subtitle's word
    QString diffDxField() const { return kind + QStringLiteral(" Diff Dx"); }
    QString graphDataField() const { return kind + QStringLiteral(" Graph Data"); }
};

Generator::ViewRow Generator::viewRow(int view) {
    switch (view) {
    case 1:
        return {Data1,      ECGList,       GraphECG,  "ECG", PointsEcg,
                &DiffDxEcg, &GraphDataEcg, "ECG.BMP", "ECG", "ECG"};
    case 2:
        return {Data5, HxList, GraphHx, "Hx", PointsHx, &DiffDxHx, &GraphDataHx, "Hx.BMP", "Hx", "History"};
    case 3:
        return {Data6,       ClinList,       GraphClin,  "Clin", PointsClin,
                &DiffDxClin, &GraphDataClin, "Clin.BMP", "Clin", "Clinical"};
    default:
        return {Data4,       AllList,        GraphAll,  "Full", PointsTotal,
                &DiffDxFull, &GraphDataFull, "All.BMP", "All",  "All"};
    }
}

GraphControl* Generator::graphOf(int view) const {
    const std::array<GraphControl*, 4> graphs = {GraphAll, GraphECG, GraphHx, GraphClin};
    return graphs[static_cast<size_t>(view)];
}

QListWidget* Generator::listOf(int view) const {
    const std::array<QListWidget*, 4> lists = {AllList, ECGList, HxList, ClinList};
    return lists[static_cast<size_t>(view)];
}

// --- Construction and load --------------------------------------------------------------------------

Generator::Generator(QWidget* parent) : Form(parent) {
    auto dataControl = [this] {
        auto* d = new DataControl(this);
        d->Connect = QStringLiteral("Access");
        return d;
    };
    Data1 = dataControl();
    Data2 = dataControl();
    Data3 = dataControl();
    Data4 = dataControl();
    Data5 = dataControl();
    Data6 = dataControl();

    buildMenus();
    client_ = MenuBarAndClientArea(this, menuBar, ClientWidth, ClientHeight);
    buildControls(client_);
    makeResizable();
    Help::setTopic(this, 3003);
}

Generator::~Generator() = default;

void Generator::buildMenus() {
    menuBar = new QMenuBar(this);
    auto item = [this](QMenu* menu, const char* name, const char* caption, void (Generator::*handler)()) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    AAction = menuBar->addMenu(QStringLiteral("&Action"));
    AAction->setObjectName("AAction");
    RunMenu = item(AAction, "RunMenu", "R&un Analysis", &Generator::Run_Click);
    GraphMenu = item(AAction, "GraphMenu", "&Graph Results", &Generator::Graph_Click);
    DrawGraphsMenu = item(AAction, "DrawGraphsMenu", "Draw &Graphs", &Generator::DrawGraphs_Click);
    DrawGraphsMenu->setVisible(false);
    AAction->addSeparator()->setObjectName("Space1");
    PreviewRepMenu = item(AAction, "PreviewRepMenu", "Previe&w Report", &Generator::Preview_Click);
    PrintSetMenu = item(AAction, "PrintSetMenu", "P&rinter Setup", &Generator::PrintSetMenu_Click);
    AAction->addSeparator()->setObjectName("Space2");
    ReturnMenu = item(AAction, "ReturnMenu", "R&eturn", &Generator::RReturn_Click);
    ReturnMenu->setVisible(false);
    DoneMenu = item(AAction, "DoneMenu", "&Done", &Generator::Done_Click);

    View = menuBar->addMenu(QStringLiteral("&View"));
    View->setObjectName("View");
    TotalDiffMenu = item(View, "TotalDiffMenu", "&Total Diff.", nullptr);
    ECGDiffMenu = item(View, "ECGDiffMenu", "&ECG Diff.", nullptr);
    HxDiffMenu = item(View, "HxDiffMenu", "&Hx Diff.", nullptr);
    ClinDiffMenu = item(View, "ClinDiffMenu", "&Clinical Diff.", nullptr);
    // The tick shows the view on screen; only ShowView moves it, so the toggle of the click is undone
    // before the command runs.
    const std::pair<QAction*, void (Generator::*)()> views[] = {
        {TotalDiffMenu, &Generator::TotalDiffMenu_Click},
        {ECGDiffMenu, &Generator::ECGDiffMenu_Click},
        {HxDiffMenu, &Generator::HxDiffMenu_Click},
        {ClinDiffMenu, &Generator::ClinDiffMenu_Click}};
    for (const auto& [a, handler] : views) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, a, [a = a](bool checked) {
            const QSignalBlocker block(a);
            a->setChecked(!checked);
        });
        connect(a, &QAction::triggered, this, handler);
    }
    TotalDiffMenu->setChecked(true);

    Zoom = menuBar->addMenu(QStringLiteral("&Zoom"));
    Zoom->setObjectName("Zoom");
    ZoomGraph = item(Zoom, "ZoomGraph", "Zoom &Graph", nullptr);
    ZoomKey = item(Zoom, "ZoomKey", "Zoom &Key", nullptr);
    ZoomKey->setCheckable(true);
    Zoom->menuAction()->setVisible(false);

    mnuHHelp = menuBar->addAction(QStringLiteral("&Help"));
    mnuHHelp->setObjectName("mnuHHelp");
    connect(mnuHHelp, &QAction::triggered, this, &Generator::mnuHHelp_Click);
}

void Generator::buildControls(QWidget* client) {
    auto button = [this, client](const char* name, const char* caption, QRect twips,
                                 void (Generator::*handler)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption), client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(twips);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    Run = button("Run", "&Run Differential Analysis", TwipsRect(120, 120, 2655, 375), &Generator::Run_Click);
    Graph = button("Graph", "&Graph Results", TwipsRect(2760, 120, 1830, 375), &Generator::Graph_Click);
    DrawGraphs =
        button("DrawGraphs", "Draw &Graphs", TwipsRect(2760, 120, 1830, 375), &Generator::DrawGraphs_Click);
    DrawGraphs->hide();
    Preview =
        button("Preview", "Previe&w Report", TwipsRect(4590, 120, 1830, 375), &Generator::Preview_Click);
    HHelp = button("HHelp", "&Help", TwipsRect(6420, 120, 1335, 375), &Generator::HHelp_Click);
    Help::setWhatsThisTopic(HHelp, 1184);
    Done = button("Done", "&Done", TwipsRect(7755, 120, 1500, 375), &Generator::Done_Click);
    RReturn = button("RReturn", "&Return", TwipsRect(7755, 120, 1500, 375), &Generator::RReturn_Click);
    RReturn->hide();

    Info = new QLabel(client);
    Info->setObjectName("Info");
    setDesign(Info, TwipsRect(120, 480, 9135, 255));
    Gauge2 = new QProgressBar(client);
    Gauge2->setObjectName("Gauge2");
    Gauge2->setRange(0, 100);
    Gauge2->setValue(0);
    setDesign(Gauge2, TwipsRect(120, 720, 9120, 495));

    auto graph = [this, client](const char* name, int view) {
        auto* g = new GraphControl(client);
        g->setObjectName(QString::fromLatin1(name));
        setDesign(g, TwipsRect(120, 1200, 9135, 3975));
        g->setImageSize(g->size()); // the case report prints the graph at its design size
        connect(g, &GraphControl::Click, this, [this, view] { graph_Click(view); });
        connect(
            g, &GraphControl::MouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& pos) { graph_MouseDown(b, pos); });
        return g;
    };
    GraphAll = graph("GraphAll", 0);
    GraphClin = graph("GraphClin", 3);
    GraphECG = graph("GraphECG", 1);
    GraphHx = graph("GraphHx", 2);

    auto list = [this, client](const char* name, int view) {
        auto* l = new QListWidget(client);
        l->setObjectName(QString::fromLatin1(name));
        setDesign(l, TwipsRect(120, 5160, 9135, 1395));
        connect(l, &QListWidget::itemClicked, this, [this, view] { list_Click(view); });
        return l;
    };
    AllList = list("AllList", 0);
    ECGList = list("ECGList", 1);
    ClinList = list("ClinList", 3);
    HxList = list("HxList", 2);
    for (QListWidget* l : {ECGList, ClinList, HxList})
        l->hide();
    // The four graphs lie on one another; the all-data view is the one on top at design.
    for (GraphControl* g : {GraphClin, GraphECG, GraphHx})
        g->hide();
}

// The window opens at its design size and may grow or be maximised; the graphs and lists grow with it.
void Generator::makeResizable() {
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    client_->setMinimumSize(TwipsToPixels(ClientWidth), TwipsToPixels(ClientHeight));
    client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    client_->installEventFilter(this);
}

bool Generator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize)
        placeControls();
    return Form::eventFilter(watched, event);
}

void Generator::setDesign(QWidget* w, const QRect& rect) {
    design_[w] = rect;
    placeControl(w);
}

void Generator::placeControl(QWidget* w) {
    const QSize growth = client_->size() - QSize(TwipsToPixels(ClientWidth), TwipsToPixels(ClientHeight));
    w->setGeometry(stretchedRect(design_.value(w), growth));
}

void Generator::placeControls() {
    for (auto it = design_.cbegin(); it != design_.cend(); ++it)
        placeControl(it.key());
}

// The steps of the zoom layouts, on the design layout (twips; the full width is the window's).
void Generator::setLeft(QWidget* w, int twips) {
    design_[w].moveLeft(TwipsToPixels(twips));
    placeControl(w);
}
void Generator::setTop(QWidget* w, int twips) {
    design_[w].moveTop(TwipsToPixels(twips));
    placeControl(w);
}
void Generator::setWidth(QWidget* w, int twips) {
    design_[w].setWidth(TwipsToPixels(twips));
    placeControl(w);
}
void Generator::setFullWidth(QWidget* w) {
    design_[w].setWidth(TwipsToPixels(ClientWidth));
    placeControl(w);
}
void Generator::setHeight(QWidget* w, int twips) {
    design_[w].setHeight(TwipsToPixels(twips));
    placeControl(w);
}

void Generator::Form_Load() {
    GraphsMade = 0;
    for (GraphControl* g : {GraphECG, GraphAll, GraphHx, GraphClin})
        g->setAxisRange(0, 100, 6);
    caseNo_ = currentCase().caseNo;
    kind_ = caseKind(currentCase().species, currentCase().sizeCode);
    database_ = DatabasePath;
    caseCaption_ = QStringLiteral("Case# ") + QString::number(currentCase().caseNo) + QLatin1Char(' ') +
                   ShownCaseNames(currentCase().animalName, currentCase().surname);
    setCaption(caseCaption_);
    caseInWords_ = CaseInWords(currentCase().caseNo, currentCase().animalName, currentCase().surname);
    try {
        DiagnosisDb = db();
    } catch (const AppError&) {
        // Run reports it when it needs the database.
    }
}

bool Generator::belongsToOpenCase() const {
    return caseNo_ == currentCase().caseNo && database_ == DatabasePath &&
           kind_ == caseKind(currentCase().species, currentCase().sizeCode);
}

Database& Generator::diagnosisDb() {
    if (!DiagnosisDb)
        DiagnosisDb = db();
    return *DiagnosisDb;
}

// The run scores the open case's findings and the graph, storage and report follow the open case: none of
// them may mix another case with this window's differential. Done and Return stay, since they touch only
// this window's own case row.
bool Generator::refuseForAnotherCase() {
    if (belongsToOpenCase())
        return false;
    // After a move to another database file the open case may carry the same number: the file tells
    // the two apart.
    const QString text =
        database_ == DatabasePath
            ? QStringLiteral("This window holds the differential of ") + caseCaption_ +
                  QStringLiteral(", which is no longer the open case. Please open that case again, or "
                                 "close this window and generate the differential of the open case.")
            : QStringLiteral("This window holds the differential of ") + caseCaption_ +
                  QStringLiteral(" of the database ") + QDir::toNativeSeparators(database_) +
                  QStringLiteral(", while the main window now works on the database ") +
                  QDir::toNativeSeparators(DatabasePath) +
                  QStringLiteral(". Please close this window and generate the differential of the open "
                                 "case.");
    Dialogs::MsgBox(text, Dialogs::vbCritical, MsgTitle);
    return true;
}

// Only a row found missing counts: a database that cannot be read just now is no deletion, and the
// command's own error says what is wrong.
bool Generator::caseDeleted() const {
    try {
        const std::shared_ptr<Database> d = Database::open(database_, DatabaseConnect());
        return !d->OpenRecordset(QStringLiteral("SELECT [CaseNo] FROM [CLIENT] WHERE [CaseNo] = ?"),
                                 {int(caseNo_)})
                    ->hasCurrent();
    } catch (const AppError&) {
        return false;
    }
}

QString Generator::deletedCaseText() const {
    // The open case cannot be deleted on this computer; a case left since may have been.
    return QStringLiteral("The differential of ") + caseInWords_ +
           (belongsToOpenCase()
                ? QStringLiteral(
                      " is not stored: the case was deleted on another computer sharing this database.")
                : QStringLiteral(" is not stored: the case has been deleted."));
}

// When the case is gone, nothing of it stands in the window and only Done (or Return) is left to press;
// true then.
bool Generator::saidCaseDeleted() {
    if (!caseDeleted())
        return false;
    clearGraphs();
    GraphsMade = 0;
    Info->setText(QStringLiteral("The case was deleted: its differential is not stored."));
    QPushButton* leave = Done->isHidden() ? RReturn : Done;
    Dialogs::MsgBox(deletedCaseText() + QLatin1Char(' ') + clickUpon(leave) +
                        QStringLiteral(" to close this window."),
                    Dialogs::vbCritical, MsgTitle);
    return true;
}

Recordset& Generator::caseRow() {
    Recordset* rs = Data3->recordset();
    if (!rs)
        throw AppError(ErrNo::NoCurrentRecord);
    return *rs;
}

// --- Run ---------------------------------------------------------------------------------------------

void Generator::Run_Click() {
    if (refuseForAnotherCase() || saidCaseDeleted())
        return;
    // The run scores the stored case: a measurement changed in the main window but not yet left is settled
    // first, as Generate Diff Dx settles it.
    if (MainWindowCalls* main = mainWindow(); main && !main->settleMeasurementBox())
        return;
    for (DataControl* d : {Data1, Data4, Data5, Data6, Data2})
        d->DatabaseName = DatabasePath;
    Info->setText(QStringLiteral("Initialising Database for analysis, please wait"));
    if (speciesOf(kind_.species)) {
        try {
            RunObserver observer;
            observer.info = [this](const QString& text) {
                Info->setText(text);
                Info->repaint();
            };
            // The bar repaints at once on every change, and a repaint costs more than scoring a whole table:
            // it moves by halves of the table.
            observer.gauge = [this](float value) {
                const int half = int(value) / 50 * 50;
                if (half != Gauge2->value())
                    Gauge2->setValue(half);
            };
            // The case is scored only as the species and size the window was opened for, and the
            // write lock held from that check on keeps it so until the run ends.
            Database::Transaction hold(diagnosisDb(), Database::Transaction::HoldWrites);
            const StoredCase stored = ReadStoredCaseOfKind(diagnosisDb(), caseNo_, kind_);
            // A measurement its box would refuse (stored by another program or another computer) is asked
            // for first, as Generate Diff Dx asks for it: it would count as nothing.
            if (const QStringList refused = refusedMeasuresInWords(stored.measurements); !refused.isEmpty())
                throw AppError(ErrNo::InvalidArgument, correctMeasuresFirstText(refused));
            const Points points = RunTallies(diagnosisDb(), kind_.species, caseNo_,
                                             DogLimits{RateLimit, QrsLimit, RHeightLimit}, observer);
            hold.commit();
            // Only a finished run replaces the list: a stopped one keeps each list beside its graph.
            ECGList->clear();
            PointsTotal = points.total;
            PointsEcg = points.ecg;
            PointsHx = points.hx;
            PointsClin = points.clin;
            scored_ = points.scored;
            Data2->RecordSource = ReferenceData::tallyTableName(*speciesOf(kind_.species));
            Data2->Refresh();
        } catch (const AppError& e) {
            // Nothing of the run was kept: no graph from half-scored tallies, and no state line that still
            // asks the vet to wait.
            Info->setText(RunStoppedText);
            Gauge2->setValue(0);
            if (!saidCaseDeleted())
                Dialogs::MsgBox(RunStoppedText + QLatin1Char(' ') + e.description, Dialogs::vbCritical,
                                MsgTitle);
            pointToDoneIfKindChanged();
            return;
        }
    }
    AnalysisRun = 1;
    Graph_Click();
}

// --- Graph --------------------------------------------------------------------------------------------

void Generator::Graph_Click() {
    // A case gone or taken over by another case is said before any request to run first.
    if (refuseForAnotherCase() || saidCaseDeleted())
        return;
    if (AnalysisRun == 0) {
        Dialogs::MsgBox(
            QStringLiteral("You must run the differential generator before you can graph results! ") +
                clickUpon(Run),
            Dialogs::vbCritical, MsgTitle);
        return;
    }
    try {
        ReadStoredCaseOfKind(diagnosisDb(), caseNo_, kind_);
        Forms::get<frmFilters>().Show(1);
        clearGraphs();
        GraphECG->setSubtitle(freshSubtitle(QStringLiteral("ECG"), DiagnosisFilterName));
        GraphAll->setSubtitle(freshSubtitle(QStringLiteral("All"), DiagnosisFilterName));
        GraphHx->setSubtitle(freshSubtitle(QStringLiteral("History"), DiagnosisFilterName));
        GraphClin->setSubtitle(freshSubtitle(QStringLiteral("Clinical"), DiagnosisFilterName));

        DiseasesAvailable = 0;
        bool ranked = true;
        const std::pair<const char*, DataControl*> rankings[] = {
            {"ECG", Data1}, {"Full", Data4}, {"Hx", Data5}, {"Clin", Data6}};
        for (const auto& [kind, data] : rankings) {
            const std::optional<RankingQuery> q =
                BuildRankingSql(QString::fromLatin1(kind), DiagnosisFilterNo, kind_.species);
            if (!q) {
                ranked = false;
                break;
            }
            data->DatabaseName = DatabasePath;
            data->setRecordSource(q->sql, q->params);
        }
        if (ranked) {
            for (const auto& [kind, data] : rankings)
                data->Refresh();
            DiseasesAvailable = int16_t(Data1->recordset()->RecordCount());
        }
        // Nothing is stored from an empty ranking or an answer that draws nothing, so a differential
        // stored before is never overwritten by empty texts; Done and Preview then wait for a new graph.
        if (DiseasesAvailable == 0) {
            nothingDrawn();
            Dialogs::MsgBox(QStringLiteral("There are no diseases to rank under the filter '") +
                                DiagnosisFilterName +
                                QStringLiteral("' for this species. Please choose another filter."),
                            Dialogs::vbInformation, MsgTitle);
            return;
        }
        if (!AskAndDrawDifferential()) {
            nothingDrawn();
            return;
        }
        StoreDiffDx();
        ECGList->repaint();
        Info->setText(QStringLiteral("% correlations for ") + Str(PointsTotal) +
                      QStringLiteral(" datapoint input"));
        GraphsMade = 1;
    } catch (const AppError& e) {
        // No graph stands that is not stored with the case.
        if (saidCaseDeleted())
            return;
        nothingDrawn();
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        pointToDoneIfKindChanged();
    }
}

// Run and Graph Results refuse such a case for good: the state line points to the way out.
void Generator::pointToDoneIfKindChanged() {
    if (caseKindChanged())
        Info->setText(QStringLiteral("The species or size of the case was changed on another computer. ") +
                      clickUpon(Done) + QStringLiteral(" to close this window."));
}

// The graphs and lists are empty, and the state line and Done and Preview say so.
void Generator::nothingDrawn() {
    clearGraphs();
    GraphsMade = 0;
    Info->setText(QStringLiteral("No differential is drawn. ") + clickUpon(graphButton()) +
                  QStringLiteral(" to draw one."));
}

// The button that draws the graphs: Graph Results, or Draw Graphs in review.
QPushButton* Generator::graphButton() const {
    return DrawGraphs->isHidden() ? Graph : DrawGraphs;
}

// "Click upon '...'" naming a button as it reads on the window.
QString Generator::clickUpon(const QPushButton* button) {
    return QStringLiteral("Click upon '") + QString(button->text()).remove(QLatin1Char('&')) +
           QLatin1Char('\'');
}

bool Generator::AskAndDrawDifferential() {
    const QString answer = Dialogs::InputBox(
        QStringLiteral("Please enter the number of diseases to be displayed in the differential "
                       "diagnosis"),
        QStringLiteral("Select No. of diseases to display"), QStringLiteral("25"));
    int16_t ok = 0;
    CheckIntegerText(answer, ok);
    if (ok == 0)
        return false;
    // A number the prompt can never take says which numbers it takes, rather than a bare overflow.
    if (Val(answer) > std::numeric_limits<int16_t>::max()) {
        Dialogs::MsgBox(QStringLiteral("The differential can show from 2 to 100 diseases. Please enter a "
                                       "number in that range."),
                        Dialogs::vbInformation, MsgTitle);
        return false;
    }
    int16_t N = CInt(Val(answer));
    DiseasesShown = N;
    if (N > MostDiseasesShown) {
        Dialogs::MsgBox(QStringLiteral("You are advised to choose less than 100 diseases as the graphical "
                                       "resolution is poor beyond 100"),
                        Dialogs::vbInformation, MsgTitle);
        return false;
    }
    if (N == 0)
        return false;
    if (N == 1) {
        Dialogs::MsgBox(
            QStringLiteral(
                "You cannot graph one data point, choose at least 2 diseases in your differential."),
            Dialogs::vbInformation, MsgTitle);
        return false;
    }
    if (N > DiseasesAvailable) {
        Dialogs::MsgBox(
            QStringLiteral("You have requested a differential larger than the maximum for your filter. "
                           "The Vantrel has reduced it to the maximum available, i.e. ") +
                Str(DiseasesAvailable),
            Dialogs::vbInformation, MsgTitle);
        N = DiseasesAvailable;
    }
    // The case may have been deleted on another computer while the prompt was open: nothing of it is drawn.
    if (caseDeleted())
        throw AppError(ErrNo::NoCurrentRecord);
    if (N >= 35)
        GraphECG->setManyPoints(true);

    const WaitCursor wait(this);
    for (GraphControl* g : {GraphAll, GraphECG, GraphHx, GraphClin})
        g->setTitle(freshTitle(N));
    for (GraphControl* g : {GraphAll, GraphECG, GraphHx, GraphClin})
        g->setNumPoints(N);
    for (GraphControl* g : {GraphAll, GraphECG, GraphHx, GraphClin})
        g->setThisPoint(1);
    for (int view : {0, 1, 2, 3}) {
        const ViewRow v = viewRow(view);
        FillDifferential(v, N);
        v.graph->setDrawStyle(0);
        v.graph->setDrawMode(GraphControl::DrawActionDraw);
        writeBitmap(v.graph, v.bitmap, v.word);
    }
    ShowView(QStringLiteral("All"));
    return true;
}

// Each graph goes with its list: an empty list leaves no graph of an earlier differential standing.
void Generator::clearGraphs() {
    for (QListWidget* l : {ECGList, HxList, ClinList, AllList})
        l->clear();
    for (GraphControl* g : {GraphAll, GraphECG, GraphHx, GraphClin}) {
        g->setTitle(QString());
        g->setSubtitle(QString());
        g->setNumPoints(0);
        g->setDrawMode(GraphControl::DrawActionDraw);
    }
}

// Shows the view and writes its graph as the case report will print it.
void Generator::writeBitmap(GraphControl* graph, const QString& bitmap, const QString& word) {
    graph->setImageFile(AppFolder + bitmap);
    ShowView(word);
    graph->setDrawMode(GraphControl::DrawActionWriteImage);
    graph->setDrawStyle(1);
    graph->setDrawMode(GraphControl::DrawActionDraw);
}

void Generator::FillDifferential(const ViewRow& v, int16_t N) {
    QList<RankedRow> rows;
    Recordset& rs = *v.ranking->recordset();
    if (rs.RecordCount() > 0) {
        rs.MoveFirst();
        while (!rs.EOF_()) {
            rows.append({rs.Field(0).toString(), rs.Field(1).toDouble()});
            rs.MoveNext();
        }
    }
    const Differential d = Diagnosis::FillDifferential(rows, N, v.points);
    for (float value : d.values)
        v.graph->setGraphData(value);
    v.list->addItems(d.listItems);
    *v.diffDx = d.diffDxText;
    *v.graphData = d.graphDataText;
}

void Generator::StoreDiffDx() {
    Data1->DatabaseName = DatabasePath;
    Data1->RecordSource = CaseRecordSource(caseNo_);
    Data1->Refresh();
    Recordset* rs = Data1->recordset();
    if (!rs || !rs->hasCurrent())
        throw AppError(ErrNo::NoCurrentRecord);
    // The graph values and the filter go with the lists they belong to, in one write: a window left without
    // Done, or a write that fails half-way, would otherwise leave the new lists beside the values or filter
    // of an earlier differential (or none), and Review would draw them together or call them never made.
    // The case's changed mark is cleared only while the case is as the run scored it: a checklist or a
    // measurement changed since leaves the differential stale. Nothing is stored on a case of another
    // species or size; the row cannot change between that check and the write.
    Database::Transaction transaction(diagnosisDb(), Database::Transaction::HoldWrites);
    const bool current = scored_ && ReadStoredCaseOfKind(diagnosisDb(), caseNo_, kind_) == *scored_;
    writeRow(*rs, [this, current](Recordset& r) {
        r.SetField(QStringLiteral("ECG Diff Dx"), DiffDxEcg);
        r.SetField(QStringLiteral("Full Diff Dx"), DiffDxFull);
        r.SetField(QStringLiteral("Hx Diff Dx"), DiffDxHx);
        r.SetField(QStringLiteral("Clin Diff Dx"), DiffDxClin);
        r.SetField(QStringLiteral("ECG Graph Data"), GraphDataEcg);
        r.SetField(QStringLiteral("Full Graph Data"), GraphDataFull);
        r.SetField(QStringLiteral("Hx Graph Data"), GraphDataHx);
        r.SetField(QStringLiteral("Clin Graph Data"), GraphDataClin);
        r.SetField(QStringLiteral("FilterName"), DiagnosisFilterName);
        if (current)
            r.SetField(QStringLiteral("Modified"), false);
    });
    transaction.commit();
}

// --- Done and review ----------------------------------------------------------------------------------

void Generator::Done_Click() {
    // A case deleted, or changed to another species or size, on another computer takes nothing more of this
    // differential: Done still closes the window, since Run and Graph Results refuse such a case.
    if (leftDeletedCase() || leftChangedCase())
        return;
    if (AnalysisRun == 0) {
        Dialogs::MsgBox(
            QStringLiteral("You must run and graph at least one differential before you can Close "
                           "this Window. ") +
                clickUpon(Run),
            Dialogs::vbCritical, MsgTitle);
        return;
    }
    if (GraphsMade == 0) {
        Dialogs::MsgBox(QStringLiteral("You must first generate a graph before you can leave this Window. ") +
                            clickUpon(graphButton()),
                        Dialogs::vbCritical, MsgTitle);
        return;
    }
    try {
        Data3->Refresh();
        writeRow(caseRow(), [this](Recordset& r) {
            r.SetField(QStringLiteral("ECG Graph Data"), GraphDataEcg);
            r.SetField(QStringLiteral("Full Graph Data"), GraphDataFull);
            r.SetField(QStringLiteral("Hx Graph Data"), GraphDataHx);
            r.SetField(QStringLiteral("Clin Graph Data"), GraphDataClin);
            r.SetField(QStringLiteral("FilterName"), DiagnosisFilterName);
        });
    } catch (const AppError& e) {
        // A busy database is said in words alone; the engine's number means nothing to the vet.
        if (!leftDeletedCase())
            Dialogs::MsgBox(e.number == DbErrNo::Locked
                                ? e.description
                                : Str(e.number) + QStringLiteral(", ") + e.description,
                            Dialogs::vbInformation, MsgTitle);
        return;
    }
    leaveToMainWindow();
}

// Done's end: the window goes and the main window comes forward.
void Generator::leaveToMainWindow() {
    AnalysisRun = 0;
    GraphsMade = 0;
    Unload();
    backToMainWindow();
}

// When the case is gone, says so and closes the window; true then.
bool Generator::leftDeletedCase() {
    if (!caseDeleted())
        return false;
    Dialogs::MsgBox(deletedCaseText(), Dialogs::vbInformation, MsgTitle);
    leaveToMainWindow();
    return true;
}

bool Generator::caseKindChanged() const {
    try {
        const std::shared_ptr<Database> d = Database::open(database_, DatabaseConnect());
        ReadStoredCaseOfKind(*d, caseNo_, kind_);
        return false;
    } catch (const AppError& e) {
        return e.number == ErrNo::RecordChanged;
    }
}

// When the case is no longer of this window's species and size, says so and closes the window; true then.
bool Generator::leftChangedCase() {
    if (!caseKindChanged())
        return false;
    Dialogs::MsgBox(QStringLiteral("The species or size of ") + caseInWords_ +
                        QStringLiteral(" was changed on another computer sharing this database, so nothing "
                                       "more of this differential is stored. Open the case again to "
                                       "generate its differential anew."),
                    Dialogs::vbInformation, MsgTitle);
    leaveToMainWindow();
    return true;
}

void Generator::DrawGraphs_Click() {
    if (refuseForAnotherCase() || saidCaseDeleted())
        return;
    try {
        Recordset& rs = caseRow();
        DiagnosisFilterName = rs.Text(QStringLiteral("FilterName"));
        for (int view : {1, 2, 3})
            restoreView(rs, viewRow(view));
        Info->setText(QStringLiteral("All currently stored differentials have sucessfully been retrieved"));
        restoreView(rs, viewRow(0));
        GraphsMade = 1;
    } catch (const AppError& e) {
        // A row deleted meanwhile reads as empty fields: a deletion, not a differential never made.
        if (saidCaseDeleted())
            return;
        if (e.number == ErrNo::InvalidUseOfNull)
            Dialogs::MsgBox(
                QStringLiteral("You cannot review stored differentials if you ") +
                    QStringLiteral("have never generated them! Please return to the main screen ") +
                    QStringLiteral("and generate a differential diagnosis"),
                Dialogs::vbCritical, MsgTitle);
        else
            Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void Generator::restoreView(Recordset& rs, const ViewRow& v) {
    *v.graphData = rs.Text(v.graphDataField());
    RestoreGraph(*v.graphData, v.graph, v.word);
    v.graph->setDrawMode(GraphControl::DrawActionDraw);
    *v.diffDx = rs.Text(v.diffDxField());
    v.list->clear();
    v.list->addItems(RestoreList(*v.diffDx));
    v.graph->setImageFile(AppFolder + v.bitmap);
    ShowView(v.word);
    v.graph->setDrawStyle(0);
    v.graph->setDrawMode(GraphControl::DrawActionDraw);
    v.graph->setDrawMode(GraphControl::DrawActionWriteImage);
    v.graph->setDrawStyle(1);
    v.graph->setDrawMode(GraphControl::DrawActionDraw);
}

void Generator::RestoreGraph(const QString& text, GraphControl* graph, const QString& word) {
    qsizetype count = 0;
    const QStringList parts = graphDataItems(text, count);
    graph->setManyPoints(count > ManyPointsAbove);
    graph->setNumPoints(int(count));
    graph->setThisPoint(1);
    graph->setTitle(reviewTitle(count));
    graph->setSubtitle(reviewSubtitle(word, DiagnosisFilterName));
    for (const QString& part : parts)
        graph->setGraphDataText(part);
}

// --- Views and zoom -------------------------------------------------------------------------------------

void Generator::ShowView(const QString& name) {
    const int view = int(std::find(std::begin(ViewNames), std::end(ViewNames), name) - std::begin(ViewNames));
    if (view >= 4)
        return;
    for (int i : {0, 1, 2, 3})
        graphOf(i)->setVisible(i == view);
    for (int i : {1, 0, 2, 3})
        listOf(i)->setVisible(i == view);
    const std::array<QAction*, 4> items = {TotalDiffMenu, ECGDiffMenu, HxDiffMenu, ClinDiffMenu};
    for (int i : {0, 1, 2, 3})
        items[static_cast<size_t>(i)]->setChecked(i == view);
}

void Generator::ZoomIn(GraphControl* GraphX, QListWidget* XList) {
    setLeft(GraphX, 0);
    setFullWidth(GraphX);
    setHeight(GraphX, 5400);
    setLeft(Info, 0);
    setFullWidth(Info);
    XList->hide();
    Gauge2->hide();
}

void Generator::ZoomOut(GraphControl* GraphX, QListWidget* XList) {
    setLeft(Info, 120);
    setWidth(Info, 9135);
    setLeft(GraphX, 120);
    setHeight(GraphX, 3975);
    setWidth(GraphX, 9135);
    setLeft(XList, 120);
    setTop(XList, 5160);
    setHeight(XList, 1455);
    setWidth(XList, 9135);
    XList->show();
    GraphX->show();
    Gauge2->show();
}

void Generator::ZoomInList(GraphControl* GraphX, QListWidget* XList) {
    setLeft(Info, 0);
    setFullWidth(Info);
    setLeft(GraphX, 600);
    setHeight(GraphX, 4095);
    setWidth(GraphX, 8655);
    setLeft(XList, 0);
    setTop(XList, 1200);
    setFullWidth(XList);
    setHeight(XList, 5775);
    GraphX->hide();
    Gauge2->hide();
    XList->show();
}

void Generator::ZoomOutList(GraphControl* GraphX, QListWidget* XList) {
    ZoomOut(GraphX, XList);
}

void Generator::graph_Click(int view) {
    int16_t& toggle = GraphZoomed[static_cast<size_t>(view)];
    if (toggle == 0) {
        ZoomIn(graphOf(view), listOf(view));
        toggle = 1;
    } else if (toggle == 1) {
        ZoomOut(graphOf(view), listOf(view));
        toggle = 0;
    }
}

void Generator::list_Click(int view) {
    int16_t& toggle = ListZoomed[static_cast<size_t>(view)];
    if (toggle == 0) {
        ZoomInList(graphOf(view), listOf(view));
        toggle = 1;
        ZoomKey->setChecked(true);
    } else if (toggle == 1) {
        ZoomOutList(graphOf(view), listOf(view));
        toggle = 0;
        ZoomKey->setChecked(false);
    }
}

void Generator::graph_MouseDown(Qt::MouseButton Button, const QPoint& globalPos) {
    if (Button == Qt::RightButton)
        View->popup(globalPos);
}

// --- Other commands ----------------------------------------------------------------------------------------

void Generator::Preview_Click() {
    // A case gone or taken over by another case is said before any request to graph first.
    if (refuseForAnotherCase() || saidCaseDeleted())
        return;
    if (GraphsMade == 0) {
        Dialogs::MsgBox(QStringLiteral("You must first graph results before you can preview them. ") +
                            clickUpon(graphButton()) + QLatin1Char('.'),
                        Dialogs::vbCritical, MsgTitle);
        return;
    }
    // A measurement changed in the main window but not yet left is settled first, so the report shows
    // what the case now records.
    if (MainWindowCalls* main = mainWindow(); main && !main->settleMeasurementBox())
        return;
    try {
        // A report still open from an earlier preview shows what was stored then: it loads again.
        Forms::unload<frmReportMain>();
        Forms::get<frmReportMain>().Show();
    } catch (const AppError& e) {
        if (!saidCaseDeleted())
            Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void Generator::PrintSetMenu_Click() {
    Dialogs::PrinterSetup(this);
}

void Generator::HHelp_Click() {
    Help::showWhatsThis(HHelp);
}

void Generator::mnuHHelp_Click() {
    Help::showContents();
}

void Generator::RReturn_Click() {
    Unload();
    backToMainWindow();
}

// However the window goes (Done, Return or its close box), the main window's marker blink starts again.
void Generator::Form_Unload(int& cancel) {
    (void)cancel;
    restartMainWindowBlink();
}

void Generator::restartMainWindowBlink() {
    if (MainWindowCalls* main = mainWindow())
        main->restartMarkerBlink();
}

// The main window's marker blink starts again and its analysis tab comes forward.
void Generator::backToMainWindow() {
    restartMainWindowBlink();
    if (MainWindowCalls* main = mainWindow())
        main->selectSummaryTab('A');
}
