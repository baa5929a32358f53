// The owner of the open case: which row it stands on, when it says the case changed, and the windows it
// closes then.
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "core/Schema.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Forms.h"
#include "platform/Recordset.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct BoundWindow : Form {
    int unloads = 0;
    void Form_Unload(int&) override { ++unloads; }
};

class OpenCaseOwner : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Case 1 in both files; case 2 only in the first.
        createDatabase(first);
        createDatabase(second);
        Database::open(first)->Execute(
            QStringLiteral("INSERT INTO [CLIENT] (CaseNo, Surname, AnimalName) VALUES (2, 'Moss', 'Tib')"));
        control = std::make_unique<DataControl>();
        currentCase().setRowControl(control.get());
    }
    void TearDown() override {
        currentCase().setRowControl(nullptr);
        resetSharedState();
    }

    void show(const QString& file, int caseNo) {
        control->DatabaseName = file;
        control->RecordSource = QStringLiteral("SELECT * FROM [CLIENT] WHERE CaseNo = %1").arg(caseNo);
        control->Refresh();
    }

    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Tavrin.db"));
    const QString second = dir.filePath(QStringLiteral("Other.db"));
    std::unique_ptr<DataControl> control;
};

} // namespace

TEST_F(OpenCaseOwner, SaysWhenTheRowShowsAnotherCase) {
    struct Step {
        const char* what;
        bool inFirst;
        int caseNo;
        bool changed;
        std::optional<int16_t> shown;
    };
    const Step steps[] = {
        {"the first case shown", true, 1, true, 1},
        {"the same case read again", true, 1, false, 1},
        {"the same number in another file", false, 1, true, 1},
        {"another case", true, 2, true, 2},
        {"no row", true, 99, true, std::nullopt},
        {"still no row", true, 98, false, std::nullopt},
        {"a case again", true, 2, true, 2},
    };
    BoundWindow window;
    currentCase().closeOnChange(&window);
    int closes = 0;
    for (const Step& s : steps) {
        QSignalSpy changed(&currentCase(), &OpenCase::changed);
        show(s.inFirst ? first : second, s.caseNo);
        EXPECT_EQ(changed.count(), s.changed ? 1 : 0) << s.what;
        EXPECT_EQ(currentCase().id().caseNo, s.shown) << s.what;
        EXPECT_EQ(currentCase().id().database, s.inFirst ? first : second) << s.what;
        EXPECT_EQ(currentCase().row() != nullptr, s.shown.has_value()) << s.what;
        closes += s.changed ? 1 : 0;
        EXPECT_EQ(window.unloads, closes) << s.what;
    }
}

TEST_F(OpenCaseOwner, ARowControlThatIsGoneLeavesNoRow) {
    show(first, 1);
    ASSERT_NE(currentCase().row(), nullptr);
    control.reset();
    EXPECT_FALSE(currentCase().hasRowControl());
    EXPECT_EQ(currentCase().row(), nullptr);
    EXPECT_EQ(currentCase().id(), OpenCaseId{});
    try {
        currentCase().rowControl();
        ADD_FAILURE() << "no row control to give";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number, ErrNo::NoCurrentRecord);
    }
}

TEST_F(OpenCaseOwner, ClearingTheCaseKeepsTheRowControl) {
    show(first, 2);
    currentCase().caseNo = 2;
    currentCase().surname = QStringLiteral("Moss");
    currentCase().species = QStringLiteral("C");
    resetSharedState();
    EXPECT_EQ(currentCase().caseNo, 0);
    EXPECT_TRUE(currentCase().surname.isEmpty());
    EXPECT_TRUE(currentCase().species.isEmpty());
    EXPECT_EQ(&currentCase().rowControl(), control.get());
}
