#include "cases/CaseDetails.h"

#include "cases/CaseText.h"
#include "cases/frmDOBAge.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/MainWindowCalls.h"
#include "core/MeasureEntry.h"
#include "core/OpenCase.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/LinkServer.h"
#include "platform/Recordset.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const QString IncompleteText = QStringLiteral("Data incomplete. Please enter data at the cursor.");

// The client's and animal's names and the telephone number: the most characters each box takes, whichever
// way the text comes in (typed, pasted, dropped, poked). A longer text already stored is shown and kept
// whole.
struct NameBox {
    QLineEdit* CaseDetails::*box;
    const char* item; // the link item
    int longest;
    const char* message; // what the window says of a longer text
};
const NameBox nameBoxes[] = {
    {&CaseDetails::SSurname, "SSurname", 20, "Surname must be 20 characters or less in length"},
    {&CaseDetails::AnName, "AnName", 15, "Animal's name must be 15 characters or less in length"},
    {&CaseDetails::TelNo, "TelNo", 15, "Tel. number must be 15 characters or less in length"},
};

bool longerThanBox(const NameBox& limit, const QString& text) {
    return text.size() > limit.longest;
}

// A paste, a drop or an input method's text that makes the box longer than it may be is refused with the
// typed path's message, and the box keeps what it held. An edit that shortens a longer stored name is left
// alone. (Typed keys meet the limit before they go in: checkKeyLimit.)
void guardNameLength(QLineEdit* box, const NameBox& limit) {
    // What the box held before the edit in hand: an edit reports textEdited before textChanged.
    auto held = std::make_shared<QString>(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, [box, held] { *held = box->text(); });
    QObject::connect(box, &QLineEdit::textEdited, box, [box, held, &limit](const QString& now) {
        if (!longerThanBox(limit, now) || now.size() <= held->size())
            return;
        box->setText(*held);
        Dialogs::MsgBox(QLatin1String(limit.message), Dialogs::vbExclamation, MsgTitle);
    });
}

bool linkModeIs(int mode) {
    return NumericValue(LinkedMode) == double(mode);
}

QComboBox* comboWith(QWidget* parent, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // What the user types is what is stored: no completion into a longer list entry and no change of capitals
    // (a species typed "canine" is neither species).
    box->setCompleter(nullptr);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

// A titled box of rows, each a caption (or button) beside its entry.
QGroupBox* groupOfRows(QWidget* parent, const QString& title,
                       std::initializer_list<std::pair<QWidget*, QWidget*>> rows) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const auto& [caption, entry] : rows) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(entry, row++, 1);
    }
    return group;
}

// The drop-down list as wide as its longest entry, so that no breed name is cut short.
void fitListToLongestEntry(QComboBox* box) {
    QAbstractItemView* list = box->view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
    const int margins = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() +
                        4 * box->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, box) + 12;
    list->setTextElideMode(Qt::ElideNone);
    list->setMinimumWidth(widest + margins);
}

// A name longer than the box shows its start, not its end: the cursor goes back to the first character.
void showTextStart(QComboBox* box) {
    if (box->lineEdit())
        box->lineEdit()->setCursorPosition(0);
}

void setComboText(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
    box->setEditText(text);
    showTextStart(box);
}

// The ten link boxes and the fields they fill, in the order they are written (the boxes' order).
struct LinkField {
    QLineEdit* CaseDetails::*box;
    const char* item;
    MeasureBox measure;
    QString field() const { return measureClientFields()[static_cast<size_t>(measure)]; }
};
const LinkField linkFields[] = {
    {&CaseDetails::PHt, "PHt", MeasureBox::PHeight},    {&CaseDetails::PW, "PW", MeasureBox::PWidth},
    {&CaseDetails::PR, "PR", MeasureBox::PRIntv},       {&CaseDetails::RH, "RH", MeasureBox::RHt},
    {&CaseDetails::QRSW, "QRSW", MeasureBox::QRSWidth}, {&CaseDetails::TH, "TH", MeasureBox::THt},
    {&CaseDetails::ST, "ST", MeasureBox::STDep},        {&CaseDetails::QT, "QT", MeasureBox::QTIntv},
    {&CaseDetails::Rate, "Rate", MeasureBox::Rate},     {&CaseDetails::EAxis, "EAxis", MeasureBox::EAxis},
};

} // namespace

