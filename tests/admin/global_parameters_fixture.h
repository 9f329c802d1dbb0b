#pragma once
// A signed-in MainWindow on a fresh program folder with GlobalParametersWindow
// open on it (shown, not modal, so a test can click its units).

#include "admin/ui/global_parameters_window.h"
#include "app/global_parameters_entry.h"
#include "app/main_window.h"
#include "common/ui/workspace.h"
#include "main_window_fixture.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>
#include <memory>

namespace mxtest {

struct GlobalParametersScreen {
    ProgramFolder folder;
    std::unique_ptr<mx::MainWindow> main;
    std::unique_ptr<mx::GlobalParametersWindow> window;

    // Starts the program; open() then opens the window.
    bool start()
    {
        if (!folder.valid())
            return false;
        main = StartMainWindow(folder);
        InstallHooks();
        return main != nullptr;
    }
    void open()
    {
        window = std::make_unique<mx::GlobalParametersWindow>(&main->workspace(), main.get());
        mx::ConnectGlobalParameters(*window, *main);
        window->show();
    }
    template <typename T = QWidget>
    T* unit(const char* name) const
    {
        return window->findChild<T*>(QString::fromUtf8(name));
    }
    void click(const char* name) const
    {
        auto* b = unit<QAbstractButton>(name);
        QVERIFY2(b, name);
        QVERIFY2(b->isEnabled(), name);
        b->click();
    }
    // A unit of MainWindow itself (not of the windows it owns).
    template <typename T = QWidget>
    T* mainUnit(const char* name) const
    {
        for (T* w : main->findChildren<T*>(QString::fromUtf8(name))) {
            if (w->window() == main.get())
                return w;
        }
        return nullptr;
    }
};

}  // namespace mxtest
