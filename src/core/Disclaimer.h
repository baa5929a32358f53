#pragma once
// The terms of use. At start the user agrees (and may ask not to see them again) or leaves the program; from
// the Help menu the window only shows the text and the "do not show" choice.
#include "platform/Forms.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The disclaimer text, as the window shows it.
QString DisclaimerText();

class Disclaimer : public Form {
    Q_OBJECT
public:
    explicit Disclaimer(QWidget* parent = nullptr);
    void Form_Load() override;

    QLabel* Label1;
    QCheckBox* PermAgree;
    QPushButton* Agree;
    QPushButton* Exit;
    QPushButton* OK;

    void Agree_Click();
    void OK_Click();
    void Exit_Click();

protected:
    // At start the close box leaves the program, as Exit does; from the menu it only closes the window.
    void closeEvent(QCloseEvent* event) override;

private:
    bool startUpRole() const;
    void saveChoice();
};
