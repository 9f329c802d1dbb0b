// Test runs: sqlite (what it checks does not depend on the backend).
// The block 文字识别 of the global parameters shows the stored settings,
// refuses a language that is no data file's name, and stores a change,
// which queues again the files the change affects.

#include "common/session.h"
#include "content/content_index_store.h"
#include "content/ocr_settings.h"
#include "global_parameters_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

using mx::platform::DialogHook;

class OcrSettingsBoxTest : public QObject {
    Q_OBJECT

private slots:
    void showsRefusesAndStores()
    {
        mxtest::GlobalParametersScreen s;
        QVERIFY(s.start());
        s.open();
        QVERIFY(s.unit<QCheckBox>("文字识别选择框")->isChecked());
        QCOMPARE(s.unit<QLineEdit>("识别语言编辑框")->text(), QStringLiteral("chi_sim+eng"));
        QCOMPARE(s.unit<QSpinBox>("识别页数框")->value(), 50);
        QCOMPARE(s.unit<QLabel>("识别语言标签")->buddy(), s.unit("识别语言编辑框"));
        QCOMPARE(s.unit<QLabel>("识别页数标签")->buddy(), s.unit("识别页数框"));

        s.unit<QLineEdit>("识别语言编辑框")->setText(QStringLiteral("chi_sim+../x"));
        DialogHook::clearShown();
        s.click("文字识别保存按钮");
        QVERIFY2(DialogHook::shownTexts().value(0).startsWith(QStringLiteral("识别语言“../x”无效")),
                 qPrintable(DialogHook::shownTexts().join(QLatin1Char('|'))));
        QCOMPARE(mx::ReadOcrSettings(*mx::session().db), mx::OcrSettings{});

        s.unit<QCheckBox>("文字识别选择框")->setChecked(false);
        s.unit<QLineEdit>("识别语言编辑框")->setText(QStringLiteral("eng"));
        s.unit<QSpinBox>("识别页数框")->setValue(3);
        DialogHook::clearShown();
        s.click("文字识别保存按钮");
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("文字识别设置保存完成! 受影响的文件将重新识别")});
        const mx::OcrSettings stored = mx::ReadOcrSettings(*mx::session().db);
        QVERIFY(!stored.enabled);
        QCOMPARE(stored.languages, QStringList{QStringLiteral("eng")});
        QCOMPARE(stored.pageLimit, 3);
    }
};

QTEST_MAIN(OcrSettingsBoxTest)
#include "test_ocr_settings_box.moc"
