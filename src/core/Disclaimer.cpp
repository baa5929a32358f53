/*
 * Builds the terms-of-use window and handles its buttons. The constructor lays out the label, the
 * "do not show" check box and three buttons with OK hidden, and Form_Load fills in the text.
 * Whether I Agree is visible decides the window's role, and closing acts on that one flag. I Agree
 * and OK both store the check box before the window unloads. Only I Agree goes on to show the main
 * window, while Exit ends the program at once.
 */
#include "core/Disclaimer.h"

#include "core/Globals.h"
#include "core/MainWindowCalls.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString DisclaimerText() {
    return QStringLiteral("Every effort has been made to make this software") +
           QStringLiteral(" as useful and accurate as possible.") + QStringLiteral("\r\n") +
           QStringLiteral(" The differential diagnoses it provides") +
           QStringLiteral(" depend upon the accuracy of the data provided by the user.") +
           QStringLiteral(" This software is an aid to diagnosis. The ultimate resonsibility") +
           QStringLiteral(" for confirming a diagnosis rests with the clinician.") +
           QStringLiteral(" Click on 'I Agree' if you wish to use this program within these") +
           QStringLiteral(" terms, or upon 'Exit' if not.");
}

Disclaimer::Disclaimer(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("Zelvar Disclaimer"));
    Help::setTopic(this, 3011);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(420);
    PermAgree = new QCheckBox(QStringLiteral("Do not show at start up, I agree each and every time"), this);
    Agree = new QPushButton(QStringLiteral("I &Agree"), this);
    Exit = new QPushButton(QStringLiteral("&Exit"), this);
    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->hide(); // shown in place of I Agree when opened from the Help menu

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Agree);
    buttons->addWidget(OK);
    buttons->addWidget(Exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(PermAgree);
    layout->addLayout(buttons);

    connect(Agree, &QPushButton::clicked, this, &Disclaimer::Agree_Click);
    connect(OK, &QPushButton::clicked, this, &Disclaimer::OK_Click);
    connect(Exit, &QPushButton::clicked, this, &Disclaimer::Exit_Click);
}

void Disclaimer::Form_Load() {
    Label1->setText(DisclaimerText());
}

// A choice that cannot be written is said, and the user goes on: agreeing must not depend on the disk.
void Disclaimer::saveChoice() {
    try {
        // A checked box is stored as "0" and an unchecked one as "1", under Options/Disclaimer in
        // the program's settings.
        Settings::SaveSetting(SettingsApp, QStringLiteral("Options"), QStringLiteral("Disclaimer"),
                              PermAgree->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    } catch (const AppError& e) {
        Dialogs::MsgBox(QStringLiteral("Your choice could not be remembered. ") + e.description,
                        Dialogs::vbExclamation, MsgTitle);
    }
}

bool Disclaimer::startUpRole() const {
    return !Agree->isHidden(); // the menu hides I Agree and Exit and shows OK
}

void Disclaimer::closeEvent(QCloseEvent* event) {
    if (startUpRole()) {
        // The close is accepted rather than refused, and the program then ends exactly as the Exit
        // button would end it.
        event->accept();
        Exit_Click();
        return;
    }
    Form::closeEvent(event);
}

void Disclaimer::Agree_Click() {
    // The choice is saved first, so a failed save shows its message while the disclaimer is still
    // up, and agreeing still goes on to the main window.
    saveChoice();
    Unload();
    if (MainWindowCalls* main = mainWindow())
        main->showMainWindow();
}

void Disclaimer::OK_Click() {
    saveChoice();
    Unload();
}

void Disclaimer::Exit_Click() {
    EndProgram(); // no window's closing steps: the recent cases and the link mode stay as they are
}
