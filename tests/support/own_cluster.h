#pragma once
// A PostgreSQL cluster of the test's own on a free port of localhost, which
// the test may stop, start and restart while the run's server stays up for
// the other tests. While it lives, PGPORT names it (so ProgramFolder's
// databases are made there); it lets its users in without a password.
// Made with pg_createcluster, which under pg_virtualenv keeps its files in
// the run's own folders.

#include <QString>
#include <QTemporaryDir>

namespace mxtest {

class OwnCluster {
public:
    OwnCluster();
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    // False (with the reason in error()) when it could not be made.
    bool valid() const { return valid_; }
    QString error() const { return error_; }

    bool stop();
    bool start();
    // A fast restart: every session is ended, as by an administrator.
    bool restart();

private:
    bool control(const QString& action);

    QTemporaryDir dir_;
    QString version_;
    QString name_;
    QString port_;
    QByteArray oldPort_;
    bool valid_ = false;
    QString error_;
};

}  // namespace mxtest
