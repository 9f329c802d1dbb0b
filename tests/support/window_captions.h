#pragma once
// Screen readers name each edit box, combo box and list by its caption: a
// label whose buddy it is, or its own accessible name.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

namespace mxtest {

// Every edit box, combo box and list of the window that no caption names.
inline QStringList UnnamedFields(QWidget* window)
{
    QList<QWidget*> fields;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w)
            || qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w))
            fields << w;
    }
    QStringList out;
    for (QWidget* field : fields) {
        // Qt's own inner parts (of combo and date boxes) are named by their box.
        bool inner = field->objectName().startsWith(QLatin1String("qt_"));
        for (QWidget* p = field->parentWidget(); p && p != window; p = p->parentWidget())
            inner = inner || qobject_cast<QComboBox*>(p) || fields.contains(p);
        if (inner || qobject_cast<QComboBox*>(field->parentWidget()))
            continue;
        bool named = !field->accessibleName().isEmpty();
        for (QLabel* label : window->findChildren<QLabel*>())
            named = named || (label->buddy() == field && !label->text().isEmpty());
        if (!named)
            out << field->objectName();
    }
    return out;
}

}  // namespace mxtest
