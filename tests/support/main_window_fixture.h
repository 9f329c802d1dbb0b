#pragma once
// A signed-in MainWindow on a fresh program folder: the real start-up
// sequence with the login window answered automatically.

#include "app/main_window.h"

#include <QString>
#include <memory>

namespace mxtest {

class ProgramFolder;

// Runs MainWindow's start-up and signs in; null when the start-up refused.
// The window is shown at 1280 x 1000.
std::unique_ptr<mx::MainWindow> StartMainWindow(ProgramFolder& folder, const QString& name = QStringLiteral("Admin"),
                                                const QString& password = QString());

// Adds an operator who may sign in, with the given rights and password.
bool AddOperator(ProgramFolder& folder, const QString& name, const QString& password, const QString& rights);

}  // namespace mxtest
