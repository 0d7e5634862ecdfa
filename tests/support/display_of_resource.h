#pragma once

// The X display a desktop test runs on. The desktop tests share a display's pointer, focus and
// stacking, so each takes one display of the ctest resource "displays" (scripts/on-displays makes
// them and tells ctest): ctest then names it in the test's environment, as
// CTEST_RESOURCE_GROUP_<n>="displays" and CTEST_RESOURCE_GROUP_<n>_DISPLAYS="id:<number>,slots:1",
// and the test runs on ":<number>". The id "env" keeps the DISPLAY of the environment. Without a
// resource (ctest run without a resource spec, or a test program run by hand) DISPLAY is left as
// it is.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace zephrune::testing {

// Sets DISPLAY to the display that ctest gave this test, if any. Called first in main, before
// anything reads DISPLAY.
inline void takeDisplayOfResource() {
    bool countRead = false;
    const int groups = qEnvironmentVariableIntValue("CTEST_RESOURCE_GROUP_COUNT", &countRead);
    if (!countRead || groups < 1 || groups > 64) {
        return;
    }
    for (int group = 0; group < groups; ++group) {
        const QByteArray name = "CTEST_RESOURCE_GROUP_" + QByteArray::number(group);
        if (qgetenv(name.constData()) != "displays") {
            continue;
        }
        // "id:<id>,slots:<count>"
        for (const QByteArray& field : qgetenv((name + "_DISPLAYS").constData()).split(',')) {
            if (!field.startsWith("id:")) {
                continue;
            }
            const QByteArray id = field.mid(3);
            bool number = false;
            const int display = id.toInt(&number);
            if (number && display >= 0) {
                qputenv("DISPLAY", ":" + QByteArray::number(display));
            }
            return; // "env", or a number: the display of the environment is kept
        }
    }
}

} // namespace zephrune::testing
