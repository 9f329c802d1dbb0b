/*
 * Builds the settings row, fills both boxes from the stored settings and, on the button's click,
 * checks and stores them. The constructor reads the open database once. After that the boxes hold
 * only what the operator types, and the click handler parses their text again. Nothing is written
 * or logged until both values have passed the check and the store has succeeded.
 */
#include "recycle/ui/recycle_settings_row.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"
#include "recycle/recycle_settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mx {

namespace {

// The name arrives as UTF-8 bytes because the object names are Chinese; fromUtf8 keeps them
// readable for lookups by name.
QLineEdit* numberBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setMaximumWidth(56);
    return box;
}

}  // namespace

RecycleSettingsRow::RecycleSettingsRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("回收站设置"));
    auto* days = new QLabel(QStringLiteral("回收站保留"), this);
    days->setObjectName(QStringLiteral("回收站天数标签"));
    回收站天数编辑框 = numberBox("回收站天数编辑框", this);
    platform::SetCaption(days, 回收站天数编辑框);
    回收站天数编辑框->setAccessibleName(QStringLiteral("回收站保留天数"));
    auto* dayUnit = new QLabel(QStringLiteral("天（0 为直接删除）"), this);
    auto* versions = new QLabel(QStringLiteral("历史版本"), this);
    versions->setObjectName(QStringLiteral("历史版本数标签"));
    历史版本数编辑框 = numberBox("历史版本数编辑框", this);
    platform::SetCaption(versions, 历史版本数编辑框);
    历史版本数编辑框->setAccessibleName(QStringLiteral("每个文件保留的历史版本数"));
    auto* versionUnit = new QLabel(QStringLiteral("个"), this);
    回收站保存按钮 = new QPushButton(QStringLiteral("保存"), this);
    回收站保存按钮->setObjectName(QStringLiteral("回收站保存按钮"));
    回收站保存按钮->setAccessibleName(QStringLiteral("保存回收站与历史版本设置"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(days);
    row->addWidget(回收站天数编辑框);
    row->addWidget(dayUnit);
    row->addSpacing(16);
    row->addWidget(versions);
    row->addWidget(历史版本数编辑框);
    row->addWidget(versionUnit);
    row->addStretch(1);
    row->addWidget(回收站保存按钮);

    // Without an open database the defaults of RecycleSettings are shown; saving then ends in the
    // failure message.
    const RecycleSettings settings = session().db ? ReadRecycleSettings(*session().db) : RecycleSettings();
    回收站天数编辑框->setText(QString::number(settings.binDays));
    历史版本数编辑框->setText(QString::number(settings.versionLimit));
    connect(回收站保存按钮, &QPushButton::clicked, this, &RecycleSettingsRow::回收站保存按钮_clicked);
}

void RecycleSettingsRow::回收站保存按钮_clicked()
{
    // Both boxes are parsed before either is judged, so one message can state both ranges. A
    // negative result marks text that was not accepted, while 0 is a valid value for each.
    RecycleSettings settings;
    settings.binDays = RecycleSettingFromText(回收站天数编辑框->text(), kLargestBinDays);
    settings.versionLimit = RecycleSettingFromText(历史版本数编辑框->text(), kLargestVersionLimit);
    // When both are wrong the focus goes to the days first; once they are right, the next click
    // leads to the versions. The typed text stays in the boxes.
    if (settings.binDays < 0 || settings.versionLimit < 0) {
        platform::MessageBox(QStringLiteral("回收站保留天数须为 0 到 %1 的整数，历史版本数须为 0 到 %2 的整数!")
                                 .arg(kLargestBinDays)
                                 .arg(kLargestVersionLimit),
                             QStringLiteral("提示"), platform::Icon::Warning);
        (settings.binDays < 0 ? 回收站天数编辑框 : 历史版本数编辑框)->setFocus();
        return;
    }
    if (!session().db || !StoreRecycleSettings(*session().db, settings)) {
        platform::MessageBox(QStringLiteral("保存失败!"), QStringLiteral("提示"), platform::Icon::Error);
        return;
    }
    // Logged only after the store succeeded, so the log holds no settings that were refused or
    // failed to save.
    LogWriter(QStringLiteral("回收站与历史版本设置：保留 %1 天，%2 个历史版本").arg(settings.binDays).arg(settings.versionLimit));
    platform::MessageBox(QStringLiteral("回收站与历史版本设置保存完成! 并且已经生效"), QStringLiteral("提示"),
                         platform::Icon::Information);
}

}  // namespace mx
