#pragma once
// Who acts in mx_tool's verbs: the archive of a program folder opened as
// the program opens it, and an operator signed in with the sign-in's rules
// (active operators only, the growing wait after wrong passwords kept in
// the database, the rights held). The password comes from
// MX_OPERATOR_PASSWORD or from one line of standard input, never from the
// command line. Every action is logged under that operator.

#include "db/document_database.h"

#include <QString>
#include <QStringList>

namespace mx::cli {

// Exit statuses of every verb.
enum Exit { ExitDone = 0, ExitFailed = 1, ExitUsage = 2, ExitRefused = 3 };

// One failure line on standard error: "mx_tool: 中文 / English: detail".
void PrintProblem(const char* zh, const char* en, const QString& detail = QString());
// A line as it is (already in both languages).
void PrintLine(FILE* stream, const QString& text);
// The line of standard input after the ones read before ("" at its end).
QString ReadInputLine();

// Progress on standard error, only when it is a terminal: one line that is
// rewritten.
class Progress {
public:
    Progress();
    ~Progress();
    void Show(const QString& text);
    void Done();

private:
    bool terminal_ = false;
    bool shown_ = false;
};

// Set by SIGINT and SIGTERM (InstallStopSignals): the verbs stop between
// two steps and leave nothing half done.
const std::atomic<bool>& StopRequested();
void InstallStopSignals();

struct ToolSession {
    QString programFolder;
    QString databasePath;
    QString databasePassword;
    DocumentDatabase db;
    QString operatorName;
    QString rights;
    bool allRights = false;
    bool holds(const QString& right) const;
    // Writes one line of the log under the operator.
    void Log(const QString& text);
};

// Reads Config.ini of the program folder as the program does (the database,
// its password, where the outside copies are kept). ExitDone, or the exit
// status after the failure line was printed.
int ReadArchive(const QString& programFolder, ToolSession* session);

// Opens the database for writing and signs the operator in; requiredRight
// (empty for none) must be held. ExitDone, or the exit status after the
// failure line was printed.
int SignIn(ToolSession* session, const QString& operatorName, const QString& requiredRight);

}  // namespace mx::cli
