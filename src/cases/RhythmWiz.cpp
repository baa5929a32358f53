#include "cases/RhythmWiz.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ReferenceData.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWhatsThis>

const char* const RhythmWizardFrameCaptions[8] = {
    "P wave features", "QRS features", "T wave features", "P-R interval (measured from full P-QRS)",
    "R-R interval",    "Rates",        "Other aspects",   "Periodicity"};

const RhythmWizardFeature RhythmWizardFeatures[RhythmWizardFeatureCount] = {
    {"P appear as f waves", 1059, 0},
    {"Biphasic", 1017, 0},
    {"Each P wave has a QRS", 1049, 0},
    {"Each QRS has a P wave", 1109, 0},
    {"Earlier than expected", 1050, 0},
    {"Negative", 1084, 0},
    {"None (or some missing)", 1086, 0},
    {"Normal configuration", 1085, 0},
    {"Shape variation", 1143, 0},
    {"P wave in T wave", 1083, 0},
    {"P wave in QRS complex", 1081, 0},
    {"Amplitude and shape periodic", 1113, 1},
    {"Bizarre shape", 1018, 1},
    {"Delta waves present", 1036, 1},
    {"Normal configuration", 1112, 1},
    {"No fixed P-QRS relation", 1082, 1},
    {"QRS premature", 1114, 1},
    {"Some missing or none present", 1111, 1},
    {"Wide", 1115, 1},
    {"Some missing or none present", 1187, 2},
    {"Constant", 1096, 3},
    {"Decreased", 1097, 3},
    {"Increased", 1098, 3},
    {"Varies cyclically", 1100, 3},
    {"Varies randomly", 1099, 3},
    {"Varies cyclically", 1137, 4},
    {"Varies randomly", 1138, 4},
    {"Atr:Vent. beats (2:1,3:1 ratio etc)", 1009, 5},
    {"Ventricular bradycardia", 1166, 5},
    {"Ventricular Brady-Tachy syndrome", 1167, 5},
    {"Chaotic", 1120, 5},
    {"Normal", 1121, 5},
    {"Ventricular: slows on expiration", 1122, 5},
    {"Atrial tachycardia", 1119, 5},
    {"Ventricular tachycardia", 1124, 5},
    {"Atrial tachycardia (extreme)", 1188, 5},
    {"Variable", 1123, 5},
    {"Deflection totally irreg. in shape", 1035, 6},
    {"Pause in ECG trace", 1089, 6},
    {"Pause interval = multiple or R-R interval", 1090, 6},
    {"Continuous", 1091, 7},
    {"Cyclical", 1092, 7},
    {"Random", 1093, 7},
};

namespace {

const QString RhythmField = QStringLiteral("Rhythm");

const QString ShortListMessage = QStringLiteral(
    "You now have quite a short list, consider using the Help file for final identification of "
    "the rhythm, if so press the F1 key now. ");
const QString NoMatchMessage =
    QStringLiteral("No rhythms correspond to this combination of features. "
                   "Try a different combination or enter fewer features "
                   "at a time.(You may also be miss-identifying certain features)");
constexpr int ShortListTopic = 1135;
constexpr int WizardTopic = 3009;

void showError(const AppError& e) {
    Dialogs::MsgBox(QStringLiteral("Error no. ") + Str(e.number) + QLatin1Char(' ') + e.description,
                    Dialogs::vbCritical, MsgTitle);
}

// The column of the window each frame stands in, top to bottom in frame order: the wave features, then the
// intervals and the rest, then the rates above the list, so that the window fits a 1024-pixel-wide screen.
constexpr int FrameColumn[8] = {0, 0, 1, 1, 1, 2, 1, 1};
constexpr int ListColumn = 2;

} // namespace

void CheckRhythmWizardColumns(const QStringList& fieldNames) {
    const QString table = ReferenceData::RhythmWizardTable;
    if (fieldNames.isEmpty())
        throw AppError(
            DbErrNo::NoSuchTable,
            QStringLiteral("The database has no table %1, so the wizard cannot list rhythms.").arg(table));
    if (fieldNames.size() != RhythmWizardFeatureCount + 1)
        throw AppError(DbErrNo::ItemNotFound,
                       QStringLiteral("The table %1 has %2 columns where the wizard needs %3: %4 and one "
                                      "column for each of its %5 features. The rhythms cannot be listed.")
                           .arg(table)
                           .arg(fieldNames.size())
                           .arg(RhythmWizardFeatureCount + 1)
                           .arg(RhythmField)
                           .arg(RhythmWizardFeatureCount));
    if (fieldNames.first().compare(RhythmField, Qt::CaseInsensitive) != 0)
        throw AppError(DbErrNo::ItemNotFound,
                       QStringLiteral("The first column of the table %1 is \"%2\" where the wizard needs "
                                      "\"%3\". The rhythms cannot be listed.")
                           .arg(table, fieldNames.first(), RhythmField));
}

