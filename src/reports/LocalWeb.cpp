#include "reports/LocalWeb.h"

#include "core/Globals.h"
#include "platform/BrowserProcess.h"
#include "platform/Dialogs.h"

namespace {

void reportBrowserFailure(const QString& reason) {
    Dialogs::MsgBox(QStringLiteral("The browser could not be started: ") + reason, Dialogs::vbCritical,
                    MsgTitle);
}

} // namespace

void openLocalWeb() {
    // A program that cannot be started is said at once; one that fails after its start, when it does.
    const QString refused =
        BrowserProcess::open({AppFolder + LocalWebPageName, AppFolder, HelpFilePath}, reportBrowserFailure);
    if (!refused.isEmpty())
        reportBrowserFailure(refused);
}
