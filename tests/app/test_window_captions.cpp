// Every window's edit boxes, combo boxes and lists are named for a screen
// reader by their captions, and every window is worked by the keyboard.
#include "admin/ui/copy_progress_window.h"
#include "admin/ui/delete_log_window.h"
#include "admin/ui/field_options_window.h"
#include "admin/ui/field_rename_window.h"
#include "admin/ui/global_parameters_window.h"
#include "admin/ui/skin_window.h"
#include "admin/ui/system_log_window.h"
#include "app/about_window.h"
#include "app/getting_started_window.h"
#include "app/main_window.h"
#include "auth/ui/change_password_window.h"
#include "auth/ui/login_window.h"
#include "auth/ui/operator_admin_window.h"
#include "batch/ui/batch_modify_window.h"
#include "batch/ui/excel_export_window.h"
#include "common/session.h"
#include "common/ui/workspace.h"
#include "files/ui/column_chooser_window.h"
#include "files/ui/deleting_window.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/file_properties_window.h"
#include "files/ui/position_window.h"
#include "files/ui/record_panel.h"
#include "files/ui/sort_order_window.h"
#include "groups/ui/add_group_window.h"
#include "groups/ui/group_password_window.h"
#include "groups/ui/group_picker_window.h"
#include "groups/ui/group_tree_pane.h"
#include "search/ui/condition_picker_window.h"
#include "search/ui/search_command.h"
#include "search/ui/save_condition_window.h"
#include "search/ui/search_window.h"
#include "viewers/ui/media_player_window.h"
#include "viewers/ui/picture_browser_window.h"
#include "viewers/ui/picture_list_window.h"
#include "main_window_fixture.h"
#include "program_folder.h"
#include "window_captions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>
#include <QSet>
#include <QtTest>

#include <functional>
#include <memory>

using namespace mx;

namespace {
using Make = std::function<std::unique_ptr<QWidget>(MainWindow&)>;
}  // namespace

