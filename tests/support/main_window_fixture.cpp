/*
 * Takes a window through the program's own start-up and returns it signed in and exposed, or null
 * when a stage fails. Sign-in goes through the real login widgets, found by object name, so an
 * operator added here is checked like a real one.
 */
#include "main_window_fixture.h"

#include "db/password_hash.h"
#include "platform/ini_file.h"
#include "program_folder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace mxtest {

std::unique_ptr<mx::MainWindow> StartMainWindow(ProgramFolder& folder, const QString& name, const QString& password)
{
    Q_UNUSED(folder);
    mx::platform::WriteConfig(QStringLiteral("xd"), QStringLiteral("qd"), QStringLiteral("1"));
    // A null password stands for the Admin password; an empty but non-null one is typed as it is.
    const QString typed = password.isNull() ? QString::fromUtf8(kAdminPassword) : password;
    auto window = std::make_unique<mx::MainWindow>();
    // Armed before Start(), which does not return until the login is answered; name and typed are
    // captured by value because the answer runs later, from a timer.
    WhenModal([name, typed](QWidget* login) {
        auto* box = login->findChild<QComboBox*>(QStringLiteral("组合框1"));
        box->setCurrentIndex(box->findText(name));
        login->findChild<QLineEdit*>(QStringLiteral("密码编辑框"))->setText(typed);
        login->findChild<QPushButton*>(QStringLiteral("登录按钮"))->click();
    });
    if (!window->Start())
        return nullptr;
    window->resize(1280, 1000);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

bool AddOperator(ProgramFolder& folder, const QString& name, const QString& password, const QString& rights)
{
    const QString hash = mx::HashPassword(password);
    return folder.db().ExecuteSql(
        QStringLiteral("insert into czygl(yhm,mm,qrmm,zt,ms,qx) values (?,?,?,'可用','',?)"), {name, hash, hash, rights});
}

}  // namespace mxtest
