#include "streams/atlas_viewer_window.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "streams/atlas_conversion_window.h"
#include "streams/atlas_viewer_texts.h"
#include "streams/atlas_viewer_zoom.h"
#include "ui/file_refusal.h"
#include "ui/wait_cursor.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

// The atlas viewer's atlas: loading the atlas and its reference port, and the period of slots
// around the display start (the page finds the start date's page in it; the zoom keeps the slots'
// views).
namespace zephrune {

namespace vt = viewer_texts;

namespace {

// Whether every chart picture of an old atlas can be read (a bitmap that cannot is no old atlas
// to convert but a corrupted one).
bool bitmapChartsReadable(const QString& folder, const std::vector<ChartCatalogueEntry>& charts) {
    return std::all_of(charts.begin(), charts.end(), [&folder](const ChartCatalogueEntry& chart) {
        const QString path = QDir(folder).filePath(chart.fileName);
        return QFileInfo(path).isFile() && QImageReader(path).canRead();
    });
}

} // namespace

bool AtlasViewerWindow::loadAtlas(const QString& name) {
    const Language l = m_state.language;
    const QString atlasName = name.trimmed();
    // The atlas on show, if any, stays as it is until the new one is looked up and, for a mixed
    // tide, accepted; a refusal forgets it, the viewer closing.
    const auto forgetShownAtlas = [this, &atlasName] {
        m_showing = false;
        hideEnlarged();
        m_atlasName = atlasName;
        m_reference.reset();
        m_charts.clear();
        m_slots.clear();
        m_zoom->forgetSlotViews();
        m_unreadableCharts.clear();
    };
    const auto refuseAtlas = [this, &forgetShownAtlas](const QString& text) {
        forgetShownAtlas();
        return refuse(text);
    };
    const QString root = QString::fromStdString(m_state.preferences.streamAtlasFolder).trimmed();
    // The atlases the menus list (of an over-full catalogue, the first ones).
    const auto listing = listAtlasCatalogue(root);
    if (!listing) {
        return refuseAtlas(withFileRefusal(
            l, listing,
            vt::unreadableAtlasMessage(atlasName, QString::fromStdString(listing.detail()), l)));
    }
    const std::vector<AtlasCatalogueEntry>& atlases = listing->atlases;
    const auto entry =
        std::find_if(atlases.begin(), atlases.end(),
                     [&](const AtlasCatalogueEntry& a) { return a.name == atlasName; });
    if (entry == atlases.end()) {
        return refuseAtlas(vt::unreadableAtlasMessage(atlasName, atlasCataloguePath(root), l));
    }
    const auto folder = atlasFolderPath(root, atlasName);
    if (!folder) {
        return refuseAtlas(vt::unreadableAtlasMessage(atlasName, atlasName, l));
    }

    // The reference port, in a data set of its own; nothing half loaded on a failure.
    const auto loaded = LoadAtlasReferencePort(m_state.paths.portsFolder, m_state.portList,
                                               entry->referencePortName.toStdString());
    if (!loaded) {
        m_atlasFolder = *folder;
        if (loaded.error() == ErrorCode::RecordNotFound) {
            return refuseAtlas(vt::missingReferencePortMessage(entry->referencePortName, l));
        }
        return refuseAtlas(vt::unreadableReferencePortMessage(
            entry->referencePortName, QString::fromStdString(loaded.detail()), l));
    }
    const StreamReferencePort& reference = loaded->reference;
    const ReferencePortVerdict verdict =
        JudgeReferencePort(reference.port.tenTable, reference.port.constituents, reference.method);
    const QString portName = QString::fromStdString(reference.port.name).trimmed();
    if (verdict == ReferencePortVerdict::MixedSemidiurnal) {
        MessageRequest request;
        request.text = vt::referencePortVerdictMessage(verdict, portName, l);
        request.buttons = MessageButtons::YesNo;
        request.defaultAnswer = MessageAnswer::Yes;
        request.helpTopic = kHelpTopicTidalStreams;
        // Asked before the viewer is shown, over the window that opened it; a viewer already on
        // show asks over itself, its atlas still shown: No leaves it as it was.
        const bool shown = isVisible();
        request.owner = shown ? this : parentWidget();
        if (m_services.messages.show(request) != MessageAnswer::Yes) {
            if (shown) {
                return false;
            }
            forgetShownAtlas();
            m_atlasFolder = *folder;
            return closeWithoutMessage();
        }
    } else if (verdict != ReferencePortVerdict::Accepted) {
        m_atlasFolder = *folder;
        return refuseAtlas(vt::referencePortVerdictMessage(verdict, portName, l));
    }
    forgetShownAtlas();
    m_atlasFolder = *folder;

    // The charts: the first record of each half hour from -13 to +13 h, JPEG pictures only.
    auto catalogue = readChartCatalogue(m_atlasFolder);
    if (!catalogue) {
        return refuse(withFileRefusal(l, catalogue, vt::corruptedAtlasMessage(l)));
    }
    if (!allChartsAreJpeg(*catalogue)) {
        // An atlas of an old edition, all of whose charts are bitmaps that can be read, is
        // offered the conversion to JPEG; any other atlas with a chart that is not a JPEG
        // picture is corrupted.
        if (!isOldAtlas(*catalogue) || !bitmapChartsReadable(m_atlasFolder, *catalogue)) {
            return refuse(vt::corruptedAtlasMessage(l));
        }
        if (offerAtlasConversion(m_state, m_services, m_atlasFolder, m_atlasName, this) !=
            AtlasConversionOffer::Converted) {
            return closeWithoutMessage();
        }
        catalogue = readChartCatalogue(m_atlasFolder);
        if (!catalogue || !allChartsAreJpeg(*catalogue)) {
            return refuse(vt::corruptedAtlasMessage(l));
        }
    }
    std::vector<float> offsets;
    for (const ChartCatalogueEntry& chart : *catalogue) {
        offsets.push_back(chart.hoursFromHighWater);
    }
    for (const int record : SelectAtlasCharts(offsets)) {
        const ChartCatalogueEntry& chart = (*catalogue)[static_cast<std::size_t>(record)];
        AtlasChart taken;
        taken.hoursFromHighWater = chart.hoursFromHighWater;
        taken.crop = QRectF(chart.crop.left, chart.crop.top, chart.crop.width, chart.crop.height);
        taken.fileName = chart.fileName;
        taken.fit = FitChartView(kBoxWidth, kBoxHeight, chart.crop.width, chart.crop.height);
        m_charts.push_back(taken);
    }
    if (m_charts.empty()) {
        return refuse(vt::corruptedAtlasMessage(l));
    }
    // The linked view: the stored one, else the fit of the lowest chart, stored at once.
    m_zoom->readLinkedView(m_charts.front().fit);
    m_reference = *loaded;
    return true;
}

bool AtlasViewerWindow::computePeriod() {
    WaitCursor wait;
    const auto events =
        ComputeReferenceEvents(m_reference->reference, m_start, m_zone, m_shown.unit());
    std::vector<float> offsets;
    for (const AtlasChart& chart : m_charts) {
        offsets.push_back(chart.hoursFromHighWater);
    }
    if (!events) {
        return refuse(vt::corruptedAtlasMessage(m_state.language));
    }
    auto built = BuildChartSlots(*events, offsets, m_reference->reference.port.tenTable);
    if (!built) {
        return refuse(vt::corruptedAtlasMessage(m_state.language));
    }
    m_slots = std::move(built).value();
    m_zoom->restoreSlotViews();
    return true;
}

} // namespace zephrune
