// The windows of the atlas wizard and the atlas import, shown in both languages, at 1x and at 2x
// scaling, with every check of the window audit. (A file of its own: the atlas records and the
// main window's chart both have a type of the same name, which one file cannot include together.)
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "streams/atlas_import_window.h"
#include "streams/atlas_preview_menu.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_session.h"
#include "streams/atlas_wizard_step1.h"
#include "streams/atlas_wizard_step2.h"
#include "streams/atlas_wizard_texts.h"
#include "support/test_ports.h"
#include "support/window_audit.h"
#include "ui/picture_preview.h"
#include "ui/scripted_services.h"
#include "ui/window_look.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace zephrune {
namespace {

class AtlasWindows : public ::testing::Test {
public:
    AtlasWindows() {
        state.paths = DataPaths::under(folder.path());
        QDir().mkpath(state.paths.portsFolder);
        state.preferences = defaultPreferences(state.paths);
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        state.preferences.toolTipsOn = true;
        testing::useTestPort(state, testing::TestPortKind::M2Only);
        scripted.runDialog = [](QDialog&) { return int(QDialog::Rejected); };
    }

    AtlasWizardSession& session(AtlasWizardMode mode) {
        AtlasWizardSession& made = sessions.emplace_back();
        made.mode = mode;
        made.root = folder.path();
        made.atlasName = QStringLiteral("Raz de Sein");
        made.formerName = made.atlasName;
        return made;
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    std::deque<AtlasWizardSession> sessions; // outlive the pages
};

using Make = std::function<std::unique_ptr<QWidget>(AtlasWindows&)>;

template <typename Page> Make page(AtlasWizardMode mode) {
    return [mode](AtlasWindows& f) {
        auto made =
            std::make_unique<Page>(f.state, f.scripted.services(), f.session(mode), nullptr);
        made->activate();
        return std::unique_ptr<QWidget>(std::move(made));
    };
}

Make chartsPage(AtlasWizardChartsPage::Kind kind, AtlasWizardMode mode) {
    return [kind, mode](AtlasWindows& f) {
        auto made = std::make_unique<AtlasWizardChartsPage>(kind, f.state, f.scripted.services(),
                                                            f.session(mode), nullptr);
        made->activate();
        return std::unique_ptr<QWidget>(std::move(made));
    };
}

std::vector<Make> atlasWindows() {
    std::vector<Make> cases;
    for (AtlasWizardMode mode : {AtlasWizardMode::New, AtlasWizardMode::Edit}) {
        cases.push_back(page<AtlasWizardStep1>(mode));
        cases.push_back(page<AtlasWizardStep2>(mode));
        cases.push_back(chartsPage(AtlasWizardChartsPage::Kind::Cropping, mode));
        cases.push_back(chartsPage(AtlasWizardChartsPage::Kind::Check, mode));
    }
    cases.push_back([](AtlasWindows& f) {
        return std::make_unique<AtlasImportWindow>(f.state, f.scripted.services(), f.folder.path());
    });
    cases.push_back([](AtlasWindows& f) {
        return std::make_unique<AtlasPreviewMenu>(QStringLiteral("ControleCarteCourant"),
                                                  kZoomCaptions, kZoomTips, f.state,
                                                  f.scripted.services(), 923, nullptr);
    });
    cases.push_back([](AtlasWindows& f) {
        return std::make_unique<AtlasPreviewMenu>(
            QStringLiteral("PointeCarteCourant"), kCornerCaptions, kCornerTips, f.state,
            f.scripted.services(), 924, nullptr, kCornerDotColours);
    });
    return cases;
}

TEST_F(AtlasWindows, AccessKeysAreDistinctAndReachableAndNoCaptionIsCut) {
    for (const Language language : {Language::French, Language::English}) {
        for (const float scheme : {0.0f, 1.0f}) {
            for (const Make& make : atlasWindows()) {
                state.language = language;
                state.preferences.dayNightScheme = scheme;
                ApplyColourScheme(state.colours, scheme);
                std::unique_ptr<QWidget> window = make(*this);
                SCOPED_TRACE(window->objectName().toStdString() +
                             (language == Language::French ? " fr" : " en") +
                             (scheme == 0.0f ? " day" : " night"));
                window->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
                const QStringList faults =
                    testing::accessKeyFaults(*window) + testing::cutCaptions(*window) +
                    testing::cutTitle(*window) + testing::clippedFrames(*window) +
                    testing::framesAgainstEdge(*window) +
                    testing::controlsOverFrameBorder(*window) + testing::inertMaximise(*window);
                for (const QString& fault : faults) {
                    ADD_FAILURE() << fault.toStdString();
                }
                window->close();
            }
        }
    }
}

// Night vision: the chart previews of the wizard's pages and of the import, given a chart in
// day colours (a white sea with a blue coast, the corner dots set), show no surface of a day
// colour: the chart and its dots are tinted red.
TEST_F(AtlasWindows, ThePreviewsShowNoDayColourAtNight) {
    state.preferences.dayNightScheme = 1.0f;
    ApplyColourScheme(state.colours, 1.0f);
    paintApplication(state.colours, true);
    QImage chart(300, 200, QImage::Format_RGB32);
    chart.fill(Qt::white);
    {
        QPainter painter(&chart);
        painter.fillRect(0, 120, 300, 80, QColor(40, 90, 200));
    }
    int previews = 0;
    for (const Make& make : atlasWindows()) {
        std::unique_ptr<QWidget> window = make(*this);
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        for (PicturePreview* preview : window->findChildren<PicturePreview*>()) {
            const PreviewRect whole{0.0f, 0.0f, pictureWidthTwips(chart),
                                    pictureHeightTwips(chart)};
            preview->showPicture(chart, QStringLiteral("chart"), whole,
                                 {0.0f, 0.0f, preview->boxWidth(), preview->boxHeight()});
            preview->setCornerDots(CropPoint{300.0f, 300.0f}, CropPoint{1500.0f, 1500.0f});
            ++previews;
            for (const QString& fault : testing::dayColouredSurfaces(
                     preview->grab().toImage(), window->objectName() + QStringLiteral(" preview"),
                     static_cast<int>(3 * preview->devicePixelRatioF()))) {
                ADD_FAILURE() << fault.toStdString();
            }
        }
        window->close();
    }
    paintApplication(state.colours, false);
    EXPECT_GE(previews, 5); // the picture page and the two chart pages of each mode, the import
}

// Night vision: the wizard's pages, the import and the preview menus show no line, border or
// caption of a day colour (the pages' lavender captions of old) in more than 0.5 % of their pixels
// or of a closed drop-down list's.
TEST_F(AtlasWindows, NoLineNorCaptionKeepsADayColourAtNight) {
    state.language = Language::English;
    state.preferences.dayNightScheme = 1.0f;
    ApplyColourScheme(state.colours, 1.0f);
    paintApplication(state.colours, true);
    for (const Make& make : atlasWindows()) {
        std::unique_ptr<QWidget> window = make(*this);
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        for (const QString& fault : testing::dayColouredLinesOf(*window)) {
            ADD_FAILURE() << fault.toStdString();
        }
        window->close();
    }
    paintApplication(state.colours, false);
}

} // namespace
} // namespace zephrune
