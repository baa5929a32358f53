#include "reports/Profile.h"

#include "cases/CaseListing.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/MainWindowCalls.h"
#include "core/OpenCase.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/PlainTextLabel.h"
#include "platform/Recordset.h"
#include "platform/Timer.h"
#include "reports/frmReportProfile.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString SearchTip = QStringLiteral("Type and the disease list narrows down accordingly");

// The hourglass while a profile is built, the default pointer again however the build ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

QString DiseaseListTableName(const QString& species) {
    if (species == QLatin1String("D"))
        return QStringLiteral("Disease list K9");
    if (species == QLatin1String("C"))
        return QStringLiteral("Disease list Fel");
    return QStringLiteral("Disease list");
}

QString DiseaseListSql(const QString& table) {
    return QStringLiteral("SELECT * FROM ") + quoteName(table) +
           QStringLiteral(" Where [Disease] <>'AAUnknown' ORDER BY [Disease] ASC");
}

// The disease searches follow the same rule as the case locator's surname search.
QRegularExpression ContainingSearch(const QString& text) {
    return SurnameSearchExpression(QLatin1Char('*') + text);
}

QRegularExpression BeginningSearch(const QString& text) {
    return SurnameSearchExpression(text);
}

QStringList ProfileTables(const QString& species) {
    QString suffix;
    if (species == QLatin1String("D"))
        suffix = QStringLiteral(" K9");
    else if (species == QLatin1String("C"))
        suffix = QStringLiteral(" Fel");
    else
        return QStringList(5, QString());
    return {QStringLiteral("Measure") + suffix, QStringLiteral("Rhythm") + suffix,
            QStringLiteral("Morph") + suffix, QStringLiteral("CLIN") + suffix, QStringLiteral("Hx") + suffix};
}

QString FlaggedFeatureText(const QStringList& columnNames, const Recordset& row) {
    QString summary = QStringLiteral(""); // stored as an empty text, not as a missing value
    for (int i = 1; i < columnNames.size(); ++i) {
        const QVariant value = row.Field(i);
        bool number = false;
        // The history tables' Breed list is text and never a flag.
        if (value.typeId() != QMetaType::QString && value.toDouble(&number) == 1 && number)
            summary += columnNames[i] + QLatin1Char('\r');
    }
    return summary;
}

Profile::Profile(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("Disease Profiles"));
    NarrowLabel = new QLabel(QStringLiteral("Display diseases containing the word..."), this);
    NarrowLabel->setToolTip(SearchTip);
    NarrowSearch = new QLineEdit(this);
    DoIt = new QPushButton(QStringLiteral("D&o It!"), this);
    BeginningLabel = new QLabel(QStringLiteral("Display diseases beginning with..."), this);
    BeginningLabel->setToolTip(SearchTip);
    BeginningWith = new QLineEdit(this);
    DoIt2 = new QPushButton(QStringLiteral("Do &It!"), this);
    DiseaseListing = new QListWidget(this);
    DiseaseListing->setMinimumSize(380, 300);
    ViewReport = new QPushButton(QStringLiteral("&View Profile"), this);
    Done = new QPushButton(QStringLiteral("&Done"), this);
    LoadList = new QPushButton(QStringLiteral("Load List"), this);
    LoadList->hide();
    for (QPushButton* b : {DoIt, DoIt2, ViewReport, Done})
        b->setAutoDefault(false);
    setCancelButton(Done); // Esc leaves the window as Done does
    Data1 = new DataControl(this);
    Data2 = new DataControl(this);
    Data3 = new DataControl(this);
    Data4 = new DataControl(this);
    Data4->RecordSource = QStringLiteral("DOGBREED");
    Data5 = new DataControl(this);
    Data5->RecordSource = QStringLiteral("CATBREED");

    Help::setWhatsThisTopic(BeginningWith, 1078);
    Help::setWhatsThisTopic(NarrowSearch, 1079);
    Help::setWhatsThisTopic(DiseaseListing, 1080);
    Help::setWhatsThisTopic(DoIt, 1081);
    Help::setWhatsThisTopic(DoIt2, 1082);
    Help::setWhatsThisTopic(ViewReport, 1083);
    Help::setTopic(ViewReport, 1175);
    Help::setTopic(Done, 1043);
    Help::setTopic(this, 3006);

    auto* searches = new QGridLayout;
    searches->addWidget(NarrowLabel, 0, 0, 1, 2);
    searches->addWidget(NarrowSearch, 1, 0);
    searches->addWidget(DoIt, 1, 1);
    searches->addWidget(BeginningLabel, 2, 0, 1, 2);
    searches->addWidget(BeginningWith, 3, 0);
    searches->addWidget(DoIt2, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ViewReport);
    buttons->addWidget(Done);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searches);
    layout->addWidget(DiseaseListing);
    layout->addLayout(buttons);

    NarrowSearch->installEventFilter(this);
    BeginningWith->installEventFilter(this);
    connect(LoadList, &QPushButton::clicked, this, &Profile::LoadList_Click);
    connect(DoIt, &QPushButton::clicked, this, &Profile::DoIt_Click);
    connect(DoIt2, &QPushButton::clicked, this, &Profile::DoIt2_Click);
    connect(DiseaseListing, &QListWidget::itemSelectionChanged, this, &Profile::DiseaseListing_Click);
    connect(DiseaseListing, &QListWidget::itemDoubleClicked, this, &Profile::DiseaseListing_DblClick);
    connect(ViewReport, &QPushButton::clicked, this, &Profile::ViewReport_Click);
    connect(Done, &QPushButton::clicked, this, &Profile::Done_Click);
}

