#include "mainwindow/ECGTrace.h"

#include "cases/CaseDetails.h"

#include "cases/CaseFeatureRow.h"
#include "cases/CaseText.h"
#include "core/AboutForm.h"
#include "core/Conversions.h"
#include "core/DatabaseCheck.h"
#include "core/Disclaimer.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "core/Personalisation.h"
#include "mainwindow/Calculators.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/ProgramEnd.h"
#include "platform/Programs.h"
#include "platform/RowEdit.h"
#include "platform/Settings.h"
#include "platform/Timer.h"
#include "reports/LocalWeb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QPointF twPoint(int x, int y) {
    return QPointF(x / 15.0, y / 15.0);
}

// A simple toolbar picture: a rounded tile in a colour with a short symbol on it.
QIcon tileIcon(const QColor& colour, const QString& symbol) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(symbol.size() > 2 ? 8 : 11);
    p.setFont(f);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, symbol);
    return QIcon(pm);
}

// A small trace drawn on a tile, for the rhythm and wave buttons.
QIcon traceIcon(const QColor& colour, bool rhythm) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(colour.darker(150));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    p.setPen(QPen(colour, 1.6));
    QPainterPath path(QPointF(2, 15));
    if (rhythm) {
        for (int x : {2, 12}) {
            path.lineTo(x + 2, 15);
            path.lineTo(x + 4, 4);
            path.lineTo(x + 6, 19);
            path.lineTo(x + 8, 15);
        }
        path.lineTo(22, 15);
    } else {
        path.quadTo(QPointF(5, 10), QPointF(7, 15));
        path.lineTo(9, 15);
        path.lineTo(10, 4);
        path.lineTo(12, 19);
        path.lineTo(13, 15);
        path.quadTo(QPointF(17, 8), QPointF(21, 15));
    }
    p.drawPath(path);
    return QIcon(pm);
}

// The about picture in the corner: a heart with a trace across it.
QPixmap aboutPicture(const QSize& size) {
    QPixmap pm(size);
    pm.fill(QColor(192, 255, 255));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    QPainterPath heart;
    heart.moveTo(w / 2, h * 0.85);
    heart.cubicTo(w * 0.05, h * 0.5, w * 0.2, h * 0.05, w / 2, h * 0.3);
    heart.cubicTo(w * 0.8, h * 0.05, w * 0.95, h * 0.5, w / 2, h * 0.85);
    p.setBrush(QColor(200, 30, 40));
    p.setPen(Qt::NoPen);
    p.drawPath(heart);
    p.setPen(QPen(Qt::white, 2));
    p.drawPolyline(
        QPolygonF({QPointF(w * 0.15, h * 0.5), QPointF(w * 0.38, h * 0.5), QPointF(w * 0.45, h * 0.25),
                   QPointF(w * 0.53, h * 0.7), QPointF(w * 0.6, h * 0.5), QPointF(w * 0.85, h * 0.5)}));
    return pm;
}

} // namespace

void showTextStart(QLineEdit* box) {
    box->setCursorPosition(0);
}

QColor windowTextColour() {
    return QApplication::palette().color(QPalette::WindowText);
}

// --- The picture of the complex ---------------------------------------------------------------------

TracePicture::TracePicture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void TracePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // Dotted base line.
    p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    p.drawLine(twPoint(2400, 1245), twPoint(6750, 1245));

    // The complex in blue, width 3: P and T as ovals, Q-R-S and the S-T segment as lines.
    QPen blue(Qt::blue, 3);
    blue.setJoinStyle(Qt::RoundJoin);
    p.setPen(blue);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(twPoint(2880, 870), twPoint(3240, 1260)));
    p.drawEllipse(QRectF(twPoint(4755, 870), twPoint(5565, 1290)));
    p.drawPolyline(
        QPolygonF({twPoint(3240, 1245), twPoint(3585, 1245), twPoint(3630, 1440), twPoint(3660, 120),
                   twPoint(3810, 1560), twPoint(4095, 1335), twPoint(4755, 1335)}));
    p.drawLine(twPoint(2400, 1245), twPoint(2880, 1245));
    p.drawLine(twPoint(5565, 1245), twPoint(6750, 1245));

    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::blue);
    p.drawText(twPoint(3000, 780), QStringLiteral("P"));
    p.drawText(twPoint(3420, 1560), QStringLiteral("Q"));
    p.drawText(twPoint(3780, 300), QStringLiteral("R"));
    p.drawText(twPoint(3870, 1740), QStringLiteral("S"));
    p.drawText(twPoint(5100, 780), QStringLiteral("T"));

    p.setRenderHint(QPainter::Antialiasing, false);
    for (const MarkerLine* m : markers) {
        p.setPen(QPen(m->BorderColor, 1));
        p.drawLine(m->line);
    }
}

// --- Construction -----------------------------------------------------------------------------------

ECGTrace::ECGTrace(QWidget* parent) : Form(parent) {
    setCaption(AppTitle);
    setWindowIcon(QIcon(aboutPicture(QSize(32, 32))));

    Data1 = new DataControl(this);
    Data1->RecordSource = QStringLiteral("CLIENT");
    Data1->Connect = QStringLiteral("Access");
    Data2 = new DataControl(this);
    Data2->Connect = QStringLiteral("Access");

    Timer1 = new Timer(this);
    Timer1->setInterval(200);
    connect(Timer1, &Timer::Timer_, this, &ECGTrace::Timer1_Timer);

    buildMenus();
    client_ = MenuBarAndClientArea(this, menuBar, 9480, 6510);

    buildToolbar();
    buildPicture(client_);
    buildSummaryTabs(client_);
    buildMeasureColumn(client_);
    buildHiddenButtons();
    bindFields();
    // A box left for the menu bar, a pop-up or another window is checked when the focus next lands elsewhere
    // in this window; boxes shown afresh (another case, the same case read again) have nothing left to check.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    connect(Data1, &DataControl::Reposition, this, &ECGTrace::caseRowShown);
    Help::setTopic(this, 1071);
    currentCase().setRowControl(Data1);
    registerMainWindow(this);
}

