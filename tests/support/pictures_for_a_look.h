#pragma once

// Pictures a test draws for a person to look at (a window in the night colours, a chart with its
// ports): kept only when ZEPHRUNE_TEST_PICTURES names a folder of the person's own choosing, and
// written nowhere otherwise, so that a run of the tests leaves no file behind and needs no name
// that another user of the machine may hold.
//
//   ZEPHRUNE_TEST_PICTURES=$HOME/look build/ci/tests/app/app_tests --gtest_filter='ChartView*'
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <gtest/gtest.h>

namespace zephrune::testing {

// Saves `picture` as `name` (a PNG file name) in the folder ZEPHRUNE_TEST_PICTURES names, made if
// missing; does nothing when the variable is unset or empty. A picture asked for and not written
// fails the test.
inline void keepForALook(const QImage& picture, const QString& name) {
    const QString folder = qEnvironmentVariable("ZEPHRUNE_TEST_PICTURES");
    if (folder.isEmpty()) {
        return;
    }
    ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

inline void keepForALook(const QPixmap& picture, const QString& name) {
    keepForALook(picture.toImage(), name);
}

} // namespace zephrune::testing
