#pragma once
// Collects the warnings the program writes to its log while the object
// lives (qWarning and qCritical), and passes them on as before.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace mxtest {

class WarningCatcher {
public:
    WarningCatcher();
    ~WarningCatcher();
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    QStringList warnings() const;
    // Every warning, one a line.
    QString text() const { return warnings().join(QLatin1Char('\n')); }

private:
    QtMessageHandler previous_ = nullptr;
};

}  // namespace mxtest
