#pragma once
// The case window: creates a new case (Add New Record, then Done) and edits the client and animal details of
// the open case (Update). It is also a link topic ("CaseDetails") through which a practice-management program
// fills the client and animal names, the measurements, the record number and the age of a new linked case.
#include "platform/Forms.h"
#include "platform/OneLineLabel.h"

#include <QString>
#include <cstdint>

struct AppError;
class DataControl;
class QComboBox;
class QLineEdit;
class QPushButton;

// One linked hand-over into the case window: the first record number poked ties the window to that animal.
// A different record number is refused, and so is every poke after it until the window closes, since the
// data that follows belongs to another animal.
class LinkHandOver {
public:
    // An empty text when the poke of item may go into the window, otherwise why it may not.
    QString admit(const QString& item, const QString& value);

private:
    bool numbered_ = false; // a record number has been poked
    QString recordNo_;
    bool refused_ = false; // another animal's record number came in
};

class CaseDetails : public Form {
    Q_OBJECT
public:
    explicit CaseDetails(QWidget* parent = nullptr);
    void Form_Load() override;
    // A new case left without Done is not stored: the shared case number goes back to the open case.
    void Form_Unload(int& cancel) override;

    QLineEdit* SSurname;
    QLineEdit* TelNo;
    QLineEdit* AnName;
    QComboBox* SSpecies;
    QComboBox* Breed;
    QComboBox* Sex;
    QComboBox* DogSize;
    OneLineLabel* AAge; // shown as one plain line
    QPushButton* CalcAge;
    QPushButton* AddNewRec;
    QPushButton* Done;
    QPushButton* CCancel;
    QPushButton* UUpdate;
    QPushButton* HHelp;
    QPushButton* Hidden; // never visible: pressed by the edit command

    // Link items besides the three names above, never visible: the ten measurements and the partner's
    // record number.
    QLineEdit* PHt;
    QLineEdit* PW;
    QLineEdit* PR;
    QLineEdit* RH;
    QLineEdit* QRSW;
    QLineEdit* TH;
    QLineEdit* ST;
    QLineEdit* QT;
    QLineEdit* Rate;
    QLineEdit* EAxis;
    QLineEdit* HiddenText;

    DataControl* Data1; // CLIENT: the case being created or edited
    DataControl* Data2; // DOGBREED
    DataControl* Data3; // CATBREED
    DataControl* Data4; // PERSONAL: the practice's telephone number

    void AddNewRec_Click();
    void Done_Click();
    void UUpdate_Click();
    void CCancel_Click();
    void HHelp_Click();
    void Hidden_Click();
    void CalcAge_Click();
    void Breed_GotFocus();
    // Add New Record has begun a case that Done has not stored yet.
    bool newCasePending() const { return newRowPending_; }
    // The one question before the details typed for a new case are given up (Cancel, the close box, Esc,
    // New Case chosen again): true when no case is pending or the vet agrees.
    bool mayDiscardNewCase();
    // The pending new case as a question names it: "new case 3 (Fern Hart)", the number alone while no name
    // has been typed; empty when no case is pending.
    QString pendingNewCaseName() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box gives a new case up as Cancel does, so it asks the same question first.
    void closeEvent(QCloseEvent* event) override;
    // Esc leaves the window as its close box does (an edit, where Cancel is hidden, included).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void registerLinkItems();
    // Pokes reach the window only while it waits for the data of a new linked case.
    QString admitPoke(const QString& item, const QString& value);
    bool RequireText(QWidget* box, const QString& text);
    bool RequireSpecies();
    bool RequireAge();
    // Over-long names and numbers: the message, the box emptied, and the key still goes in.
    void checkKeyLimit(QLineEdit* box, const QString& typed);
    QString clientDetails(const QString& speciesWord) const;
    QString storeSpecies(class Recordset& rs);
    QString storeNewCase(bool canine);
    void keepPendingRow(const QString& surname, const QString& telephone, const QString& animalName);
    void offerNextCaseNumber();
    // The highest case number plus one; an empty text when number holds it, else why there is none.
    QString nextFreeCaseNumber(int16_t& number) const;
    void renumberPendingRow(int16_t number);
    void showCaseNumber(int16_t number);
    void beginNewRow(int16_t number);
    void returnToMainWindow(bool newCase);
    QString updateFailureText(const AppError& e) const;
    bool settleMainWindowBox();

    bool newRowPending_ = false; // Add New Record has begun a row that Done stores
    int16_t caseNoBefore_ = 0;   // the open case's number while a new one is pending
    int16_t newCaseNo_ = 0;      // the pending row's number (another case may be opened meanwhile)
    LinkHandOver handOver_;
};