CaseDetails::CaseDetails(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("New Case Details Entry Form"));
    buildControls();
}

void CaseDetails::buildControls() {
    // No maximum length of the box itself: it would cut a longer stored name on loading, and a cut paste
    // would go in without a word. The limits are kept by refusing what comes in (guardNameLength).
    SSurname = new QLineEdit(this);
    TelNo = new QLineEdit(this);
    AnName = new QLineEdit(this);
    SSpecies = comboWith(this, {});
    Breed = comboWith(this, {});
    Sex = comboWith(this, {});
    DogSize = comboWith(this, {});
    AAge = new OneLineLabel(this); // a poked or stored text: never markup, never taller than a line
    AAge->setFrameShape(QFrame::Panel);
    AAge->setFrameShadow(QFrame::Sunken);
    AAge->setMinimumWidth(120);
    CalcAge = new QPushButton(QStringLiteral("Enter DOB or A&ge"), this);
    AddNewRec = new QPushButton(QStringLiteral("&Add New Record"), this);
    Done = new QPushButton(QStringLiteral("&Done"), this);
    CCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    UUpdate = new QPushButton(QStringLiteral("&Update"), this);
    UUpdate->hide();
    HHelp = new QPushButton(QStringLiteral("&Help"), this);
    Hidden = new QPushButton(QStringLiteral("Hidden"), this);
    Hidden->hide();

    PHt = new QLineEdit(QStringLiteral("Text1"), this);
    for (QLineEdit** box : {&PW, &PR, &RH, &QRSW, &TH, &ST, &QT, &Rate, &EAxis})
        *box = new QLineEdit(QStringLiteral("Text2"), this);
    HiddenText = new QLineEdit(QStringLiteral("Hidden Text"), this);
    for (const LinkField& f : linkFields)
        (this->*f.box)->hide();
    HiddenText->hide();

    Data1 = new DataControl(this);
    Data1->RecordSource = QStringLiteral("CLIENT");
    Data2 = new DataControl(this);
    Data2->RecordSource = QStringLiteral("DOGBREED");
    Data3 = new DataControl(this);
    Data3->RecordSource = QStringLiteral("CATBREED");
    Data4 = new DataControl(this);
    Data4->RecordSource = QStringLiteral("personal");
    Data1->bind(SSurname, QStringLiteral("Surname"));
    Data1->bind(TelNo, QStringLiteral("Telephone"));
    Data1->bind(AnName, QStringLiteral("AnimalName"));

    auto label = [](const char* text) { return new QLabel(QLatin1String(text)); };
    QGroupBox* client = groupOfRows(this, QStringLiteral("Client Details"),
                                    {{label("Surname:"), SSurname},
                                     {label("Contact Tel. #:"), TelNo},
                                     {label("Animal Name:"), AnName},
                                     {CalcAge, AAge}});
    QGroupBox* animal = groupOfRows(this, QStringLiteral("Animal Details"),
                                    {{label("Species:"), SSpecies},
                                     {label("Breed:"), Breed},
                                     {label("Sex:"), Sex},
                                     {label("Dog Size:"), DogSize}});
    auto* columns = new QHBoxLayout;
    columns->addWidget(client);
    columns->addWidget(animal);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddNewRec);
    buttons->addStretch();
    // Cancel comes and goes left of Done, so Done never moves and a second click on it never hits Cancel.
    for (QPushButton* b : {CCancel, Done, UUpdate, HHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    setTabOrder(SSurname, TelNo);
    setTabOrder(TelNo, AnName);
    setTabOrder(AnName, CalcAge);
    setTabOrder(CalcAge, SSpecies);
    setTabOrder(SSpecies, Breed);
    setTabOrder(Breed, Sex);
    setTabOrder(Sex, DogSize);
    setTabOrder(DogSize, Done);
    setTabOrder(Done, CCancel);

    for (QWidget* w :
         {static_cast<QWidget*>(SSurname), static_cast<QWidget*>(TelNo), static_cast<QWidget*>(AnName)})
        Help::setWhatsThisTopic(w, 1161);
    Help::setWhatsThisTopic(SSpecies, 1152);
    Help::setWhatsThisTopic(Breed, 1019);
    Help::setWhatsThisTopic(Sex, 1142);
    Help::setWhatsThisTopic(DogSize, 1042);
    Help::setWhatsThisTopic(AddNewRec, 1002);
    Help::setWhatsThisTopic(HHelp, 1184);
    Help::setTopic(CalcAge, 1033);
    Help::setTopic(this, 3008);

    for (QObject* o : {static_cast<QObject*>(SSurname), static_cast<QObject*>(TelNo),
                       static_cast<QObject*>(AnName), static_cast<QObject*>(Breed)})
        o->installEventFilter(this);
    for (const NameBox& limit : nameBoxes)
        guardNameLength(this->*limit.box, limit);

    // Tied to the box, not the window: the box still reports a choice when the focus leaves it while the
    // window is being destroyed.
    connect(Breed, &QComboBox::activated, Breed, [box = Breed] { showTextStart(box); });
    connect(AddNewRec, &QPushButton::clicked, this, &CaseDetails::AddNewRec_Click);
    connect(Done, &QPushButton::clicked, this, &CaseDetails::Done_Click);
    connect(UUpdate, &QPushButton::clicked, this, &CaseDetails::UUpdate_Click);
    connect(CCancel, &QPushButton::clicked, this, &CaseDetails::CCancel_Click);
    connect(HHelp, &QPushButton::clicked, this, &CaseDetails::HHelp_Click);
    connect(Hidden, &QPushButton::clicked, this, &CaseDetails::Hidden_Click);
    connect(CalcAge, &QPushButton::clicked, this, &CaseDetails::CalcAge_Click);
}

void CaseDetails::Form_Load() {
    SSpecies->addItems(SpeciesTexts());
    Sex->addItems({QStringLiteral("M"), QStringLiteral("M/N"), QStringLiteral("F"), QStringLiteral("F/N")});
    DogSize->addItems(SizeTexts());
    for (QComboBox* box : {SSpecies, Sex, DogSize}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    registerLinkItems();
}

void CaseDetails::Form_Unload(int& cancel) {
    (void)cancel;
    Link::unregisterOwner(this);
    // The age dialog fills this window only: it would otherwise set the age of a case no longer in hand.
    Forms::unload<frmDOBAge>();
    if (newRowPending_ && currentCase().caseNo == newCaseNo_)
        currentCase().caseNo = caseNoBefore_;
    newRowPending_ = false;
}

QString LinkHandOver::admit(const QString& item, const QString& value) {
    const QString refusal = QStringLiteral("the case window holds another animal's record number");
    if (refused_)
        return refusal;
    if (item == QLatin1String("HiddenText")) {
        if (numbered_ && value != recordNo_) {
            refused_ = true;
            return refusal;
        }
        numbered_ = true;
        recordNo_ = value;
    }
    return {};
}

void CaseDetails::registerLinkItems() {
    const QString topic = QStringLiteral("CaseDetails");
    // set takes the value, or answers why it does not.
    auto offer = [&](const QString& item, auto set) {
        Link::registerItem(topic, item, this, [this, item, set](const QString& value) {
            const QString refusal = admitPoke(item, value);
            return refusal.isEmpty() ? set(value) : refusal;
        });
    };
    auto textOf = [](auto* control) {
        return [control](const QString& v) {
            control->setText(v);
            return QString();
        };
    };
    for (const NameBox& limit : nameBoxes) {
        QLineEdit* box = this->*limit.box;
        offer(QLatin1String(limit.item), [box, &limit](const QString& v) {
            if (longerThanBox(limit, v))
                return QStringLiteral("%1: at most %2 characters")
                    .arg(QLatin1String(limit.item))
                    .arg(limit.longest);
            box->setText(v);
            return QString();
        });
    }
    for (const LinkField& f : linkFields) {
        QLineEdit* box = this->*f.box;
        // A measurement handed over meets the rule of its box in the main window, as a typed one does.
        offer(QLatin1String(f.item), [box, f](const QString& v) {
            const QString refusal = MeasureEntryRefusal(f.measure, v);
            if (!refusal.isEmpty())
                return f.field() + QStringLiteral(": ") + refusal;
            box->setText(v);
            return QString();
        });
    }
    offer(QStringLiteral("HiddenText"), textOf(HiddenText));
    offer(QStringLiteral("AAge"), textOf(AAge));
}

QString CaseDetails::admitPoke(const QString& item, const QString& value) {
    if (!newRowPending_ || !linkModeIs(1))
        return QStringLiteral("the case window is not waiting for a linked case");
    return handOver_.admit(item, value);
}

bool CaseDetails::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != Breed) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only keys that type a character count; Backspace and the editing keys never empty the box.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            checkKeyLimit(static_cast<QLineEdit*>(watched), key->text());
    } else if (event->type() == QEvent::FocusIn) {
        // Coming back from another window or from the list's own pop-up is not a new visit of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return Form::eventFilter(watched, event);
        if (watched == Breed)
            Breed_GotFocus();
        else
            SelectAllText(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::FocusOut && watched == Breed &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        showTextStart(Breed);
    }
    return Form::eventFilter(watched, event);
}

