// Default instances: made on first use, the same until unloaded, fresh from the design state afterwards.
#include "platform/Forms.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SampleForm : public Form {
public:
    SampleForm() {
        Name = new QLineEdit(this);
        CCancel = new QPushButton("&Cancel", this);
        Blink = new Timer(this);
        setCancelButton(CCancel);
        connect(CCancel, &QPushButton::clicked, this, [this] { ++cancelClicks; });
    }
    void Form_Load() override {
        ++loads;
        setCaption("Sample");
    }
    void Form_Unload(int& cancel) override {
        ++unloads;
        cancel = keepOpen ? 1 : 0;
    }

    QLineEdit* Name;
    QPushButton* CCancel;
    Timer* Blink;
    bool keepOpen = false;
    int cancelClicks = 0;
    static inline int loads = 0;
    static inline int unloads = 0;
};

class OtherForm : public Form {};

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override { SampleForm::loads = SampleForm::unloads = 0; }
    void TearDown() override { Forms::unloadAll(); }
};

} // namespace

TEST_F(FormsTest, DefaultInstanceLivesUntilUnloadedThenStartsAfresh) {
    EXPECT_FALSE(Forms::loaded<SampleForm>());
    SampleForm& first = Forms::get<SampleForm>();
    EXPECT_EQ(&Forms::get<SampleForm>(), &first);
    EXPECT_EQ(SampleForm::loads, 1);
    EXPECT_EQ(first.Caption(), "Sample");
    first.Name->setText("Rex");

    QPointer<SampleForm> gone(&first);
    Forms::unload<SampleForm>();
    EXPECT_EQ(SampleForm::unloads, 1);
    EXPECT_FALSE(Forms::loaded<SampleForm>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    SampleForm& second = Forms::get<SampleForm>();
    EXPECT_EQ(SampleForm::loads, 2);
    EXPECT_EQ(second.Name->text(), ""); // design state
    EXPECT_FALSE(Forms::loaded<OtherForm>());
}

TEST_F(FormsTest, CancelInFormUnloadKeepsTheWindow) {
    SampleForm& form = Forms::get<SampleForm>();
    form.Show();
    form.keepOpen = true;
    EXPECT_FALSE(form.Unload());
    EXPECT_FALSE(form.close()); // the close box asks the same
    EXPECT_EQ(SampleForm::unloads, 2);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(Forms::loaded<SampleForm>());

    form.keepOpen = false;
    form.Blink->setInterval(10);
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Blink->isTicking()); // an unloaded window's timers stop
    EXPECT_FALSE(Forms::loaded<SampleForm>());
}

TEST_F(FormsTest, ModalShowWaitsUntilTheWindowUnloads) {
    SampleForm& form = Forms::get<SampleForm>();
    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == &form;
        form.Unload();
    });
    form.Show(1);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(Forms::loaded<SampleForm>());
}

TEST_F(FormsTest, EscPressesTheCancelButtonOnly) {
    SampleForm& form = Forms::get<SampleForm>();
    form.Show();
    QTest::keyClick(form.Name, Qt::Key_Escape);
    EXPECT_EQ(form.cancelClicks, 1);
    form.setCancelButton(nullptr);
    QTest::keyClick(form.Name, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible()); // a window without a cancel button ignores Esc
    EXPECT_EQ(SampleForm::unloads, 0);
}

TEST_F(FormsTest, EnterPressesOnlyADefaultButtonChosenOnPurpose) {
    SampleForm& form = Forms::get<SampleForm>();
    int doneClicks = 0;
    auto* done = new QPushButton("&Done", &form);
    QObject::connect(done, &QPushButton::clicked, [&] { ++doneClicks; });
    form.Show();
    form.Name->setFocus();
    QTest::keyClick(form.Name, Qt::Key_Return);
    EXPECT_EQ(form.cancelClicks + doneClicks, 0); // no default button: Enter in a box presses nothing

    form.Hide();
    done->setDefault(true);
    form.Show();
    form.Name->setFocus();
    QTest::keyClick(form.Name, Qt::Key_Return);
    EXPECT_EQ(doneClicks, 1);
    EXPECT_EQ(form.cancelClicks, 0);
}

TEST_F(FormsTest, UnloadAllDestroysWithoutUnloadEvents) {
    QPointer<SampleForm> sample(&Forms::get<SampleForm>());
    QPointer<OtherForm> other(&Forms::get<OtherForm>());
    Forms::unloadAll();
    EXPECT_TRUE(sample.isNull());
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(SampleForm::unloads, 0);
    EXPECT_FALSE(Forms::loaded<SampleForm>());
}
