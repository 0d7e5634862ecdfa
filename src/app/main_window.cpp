#include "app/main_window.h"

namespace zephrune {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Ecran_Principal"));
    setWindowTitle(QStringLiteral("Zephrune"));
    resize(1024, 700);
}

} // namespace zephrune
