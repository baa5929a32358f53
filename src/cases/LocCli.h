#pragma once
// The case locator: lists the stored cases, narrows the list by the first letters of the surname as the user
// types, loads the chosen case into the main window and deletes a case after confirmation.
#include "cases/CaseListing.h"
#include "platform/Forms.h"

#include <cstdint>
#include <memory>
#include <vector>

class DataControl;
class Database;
class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QRegularExpression;
class Recordset;

class LocCli : public Form {
    Q_OBJECT
public:
    explicit LocCli(QWidget* parent = nullptr);
    void Form_Load() override;
    // Closed without loading a case: the case chosen by a click was never opened, so the shared case state
    // goes back to the case the main window shows.
    void Form_Unload(int& cancel) override;

    QLineEdit* Narrower;
    QListView* ClientListing; // shows listModel_
    QLabel* ItemsFound;
    QPushButton* Cancel; // "&Done": Enter and Esc press it
    QPushButton* HHelp;
    QPushButton* LoadList; // hidden: pressed by the opener
    QMenu* Hidden;         // the list's pop-up menu
    QAction* LoadCase;
    QAction* DeleteCase;
    DataControl* Data1;

    int16_t LoadedCaseNo = 0; // the main window's case, which may not be deleted

    void LoadList_Click();
    void ClientListing_Click();
    void ClientListing_DblClick();
    void ClientListing_MouseUp(Qt::MouseButton button, const QPoint& globalPos);
    void Cancel_Click();
    void LoadCase_Click();
    void DeleteCase_Click();
    void HHelp_Click();

    // The cases behind the list lines, in list order.
    const CaseList& listed() const { return listModel_->cases(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lists the rows that query reads; with sought, only those whose surname the search keeps.
    void FillCaseList(class QSqlQuery& query, const SurnameSearch* sought);
    // The database the data source names, opened when the source is not.
    std::shared_ptr<Database> database() const;
    // Adds the case of one row to cases; a row that cannot be listed is reported and left out.
    void addListedRow(CaseList& cases, const QVariant& caseNo, const QVariant& surname,
                      const QVariant& animalName, const QVariant& breed);
    // Puts cases in the list in list order, with their count.
    void showCaseList(CaseList cases);
    // Selects the list's current row, which Done and the pop-up then act on.
    void selectCurrentCase();
    // Chooses the case on the line at pos (viewport coordinates), as a left click would; off the lines,
    // nothing.
    void chooseCaseAt(const QPoint& pos);
    void ShowItemCount();
    void searchSurnames(const QString& prefix);
    void loadChosenCase();
    bool Narrower_KeyPress(class QKeyEvent* event);

    CaseListModel* listModel_;
    bool caseLoaded_ = false;
    int16_t caseNoAtLoad_ = 0;
    QString surnameAtLoad_;
    QString animalNameAtLoad_;
};
