#include "cases/LocCli.h"

#include "cases/CaseText.h"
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
#include "platform/Recordset.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

bool movesInList(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
           key == Qt::Key_Home || key == Qt::Key_End;
}

void showListingError(const AppError& e) {
    Dialogs::MsgBox(QStringLiteral("Error: ") + Str(e.number) + QStringLiteral(" has occured.") +
                        e.description,
                    Dialogs::vbInformation, MsgTitle);
}

} // namespace

LocCli::LocCli(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("Case Locator"));
    Narrower = new QLineEdit(this);
    Narrower->setToolTip(QStringLiteral("Type the first few letters of the surname sought"));
    listModel_ = new CaseListModel(this);
    ClientListing = new QListView(this);
    ClientListing->setModel(listModel_);
    ClientListing->setUniformItemSizes(true);
    // A long line gives up the middle of its text, never its case number at the end.
    ClientListing->setTextElideMode(Qt::ElideMiddle);
    ClientListing->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ClientListing->setMinimumSize(420, 300);
    ItemsFound = new QLabel(this);
    Cancel = new QPushButton(QStringLiteral("&Done"), this);
    Cancel->setDefault(true);
    Cancel->setAutoDefault(true);
    setCancelButton(Cancel);
    HHelp = new QPushButton(QStringLiteral("&Help"), this);
    HHelp->setAutoDefault(false);
    LoadList = new QPushButton(QStringLiteral("Load List"), this);
    LoadList->hide();
    Hidden = new QMenu(this);
    LoadCase = Hidden->addAction(QStringLiteral("&Load this Case"));
    DeleteCase = Hidden->addAction(QStringLiteral("&Delete this Case"));
    Data1 = new DataControl(this);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Narrow listing to:")), 0, 0);
    top->addWidget(Narrower, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Cases on record:")), 0, 2);
    top->addWidget(ItemsFound, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cancel);
    buttons->addWidget(HHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ClientListing);
    layout->addLayout(buttons);
    Help::setWhatsThisTopic(HHelp, 1184);
    Help::setTopic(this, 3004);

    Narrower->installEventFilter(this);
    ClientListing->installEventFilter(this);
    ClientListing->viewport()->installEventFilter(this);
    connect(LoadList, &QPushButton::clicked, this, &LocCli::LoadList_Click);
    connect(ClientListing->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (ClientListing->selectionModel()->hasSelection())
            ClientListing_Click();
    });
    connect(ClientListing, &QListView::doubleClicked, this, &LocCli::ClientListing_DblClick);
    connect(Cancel, &QPushButton::clicked, this, &LocCli::Cancel_Click);
    connect(HHelp, &QPushButton::clicked, this, &LocCli::HHelp_Click);
    connect(LoadCase, &QAction::triggered, this, &LocCli::LoadCase_Click);
    connect(DeleteCase, &QAction::triggered, this, &LocCli::DeleteCase_Click);
}

void LocCli::Form_Load() {
    LoadedCaseNo = currentCase().caseNo;
    // While a new case is half entered the shared number is that case's; the case the main window shows
    // is the one that may not be deleted.
    if (Recordset* shown = currentCase().row())
        LoadedCaseNo = CaseNoOf(*shown);
    caseNoAtLoad_ = currentCase().caseNo;
    surnameAtLoad_ = currentCase().surname;
    animalNameAtLoad_ = currentCase().animalName;
}

void LocCli::Form_Unload(int& cancel) {
    (void)cancel;
    if (caseLoaded_)
        return;
    currentCase().caseNo = caseNoAtLoad_;
    currentCase().surname = surnameAtLoad_;
    currentCase().animalName = animalNameAtLoad_;
}