void Profile::Form_Load() {
    if (currentCase().species == QLatin1String("D"))
        setCaption(QStringLiteral("Canine disease profiles"));
    else if (currentCase().species == QLatin1String("C"))
        setCaption(QStringLiteral("Feline disease profiles"));
}

bool Profile::eventFilter(QObject* watched, QEvent* event) {
    // Typing into one search box empties the other; the key itself goes on to its box.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        if (watched == NarrowSearch && !BeginningWith->text().isEmpty())
            BeginningWith->setText(QString());
        else if (watched == BeginningWith && !NarrowSearch->text().isEmpty())
            NarrowSearch->setText(QString());
    }
    return Form::eventFilter(watched, event);
}

void Profile::LoadList_Click() {
    DiseaseListTable = DiseaseListTableName(currentCase().species);
    search(NarrowSearch, QRegularExpression());
}

void Profile::DoIt_Click() {
    search(NarrowSearch, ContainingSearch(NarrowSearch->text()));
}

void Profile::DoIt2_Click() {
    search(BeginningWith, BeginningSearch(BeginningWith->text()));
}

// The searches read the species' list and keep the names the typed text matches: the text never becomes
// part of the query, and capitals do not count for any letter.
void Profile::search(QLineEdit* box, const QRegularExpression& sought) {
    try {
        Data1->RecordSource = DiseaseListSql(DiseaseListTable);
        Data1->Refresh();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        return;
    }
    FillDiseaseList(DiseaseListing, box, sought.pattern().isEmpty() ? nullptr : &sought);
}

void Profile::FillDiseaseList(QListWidget* TargetList, QLineEdit* SearchBox,
                              const QRegularExpression* sought) {
    TargetList->clear();
    try {
        Recordset* rs = Data1->recordset();
        if (!rs)
            throw AppError(ErrNo::NoCurrentRecord);
        QStringList names;
        if (rs->RecordCount() > 0)
            for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
                const QString name = rs->Field(QStringLiteral("Disease")).toString();
                if (!sought || sought->match(name).hasMatch())
                    names << name;
            }
        if (names.isEmpty())
            throw AppError(ErrNo::NoCurrentRecord);
        // The list is sorted alphabetically as it shows the names, capitals not counting.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return PlainTextLine(a).compare(PlainTextLine(b), Qt::CaseInsensitive) < 0;
        });
        AddPlainTextItems(TargetList, names);
    } catch (const AppError& e) {
        if (e.number == ErrNo::NoCurrentRecord) {
            Dialogs::MsgBox(QStringLiteral("There are no listed diseases containing the word/letter '") +
                                SearchBox->text() + QStringLiteral("', please try another search."),
                            Dialogs::vbCritical, MsgTitle);
            SearchBox->setText(QString());
        } else {
            Dialogs::MsgBox(e.description + QStringLiteral("(Error No ") + Str(e.number) + QLatin1Char(')'),
                            Dialogs::vbExclamation, MsgTitle);
        }
    }
}

