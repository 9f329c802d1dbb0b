// The units of the record panel: captions, edit boxes, "…" and "▼" buttons,
// the three date boxes and the remark box, placed in three columns.

#include "files/ui/record_panel.h"

#include "platform/ui/ui_helpers.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mx {

namespace {

// Builds the child widgets of the panel at fixed pixel positions and connects their signals to its
// handlers. slotRect turns a running slot number into a grid cell; buildUnits takes the slots in
// order, 5 fixed fields and then 15 custom ones, and keeps the widgets in the panel's members and
// lists. Buttons and date boxes start hidden, and the two text boxes fill the space below the
// grid.
constexpr int kLeft = 6;
constexpr int kTop = 6;
constexpr int kColumnWidth = 210;
constexpr int kRowHeight = 21;
constexpr int kCaptionWidth = 62;
constexpr int kBoxHeight = 20;
constexpr int kButtonWidth = 20;

// Slots count from 0, left to right and then down: slot 4 is column 1, row 1, so its cell starts
// at x 216, y 27. The cell is 4 pixels narrower than its column, which keeps neighbours apart.
QRect slotRect(int slot)
{
    const int column = slot % 3;
    const int row = slot / 3;
    return {kLeft + column * kColumnWidth, kTop + row * kRowHeight, kColumnWidth - 4, kBoxHeight};
}

}  // namespace

