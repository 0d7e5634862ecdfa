#include "app/main_window.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(MainWindow, OpensWithTheProgramName) {
    MainWindow window;
    window.show();
    EXPECT_TRUE(window.windowTitle().startsWith("Zephrune"));
    EXPECT_EQ(window.objectName(), "Ecran_Principal");
}

} // namespace
} // namespace zephrune
