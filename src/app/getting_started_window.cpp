/*
 * Shows numbered help labels and a check box whose state is kept in the configuration. The
 * constructor reads the stored value, and 确定按钮_clicked writes it back and closes the window;
 * closing it another way leaves the value unchanged.
 */
#include "app/getting_started_window.h"

#include "platform/ini_file.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

GettingStartedWindow::GettingStartedWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GettingStartedWindow"));
    setWindowTitle(QStringLiteral("如何开始？"));
    // The window deletes itself when closed, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    const char* const texts[] = {
        "第一步：文件分组",
        "在左侧的分组树上单击右键，选择“增加分组”，按单位的文件分类建立分组目录。",
        "第二步：添加一个文件",
        "选中一个分组，单击工具栏的“增加”，选择文件并填写文件信息，然后单击“保存”。",
        "第三步：添加一组文件",
        "在分组上单击右键，选择“批量导入”，可以一次把多个文件导入到当前分组中。",
        "第四步：其他操作",
        "在文件列表上单击右键，可以打开、另存、删除、批量修改文件，或把列表导出到电子表格。",
    };
    // Headings and explanations alternate in the list. n counts from 1, so the odd labels, 标签1 to
    // 标签7, are the bold headings; a text added alone would shift this pattern.
    int n = 0;
    for (const char* text : texts) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setObjectName(QStringLiteral("标签%1").arg(++n));
        label->setWordWrap(true);
        if (n % 2 == 1) {
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
        }
        layout->addWidget(label);
    }
    选择框1 = new QCheckBox(QStringLiteral("我知道了，下次登录系统不要再弹出"), this);
    选择框1->setObjectName(QStringLiteral("选择框1"));
    确定按钮 = new QPushButton(QStringLiteral("确定"), this);
    确定按钮->setObjectName(QStringLiteral("确定按钮"));
    layout->addWidget(选择框1);
    layout->addWidget(确定按钮, 0, Qt::AlignRight);
    选择框1->setChecked(platform::ReadConfig(QStringLiteral("xd"), QStringLiteral("qd"), QStringLiteral("0"))
                        == QLatin1String("1"));
    connect(确定按钮, &QPushButton::clicked, this, &GettingStartedWindow::确定按钮_clicked);
    确定按钮->setFocus();
    resize(460, 360);
}

void GettingStartedWindow::确定按钮_clicked()
{
    // Both states are written, so clearing the box undoes an earlier choice.
    platform::WriteConfig(QStringLiteral("xd"), QStringLiteral("qd"),
                          选择框1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    close();
}

}  // namespace mx
