/*
 * Splits the arguments in one pass into verb, words, options with values and bare flags, then
 * checks them against the verb's shape. The check waits until the end because options may precede
 * the verb that decides which are allowed. The first problem found is stored in error and nothing
 * is printed; ChoiceOf later tests single values and does print.
 */
#include "cli/tool_options.h"

#include <cstdio>

namespace mx::cli {

// choices must not be empty, since its first entry is the default.
bool ChoiceOf(const ToolCommand& command, const QString& option, const QStringList& choices, QString* value)
{
    *value = command.values.value(option, choices.first());
    if (choices.contains(*value))
        return true;
    const QString line = QStringLiteral("mx_tool: %1 只能是 %2 / %1 takes %3: %4")
                             .arg(option, choices.join(QStringLiteral("、")), choices.join(QStringLiteral(" or ")), *value);
    std::fputs(line.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    return false;
}

ToolCommand ParseToolCommand(const QStringList& args, const VerbShape* (*shapeOf)(const QString& verb))
{
    ToolCommand command;
    const VerbShape* shape = nullptr;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A lone "-" is an ordinary word, and after "--" so is everything else.
        const bool option = !optionsEnded && arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-");
        if (option && arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (option && (arg == QLatin1String("-h") || arg == QLatin1String("--help"))) {
            command.help = true;
            continue;
        }
        if (!option) {
            if (command.verb.isEmpty()) {
                command.verb = arg;
                shape = shapeOf(arg);
                if (!shape && command.error.isEmpty())
                    command.error = QStringLiteral("未知命令 / unknown command: ") + arg;
            } else {
                command.words.append(arg);
            }
            continue;
        }
        // Splits at the first "=", so "--filter=a=b" gives the value "a=b". A repeated option
        // keeps its last value.
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString name = equals > 0 ? arg.left(equals) : arg;
        // Options may come before the verb: they are checked against it at the end.
        if (equals > 0) {
            command.values.insert(name, arg.mid(equals + 1));
        } else if (i + 1 < args.size() && shape && shape->valued.contains(name)) {
            command.values.insert(name, args.at(++i));
        } else if (!shape && i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1Char('-'))
                   && (name == QLatin1String("--operator") || name == QLatin1String("--group")
                       || name == QLatin1String("--filter") || name == QLatin1String("--format")
                       || name == QLatin1String("--duplicates") || name == QLatin1String("--shared-folder"))) {
            command.values.insert(name, args.at(++i));
        } else {
            // A valued option at the very end lands here too, and the flag check reports its
            // missing value.
            command.flags.append(name);
        }
    }
    // Past this point the verb is known, so shape is not null.
    if (!command.error.isEmpty() || command.verb.isEmpty())
        return command;
    for (auto it = command.values.cbegin(); it != command.values.cend(); ++it) {
        if (!shape->valued.contains(it.key())) {
            command.error = (shape->flags.contains(it.key()) ? QStringLiteral("选项不带值 / the option takes no value: ")
                                                             : QStringLiteral("未知选项 / unknown option: "))
                            + it.key();
            return command;
        }
    }
    for (const QString& flag : command.flags) {
        if (!shape->flags.contains(flag)) {
            command.error = (shape->valued.contains(flag) ? QStringLiteral("选项需要一个值 / the option takes a value: ")
                                                          : QStringLiteral("未知选项 / unknown option: "))
                            + flag;
            return command;
        }
    }
    // Help skips the word count, so a verb with --help alone is no error.
    if (command.help)
        return command;
    const int n = int(command.words.size());
    if (n < shape->leastWords || (shape->mostWords >= 0 && n > shape->mostWords))
        command.error = QStringLiteral("参数个数不对 / wrong number of arguments");
    return command;
}

}  // namespace mx::cli
