#pragma once

#include "streams/atlas_wizard_session.h"

#include <QString>

#include <cstddef>

namespace zephrune::testing {

// A wizard's session on the atlas root `root` with two charts, "scan0.jpg" (an hour before high
// water) and "scan1.jpg" (an hour after) of the folder `scans`, both included and cropped to the
// same whole sheet: what a press on one picture must not change on the other is told apart by
// the chart alone.
inline AtlasWizardSession twoWizardCharts(const QString& root, const QString& scans) {
    AtlasWizardSession session;
    session.root = root;
    session.charts.resize(2);
    for (std::size_t i = 0; i < 2; ++i) {
        WizardChart& chart = session.charts[i];
        chart.sourceFolder = scans;
        chart.sourceFileName = QStringLiteral("scan%1.jpg").arg(i);
        chart.hoursFromHighWater = i == 0 ? -1.0f : 1.0f;
        chart.crop = {0, 4500, 0, 3000};
        chart.included = true;
    }
    return session;
}

} // namespace zephrune::testing
