#pragma once
// The main window's ground with the temporary folder as the program folder: the ground the report and
// reference windows are driven on.
#include "common/CaseRows.h"
#include "common/MainWindowGround.h"
#include "common/PdfText.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/Timer.h"

#include <QAction>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

class ReportsFixture : public MainWindowGround {
protected:
    // The temporary folder is also the program folder.
    void placeFolders() override {
        AppFolder = dir.path() + "/";
        DbFolder = AppFolder;
        HelpFilePath = AppFolder + HelpFileName;
    }

    // Opens a window from a menu command; `inside` runs while the window is shown, then its Done closes it.
    template <class Window> void openFromMenu(QAction* command, const std::function<void(Window&)>& inside) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto& w = Forms::get<Window>();
            inside(w);
            ran = true;
            w.Done->click();
        });
        command->trigger();
        ASSERT_TRUE(ran);
    }

    // The diseases of a feature table flagged 1 for a feature, in table order, without the case row.
    QStringList diseasesWith(const QString& table, const QString& feature) {
        auto rs = db()->OpenRecordset("SELECT * FROM " + quoteName(table));
        QStringList out;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
            if (rs->Field(feature).toInt() == 1 && rs->Field("Disease").toString() != "AAUnknown")
                out << rs->Field("Disease").toString();
        return out;
    }
};
