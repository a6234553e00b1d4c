/*
 * Defines the single shared instances of the main window's state and label hooks.
 */
#include "client/engine/MainWindowState.h"

MainWindowState MainWindow;
MainWindowLabelHooks MainWindowLabels;