void CaseDetails::checkKeyLimit(QLineEdit* box, const QString& typed) {
    const NameBox& limit = *std::find_if(std::begin(nameBoxes), std::end(nameBoxes),
                                         [this, box](const NameBox& b) { return this->*b.box == box; });
    // A full box takes no further character: it is emptied, and the key then goes in.
    if (longerThanBox(limit, box->text() + typed)) {
        Dialogs::MsgBox(QLatin1String(limit.message), Dialogs::vbExclamation, MsgTitle);
        box->clear();
    }
}

void CaseDetails::Breed_GotFocus() {
    const QString typed = Breed->currentText();
    Breed->clear();
    DataControl* source = nullptr;
    if (SSpecies->currentText() == QLatin1String("Canine"))
        source = Data2;
    else if (SSpecies->currentText() == QLatin1String("Feline"))
        source = Data3;
    if (source) {
        try {
            if (!source->recordset())
                source->Refresh();
            Recordset* rs = source->recordset();
            QStringList names;
            for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
                const QVariant name = rs->Field(QStringLiteral("Name"));
                if (!name.isNull())
                    names << name.toString();
            }
            Breed->addItems(names);
            fitListToLongestEntry(Breed);
        } catch (const AppError& e) {
            Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        }
    }
    Breed->setCurrentIndex(Breed->findText(typed, Qt::MatchExactly));
    Breed->setEditText(typed);
    // All selected, so typing replaces it, with the cursor at the start so the start shows.
    if (Breed->lineEdit())
        Breed->lineEdit()->setSelection(typed.size(), -typed.size());
}

