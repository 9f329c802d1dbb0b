/*
 * Builds the labels, edit boxes and button row that small dialogs are assembled from. The widgets
 * belong to the parent or window passed in, while the row layout starts without a parent, so the
 * caller has to add it to the window's layout. Cancel already rejects the dialog; OK comes
 * unconnected.
 */
#include "groups/ui/window_parts.h"

#include "platform/ui/ui_helpers.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mx {

QLabel* NamedLabel(const char* objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(objectName));
    return label;
}

QLineEdit* CaptionedEdit(const char* objectName, QLabel* caption, QWidget* parent, bool masked)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(objectName));
    if (masked)
        platform::ShowPasswordAsStars(edit);
    platform::SetCaption(caption, edit);
    return edit;
}

OkCancelRow MakeOkCancelRow(QDialog* window)
{
    OkCancelRow parts;
    parts.ok = new QPushButton(QStringLiteral("确定"), window);
    parts.ok->setObjectName(QStringLiteral("确定按钮"));
    parts.ok->setDefault(true);
    parts.cancel = new QPushButton(QStringLiteral("取消"), window);
    parts.cancel->setObjectName(QStringLiteral("取消按钮"));
    // Otherwise Cancel would become the default while focused, and Enter would press it.
    parts.cancel->setAutoDefault(false);
    QObject::connect(parts.cancel, &QPushButton::clicked, window, &QDialog::reject);
    parts.row = new QHBoxLayout;
    parts.row->addStretch(1);
    parts.row->addWidget(parts.ok);
    parts.row->addWidget(parts.cancel);
    return parts;
}

}  // namespace mx
