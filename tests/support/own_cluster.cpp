/*
 * Creates a private PostgreSQL cluster with the postgresql-common commands and points PGPORT at it
 * until the object is destroyed. The constructor picks a port, opens the folder to the server's
 * account, creates and starts the cluster, and changes the environment last. Commands run
 * synchronously, and a failing one leaves its output in error_.
 */
#include "own_cluster.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mxtest {

namespace {

// Runs a command of postgresql-common; its output when it fails.
bool Run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // waitForFinished is false both when the program cannot start and when 120 seconds pass;
    // errorString() tells these apart in the message. QProcess kills a command still running when
    // p is destroyed.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                 + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

// A port of localhost that nothing listens on now.
QString FreePort()
{
    // Binding to port 0 (address is zeroed) lets the system choose a free port, and getsockname
    // reads back which. The socket is closed again so that the server can bind the port itself.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                       && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound ? QString::number(ntohs(address.sin_port)) : QString();
}

}  // namespace

OwnCluster::OwnCluster()
{
    version_ = qEnvironmentVariable("PGVERSION", QStringLiteral("15"));
    // The process id keeps test programs running side by side apart, as in mx_own_4711; within one
    // process the name is the same, so one cluster can exist at a time.
    name_ = QStringLiteral("mx_own_%1").arg(QCoreApplication::applicationPid());
    port_ = FreePort();
    if (port_.isEmpty()) {
        error_ = QStringLiteral("no free port");
        return;
    }
    // The server's own account must reach its folders.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Data and log go below dir_; what follows the bare -- is handed on to initdb.
    if (!Run(QStringLiteral("pg_createcluster"),
             {QStringLiteral("-d"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-l"),
              dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-p"), port_, QStringLiteral("--start"), version_,
              name_, QStringLiteral("--"), QStringLiteral("--auth=trust")},
             &error_))
        return;
    // Reached after a successful creation, so a failed one leaves PGPORT alone and the destructor
    // has nothing to undo.
    oldPort_ = qgetenv("PGPORT");
    qputenv("PGPORT", port_.toUtf8());
    valid_ = true;
}

OwnCluster::~OwnCluster()
{
    if (!valid_)
        return;
    qputenv("PGPORT", oldPort_);
    QString ignored;
    // Runs before dir_ is destroyed, so the server is stopped before its data folder is removed.
    Run(QStringLiteral("pg_dropcluster"), {QStringLiteral("--stop"), version_, name_}, &ignored);
}

bool OwnCluster::control(const QString& action)
{
    QStringList arguments{version_, name_, action};
    // The fast mode ends open sessions instead of waiting for them to leave; it applies to stop
    // and restart, not to start.
    if (action != QLatin1String("start"))
        arguments << QStringLiteral("-m") << QStringLiteral("fast");
    return Run(QStringLiteral("pg_ctlcluster"), arguments, &error_);
}

bool OwnCluster::stop()
{
    return control(QStringLiteral("stop"));
}

bool OwnCluster::start()
{
    return control(QStringLiteral("start"));
}

bool OwnCluster::restart()
{
    return control(QStringLiteral("restart"));
}

}  // namespace mxtest