// Must run only once per panel: a second run would append to the lists again and leave two sets of
// widgets. The order of the place calls decides both the grid position and the default tab order.
void RecordPanel::buildUnits()
{
    int slot = 0;
    // One caption with its box (and button) in the next slot of the grid.
    auto place = [this, &slot](const QString& labelName, const QString& caption, const QString& boxName,
                               const QString& buttonName, const QString& buttonText, QLabel** labelOut,
                               QPushButton** buttonOut) {
        const QRect r = slotRect(slot++);
        auto* label = new QLabel(caption, this);
        label->setObjectName(labelName);
        label->setGeometry(r.left(), r.top(), kCaptionWidth, kBoxHeight);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QLineEdit(this);
        box->setObjectName(boxName);
        // In a 206 pixel cell the box is 142 wide without a button and 120 with one, which leaves
        // a 2 pixel gap before the button.
        const int boxWidth = r.width() - kCaptionWidth - (buttonName.isEmpty() ? 0 : kButtonWidth + 2);
        box->setGeometry(r.left() + kCaptionWidth + 2, r.top(), boxWidth - 2, kBoxHeight);
        platform::SetCaption(label, box);
        if (!buttonName.isEmpty()) {
            auto* button = new QPushButton(buttonText, this);
            button->setObjectName(buttonName);
            // The size of its row, whatever padding and least height a
            // skin gives buttons.
            button->setStyleSheet(QStringLiteral("padding: 0px; min-height: 0px; min-width: 0px;"));
            button->setFixedSize(kButtonWidth, kBoxHeight);
            // QRect::right() is left + width - 1, so the + 1 makes the button end flush with the
            // cell.
            button->move(r.right() - kButtonWidth + 1, r.top());
            // Drops the caption's final colon, so the button of 文件名称: is announced as 文件名称选择.
            button->setAccessibleName(caption.chopped(1) + QStringLiteral("选择"));
            // Reached by Tab only: a mouse click leaves the focus where it was.
            button->setFocusPolicy(Qt::TabFocus);
            button->hide();
            if (buttonOut)
                *buttonOut = button;
        }
        if (labelOut)
            *labelOut = label;
        return box;
    };
    const QString dots = QStringLiteral("…");
    编号编辑框 = place(QStringLiteral("标签1"), QStringLiteral("文件编号:"), QStringLiteral("编号编辑框"), {}, {},
                       nullptr, nullptr);
    名称编辑框 = place(QStringLiteral("标签2"), QStringLiteral("文件名称:"), QStringLiteral("名称编辑框"),
                       QStringLiteral("文件名称超级按钮"), dots, nullptr, &文件名称超级按钮);
    分组编辑框 = place(QStringLiteral("标签3"), QStringLiteral("文件分组:"), QStringLiteral("分组编辑框"),
                       QStringLiteral("文件分组超级按钮"), dots, nullptr, &文件分组超级按钮);
    类型编辑框 = place(QStringLiteral("标签4"), QStringLiteral("文件类型:"), QStringLiteral("类型编辑框"), {}, {},
                       nullptr, nullptr);
    大小编辑框 = place(QStringLiteral("标签5"), QStringLiteral("文件大小:"), QStringLiteral("大小编辑框"), {}, {},
                       nullptr, nullptr);
    // Append order matters, as customLabel, customBox and customButton look up field i at index i
    // - 1.
    for (int i = 1; i <= 15; ++i) {
        QLabel* label = nullptr;
        QPushButton* button = nullptr;
        const QString b = QStringLiteral("b%1").arg(i);
        QLineEdit* box = place(b + QStringLiteral("标签"), QStringLiteral("备用字段:"), b + QStringLiteral("编辑框"),
                               b + QStringLiteral("超级按钮"), i <= 12 ? dots : QStringLiteral("▼"), &label, &button);
        label->setProperty("tag", i);
        customLabels_.append(label);
        customBoxes_.append(box);
        customButtons_.append(button);
        if (i <= 12) {
            connect(button, &QPushButton::clicked, this, [this, i] { 选项超级按钮_clicked(i); });
        } else {
            // Fields 13 to 15 belong to date boxes 1 to 3.
            const int k = i - 12;
            auto* date = new QDateEdit(QDate::currentDate(), this);
            date->setObjectName(QStringLiteral("日期框%1").arg(k));
            date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            // Needed before calendarWidget() below, which returns null while the popup is off.
            date->setCalendarPopup(true);
            // Lies exactly over the field's text box, so only one of the two can be seen at a
            // time.
            date->setGeometry(box->geometry());
            date->setAccessibleName(QStringLiteral("日期框%1").arg(k));
            date->hide();
            date->installEventFilter(this);
            connect(date->calendarWidget(), &QCalendarWidget::clicked, this,
                    [this, k](const QDate& d) { 日期框_chosen(k, d); });
            // Enter in the calendar gives activated, and a double click can give both signals, so
            // 日期框_chosen must bear repeated calls for one date.
            connect(date->calendarWidget(), &QCalendarWidget::activated, this,
                    [this, k](const QDate& d) { 日期框_chosen(k, d); });
            dateBoxes_.append(date);
            connect(button, &QPushButton::clicked, this, [this, k] { 日期超级按钮_clicked(k); });
        }
    }
    connect(文件名称超级按钮, &QPushButton::clicked, this, &RecordPanel::文件名称超级按钮_clicked);
    connect(文件分组超级按钮, &QPushButton::clicked, this, &RecordPanel::文件分组超级按钮_clicked);

    // The 20 fields fill 7 rows, so the remark row starts at 6 + 147 + 4 = 157.
    const int remarkTop = kTop + 7 * kRowHeight + 4;
    auto* caption = new QLabel(QStringLiteral("备注:"), this);
    caption->setObjectName(QStringLiteral("备注标签"));
    caption->setGeometry(kLeft, remarkTop, kCaptionWidth, kBoxHeight);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    备注编辑框 = new QPlainTextEdit(this);
    备注编辑框->setObjectName(QStringLiteral("备注编辑框"));
    // Tab moves on to the next widget instead of typing a tab into the remark.
    备注编辑框->setTabChangesFocus(true);
    // The remark and, beside it, the text of the file's contents.
    const int rowWidth = 640 - kLeft - kCaptionWidth - 2 - 8;
    // Half of 562 less 4 gives 277; with the 8 pixel gap the other box is 277 wide too.
    const int remarkWidth = rowWidth / 2 - 4;
    备注编辑框->setGeometry(kLeft + kCaptionWidth + 2, remarkTop, remarkWidth, 232 - remarkTop - 8);
    platform::SetCaption(caption, 备注编辑框);
    内容文本框 = new QPlainTextEdit(this);
    内容文本框->setObjectName(QStringLiteral("内容文本框"));
    内容文本框->setReadOnly(true);
    内容文本框->setTabChangesFocus(true);
    内容文本框->setAccessibleName(QStringLiteral("文件内容"));
    内容文本框->setPlaceholderText(QStringLiteral("文件内容"));
    内容文本框->setGeometry(备注编辑框->x() + remarkWidth + 8, remarkTop, rowWidth - remarkWidth - 8, 232 - remarkTop - 8);
}

}  // namespace mx
