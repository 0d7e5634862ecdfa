// Constants brought into a new port: the FES 2004 import, a harmonic analysis, and the chart
// datum window that then sets Z0.
#include "data/app_state.h"
#include "data/fes_grids.h"
#include "engine/numeric.h"
#include "platform/help_key.h"
#include "ports/datum_window.h"
#include "ports/fes_availability.h"
#include "ports/port_form.h"
#include "ports/port_form_parts.h"
#include "ports/port_form_texts.h"
#include "ui/text_pair.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zephrune {

using namespace port_form_parts;

namespace {

constexpr TextPair kFesFileMissing = {
    "Le fichier « %1 » des solutions FES 2004 est absent : l'importation n'est pas possible.",
    "The FES 2004 solution file \"%1\" is missing: the import is not possible."};

constexpr TextPair kFesFileDamaged = {
    "Le fichier « %1 » des solutions FES 2004 n'a pas la taille attendue (16 606 084 octets) : "
    "l'importation n'est pas possible.",
    "The FES 2004 solution file \"%1\" does not have the expected size (16,606,084 bytes): the "
    "import is not possible."};

constexpr TextPair kFesFileUnreadable = {
    "Le fichier « %1 » des solutions FES 2004 ne peut être lu : l'importation n'est pas possible.",
    "The FES 2004 solution file \"%1\" cannot be read: the import is not possible."};

constexpr TextPair kFesValueOutOfRange = {
    "Le fichier « %1 » des solutions FES 2004 donne à cette position une amplitude ou une phase "
    "hors des limites d'un port : le fichier est endommagé et rien n'est importé.",
    "The FES 2004 solution file \"%1\" gives at this position an amplitude or a phase outside "
    "the limits of a port: the file is damaged and nothing is imported."};

constexpr TextPair kFesNoDataHere = {
    "Les solutions FES 2004 ne contiennent pas de données à cette position.",
    "The FES 2004 solutions hold no data at this position."};

} // namespace

// Does nothing in the edit form or when the form has no import button. The reason label is cleared
// first, so the early return after an import leaves no stale reason. The import is offered only
// when both coordinates are set and their grid node holds data.
void PortForm::checkFesAvailability() {
    if (isEditForm() || m_fesImportButton == nullptr) {
        return;
    }
    m_fesReasonLabel->clear();
    // The import sets m_constantsImported, so from then on the button stays disabled, and its
    // tooltip and the label are left as they were.
    if (m_constantsImported) {
        m_fesImportButton->setEnabled(false); // the constants are the import's, the position locked
        return;
    }
    const float latitude = m_work.port.latitude;
    const float longitude = m_work.port.longitude;
    // The && chain stops at an unset coordinate, so FesGridPointFor and the file lookup only ever
    // see a set position.
    const bool available =
        !isUnsetEntry(latitude) && !isUnsetEntry(longitude) &&
        FesNodeHoldsData(m_state.paths.portsFolder, FesGridPointFor(latitude, longitude));
    m_fesImportButton->setEnabled(available);
    // Bold marks the command as usable; a greyed button goes back to a normal weight.
    QFont font = m_fesImportButton->font();
    font.setBold(available);
    m_fesImportButton->setFont(font);
    // A greyed import says why: the grid file missing or of the wrong size, or no data here.
    // The reason shows even with the tooltips off, as the only word of the greyed command.
    std::optional<FesGridPoint> node;
    // The node stays empty while a coordinate is unset, so fesUnavailableReason can tell an
    // unentered position apart from a node without data.
    if (!isUnsetEntry(latitude) && !isUnsetEntry(longitude)) {
        node = FesGridPointFor(latitude, longitude);
    }
    const QString reason =
        available ? QString()
                  : fesUnavailableReason(m_state.paths.portsFolder, node, m_state.language);
    QString tip;
    // A reason always wins over the form's own tooltip. With no reason and tooltips off, the
    // tooltip becomes empty, which clears any earlier one.
    if (!reason.isEmpty()) {
        tip = reason;
    } else if (m_state.preferences.toolTipsOn) {
        // The whole table is scanned with no break, so the last create-form row for "Command3"
        // gives the text.
        for (const PortFormText& row : portFormToolTips()) {
            if (row.create && qstrcmp(row.control, "Command3") == 0) {
                tip = row.text.in(m_state.language);
            }
        }
    }
    m_fesImportButton->setToolTip(tip);
    // The reason is also written in the window, beside its buttons, while the import shows.
    if (!m_fesImportButton->isHidden()) {
        m_fesReasonLabel->setText(reason);
    }
}

