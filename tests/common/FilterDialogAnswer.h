// Answers the generator's filter dialog in tests, which show it modally.
#pragma once

#include "diagnosis/frmFilters.h"
#include "platform/Forms.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

// Once the filter dialog shows, chooses the given filter option (or keeps the default when option is
// negative) and presses Continue. A dialog that never comes (a run stopped early) leaves nothing behind: the
// answer gives up after a few seconds, so it can never answer a later test's dialog, and belongs to the
// application. A caller whose dialog may not come at all withdraws the answer by deleting the returned timer.
inline QPointer<QTimer> answerNextFilterDialog(int option = -1) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, option, ticks] {
        const bool shown = Forms::loaded<frmFilters>() && Forms::get<frmFilters>().isVisible();
        if (!shown && ++*ticks <= 300)
            return;
        if (shown) {
            frmFilters& f = Forms::get<frmFilters>();
            if (option >= 0)
                f.FilterOp[static_cast<size_t>(option)]->setChecked(true);
            f.CContinue->click();
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
    return timer;
}
