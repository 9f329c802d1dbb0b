#pragma once
// The command line of mx_tool: a verb, its positional arguments and its
// options, the options standing before or after the positional arguments
// ("--name value" or "--name=value"); "--" ends the options.

#include <QMap>
#include <QString>
#include <QStringList>

namespace mx::cli {

// What one verb takes: its options with a value, its options without one,
// and how many positional arguments (at least, at most; -1 for any number).
struct VerbShape {
    QStringList valued;
    QStringList flags;
    int leastWords = 0;
    int mostWords = 0;
};

struct ToolCommand {
    QString verb;
    QStringList words;             // the positional arguments after the verb
    QMap<QString, QString> values; // "--operator" -> "Admin"
    QStringList flags;             // "--recursive"
    bool help = false;             // -h or --help
    QString error;                 // a usage error (the verb is known when it is set)

    bool has(const QString& flag) const { return flags.contains(flag); }
    QString value(const QString& option) const { return values.value(option); }
};

// The value of an option that takes one of choices (the first when it is
// not given); false, with the failure line printed, for any other.
bool ChoiceOf(const ToolCommand& command, const QString& option, const QStringList& choices, QString* value);

// Reads args (without the program's name); shapeOf gives the shape of a
// verb, nullptr for an unknown one.
ToolCommand ParseToolCommand(const QStringList& args, const VerbShape* (*shapeOf)(const QString& verb));

}  // namespace mx::cli