void Profile::DiseaseListing_Click() {}

void Profile::DiseaseListing_DblClick() {
    ViewReport_Click();
}

void Profile::ViewReport_Click() {
    const QStringList tables = ProfileTables(currentCase().species);
    QListWidgetItem* chosen = DiseaseListing->currentItem();
    if (!chosen || !chosen->isSelected()) {
        Dialogs::MsgBox(
            QStringLiteral("You must first select a disease before you can view a profile. Do this by "
                           "Clicking upon the required disease name in the list box."),
            Dialogs::vbInformation, MsgTitle);
        return;
    }
    const QString n = StoredText(chosen);
    try {
        {
            WaitCursor wait;
            Data3->RecordSource = QStringLiteral("Profile");
            Data3->Refresh();
            Recordset& profile = *Data3->recordset();
            profile.Edit();
            profile.SetField(QStringLiteral("Disease"), n);
            profile.Update();

            const QStringList fields = {QStringLiteral("Measure"), QStringLiteral("Rhythm"),
                                        QStringLiteral("Morph"), QStringLiteral("Clin"),
                                        QStringLiteral("History")};
            QString summary;
            for (int i = 0; i < 5; ++i)
                ProfileCalc(tables[i], fields[i], *Data2, *Data3, n, summary);

            BreedPredispositionText = QString();
            QString b = Data2->recordset()->Text(QStringLiteral("Breed"));
            if (b != QLatin1String("0")) {
                QString rest = Mid(b, 2);
                QStringList numbers;
                qsizetype count = 0;
                SplitList(rest, numbers, count);
                ConvertToWords(numbers, count, *Data4, *Data5, BreedPredispositionText);
            } else {
                BreedPredispositionText = QStringLiteral("No Breed Dispositions");
            }
            // No breed found: an empty text, not a missing one.
            if (BreedPredispositionText.isNull())
                BreedPredispositionText = QStringLiteral("");
            profile.Edit();
            profile.SetField(QStringLiteral("Breeds"), BreedPredispositionText);
            profile.Update();
        }
        Forms::get<frmReportProfile>().Show(1);
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void Profile::ProfileCalc(const QString& TTable, const QString& ProfileField, DataControl& D2,
                          DataControl& D3, const QString& DisNameCode, QString& Summary) {
    Summary = QString();
    const std::shared_ptr<Database> database = D2.database() ? D2.database() : db();
    const QString table = database->resolveTable(TTable);
    if (table.isEmpty())
        throw AppError(
            DbErrNo::NoSuchTable,
            QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(TTable));
    // The disease name is a bound value; the table name is the stored one, quoted.
    D2.setRecordSource(QStringLiteral("SELECT * FROM ") + quoteName(table) +
                           QStringLiteral(" WHERE [DISEASE]=?"),
                       {DisNameCode});
    D2.Refresh();
    Summary = FlaggedFeatureText(database->fieldNames(table), *D2.recordset());
    Recordset& profile = *D3.recordset();
    profile.Edit();
    profile.SetField(ProfileField, Summary);
    profile.Update();
}

void Profile::ConvertToWords(const QStringList& BreedNumbers, qsizetype NumberCount, DataControl& DogBreeds,
                             DataControl& CatBreeds, QString& BreedWords) {
    if (NumberCount > 0 && !BreedNumbers.isEmpty()) {
        DataControl& breeds = Val(BreedNumbers[0]) > 500 ? CatBreeds : DogBreeds;
        Recordset* rs = breeds.recordset();
        if (!rs)
            throw AppError(ErrNo::NoCurrentRecord);
        for (qsizetype i = 0; i < NumberCount && i < BreedNumbers.size(); ++i) {
            const double number = Val(BreedNumbers[i]);
            if (rs->RecordCount() == 0)
                break;
            for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
                if (rs->Field(QStringLiteral("Number")).toDouble() == number) {
                    BreedWords += QStringLiteral(", ") + rs->Field(QStringLiteral("Name")).toString();
                    break;
                }
            }
        }
    }
    BreedWords = Mid(BreedWords, 2);
}

void Profile::Done_Click() {
    if (MainWindowCalls* main = mainWindow())
        main->restartMarkerBlink();
    Unload();
}
