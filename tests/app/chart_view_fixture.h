#pragma once

// The chart window's test fixture: a data folder with an index of three charts (the world, a
// regional chart of the Bay of Biscay, and one damaged), their coastlines, and the chart view
// over five ports, with the scripted services and password prompt; and the helpers of the chart
// tests.
#include "app/chart_control_window.h"
#include "app/chart_view.h"
#include "app/qt_password_prompt.h"
#include "data/port_database.h"
#include "platform/scripted_message_service.h"
#include "ui/scripted_services.h"
#include "ui/twips.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

namespace zephrune::chart_view_testing {

// Textbook Mercator ordinate, degrees in: ln tan(pi/4 + phi/2).
inline double ordinate(double degrees) {
    return std::log(std::tan(M_PI / 4.0 + degrees * M_PI / 360.0));
}

struct ChartSpec {
    const char* file; // nine characters
    float n, w, s, e, lat, lon, zoom;
};

inline void writeIndex(const QString& path, std::initializer_list<ChartSpec> charts) {
    using F = MapChartLayout::Field;
    QByteArray bytes;
    for (const ChartSpec& c : charts) {
        MapChartRecord r;
        r.setRaw(F::CoastlineFileName, c.file);
        r.setRaw(F::Title, std::string(120, ' '));
        r.setF32(F::NorthLatitude, c.n);
        r.setF32(F::WestLongitude, c.w);
        r.setF32(F::SouthLatitude, c.s);
        r.setF32(F::EastLongitude, c.e);
        r.setF32(F::CentreLatitude, c.lat);
        r.setF32(F::CentreLongitude, c.lon);
        r.setF32(F::ZoomFactor, c.zoom);
        bytes.append(r.bytes().data(), static_cast<qsizetype>(r.bytes().size()));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Segments with East-positive longitudes, as the coastline files hold them.
inline void writeCoast(const QString& path, std::initializer_list<std::array<float, 4>> segments) {
    using F = CoastlineSegmentLayout::Field;
    QByteArray bytes;
    for (const auto& s : segments) {
        Record<CoastlineSegmentLayout> r;
        r.setF32(F::Longitude1, s[0]);
        r.setF32(F::Latitude1, s[1]);
        r.setF32(F::Longitude2, s[2]);
        r.setF32(F::Latitude2, s[3]);
        bytes.append(r.bytes().data(), 16);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline MapChart readChart(const QString& index, int n) {
    const Outcome<MapChart> c = LoadMapChart(index, n);
    EXPECT_TRUE(c.ok());
    return c.ok() ? *c : MapChart{};
}

inline bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

// True when a pixel of the colour lies within `radius` pixels of the point.
inline bool colourAround(const QImage& image, QPointF pixel, QColor colour, int radius = 1) {
    const int cx = static_cast<int>(std::floor(pixel.x()));
    const int cy = static_cast<int>(std::floor(pixel.y()));
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (image.rect().contains(x, y) && near(image.pixelColor(x, y), colour)) {
                return true;
            }
        }
    }
    return false;
}

class ChartViewTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    DataPaths paths;
    ScriptedServices scripted;
    ScriptedMessageService& messages = scripted.messages;
    ScriptedPasswordPrompt prompt;
    ProtectedAccess access;
    std::function<void(ChartControlWindow&)> answer;
    std::unique_ptr<ChartView> view;

    QString index() const { return paths.chartsFolder + "/Index atlas.dat"; }

    void SetUp() override {
        paths = DataPaths::under(dir.path());
        ASSERT_TRUE(QDir().mkpath(paths.chartsFolder));
        ASSERT_TRUE(QDir().mkpath(paths.portsFolder));
        writeIndex(index(), {
                                {"Monde    ", 80, 180, -80, -180, 0.18416f, 0.23787f, 1},
                                {"Gascogne ", 52, 10, 42, -4, 47, 3, 1},
                                {"Plat     ", 50, 10, 50, -4, 50, 3, 1}, // damaged: N == S
                            });
        // Brittany's west coast and a line along the Spanish north coast (East-positive).
        writeCoast(paths.chartsFolder + "/Gascogne .dat",
                   {{{-4.8f, 48.0f, -4.2f, 48.7f}}, {{-8.0f, 43.5f, -2.0f, 43.4f}}});
        writeCoast(paths.chartsFolder + "/Monde    .dat", {{{-10.0f, 0.0f, 10.0f, 0.0f}}});

        scripted.runDialog = [this](QDialog& d) {
            auto* w = dynamic_cast<ChartControlWindow*>(&d);
            EXPECT_NE(w, nullptr);
            if (w != nullptr && answer) {
                answer(*w);
            }
            return d.result();
        };
        view = std::make_unique<ChartView>(paths, scripted.services(), [this] {
            return RequireProtectedAccess(access, prompt, nullptr, Language::English);
        });
        view->setLanguage(Language::English);
        view->setPorts({
            {"Brest", 48.383, 4.495, 1, true, true, key("Brest", 1)},            // 0
            {"La Rochelle", 46.15, 1.15, 2, false, true, key("La Rochelle", 2)}, // 1
            {"Arcachon", 44.66, 1.17, 3, true, true, key("Arcachon", 3)},        // 2
            // 3: outside the regional chart
            {"New York", 40.7, 74.0, 1, true, true, key("New York", 1)},
            {"Hidden", 47.0, 3.0, 1, true, false, key("Hidden", 1)}, // 4: filtered out
        });
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // A right click asks for the password or opens the control window from the event loop, once
    // the mouse handler has returned: waits for that run.
    bool rightClickRan() const {
        return QTest::qWaitFor([this] { return !view->rightClickPending(); }, 5000);
    }

    static PortKey key(const char* name, int database) {
        return PortKey{name, static_cast<PortDatabaseId>(database)};
    }

    QPoint pixelOf(int port) const {
        const QPointF t = view->portPoint(port) / kTwipsPerPixel;
        return QPoint(static_cast<int>(std::floor(t.x())), static_cast<int>(std::floor(t.y())));
    }
};

} // namespace zephrune::chart_view_testing