// Returns silently in the edit form or while a coordinate is unset. On failure, the error code
// picks the message, and the file named in the outcome's detail fills %1. Any other code falls to
// the default case, which tells that there is no data here, without a file name. The availability
// check then runs again, so the button and its reason follow the files as they are now.
void PortForm::importFesSolution() {
    if (isEditForm() || isUnsetEntry(m_work.port.latitude) || isUnsetEntry(m_work.port.longitude)) {
        return;
    }
    const Language language = m_state.language;
    const Outcome<FesImport> imported =
        ImportFesNode(m_state.paths.portsFolder, m_work.port.latitude, m_work.port.longitude);
    if (!imported) {
        const QString file = QString::fromStdString(imported.detail());
        switch (imported.error()) {
        case ErrorCode::FileMissing:
            tell(kFesFileMissing.in(language).arg(file), kMapHelpTopic);
            break;
        case ErrorCode::FileDamaged:
            tell(kFesFileDamaged.in(language).arg(file), kMapHelpTopic);
            break;
        case ErrorCode::FileUnreadable:
            tell(kFesFileUnreadable.in(language).arg(file), kMapHelpTopic);
            break;
        case ErrorCode::BadValue:
            tell(kFesValueOutOfRange.in(language).arg(file), kMapHelpTopic);
            break;
        default:
            tell(kFesNoDataHere.in(language), kMapHelpTopic);
            break;
        }
        checkFesAvailability();
        return;
    }
    // The constituents' zone is set to 0 and the standard zone comes from the import. The
    // reliability is fixed to the FES 2004 mark.
    ImportedPort port;
    port.latitude = imported->position.latitude;
    port.longitude = imported->position.longitudeWest;
    port.standardZone = static_cast<float>(imported->standardZone);
    port.constituentZone = 0.0f;
    port.constituents = imported->constituents;
    port.reliability = kReliabilityFes2004;
    // The trailing space is there because nameAfterPosition makes presetImportedPort append the
    // six position list texts to this name.
    port.proposedName = QStringLiteral("Solution FES 2004 ");
    port.nameAfterPosition = true;
    port.helpTopic = kMapHelpTopic;
    presetImportedPort(port);
}

// The imported or analysed constants become the port's and the shown ones, the form holding a
// main port from then on.
void PortForm::takeImportedConstants(const ImportedPort& imported) {
    m_helpKey->setTopic(imported.helpTopic);
    // The main-port option is checked and its layout chosen before any value is copied, so the
    // fields that receive them belong to a main port.
    m_mainPortOption->setChecked(true);
    chooseKind(PortRecordKind::Main, false);

    PortData& port = m_work.port;
    m_work.kind = PortRecordKind::Main;
    port.latitude = imported.latitude;
    port.longitude = imported.longitude;
    port.standardZone = imported.standardZone;
    // The display zone is reset to the standard zone; whatever the form held before is dropped.
    port.displayZone = port.standardZone;
    port.constituentZone = imported.constituentZone;
    port.constituents = imported.constituents;
    // The ten-constituent table is derived from the full set, so the table and the set cannot
    // disagree.
    port.tenTable = tenTableFromSet(port.constituents);
    port.reliability = imported.reliability;
    // Every copied field is mirrored into m_displayed, so the shown values equal the working ones.
    m_displayed.latitude = port.latitude;
    m_displayed.longitude = port.longitude;
    m_displayed.standardZone = port.standardZone;
    m_displayed.displayZone = port.displayZone;
    m_displayed.constituentZone = port.constituentZone;
    m_displayed.constituents = port.constituents;
    m_displayed.tenTable = port.tenTable;
    m_displayed.reliability = port.reliability;
}