QString RhythmWizardSql(const QStringList& fieldNames, const QList<int>& tickedBoxes) {
    CheckRhythmWizardColumns(fieldNames);
    QString sql = QStringLiteral("Select * FROM ") + quoteName(ReferenceData::RhythmWizardTable);
    bool first = true;
    for (int box : tickedBoxes) {
        sql += (first ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + quoteName(fieldNames.at(box)) +
               QStringLiteral("=1");
        first = false;
    }
    // Names sort as the vet reads them, whatever their capitals.
    return sql + QStringLiteral(" ORDER BY ") + quoteName(fieldNames.first()) +
           QStringLiteral(" COLLATE NOCASE ASC");
}

RhythmWiz::RhythmWiz(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("Rhythm Wizard [Use Button Help for definitions!]"));
    Data1 = new DataControl(this);

    auto* layout = new QHBoxLayout(this);
    QVBoxLayout* columns[3];
    for (QVBoxLayout*& column : columns) {
        column = new QVBoxLayout;
        layout->addLayout(column);
    }
    QVBoxLayout* frameBoxes[8];
    Frame[0] = nullptr;
    for (int f = 0; f < 8; ++f) {
        Frame[f + 1] = new QGroupBox(QString::fromUtf8(RhythmWizardFrameCaptions[f]), this);
        frameBoxes[f] = new QVBoxLayout(Frame[f + 1]);
        columns[FrameColumn[f]]->addWidget(Frame[f + 1]);
    }
    for (int c = 0; c < 3; ++c)
        if (c != ListColumn)
            columns[c]->addStretch();
    Check1[0] = nullptr;
    for (int i = 1; i <= RhythmWizardFeatureCount; ++i) {
        const RhythmWizardFeature& feature = RhythmWizardFeatures[i - 1];
        Check1[i] = new QCheckBox(QString::fromUtf8(feature.caption), Frame[feature.frame + 1]);
        frameBoxes[feature.frame]->addWidget(Check1[i]);
        Help::setWhatsThisTopic(Check1[i], feature.topic);
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
    }

    Label1 = new QLabel(QStringLiteral("Consistent Trace interpretation"), this);
    List1 = new QListWidget(this);
    // A rhythm without a box of its own names the box that records it; such names wrap to be read whole,
    // and alternate shading keeps the second line with its first.
    List1->setWordWrap(true);
    List1->setResizeMode(QListView::Adjust);
    List1->setAlternatingRowColors(true);
    ClearAllBoxes = new QPushButton(QStringLiteral("&Clear all Boxes"), this);
    Done = new QPushButton(QStringLiteral("&Done"), this);
    HHelp = new QPushButton(QStringLiteral("&Help"), this);
    ReList = new QPushButton(QStringLiteral("&Relist"), this);
    ReList->hide();
    Help::setWhatsThisTopic(HHelp, 1184);
    Help::setWhatsThisTopic(ClearAllBoxes, 1027);
    Help::setWhatsThisTopic(Done, 1046);
    // F1 on a box or button shows its definition; the window has no topic of its own, which would take
    // F1 from them, so the list and its label carry the wizard's topic.
    for (QWidget* w : {static_cast<QWidget*>(List1), static_cast<QWidget*>(Label1)})
        Help::setTopic(w, WizardTopic);
    setCancelButton(Done); // Esc closes the wizard as Done does

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ClearAllBoxes);
    buttons->addWidget(Done);
    buttons->addWidget(HHelp);
    columns[ListColumn]->addWidget(Label1);
    columns[ListColumn]->addWidget(List1, 1);
    columns[ListColumn]->addLayout(buttons);

    connect(ClearAllBoxes, &QPushButton::clicked, this, &RhythmWiz::ClearAllBoxes_Click);
    connect(Done, &QPushButton::clicked, this, &RhythmWiz::Done_Click);
    connect(HHelp, &QPushButton::clicked, this, &RhythmWiz::HHelp_Click);
    connect(ReList, &QPushButton::clicked, this, &RhythmWiz::ReList_Click);
}

QList<int> RhythmWiz::tickedBoxes() const {
    QList<int> ticked;
    for (int i = 1; i <= RhythmWizardFeatureCount; ++i)
        if (Check1[i]->isChecked())
            ticked.append(i);
    return ticked;
}

void RhythmWiz::Check1_Click(int index) {
    (void)index; // every box runs the same query over all the ticks
    ReList_Click();
}

void RhythmWiz::ReList_Click() {
    try {
        // The column names live only in the table definition; read them afresh for every query.
        const std::shared_ptr<Database> db = Database::open(DatabasePath);
        const QStringList fields = db->fieldNames(ReferenceData::RhythmWizardTable);
        Data1->RecordSource = RhythmWizardSql(fields, tickedBoxes());
        Data1->Refresh();
        const int n = Data1->recordset()->RecordCount();
        if (n > 0) {
            if (n == 2)
                Dialogs::MsgBox(ShortListMessage, Dialogs::vbInformation, MsgTitle, ShortListTopic);
            FillRhythmList(List1);
        } else {
            Dialogs::MsgBox(NoMatchMessage, Dialogs::vbInformation, MsgTitle);
            List1->clear();
        }
    } catch (const AppError& e) {
        showError(e);
    }
}

void RhythmWiz::FillRhythmList(QListWidget* list) {
    try {
        list->clear();
        Recordset& rs = *Data1->recordset();
        rs.MoveFirst();
        while (!rs.EOF_()) {
            list->addItem(rs.Text(RhythmField));
            rs.MoveNext();
        }
    } catch (const AppError& e) {
        showError(e);
    }
}

void RhythmWiz::ClearAllBoxes_Click() {
    // Each box that was ticked runs the query again as it is cleared.
    for (int i = 1; i <= RhythmWizardFeatureCount; ++i)
        Check1[i]->setChecked(false);
}

void RhythmWiz::Done_Click() {
    Unload();
}

// The definitions are the boxes' What's-This topics: Help turns the pointer into the What's-This pointer, and
// the next click on a box shows its definition (F1 or Shift+F1 does the same for the box that has the focus).
void RhythmWiz::HHelp_Click() {
    QWhatsThis::enterWhatsThisMode();
}
