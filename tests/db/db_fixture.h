#pragma once
// A fresh database file in a temporary folder (or a fresh database on the
// test server, backend_choice.h), opened on a DocumentDatabase: bare (no
// tables), or prepared with every table, index and fixed row. On the server
// the password is the role's, whatever is asked for.

#include "db/document_database.h"
#include "db/schema.h"
#include "backend_choice.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <QTest>

namespace mx::testing {

struct TempDatabase {
    QTemporaryDir dir;
    std::unique_ptr<mxtest::ServerDatabase> server;
    QString path;
    DocumentDatabase db;

    enum Tables { Bare, Prepared };

    ~TempDatabase() { db.CloseDatabase(); }

    explicit TempDatabase(const QString& givenPassword = QStringLiteral("pw"), Tables tables = Bare)
    {
        path = dir.filePath(QStringLiteral("files.dat"));
        QString password = givenPassword;
        if (mxtest::OnPostgres()) {
            server = std::make_unique<mxtest::ServerDatabase>();
            path = server->address();
            password = mxtest::DbPassword();
        }
        QString error;
        PrepareOptions options;
        options.databasePath = path;
        options.databasePassword = password;
        options.adminPassword = QStringLiteral("admin");
        if (tables == Bare ? !DocumentDatabase::CreateDatabaseFile(path, password, &error)
                           : !PrepareDatabase(options, &error))
            qFatal("cannot create the test database: %s", qPrintable(error));
        if (db.NewOpenDatabase(path, password) != 1)
            qFatal("cannot open the test database: %s", qPrintable(db.LastError()));
    }

    // A table definition of the tests (SQLite's and Access's type words)
    // in the types of the backend of the run.
    QString ddl(QString sql) const
    {
        if (!mxtest::OnPostgres())
            return sql;
        static const char* const types[][2] = {
            {"integer primary key autoincrement", "bigserial primary key"}, {"\\binteger\\b", "bigint"},
            {"\\bmemo\\b", "text"}, {"\\blong\\b", "bigint"}, {"\\bdouble\\b", "double precision"},
            {"\\breal\\b", "double precision"}, {"\\bblob\\b", "bytea"}, {"x''", "''::bytea"}};
        for (const auto& t : types) {
            if (QByteArray(t[0]).startsWith('\\'))
                sql.replace(QRegularExpression(QString::fromLatin1(t[0])), QString::fromLatin1(t[1]));
            else
                sql.replace(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
        }
        return sql;
    }

    // Runs a statement that must succeed.
    void exec(const QString& sql, const std::vector<SqlParam>& params = {})
    {
        if (!db.ExecuteSql(sql, params))
            qFatal("statement failed: %s: %s", qPrintable(sql), qPrintable(db.LastError()));
    }

    // The first column of the first row of a query, as the component reads it.
    QVariant scalar(const QString& sql)
    {
        const int h = db.OpenTable(sql);
        if (h == 0)
            return QVariant(QStringLiteral("<failed: %1>").arg(db.LastError()));
        const QVariant v = db.ReadColByIndex(h, 1);
        db.CloseTable(h);
        return v;
    }
};

}  // namespace mx::testing
