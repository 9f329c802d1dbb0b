/*
 * Builds a fixed strip of four child widgets in the constructor, each parented to the bar so that
 * Qt deletes them with it and reachable from outside through the accessors of the class.
 */
#include "files/quick_filter_bar.h"

#include "platform/ui_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace mx {

QuickFilterBar::QuickFilterBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("外形框2"));
    resize(1024, 24);
    标签6 = new QLabel(QStringLiteral("速查"), this);
    标签6->setObjectName(QStringLiteral("标签6"));
    // Positions are in pixels within the 24-high bar: a 22-high field at top 1 ends at 23.
    标签6->setGeometry(8, 2, 40, 20);
    组合框1 = new QComboBox(this);
    组合框1->setObjectName(QStringLiteral("组合框1"));
    组合框1->setGeometry(48, 1, 192, 22);
    编辑框1 = new QLineEdit(this);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    编辑框1->setGeometry(248, 1, 600, 22);
    选择框1 = new QCheckBox(QStringLiteral("回车确认"), this);
    选择框1->setObjectName(QStringLiteral("选择框1"));
    选择框1->setGeometry(900, 2, 72, 20);
    platform::SetCaption(标签6, 组合框1);
    编辑框1->setAccessibleName(QStringLiteral("输入内容查询"));
}

void QuickFilterBar::FillFieldChooser() {}
void QuickFilterBar::ReadEnterSetting() {}

}  // namespace mx
