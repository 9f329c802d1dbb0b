#pragma once
// A fresh database file in a temporary folder, opened on a DocumentDatabase.

#include "db/document_database.h"

#include <QTemporaryDir>
#include <QTest>

namespace mx::testing {

struct TempDatabase {
    QTemporaryDir dir;
    QString path;
    DocumentDatabase db;

    explicit TempDatabase(const QString& password = QStringLiteral("pw"))
    {
        path = dir.filePath(QStringLiteral("files.dat"));
        QString error;
        if (!DocumentDatabase::CreateDatabaseFile(path, password, &error))
            qFatal("cannot create the test database: %s", qPrintable(error));
        if (db.NewOpenDatabase(path, password) != 1)
            qFatal("cannot open the test database: %s", qPrintable(db.LastError()));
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
