#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune::testing {

// Two atlas roots in a temporary folder: the program's own ("Cartes de courant") and another
// (on a stick, "usb/Tidal Stream Maps"), both made.
class AtlasRootFolders : public ::testing::Test {
protected:
    AtlasRootFolders() {
        root = dir.filePath(QStringLiteral("Cartes de courant"));
        otherRoot = dir.filePath(QStringLiteral("usb/Tidal Stream Maps"));
        EXPECT_TRUE(QDir().mkpath(root));
        EXPECT_TRUE(QDir().mkpath(otherRoot));
    }

    QTemporaryDir dir;
    QString root;
    QString otherRoot;
};

} // namespace zephrune::testing
