#pragma once
// A fresh program folder for one test: a temporary directory with
// Config.ini, a prepared database Data/files.dat (or a database of its own
// on the test server, backend_choice.h), the large-file folder and a private
// temporary folder, wired into the platform layer and the session.

#include "db/document_database.h"
#include "backend_choice.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace mxtest {

inline constexpr const char* kAdminPassword = "admin-pass";
inline constexpr const char* kDbPassword = "dbkx7315";

class ProgramFolder {
public:
    // prepare = false leaves out the database (start-up refusal tests).
    explicit ProgramFolder(bool prepare = true);
    ~ProgramFolder();

    QString path() const;
    // Data/files.dat, or on the postgres backend the address of the
    // folder's own database on the test server.
    QString dbPath() const;
    bool valid() const { return valid_; }

    // Opens the database into the session and signs the operator in
    // without the login window.
    bool openSession(const QString& operatorName = QStringLiteral("Admin"), const QString& rights = QString(),
                     bool allRights = true);
    mx::DocumentDatabase& db();
    // A restart of the program: the connection is closed and a new one is
    // opened on the same file into the session.
    bool reopen();

    // First column of the first row as text ("" when there is none).
    QString scalar(const QString& sql);
    qint64 count(const QString& sql) { return scalar(sql).toLongLong(); }
    // count of a statement in the stored Jet forms (a list condition),
    // translated for the backend first (DocumentDatabase::TranslateStored).
    qint64 countStored(const QString& sql)
    {
        QString translated;
        return db().TranslateStored(sql, &translated) ? count(translated) : -1;
    }
    bool exec(const QString& sql);

    // A source file outside the program folder's Data (in sources/), holding
    // bytes; its path, or "" when it cannot be written.
    QString writeSource(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<ServerDatabase> server_;
    std::unique_ptr<mx::DocumentDatabase> db_;
    bool valid_ = false;
};

// Every right of the system, each followed by "|".
QString AllRightsText();

// Installs the dialog and shell test seams (and clears what they recorded).
void InstallHooks();

// Runs f on the next modal window once it is shown (polled every 20 ms, for
// up to timeoutMs), so a test can answer a real modal window.
void WhenModal(const std::function<void(QWidget*)>& f, int timeoutMs = 10000);

}  // namespace mxtest