ECGTrace::~ECGTrace() {
    if (mainWindow() == this)
        registerMainWindow(nullptr);
    // The dialog's own destructor still hides the window and moves the focus, after this class is gone.
    disconnect(qApp, nullptr, this, nullptr);
}

void ECGTrace::buildMenus() {
    menuBar = new QMenuBar(this);
    auto item = [this](QMenu* menu, const QString& name, const QString& caption,
                       void (ECGTrace::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // File, Edit, Functions and Help share the menus' topic; Tools has none of its own, so F1 there opens
    // the window's (a pop-up menu does not reach its window's topic by itself).
    auto menu = [this](const QString& name, const QString& caption, int helpTopic = 1074) {
        QMenu* m = menuBar->addMenu(caption);
        m->setObjectName(name);
        Help::setTopic(m, helpTopic);
        return m;
    };

    FFile = menu("FFile", "&File");
    OpenRec = item(FFile, "OpenRec", "&Open Case", &ECGTrace::OpenRec_Click);
    NewCase = item(FFile, "NewCase", "&New Case", &ECGTrace::NewCase_Click);
    FFile->addSeparator();
    for (int i = 1; i <= 10; ++i) {
        RecentCli[static_cast<size_t>(i)] =
            item(FFile, QStringLiteral("RecentCli%1").arg(i), QStringLiteral("Case%1").arg(i), nullptr);
        QAction* entry = RecentCli[static_cast<size_t>(i)];
        connect(entry, &QAction::triggered, this, [this, i] { RecentCli_Click(i); });
        // An entry that names no case offers nothing to open.
        const auto enableIfUsed = [entry] {
            const bool used = IsRecentCaseCaption(RecentCaseItemCaption(entry));
            if (entry->isEnabled() != used)
                entry->setEnabled(used);
        };
        connect(entry, &QAction::changed, entry, enableIfUsed);
        enableIfUsed();
    }
    FFile->addSeparator();
    PrintSetMenu = item(FFile, "PrintSetMenu", "P&rinter setup", &ECGTrace::PrintSetMenu_Click);
    FFile->addSeparator();
    DataLocn = item(FFile, "DataLocn", "&Database Location", &ECGTrace::DataLocn_Click);
    DataLocn->setEnabled(false);
    NetWorkECG = item(FFile, "NetWorkECG", "Net&work the Vantrel", &ECGTrace::NetWorkECG_Click);
    NetWorkECG->setEnabled(false);
    ImportOld = item(FFile, "ImportOld", "&Import Old Database...", &ECGTrace::ImportOld_Click);
    FFile->addSeparator();
    Exit = item(FFile, "Exit", "E&xit", &ECGTrace::Exit_Click);

    EEdit = menu("EEdit", "&Edit");
    EditAnCli = item(EEdit, "EditAnCli", "&Animal and Client Details", &ECGTrace::EditAnCli_Click);
    EEdit->addSeparator();
    mnuPersonalize = item(EEdit, "mnuPersonalize", "&Personalize", &ECGTrace::mnuPersonalize_Click);

    Functions = menu("Functions", "F&unctions");
    MenuRhythm = item(Functions, "MenuRhythm", "&Rhythm Data", nullptr);
    Morphology = item(Functions, "Morphology", "&Morphological Data", nullptr);
    HxMenu = item(Functions, "HxMenu", "&Historical Data", nullptr);
    ClinMenu = item(Functions, "ClinMenu", "&Clinical Data", nullptr);
    MenuDiffDx = item(Functions, "MenuDiffDx", "Generate &Diff Dx", &ECGTrace::MenuDiffDx_Click);
    Functions->addSeparator();
    Review = item(Functions, "Review", "Re&view Case", &ECGTrace::Review_Click);
    // The tick is the visited mark, set by the checklists themselves: choosing the item must not toggle it.
    for (QAction* a : {MenuRhythm, Morphology, HxMenu, ClinMenu}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, a, [a](bool checked) {
            const QSignalBlocker block(a);
            a->setChecked(!checked);
        });
    }
    // Connected after the tick keeping above, so that the visited tick these commands set stands.
    connect(MenuRhythm, &QAction::triggered, this, &ECGTrace::MenuRhythm_Click);
    connect(Morphology, &QAction::triggered, this, &ECGTrace::Morphology_Click);
    connect(HxMenu, &QAction::triggered, this, &ECGTrace::HxMenu_Click);
    connect(ClinMenu, &QAction::triggered, this, &ECGTrace::ClinMenu_Click);

    Tools = menu("Tools", "&Tools", 1071);
    Disprofile = item(Tools, "Disprofile", "Disease &Profiles", &ECGTrace::Disprofile_Click);
    mnuFeatureLookup = item(Tools, "mnuFeatureLookup", "&Feature Lookup", &ECGTrace::mnuFeatureLookup_Click);

    HelpMenu = menu("Help", "&Help");
    ECGHelp = item(HelpMenu, "ECGHelp", "Vantrel &Help", &ECGTrace::ECGHelp_Click);
    Lumetra = item(HelpMenu, "Lumetra", "&Lumetra", &ECGTrace::Lumetra_Click);
    HelpMenu->addSeparator();
    mnuBrowser = item(HelpMenu, "mnuBrowser", "&Zelvar Online", &ECGTrace::mnuBrowser_Click);
    HelpMenu->addSeparator();
    mnuDisclaimer = item(HelpMenu, "mnuDisclaimer", "&Disclaimer", &ECGTrace::mnuDisclaimer_Click);
    AboutECG = item(HelpMenu, "AboutECG", "&About Vantrel", &ECGTrace::AboutECG_Click);
}

void ECGTrace::buildToolbar() {
    Toolbar1 = new QToolBar(client_);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setGeometry(TwipsRect(0, 0, 9480, 630));
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setMovable(false);
    QStyle* st = style();
    struct Button {
        const char* key;
        const char* tip;
        QAction* menu;
        QIcon icon;
    };
    const std::vector<Button> buttons = {
        {"Exit", "Close the Vantrel", Exit, st->standardIcon(QStyle::SP_DialogCloseButton)},
        {"Open", "Open an Existing Case", OpenRec, st->standardIcon(QStyle::SP_DialogOpenButton)},
        {"New", "Create a New Case", NewCase, st->standardIcon(QStyle::SP_FileIcon)},
        {"Edit", "Edit Client / Animal Details", EditAnCli,
         st->standardIcon(QStyle::SP_FileDialogDetailedView)},
        {nullptr, nullptr, nullptr, {}},
        {"Rhythm", "Enter Rhythm Data", MenuRhythm, traceIcon(QColor(200, 30, 40), true)},
        {"Wave", "Enter Wave Morphology", Morphology, traceIcon(QColor(20, 60, 200), false)},
        {"Hx", "Enter Case History", HxMenu, tileIcon(QColor(120, 80, 30), "Hx")},
        {"Clinical", "Enter Clinical Data", ClinMenu, tileIcon(QColor(0, 130, 70), "+")},
        {nullptr, nullptr, nullptr, {}},
        {"DiffDx", "Create the Differerential Diagnosis", MenuDiffDx, tileIcon(QColor(150, 20, 120), "Dx")},
        {"Review", "Review Stored Case Data", Review, tileIcon(QColor(70, 70, 160), "Rv")},
        {nullptr, nullptr, nullptr, {}},
        {"Profiler", "View disease profiles", Disprofile, tileIcon(QColor(30, 110, 150), "Pro")},
        {"FeatureLookUp", "Look up diseases with a given ECG feature", mnuFeatureLookup,
         tileIcon(QColor(180, 110, 0), "?")},
        {"PrinterSet", "Printer Setup", PrintSetMenu, tileIcon(QColor(90, 90, 90), "Prn")},
        {nullptr, nullptr, nullptr, {}},
        {"Browser", "Go to Zelvar Online", mnuBrowser, st->standardIcon(QStyle::SP_DirHomeIcon)},
        {"Help", "Open the Help File", ECGHelp, st->standardIcon(QStyle::SP_DialogHelpButton)},
    };
    for (const Button& b : buttons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction* a = Toolbar1->addAction(b.icon, key);
        a->setObjectName(key);
        a->setToolTip(QString::fromLatin1(b.tip));
        a->setEnabled(b.menu->isEnabled());
        // A button is usable exactly when its menu command is.
        connect(b.menu, &QAction::enabledChanged, a, &QAction::setEnabled);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
}

void ECGTrace::buildPicture(QWidget* client) {
    Picture2 = new TracePicture(client);
    Picture2->setObjectName("Picture2");
    Picture2->setGeometry(TwipsRect(150, 705, 6975, 2415));

    CliDetails = new PlainTextLabel(QStringLiteral("Client details"), Picture2);
    CliDetails->setObjectName("CliDetails");
    CliDetails->setGeometry(TwipsRect(105, 75, 2085, 2220));
    CliDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CliDetails->setWordWrap(true);
    CliDetails->setToolTip(QStringLiteral("Double click to locate other cases"));
    QPalette pal = CliDetails->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    CliDetails->setPalette(pal);
    CliDetails->installEventFilter(this);

    auto marker = [](MarkerLine& m, const char* name, int x1, int y1, int x2, int y2) {
        m.name = QString::fromLatin1(name);
        m.line = QLineF(twPoint(x1, y1), twPoint(x2, y2));
        m.BorderColor = windowTextColour();
    };
    marker(PHt, "PHt", 3060, 870, 3060, 1260);
    marker(PWidth, "PWidth", 2880, 1245, 3240, 1245);
    marker(PRIntv, "PRIntv", 3585, 1350, 2880, 1350);
    marker(RHt, "RHt", 3660, 1230, 3660, 120);
    marker(QRSWidth, "QRSWidth", 3600, 1695, 4095, 1695);
    marker(THt, "THt", 5160, 870, 5160, 1230);
    marker(SSupp, "SSupp", 4380, 1230, 4380, 1335);
    marker(QTIntv, "QTIntv", 3600, 1590, 5565, 1590);
    PHt.BorderColor = Qt::black;
    Picture2->markers = {&PHt, &PWidth, &PRIntv, &RHt, &QRSWidth, &THt, &SSupp, &QTIntv};
}

void ECGTrace::buildSummaryTabs(QWidget* client) {
    SumTabBox = new QTabWidget(client);
    SumTabBox->setObjectName("SumTabBox");
    SumTabBox->setGeometry(TwipsRect(150, 3240, 7020, 3135));
    Help::setTopic(SumTabBox, 1160);
    auto tab = [this](const char* name, const QString& caption) {
        auto* box = new QPlainTextEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setTabChangesFocus(true);
        // The tabs show what the analysis and the checklists recorded: the vet may select and copy, and
        // neither keys, cut, paste, drops nor the context menu change them.
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setAcceptDrops(false);
        SumTabBox->addTab(box, caption);
        return box;
    };
    SumMeasure = tab("SumMeasure", "&Analysis");
    SumMorph = tab("SumMorph", "&Morphology");
    SumRhythm = tab("SumRhythm", "&Rhythm");
    SumHx = tab("SumHx", "H&istory");
    SumClin = tab("SumClin", "&Clinical");
}

void ECGTrace::buildMeasureColumn(QWidget* client) {
    auto label = [client](const QString& text, const QRect& r, bool bold = false) {
        auto* l = new QLabel(text, client);
        l->setGeometry(r);
        QFont small = l->font();
        small.setPixelSize(11); // the column is narrow: captions and units in the small window font
        l->setFont(small);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    struct Row {
        const char* heading; // a heading above the box, or nullptr
        const char* caption;
        const char* name;
        const char* unit;
    };
    const Row rows[MeasureBoxCount] = {
        {"P Wave", "Height", "PHeight", "MV"},     {nullptr, "Width", "PWidthTx", "MSec"},
        {nullptr, "P-R Int.", "PRIntvTx", "MSec"}, {"QRS", "R Height", "RHtTx", "MV"},
        {nullptr, "Width", "QRSWidthTx", "MSec"},  {"T Wave", "Height", "THtTx", "MV"},
        {nullptr, "S-T Dep.", "STDepTx", "MV"},    {nullptr, "Q-T Int.", "QTIntvTx", "MSec"},
        {nullptr, "Rate", "RateTx", "bpm"},        {nullptr, "E Axis", "EAxisTx", "Deg."},
    };
    int top = 720;
    for (int i = 0; i < MeasureBoxCount; ++i) {
        const Row& r = rows[i];
        if (r.heading) {
            label(QString::fromLatin1(r.heading), TwipsRect(7230, top, 1700, 240), true);
            top += 240;
        }
        label(QString::fromLatin1(r.caption), TwipsRect(7230, top + 15, 840, 255));
        auto* box = new QLineEdit(client);
        box->setObjectName(QString::fromLatin1(r.name));
        box->setGeometry(TwipsRect(8100, top, 855, 285));
        box->setAutoFillBackground(true);
        box->installEventFilter(this);
        // The boxes are narrow: a value shown without the focus (a case loaded, a default or a calculator's
        // result) shows its start, where the point and the first digits are, not its end.
        connect(
            box, &QLineEdit::textChanged, this,
            [box] {
                if (!box->hasFocus())
                    showTextStart(box);
            },
            Qt::QueuedConnection);
        Help::setTopic(box, helpTopicFor(static_cast<MeasureBox>(i)));
        boxes_[static_cast<size_t>(i)] = box;
        label(QString::fromLatin1(r.unit), TwipsRect(9000, top + 15, 480, 255));
        top += 300;
    }
    PHeight = boxes_[0];
    PWidthTx = boxes_[1];
    PRIntvTx = boxes_[2];
    RHtTx = boxes_[3];
    QRSWidthTx = boxes_[4];
    THtTx = boxes_[5];
    STDepTx = boxes_[6];
    QTIntvTx = boxes_[7];
    RateTx = boxes_[8];
    EAxisTx = boxes_[9];
    // The boxes come first in the tab order, and the first of them has the focus when the window opens.
    for (int i = 0; i + 1 < MeasureBoxCount; ++i)
        setTabOrder(boxes_[static_cast<size_t>(i)], boxes_[static_cast<size_t>(i + 1)]);
    setTabOrder(EAxisTx, SumTabBox);
    PHeight->setFocus();
    for (int i = 0; i < MeasureBoxCount; ++i)
        setBoxColour(static_cast<MeasureBox>(i), Qt::white);

    Banner = new QLabel(QStringLiteral("Limb Lead II Trace Measurements"), client);
    Banner->setObjectName("Banner");
    Banner->setGeometry(TwipsRect(7170, 4680, 2430, 450));
    Banner->setAlignment(Qt::AlignCenter);
    Banner->setWordWrap(true);
    Banner->setAutoFillBackground(true);
    QPalette pal = Banner->palette();
    pal.setColor(QPalette::Window, Qt::red);
    pal.setColor(QPalette::WindowText, Qt::white);
    Banner->setPalette(pal);
    QFont f = Banner->font();
    f.setBold(true);
    Banner->setFont(f);

    Picture1 = new QLabel(client);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(TwipsRect(7920, 5280, 1245, 975));
    Picture1->setAutoFillBackground(true);
    pal = Picture1->palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 255));
    Picture1->setPalette(pal);
    Picture1->setPixmap(aboutPicture(Picture1->size()));
    Picture1->setToolTip(QStringLiteral("About Zelvar"));
    Picture1->installEventFilter(this);
}

void ECGTrace::buildHiddenButtons() {
    auto button = [this](const char* name, void (ECGTrace::*handler)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setVisible(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    Hidden = button("Hidden", &ECGTrace::Hidden_Click);
    Hidden1 = button("Hidden1", &ECGTrace::Hidden1_Click);
    Hidden2 = button("Hidden2", &ECGTrace::Hidden2_Click);
    PhotoIn = button("PhotoIn", &ECGTrace::PhotoIn_Click);
    PhotoOut = button("PhotoOut", &ECGTrace::PhotoOut_Click);
}

void ECGTrace::bindFields() {
    const char* fields[MeasureBoxCount] = {"P Ht", "P Width", "P-R Intv", "R Ht", "QRS Width",
                                           "T Ht", "S-T Dep", "Q-T Intv", "Rate", "E Axis"};
    for (int i = 0; i < MeasureBoxCount; ++i)
        Data1->bind(boxes_[static_cast<size_t>(i)], QString::fromLatin1(fields[i]));
    Data1->bind(SumMeasure, QStringLiteral("Analysis"));
    Data1->bind(SumMorph, QStringLiteral("Morph"));
    Data1->bind(SumRhythm, QStringLiteral("Rhythm"));
    Data1->bind(SumHx, QStringLiteral("Hx"));
    Data1->bind(SumClin, QStringLiteral("Clin"));
}

void ECGTrace::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// --- Loading and closing ----------------------------------------------------------------------------

void ECGTrace::Form_Load() {
    auto step = [](auto&& fn) {
        try {
            fn();
        } catch (const AppError& e) {
            Dialogs::MsgBox(e.description, Dialogs::vbOKOnly, AppTitle);
        } catch (const std::exception& e) {
            Dialogs::MsgBox(QString::fromLocal8Bit(e.what()), Dialogs::vbOKOnly, AppTitle);
        }
    };
    step([this] { CurrentMarker = &PHt; });
    step([] {
        RateLimit = 160;
        QrsLimit = 55;
        RHeightLimit = 2.75f;
    });
    Timer1->setEnabled(true);
}

void ECGTrace::Form_Unload(int& cancel) {
    QString question = QStringLiteral("Do you really want to exit the Vantrel?");
    // The program ends without closing the case window: a new case being entered there is named.
    if (Forms::loaded<CaseDetails>()) {
        const QString pending = Forms::get<CaseDetails>().pendingNewCaseName();
        if (!pending.isEmpty())
            question += QStringLiteral(" The details typed for ") + pending +
                        QStringLiteral(" have not been stored and will be discarded.");
    }
    const int answer = Dialogs::MsgBox(question, Dialogs::vbYesNo | Dialogs::vbQuestion, MsgTitle);
    if (answer == Dialogs::vbNo) {
        cancel = 1;
        return;
    }
    // Nothing here may keep the program from ending: a failure is said and the next step runs.
    // A settings file that cannot be written fails every write alike: the first failure is said, and the
    // writes after it are not tried.
    bool settingsWritable = true;
    const auto save = [&](const QString& section, const QString& key, const QString& value) {
        if (!settingsWritable)
            return;
        try {
            Settings::SaveSetting(SettingsApp, section, key, value);
        } catch (const AppError& e) {
            settingsWritable = false;
            Dialogs::MsgBox(QStringLiteral("Your recent cases and settings could not be saved. ") +
                                e.description,
                            Dialogs::vbCritical, MsgTitle);
        }
    };
    if (recentCasesChanged())
        for (int i = 1; i <= 10; ++i)
            save(QStringLiteral("Recent"), QStringLiteral("Case %1").arg(i),
                 RecentCaseItemCaption(RecentCli[static_cast<size_t>(i)]));
    storeOpenCaseAtExit();
    if (LinkedMode != QLatin1String("0"))
        save(QStringLiteral("LinkData"), QStringLiteral("Linked"), QStringLiteral("0"));
    EndProgram();
}

QStringList ECGTrace::recentCaseTexts() const {
    QStringList texts;
    for (size_t i = 1; i <= 10; ++i)
        texts.append(RecentCaseItemCaption(RecentCli[i]));
    return texts;
}

void ECGTrace::RecentCasesLoaded() {
    recentAtStart_ = recentCaseTexts();
}

bool ECGTrace::recentCasesChanged() const {
    // A list never read from the settings is saved: what the menu shows is all there is.
    return !recentAtStart_ || recentCaseTexts() != *recentAtStart_;
}

void ECGTrace::Exit_Click() {
    Unload();
}

// --- Blink, toolbar, labels, summary boxes ----------------------------------------------------------

void ECGTrace::Timer1_Timer() {
    if (!CurrentMarker)
        return;
    if (BlinkPhase % 2 == 0) {
        CurrentMarker->BorderColor = MarkerYellow;
        BlinkPhase = 1;
    } else {
        CurrentMarker->BorderColor = windowTextColour();
        BlinkPhase = 0;
    }
    repaintMarkers();
}

void ECGTrace::repaintMarkers() {
    Picture2->update();
}

QAction* ECGTrace::toolbarButton(const QString& key) const {
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void ECGTrace::Toolbar1_ButtonClick(const QString& key) {
    const std::pair<const char*, QAction*> commands[] = {
        {"Exit", Exit},
        {"Open", OpenRec},
        {"New", NewCase},
        {"Edit", EditAnCli},
        {"Rhythm", MenuRhythm},
        {"Wave", Morphology},
        {"Hx", HxMenu},
        {"Clinical", ClinMenu},
        {"DiffDx", MenuDiffDx},
        {"Profiler", Disprofile},
        {"FeatureLookUp", mnuFeatureLookup},
        {"Review", Review},
        {"PrinterSet", PrintSetMenu},
        {"Browser", mnuBrowser},
        {"Help", ECGHelp},
    };
    for (const auto& [k, action] : commands) {
        if (key == QLatin1String(k)) {
            action->trigger(); // runs the menu item's handler (a disabled command does nothing)
            return;
        }
    }
}

void ECGTrace::CliDetails_DblClick() {
    OpenRec_Click();
}

void ECGTrace::CliDetails_MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
    if (button == Qt::RightButton)
        FFile->popup(globalPos);
}

void ECGTrace::Picture1_Click() {
    AboutECG_Click();
}

QPlainTextEdit* ECGTrace::summaryBox(char accessKey) const {
    switch (QChar::fromLatin1(accessKey).toUpper().toLatin1()) {
    case 'A':
        return SumMeasure;
    case 'M':
        return SumMorph;
    case 'R':
        return SumRhythm;
    case 'I':
        return SumHx;
    case 'C':
        return SumClin;
    default:
        return nullptr;
    }
}

QString ECGTrace::summaryText(char accessKey) const {
    const QPlainTextEdit* box = summaryBox(accessKey);
    return box ? box->toPlainText() : QString();
}

void ECGTrace::setSummaryText(char accessKey, const QString& text) {
    if (QPlainTextEdit* box = summaryBox(accessKey))
        box->setPlainText(text);
}

void ECGTrace::markAnalysisStale() {
    MarkAnalysisStale(SumMeasure);
}

void ECGTrace::restartMarkerBlink() {
    Timer1->setInterval(200);
    Timer1->setEnabled(true);
}

void ECGTrace::showClientDetails(const QString& text) {
    CliDetails->setText(text);
}

void ECGTrace::pushRecentCase(const QString& caption) {
    PushRecentCaseMenu(RecentCli, caption);
}

void ECGTrace::focusFirstMeasurement() {
    PHeight->setFocus();
}

void ECGTrace::selectSummaryTab(char accessKey) {
    const QString keys = QStringLiteral("AMRIC");
    const int index = keys.indexOf(QChar::fromLatin1(accessKey).toUpper());
    if (index >= 0)
        SumTabBox->setCurrentIndex(index);
}

// --- Small commands ---------------------------------------------------------------------------------

void ECGTrace::PrintSetMenu_Click() {
    Dialogs::PrinterSetup(this);
}

void ECGTrace::DataLocn_Click() {
    Dialogs::MsgBox(QStringLiteral("The current location of your database is: ") + DatabasePath,
                    Dialogs::vbInformation, MsgTitle);
}

void ECGTrace::mnuPersonalize_Click() {
    if (!DatabaseReady())
        return;
    auto& form = Forms::get<Personalisation>();
    form.Data1->DatabaseName = DatabasePath;
    form.Data1->Connect = DatabaseConnect();
    form.Data1->RecordSource = QStringLiteral("Personal");
    try {
        form.Data1->Refresh();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        form.Unload();
        return;
    }
    form.Show(1);
}

void ECGTrace::ECGHelp_Click() {
    Help::showContents();
}

void ECGTrace::mnuBrowser_Click() {
    openLocalWeb(); // a new window each time
}

void ECGTrace::Lumetra_Click() {
    const QString folder = Settings::GetSetting(QStringLiteral("Lumetra"), QStringLiteral("Paths"),
                                                QStringLiteral("AppPath"), QStringLiteral("None"));
    if (folder == QLatin1String("None") || !Programs::start(folder + QStringLiteral("Lumetra.exe")))
        Dialogs::MsgBox(
            QStringLiteral("Make sure you have installed the Lumetra. It must be installed seperately "
                           "from the Vantrel Vet."),
            Dialogs::vbCritical, MsgTitle);
}

void ECGTrace::mnuDisclaimer_Click() {
    auto& form = Forms::get<Disclaimer>();
    if (DisclaimerSetting == QLatin1String("1"))
        form.PermAgree->setChecked(false);
    else if (DisclaimerSetting == QLatin1String("0"))
        form.PermAgree->setChecked(true);
    form.Agree->setVisible(false);
    form.Exit->setVisible(false);
    form.OK->setVisible(true);
    form.Show(1);
}

void ECGTrace::AboutECG_Click() {
    Forms::get<AboutForm>().Show(1);
}

// --- Hidden call buttons ----------------------------------------------------------------------------

void ECGTrace::Hidden_Click() {
    AnalyseMeas(AnalysisCause::CaseShown);
}

void ECGTrace::PhotoIn_Click() {
    Photograph();
}

void ECGTrace::PhotoOut_Click() {
    PhotoCompare();
}

MeasureTexts ECGTrace::measureTexts() const {
    MeasureTexts texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = boxes_[i]->text();
    return texts;
}

void ECGTrace::Photograph() {
    snapshot_.take(measureTexts());
}

void ECGTrace::PhotoCompare() {
    // On no row (the case deleted by another computer) there is no case to mark, and leaving must go on.
    if (!currentCase().id().caseNo)
        return;
    // Each differing box marks the row again, as it always has.
    const qsizetype changes = snapshot_.changedBoxes(measureTexts()).size();
    writeWhileLeaving([this, changes] {
        for (qsizetype i = 0; i < changes; ++i)
            markCaseModified();
    });
}

QString ECGTrace::openCaseInWords() const {
    const OpenCase& open = currentCase();
    return CaseInWords(open.id().caseNo.value_or(open.caseNo), open.animalName, open.surname);
}

void ECGTrace::caseRowShown() {
    heldBox_ = -1;
    settledTexts_ = measureTexts();
}

Recordset& ECGTrace::currentRow(DataControl& data) {
    Recordset* rs = data.recordset();
    if (!rs)
        throw AppError(ErrNo::NoCurrentRecord);
    return *rs;
}

void ECGTrace::markCaseModified() {
    writeOpenRow([](Recordset& rs) { rs.SetField(QStringLiteral("Modified"), true); });
}

void ECGTrace::writeOpenRow(const std::function<void(Recordset&)>& set) {
    const bool stale = SumMeasure->toPlainText() == StaleAnalysisText;
    writeRow(currentRow(*Data1), [stale, &set](Recordset& rs) {
        // The analysis box shows the marker while a case is being left or chosen; the case keeps its text.
        if (stale)
            rs.SetField(QStringLiteral("Analysis"), rs.Field(QStringLiteral("Analysis")));
        set(rs);
    });
    // The row shown again brings the stored text back into the box; the marker stays until the analysis
    // runs, so the differential's gate still asks for it.
    if (stale)
        MarkAnalysisStale(SumMeasure);
}

void ECGTrace::commitOpenCase() {
    if (Recordset* rs = Data1->recordset(); !rs || !rs->hasCurrent())
        return;
    writeWhileLeaving([this] { writeOpenRow([](Recordset&) {}); });
}

void ECGTrace::writeWhileLeaving(const std::function<void()>& write) {
    try {
        write();
    } catch (const AppError& e) {
        if (e.number != DbErrNo::RecordDeleted)
            throw;
    }
}

// --- Analysis ---------------------------------------------------------------------------------------

void ECGTrace::setBoxColour(MeasureBox b, const QColor& colour) {
    QLineEdit* e = box(b);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Text, Qt::black);
    e->setPalette(pal);
}

QColor ECGTrace::boxColour(MeasureBox b) const {
    return box(b)->palette().color(QPalette::Base);
}

// The findings' flags, by name, in one write of the row: the analysis runs each time a box is left.
void ECGTrace::SetFeatureFlags(DataControl& data, const QStringList& fieldNames) {
    if (fieldNames.isEmpty())
        return;
    writeRow(currentRow(data), [&fieldNames](Recordset& rs) {
        for (const QString& name : fieldNames)
            rs.SetField(name, int16_t(1));
    });
}

void ECGTrace::ClearFeatureFlags(DataControl& data) {
    std::shared_ptr<Database> database = data.database();
    if (!database)
        throw AppError(ErrNo::NoCurrentRecord);
    Database::Transaction transaction(*database);
    // All fifteen in one write of the row: the analysis runs each time a box is left.
    writeRow(currentRow(data), [](Recordset& rs) {
        for (int i = 1; i <= MeasureFlagCount; ++i)
            rs.SetField(i, false);
    });
    transaction.commit();
}

void ECGTrace::storeAnalysisText() {
    SumMeasure->setPlainText(AnalysisText);
    writeOpenRow([this](Recordset& rs) { rs.SetField(QStringLiteral("Analysis"), AnalysisText); });
}

void ECGTrace::AnalyseMeas(AnalysisCause cause) {
    const MeasureTexts before = settledTexts_;
    settledTexts_ = measureTexts();
    resetMeasureColours();
    setCursor(Qt::WaitCursor);
    try {
        if (measureTableFor(currentCase().species).isEmpty()) {
            // No test runs; the text says why rather than leave the last case's text to be stored here.
            AnalysisText = NoSpeciesAnalysisText;
            storeAnalysisText();
        } else
            analyseAndStore();
    } catch (const AppError& e) {
        unsetCursor();
        if (e.number == DbErrNo::RecordDeleted) {
            Dialogs::MsgBox(CaseDeletedElsewhereText(openCaseInWords()), Dialogs::vbExclamation, MsgTitle);
        } else {
            analysisNotStored(e, cause);
            settledTexts_ = before;
            return;
        }
    }
    unsetCursor();
    // The stored row shows its numbers again in their stored form (".5" for "0.5"): that is what was settled.
    settledTexts_ = measureTexts();
}

// An analysis the database did not take must not pass for the case's analysis: the marker asks for a fresh
// one (the differential's gate refuses until then), and a value typed stays unsettled, so the next command
// checks and analyses it again. The case's stored text and flags stay those of its last analysis.
void ECGTrace::analysisNotStored(const AppError& e, AnalysisCause cause) {
    MarkAnalysisStale(SumMeasure);
    // Showing a case changes nothing the vet asked for: only its analysis waits.
    const QString text =
        cause == AnalysisCause::CaseShown && e.number == DbErrNo::Locked
            ? QStringLiteral("The database is in use by another computer, so the analysis of "
                             "this case could not be stored just now. Wait a moment, then "
                             "press the Tab key in a measurement box to analyse it again.")
            : e.description;
    Dialogs::MsgBox(text, Dialogs::vbInformation, MsgTitle);
}

void ECGTrace::analyseAndStore() {
    const AnalysisResult result = analyseMeasurements(currentCase().species, measureTexts(),
                                                      DogLimits{RateLimit, QrsLimit, RHeightLimit});
    Data2->DatabaseName = DatabasePath;
    Data2->RecordSource = measureTableFor(currentCase().species);
    Data2->Refresh();
    requireCaseFeatureRow(currentRow(*Data2), Data2->RecordSource);

    // The resets and the findings are committed together: a commit the database refuses leaves the flags of
    // the last analysis, which match the text stored with the case.
    {
        Database::Transaction findings(Data2->database());
        ClearFeatureFlags(*Data2);
        AnalysisText = result.text;
        for (const Finding& f : result.findings)
            setBoxColour(f.box, MarkerYellow);
        SetFeatureFlags(*Data2, result.flagColumns);
        findings.commit();
    }
    unsetCursor();
    // Written after that commit, never inside a transaction that may yet be rolled back: the case row's
    // recordset and boxes would then show as stored what the file does not hold.
    storeAnalysisText();
}

void ECGTrace::resetMeasureColours() {
    for (int i = 0; i < MeasureBoxCount; ++i)
        setBoxColour(static_cast<MeasureBox>(i), Qt::white);
}

// --- Measurement boxes ------------------------------------------------------------------------------

MarkerLine* ECGTrace::markerOf(MeasureBox b) {
    switch (b) {
    case MeasureBox::PHeight:
        return &PHt;
    case MeasureBox::PWidth:
        return &PWidth;
    case MeasureBox::PRIntv:
        return &PRIntv;
    case MeasureBox::RHt:
        return &RHt;
    case MeasureBox::QRSWidth:
        return &QRSWidth;
    case MeasureBox::THt:
        return &THt;
    case MeasureBox::STDep:
        return &SSupp;
    case MeasureBox::QTIntv:
        return &QTIntv;
    default:
        return nullptr;
    }
}

void ECGTrace::measureBox_Click(MeasureBox b) {
    if (box(b)->isReadOnly())
        return; // no case is shown
    if (b == MeasureBox::EAxis) {
        EAxisTx_Click();
        return;
    }
    const BoxCalculator& calc = calculatorFor(b);
    const QString answer = Dialogs::InputBox(calculatorPrompt(b), calc.title, QString(), helpTopicFor(b));
    if (const auto text = calculatorAnswerText(b, answer)) {
        box(b)->setText(*text);
        showTextStart(box(b));
    }
}

void ECGTrace::EAxisTx_Click() {
    try {
        const QString first = Dialogs::InputBox(axisStep1Prompt(), AxisStep1Title, QString(), AxisHelpTopic);
        if (first.isEmpty())
            return;
        if (first == QLatin1String("?")) {
            EAxisTx->setText(first);
            return;
        }
        const double a1 = Val(first);
        const QString second = Dialogs::InputBox(axisStep2Prompt(), AxisStep2Title, QString(), AxisHelpTopic);
        if (second.isEmpty())
            return;
        EAxisTx->setText(electricalAxisText(a1, Val(second)));
        showTextStart(EAxisTx);
    } catch (const AppError& e) {
        Dialogs::MsgBox(AxisErrorPrefix + e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void ECGTrace::measureBox_GotFocus(MeasureBox b) {
    if (MarkerLine* line = markerOf(b)) {
        CurrentMarker = line;
        Timer1->setEnabled(true);
    } else {
        Timer1->setEnabled(false);
    }
    SelectAllText(box(b));
}

void ECGTrace::measureBox_KeyPress(MeasureBox b, int16_t& KeyAscii) {
    if (KeyAscii == 13)
        measureBox_Click(b);
}

void ECGTrace::measureBox_LostFocus(MeasureBox b) {
    if (!isVisible())
        return; // the window is closing
    QLineEdit* e = box(b);
    if (e->isReadOnly())
        return; // no case is shown, so nothing was typed
    if (e->text() == QLatin1String("?")) {
        if (const auto def = speciesDefault(b, currentCase().species, RHtTx->text()))
            e->setText(*def);
    }
    // A value stored before the rule (an old case) is kept when the box is left unchanged, so that it never
    // holds the vet in the box; the analysis names it until it is corrected.
    const QString refusal = Data1->boundChanged(e) ? MeasureEntryRefusal(b, e->text()) : QString();
    if (refusal.isEmpty()) {
        showTextStart(e);
        // The box's line goes back to rest; the timer keeps running for the current marker.
        if (MarkerLine* line = markerOf(b)) {
            line->BorderColor = windowTextColour();
            repaintMarkers();
        }
        AnalyseMeas();
        return;
    }
    Dialogs::MsgBox(refusal, Dialogs::vbCritical | Dialogs::vbOKOnly, MsgTitle);
    // Taking the focus back must not count as the other box being left.
    QWidget* holder = QApplication::focusWidget();
    if (holder && holder != e)
        skipLostFocusOf_ = holder;
    e->setFocus(Qt::OtherFocusReason);
    skipLostFocusOf_ = nullptr;
    SelectAllText(e);
}

bool ECGTrace::settleMeasurementBox() {
    if (!isVisible())
        return true; // no box is being edited
    int index = heldBox_;
    if (index < 0)
        index = boxIndexOf(focusWidget()); // this window's own: also while another window is active
    if (index < 0)
        return true;
    const size_t i = static_cast<size_t>(index);
    // A box that still holds what was shown or last analysed has nothing to settle. Any other text (a number,
    // "?", a calculator's result or a cleared box) is settled as leaving the box settles it: the check, then
    // the analysis, so that what follows reads the flags and the text of what the box now holds.
    if (boxes_[i]->text() == settledTexts_[i])
        return true;
    heldBox_ = -1;
    measureBox_LostFocus(static_cast<MeasureBox>(index));
    return boxes_[i]->text() == settledTexts_[i];
}

int ECGTrace::boxIndexOf(QObject* o) const {
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i] == o)
            return static_cast<int>(i);
    return -1;
}

// Focus that goes to the menu bar, a pop-up or another window, or comes back from one, neither leaves nor
// enters a box: the vet is on the way to a command, not to another measurement.
static bool awayFromTheBoxes(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

void ECGTrace::focusMoved(QWidget* now) {
    if (heldBox_ < 0 || !now)
        return;
    const auto b = static_cast<MeasureBox>(heldBox_);
    if (now == box(b)) {
        heldBox_ = -1; // back in the box: it was never left
        return;
    }
    if (now->window() != this || now == menuBar || menuBar->isAncestorOf(now))
        return; // still away
    heldBox_ = -1;
    QMetaObject::invokeMethod(
        this, [this, b] { measureBox_LostFocus(b); }, Qt::QueuedConnection);
}

bool ECGTrace::measureBoxEvent(MeasureBox b, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: {
        if (!awayFromTheBoxes(static_cast<QFocusEvent*>(event)->reason()))
            measureBox_GotFocus(b);
        return false;
    }
    case QEvent::FocusOut: {
        QWidget* w = box(b);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (awayFromTheBoxes(reason)) {
            // From the menu bar or a pop-up the vet may go on to another entry directly; another window
            // (a message, a calculator, the case window) gives the focus back to this box when it closes.
            if (w != skipLostFocusOf_ && reason != Qt::ActiveWindowFocusReason)
                heldBox_ = static_cast<int>(b);
            return false;
        }
        if (w == skipLostFocusOf_)
            return false;
        // Validated once the focus has settled on the next box, so that a refusal can take it back.
        QMetaObject::invokeMethod(
            this, [this, b] { measureBox_LostFocus(b); }, Qt::QueuedConnection);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton || !box(b)->rect().contains(m->position().toPoint()))
            return false;
        // After the box left behind has been validated; if it was refused, it has the focus back and this
        // box's calculator does not open.
        QMetaObject::invokeMethod(
            this,
            [this, b] {
                if (box(b)->hasFocus())
                    measureBox_Click(b);
            },
            Qt::QueuedConnection);
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Ctrl+Enter types a line feed, not a carriage return: no calculator.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & Qt::ControlModifier)) {
            int16_t keyAscii = 13;
            measureBox_KeyPress(b, keyAscii);
            return true; // the window has no default button to press
        }
        return false;
    }
    default:
        return false;
    }
}

bool ECGTrace::eventFilter(QObject* watched, QEvent* event) {
    const int index = boxIndexOf(watched);
    if (index >= 0)
        return measureBoxEvent(static_cast<MeasureBox>(index), event);
    if (watched == CliDetails) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            CliDetails_DblClick();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            CliDetails_MouseUp(m->button(), m->globalPosition().toPoint());
        }
        return false;
    }
    if (watched == Picture1 && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Picture1_Click();
        return false;
    }
    return Form::eventFilter(watched, event);
}