void CaseDetails::AddNewRec_Click() {
    int16_t number = 0;
    try {
        if (!Data1->recordset())
            Data1->Refresh();
        Recordset* rs = Data1->recordset();
        const bool empty = rs->RecordCount() == 0;
        if (!empty)
            Data1->MoveLast();
        const QString refusal =
            NextCaseNumber(empty, empty ? QVariant() : rs->Field(QStringLiteral("CaseNo")),
                           CaseNumbersInUse(*Data1->database()), number);
        if (!refusal.isEmpty()) {
            Dialogs::MsgBox(refusal, Dialogs::vbExclamation, MsgTitle);
            return;
        }
        Done->show();
        AddNewRec->hide();
        CCancel->hide();
        caseNoBefore_ = currentCase().caseNo;
        currentCase().caseNo = number;
        newCaseNo_ = number;
        showCaseNumber(number);
        beginNewRow(number);
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        return;
    }

    if (linkModeIs(0)) {
        setComboText(SSpecies, QStringLiteral("Species?"));
        setComboText(Breed, QStringLiteral("Cross Breed"));
        setComboText(Sex, QStringLiteral("Sex?"));
        setComboText(DogSize, QStringLiteral("Adult: Medium"));
        CalcAge->show();
    } else if (linkModeIs(1)) {
        for (QComboBox* box : {SSpecies, Breed, Sex})
            setComboText(box, QString());
        setComboText(DogSize, QStringLiteral("Adult: Medium"));
        CalcAge->hide();
    }
    for (QWidget* w :
         {static_cast<QWidget*>(SSurname), static_cast<QWidget*>(AnName), static_cast<QWidget*>(TelNo),
          static_cast<QWidget*>(SSpecies), static_cast<QWidget*>(Breed), static_cast<QWidget*>(Sex),
          static_cast<QWidget*>(AAge), static_cast<QWidget*>(DogSize)})
        w->show();
    SSurname->setFocus();
    SSurname->setText(QStringLiteral("Surname?"));
    AnName->setText(QStringLiteral("Name?"));
    QString practiceTel; // a practice without a telephone number gives an empty default
    try {
        if (!Data4->recordset())
            Data4->Refresh();
        Recordset* personal = Data4->recordset();
        if (personal && !personal->EOF_() && !personal->BOF_())
            practiceTel = personal->Field(QStringLiteral("Tel No")).toString();
    } catch (const AppError&) {
    }
    TelNo->setText(practiceTel);
    // The focus arrived before the placeholder was written: select it now so that typing replaces it.
    SelectAllText(SSurname);
}

