#pragma once

#include <memory>

namespace orvane::view {

class MainWindow;

/// Creates the long-lived services (each opens its box and loads its
/// records), applies the terminal colour scheme, reads the settings the
/// frame starts with, wires the terminal page and installs the theme. The
/// store is initialised and every record type registered before this runs.
void startServices();

/// The main window with the home page, shown centred; toasts and dialogs
/// are placed over it, and closing it asks the home page to quit.
std::unique_ptr<MainWindow> openMainWindow();

} // namespace orvane::view
