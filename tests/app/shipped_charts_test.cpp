// The shipped charts and port list, read where the source tree keeps them.
#include "app/chart_view.h"

#include "chart_view_fixture.h"

#include "app/chart_control_window.h"
#include "app/qt_password_prompt.h"
#include "data/colour_scheme.h"
#include "data/fes_grids.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "engine/numeric.h"
#include "platform/help_key.h"
#include "platform/scripted_message_service.h"
#include "support/pictures_for_a_look.h"
#include "ui/scripted_services.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <functional>

namespace zephrune {
namespace {

using namespace chart_view_testing;

int countColour(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += near(image.pixelColor(x, y), colour) ? 1 : 0;
        }
    }
    return n;
}

// The shipped charts, read where the source tree keeps them (nothing is written).
TEST(ShippedCharts, WorldAndRegionalChartsShowCoastAndPorts) {
    const DataPaths shipped = DataPaths::under(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR));
    ScriptedServices scripted;
    scripted.runDialog = [](QDialog& d) { return d.result(); };
    ChartView view(shipped, scripted.services(), [] { return false; });
    view.setPorts({
        {"Brest", 48.383, 4.495, 1, true, true, {}},
        {"Reykjavik", 64.15, 21.94, 2, true, true, {}},
        {"Bergen", 60.40, -5.32, 1, false, true, {}},
        {"New York", 40.70, 74.01, 3, true, true, {}},
    });
    view.resize(view.sizeHint());
    const ChartColours colours;
    struct Case {
        int chart;
        std::vector<bool> listed;
        const char* png;
    };
    const Case cases[] = {
        {1, {true, true, true, true}, "chart_world_shipped.png"},
        {2, {true, true, true, false}, "chart_north_east_atlantic_shipped.png"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(view.selectChart(c.chart)) << c.chart;
        const QImage image = view.renderImage();
        testing::keepForALook(image, QString::fromLatin1(c.png));
        EXPECT_EQ(view.listedFlags(), c.listed) << c.chart;
        EXPECT_GT(countColour(image, colours.coastline), 500) << c.chart;
        for (int i = 0; i < 4; ++i) {
            if (!c.listed[static_cast<std::size_t>(i)]) {
                continue;
            }
            const ChartPort& port = view.ports()[static_cast<std::size_t>(i)];
            const int entry = 2 * port.database + 2 - (port.mainPort ? 1 : 0);
            EXPECT_TRUE(colourAround(image, view.portPoint(i) / 15.0,
                                     colours.ports[static_cast<std::size_t>(entry - 3)]))
                << c.chart << " " << port.name.toStdString();
        }
        // Brest lies on the coast: coastline within a few pixels of its dot.
        EXPECT_TRUE(colourAround(image, view.portPoint(0) / 15.0, colours.coastline, 4)) << c.chart;
    }
    EXPECT_EQ(scripted.messages.requests().size(), 0u);
}

// Every record of the shipped port list can be chosen: drawn on a chart shown as the shipped
// index keeps it, or listed on the world chart. The four stations beyond the world chart's
// picture (about 76.4 degrees of its 80 at this size) and outside every regional chart are
// listed there without a dot.
TEST(ShippedCharts, EveryShippedStationIsDrawnOrListed) {
    const DataPaths shipped = DataPaths::under(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR));
    // The port list file holds 260-byte records.
    const qint64 records = QFileInfo(shipped.portsFolder + "/ListePorts.dat").size() / 260;
    ASSERT_EQ(records, 5926);
    const Outcome<PortListLoad> load = LoadPortList(shipped.portsFolder);
    ASSERT_TRUE(load.ok());
    const std::vector<ChartPort> ports = chartPortsFrom(load->list);
    ASSERT_EQ(static_cast<qint64>(ports.size()), records);

    ScriptedServices scripted;
    scripted.runDialog = [](QDialog& d) { return d.result(); };
    ChartView view(shipped, scripted.services(), [] { return false; });
    view.setPorts(ports);
    view.resize(view.sizeHint());
    const Outcome<std::vector<MapChart>> charts =
        ReadChartIndex(shipped.chartsFolder + "/" + kChartIndexFileName);
    ASSERT_TRUE(charts.ok());
    ASSERT_EQ(charts->size(), 16u);
    std::vector<bool> reachable(ports.size(), false);
    for (int chart = 1; chart <= static_cast<int>(charts->size()); ++chart) {
        ASSERT_TRUE(view.selectChart(chart)) << chart;
        for (std::size_t i = 0; i < ports.size(); ++i) {
            reachable[i] = reachable[i] || view.listedFlags()[i];
        }
    }
    std::string missing;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (!reachable[i]) {
            missing += ports[i].name.trimmed().toStdString() + "; ";
        }
    }
    EXPECT_EQ(std::count(reachable.begin(), reachable.end(), true), records) << missing;

    ASSERT_TRUE(view.selectChart(1));
    for (const char* name : {"Cape Roberts", "Scott Base", "Ny-Ålesund", "Nylesund", "Alert"}) {
        const auto at = std::find_if(ports.begin(), ports.end(), [name](const ChartPort& p) {
            return p.name.trimmed() == QString::fromUtf8(name);
        });
        ASSERT_NE(at, ports.end()) << name;
        const auto i = static_cast<std::size_t>(at - ports.begin());
        EXPECT_TRUE(view.listedFlags()[i]) << name;
        EXPECT_FALSE(view.drawnFlags()[i]) << name;
    }
    EXPECT_EQ(scripted.messages.requests().size(), 0u);
}

} // namespace
} // namespace zephrune