bool LocCli::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Narrower && event->type() == QEvent::KeyPress)
        return Narrower_KeyPress(static_cast<QKeyEvent*>(event));
    if (watched == ClientListing && event->type() == QEvent::KeyPress &&
        movesInList(static_cast<QKeyEvent*>(event)->key())) {
        // The view moves its current row but selects it only when the row changes: a move that stays on
        // the row (Down on a single case) would leave nothing for Done to open.
        static_cast<QObject*>(ClientListing)->event(event);
        selectCurrentCase();
        return true;
    }
    if (watched == ClientListing->viewport()) {
        // The viewport also receives paint, polish and other events: only mouse events are cast.
        const QEvent::Type type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (press || type == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The right button chooses the case under the pointer, so the menu's commands act on the line
            // pointed at; doubled, it loads nothing.
            if (press && mouse->button() == Qt::RightButton) {
                chooseCaseAt(mouse->position().toPoint());
                return true;
            }
            if (type == QEvent::MouseButtonRelease)
                ClientListing_MouseUp(mouse->button(), mouse->globalPosition().toPoint());
        }
    }
    return Form::eventFilter(watched, event);
}

void LocCli::LoadList_Click() {
    try {
        // The rows are read once, straight into the list; the data source is pointed at a case only when
        // one is clicked, which is what the delete works on.
        QSqlQuery rows = database()->run(CaseListingSql(), {});
        FillCaseList(rows, nullptr);
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

std::shared_ptr<Database> LocCli::database() const {
    std::shared_ptr<Database> opened = Data1->database();
    return opened ? opened : Database::open(Data1->DatabaseName, Data1->Connect);
}

void LocCli::FillCaseList(QSqlQuery& query, const SurnameSearch* sought) {
    CaseList entries;
    while (query.next()) {
        const QVariant surname = query.value(1);
        if (sought && !sought->keeps(surname))
            continue;
        addListedRow(entries, query.value(0), surname, query.value(2), query.value(3));
    }
    showCaseList(std::move(entries));
}

void LocCli::addListedRow(CaseList& cases, const QVariant& caseNo, const QVariant& surname,
                          const QVariant& animalName, const QVariant& breed) {
    try {
        cases.add(surname, animalName, breed, CInt(caseNo.toDouble()));
    } catch (const AppError& e) {
        showListingError(e); // the row cannot be listed; it stays in the table
    }
}

void LocCli::showCaseList(CaseList cases) {
    // A search that finds nothing is no error: the list is empty and the count says 0.
    cases.sort();
    listModel_->setCases(std::move(cases));
    ShowItemCount();
}

void LocCli::selectCurrentCase() {
    const QModelIndex current = ClientListing->currentIndex();
    if (current.isValid() && !ClientListing->selectionModel()->isSelected(current))
        ClientListing->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void LocCli::ShowItemCount() {
    ItemsFound->setText(Str(listModel_->rowCount()));
}

bool LocCli::Narrower_KeyPress(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        // Down goes on from the search to the cases it found, choosing the first.
        if (listModel_->rowCount() > 0)
            ClientListing->setCurrentIndex(listModel_->index(0));
        ClientListing->setFocus(Qt::TabFocusReason);
        return true;
    }
    switch (ClassifyNarrowerKey(event->text(), event->key())) {
    case NarrowerKey::None:
        return false;
    case NarrowerKey::Invalid:
        Dialogs::MsgBox(QStringLiteral("Not a valid key stroke to search upon!"), Dialogs::vbOKOnly,
                        MsgTitle);
        return false; // the key is kept all the same
    case NarrowerKey::Backspace:
        if (Narrower->text().isEmpty())
            return false;
        break;
    case NarrowerKey::Search:
        break;
    }
    // The box takes the key first, so the search runs on what it now shows.
    static_cast<QObject*>(Narrower)->event(event);
    searchSurnames(Narrower->text());
    return true;
}

void LocCli::searchSurnames(const QString& prefix) {
    try {
        // The database's surname index finds the few rows the prefix may keep; the code has the last word.
        const ListingQuery search = SurnameSearchQuery(prefix);
        QSqlQuery rows = database()->run(search.sql, search.params);
        const SurnameSearch sought(prefix);
        FillCaseList(rows, &sought);
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void LocCli::ClientListing_Click() {
    const int row = ClientListing->currentIndex().row();
    if (row < 0 || size_t(row) >= listed().size())
        return;
    currentCase().caseNo = listed().caseNo(size_t(row));
    currentCase().surname = listed().surname(size_t(row));
    currentCase().animalName = listed().animalName(size_t(row));
    const BusyWording busy(QStringLiteral("the case could not be chosen"));
    try {
        Data1->RecordSource = CaseRecordSource(currentCase().caseNo);
        Data1->Refresh();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void LocCli::ClientListing_DblClick() {
    loadChosenCase();
}

void LocCli::LoadCase_Click() {
    loadChosenCase();
}

void LocCli::loadChosenCase() {
    MainWindowCalls* main = mainWindow();
    if (!main)
        return;
    OpenCase& open = currentCase();
    const BusyWording busy(QStringLiteral("the case could not be opened"));
    try {
        // Read in full first: a case deleted meanwhile, or one that cannot be shown, leaves the main window's
        // case open and shown as it was.
        CaseToOpen chosen = main->readCaseToOpen(CaseRecordSource(open.caseNo));
        chosen.surname = open.surname; // as the list line names the case
        chosen.animalName = open.animalName;
        main->commitOpenCase();
        main->showCase(chosen);
        caseLoaded_ = true;
        Unload();
        main->pushRecentCase(RecentCaseCaption(open.caseNo, open.animalName, open.surname));
        main->startShownCase();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void LocCli::Cancel_Click() {
    if (ClientListing->currentIndex().isValid() && ClientListing->selectionModel()->hasSelection())
        loadChosenCase();
    else
        Dialogs::MsgBox(QStringLiteral("No Case selected, please click upon a case in the listing."));
}

void LocCli::chooseCaseAt(const QPoint& pos) {
    const QModelIndex under = ClientListing->indexAt(pos);
    if (!under.isValid())
        return;
    ClientListing->setCurrentIndex(under);
    selectCurrentCase();
}

void LocCli::ClientListing_MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
    // Below the last line there is no case for the menu to act on.
    if (button == Qt::RightButton &&
        ClientListing->indexAt(ClientListing->viewport()->mapFromGlobal(globalPos)).isValid())
        Hidden->popup(globalPos);
}

void LocCli::DeleteCase_Click() {
    if (currentCase().caseNo == LoadedCaseNo) {
        Dialogs::MsgBox(QStringLiteral("This case is currently in use on your main screen ") +
                            QStringLiteral("and cannot be deleted. Load a diffent case to the main screen ") +
                            QStringLiteral("then come back and you will be allowed to make this deletion"),
                        Dialogs::vbCritical, MsgTitle);
        return;
    }
    try {
        // The data source stands on the case last clicked; the delete acts on that row only.
        Recordset* rs = Data1->recordset();
        if (!rs || rs->EOF_() || rs->BOF_() || CaseNoOf(*rs) != currentCase().caseNo)
            throw AppError(ErrNo::NoCurrentRecord);
        // Two cases may share their names: the number says which one goes.
        const QString who = ShownCaseNames(rs->Field(QStringLiteral("ANIMALNAME")).toString(),
                                           rs->Field(QStringLiteral("SURNAME")).toString()) +
                            QStringLiteral("'s record (case ") + QString::number(CaseNoOf(*rs)) +
                            QStringLiteral(")");
        const int answer = Dialogs::MsgBox(
            QStringLiteral("Are you sure you want to delete ") + who + QStringLiteral(" from the database?"),
            Dialogs::vbYesNo | Dialogs::vbQuestion, QStringLiteral("Deletion of Record"));
        if (answer != Dialogs::vbYes) {
            Dialogs::MsgBox(who + QStringLiteral(" remains intact"), Dialogs::vbInformation,
                            QStringLiteral("No Deletion"));
            return;
        }
        std::unique_ptr<Recordset> count =
            Data1->database()->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [CLIENT]"));
        if (count->Field(0).toInt() <= 1) {
            Dialogs::MsgBox(QStringLiteral("Cannot delete the last record in the database"),
                            Dialogs::vbExclamation, QStringLiteral("No deletion possible"));
            return;
        }
        rs->Delete();
        Data1->Refresh();
        DataControl& shown = currentCase().rowControl();
        shown.showCurrent();
        shown.Refresh();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        return;
    }
    // The full listing takes the place of the search, so the box no longer narrows it.
    Narrower->clear();
    LoadList_Click();
    Dialogs::MsgBox(
        QStringLiteral(
            "Deletion completed. You must re-select a new case before you can return to the main window."),
        Dialogs::vbInformation, QStringLiteral("Deletion Confirmed"));
}

void LocCli::HHelp_Click() {
    Help::showWhatsThis(HHelp);
}
