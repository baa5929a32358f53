#include "reports/LocalWeb.h"

#include "core/Globals.h"
#include "platform/BrowserProcess.h"
#include "platform/Dialogs.h"

void openLocalWeb() {
    if (!BrowserProcess::open({AppFolder + LocalWebPageName, AppFolder, HelpFilePath}))
        Dialogs::MsgBox(QStringLiteral("The browser could not be started: ") + BrowserProcess::program(),
                        Dialogs::vbCritical, MsgTitle);
}
