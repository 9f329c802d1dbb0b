/*
 * Installs a Qt message handler that records warnings and critical messages, then hands every
 * message to the handler before it. The list and that handler are globals, so one catcher may live
 * at a time.
 */
#include "warning_catcher.h"

#include <QMutex>

namespace mxtest {

namespace {

QMutex g_mutex;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        // Messages can come from other threads; the lock ends before the message is passed on.
        QMutexLocker lock(&g_mutex);
        g_warnings.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

}  // namespace

WarningCatcher::WarningCatcher()
{
    {
        QMutexLocker lock(&g_mutex);
        g_warnings.clear();
    }
    previous_ = qInstallMessageHandler(collect);
    g_previous = previous_;
}

WarningCatcher::~WarningCatcher()
{
    qInstallMessageHandler(previous_);
    g_previous = nullptr;
}

QStringList WarningCatcher::warnings() const
{
    QMutexLocker lock(&g_mutex);
    return g_warnings;
}

}  // namespace mxtest