// Analysed constants branch off before the edit-form check; presetAnalysedPort makes that check
// itself. For an import, the method is forced to Simplified, and m_constantsImported keeps the FES
// button disabled from then on. m_building is held true while the lists are set, so their handlers
// (chooseReferenceEntry, for one) return early.
void PortForm::presetImportedPort(const ImportedPort& imported) {
    if (imported.analysed) {
        presetAnalysedPort(imported);
        return;
    }
    if (isEditForm()) {
        return;
    }
    const WaitCursor wait;
    m_method = PredictionMethod::Simplified;
    m_building = true;
    m_constantsImported = true;
    takeImportedConstants(imported);
    const PortData& port = m_work.port;
    showPosition();
    showPortEntry();
    selectZone(m_standardZoneBox, port.standardZone);
    QString name = imported.proposedName;
    // For example, the name becomes "Solution FES 2004 " followed by the degree, minute and
    // hemisphere texts of the latitude, then of the longitude.
    if (imported.nameAfterPosition) {
        for (QComboBox* list :
             {m_latitudeDegreeBox, m_latitudeMinuteBox, m_latitudeHemisphereBox,
              m_longitudeDegreeBox, m_longitudeMinuteBox, m_longitudeHemisphereBox}) {
            name += list->currentText();
        }
    }
    m_nameField->setText(name);
    m_fesImportButton->setEnabled(false);
    m_building = false;
    m_entered = true;
    updateButtons();
    // This runs after m_building is cleared and the buttons are updated; the datum window then
    // sets Z0 in both records.
    estimateChartDatum();
}

// The method is read before any change; the constituent list is rewritten only under the Extended
// method. The import button is hidden and its reason cleared, so an analysed port can no longer be
// overwritten by an import.
void PortForm::presetAnalysedPort(const ImportedPort& analysed) {
    if (isEditForm()) {
        return;
    }
    const WaitCursor wait;
    const bool extended = m_method == PredictionMethod::Extended;
    m_building = true;
    m_constantsAnalysed = true;
    takeImportedConstants(analysed);
    showPosition();
    if (extended) {
        writeConstituentList();
    }
    showPortEntry();
    m_fesImportButton->hide();
    m_fesReasonLabel->clear();
    m_nameField->setText(analysed.proposedName);
    m_building = false;
    m_entered = true;
    updateButtons();

    estimateChartDatum();
    if (extended) {
        // The list shows Z0 in whole centimetres, and the save reads it back from the list.
        m_displayed.constituents.z0 =
            static_cast<float>(roundHalfEven(m_displayed.constituents.z0));
        writeConstituentList();
    }
}

// The window is opened with this form as parent. Its result becomes both Z0 and the ten-table mean
// level in the working and the displayed records. The Z0 box then shows that result in the current
// height unit.
void PortForm::estimateChartDatum() {
    // The chart datum: the port's LAT, MLLW or its mean level.
    const PortData& port = m_work.port;
    DatumWindowInputs datum;
    datum.constituents = port.constituents;
    datum.constituentZone = port.constituentZone;
    datum.method = m_method;
    datum.unit = heightUnit();
    datum.language = m_state.language;
    datum.colours = m_state.colours;
    datum.night = m_state.preferences.nightVision();
    const float z0 = RunDatumEstimation(datum, m_services, this);
    for (PortData* p : {&m_work.port, &m_displayed}) {
        p->constituents.z0 = z0;
        p->tenTable.meanLevel = z0;
    }
    fieldBox(PortField::Z0)->setText(QString::fromStdString(z0EntryText(z0, heightUnit())));
}

// Acts only in map mode. The grid files are checked first: a missing file is told as missing, and
// any other failure as a file of the wrong size. Otherwise the availability is recomputed and the
// import runs only if the button came out enabled. mapImportDone is emitted on every path past the
// mode check, including failures.
void PortForm::runMapImport() {
    if (m_mode != PortFormMode::Map) {
        return;
    }
    if (const Status grids = CheckFesGrids(m_state.paths.portsFolder); !grids) {
        const QString file = QString::fromStdString(grids.detail());
        tell((grids.error() == ErrorCode::FileMissing ? kFesFileMissing : kFesFileDamaged)
                 .in(m_state.language)
                 .arg(file),
             kMapHelpTopic);
    } else {
        checkFesAvailability();
        if (m_fesImportButton->isEnabled()) {
            importFesSolution();
        }
    }
    emit mapImportDone();
}

} // namespace zephrune
