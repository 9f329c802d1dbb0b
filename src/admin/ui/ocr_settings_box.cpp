/*
 * Builds a strip of controls for text recognition and attaches it to the bottom of the window it
 * is given. The constructor enlarges that window, places the controls at fixed positions and ends
 * with load(), which fills them from the session's database. A click on the save button runs
 * save(), which checks the typed languages, stores everything as one OcrSettings and calls load()
 * again.
 */
#include "admin/ui/ocr_settings_box.h"

#include "common/session.h"
#include "content/ocr_settings.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace mx {

namespace {

constexpr int kHeight = 64;

// A unit of the box by its name at its place.
template <typename T>
T* Placed(T* unit, const char* name, const QRect& geometry)
{
    unit->setObjectName(QString::fromUtf8(name));
    unit->setGeometry(geometry);
    return unit;
}

}  // namespace

OcrSettingsBox::OcrSettingsBox(QWidget* window) : QGroupBox(window)
{
    // The old height must be read before the window grows, since it fixes where the box goes. A
    // window 400 high becomes 464, and the box runs from 396 to 460.
    const int top = window->height();
    window->setFixedSize(window->width(), top + kHeight);
    setObjectName(QStringLiteral("文字识别分组框"));
    setTitle(QStringLiteral("文字识别"));
    setGeometry(8, top - 4, window->width() - 16, kHeight);
    文字识别选择框 = Placed(new QCheckBox(this), "文字识别选择框", QRect(14, 24, 170, 24));
    文字识别选择框->setText(QStringLiteral("识别扫描件和图片中的文字"));
    auto* languageLabel = Placed(new QLabel(this), "识别语言标签", QRect(190, 24, 60, 24));
    languageLabel->setText(QStringLiteral("识别语言"));
    识别语言编辑框 = Placed(new QLineEdit(this), "识别语言编辑框", QRect(250, 24, 96, 24));
    识别语言编辑框->setToolTip(QStringLiteral("以 + 分隔，如 chi_sim+eng"));
    languageLabel->setBuddy(识别语言编辑框);
    auto* pagesLabel = Placed(new QLabel(this), "识别页数标签", QRect(354, 24, 86, 24));
    pagesLabel->setText(QStringLiteral("每个文件最多"));
    识别页数框 = Placed(new QSpinBox(this), "识别页数框", QRect(440, 24, 60, 24));
    识别页数框->setRange(1, 10000);
    识别页数框->setSuffix(QStringLiteral(" 页"));
    pagesLabel->setBuddy(识别页数框);
    文字识别保存按钮 = Placed(new QPushButton(this), "文字识别保存按钮", QRect(506, 22, 52, 28));
    文字识别保存按钮->setText(QStringLiteral("保存"));
    文字识别保存按钮->setAccessibleName(QStringLiteral("保存文字识别设置"));
    connect(文字识别保存按钮, &QPushButton::clicked, this, &OcrSettingsBox::save);
    load();
}

void OcrSettingsBox::load()
{
    // Without an open database the controls show the defaults of OcrSettings.
    const OcrSettings s = session().db ? ReadOcrSettings(*session().db) : OcrSettings{};
    文字识别选择框->setChecked(s.enabled);
    识别语言编辑框->setText(s.languages.join(QLatin1Char('+')));
    识别页数框->setValue(s.pageLimit);
}

void OcrSettingsBox::save()
{
    OcrSettings s;
    s.enabled = 文字识别选择框->isChecked();
    s.languages.clear();
    // Empty parts are dropped, so "chi_sim++eng" gives two names. The first invalid name ends the
    // save before anything is stored.
    for (const QString& name : 识别语言编辑框->text().split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (!IsOcrLanguageName(name.trimmed())) {
            platform::MessageBox(QStringLiteral("识别语言“%1”无效，请用语言数据的名称，如 chi_sim+eng。").arg(name),
                                 QStringLiteral("提示"), platform::Icon::Warning);
            识别语言编辑框->setFocus();
            return;
        }
        s.languages << name.trimmed();
    }
    // An empty field, or one holding just "+", falls back to the default languages.
    if (s.languages.isEmpty())
        s.languages = OcrSettings{}.languages;
    s.pageLimit = 识别页数框->value();
    if (!session().db || !StoreOcrSettings(*session().db, s)) {
        platform::MessageBox(QStringLiteral("保存失败!"), QStringLiteral("提示"), platform::Icon::Error);
        return;
    }
    platform::MessageBox(QStringLiteral("文字识别设置保存完成! 受影响的文件将重新识别"), QStringLiteral("提示"),
                         platform::Icon::Information);
    // Reading back shows the stored form, for instance without the spaces typed around a name.
    load();
}

}  // namespace mx