bool CaseDetails::RequireText(QWidget* box, const QString& text) {
    if (!text.isEmpty())
        return true;
    Dialogs::MsgBox(IncompleteText, Dialogs::vbExclamation, MsgTitle);
    box->setFocus();
    return false;
}

// The analysis, the checklists and the differential all depend on the species: a placeholder such as
// "Species?" is refused, and everything typed stays.
bool CaseDetails::RequireSpecies() {
    if (!RequireText(SSpecies, SSpecies->currentText()))
        return false;
    if (!SpeciesCodeOf(SSpecies->currentText()).isEmpty())
        return true;
    Dialogs::MsgBox(
        QStringLiteral("Please choose the species, Canine or Feline: the analysis and the checklists "
                       "of the case depend on it."),
        Dialogs::vbExclamation, MsgTitle);
    SSpecies->setFocus();
    return false;
}

bool CaseDetails::RequireAge() {
    if (!AAge->text().isEmpty())
        return true;
    Dialogs::MsgBox(QStringLiteral("Data incomplete. Please re-enter age data."), Dialogs::vbExclamation,
                    MsgTitle);
    CalcAge->show(); // in a linked start the age button is hidden, yet the age must still be entered
    CalcAge->setFocus();
    return false;
}

QString CaseDetails::clientDetails(const QString& speciesWord) const {
    return ClientDetailsText(currentCase().animalName, currentCase().surname, speciesWord, Sex->currentText(),
                             Breed->currentText(), currentCase().ageText, TelNo->text());
}

// Species by the code table: the stored code, the shared species and the species word of the details.
QString CaseDetails::storeSpecies(Recordset& rs) {
    const QString code = SpeciesCodeOf(SSpecies->currentText());
    if (!code.isEmpty()) {
        currentCase().species = code;
        rs.SetField(QStringLiteral("Species"), code);
    }
    return SpeciesWord(code);
}

