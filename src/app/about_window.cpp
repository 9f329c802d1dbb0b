/*
 * Builds a fixed-size dialog of static texts, stacked from top to bottom by one layout, with a
 * button that closes it.
 */
#include "app/about_window.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(402, 269);
    auto* layout = new QVBoxLayout(this);
    auto* 标签1 = new QLabel(this);
    标签1->setObjectName(QStringLiteral("标签1"));
    // A label without text, used as a coloured band across the top.
    标签1->setFixedHeight(64);
    标签1->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2b5a8b, stop:1 #7fa7d1);"));
    auto* 标签4 = new QLabel(QStringLiteral("墨匣文件管理系统 v4.7 单机版"), this);
    标签4->setObjectName(QStringLiteral("标签4"));
    // Works on a copy of the label's own font, so the size stays relative to the user's default: 9
    // points become 11.
    QFont f = 标签4->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    标签4->setFont(f);
    auto* 编辑框1 = new QPlainTextEdit(this);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    编辑框1->setReadOnly(true);
    // The leading line break leaves the first line of the box empty.
    编辑框1->setPlainText(QStringLiteral("\r\n 机关企事业信息化首选，文件资源管理更科学、更规范、更安全！"));
    // Reuses the label's text, so the two cannot drift apart.
    编辑框1->setAccessibleName(标签4->text());
    auto* 标签5 = new QLabel(QStringLiteral("技术支持：本单位信息中心"), this);
    标签5->setObjectName(QStringLiteral("标签5"));
    auto* 标签6 = new QLabel(QStringLiteral("使用中的问题请与系统管理员联系。"), this);
    标签6->setObjectName(QStringLiteral("标签6"));
    layout->addWidget(标签1);
    layout->addWidget(标签4);
    layout->addWidget(编辑框1);
    layout->addWidget(标签5);
    layout->addWidget(标签6);
    auto* 关闭按钮 = new QPushButton(QStringLiteral("关闭"), this);
    关闭按钮->setObjectName(QStringLiteral("关闭按钮"));
    // Makes Enter close the dialog.
    关闭按钮->setDefault(true);
    connect(关闭按钮, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    // The stretch takes up the free width and pushes the button to the right.
    buttons->addStretch(1);
    buttons->addWidget(关闭按钮);
    layout->addLayout(buttons);
}

}  // namespace mx
