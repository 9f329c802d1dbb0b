#pragma once
// The keys of the main window's toolbar commands, in one table: the wiring
// makes a shortcut of each, and the start-up names the key in the tooltip
// of the toolbar label it stands for. Menu entries show their keys
// themselves.

#include <QKeySequence>
#include <QString>

namespace mx {

struct LabelKey {
    const char* label;  // the toolbar label's objectName
    const char* key;    // in QKeySequence's portable text
};

// 修改 F2; 保存 Ctrl+S and 取消 Esc while editing; 搜索 Ctrl+Shift+F.
inline constexpr LabelKey kLabelKeys[] = {
    {"修改透明标签", "F2"},
    {"保存透明标签", "Ctrl+S"},
    {"取消透明标签", "Esc"},
    {"搜索透明标签", "Ctrl+Shift+F"},
};

// The tooltip of a toolbar label with its key named: "修改当前文件 (F2)".
inline QString TipWithKey(const QString& tip, const QString& labelName)
{
    for (const LabelKey& k : kLabelKeys) {
        if (labelName == QString::fromUtf8(k.label))
            return tip + QStringLiteral(" (") +
                   QKeySequence(QString::fromLatin1(k.key)).toString(QKeySequence::NativeText) + QLatin1Char(')');
    }
    return tip;
}

}  // namespace mx