void CaseDetails::Done_Click() {
    if (!newRowPending_)
        return; // Add New Record has not begun a case yet
    if (!settleMainWindowBox())
        return;
    if (!RequireText(SSurname, SSurname->text()) || !RequireText(TelNo, TelNo->text()) ||
        !RequireText(AnName, AnName->text()) || !RequireSpecies() ||
        !RequireText(Breed, Breed->currentText()) || !RequireText(Sex, Sex->currentText()) || !RequireAge())
        return;
    const bool canine = SSpecies->currentText() == QLatin1String("Canine");
    if (canine && !RequireText(DogSize, DogSize->currentText()))
        return;

    // What was typed into the bound boxes, for a new pending row should the store fail after the insert.
    const QString surname = SSurname->text(), telephone = TelNo->text(), animalName = AnName->text();
    QString speciesWord;
    try {
        speciesWord = storeNewCase(canine);
    } catch (const AppError& e) {
        keepPendingRow(surname, telephone, animalName);
        CCancel->show(); // the vet may also give the case up
        if (e.number == ErrNo::DuplicateKey)
            offerNextCaseNumber();
        else
            Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        return;
    }

    OpenCase& open = currentCase();
    open.animalName = AnName->text();
    open.surname = SSurname->text();
    MainWindowCalls* main = mainWindow();
    if (main) {
        main->showClientDetails(clientDetails(speciesWord));
        main->pushRecentCase(RecentCaseCaption(open.caseNo, open.animalName, open.surname));
    }

    try {
        DataControl& shown = open.rowControl();
        shown.DatabaseName = DatabasePath;
        shown.RecordSource = CaseRecordSource(open.caseNo);
        shown.Refresh();
        if (main)
            for (char tab : {'M', 'R', 'C', 'I'})
                main->setSummaryText(tab, QStringLiteral("No Data"));
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
    returnToMainWindow(/*newCase=*/true);
}

// The whole new row in one insert inside one transaction: a failure at any point stores nothing, never a half
// case. The shared case state follows only once the row is stored. Returns the species word of the details.
QString CaseDetails::storeNewCase(bool canine) {
    Recordset* rs = Data1->recordset();
    if (!rs || rs->EditMode() != Recordset::dbEditAdd)
        throw AppError(ErrNo::NoCurrentRecord);
    if (linkModeIs(1)) {
        for (const LinkField& f : linkFields)
            rs->SetField(f.field(), LinkNumber((this->*f.box)->text()));
        rs->SetField(QStringLiteral("LinkedRecNo"), LinkNumber(HiddenText->text()));
    }
    rs->SetField(QStringLiteral("Date"), Clock::today().toString(Qt::ISODate));
    rs->SetField(QStringLiteral("Age"), AAge->text());
    const QString species = SpeciesCodeOf(SSpecies->currentText());
    if (!species.isEmpty())
        rs->SetField(QStringLiteral("Species"), species);
    rs->SetField(QStringLiteral("Breed"), Breed->currentText());
    rs->SetField(QStringLiteral("Sex"), Sex->currentText());
    const QString size = canine ? SizeCodeOf(DogSize->currentText()) : QString();
    if (!size.isEmpty())
        rs->SetField(QStringLiteral("Size"), size);
    // The main window shows "No Data" for the findings of a new case; the row holds it from the start.
    for (const char* finding : {"Morph", "Rhythm", "Clin", "Hx"})
        rs->SetField(QLatin1String(finding), QStringLiteral("No Data"));

    Database::Transaction transaction(*Data1->database());
    rs->Update(); // the number, the three typed texts and the fields above
    transaction.commit();
    newRowPending_ = false;
    Data1->MoveLast();

    currentCase().caseNo = newCaseNo_; // the case saved is the one shown, whatever was opened meanwhile
    currentCase().ageText = AAge->text();
    if (!species.isEmpty())
        currentCase().species = species;
    if (!size.isEmpty()) {
        currentCase().sizeCode = size;
        ApplyDogSizeLimits();
    }
    return SpeciesWord(species);
}

// After a failed store the window holds a pending new row again, with what was typed, so Done can be pressed
// again; the row's own number stays the one the caption shows.
void CaseDetails::keepPendingRow(const QString& surname, const QString& telephone,
                                 const QString& animalName) {
    try {
        Recordset* rs = Data1->recordset();
        if (rs && rs->EditMode() == Recordset::dbEditAdd)
            return; // the insert itself failed: the pending row is untouched
        // The insert went through but the transaction did not: read the table afresh and begin again.
        Data1->Refresh();
        beginNewRow(newCaseNo_);
        SSurname->setText(surname);
        TelNo->setText(telephone);
        AnName->setText(animalName);
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

// Another computer sharing the database stored a case under this number since Add New Record: the next
// free number is offered, and everything typed stays.
void CaseDetails::offerNextCaseNumber() {
    const int16_t taken = newCaseNo_;
    int16_t number = 0;
    QString refusal;
    try {
        refusal = nextFreeCaseNumber(number);
    } catch (const AppError& e) {
        refusal = e.description;
    }
    if (!refusal.isEmpty()) {
        Dialogs::MsgBox(refusal, Dialogs::vbExclamation, MsgTitle);
        return;
    }
    const int answer = Dialogs::MsgBox(
        QStringLiteral("Case number") + Str(taken) +
            QStringLiteral(" has just been stored by another computer sharing this database. Store this case "
                           "as case number") +
            Str(number) + QStringLiteral(" instead?"),
        Dialogs::vbYesNo | Dialogs::vbQuestion, MsgTitle);
    if (answer != Dialogs::vbYes)
        return;
    try {
        renumberPendingRow(number);
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        return;
    }
    Done_Click();
}

QString CaseDetails::nextFreeCaseNumber(int16_t& number) const {
    std::unique_ptr<Recordset> last =
        Data1->database()->OpenRecordset(QStringLiteral("SELECT MAX([CaseNo]) FROM [CLIENT]"));
    const QVariant highest = last->Field(0);
    return NextCaseNumber(highest.isNull(), highest, CaseNumbersInUse(*Data1->database()), number);
}

void CaseDetails::renumberPendingRow(int16_t number) {
    Data1->recordset()->SetField(QStringLiteral("CaseNo"), number);
    if (currentCase().caseNo == newCaseNo_)
        currentCase().caseNo = number;
    newCaseNo_ = number;
    showCaseNumber(number);
}

void CaseDetails::showCaseNumber(int16_t number) {
    setCaption(QStringLiteral("New Case Details (To be Stored as Case number ") + Str(number) +
               QLatin1Char(')'));
}

void CaseDetails::beginNewRow(int16_t number) {
    Recordset* rs = Data1->recordset();
    rs->AddNew();
    rs->SetField(QStringLiteral("CaseNo"), number);
    newRowPending_ = true;
}

void CaseDetails::Hidden_Click() {
    Recordset* rs = Data1->recordset();
    if (!rs || rs->EOF_() || rs->BOF_())
        return;
    const QString species = SpeciesTextOf(rs->Field(QStringLiteral("Species")).toString());
    if (!species.isEmpty())
        setComboText(SSpecies, species);
    setComboText(Breed, rs->Field(QStringLiteral("Breed")).toString());
    setComboText(Sex, rs->Field(QStringLiteral("Sex")).toString());
    AAge->setText(rs->Field(QStringLiteral("Age")).toString());
    const QVariant size = rs->Field(QStringLiteral("Size"));
    if (!size.isNull()) {
        const QString text = SizeTextOf(size.toString());
        if (!text.isEmpty())
            setComboText(DogSize, text);
    }
}

// The main window's row is read afresh after Update and Done: a measurement changed there but not yet left
// is settled first, as leaving its box would, so that it is neither dropped nor left unchecked.
bool CaseDetails::settleMainWindowBox() {
    MainWindowCalls* main = mainWindow();
    return !main || main->settleMeasurementBox();
}

void CaseDetails::UUpdate_Click() {
    if (!settleMainWindowBox())
        return;
    QString speciesWord;
    try {
        Recordset* rs = Data1->recordset();
        if (rs->EditMode() == Recordset::dbEditNone)
            rs->Edit();
        speciesWord = storeSpecies(*rs);
        rs->SetField(QStringLiteral("Breed"), Breed->currentText());
        rs->SetField(QStringLiteral("Sex"), Sex->currentText());
        rs->SetField(QStringLiteral("Age"), AAge->text());
        currentCase().ageText = AAge->text();
        if (SSpecies->currentText() == QLatin1String("Canine")) {
            const QString size = SizeCodeOf(DogSize->currentText());
            if (!size.isEmpty()) {
                rs->SetField(QStringLiteral("Size"), size);
                currentCase().sizeCode = size;
            } else if (DogSize->currentText().isEmpty()) {
                Dialogs::MsgBox(IncompleteText, Dialogs::vbCritical, MsgTitle);
                DogSize->setFocus();
                return;
            }
            ApplyDogSizeLimits();
        }
        if (SSpecies->currentText() == QLatin1String("Feline"))
            rs->SetField(QStringLiteral("Size"), QString(""));
        // Every entry of the window, not only those changed here: once the vet has chosen to store these
        // details over another computer's change, what the window shows is what the row holds. An empty box
        // leaves a field without a value as it is.
        for (const auto& [field, box] :
             {std::pair{"Surname", SSurname}, std::pair{"Telephone", TelNo}, std::pair{"AnimalName", AnName}})
            if (!box->text().isEmpty() || !rs->Field(QLatin1String(field)).isNull())
                rs->SetField(QLatin1String(field), box->text());
        Data1->UpdateRecord();
    } catch (const AppError& e) {
        Dialogs::MsgBox(updateFailureText(e),
                        e.number == ErrNo::RecordChanged || e.number == DbErrNo::RecordDeleted
                            ? Dialogs::vbExclamation
                            : Dialogs::vbCritical,
                        MsgTitle);
        return;
    }

    currentCase().animalName = AnName->text();
    currentCase().surname = SSurname->text();
    if (MainWindowCalls* main = mainWindow())
        main->showClientDetails(clientDetails(speciesWord));
    try {
        currentCase().rowControl().Refresh();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
    returnToMainWindow(/*newCase=*/false);
}

// Another computer's change or deletion of the case said with the case's name and what the vet can do; other
// failures as the engine words them.
QString CaseDetails::updateFailureText(const AppError& e) const {
    const QString edited = CaseInWords(currentCase().caseNo, currentCase().animalName, currentCase().surname);
    if (e.number == DbErrNo::RecordDeleted)
        return CaseDeletedElsewhereText(edited);
    if (e.number == ErrNo::RecordChanged)
        return CaseChangedElsewhereText(edited);
    return e.description;
}

// The analysis of the case now shown, then back to the Analysis tab. A new case also gets its snapshot and
// starts in P height: the main window would otherwise give the keys to the box last used on the case before.
void CaseDetails::returnToMainWindow(bool newCase) {
    MainWindowCalls* main = mainWindow();
    if (!main) {
        Unload();
        return;
    }
    try {
        main->resetMeasureColours();
        main->Hidden_Click();
        if (newCase)
            main->PhotoIn_Click();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
    Unload();
    main->selectSummaryTab('A');
    if (newCase)
        main->focusFirstMeasurement();
}

bool CaseDetails::mayDiscardNewCase() {
    if (!newRowPending_)
        return true;
    const int answer = Dialogs::MsgBox(
        QStringLiteral("Discard the details typed for this new case? Nothing of it has been stored."),
        Dialogs::vbYesNo | Dialogs::vbQuestion, MsgTitle);
    return answer == Dialogs::vbYes;
}

QString CaseDetails::pendingNewCaseName() const {
    if (!newRowPending_)
        return {};
    // The placeholders Add New Record writes name nobody.
    const auto typed = [](const QLineEdit* box, const char* placeholder) {
        return box->text() == QLatin1String(placeholder) ? QString() : box->text();
    };
    return QStringLiteral("new ") +
           CaseInWords(newCaseNo_, typed(AnName, "Name?"), typed(SSurname, "Surname?"));
}

void CaseDetails::CCancel_Click() {
    if (mayDiscardNewCase())
        Unload();
}

void CaseDetails::closeEvent(QCloseEvent* event) {
    if (!mayDiscardNewCase()) {
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

void CaseDetails::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    Form::keyPressEvent(event);
}

void CaseDetails::HHelp_Click() {
    Help::showWhatsThis(HHelp);
}

void CaseDetails::CalcAge_Click() {
    Forms::get<frmDOBAge>().Show();
}