// Both tests walk the same table of windows. Each row opens a main window of its own on a new
// program folder and builds one window from it, so no window sees state left by another. A new
// window gets both checks by adding one row to the table.
class WindowCaptionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    // The rows hold functions that make the windows, not the windows themselves: Qt Test fills the
    // table before the test body runs, when there is no main window yet to build them from.
    void fieldsHaveCaptions_data()
    {
        QTest::addColumn<Make>("make");
        QTest::newRow("LoginWindow") << Make([](MainWindow& w) { return std::make_unique<LoginWindow>(&w); });
        QTest::newRow("AboutWindow") << Make([](MainWindow& w) { return std::make_unique<AboutWindow>(&w); });
        QTest::newRow("GettingStartedWindow")
            << Make([](MainWindow& w) { return std::make_unique<GettingStartedWindow>(&w); });
        QTest::newRow("AddGroupWindow") << Make([](MainWindow& w) {
            return std::make_unique<AddGroupWindow>(w.groupTree(), QStringLiteral("增加"), &w);
        });
        QTest::newRow("GroupPasswordWindow")
            << Make([](MainWindow& w) { return std::make_unique<GroupPasswordWindow>(w.groupTree(), 0, &w); });
        QTest::newRow("GroupPickerWindow") << Make([](MainWindow& w) { return std::make_unique<GroupPickerWindow>(w.workspace(), &w); });
        QTest::newRow("ColumnChooserWindow") << Make([](MainWindow& w) {
            return std::make_unique<ColumnChooserWindow>(w.fileList(), QStringLiteral("文件"), &w);
        });
        QTest::newRow("SortOrderWindow") << Make([](MainWindow& w) { return std::make_unique<SortOrderWindow>(w.fileList(), &w); });
        QTest::newRow("PositionWindow") << Make([](MainWindow& w) { return std::make_unique<PositionWindow>(w.fileList(), &w); });
        QTest::newRow("FilePropertiesWindow")
            << Make([](MainWindow& w) { return std::make_unique<FilePropertiesWindow>(w.fileList(), &w); });
        QTest::newRow("BatchModifyWindow")
            << Make([](MainWindow& w) { return std::make_unique<BatchModifyWindow>(w.fileList(), &w); });
        QTest::newRow("FieldOptionsWindow") << Make([](MainWindow& w) {
            return std::make_unique<FieldOptionsWindow>(&w, QString(), w.recordPanel());
        });
        QTest::newRow("FieldRenameWindow")
            << Make([](MainWindow& w) { return std::make_unique<FieldRenameWindow>(w.database(), &w); });
        QTest::newRow("SkinWindow") << Make([](MainWindow& w) { return std::make_unique<SkinWindow>(&w); });
        QTest::newRow("OperatorAdminWindow") << Make([](MainWindow& w) {
            return std::make_unique<OperatorAdminWindow>(w.database(), QStringLiteral("Admin"), &w);
        });
        QTest::newRow("ChangePasswordWindow") << Make([](MainWindow& w) {
            return std::make_unique<ChangePasswordWindow>(w.database(), QStringLiteral("Admin"), &w);
        });
        QTest::newRow("DeletingWindow") << Make([](MainWindow& w) { return std::make_unique<DeletingWindow>(&w); });
        QTest::newRow("ExcelExportWindow") << Make([](MainWindow& w) {
            return std::make_unique<ExcelExportWindow>(ExportRequest{w.fileList(), QStringLiteral("文件列表"), QStringLiteral("wj")}, &w);
        });
        QTest::newRow("SystemLogWindow") << Make([](MainWindow& w) { return std::make_unique<SystemLogWindow>(Db(), &w); });
        QTest::newRow("DeleteLogWindow") << Make([](MainWindow& w) { return std::make_unique<DeleteLogWindow>(Db(), &w); });
        QTest::newRow("GlobalParametersWindow")
            << Make([](MainWindow& w) { return std::make_unique<GlobalParametersWindow>(&w.workspace(), &w); });
        // The window is given a job that does nothing, so no archive is copied for the sake of its
        // captions.
        QTest::newRow("CopyProgressWindow") << Make([](MainWindow&) {
            return std::make_unique<CopyProgressWindow>([](CopyObserver&, const std::atomic<bool>&) {});
        });
        QTest::newRow("SearchWindow") << Make([](MainWindow& w) {
            return std::make_unique<SearchWindow>(*session().db, SearchHooksFor(w.workspace()), &w);
        });
        // The two condition windows beside a search window they belong to.
        QTest::newRow("SaveConditionWindow") << Make([](MainWindow& w) {
            // The search window is a child of the main window, which frees it. The returned window
            // is in turn its child but is held by the unique_ptr, and deleting it first takes it
            // off its parent, so it is not deleted twice.
            auto* search = new SearchWindow(*session().db, SearchHooksFor(w.workspace()), &w);
            return std::make_unique<SaveConditionWindow>(search, nullptr, search);
        });
        QTest::newRow("ConditionPickerWindow") << Make([](MainWindow& w) {
            auto* search = new SearchWindow(*session().db, SearchHooksFor(w.workspace()), &w);
            return std::make_unique<ConditionPickerWindow>(search, search);
        });
        QTest::newRow("PictureBrowserWindow")
            << Make([](MainWindow& w) { return std::make_unique<PictureBrowserWindow>(w.workspace()); });
        QTest::newRow("PictureListWindow") << Make([](MainWindow& w) {
            // The list is obtained from a browser through OpenPictureList, so the browser has to
            // exist first. The pointer it returns is put in the unique_ptr, and the test then
            // deletes the list.
            auto* browser = new PictureBrowserWindow(w.workspace());
            return std::unique_ptr<QWidget>(browser->OpenPictureList());
        });
        QTest::newRow("MediaPlayerWindow") << Make([](MainWindow& w) { return std::make_unique<MediaPlayerWindow>(w.workspace(), &w); });
    }

    // Checks the window as it is built, without showing it; the list of fields without a name has
    // to be empty.
    void fieldsHaveCaptions()
    {
        QFETCH(Make, make);
        mxtest::ProgramFolder folder;
        // The order of declarations matters: locals are destroyed in reverse, so the window under
        // test goes before the main window it was built from, and that goes before the folder with
        // the database.
        auto window = mxtest::StartMainWindow(folder);
        QVERIFY(window);
        std::unique_ptr<QWidget> shown = make(*window);
        QVERIFY(shown);
        QCOMPARE(mxtest::UnnamedFields(shown.get()), QStringList());
    }

    // Every window is worked by the keyboard alone: Tab goes round all its
    // units (none left out, none keeping it), and Esc closes a window that
    // has a 取消 or 关闭 button.
    void keyboardAlone_data() { fieldsHaveCaptions_data(); }
    // Collects the widgets that Tab should reach, presses Tab often enough to go round them more
    // than once and compares. It then tries Esc on windows that offer a button to cancel or close.
    void keyboardAlone()
    {
        QFETCH(Make, make);
        mxtest::ProgramFolder folder;
        auto window = mxtest::StartMainWindow(folder);
        QVERIFY(window);
        std::unique_ptr<QWidget> shown = make(*window);
        QVERIFY(shown);
        // A factory may return a widget that sits inside another window; focus and Esc concern the
        // top-level one.
        QWidget* w = shown->window();
        w->show();
        // The checks below ask isVisible() and move the focus, which need a window that is really
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // QApplication::focusWidget() is the focus widget of the active window, so without
        // activation it could be null in the loop below. The short wait lets the pending events of
        // the activation run.
        QApplication::setActiveWindow(w);
        QTest::qWait(0);
        QList<QWidget*> units;
        for (QWidget* unit : w->findChildren<QWidget*>()) {
            // Of a set of radio buttons Tab reaches the one chosen, the
            // arrow keys the others.
            auto* radio = qobject_cast<QRadioButton*>(unit);
            // An unchecked radio button in an exclusive set is left out, as it would otherwise be
            // reported as a unit Tab never reaches.
            if (radio && radio->autoExclusive() && !radio->isChecked())
                continue;
            // findChildren also descends into child windows, so the test of window() keeps widgets
            // of other windows out. A widget with a focus proxy passes the focus on and never
            // becomes the focus widget itself; its proxy is judged on its own. TabFocus is tested
            // as a bit because StrongFocus and WheelFocus contain it.
            if (unit->window() == w && unit->isVisible() && unit->isEnabled() && (unit->focusPolicy() & Qt::TabFocus)
                && !unit->focusProxy())
                units << unit;
        }
        if (!units.isEmpty()) {
            units.first()->setFocus();
            QSet<QWidget*> reached;
            // For 3 units this makes 8 steps, two full rounds and 2 more. The spare steps allow
            // for stops on widgets that are not among the units.
            for (int i = 0; i < 2 * units.size() + 2; ++i) {
                QWidget* now = QApplication::focusWidget();
                QVERIFY(now);
                reached.insert(now);
                // The key goes to whichever widget has the focus now. One that takes Tab as input
                // keeps the focus, the following steps stay on it, and the units after it are
                // missing from the set.
                QTest::keyClick(now, Qt::Key_Tab);
            }
            for (QWidget* unit : units)
                QVERIFY2(reached.contains(unit), qPrintable(unit->objectName() + QStringLiteral(" ") + unit->metaObject()->className()));
        }
        // Becomes true once one button qualifies and stays so. A hidden or disabled button does
        // not count, since the user could not close the window with it either.
        bool closes = false;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // Removes the mark of the access key, so "&关闭" is compared as 关闭. The whole text must
            // match, so a longer caption that merely contains the word is passed over.
            const QString text = b->text().remove(QLatin1Char('&')).trimmed();
            closes = closes || (b->isVisible() && b->isEnabled() && (text == u"取消" || text == u"关闭"));
        }
        if (closes) {
            // Esc is sent to the focused widget as a real key press would be, and passes up to the
            // window if that widget ignores it. With no focus widget it goes straight to the
            // window.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
            // Closing must hide the window; the object itself is still held by shown until the end
            // of the test.
            QVERIFY(!w->isVisible());
        }
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(WindowCaptionsTest)
#include "test_window_captions.moc"
