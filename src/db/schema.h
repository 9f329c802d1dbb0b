#pragma once
// The prepared database: every table with its fixed rows, made in one
// transaction.

#include <QString>

namespace mx {

struct PrepareOptions {
    QString databasePath;
    QString databasePassword;  // dbpwd
    QString adminPassword;     // password of the operator "Admin"
    int sizeLimitMB = 10;      // the default of "文件尺寸"
};

// Creates the file (which must not exist) with every table and fixed row.
bool PrepareDatabase(const PrepareOptions& options, QString* error);

}  // namespace mx
